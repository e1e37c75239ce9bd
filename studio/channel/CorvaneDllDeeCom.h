#pragma once

// The studio's one way to an exchange: open a channel, connect, send a
// terminal command string, release, close; the printout is collected into a
// list the users read, and every failure is raised as one kind of error.
// Underneath lies either the terminal program (KV_DDE, a TCorvane) or the MML
// module (KV_DLL, a TKVChannel), never both.

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "studio/channel/Corvanecom.h"
#include "studio/channel/KVChannel.h"
#include "studio/channel/link_error.h"
#include "studio/runner/RunnerChannel.h"

namespace mirabo::studio {

class TKVCDDELinkError : public KVLinkError {
public:
    explicit TKVCDDELinkError(const QString& message)
        : KVLinkError(message)
    {
    }
};

enum class TCorvanetype { KV_DDE = 0, KV_DLL = 1 };

class TCorvane_Dll_Dde : public RunnerChannel {
public:
    // channelName: the channel ID string the MML channel is selected by
    // (KV_DLL); the terminal's channel is chosen by number when opened.
    explicit TCorvane_Dll_Dde(const QString& channelName, TCorvanetype type = TCorvanetype::KV_DLL);
    ~TCorvane_Dll_Dde() override;

    TCorvanetype CorvaneType() const { return type_; }
    // Frees the inner object of the old type and makes one of the new type.
    void setCorvaneType(TCorvanetype type);

    bool Connected() const override;
    QStringList& Printout() override { return printout_; }
    QString StatusText() const override;
    bool CollectPrintout() const override;
    void setCollectPrintout(bool on) override;
    bool PrintoutReady() const override;
    void setPrintoutReady(bool ready) override;
    bool ConfirmPending() const;
    void setConfirmPending(bool on);
    bool ErrorFlag() const { return errorFlag_; }
    // What status panel 0 shows; the incomplete-line notice is not shown.
    QString StatusPanel() const;

    void OpenChannel(int number);
    void CloseChannel() override;
    void SendCommand(const QString& terminalCommand) override;
    void ConnectExchange() override;
    void ReleaseExchange() override;
    // The tool button's click (KV_DLL): open when closed, close when open.
    void Toggle();
    // An item of the tool button's channel menu (KV_DDE; on KV_DLL the button
    // has no menu and this is a click).
    void ChooseMenuItem(int number);

    // The inner object: the MML channel (KV_DLL only), the terminal
    // conversation (KV_DDE only).
    TKVChannel& channel() { return *channel_; }
    TCorvane& corvane() { return *corvane_; }

    std::function<void(TCorvane_Dll_Dde&)> OnBeforeToggle, OnAfterToggle, OnOpened, OnClosed;
    // Every command sent: the MML command handed to the module, or of a
    // terminal's [Send(...)]; other terminal commands as they are.
    std::function<void(const QString&)> OnCommandSent;

private:
    bool dde() const { return type_ == TCorvanetype::KV_DDE; }
    void createInner();
    void bindCorvane();
    void bindEvents();
    void setStatus(const QString& text, bool showInPanel = true);
    [[noreturn]] void fail(const QString& message);
    void notifySent(const QString& command);

    // Owns the calls posted to run after a module notification.
    QObject context_;
    TCorvanetype type_;
    QString channelName_;
    std::unique_ptr<TKVChannel> channel_;
    std::unique_ptr<TCorvane> corvane_;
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

// What a sent terminal command string means to a reader: the MML command of
// a [Send(...)], the string itself otherwise.
QString sentCommand(const QString& terminalCommand);

}  // namespace mirabo::studio
