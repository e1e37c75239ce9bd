/*
 * Reserves fixed 1 MB address ranges with no access and opens them one page at a time. It keeps
 * two process-wide registries under their own mutexes: the end-marker address of each range, and
 * the ranges handed to clients.
 */
#include "mml/page_buffer.h"

#include <map>
#include <mutex>
#include <set>
#include <sys/mman.h>
#include <unistd.h>

namespace mirabo::mml {

namespace {

std::mutex handedMutex;
std::set<char*>& handed()
{
    static std::set<char*> ranges;
    return ranges;
}

std::mutex markerMutex;
std::map<const char*, const char*>& markers()
{
    static std::map<const char*, const char*> byRange;
    return byRange;
}

void forgetMarker(char* range)
{
    std::lock_guard lock(markerMutex);
    markers().erase(range);
}

}  // namespace

std::size_t pageSize()
{
    static const std::size_t size = std::size_t(sysconf(_SC_PAGESIZE));
    return size;
}

char* reserveRange()
{
    // PROT_NONE with MAP_NORESERVE claims addresses only; pages become usable solely through
    // commitPage.
    void* range
        = mmap(nullptr, kPrintoutRange, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    return range == MAP_FAILED ? nullptr : static_cast<char*>(range);
}

bool commitPage(char* range, std::size_t offset)
{
    // A page reaching past the range end is refused; with 4096-byte pages the last accepted offset
    // is 0xFF000.
    if (offset + pageSize() > kPrintoutRange)
        return false;
    return mprotect(range + offset, pageSize(), PROT_READ | PROT_WRITE) == 0;
}

void reuseRange(char* range)
{
    forgetMarker(range);
}

void releaseRange(char* range)
{
    forgetMarker(range);
    munmap(range, kPrintoutRange);
}

void markEnd(char* range, const char* marker)
{
    std::lock_guard lock(markerMutex);
    markers()[range] = marker;
}

const char* endMarkerFor(const char* line)
{
    std::lock_guard lock(markerMutex);
    // The map is ordered by range start, so upper_bound then prev gives the nearest range starting
    // at or before line, and a line beyond that range's 1 MB gets nullptr.
    auto next = markers().upper_bound(line);
    if (next == markers().begin())
        return nullptr;
    const auto& [range, marker] = *std::prev(next);
    return line < range + kPrintoutRange ? marker : nullptr;
}

void noteHandedOver(char* range)
{
    std::lock_guard lock(handedMutex);
    handed().insert(range);
}

bool takeHandedOver(char* range)
{
    std::lock_guard lock(handedMutex);
    // An erase count of 1 means the range was registered, so freeing the same range twice returns
    // false the second time.
    return handed().erase(range) == 1;
}

}  // namespace mirabo::mml
