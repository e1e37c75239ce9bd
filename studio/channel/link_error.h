#pragma once

// The facade's failures, whichever way it reaches the exchange: callers that
// do not care which catch this.

#include <QString>
#include <stdexcept>

namespace mirabo::studio {

class LinkError : public std::runtime_error {
public:
    explicit LinkError(const QString& message)
        : std::runtime_error(message.toStdString())
    {
    }
};

}  // namespace mirabo::studio
