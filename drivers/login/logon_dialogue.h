#pragma once

// The log-on dialogue with an exchange, free of I/O: given what the exchange
// sends, it tells what to answer.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mirabo::login {

struct LogonSettings {
    std::string user;
    std::string password;  // empty: the password question goes unanswered
    bool hasPassword = false;
    // Unset: the built-in questions, which take either style of exchange
    // ("USERNAME:", "ENTER USERNAME <"). Set: the line ends with one of these.
    std::optional<std::vector<std::string>> userQuestions;
    std::optional<std::vector<std::string>> passwordQuestions;
    // Unset: the log-on is over at a line that holds the prompt "<" alone, so
    // a question ending in "<" does not end it. Set: at a line that ends with
    // this text, as channels configured by hand have always had it.
    std::optional<std::string> done;
};

class LogonDialogue {
public:
    enum class Outcome { Running, LoggedOn, Failed };

    explicit LogonDialogue(LogonSettings settings);
    ~LogonDialogue();
    LogonDialogue(const LogonDialogue&) = delete;
    LogonDialogue& operator=(const LogonDialogue&) = delete;

    // Feeds received bytes; gives what to send back (empty: nothing). The
    // caller wipes it once sent: it may hold the password.
    std::string receive(std::string_view bytes);
    Outcome outcome() const { return outcome_; }

private:
    bool asks(const std::optional<std::vector<std::string>>& questions,
        const std::vector<std::string>& builtInWords) const;
    bool atPrompt() const;
    void answer(const std::string& text, std::string& reply);

    LogonSettings settings_;
    std::string line_;  // the current line, at most a few hundred bytes
    bool userSent_ = false;
    bool passwordSent_ = false;
    Outcome outcome_ = Outcome::Running;
};

// "a|b|c" as {"a", "b", "c"}, empty parts dropped.
std::vector<std::string> splitAlternatives(std::string_view text);

}  // namespace mirabo::login
