/*
 * Keeps the error pair of the last failing call, both on the channel record and in one module-wide
 * atomic word. It also maps class-1 codes to their text and category, and copyText cuts such text
 * into a caller's buffer.
 */
#include "trelan/errors.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace mirabo::trelan {

namespace {

// One word, so that a reader on another thread never sees a class from one
// call and a code from another.
std::atomic<uint64_t> modulePair{0};

}  // namespace

void setError(COMMCHANNEL* record, uint32_t errorClass, uint32_t code)
{
    if (record) {
        record->errorClass = errorClass;
        record->errorCode = code;
    }
    // The class goes in the high 32 bits and the code in the low 32; class 1 with code 14, for
    // example, is stored as (1 << 32) | 14. The pair is written even when record is null, so calls
    // without a channel still leave an error to read.
    modulePair.store((uint64_t(errorClass) << 32) | code, std::memory_order_relaxed);
}

ErrorPair moduleError()
{
    const uint64_t pair = modulePair.load(std::memory_order_relaxed);
    // The shift recovers the class; the truncating cast keeps the low 32 bits, which are the code.
    return {uint32_t(pair >> 32), uint32_t(pair)};
}

const char* internalErrorText(uint32_t code)
{
    switch (code) {
    case TRELANERR_INTERNAL:
        return "TRELAN - Internal Error.";
    case TRELANERR_INVALID_ID:
        return "Internal error: The dwID parameter is invalid.";
    case TRELANERR_DRIVER_MISSING:
        return "The communication protocol driver could not be loaded.";
    case TRELANERR_SETTINGS:
        return "The channel settings could not be retrieved.";
    case TRELANERR_DRIVER_INVALID:
        return "The communication protocol driver is invalid.";
    case TRELANERR_PAGE:
        return "Internal error: Cannot add property page.";
    case TRELANERR_LOGIN_ENGINE:
        return "Cannot load Login Engine.";
    case TRELANERR_NO_PROTOCOL:
        return "No communication protocol has been selected.";
    case TRELANERR_NO_DRIVER:
        return "No communication protocol driver has been loaded.";
    default:
        return "Unknown Error";
    }
}

uint32_t internalErrorCategory(uint32_t code)
{
    switch (code) {
    case TRELANERR_DRIVER_MISSING:
    case TRELANERR_SETTINGS:
    case TRELANERR_DRIVER_INVALID:
    case TRELANERR_NO_PROTOCOL:
    case TRELANERR_NO_DRIVER:
        return TRELANCAT_CONFIGURATION;
    default:
        return TRELANCAT_OTHER;
    }
}

void copyText(const char* text, char* buffer, uint32_t size)
{
    if (!buffer || size == 0)
        return;
    // size - 1 leaves room for the NUL. With size 5 and "Unknown Error", four bytes are copied and
    // the fifth byte becomes the terminator. strlen reads text, so text must not be null.
    const size_t length = std::min<size_t>(std::strlen(text), size - 1);
    std::memcpy(buffer, text, length);
    buffer[length] = '\0';
}

}  // namespace mirabo::trelan
