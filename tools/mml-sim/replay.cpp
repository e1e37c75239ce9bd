/*
 * Rebuilds, from a transcript's records, each command a client typed along with what the exchange
 * sent between that command's line end and the client's next keystroke, and looks those answers up
 * again by normalised command. recordedAnswers groups records per connection into a Dialogue. It
 * feeds client bytes through typed() and exchange bytes onto output, then cuts out each answer and
 * strips its echo. Replay::find walks the result as a ring from a cursor the caller keeps.
 */
#include "tools/mml-sim/replay.h"

#include <map>

#include "tools/mml-sim/table.h"

namespace mirabo::mmlsim {

// Checks every answer once, starting at cursor and wrapping, so repeats of one command replay in
// recorded order: with answers A, B, A and cursor 0, two lookups of A return entries 0 and 2 and
// leave the cursor at 3, and a third wraps to entry 0. An empty list returns null before any
// modulo is taken.
const RecordedAnswer* Replay::find(std::string_view command, std::size_t& cursor) const
{
    const std::string key = normalizeCommand(command);
    const std::size_t n = answers_.size();
    for (std::size_t step = 0; step < n; ++step) {
        const std::size_t i = (cursor + step) % n;
        if (answers_[i].command == key) {
            cursor = i + 1;
            return &answers_[i];
        }
    }
    return nullptr;
}

namespace {

struct Dialogue {
    std::string output;  // everything the exchange sent
    struct Command {
        std::string typed;        // the line as typed
        std::size_t answerFrom;   // output position at its line end
        std::size_t answerUntil;  // output position at the next keystroke
    };
    std::vector<Command> commands;
    std::string line;
    bool lastWasCr = false;
    bool awaitingKeystroke = false;  // a command's answer is still open
    bool hangUp = false;

    void typed(std::string_view bytes)
    {
        for (const char c : bytes) {
            // The LF or NUL of a CR pair is dropped before the open answer is closed, so a line
            // ended by CR LF does not close its own answer with its LF.
            if ((c == '\n' || c == '\0') && lastWasCr) {
                lastWasCr = false;
                continue;
            }
            if (awaitingKeystroke) {
                commands.back().answerUntil = output.size();
                awaitingKeystroke = false;
            }
            lastWasCr = c == '\r';
            if (c == '\r' || c == '\n') {
                // Only a line holding ';' with something before it counts. Positions are taken
                // from output as it stands, because exchange records are appended in transcript
                // order.
                if (line.find(';') != std::string::npos
                    && !normalizeCommand(std::string_view(line).substr(0, line.find(';'))).empty()) {
                    commands.push_back({line, output.size(), output.size()});
                    awaitingKeystroke = true;
                }
                line.clear();
            } else if (c == '\b' || c == 0x7f) {
                if (!line.empty())
                    line.pop_back();
            } else {
                line += c;
            }
        }
    }

    void finish()
    {
        if (awaitingKeystroke)
            commands.back().answerUntil = output.size();
    }
};

}  // namespace

std::vector<RecordedAnswer> recordedAnswers(const std::vector<mirabo::transcript::Record>& records)
{
    std::map<int, Dialogue> dialogues;
    for (const mirabo::transcript::Record& r : records) {
        Dialogue& d = dialogues[r.connection];
        if (r.direction == 'E')
            d.output += r.bytes;
        else if (r.direction == 'C')
            d.typed(r.bytes);
        else if (r.bytes.starts_with("close exchange"))
            d.hangUp = true;
    }
    std::vector<RecordedAnswer> answers;
    for (auto& [connection, d] : dialogues) {
        d.finish();
        for (std::size_t i = 0; i < d.commands.size(); ++i) {
            const Dialogue::Command& c = d.commands[i];
            std::string output = d.output.substr(c.answerFrom, c.answerUntil - c.answerFrom);
            // Output that begins with the end of the typed line is its echo.
            const std::size_t nl = output.find('\n');
            // An empty first line matches too, since every typed line ends with the empty string,
            // so output starting with CR LF loses that line end.
            if (nl != std::string::npos) {
                std::string_view first(output.data(), nl);
                if (first.ends_with('\r'))
                    first.remove_suffix(1);
                if (c.typed.ends_with(first))
                    output.erase(0, nl + 1);
            }
            const std::string typed = c.typed;
            // The typed line always holds ';' here, so the key is the text before it. hangsUp is
            // set only on a connection's last command, and only when that connection has a 'close
            // exchange' note.
            answers.push_back({normalizeCommand(std::string_view(typed).substr(0, typed.find(';'))),
                std::move(output), d.hangUp && i + 1 == d.commands.size()});
        }
    }
    return answers;
}

}  // namespace mirabo::mmlsim
