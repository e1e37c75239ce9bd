#pragma once

// What the runner needs from the channel facade. The facade answers through
// events of the program's event loop: a printout arrives while the runner
// waits, never inside SendCommand.

#include <QString>
#include <QStringList>
#include <stdexcept>

namespace mirabo::studio {

inline const QString statusPromptFound = QStringLiteral("Prompt found");
inline const QString statusConnected = QStringLiteral("Connected");
inline const QString statusPortClosed = QStringLiteral("Port closed");

// The exchange ended the connection while a command waited for its answer:
// the run cannot go on, and whoever started it learns why.
class ChannelLost : public std::runtime_error {
public:
    explicit ChannelLost(const QString& message)
        : std::runtime_error(message.toStdString())
    {
    }
};

class RunnerChannel {
public:
    virtual ~RunnerChannel() = default;
    virtual bool connected() const = 0;
    // The list the facade fills with printout lines while CollectPrintout
    // is on: the runner's printout buffer.
    virtual QStringList& printout() = 0;
    // The text of status panel 0.
    virtual QString statusText() const = 0;
    virtual bool collectPrintout() const = 0;
    virtual void setCollectPrintout(bool on) = 0;
    virtual bool printoutReady() const = 0;
    virtual void setPrintoutReady(bool ready) = 0;
    virtual void closeChannel() = 0;
    // A terminal command string such as "[Send(DISPSUB;)]".
    virtual void sendCommand(const QString& terminalCommand) = 0;
    // Connect to and release the exchange; a failure is thrown as the
    // facade's error and ends the script that asked.
    virtual void connectExchange() = 0;
    virtual void releaseExchange() = 0;
    // Why the printout of the last command is incomplete (cut at the
    // module's limit); empty when it is whole or nobody can tell.
    virtual QString printoutCut() const { return {}; }
    // Why the exchange ended the connection since the last command was
    // sent (it hung up, the port was lost, it released the session); empty
    // while it has not.
    virtual QString connectionEnded() const
    {
        return statusText() == statusPortClosed ? QStringLiteral("the exchange closed the connection")
                                                : QString();
    }
};

}  // namespace mirabo::studio
