/*
 * Drives the engine's debugger from a text transcript of commands and checks what it sees at each
 * stop. run() reads commands until one starts execution. From then on the engine calls onStop at
 * every stop, and onStop reads further commands inside that callback until a resume command tells
 * the engine how to continue. Both read through the shared pos_, so commands are consumed strictly
 * in order whether execution is running or paused. The first failure stops reading everywhere, and
 * onStop then answers Reset.
 */
#include "tests/scriptengine/transcript.h"

#include <algorithm>
#include <sstream>

namespace mirabo::script::testing {

Transcript::Transcript(Engine& engine, std::string& output, const std::string& text)
    : engine_(engine)
    , output_(output)
{
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        // Dropping a trailing carriage return lets transcripts with CRLF line endings match
        // exactly.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        lines_.push_back(line);
    }
    engine_.setDebugHandler([this](int line) { return onStop(line); });
}

// reset counts as a resume command because, at a stop, it ends the pause just as run or a step
// does.
bool Transcript::isResume(const std::string& cmd) const
{
    return cmd == "run" || cmd == "stepinto" || cmd == "stepover" || cmd == "stepout" || cmd == "reset";
}

// Either way the state ends up Finished or Failed and never goes back to Idle. The prefix is
// stripped so an expect error line gives only the message, for example "Division by zero [line: 3,
// column: 10]".
void Transcript::startRun()
{
    state_ = State::Running;
    try {
        engine_.execute();
        state_ = State::Finished;
    } catch (const Error& e) {
        state_ = State::Failed;
        std::string what = e.what();
        const std::string prefix = "Runtime Error: ";
        error_ = what.rfind(prefix, 0) == 0 ? what.substr(prefix.size()) : what;
    }
}

std::string Transcript::run()
{
    while (pos_ < lines_.size() && failure_.empty()) {
        const std::string cmd = lines_[pos_++];
        if (isResume(cmd)) {
            // Each transcript executes the script at most once, so a second resume command at top
            // level is a failure.
            if (state_ != State::Idle) {
                failure_ = "'" + cmd + "' after the script ended";
                break;
            }
            // A reset before anything has run has nothing to stop and is skipped.
            if (cmd == "reset")
                continue;
            // Any step command starts with stepping turned on, so the first statement stops and
            // gives onStop control.
            if (cmd != "run")
                engine_.setStepIntoStart(true);
            startRun();
        } else if (!handle(cmd)) {
            break;
        }
    }
    return failure_;
}

DebugAction Transcript::onStop(int line)
{
    // Setting Paused here is what lets watch and expect paused succeed while the engine waits
    // inside this callback.
    state_ = State::Paused;
    pausedLine_ = line;
    while (pos_ < lines_.size() && failure_.empty()) {
        const std::string cmd = lines_[pos_++];
        if (!isResume(cmd)) {
            if (!handle(cmd))
                break;
            continue;
        }
        state_ = State::Running;
        if (cmd == "run")
            return DebugAction::Continue;
        if (cmd == "stepinto")
            return DebugAction::StepInto;
        if (cmd == "stepover")
            return DebugAction::StepOver;
        if (cmd == "stepout")
            return DebugAction::StepOut;
        return DebugAction::Reset;
    }
    // Reaching here means the transcript ran out of commands or a command failed, so the run is
    // abandoned.
    return DebugAction::Reset;
}

bool Transcript::handle(const std::string& cmd)
{
    auto fail = [&](const std::string& why) {
        failure_ = "line '" + cmd + "': " + why;
        return false;
    };
    std::istringstream words(cmd);
    std::string verb;
    words >> verb;
    if (verb == "break" || verb == "clear") {
        int line = 0;
        // A missing or unreadable line number leaves line at 0.
        words >> line;
        engine_.setBreakpoint(line, verb == "break");
        return true;
    }
    if (verb == "watch") {
        // The offset 6 skips "watch " and assumes a single space after the verb. The text before "
        // = " is evaluated and must display exactly as the text after it.
        std::string rest = cmd.substr(6);
        std::size_t eq = rest.find(" = ");
        if (eq == std::string::npos)
            return fail("no ' = '");
        if (state_ != State::Paused)
            return fail("not paused");
        try {
            std::string got = displayText(engine_.evaluate(rest.substr(0, eq)));
            if (got != rest.substr(eq + 3))
                return fail("got '" + got + "'");
        } catch (const Error& e) {
            return fail(e.what());
        }
        return true;
    }
    if (verb != "expect")
        return fail("unknown command");
    std::string what;
    words >> what;
    if (what == "paused") {
        int line = 0;
        words >> line;
        if (state_ != State::Paused || pausedLine_ != line)
            return fail(state_ == State::Paused ? "paused at " + std::to_string(pausedLine_) : "not paused");
        return true;
    }
    if (what == "finished") {
        if (state_ != State::Finished)
            return fail(state_ == State::Failed ? "error " + error_ : "not finished");
        return true;
    }
    if (what == "error") {
        // Everything after "expect error " is the wanted message, spaces included, compared
        // against the message with its prefix already stripped.
        std::string want = cmd.substr(std::string("expect error ").size());
        if (state_ != State::Failed || error_ != want)
            return fail(state_ == State::Failed ? "error " + error_ : "no error");
        return true;
    }
    if (what == "stack") {
        std::vector<std::string> want;
        for (std::string w; words >> w;)
            want.push_back(w);
        std::vector<std::string> got;
        for (const StackEntry& e : engine_.callStack())
            got.push_back(e.routine.empty() ? "main" : e.routine);
        std::reverse(got.begin(), got.end());
        if (got != want) {
            std::string shown;
            for (auto& g : got)
                shown += g + " ";
            return fail("stack is " + shown);
        }
        return true;
    }
    if (what == "output") {
        // 14 is the length of "expect output ". A '|' separates lines and every line gets a
        // newline, so "expect output a|b" wants "a\nb\n". No text after the command wants no
        // output.
        std::string rest = cmd.size() > 14 ? cmd.substr(14) : std::string();
        std::string want;
        if (!rest.empty()) {
            std::size_t start = 0;
            for (;;) {
                std::size_t bar = rest.find('|', start);
                want += rest.substr(start, bar == std::string::npos ? std::string::npos : bar - start) + "\n";
                if (bar == std::string::npos)
                    break;
                start = bar + 1;
            }
        }
        std::string got = output_.substr(outputMark_);
        // The mark moves even when the check fails, so each expect output covers only the text
        // printed since the previous one.
        outputMark_ = output_.size();
        if (got != want)
            return fail("output was '" + got + "'");
        return true;
    }
    return fail("unknown expectation");
}

}  // namespace mirabo::script::testing
