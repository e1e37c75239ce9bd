#pragma once

// Sequences a test changes a little: a copy of a sequence directory in which
// one command line of a sequence is replaced.

#include <string>

namespace mirabo::test {

// Copies every *.SEQ of `from` into `to` (created when missing), with the
// first command line `command` of `sequence` replaced by `replacement`.
// Returns `to`; throws std::runtime_error when the line is not there.
std::string copySequencesReplacing(const std::string& from, const std::string& to,
    const std::string& sequence, const std::string& command, const std::string& replacement);

}  // namespace mirabo::test
