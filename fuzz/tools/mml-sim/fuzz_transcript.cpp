// Reads the input as a transcript; records that are accepted must write
// back and read again to the same bytes.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "tools/mml-sim/replay.h"
#include "transcript/transcript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::optional<mirabo::transcript::TranscriptError> error;
    const auto records = mirabo::transcript::parseTranscript(
        std::string_view(reinterpret_cast<const char*>(data), size), error);
    // Rejected input ends the run; only accepted records are checked.
    if (error)
        return 0;
    std::string written;
    // Each record is written on its own, with its direction, connection, time and bytes, and the
    // texts are joined in order.
    for (const mirabo::transcript::Record& r : records)
        written += mirabo::transcript::formatRecords(r.direction, r.connection, r.time, r.bytes);
    // The error is reused, so the written text must read back without any error.
    const auto again = mirabo::transcript::parseTranscript(written, error);
    if (error)
        std::abort();
    // Only the bytes, joined in order, are compared, so the check holds even if the second read
    // splits them into records differently.
    std::string before, after;
    for (const mirabo::transcript::Record& r : records)
        before += r.bytes;
    for (const mirabo::transcript::Record& r : again)
        after += r.bytes;
    if (before != after)
        std::abort();
    // Its result is unused; only a crash there fails the run.
    mirabo::mmlsim::recordedAnswers(records);
    return 0;
}
