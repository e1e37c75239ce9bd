#pragma once

// A program on a pseudo-terminal of its own (its controlling terminal): what
// it writes is read from the master side, answers are typed into it.

#include <chrono>
#include <string>
#include <sys/types.h>
#include <vector>

namespace mirabo::test {

class Terminal {
public:
    explicit Terminal(const std::vector<std::string>& argv);
    ~Terminal();
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    bool started() const { return pid_ > 0 && master_ >= 0; }

    // Reads until the output seen so far contains `text` after `from`; the
    // position just past it, or npos at the end of the output or the time.
    std::size_t waitFor(const std::string& text, std::size_t from = 0,
        std::chrono::milliseconds timeout = std::chrono::seconds(60));
    // False when not all of it could be written.
    bool type(const std::string& text);
    // Reads to the end of the output; the exit status, or -1.
    int finish();

    // The end of the output, for failure messages.
    std::string tail() const { return output.substr(output.size() > 1500 ? output.size() - 1500 : 0); }

    std::string output;

private:
    bool readSome(int timeoutMs);

    pid_t pid_ = -1;
    int master_ = -1;
    bool reaped_ = false;
};

}  // namespace mirabo::test
