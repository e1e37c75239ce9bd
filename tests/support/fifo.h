#pragma once

// A FIFO where the code under test expects a file. A read of a FIFO with no
// writer blocks at the open; the FIFO tells whether a call returned by a
// deadline and, when it did not, releases it (a writer comes and goes) so
// that the test ends with a failure instead of hanging.

#include <chrono>
#include <functional>
#include <string>

namespace mirabo::test {

class Fifo {
public:
    explicit Fifo(std::string path);
    ~Fifo();
    Fifo(const Fifo&) = delete;
    Fifo& operator=(const Fifo&) = delete;

    const std::string& path() const { return path_; }
    // True when `call` returned within the deadline by itself.
    bool returnsWithin(const std::function<void()>& call,
        std::chrono::milliseconds deadline = std::chrono::seconds(5)) const;

private:
    std::string path_;
};

}  // namespace mirabo::test
