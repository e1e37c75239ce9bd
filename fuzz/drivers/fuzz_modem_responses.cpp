// Feeds the input to the modem result scanner until it is used up: each
// call takes at least one byte and never more than it was given.

#include <cstdlib>
#include <string_view>

#include "drivers/rs232/modem_responses.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    std::string_view rest(reinterpret_cast<const char*>(bytes), size);
    mirabo::rs232::ModemResponses responses;
    while (!rest.empty()) {
        std::size_t used = 0;
        const auto event = responses.feed(rest, used);
        if (used == 0 || used > rest.size())
            std::abort();
        if (event && !mirabo::rs232::resultOf(event->line))
            std::abort();
        rest.remove_prefix(used);
    }
    return 0;
}
