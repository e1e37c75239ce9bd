#pragma once

// The module's error codes; MML_IMaster_FormatError turns them into text.

#include <cstdint>

namespace mirabo::mml {

enum ErrorCode : uint32_t {
    kErrSuccess = 0,
    kErrInvalidChannel = 1,
    kErrNoMemory = 2,
    kErrBadBuffer = 3,
    kErrSourceRead = 4,
    kErrSourceInit = 5,
    kErrSinkInit = 6,
    kErrBadWindow = 7,
    kErrBadMessage = 8,
    kErrSourceExists = 9,
    kErrNoSource = 10,
    kErrPrintoutGone = 11,
    kErrNotFinished = 12,
    kErrResultBuffer = 13,
    kErrSendResult = 14,
    kErrBadCommand = 15,
    kErrPortClosed = 16,
    kErrNoSinkSlot = 17,
    kErrTooBig = 18,
    kErrDriverLoad = 19,
    kErrDriverInvalid = 20,
    kErrDriverInit = 21,
    kErrBusy = 22,
    kErrBadParameter = 23,
    kErrBadSize = 24,
    kErrNotConnected = 25,
    kErrNaming = 26,
    kErrTransmissionActive = 27,
    kErrTransmissionInactive = 28,
    kErrTrelan = 29,
};

// The text of a code, or nullptr when the code has none.
const char* errorText(uint32_t code);

}  // namespace mirabo::mml
