/* A second process for the shared-table tests, written against the C
 * interface as any client would be:
 *   norvel_select_helper <channel ID string> hold    select, report, deselect when stdin ends
 *   norvel_select_helper <channel ID string> leave   select, report, end without deselecting
 * It prints "selected" or "refused <module error>" and a newline at once. */
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include "norvel.h"

int main(int argc, char** argv)
{
    if (argc != 3)
        return 2;
    if (!NCStartup(NC_API_VERSION, 0))
        return 3;
    const NCCHANNEL channel = NCSelectChannelDirectly(argv[1], 0);
    if (!channel) {
        printf("refused %u\n", NCGetLastError(0));
        fflush(stdout);
        return 1;
    }
    printf("selected\n");
    fflush(stdout);
    if (strcmp(argv[2], "leave") == 0)
        _exit(0);
    char buffer[64];
    while (read(STDIN_FILENO, buffer, sizeof buffer) > 0) { }
    NCDeselectChannel(channel);
    NCShutDown();
    return 0;
}
