#pragma once

// The log-on dialogue with an exchange, free of I/O: given what the exchange
// sends, it tells what to answer.

#include <string>
#include <string_view>
#include <vector>

namespace mirabo::login {

struct LogonSettings {
    std::string user;
    std::string password;  // empty: the password question goes unanswered
    bool hasPassword = false;
    std::vector<std::string> userQuestions{"username:", "user name:", "login:", "user:"};
    std::vector<std::string> passwordQuestions{"password:"};
    std::string done = "<";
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
    bool lineEndsWith(const std::vector<std::string>& texts) const;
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
