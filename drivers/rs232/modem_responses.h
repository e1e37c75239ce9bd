#pragma once

// Result codes in what a Hayes modem sends: each complete line is checked
// against the codes the driver acts on.

#include <optional>
#include <string>
#include <string_view>

namespace mirabo::rs232 {

enum class ModemResult { Ok, Connect, NoCarrier, Busy, NoDialtone, NoAnswer, Error };

struct ModemEvent {
    ModemResult result;
    std::string line;  // the whole line, e.g. "CONNECT 9600"
};

class ModemResponses {
public:
    // Feeds bytes up to and including the end of the first line that is a
    // result code, and gives it; `used` tells how many bytes were taken, so
    // that data after a CONNECT line stays with the caller.
    std::optional<ModemEvent> feed(std::string_view bytes, std::size_t& used);
    void reset() { line_.clear(); }

private:
    std::string line_;
};

// The result code a line stands for, if any.
std::optional<ModemResult> resultOf(std::string_view line);

}  // namespace mirabo::rs232
