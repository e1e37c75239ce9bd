#pragma once

// The studio's one way to an exchange: open a channel, connect, send a
// terminal command string, release, close; the printout is collected into a
// list the users read, and every failure is raised as one kind of error.
// Underneath lies either the terminal program (a TerminalLink) or the MML
// module (an MmlLink), never both.

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "studio/channel/link_error.h"
#include "studio/channel/mml_link.h"
#include "studio/channel/printout_limit.h"
#include "studio/channel/terminal_link.h"
#include "studio/runner/runner_channel.h"

namespace mirabo::studio {

class FacadeLinkError : public LinkError {
public:
    explicit FacadeLinkError(const QString& message)
        : LinkError(message)
    {
    }
};

enum class LinkKind { Terminal = 0, Module = 1 };

class ChannelFacade : public RunnerChannel {
public:
    // channelName: the channel ID string the MML channel is selected by
    // (module kind); the terminal's channel is chosen by number when opened.
    explicit ChannelFacade(const QString& channelName, LinkKind type = LinkKind::Module);
    ~ChannelFacade() override;

    LinkKind linkKind() const { return type_; }
    // Frees the inner object of the old type and makes one of the new type.
    void setLinkKind(LinkKind type);

    bool connected() const override;
    QStringList& printout() override { return printout_; }
    QString statusText() const override;
    bool collectPrintout() const override;
    void setCollectPrintout(bool on) override;
    bool printoutReady() const override;
    void setPrintoutReady(bool ready) override;
    bool confirmPending() const;
    void setConfirmPending(bool on);
    bool errorFlag() const { return errorFlag_; }
    // What status panel 0 shows; the incomplete-line notice is not shown.
    QString statusPanel() const;

    void openChannel(int number);
    void closeChannel() override;
    void sendCommand(const QString& terminalCommand) override;
    void connectExchange() override;
    void releaseExchange() override;
    QString connectionEnded() const override;
    // Why the last open failed beneath the system's own message (module
    // kind; the terminal link keeps its own).
    QString openFailure() const { return openFailure_; }
    QString printoutCut() const override;
    // The tool button's click (module kind): open when closed, close when open.
    void toggle();
    // An item of the tool button's channel menu (terminal kind; on the module kind the button
    // has no menu and this is a click).
    void chooseMenuItem(int number);

    // The inner object: the MML channel (module kind only), the terminal
    // conversation (terminal kind only).
    MmlLink& mmlLink() { return *mmlLink_; }
    TerminalLink& terminal() { return *terminal_; }

    std::function<void(ChannelFacade&)> OnBeforeToggle, OnAfterToggle, OnOpened, OnClosed;
    // Every command sent: the MML command handed to the module, or of a
    // terminal's [Send(...)]; other terminal commands as they are.
    std::function<void(const QString&)> OnCommandSent;

private:
    bool terminalKind() const { return type_ == LinkKind::Terminal; }
    void createInner();
    void bindTerminal();
    void bindEvents();
    void setStatus(const QString& text, bool showInPanel = true);
    [[noreturn]] void fail(const QString& message);
    void notifySent(const QString& command);

    // Owns the calls posted to run after a module notification.
    QObject context_;
    LinkKind type_;
    QString channelName_;
    std::unique_ptr<MmlLink> mmlLink_;
    std::unique_ptr<TerminalLink> terminal_;
    QStringList printout_;
    // The lines that follow a release mid-answer join the printout up to
    // the printout limit.
    PrintoutLimit printoutLimit_;
    QString statusText_;
    QString panelText_;
    // Why the exchange ended the connection during the last command's answer.
    QString ended_;
    QString printoutCut_;
    QString openFailure_;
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
