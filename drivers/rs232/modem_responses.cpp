/*
 * Splits what a Hayes modem sends into lines and picks out the result codes among them. feed
 * gathers bytes into line_ across calls, keeping at most 256 per line, and at each CR or LF hands
 * the finished line to resultOf. Lines that are not result codes, such as a command's echo or the
 * blank line between CR and LF, are dropped.
 */
#include "drivers/rs232/modem_responses.h"

namespace mirabo::rs232 {

namespace {

constexpr std::size_t kMaxLine = 256;

bool startsWith(std::string_view line, std::string_view word)
{
    // A code matches only as a whole word: "OK", "CONNECT 9600" and "CONNECT/ARQ" match, but
    // "OKAY" does not.
    return line.substr(0, word.size()) == word
        && (line.size() == word.size() || line[word.size()] == ' ' || line[word.size()] == '/');
}

}  // namespace

std::optional<ModemResult> resultOf(std::string_view line)
{
    while (!line.empty() && line.back() == ' ')
        line.remove_suffix(1);
    struct Code {
        std::string_view word;
        ModemResult result;
    };
    static constexpr Code codes[] = {
        {"OK", ModemResult::Ok},
        {"CONNECT", ModemResult::Connect},
        {"NO CARRIER", ModemResult::NoCarrier},
        {"BUSY", ModemResult::Busy},
        {"NO DIALTONE", ModemResult::NoDialtone},
        {"NO DIAL TONE", ModemResult::NoDialtone},
        {"NO ANSWER", ModemResult::NoAnswer},
        {"ERROR", ModemResult::Error},
    };
    for (const Code& code : codes) {
        if (startsWith(line, code.word))
            return code.result;
    }
    return std::nullopt;
}

std::optional<ModemEvent> ModemResponses::feed(std::string_view bytes, std::size_t& used)
{
    used = 0;
    while (used < bytes.size()) {
        const char c = bytes[used++];
        if (c != '\r' && c != '\n') {
            if (line_.size() < kMaxLine)
                line_ += c;
            continue;
        }
        // Swapping empties line_ for the next line even when this one turns out to be no result
        // code.
        std::string line;
        line.swap(line_);
        if (const auto result = resultOf(line))
            return ModemEvent{*result, line};
    }
    return std::nullopt;
}

}  // namespace mirabo::rs232
