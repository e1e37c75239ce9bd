/*
 * Maps the module's numeric error codes to fixed English texts. A code is used as an index into a
 * table ordered by code value, and codes past the table's end have no text.
 */
#include "mml/errors.h"

#include <iterator>

namespace mirabo::mml {

namespace {

// Entry n is the text of code n, so a new entry must go at the position of its code, or every
// later code reads the wrong text.
const char* const kTexts[] = {
    "Success",
    "Channel ID is invalid",
    "Could not allocate memory",
    "Memory buffer is invalid",
    "Could not read from source",
    "LPMMLINIT parameter invalid",
    "LPMMLINIT parameter invalid",
    "MMLSOURCE.hWnd is invalid",
    "MMLSOURCE.uMsg is invalid",
    "A source already exists!",
    "No source registered",
    "Printout can no longer be obtained",
    "Printout not yet finished",
    "Result buffer is not valid",
    "MMLSENDRESULT struct is invalid",
    "MML command is invalid",
    "Communications port is closed",
    "Cannot add another sink object",
    "Printout is bigger than 1 MB",
    "Cannot load target driver",
    "Incorrect target driver",
    "Cannot initialize target driver",
    "Not reentrant: MML module busy",
    "Invalid function parameter",
    "Invalid structure size",
    "Terminal not connected",
    "Naming & Configuration error",
    "Transmission is active",
    "Transmission is not active",
    "Trelan error",
};

}  // namespace

const char* errorText(uint32_t code)
{
    // The code is unsigned, so one comparison rejects every out-of-range value; e.g. 29 gives the
    // last entry and 30 gives nullptr.
    return code < std::size(kTexts) ? kTexts[code] : nullptr;
}

}  // namespace mirabo::mml
