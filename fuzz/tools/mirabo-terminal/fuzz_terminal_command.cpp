// Any client of the session bus may execute commands on the terminal's
// conversations and open topics of any name: every text must split into a
// command name and argument, and every topic name into a channel number,
// without harm; a name never holds the bracket that closes it. The
// studio's side reads the same bracketed commands back out of its own.
#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "studio/channel/channel_facade.h"
#include "tools/mirabo-terminal/terminal.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const mirabo::terminal::Command command = mirabo::terminal::parseCommand(text);
    if (command.name.contains(u']'))
        std::abort();
    mirabo::terminal::topicNumber(text);
    mirabo::studio::extractCommand(text);
    mirabo::studio::sentCommand(text);
    return 0;
}
