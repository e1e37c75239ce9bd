#pragma once

// The transcript format under the names it had while it was part of
// mml-sim. Only the studio's channel tests still use them; they move to
// transcript/transcript.h with the tests' next edit, and this header goes.

#include "transcript/transcript.h"

namespace mmlsim {

using mirabo::transcript::parseTranscript;
using mirabo::transcript::Record;
using mirabo::transcript::TranscriptError;

}  // namespace mmlsim
