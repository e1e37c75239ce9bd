// Reads the input as a transcript; records that are accepted must write
// back and read again to the same bytes.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "tools/mml-sim/transcript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::optional<mirabo::mmlsim::TranscriptError> error;
    const auto records
        = mirabo::mmlsim::parseTranscript(std::string_view(reinterpret_cast<const char*>(data), size), error);
    if (error)
        return 0;
    std::string written;
    for (const mirabo::mmlsim::Record& r : records)
        written += mirabo::mmlsim::formatRecords(r.direction, r.connection, r.time, r.bytes);
    const auto again = mirabo::mmlsim::parseTranscript(written, error);
    if (error)
        std::abort();
    std::string before, after;
    for (const mirabo::mmlsim::Record& r : records)
        before += r.bytes;
    for (const mirabo::mmlsim::Record& r : again)
        after += r.bytes;
    if (before != after)
        std::abort();
    mirabo::mmlsim::recordedAnswers(records);
    return 0;
}
