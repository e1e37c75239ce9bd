/*
 * Runs one simulated exchange dialogue. Typed bytes go through handleByte, which deals with line
 * ends, echo, backspace and the page question. Each finished line goes to endLine, which drives
 * the login states and turns commands into queued items through answer and expand. The server
 * pulls the queue with next(), which returns a piece of data, a pause, a hold, the close or
 * nothing, and cuts answer data into pages that wait for a key. Items flagged as answers are the
 * ones paged and the ones Q discards; echo, prompts and questions are not.
 */
#include "tools/mml-sim/session.h"

#include <algorithm>
#include <cstdio>

namespace mirabo::mmlsim {

namespace {

constexpr std::size_t maxLine = 4096;
constexpr int maxLoginFailures = 3;

}  // namespace

// Generated printouts are lines of `width` characters and CR LF: an
// eight-digit line number, a blank and letters. A total that is no multiple
// of the line length ends with a shorter line, so the size comes out exact.
std::string Session::Generator::produce(std::size_t max) const
{
    const std::int64_t lineLength = width + 2;
    std::string out;
    const std::int64_t want = std::min<std::int64_t>(std::int64_t(max), total - pos);
    out.reserve(std::size_t(want));
    std::string line;
    std::int64_t at = pos;
    while (std::int64_t(out.size()) < want) {
        const std::int64_t index = at / lineLength;
        const std::int64_t lineStart = index * lineLength;
        const std::int64_t length = std::min(lineLength, total - lineStart);
        // Filling with LF makes the last byte LF even in a shortened last line, and a one-byte
        // last line is just LF, so every generated block ends with a newline.
        line.assign(std::size_t(length), '\n');
        if (length >= 2) {
            char number[32];
            const int n = std::snprintf(number, sizeof number, "%08lld ", static_cast<long long>(index + 1));
            for (std::int64_t i = 0; i < length - 2; ++i)
                line[std::size_t(i)] = i < n ? number[i] : char('A' + (index + i) % 26);
            line[std::size_t(length - 2)] = '\r';
        }
        const std::int64_t from = at - lineStart;
        // pos is not advanced here; next() adds what it took to gen.pos.
        const std::int64_t take = std::min(length - from, want - std::int64_t(out.size()));
        out.append(line, std::size_t(from), std::size_t(take));
        at += take;
    }
    return out;
}

Session::Session(SessionConfig config)
    : config_(std::move(config))
{
    // Without a clock, headers carry one fixed time, so answers come out the same on every run.
    if (!config_.clock)
        config_.clock = [] { return std::string("1970-01-01  00:00:00"); };
}

void Session::start()
{
    if (config_.login) {
        state_ = State::User;
        queueQuestion(config_.table->strings.username);
    } else {
        state_ = State::Command;
        queuePrompt();
    }
}

std::string Session::receive(std::string_view data)
{
    std::string logged;
    for (const char c : data)
        handleByte(c, logged);
    return logged;
}

void Session::handleByte(char c, std::string& logged)
{
    // Secrecy is decided before the byte is handled, so the line end that finishes a password is
    // still logged while its characters are not.
    const bool secret = state_ == State::Password;
    if (!secret || c == '\r' || c == '\n')
        logged += c;
    if (state_ == State::Closed)
        return;
    // At the page question the LF or NUL of a CR pair is swallowed, so one Enter counts as one
    // key.
    if (waitingMore_ && (c == '\n' || c == '\0') && lastWasCr_) {
        lastWasCr_ = false;
        return;
    }
    if (waitingMore_) {
        // Any key shows the next page; Q drops the rest of the answer.
        waitingMore_ = false;
        pageCount_ = 0;
        if (c == 'q' || c == 'Q') {
            // Q drops every answer item at the front, including the one the page cut off; a prompt
            // or close item after them stays.
            while (!queue_.empty() && queue_.front().answer)
                queue_.pop_front();
        }
        // A line end goes out first to finish the page question's line. It is no answer, so it
        // does not count towards the next page.
        queue_.push_front(Item{Item::Bytes, "\r\n", 0, 0, {}, false});
        // Keeps the LF that follows this CR from being taken as a bare line end.
        lastWasCr_ = c == '\r';
        return;
    }
    if (c == '\r') {
        lastWasCr_ = true;
        endLine();
        return;
    }
    if (c == '\n' || c == '\0') {
        // CR LF and CR NUL are one line end; a bare LF ends a line too.
        const bool pairedWithCr = lastWasCr_;
        lastWasCr_ = false;
        // A NUL alone, or the LF of a CR pair, ends no line.
        if (c == '\n' && !pairedWithCr)
            endLine();
        return;
    }
    lastWasCr_ = false;
    // A released session hears nothing but the line end that connects again.
    if (state_ == State::Released)
        return;
    const bool echoed = echo_ && !secret;
    if (c == '\b' || c == 0x7f) {
        if (!line_.empty()) {
            line_.pop_back();
            if (echoed)
                queueBytes("\b \b", false);
        }
        return;
    }
    // Other control characters are dropped, and a line stops growing at maxLine characters.
    if (static_cast<unsigned char>(c) < 32 && c != '\t')
        return;
    if (line_.size() >= maxLine)
        return;
    line_ += c;
    if (echoed)
        queueBytes(std::string_view(&c, 1), false);
}

void Session::endLine()
{
    if (state_ == State::Released) {
        line_.clear();
        events_.push_back("connected again");
        state_ = State::Command;
        queuePrompt();
        return;
    }
    // The line end is echoed in every state, a password line included.
    if (echo_)
        queueBytes("\r\n", false);
    std::string text;
    // Swapping leaves line_ empty for the next line.
    text.swap(line_);
    const Strings& s = config_.table->strings;
    switch (state_) {
    case State::User:
        user_ = text;
        state_ = State::Password;
        queueQuestion(s.password);
        break;
    case State::Password:
        if (user_ == config_.user && text == config_.password) {
            events_.push_back("logged in as " + user_);
            state_ = State::Command;
            queuePrompt();
            break;
        }
        events_.push_back("login refused");
        queueLine(s.loginFailed);
        // After three refused logins the connection closes. Failures are counted over the whole
        // session, not reset by going back to the user question.
        if (++failures_ >= maxLoginFailures) {
            queueClose();
            break;
        }
        state_ = State::User;
        queueQuestion(s.username);
        break;
    case State::Command: {
        const std::size_t semicolon = text.find(';');
        // The command is the text before the first ';', or the whole line when there is none; a
        // blank command only gets a new prompt.
        const std::string command = normalizeCommand(std::string_view(text).substr(0, semicolon));
        if (command.empty())
            queuePrompt();
        else
            answer(command);
        break;
    }
    case State::Released:
    case State::Closed:
        break;
    }
}

void Session::answer(const std::string& command)
{
    pageCount_ = 0;
    // A recorded answer takes precedence over the table; an unrecorded command falls through to
    // the table.
    if (config_.replay) {
        if (const RecordedAnswer* recorded = config_.replay->find(command, replayCursor_)) {
            events_.push_back("command " + command + ": recorded answer");
            queuePause(config_.delayMs, true);
            // The recorded output is queued as answer data, so it is paged. A prompt is added only
            // when the output does not already end with one and the recording did not hang up.
            queueBytes(recorded->output, true);
            if (recorded->hangsUp)
                queueClose();
            else if (!recorded->output.ends_with(config_.table->strings.prompt))
                queuePrompt();
            return;
        }
    }
    const Entry* entry = config_.table->find(command);
    // Commands with no entry share one entry, built once, and answered_ counts it like any other
    // entry.
    static const Entry unknown = unknownCommandEntry();
    if (!entry)
        entry = &unknown;
    int& times = answered_[entry];
    // The count is read before it is raised: with busyFirst 2 the first two commands matching the
    // entry are answered busy and the third normally.
    const bool busy = times < entry->busyFirst;
    ++times;
    const std::string which = entry == &unknown ? std::string("no entry")
        : config_.table->fallback && entry == &*config_.table->fallback
        ? std::string("default entry")
        : "entry " + entry->pattern + (entry->prefix ? "*" : "");
    events_.push_back("command " + command + ": " + (config_.replay ? "not recorded, " : "") + which
        + (busy ? " (busy)" : ""));
    // The entry's delay adds to the general one. As an answer item the pause is dropped along with
    // the rest by Q.
    queuePause(config_.delayMs + entry->delayMs, true);
    if (busy) {
        Entry busyAnswer;
        busyAnswer.actions.push_back({Action::Busy, {}, 0, 0});
        expand(busyAnswer);
    } else {
        expand(*entry);
    }
}

void Session::expand(const Entry& entry)
{
    const Strings& s = config_.table->strings;
    bool promptShown = false;
    for (const Action& a : entry.actions) {
        // What comes after a prompt in the middle of an answer arrives
        // unasked and starts on a line of its own.
        if (promptShown && a.kind != Action::Pause && a.kind != Action::Hold && a.kind != Action::Prompt) {
            queueBytes("\r\n", true);
            promptShown = false;
        }
        switch (a.kind) {
        case Action::Line:
            queueLine(a.text);
            break;
        case Action::Text:
            queueBytes(a.text, true);
            break;
        case Action::Header:
            queueLine(s.exchange + "  " + config_.clock());
            break;
        case Action::Start:
            queueLine(s.start);
            break;
        case Action::End:
            queueLine(s.end);
            break;
        case Action::Ordered:
            queueLine(s.ordered);
            break;
        case Action::Executed:
            queueLine(s.executed);
            break;
        case Action::Continued:
            queueLine(s.continued);
            break;
        case Action::Error:
            queueLine(s.error);
            queueLine(s.fault + " " + std::to_string(a.number));
            if (!a.text.empty())
                queueLine(a.text);
            break;
        case Action::Busy:
            queueLine(s.error);
            queueLine(s.busy);
            break;
        case Action::Release:
            // The session ends but the line stays: the client has to connect
            // again (a line end) before the next prompt.
            queueLine(s.release);
            queueLine(s.closed);
            events_.push_back("released");
            state_ = State::Released;
            // Returning here skips the closing prompt.
            return;
        case Action::Prompt:
            queuePrompt();
            promptShown = true;
            break;
        case Action::Pause:
            queuePause(a.number, true);
            break;
        case Action::Hold:
            queue_.push_back(Item{Item::Hold, {}, 0, 0, {}, true});
            break;
        case Action::Lines:
        case Action::Bytes: {
            Item item{Item::Generate, {}, 0, 0, {}, true};
            item.gen.width = a.width;
            // Lines counts whole lines of width characters plus CR LF; Bytes counts raw bytes in
            // the same layout. A total of zero or less queues nothing.
            item.gen.total = a.kind == Action::Lines ? a.number * (a.width + 2) : a.number;
            if (item.gen.total > 0) {
                queue_.push_back(std::move(item));
                // Generated data always ends in LF, so the next prompt needs no line end before
                // it.
                tailNewline_ = true;
            }
            break;
        }
        case Action::Close:
            queueLine(s.closed);
            queueClose();
            return;
        }
    }
    // A prompt closes the answer unless the last action was one; an entry with no actions gets
    // only the prompt.
    if (entry.actions.empty() || entry.actions.back().kind != Action::Prompt)
        queuePrompt();
}

void Session::queueBytes(std::string_view bytes, bool answer)
{
    if (bytes.empty())
        return;
    // Adjacent bytes with the same answer flag merge into one item, so echo typed one key at a
    // time does not build up many items.
    if (!queue_.empty() && queue_.back().kind == Item::Bytes && queue_.back().answer == answer)
        queue_.back().bytes.append(bytes);
    else
        queue_.push_back(Item{Item::Bytes, std::string(bytes), 0, 0, {}, answer});
    // tailNewline_ tells prompts and questions whether they must start a new line; empty input
    // leaves it as it was.
    tailNewline_ = bytes.back() == '\n';
}

void Session::queuePrompt()
{
    const std::string& prompt = config_.table->strings.prompt;
    queueBytes(tailNewline_ ? prompt : "\r\n" + prompt, false);
}

void Session::queueQuestion(const std::string& question)
{
    queueBytes(tailNewline_ ? question : "\r\n" + question, false);
}

void Session::queuePause(std::int64_t ms, bool answer)
{
    if (ms > 0)
        queue_.push_back(Item{Item::Pause, {}, 0, ms, {}, answer});
}

void Session::queueClose()
{
    queue_.push_back(Item{Item::Close, {}, 0, 0, {}, false});
    // The Closed state makes every later byte be ignored. The close item is no answer, so Q does
    // not drop it.
    state_ = State::Closed;
}

// How much of an answer's data fits on the current page; counts its lines.
std::size_t Session::pageCut(std::string_view data)
{
    // A page length of zero or less turns paging off.
    if (config_.pageLines <= 0)
        return data.size();
    for (std::size_t at = data.find('\n'); at != std::string_view::npos; at = data.find('\n', at + 1)) {
        // pageCount_ carries over between pieces of one answer: with pageLines 3 and one line
        // already counted, "a\nb\nc\n" is cut after "b\n" and the page question becomes due.
        if (++pageCount_ >= config_.pageLines) {
            moreDue_ = true;
            return at + 1;
        }
    }
    return data.size();
}

Session::Output Session::next(std::size_t maxBytes)
{
    Output out;
    // Once the close item has been reached, every later call reports Close.
    if (closed_) {
        out.kind = Output::Close;
        return out;
    }
    // The page question goes out alone, and the session then waits for a key.
    if (moreDue_) {
        moreDue_ = false;
        waitingMore_ = true;
        out.kind = Output::Data;
        out.data = config_.table->strings.more;
        return out;
    }
    // While the question waits for a key, nothing is produced.
    if (waitingMore_)
        return out;
    while (!queue_.empty() && out.data.size() < maxBytes && !moreDue_) {
        Item& item = queue_.front();
        // Once the session is released, a hold passes without stopping.
        if (item.kind == Item::Hold && released_) {
            queue_.pop_front();
            continue;
        }
        if (item.kind == Item::Hold) {
            // Data gathered so far goes out first, and the hold is met on the next call; the same
            // holds for pauses and the close below.
            if (!out.data.empty())
                break;
            out.kind = Output::Held;
            return out;
        }
        if (item.kind == Item::Pause || item.kind == Item::Close) {
            if (!out.data.empty())
                break;
            if (item.kind == Item::Close) {
                queue_.clear();
                closed_ = true;
                out.kind = Output::Close;
                return out;
            }
            out.kind = Output::Wait;
            out.waitMs = item.ms;
            queue_.pop_front();
            return out;
        }
        const std::size_t room = maxBytes - out.data.size();
        std::string chunk;
        if (item.kind == Item::Bytes)
            chunk = item.bytes.substr(item.offset, room);
        else
            chunk = item.gen.produce(room);
        // Only answer data is cut into pages.
        if (item.answer)
            chunk.resize(pageCut(chunk));
        bool done = false;
        if (item.kind == Item::Bytes) {
            item.offset += chunk.size();
            done = item.offset >= item.bytes.size();
        } else {
            item.gen.pos += std::int64_t(chunk.size());
            done = item.gen.pos >= item.gen.total;
        }
        out.data += chunk;
        if (done)
            queue_.pop_front();
    }
    // A page that ends with its answer needs no question.
    if (moreDue_ && (queue_.empty() || !queue_.front().answer)) {
        // The count starts again, and the prompt follows the page directly.
        moreDue_ = false;
        pageCount_ = 0;
    }
    out.kind = out.data.empty() ? Output::Idle : Output::Data;
    return out;
}

std::vector<std::string> Session::takeEvents()
{
    std::vector<std::string> events;
    // Swapping hands over the events and leaves the list empty for the next ones.
    events.swap(events_);
    return events;
}

}  // namespace mirabo::mmlsim
