#include "mml/printout.h"

#include <cstring>

#include "mml/errors.h"
#include "mml/page_buffer.h"

namespace mirabo::mml {

const char* nextLine(const char* line)
{
    if (!line)
        return nullptr;
    // The module knows where the marker of its own printouts lies: a printout
    // line that reads like it does not end the walk. Only a buffer the module
    // did not fill is judged by its text.
    const char* marker = endMarkerFor(line);
    if (marker ? line == marker : std::strcmp(line, kEndMarker) == 0)
        return nullptr;
    return line + std::strlen(line) + 1;
}

Printout::Printout()
{
    buffer_ = reserveRange();
    owned_ = buffer_ != nullptr;
    if (!buffer_)
        error_ = kErrNoMemory;
}

Printout::~Printout()
{
    if (owned_)
        releaseRange(buffer_);
}

void Printout::start(uint32_t commandFlags, std::string_view command)
{
    if (active_)
        return;
    uint32_t flags;
    if (commandFlags & kContinuationCommand) {
        if (!hasSaved_) {
            savedFlags_ = flags_ & 0x1C;
            hasSaved_ = true;
        }
        flags = 0;
    } else {
        flags = hasSaved_ ? savedFlags_ : (flags_ & 0x0C);
        hasSaved_ = false;
    }
    // Each printout reports its own failure: one cut at 1 MB must not mark
    // every later one.
    error_ = kErrSuccess;
    if (owned_) {
        // The pages the last printout committed are written again rather
        // than given back and faulted in anew: a channel's printouts are
        // alike in size, and returning a megabyte and taking it again costs
        // more than reading it from the line.
        reuseRange(buffer_);
    } else {
        buffer_ = reserveRange();
        owned_ = buffer_ != nullptr;
        committed_ = 0;
        if (!buffer_)
            error_ = kErrNoMemory;
    }
    flags_ = flags;
    used_ = count_ = faultCode_ = 0;
    active_ = true;
    command_.assign(command.substr(0, 255));
}

bool Printout::store(std::string_view text, bool marker)
{
    if (!owned_)
        return false;
    const std::size_t need = text.size() + 1;
    // Lines leave room for the marker, so that every finished printout ends
    // with it and a client walking to it never reaches the range's end.
    const std::size_t reserve = marker ? 0 : std::strlen(kEndMarker) + 1;
    if (used_ + need + reserve > kPrintoutRange) {
        error_ = kErrTooBig;
        return false;
    }
    while (used_ + need > committed_) {
        if (!commitPage(buffer_, committed_)) {
            error_ = kErrNoMemory;
            return false;
        }
        committed_ += uint32_t(pageSize());
    }
    std::memcpy(buffer_ + used_, text.data(), text.size());
    buffer_[used_ + text.size()] = '\0';
    used_ += uint32_t(need);
    return true;
}

bool Printout::addLine(std::string_view line, int lineClass, bool complete, std::string_view header)
{
    if (!active_ || !complete || lineClass == 1)
        return false;
    if (count_ == 0 && used_ == 0) {
        if (!store(header))
            return false;
        ++count_;
    }
    if (!store(line))
        return false;
    ++count_;
    if (lineClass == 2)
        flags_ |= kStoredClass2;
    else if (lineClass == 3)
        flags_ |= kStoredClass3;
    else if (lineClass == 5)
        flags_ |= kStoredClass5;
    return true;
}

void Printout::trimBlankTail()
{
    while (count_ > 1 && used_ > 0) {
        // The last line runs from just after the NUL before its own.
        uint32_t begin = used_ - 1;
        while (begin > 0 && buffer_[begin - 1] != '\0')
            --begin;
        const std::string_view last(buffer_ + begin, used_ - 1 - begin);
        if (last.find_first_not_of(' ') != std::string_view::npos)
            break;
        used_ = begin;
        --count_;
    }
}

bool Printout::end()
{
    if (!active_)
        return false;
    active_ = false;
    if (!owned_)
        return false;
    trimBlankTail();
    const char* marker = buffer_ + used_;
    if (store(kEndMarker, true))
        markEnd(buffer_, marker);
    flags_ |= kFinished;
    return true;
}

void Printout::clearAfterNotify()
{
    used_ = count_ = flags_ = faultCode_ = 0;
}

uint32_t Printout::take(const char* buffer)
{
    if (!owned_ || buffer != buffer_)
        return kErrBadBuffer;
    if (!(flags_ & kFinished))
        return kErrNotFinished;
    handOver();
    return kErrSuccess;
}

char* Printout::handOver()
{
    char* range = owned_ ? buffer_ : nullptr;
    if (range)
        noteHandedOver(range);
    owned_ = false;
    buffer_ = nullptr;
    used_ = committed_ = count_ = flags_ = savedFlags_ = faultCode_ = 0;
    hasSaved_ = false;
    active_ = false;
    return range;
}

void Printout::setFaultCode(uint32_t code)
{
    faultCode_ = code;
    flags_ |= kHasFaultCode;
}

}  // namespace mirabo::mml
