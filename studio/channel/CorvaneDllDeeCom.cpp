#include "studio/channel/CorvaneDllDeeCom.h"
#include <QTimer>

namespace mirabo::studio {

namespace {

constexpr int kConnectAttempts = 5;
constexpr int kSettleMs = 1000;
constexpr int kOpenTimeOut = 5;

const char* const kAlreadyCreated = "DLL Communication already created.";
const char* const kNotSucceeded = "DLL Communication not succeeded.";
const char* const kNotCreated = "DLL Communication not created.";
const char* const kSendFailed = "The Command send not succeeded.";
const char* const kConnectFailed = "Connect not succeeded.";
const char* const kReleaseFailed = "Release not succeeded.";

}  // namespace

QString extractCommand(const QString& terminalCommand)
{
    qsizetype start = 0;
    qsizetype end = terminalCommand.size();
    const qsizetype open = terminalCommand.indexOf(QLatin1Char('('));
    if (open >= 0) {
        start = open + 1;
        const qsizetype close = terminalCommand.indexOf(QLatin1Char(')'), start);
        if (close >= 0)
            end = close;
    }
    return terminalCommand.mid(start, end - start);
}

TCorvane_Dll_Dde::TCorvane_Dll_Dde(const QString& channelName)
    : channel_(std::make_unique<TKVChannel>(nullptr))
{
    channel_->ChannelName = channelName;
    channel_->ConnectOnTimeout = true;
    bindEvents();
}

TCorvane_Dll_Dde::~TCorvane_Dll_Dde()
{
    destroying_ = true;
    if (open_) {
        channel_->Send(extractCommand(QStringLiteral("[Send(EXIT;)]]")));
        TKVChannel::pumpMessages(kSettleMs);
    }
    channel_->OnPortClosed = nullptr;
}

void TCorvane_Dll_Dde::setStatus(const QString& text, bool showInPanel)
{
    statusText_ = text;
    if (showInPanel)
        panelText_ = text;
}

void TCorvane_Dll_Dde::fail(const QString& message)
{
    setStatus(message);
    errorFlag_ = true;
    throw TKVCDDELinkError(message);
}

void TCorvane_Dll_Dde::bindEvents()
{
    TKVChannel& c = *channel_;
    c.OnBreak = [this](TKVChannel&) {
        setStatus(QStringLiteral("Break"));
        promptSeen_ = false;
    };
    c.OnConnected = [this](TKVChannel&) { setStatus(QStringLiteral("Connected")); };
    c.OnReleased = [this](TKVChannel&) {
        setStatus(QStringLiteral("Released"));
        promptSeen_ = false;
        open_ = true;
        if (destroying_)
            return;
        // The module delivers nothing more while its own notification runs,
        // so the reconnect waits until this one has returned. A failure is
        // kept in the status text and the error flag.
        QTimer::singleShot(0, &context_, [this] {
            if (destroying_ || !open_)
                return;
            try {
                ConnectExchange();
            } catch (const TKVCDDELinkError&) {
            }
        });
    };
    c.OnPortClosed = [this](TKVChannel&) {
        // The runner recognises these two states by the texts it knows.
        setStatus(statusPortClosed);
        promptSeen_ = false;
        errorFlag_ = true;
        printoutReady_ = true;
    };
    c.OnTrying = [this](TKVChannel&) {
        setStatus(QStringLiteral("Trying"));
        promptSeen_ = false;
    };
    c.OnPrintOut = [this](TKVChannel& channel, const MMLSINKMSG&) {
        setStatus(QStringLiteral("Printing"));
        promptSeen_ = false;
        if (confirmPending_)
            return;
        printout_.clear();
        if (collect_)
            printout_ = channel.LastPrintout;
        if (commandSent_ && !connecting_)
            printoutReady_ = true;
    };
    c.OnReceived = [this](TKVChannel&, const MMLSINKMSG&) { setStatus(QStringLiteral("Received")); };
    c.OnInComplete
        = [this](TKVChannel&, const MMLSINKMSG&) { setStatus(QStringLiteral("Line is incomplete."), false); };
    c.OnPrompt = [this](TKVChannel& channel, const MMLMSG&, bool) {
        promptSeen_ = true;
        connectPrompt_ = true;
        setStatus(statusPromptFound);
        if (confirmPending_ && !connecting_) {
            confirmPending_ = false;
            notifySent(QStringLiteral(";"));
            channel.Send(QStringLiteral(";"));
        }
    };
    c.OnCanReceive = [](TKVChannel&, uintptr_t) {};
}

void TCorvane_Dll_Dde::notifySent(const QString& command)
{
    if (OnCommandSent)
        OnCommandSent(command);
}

void TCorvane_Dll_Dde::OpenChannel(int)
{
    // A refused open leaves the open channel as it was: its next command
    // needs no new connect.
    if (open_)
        fail(QString::fromLatin1(kAlreadyCreated));
    promptSeen_ = false;
    connectPrompt_ = false;
    channel_->TimeOut = kOpenTimeOut;
    if (!channel_->Open(true)) {
        open_ = false;
        channel_->Close();
        setStatus(QStringLiteral("Not connected "));
        fail(QString::fromLatin1(kNotSucceeded));
    }
    for (int i = 0; i < kConnectAttempts && !connectPrompt_; ++i) {
        channel_->Connect();
        TKVChannel::pumpMessages(kSettleMs, [this] { return connectPrompt_; });
    }
    if (channel_->Active && connectPrompt_) {
        open_ = true;
        errorFlag_ = false;
        if (OnOpened)
            OnOpened(*this);
        return;
    }
    open_ = false;
    channel_->Close();
    fail(QString::fromLatin1(kNotSucceeded));
}

void TCorvane_Dll_Dde::CloseChannel()
{
    promptSeen_ = false;
    if (channel_->Close()) {
        setStatus(QStringLiteral("Not connected "));
        open_ = false;
        if (OnClosed)
            OnClosed(*this);
    }
}

void TCorvane_Dll_Dde::SendCommand(const QString& terminalCommand)
{
    if (!open_)
        fail(QString::fromLatin1(kNotCreated));
    printoutReady_ = false;
    commandSent_ = false;
    confirmPending_ = terminalCommand.size() > 1 && terminalCommand.at(1) == QLatin1Char('*');
    QString command = extractCommand(terminalCommand);
    // The module ends every command with the target driver's send character;
    // a line end of the text's own would arrive after it as an empty line,
    // an empty password when the log-on lines answer a log-on question.
    while (command.endsWith(QLatin1Char('\r')) || command.endsWith(QLatin1Char('\n')))
        command.chop(1);
    if (!promptSeen_)
        ConnectExchange();
    promptSeen_ = false;
    commandSent_ = true;
    notifySent(command);
    if (!channel_->Send(command))
        fail(QString::fromLatin1(kSendFailed));
}

void TCorvane_Dll_Dde::ConnectExchange()
{
    if (!open_)
        fail(QString::fromLatin1(kNotCreated));
    connecting_ = true;
    connectPrompt_ = false;
    if (promptSeen_) {
        connecting_ = false;
        return;
    }
    for (int i = 0; i < kConnectAttempts; ++i) {
        const bool connected = channel_->Connect();
        TKVChannel::pumpMessages(kSettleMs, [this] { return connectPrompt_; });
        if (connected)
            break;
    }
    connecting_ = false;
    if (!connectPrompt_)
        fail(QString::fromLatin1(kConnectFailed));
}

void TCorvane_Dll_Dde::ReleaseExchange()
{
    if (!open_)
        fail(QString::fromLatin1(kNotCreated));
    promptSeen_ = false;
    if (!channel_->Release())
        fail(QString::fromLatin1(kReleaseFailed));
}

void TCorvane_Dll_Dde::Toggle()
{
    if (OnBeforeToggle)
        OnBeforeToggle(*this);
    try {
        if (open_)
            CloseChannel();
        else
            OpenChannel(1);
    } catch (const TKVCDDELinkError&) {
        if (OnAfterToggle)
            OnAfterToggle(*this);
        errorFlag_ = true;
        throw;
    }
    if (OnAfterToggle)
        OnAfterToggle(*this);
}

}  // namespace mirabo::studio
