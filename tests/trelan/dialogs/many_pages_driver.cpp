// A protocol driver that offers 17 pages of its own, one more than the
// Protocol page takes.
#include <QLabel>
#include <cstdio>

#include "trelan_protocol.h"

extern "C" {

PROTOCOL_API int32_t PROTOCOLInfo(PROTOCOLINFO* info, int32_t protocolIndex)
{
    // Only protocol index 0 is offered; any other index returns 0.
    if (protocolIndex != 0)
        return 0;
    info->name = "Many pages";
    return 1;
}

PROTOCOL_API int32_t PROTOCOLStartUp(COMMCHANNEL*)
{
    return 1;
}

PROTOCOL_API int32_t PROTOCOLShutdown(COMMCHANNEL*)
{
    return 1;
}

PROTOCOL_API int32_t PROTOCOLCanAddPropertyPages(COMMCHANNEL* record, PROTOCOLADDPAGEPROC addPage)
{
    // Offers Page 1 to Page 17. When addPage refuses a page, that page is deleted, and the result
    // is 1 only if the refusal came at the seventeenth page; an earlier refusal returns 0.
    for (int i = 1; i <= 17; ++i) {
        // Static storage, so the name pointers handed to addPage stay valid after this function
        // returns.
        static char names[17][16];
        std::snprintf(names[i - 1], sizeof names[i - 1], "Page %d", i);
        auto* page = new QLabel(QString::fromLatin1(names[i - 1]));
        NCPROPPAGE description{};
        description.size = sizeof description;
        description.window = page;
        description.name = names[i - 1];
        if (!addPage(record, &description)) {
            delete page;
            return i > 16 ? 1 : 0;
        }
    }
    return 1;
}

}  // extern "C"
