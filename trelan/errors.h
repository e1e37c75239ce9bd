#pragma once

// The error pair of the last failing call: kept on the channel record when
// there is one, and always module-wide.

#include <cstdint>

#include "trelan.h"

namespace mirabo::trelan {

enum ErrorClass : uint32_t {
    kNoError = 0,
    kInternal = 1,  // libtrelan's own, with a TRELANERR_* code
    kNaming = 2,    // norvel's last error on the channel
    kDriver = 3,    // the protocol driver's own
};

struct ErrorPair {
    uint32_t errorClass = kNoError;
    uint32_t code = 0;
};

// Records the pair module-wide and, when record is not null, on it.
void setError(COMMCHANNEL* record, uint32_t errorClass, uint32_t code = 0);
inline void clearError(COMMCHANNEL* record)
{
    setError(record, kNoError);
}
ErrorPair moduleError();

// The text of a class-1 code ("Unknown Error" for codes without one).
const char* internalErrorText(uint32_t code);
// TRELANCAT_CONFIGURATION for codes 12, 13, 14, 17 and 18, else TRELANCAT_OTHER.
uint32_t internalErrorCategory(uint32_t code);

// Copies text into buffer, cut to size bytes with its NUL; nothing when the
// buffer is null or size 0.
void copyText(const char* text, char* buffer, uint32_t size);

}  // namespace mirabo::trelan
