#pragma once

#include <QString>
#include <stdexcept>

namespace mirabo::studio {

// A failure inside a host function that ends the running script with a
// run-time error: a list index out of range, a file that cannot be read. The
// script bridge turns it into the engine's run-time error; the text is what
// the user sees.
class ScriptError : public std::runtime_error {
public:
    explicit ScriptError(const QString& message)
        : std::runtime_error(message.toStdString())
        , message_(message)
    {
    }
    const QString& message() const { return message_; }

private:
    QString message_;
};

// The list-index error of the host platform, with its familiar wording.
[[noreturn]] void throwListIndexError(long long index);

}  // namespace mirabo::studio
