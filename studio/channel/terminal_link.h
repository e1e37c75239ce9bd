#pragma once

// The studio's conversation with the terminal program: it opens the
// terminal's topic "Channel #n", sends terminal command strings ([Connect],
// [Send(...)], ...), and follows the terminal's Output, Event and Status
// items to know the connection state, the prompt and the printout.

#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>

#include "platform/dde_client.h"
#include "studio/channel/link_error.h"
#include "studio/channel/printout_limit.h"

namespace mirabo::studio {

class TerminalLinkError : public LinkError {
public:
    explicit TerminalLinkError(const QString& message)
        : LinkError(message)
    {
    }
};

class TerminalLink {
public:
    static constexpr int menuItemCount = 9;
    static inline const QString service = QStringLiteral("CORVANE");

    TerminalLink();
    ~TerminalLink();
    TerminalLink(const TerminalLink&) = delete;
    TerminalLink& operator=(const TerminalLink&) = delete;

    void openChannel(int number);
    void closeChannel();
    // A terminal command string; "*" as its second character is removed and
    // asks for ";" at the next prompt.
    void sendCommand(const QString& text);
    void connectExchange();
    void releaseExchange();
    void statusQuery();

    // The channel drop-down menu of the tool button.
    bool menuChecked(int number) const { return checked_.at(number - 1); }
    bool toolButtonEnabled() const { return buttonEnabled_; }
    void chooseMenuItem(int number);

    bool isOpen() const { return open_; }
    bool isConnected() const { return connected_; }
    bool promptSeen() const { return prompt_; }
    bool loginAsked() const { return loginAsked_; }
    bool connectFailed() const { return connectFailed_; }
    QString statusText() const { return statusText_; }
    QString statusPanel() const { return panelText_; }
    QString errorText() const { return errorText_; }
    // Why the exchange ended the connection since the last command was
    // sent; empty while it has not.
    QString connectionEnded() const { return ended_; }
    // Why the last open failed beneath the system's own message.
    QString openError() const { return openError_; }
    QString printoutCut() const;
    // The last line of the terminal's output, a question still waiting for
    // its answer included.
    QString lastLine() const { return lastLine_; }

    // The list the printout lines go to; null: nowhere. It holds at most
    // 1 MB of text: printoutCut() then says why later lines are missing.
    QStringList* Printout = nullptr;
    bool CollectPrintout = false;
    bool PrintoutReady = false;
    bool ConfirmPending = false;

    std::function<void(TerminalLink&)> OnBeforeToggle, OnAfterToggle, OnOpened, OnClosed;
    // Every terminal command string SendCommand executes, and the ";" of a
    // confirmation; never the log-on answers.
    std::function<void(const QString&)> OnCommandSent;
    // The log-on dialog: asks for a text; nullopt or empty is no answer.
    std::function<std::optional<QString>(const QString& prompt, const QString& caption)> AskText;
    // A message the user should see (a message box in the studio).
    std::function<void(const QString&)> ShowMessage;

private:
    void changed(const QString& item, const QString& text);
    void eventChanged(const QString& text);
    void statusChanged(const QString& text);
    void outputChanged(const QString& text);
    void login();
    void connect();
    void execute(const QString& command);
    bool waitForPrompt();
    void show(const QString& text);
    [[noreturn]] void fail(const QString& message);
    void requireOpen();

    dde::Client client_;
    std::array<bool, menuItemCount> checked_{};
    bool buttonEnabled_ = true;
    bool open_ = false;
    bool connected_ = false;
    bool prompt_ = false;
    bool loginAsked_ = false;
    // The channel reached its first prompt since it was opened: the log-on
    // is over.
    bool sessionUp_ = false;
    bool connecting_ = false;
    bool connectFailed_ = false;
    QString statusText_;
    QString panelText_;
    QString errorText_;
    QString statusPrefix_;
    QString ended_;
    QString openError_;
    QString lastLine_;
    PrintoutLimit printoutLimit_;
};

}  // namespace mirabo::studio
