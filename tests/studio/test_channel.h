#pragma once

// A channel for the runner's tests that answers from a table, through the
// event loop: each answer arrives as a queued event after its delay, the
// way a channel's printout does.

#include <QObject>
#include <QStringList>
#include <functional>
#include <map>

#include "studio/runner/runner_channel.h"

namespace mirabo::studio::test {

struct Answer {
    QStringList lines;
    int delayMs = 10;
};

class TestChannel : public mirabo::studio::RunnerChannel {
public:
    // Keyed by the bare command ("DISPSUB;"); a command not in the table is
    // answered by its echo and EXECUTED.
    std::map<QString, Answer> table;
    bool online = true;
    QString status = mirabo::studio::statusConnected;
    QStringList sent;  // every terminal command string, in order
    int closes = 0;
    std::function<void(const QString&)> onSend;
    // Called each time printoutReady() is asked and answers true.
    std::function<void()> onReady;

    bool connected() const override { return online; }
    QStringList& printout() override { return printout_; }
    QString statusText() const override { return status; }
    bool collectPrintout() const override { return collect_; }
    void setCollectPrintout(bool on) override { collect_ = on; }
    bool printoutReady() const override
    {
        if (ready_ && onReady)
            onReady();
        return ready_;
    }
    void setPrintoutReady(bool ready) override { ready_ = ready; }
    void closeChannel() override;
    void sendCommand(const QString& terminalCommand) override;
    void connectExchange() override;
    void releaseExchange() override;
    // Connect and release are recorded in sent as "connect" and "release";
    // with refuse set they throw instead.
    bool refuse = false;
    // SendCommand throws, as a facade whose link broke does.
    bool broken = false;

    // The commands sent with [Send(...)], without the brackets.
    QStringList commands() const;

private:
    QObject context_;
    QStringList printout_;
    bool collect_ = false;
    bool ready_ = false;
};

}  // namespace mirabo::studio::test
