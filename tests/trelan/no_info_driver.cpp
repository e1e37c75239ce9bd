// A module that looks like a protocol driver but lacks PROTOCOLInfo.

#include "trelan_protocol.h"

extern "C" PROTOCOL_API int32_t PROTOCOLStartUp(COMMCHANNEL*)
{
    return 1;
}
