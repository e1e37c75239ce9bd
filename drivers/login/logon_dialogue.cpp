#include "drivers/login/logon_dialogue.h"

#include <cctype>
#include <cstring>
#include <strings.h>

namespace mirabo::login {

namespace {

constexpr std::size_t kMaxLine = 512;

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

bool LogonDialogue::lineEndsWith(const std::vector<std::string>& texts) const
{
    std::string_view line(line_);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t'))
        line.remove_suffix(1);
    for (const std::string& text : texts) {
        if (!text.empty() && line.size() >= text.size()
            && strncasecmp(line.data() + line.size() - text.size(), text.data(), text.size()) == 0)
            return true;
    }
    return false;
}

void LogonDialogue::answer(const std::string& text, std::string& reply)
{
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
    if (lineEndsWith(settings_.passwordQuestions)) {
        if (passwordSent_ || !settings_.hasPassword)
            outcome_ = Outcome::Failed;
        else {
            passwordSent_ = true;
            answer(settings_.password, reply);
        }
    } else if (lineEndsWith(settings_.userQuestions)) {
        if (userSent_)
            outcome_ = Outcome::Failed;
        else {
            userSent_ = true;
            answer(settings_.user, reply);
        }
    } else if (lineEndsWith({settings_.done})) {
        outcome_ = Outcome::LoggedOn;
    }
    return reply;
}

std::vector<std::string> splitAlternatives(std::string_view text)
{
    std::vector<std::string> out;
    std::size_t at = 0;
    while (at <= text.size()) {
        const std::size_t bar = std::min(text.find('|', at), text.size());
        if (bar > at)
            out.emplace_back(text.substr(at, bar - at));
        at = bar + 1;
    }
    return out;
}

}  // namespace mirabo::login
