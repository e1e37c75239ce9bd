// Feeds the input as a client's bytes, telnet commands and all, to an
// exchange with the built-in table and a login.

#include <cstdint>
#include <string>

#include "fuzz/tools/mml-sim/drain.h"
#include "tools/mml-sim/telnet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const mirabo::mmlsim::Table table
        = mirabo::mmlsim::parseTable(mirabo::mmlsim::builtinTableText()).table;
    mirabo::mmlsim::SessionConfig config;
    config.table = &table;
    config.login = size > 0 && data[0] & 1;
    config.user = "user";
    config.password = "pass";
    config.pageLines = size > 1 ? data[1] % 8 : 0;
    mirabo::mmlsim::TelnetServer telnet;
    telnet.greeting();
    mirabo::mmlsim::Session session(config);
    session.start();
    // Pieces of varying length, as reads from a socket come.
    std::size_t at = 0;
    while (at < size) {
        const std::size_t piece = 1 + data[at] % 16;
        const std::string_view bytes(reinterpret_cast<const char*>(data) + at, std::min(piece, size - at));
        at += bytes.size();
        std::string clean, reply;
        telnet.receive(bytes, clean, reply);
        session.setEcho(telnet.echoes());
        session.receive(clean);
        drainBounded(session, 1 << 16);
    }
    return 0;
}
