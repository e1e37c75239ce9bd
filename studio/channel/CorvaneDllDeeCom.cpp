/*
 * TCorvane_Dll_Dde gives callers one channel interface over two inner objects. For KV_DDE nearly
 * every call is forwarded to a TCorvane. For KV_DLL it drives a TKVChannel itself, using flags
 * that the channel's event handlers keep: open_, promptSeen_, connectPrompt_, printoutReady_ and
 * the confirm state. The main sequence is OpenChannel, then SendCommand, which connects first when
 * no prompt has come since the last send; the next printout is the answer and sets PrintoutReady.
 * Every failure goes through fail, which records the status and error flag and then throws
 * TKVCDDELinkError.
 */
#include "studio/channel/CorvaneDllDeeCom.h"
#include <QTimer>

namespace mirabo::studio {

namespace {

// Each open or connect exchange makes up to this many connect requests. Each request is followed
// by a pump of up to kSettleMs milliseconds, which ends early when a prompt arrives.
constexpr int kConnectAttempts = 5;
constexpr int kSettleMs = 1000;
// Written to the channel's TimeOut before every open.
constexpr int kOpenTimeOut = 5;

const char* const kAlreadyCreated = "DLL Communication already created.";
const char* const kNotSucceeded = "DLL Communication not succeeded.";
const char* const kNotCreated = "DLL Communication not created.";
const char* const kSendFailed = "The Command send not succeeded.";
const char* const kConnectFailed = "Connect not succeeded.";
const char* const kReleaseFailed = "Release not succeeded.";

}  // namespace

// Uses the first "(" and the first ")" after it. For "[Send(ABC;)]" the "(" is at 5, so start is 6
// and the ")" at 10 ends the command: the result is "ABC;". With no "(" the whole string comes
// back; with no closing ")" the rest after the "(" does.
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

QString sentCommand(const QString& terminalCommand)
{
    // The prefix test ignores case, so "[send(" also counts as a send.
    if (terminalCommand.startsWith(QLatin1String("[Send("), Qt::CaseInsensitive))
        return extractCommand(terminalCommand);
    return terminalCommand;
}

TCorvane_Dll_Dde::TCorvane_Dll_Dde(const QString& channelName, TCorvanetype type)
    : type_(type)
    , channelName_(channelName)
{
    createInner();
}

TCorvane_Dll_Dde::~TCorvane_Dll_Dde()
{
    // Set first, so a reconnect queued by OnReleased finds it and does nothing.
    destroying_ = true;
    if (dde())
        return;
    // An open channel is told to exit, then messages run for a second so the command can go out
    // before the channel is destroyed.
    if (open_) {
        channel_->Send(extractCommand(QStringLiteral("[Send(EXIT;)]]")));
        TKVChannel::pumpMessages(kSettleMs);
    }
    // Cleared so that tearing down channel_ after this body cannot call this object's port-closed
    // handler.
    channel_->OnPortClosed = nullptr;
}

void TCorvane_Dll_Dde::setCorvaneType(TCorvanetype type)
{
    // The collect flag is read before the inner object goes and is given back to the new one.
    const bool collect = CollectPrintout();
    // channel_ is null while the type is KV_DDE, hence the check.
    if (channel_)
        channel_->OnPortClosed = nullptr;
    channel_.reset();
    corvane_.reset();
    open_ = false;
    type_ = type;
    createInner();
    setCollectPrintout(collect);
}

void TCorvane_Dll_Dde::createInner()
{
    if (dde()) {
        // The terminal writes into this object's printout_ list, so Printout() returns the same
        // list whichever type is in use.
        corvane_ = std::make_unique<TCorvane>();
        corvane_->Printout = &printout_;
        corvane_->CollectPrintout = collect_;
        bindCorvane();
        return;
    }
    channel_ = std::make_unique<TKVChannel>(nullptr);
    channel_->ChannelName = channelName_;
    channel_->ConnectOnTimeout = true;
    bindEvents();
}

void TCorvane_Dll_Dde::bindCorvane()
{
    TCorvane& c = *corvane_;
    // Each terminal event is passed on with this object as the sender, and only when a handler is
    // set.
    c.OnBeforeToggle = [this](TCorvane&) {
        if (OnBeforeToggle)
            OnBeforeToggle(*this);
    };
    c.OnAfterToggle = [this](TCorvane&) {
        if (OnAfterToggle)
            OnAfterToggle(*this);
    };
    c.OnOpened = [this](TCorvane&) {
        if (OnOpened)
            OnOpened(*this);
    };
    c.OnClosed = [this](TCorvane&) {
        if (OnClosed)
            OnClosed(*this);
    };
    // Looked up at each command, so a watcher detached for a while (the
    // log-on lines) stays detached here too.
    c.OnCommandSent = [this](const QString& text) { notifySent(sentCommand(text)); };
}

// On KV_DLL the answer is the flag that OpenChannel, CloseChannel and OnReleased keep; on KV_DDE
// the terminal is asked.
bool TCorvane_Dll_Dde::Connected() const
{
    return dde() ? corvane_->isOpen() : open_;
}

QString TCorvane_Dll_Dde::StatusText() const
{
    return dde() ? corvane_->StatusText() : statusText_;
}

QString TCorvane_Dll_Dde::StatusPanel() const
{
    return dde() ? corvane_->StatusPanel() : panelText_;
}

bool TCorvane_Dll_Dde::CollectPrintout() const
{
    return dde() ? corvane_->CollectPrintout : collect_;
}

void TCorvane_Dll_Dde::setCollectPrintout(bool on)
{
    // collect_ is stored for both types, so a later createInner hands it to a new terminal.
    collect_ = on;
    if (dde())
        corvane_->CollectPrintout = on;
}

bool TCorvane_Dll_Dde::PrintoutReady() const
{
    return dde() ? corvane_->PrintoutReady : printoutReady_;
}

void TCorvane_Dll_Dde::setPrintoutReady(bool ready)
{
    if (dde())
        corvane_->PrintoutReady = ready;
    else
        printoutReady_ = ready;
}

bool TCorvane_Dll_Dde::ConfirmPending() const
{
    return dde() ? corvane_->ConfirmPending : confirmPending_;
}

void TCorvane_Dll_Dde::setConfirmPending(bool on)
{
    if (dde())
        corvane_->ConfirmPending = on;
    else
        confirmPending_ = on;
}

void TCorvane_Dll_Dde::setStatus(const QString& text, bool showInPanel)
{
    // With showInPanel false, panel 0 keeps its previous text; in this file only the
    // incomplete-line notice passes false.
    statusText_ = text;
    if (showInPanel)
        panelText_ = text;
}

void TCorvane_Dll_Dde::fail(const QString& message)
{
    // Status first, then the error flag, then the throw. Callers rely on fail never returning:
    // after a refused Open, for example, the connect loop is never reached.
    setStatus(message);
    errorFlag_ = true;
    throw TKVCDDELinkError(message);
}

void TCorvane_Dll_Dde::bindEvents()
{
    TKVChannel& c = *channel_;
    c.OnBreak = [this](TKVChannel&) {
        // Each of these events clears promptSeen_, so the next SendCommand runs a connect exchange
        // first.
        setStatus(QStringLiteral("Break"));
        promptSeen_ = false;
    };
    c.OnConnected = [this](TKVChannel&) { setStatus(QStringLiteral("Connected")); };
    c.OnReleased = [this](TKVChannel&) {
        setStatus(QStringLiteral("Released"));
        promptSeen_ = false;
        // After a release the channel is still open. open_ is set so the queued ConnectExchange is
        // allowed to run.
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
        // Setting printoutReady_ ends any wait on PrintoutReady(), and the error flag shows that
        // the wait ended in a failure.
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
        // While a confirmation is pending, the printout that asks for it is neither kept nor
        // counted as the answer.
        if (confirmPending_)
            return;
        printout_.clear();
        if (collect_)
            printout_ = channel.LastPrintout;
        // A printout counts as a command's answer only after a send and outside a connect
        // exchange.
        if (commandSent_ && !connecting_)
            printoutReady_ = true;
    };
    c.OnReceived = [this](TKVChannel&, const MMLSINKMSG&) { setStatus(QStringLiteral("Received")); };
    c.OnInComplete
        = [this](TKVChannel&, const MMLSINKMSG&) { setStatus(QStringLiteral("Line is incomplete."), false); };
    c.OnPrompt = [this](TKVChannel& channel, const MMLMSG&, bool) {
        promptSeen_ = true;
        // connectPrompt_ is the condition that the pump loops in OpenChannel and ConnectExchange
        // wait for.
        connectPrompt_ = true;
        setStatus(statusPromptFound);
        // The confirmation is answered once, with ";", and reported to the watcher like any other
        // command.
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

void TCorvane_Dll_Dde::OpenChannel(int number)
{
    if (dde()) {
        corvane_->OpenChannel(number);
        return;
    }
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
    // Five attempts of up to 1000 ms each keep the wait after the open to about five seconds.
    for (int i = 0; i < kConnectAttempts && !connectPrompt_; ++i) {
        channel_->Connect();
        TKVChannel::pumpMessages(kSettleMs, [this] { return connectPrompt_; });
    }
    // The channel must be active and a prompt must have come. If either is missing, the channel is
    // closed and fail throws.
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
    if (dde()) {
        corvane_->CloseChannel();
        return;
    }
    promptSeen_ = false;
    // State changes and OnClosed fire only when the channel accepts the close; a refused close
    // raises nothing.
    if (channel_->Close()) {
        setStatus(QStringLiteral("Not connected "));
        open_ = false;
        if (OnClosed)
            OnClosed(*this);
    }
}

void TCorvane_Dll_Dde::SendCommand(const QString& terminalCommand)
{
    if (dde()) {
        corvane_->SendCommand(terminalCommand);
        return;
    }
    if (!open_)
        fail(QString::fromLatin1(kNotCreated));
    // The flags are reset before any connect, so printouts during the connect exchange below do
    // not count as this command's answer.
    printoutReady_ = false;
    commandSent_ = false;
    // A second character of '*' marks a command the exchange will ask to confirm; OnPrompt then
    // sends ";".
    confirmPending_ = terminalCommand.size() > 1 && terminalCommand.at(1) == QLatin1Char('*');
    QString command = extractCommand(terminalCommand);
    // The module ends every command with the target driver's send character;
    // a line end of the text's own would arrive after it as an empty line,
    // an empty password when the log-on lines answer a log-on question.
    while (command.endsWith(QLatin1Char('\r')) || command.endsWith(QLatin1Char('\n')))
        command.chop(1);
    // A command goes out only after a prompt. If none has come since the last send, a connect
    // exchange runs first and throws if it fails.
    if (!promptSeen_)
        ConnectExchange();
    // The prompt is used up by this command.
    promptSeen_ = false;
    commandSent_ = true;
    // The watcher hears the command before the send, even when the send then fails.
    notifySent(command);
    if (!channel_->Send(command))
        fail(QString::fromLatin1(kSendFailed));
}

void TCorvane_Dll_Dde::ConnectExchange()
{
    if (dde()) {
        corvane_->ConnectExchange();
        return;
    }
    if (!open_)
        fail(QString::fromLatin1(kNotCreated));
    connecting_ = true;
    connectPrompt_ = false;
    // When a prompt has already been seen, nothing is sent and connectPrompt_ stays cleared.
    if (promptSeen_) {
        connecting_ = false;
        return;
    }
    // The loop stops after the first accepted Connect, but every try pumps messages first. For
    // example, three refused calls and an accepted fourth make four tries. Success rests on a
    // prompt arriving, not on Connect's result.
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
    if (dde()) {
        corvane_->ReleaseExchange();
        return;
    }
    if (!open_)
        fail(QString::fromLatin1(kNotCreated));
    // A release ends the prompt; OnReleased then queues a reconnect of its own.
    promptSeen_ = false;
    if (!channel_->Release())
        fail(QString::fromLatin1(kReleaseFailed));
}

void TCorvane_Dll_Dde::ChooseMenuItem(int number)
{
    // On KV_DLL every menu item acts as a click, whatever the number.
    if (dde())
        corvane_->chooseMenuItem(number);
    else
        Toggle();
}

void TCorvane_Dll_Dde::Toggle()
{
    // On KV_DDE a click only shows the channel menu.
    if (dde())
        return;
    if (OnBeforeToggle)
        OnBeforeToggle(*this);
    // OnAfterToggle fires whether the open or close succeeded or threw. A failure also sets the
    // error flag and is rethrown to the caller.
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
