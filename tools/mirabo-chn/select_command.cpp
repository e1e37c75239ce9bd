/*
 * Parses the optional title, starts the configuration module, shows the selection dialog and
 * prints the chosen channel's file. Once the module has started, it is shut down whether or not a
 * channel was chosen.
 */
#include "tools/mirabo-chn/select_command.h"

#include <cstdio>

#include "norvel.h"

namespace mirabo::chn {

int commandSelect(const std::vector<std::string>& args)
{
    const char* title = nullptr;
    // Any argument other than --title followed by a value is a usage error with status 2,
    // including a --title with nothing after it.
    for (std::size_t i = 1; i < args.size(); ++i) {
        if (args[i] == "--title" && i + 1 < args.size()) {
            title = args[++i].c_str();
        } else {
            std::fprintf(stderr, "mirabo-chn: select takes only --title TITLE\n");
            return 2;
        }
    }
    if (!NCStartup(NC_API_VERSION, nullptr)) {
        std::fprintf(stderr, "mirabo-chn: the configuration module does not start\n");
        return 1;
    }
    // Only the file is wanted: the channel is not entered in the table of
    // open channels.
    const NCCHANNEL channel = NCSelectChannel(nullptr, NCSEL_NO_TABLE, title);
    int status = 1;
    if (channel) {
        char file[NC_TEXT_SIZE] = {};
        // The buffer is zeroed and one byte less than its size is offered, so its last byte stays
        // NUL and printf stops inside it even when the value fills the room.
        NCGetProp(channel, &NCPROP_CHANNEL_ID, 1, file, sizeof file - 1);
        std::printf("%s\n", file);
        NCDeselectChannel(channel);
        status = 0;
    }
    NCShutDown();
    return status;
}

}  // namespace mirabo::chn
