/*
 * Decides each reply from the line the exchange is on. receive adds bytes to line_, which starts
 * over at CR or LF, and after each read checks it for a password question, then a user question,
 * then the command prompt. A repeated question, or a password question with no password, ends in
 * Failed; the prompt ends in LoggedOn.
 */
#include "drivers/login/logon_dialogue.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

namespace mirabo::login {

namespace {

// At 512 bytes the oldest part is dropped and the last 256 are kept, so the end of the line, where
// questions are looked for, survives.
constexpr std::size_t kMaxLine = 512;

// A built-in question is one of these words at the end of the line, then ":"
// or "<" with blanks or none between: exchanges with the "<" prompt end their
// questions with it ("ENTER USERNAME <"), others with a colon.
const std::vector<std::string> kUserWords{"username", "user name", "login", "user"};
const std::vector<std::string> kPasswordWords{"password"};

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

std::string_view trimEnd(std::string_view text)
{
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

bool endsWithNoCase(std::string_view text, std::string_view end)
{
    return !end.empty() && text.size() >= end.size()
        && strncasecmp(text.data() + text.size() - end.size(), end.data(), end.size()) == 0;
}

void wipe(std::string& secret)
{
    explicit_bzero(secret.data(), secret.size());
    secret.clear();
}

}  // namespace

LogonDialogue::LogonDialogue(LogonSettings settings)
    : settings_(std::move(settings))
{
}

LogonDialogue::~LogonDialogue()
{
    wipe(settings_.password);
    wipe(line_);
}

// With configured questions, the trimmed line need only end with one, case ignored; a set but
// empty list never matches. With the built-in words, "ENTER USERNAME <  " is trimmed, loses its <,
// is trimmed again, and then ends with username.
bool LogonDialogue::asks(const std::optional<std::vector<std::string>>& questions,
    const std::vector<std::string>& builtInWords) const
{
    std::string_view line = trimEnd(line_);
    const auto endsWith = [&line](const std::string& text) { return endsWithNoCase(line, text); };
    if (questions)
        return std::ranges::any_of(*questions, endsWith);
    if (line.empty() || (line.back() != ':' && line.back() != '<'))
        return false;
    line = trimEnd(line.substr(0, line.size() - 1));
    return std::ranges::any_of(builtInWords, endsWith);
}

bool LogonDialogue::atPrompt() const
{
    std::string_view line = trimEnd(line_);
    // An empty done text never ends the log-on.
    if (settings_.done)
        return !settings_.done->empty() && endsWithNoCase(line, *settings_.done);
    while (!line.empty() && isBlank(line.front()))
        line.remove_prefix(1);
    return line == "<";
}

void LogonDialogue::answer(const std::string& text, std::string& reply)
{
    // Cleared so the question just answered is not seen again after the next read.
    line_.clear();
    reply += text;
    reply += "\r\n";
}

std::string LogonDialogue::receive(std::string_view bytes)
{
    std::string reply;
    if (outcome_ != Outcome::Running)
        return reply;
    for (const char c : bytes) {
        if (c == '\r' || c == '\n') {
            line_.clear();
            continue;
        }
        if (line_.size() >= kMaxLine)
            line_.erase(0, line_.size() - kMaxLine / 2);
        line_ += c;
    }
    // An exchange asks and then waits: a question is what the line ends with
    // once the read is over, never text that merely passes by.
    if (asks(settings_.passwordQuestions, kPasswordWords)) {
        // Password questions are tested first, so "USER PASSWORD:" counts as one. A second such
        // question, or one with no password to give, ends the log-on as Failed.
        if (passwordSent_ || !settings_.hasPassword)
            outcome_ = Outcome::Failed;
        else {
            passwordSent_ = true;
            answer(settings_.password, reply);
        }
    } else if (asks(settings_.userQuestions, kUserWords)) {
        if (userSent_)
            outcome_ = Outcome::Failed;
        else {
            userSent_ = true;
            answer(settings_.user, reply);
        }
    } else if (atPrompt()) {
        outcome_ = Outcome::LoggedOn;
    }
    return reply;
}

std::vector<std::string> splitAlternatives(std::string_view text)
{
    std::vector<std::string> out;
    std::size_t at = 0;
    // at <= size lets a trailing part be reached. Empty parts, whether between adjacent bars or at
    // either end, are dropped, so "|a||b|" gives {"a", "b"}.
    while (at <= text.size()) {
        const std::size_t bar = std::min(text.find('|', at), text.size());
        if (bar > at)
            out.emplace_back(text.substr(at, bar - at));
        at = bar + 1;
    }
    return out;
}

}  // namespace mirabo::login
