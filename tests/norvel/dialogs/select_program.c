/* A client written in plain C with no Qt application of its own: it asks
 * for a channel with the selection dialog and prints the chosen file, or
 * "cancelled". */
#include <stdio.h>

#include "norvel.h"

int main(void)
{
    if (!NCStartup(NC_API_VERSION, 0))
        return 3;
    const NCCHANNEL channel = NCSelectChannel(0, NCSEL_NO_TABLE, "C client");
    if (!channel) {
        printf("cancelled %u\n", NCGetLastError(0));
        NCShutDown();
        return 1;
    }
    char file[NC_TEXT_SIZE] = {0};
    NCGetProp(channel, &NCPROP_CHANNEL_ID, 1, file, sizeof file - 1);
    printf("%s\n", file);
    NCDeselectChannel(channel);
    NCShutDown();
    return 0;
}
