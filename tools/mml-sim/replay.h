#pragma once

// Answers taken from a transcript: each command recorded in it with the
// output that followed it, so that a recorded dialogue reruns offline.

#include <string>
#include <string_view>
#include <vector>

#include "transcript/transcript.h"

namespace mirabo::mmlsim {

struct RecordedAnswer {
    std::string command;   // normalised: text before ';', upper case, trimmed
    std::string output;    // what the exchange sent back, its echo left out
    bool hangsUp = false;  // the exchange closed the connection after it
};

class Replay {
public:
    explicit Replay(std::vector<RecordedAnswer> answers)
        : answers_(std::move(answers))
    {
    }

    // The answer for a command, searched from `cursor` onwards first, then
    // from the beginning; `cursor` moves past the answer found. Null when the
    // command was never recorded.
    const RecordedAnswer* find(std::string_view command, std::size_t& cursor) const;

    const std::vector<RecordedAnswer>& answers() const { return answers_; }

private:
    std::vector<RecordedAnswer> answers_;
};

// Each command a client completed (a line with ';' ended by CR or LF), with
// the exchange's output from that line end up to the client's next
// keystroke, the echo of the command removed. Connections follow each
// other in the order of their numbers.
std::vector<RecordedAnswer> recordedAnswers(const std::vector<mirabo::transcript::Record>& records);

}  // namespace mirabo::mmlsim
