// A protocol driver whose outcomes the test chooses through the channel's
// protocol parameters, for the failures no real link produces on demand:
//   fault.startup="0"   PROTOCOLStartUp fails
//   fault.write="0"     PROTOCOLWrite fails with code 77
//   fault.upload="N"    PROTOCOLFileUpload gives N
//   fault.read="TEXT"   PROTOCOLRead gives TEXT once after the port opened
// Protocol index 0 exists; index 1 and beyond do not.

#include <cstring>
#include <string>

#include "drivers/common/channel_text.h"
#include "drivers/common/driver_error.h"
#include "drivers/common/param_list.h"
#include "trelan_protocol.h"

namespace {

struct State {
    std::string unread;
    mirabo::drivers::DriverError error;
};

mirabo::drivers::ParamList params(COMMCHANNEL* record)
{
    return mirabo::drivers::ParamList::parse(mirabo::drivers::protocolParams(*record));
}

State& stateOf(COMMCHANNEL* record)
{
    return *static_cast<State*>(record->driverData);
}

}  // namespace

extern "C" {

PROTOCOL_API int32_t PROTOCOLInfo(PROTOCOLINFO* info, int32_t protocolIndex)
{
    if (protocolIndex != 0)
        return 0;
    info->name = "Fault";
    info->valueA = 5;
    info->valueB = 6;
    return 1;
}

PROTOCOL_API int32_t PROTOCOLStartUp(COMMCHANNEL* record)
{
    if (params(record).value("fault.startup") == "0")
        return 0;
    record->driverData = new State;
    return 1;
}

PROTOCOL_API int32_t PROTOCOLShutdown(COMMCHANNEL* record)
{
    delete &stateOf(record);
    record->driverData = nullptr;
    return 1;
}

PROTOCOL_API int32_t PROTOCOLOpen(COMMCHANNEL* record, uint32_t)
{
    stateOf(record).unread = params(record).value("fault.read").value_or("");
    return 1;
}

PROTOCOL_API int32_t PROTOCOLClose(COMMCHANNEL*, uint32_t)
{
    return 1;
}

PROTOCOL_API int32_t PROTOCOLConfigInfo(COMMCHANNEL*, char* text, uint32_t size)
{
    const char description[] = "fault driver";
    if (size < sizeof description)
        return 0;
    std::memcpy(text, description, sizeof description);
    return 1;
}

PROTOCOL_API uint32_t PROTOCOLError(COMMCHANNEL* record, uint32_t* category, char* text, uint32_t size)
{
    return stateOf(record).error.report(category, text, size);
}

PROTOCOL_API int32_t PROTOCOLWrite(COMMCHANNEL* record, const void*, uint32_t)
{
    if (params(record).value("fault.write") == "0") {
        stateOf(record).error.set(77, mirabo::drivers::kCategoryOther, "The test driver refused the write");
        return 0;
    }
    return 1;
}

PROTOCOL_API int32_t PROTOCOLRead(COMMCHANNEL* record, void* buffer, uint32_t size)
{
    State& state = stateOf(record);
    const uint32_t n = std::min<uint32_t>(size, uint32_t(state.unread.size()));
    std::memcpy(buffer, state.unread.data(), n);
    state.unread.erase(0, n);
    return int32_t(n);
}

PROTOCOL_API uint32_t PROTOCOLFileUpload(COMMCHANNEL* record, uintptr_t, uintptr_t, uintptr_t, uintptr_t)
{
    return uint32_t(params(record).number("fault.upload", 0, 1000000).value_or(0));
}

}  // extern "C"
