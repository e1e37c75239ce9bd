#pragma once

#include <QString>
#include <stdexcept>

namespace mirabo::studio {

// Every failure of the sequence model: a corrupt number, a text that ends
// inside an object, a file that cannot be read or written. The text is what
// the user sees and names the file, line, object and field where known.
class SequenceError : public std::runtime_error {
public:
    explicit SequenceError(const QString& message)
        : std::runtime_error(message.toStdString())
        , message_(message)
    {
    }
    const QString& message() const { return message_; }

private:
    QString message_;
};

}  // namespace mirabo::studio
