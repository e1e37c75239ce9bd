// Reads the input as a command table; a table that is accepted must answer
// every command it names.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/tools/mml-sim/drain.h"
#include "tools/mml-sim/table.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const mirabo::mmlsim::ParseResult result
        = mirabo::mmlsim::parseTable(std::string_view(reinterpret_cast<const char*>(data), size));
    // Every reported error must carry a line number from 1 and a non-empty message, whether or not
    // the table is accepted.
    for (const mirabo::mmlsim::TableError& e : result.errors) {
        if (e.line < 1 || e.message.empty())
            std::abort();
    }
    // Only an accepted table goes on to a session; a rejected one ends the run here.
    if (!result.ok())
        return 0;
    mirabo::mmlsim::SessionConfig config;
    config.table = &result.table;
    mirabo::mmlsim::Session session(config);
    session.start();
    // Empties the opening output before the first command, at most 65536 bytes (1 << 16).
    drainBounded(session, 1 << 16);
    for (const mirabo::mmlsim::Entry& entry : result.table.entries) {
        // Each entry's own pattern must find an entry in its table.
        if (result.table.find(entry.pattern) == nullptr)
            std::abort();
        // The pattern goes out as a command, ended by ";" and a carriage return.
        session.receive(entry.pattern + ";\r");
        drainBounded(session, 1 << 16);
    }
    return 0;
}
