/* A third-party client of the installed C interface: selects the channel of
 * a channel file, opens it through the MML module, sends one command with
 * the simple interface and prints the printout's lines.
 *   open_channel FILE.chn COMMAND */
#include <mml.h>
#include <norvel.h>
#include <stdio.h>
#include <string.h>

int main(int argc, char** argv)
{
    if (argc != 3) {
        fputs("usage: open_channel FILE.chn COMMAND\n", stderr);
        return 2;
    }
    if (!NCStartup(NC_API_VERSION, NULL)) {
        fputs("open_channel: NCStartup failed\n", stderr);
        return 1;
    }
    NCCHANNEL channel = NCSelectChannelDirectly(argv[1], NCSEL_NO_TABLE);
    if (!channel) {
        fprintf(stderr, "open_channel: cannot select %s\n", argv[1]);
        return 1;
    }
    int status = 1;
    if (MML_IMaster_OpenChannel(channel, 0, NULL)) {
        MMLSENDRESULT result;
        memset(&result, 0, sizeof result);
        result.size = sizeof result;
        if (MML_ISimple_SendCommand(channel, argv[2], 30000, &result)) {
            const char* line = result.buffer;
            for (uint32_t i = 0; i < result.lineCount && line; ++i, line = MML_ISimple_GetNextLine(line))
                printf("%s\n", line);
            MML_ISimple_FreeResult(channel, &result);
            status = 0;
        } else {
            fprintf(stderr, "open_channel: no answer, error %u\n", MML_IMaster_GetLastError(channel));
        }
        MML_IMaster_CloseChannel(channel);
    } else {
        fprintf(stderr, "open_channel: cannot open, error %u\n", MML_IMaster_GetLastError(channel));
    }
    NCDeselectChannel(channel);
    NCShutDown();
    return status;
}
