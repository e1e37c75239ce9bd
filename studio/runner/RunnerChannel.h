#pragma once

// What the runner needs from the channel facade. The facade answers through
// events of the program's event loop: a printout arrives while the runner
// waits, never inside SendCommand.

#include <QString>
#include <QStringList>

namespace mirabo::studio {

inline const QString statusPromptFound = QStringLiteral("Prompt found");
inline const QString statusConnected = QStringLiteral("Connected");
inline const QString statusPortClosed = QStringLiteral("Port closed");

class RunnerChannel {
public:
    virtual ~RunnerChannel() = default;
    virtual bool Connected() const = 0;
    // The list the facade fills with printout lines while CollectPrintout
    // is on: the runner's printout buffer.
    virtual QStringList& Printout() = 0;
    // The text of status panel 0.
    virtual QString StatusText() const = 0;
    virtual bool CollectPrintout() const = 0;
    virtual void setCollectPrintout(bool on) = 0;
    virtual bool PrintoutReady() const = 0;
    virtual void setPrintoutReady(bool ready) = 0;
    virtual void CloseChannel() = 0;
    // A terminal command string such as "[Send(DISPSUB;)]".
    virtual void SendCommand(const QString& terminalCommand) = 0;
    // Connect to and release the exchange; a failure is thrown as the
    // facade's error and ends the script that asked.
    virtual void ConnectExchange() = 0;
    virtual void ReleaseExchange() = 0;
};

}  // namespace mirabo::studio
