#pragma once

// The studio's one way to an exchange: open a channel, connect, send a
// terminal command string, release, close; the printout is collected into a
// list the users read, and every failure is raised as one kind of error.
// This build reaches the exchange through the MML module (KV_DLL).

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <stdexcept>

#include "studio/channel/KVChannel.h"
#include "studio/runner/RunnerChannel.h"

namespace mirabo::studio {

class TKVCDDELinkError : public std::runtime_error {
public:
    explicit TKVCDDELinkError(const QString& message)
        : std::runtime_error(message.toStdString())
    {
    }
};

enum class TCorvanetype { KV_DDE = 0, KV_DLL = 1 };

class TCorvane_Dll_Dde : public RunnerChannel {
public:
    // channelName: the channel ID string the MML channel is selected by.
    explicit TCorvane_Dll_Dde(const QString& channelName);
    ~TCorvane_Dll_Dde() override;

    TCorvanetype CorvaneType() const { return TCorvanetype::KV_DLL; }

    bool Connected() const override { return open_; }
    QStringList& Printout() override { return printout_; }
    QString StatusText() const override { return statusText_; }
    bool CollectPrintout() const override { return collect_; }
    void setCollectPrintout(bool on) override { collect_ = on; }
    bool PrintoutReady() const override { return printoutReady_; }
    void setPrintoutReady(bool ready) override { printoutReady_ = ready; }
    bool ConfirmPending() const { return confirmPending_; }
    void setConfirmPending(bool on) { confirmPending_ = on; }
    bool ErrorFlag() const { return errorFlag_; }
    // What status panel 0 shows; the incomplete-line notice is not shown.
    QString StatusPanel() const { return panelText_; }

    void OpenChannel(int number);
    void CloseChannel() override;
    void SendCommand(const QString& terminalCommand) override;
    void ConnectExchange() override;
    void ReleaseExchange() override;
    // The tool button's click: open when closed, close when open.
    void Toggle();

    TKVChannel& channel() { return *channel_; }

    std::function<void(TCorvane_Dll_Dde&)> OnBeforeToggle, OnAfterToggle, OnOpened, OnClosed;
    // Every command handed to the module, as sent.
    std::function<void(const QString&)> OnCommandSent;

private:
    void bindEvents();
    void setStatus(const QString& text, bool showInPanel = true);
    [[noreturn]] void fail(const QString& message);
    void notifySent(const QString& command);

    // Owns the calls posted to run after a module notification.
    QObject context_;
    std::unique_ptr<TKVChannel> channel_;
    QStringList printout_;
    QString statusText_;
    QString panelText_;
    bool open_ = false;
    bool collect_ = false;
    bool printoutReady_ = false;
    bool confirmPending_ = false;
    bool commandSent_ = false;
    bool promptSeen_ = false;
    bool connectPrompt_ = false;
    bool connecting_ = false;
    bool errorFlag_ = false;
    bool destroying_ = false;
};

// A terminal command string's MML command: what lies between the first "("
// and the ")" after it.
QString extractCommand(const QString& terminalCommand);

}  // namespace mirabo::studio
