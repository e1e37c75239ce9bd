/*
 * ChannelFacade puts one interface over two links: TerminalLink for the terminal kind, to which
 * nearly every call is forwarded, and MmlLink, which it drives itself. On the MML side the link's
 * handlers, bound in bindEvents, keep the flags that openChannel, sendCommand and connectExchange
 * test: whether the channel is open, whether a prompt came, and whether a printout answers the
 * last command. A command's answer is the next printout. If the exchange releases or closes the
 * connection first, the answer is the lines received instead, and ended_ records which of the two
 * happened. Every failure goes through fail, which sets the status and error flag and then throws
 * FacadeLinkError.
 */
#include "studio/channel/channel_facade.h"
#include <QTimer>

namespace mirabo::studio {

namespace {

// Each open or connect exchange makes up to five connect requests, each followed by up to
// kSettleMs milliseconds of message pumping that stops early at a prompt.
constexpr int kConnectAttempts = 5;
constexpr int kSettleMs = 1000;
constexpr int kOpenTimeOut = 5;

const char* const kAlreadyCreated = "DLL Communication already created.";
const char* const kNotSucceeded = "DLL Communication not succeeded.";
const char* const kNotCreated = "DLL Communication not created.";
const char* const kSendFailed = "The Command send not succeeded.";
const char* const kConnectFailed = "Connect not succeeded.";
const char* const kReleaseFailed = "Release not succeeded.";

// These texts are what connectionEnded() reports for the last command.
const char* const kExchangeClosed = "the exchange closed the connection";
const char* const kExchangeReleased = "the exchange released the connection";

}  // namespace

// Takes the text between the first "(" and the next ")". For "[Send(ABC;)]", start is 6 and end is
// 10, so the result is "ABC;". With no "(" the whole string is returned; with no ")" everything
// after the "(" is.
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
    // Case is ignored, so "[send(" is treated as a send too.
    if (terminalCommand.startsWith(QLatin1String("[Send("), Qt::CaseInsensitive))
        return extractCommand(terminalCommand);
    return terminalCommand;
}

ChannelFacade::ChannelFacade(const QString& channelName, LinkKind type)
    : type_(type)
    , channelName_(channelName)
{
    createInner();
}

ChannelFacade::~ChannelFacade()
{
    // Set first, so any reconnect queued by OnReleased does nothing.
    destroying_ = true;
    if (terminalKind())
        return;
    // An open link is sent an exit command and given a second for it to leave.
    if (open_) {
        mmlLink_->send(extractCommand(QStringLiteral("[Send(EXIT;)]]")));
        MmlLink::pumpMessages(kSettleMs);
    }
    // Cleared so the link's teardown after this body cannot call this object's port-closed
    // handler.
    mmlLink_->OnPortClosed = nullptr;
}

void ChannelFacade::setLinkKind(LinkKind type)
{
    // Read through collectPrintout() before the inner object goes, so the flag survives the change
    // of kind.
    const bool collect = collectPrintout();
    if (mmlLink_)
        mmlLink_->OnPortClosed = nullptr;
    mmlLink_.reset();
    terminal_.reset();
    open_ = false;
    type_ = type;
    createInner();
    setCollectPrintout(collect);
}

void ChannelFacade::createInner()
{
    if (terminalKind()) {
        // The terminal fills this object's printout_, so both kinds share one printout list.
        terminal_ = std::make_unique<TerminalLink>();
        terminal_->Printout = &printout_;
        terminal_->CollectPrintout = collect_;
        bindTerminal();
        return;
    }
    mmlLink_ = std::make_unique<MmlLink>(nullptr);
    mmlLink_->ChannelName = channelName_;
    mmlLink_->ConnectOnTimeout = true;
    bindEvents();
}

void ChannelFacade::bindTerminal()
{
    TerminalLink& c = *terminal_;
    // Terminal events are forwarded with this facade as sender, and only when a handler is set.
    c.OnBeforeToggle = [this](TerminalLink&) {
        if (OnBeforeToggle)
            OnBeforeToggle(*this);
    };
    c.OnAfterToggle = [this](TerminalLink&) {
        if (OnAfterToggle)
            OnAfterToggle(*this);
    };
    c.OnOpened = [this](TerminalLink&) {
        if (OnOpened)
            OnOpened(*this);
    };
    c.OnClosed = [this](TerminalLink&) {
        if (OnClosed)
            OnClosed(*this);
    };
    // Looked up at each command, so a watcher detached for a while (the
    // log-on lines) stays detached here too.
    c.OnCommandSent = [this](const QString& text) { notifySent(sentCommand(text)); };
}

// On the MML kind this reads open_, which openChannel, closeChannel and OnReleased keep.
bool ChannelFacade::connected() const
{
    return terminalKind() ? terminal_->isOpen() : open_;
}

QString ChannelFacade::statusText() const
{
    return terminalKind() ? terminal_->statusText() : statusText_;
}

QString ChannelFacade::statusPanel() const
{
    return terminalKind() ? terminal_->statusPanel() : panelText_;
}

bool ChannelFacade::collectPrintout() const
{
    return terminalKind() ? terminal_->CollectPrintout : collect_;
}

void ChannelFacade::setCollectPrintout(bool on)
{
    // Stored for both kinds, so createInner can pass it on to a newly made terminal.
    collect_ = on;
    if (terminalKind())
        terminal_->CollectPrintout = on;
}

bool ChannelFacade::printoutReady() const
{
    return terminalKind() ? terminal_->PrintoutReady : printoutReady_;
}

void ChannelFacade::setPrintoutReady(bool ready)
{
    if (terminalKind())
        terminal_->PrintoutReady = ready;
    else
        printoutReady_ = ready;
}

bool ChannelFacade::confirmPending() const
{
    return terminalKind() ? terminal_->ConfirmPending : confirmPending_;
}

void ChannelFacade::setConfirmPending(bool on)
{
    if (terminalKind())
        terminal_->ConfirmPending = on;
    else
        confirmPending_ = on;
}

void ChannelFacade::setStatus(const QString& text, bool showInPanel)
{
    statusText_ = text;
    // Only the incomplete-line notice passes false, so panel 0 keeps its previous text.
    if (showInPanel)
        panelText_ = text;
}

void ChannelFacade::fail(const QString& message)
{
    // It never returns: after a refused open, for example, the connect loop is skipped.
    setStatus(message);
    errorFlag_ = true;
    throw FacadeLinkError(message);
}

void ChannelFacade::bindEvents()
{
    MmlLink& c = *mmlLink_;
    c.OnBreak = [this](MmlLink&) {
        setStatus(QStringLiteral("Break"));
        // Events that end a prompt clear promptSeen_, so the next sendCommand runs a connect
        // exchange first.
        promptSeen_ = false;
    };
    c.OnConnected = [this](MmlLink&) { setStatus(QStringLiteral("Connected")); };
    c.OnReleased = [this](MmlLink& channel) {
        setStatus(QStringLiteral("Released"));
        // A release that ends a command's answer is the whole answer: the
        // lines so far, and the release lines that follow, are its printout.
        if (commandSent_ && !printoutReady_ && ended_.isEmpty()) {
            // An empty ended_ means no release or close has been recorded since the command, so
            // only the first one takes the lines.
            ended_ = QString::fromLatin1(kExchangeReleased);
            if (collect_) {
                printout_ = channel.receivedLines();
                // The cut text is kept only when the link reports that received lines were cut.
                printoutCut_ = channel.receivedCut() ? printoutCutText() : QString();
            }
        }
        promptSeen_ = false;
        // A release leaves the channel open; open_ is set so the queued connectExchange passes its
        // check.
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
                connectExchange();
            } catch (const FacadeLinkError&) {
            }
        });
    };
    c.OnPortClosed = [this](MmlLink&) {
        // The runner recognises these two states by the texts it knows.
        setStatus(statusPortClosed);
        // A close also ends a command's answer, unless a release already did.
        if (commandSent_ && ended_.isEmpty())
            ended_ = QString::fromLatin1(kExchangeClosed);
        promptSeen_ = false;
        errorFlag_ = true;
        // printoutReady_ ends any wait on printoutReady(), and the error flag shows that the wait
        // failed.
        printoutReady_ = true;
    };
    c.OnTrying = [this](MmlLink&) {
        setStatus(QStringLiteral("Trying"));
        promptSeen_ = false;
    };
    c.OnPrintOut = [this](MmlLink& channel, const MMLSINKMSG&) {
        setStatus(QStringLiteral("Printing"));
        promptSeen_ = false;
        // While a confirmation is pending, the printout asking for it is not taken as the answer.
        if (confirmPending_)
            return;
        printout_.clear();
        printoutCut_ = channel.LastPrintoutCut;
        if (collect_)
            printout_ = channel.LastPrintout;
        // A printout is the answer only after a send and outside a connect exchange.
        if (commandSent_ && !connecting_)
            printoutReady_ = true;
    };
    c.OnReceived = [this](MmlLink& channel, const MMLSINKMSG&) {
        setStatus(QStringLiteral("Received"));
        // Once lines were dropped no later one joins, or the printout
        // would have a gap.
        if (!ended_.isEmpty() && collect_ && !printoutReady_ && printoutCut_.isEmpty())
            printoutLimit_.append(printout_, {channel.LastReceived});
    };
    c.OnInComplete
        = [this](MmlLink&, const MMLSINKMSG&) { setStatus(QStringLiteral("Line is incomplete."), false); };
    c.OnPrompt = [this](MmlLink& channel, const MMLMSG&, bool) {
        promptSeen_ = true;
        // connectPrompt_ is what the pump loops in openChannel and connectExchange wait on.
        connectPrompt_ = true;
        setStatus(statusPromptFound);
        // The confirmation is answered once with ";", and reported to the watcher like any
        // command.
        if (confirmPending_ && !connecting_) {
            confirmPending_ = false;
            notifySent(QStringLiteral(";"));
            channel.send(QStringLiteral(";"));
        }
    };
    c.OnCanReceive = [](MmlLink&, uintptr_t) {};
}

void ChannelFacade::notifySent(const QString& command)
{
    if (OnCommandSent)
        OnCommandSent(command);
}

void ChannelFacade::openChannel(int number)
{
    if (terminalKind()) {
        terminal_->openChannel(number);
        return;
    }
    // A refused open leaves the open channel as it was: its next command
    // needs no new connect.
    if (open_)
        fail(QString::fromLatin1(kAlreadyCreated));
    promptSeen_ = false;
    connectPrompt_ = false;
    mmlLink_->TimeOut = kOpenTimeOut;
    openFailure_.clear();
    if (!mmlLink_->open(true)) {
        open_ = false;
        // openFailure_ keeps the reason: the link's open error when it gave one, otherwise its
        // no-prompt reason.
        openFailure_ = !mmlLink_->OpenError.isEmpty() ? mmlLink_->OpenError : mmlLink_->noPromptReason();
        mmlLink_->close();
        setStatus(QStringLiteral("Not connected "));
        fail(QString::fromLatin1(kNotSucceeded));
    }
    // At most five tries of up to a second each, ending at the first prompt.
    for (int i = 0; i < kConnectAttempts && !connectPrompt_; ++i) {
        mmlLink_->connect();
        MmlLink::pumpMessages(kSettleMs, [this] { return connectPrompt_; });
    }
    // An active link and a prompt are both needed; otherwise the link is closed, the no-prompt
    // reason is kept, and fail throws.
    if (mmlLink_->Active && connectPrompt_) {
        open_ = true;
        errorFlag_ = false;
        if (OnOpened)
            OnOpened(*this);
        return;
    }
    open_ = false;
    openFailure_ = mmlLink_->noPromptReason();
    mmlLink_->close();
    fail(QString::fromLatin1(kNotSucceeded));
}

void ChannelFacade::closeChannel()
{
    if (terminalKind()) {
        terminal_->closeChannel();
        return;
    }
    promptSeen_ = false;
    // Only a close the link accepts changes state and fires OnClosed; a refused one raises
    // nothing.
    if (mmlLink_->close()) {
        setStatus(QStringLiteral("Not connected "));
        open_ = false;
        if (OnClosed)
            OnClosed(*this);
    }
}

void ChannelFacade::sendCommand(const QString& terminalCommand)
{
    if (terminalKind()) {
        terminal_->sendCommand(terminalCommand);
        return;
    }
    if (!open_)
        fail(QString::fromLatin1(kNotCreated));
    // Cleared before any connect, so printouts during the connect exchange below are not this
    // command's answer.
    printoutReady_ = false;
    commandSent_ = false;
    // The previous answer's end and cut are cleared, so connectionEnded() and printoutCut()
    // describe this command only.
    ended_.clear();
    printoutCut_.clear();
    // A second character of '*' marks a command the exchange will ask to confirm; OnPrompt answers
    // it with ";".
    confirmPending_ = terminalCommand.size() > 1 && terminalCommand.at(1) == QLatin1Char('*');
    QString command = extractCommand(terminalCommand);
    // The module ends every command with the target driver's send character;
    // a line end of the text's own would arrive after it as an empty line,
    // an empty password when the log-on lines answer a log-on question.
    while (command.endsWith(QLatin1Char('\r')) || command.endsWith(QLatin1Char('\n')))
        command.chop(1);
    // Without a prompt since the last send, a connect exchange runs first and throws if no prompt
    // comes.
    if (!promptSeen_)
        connectExchange();
    promptSeen_ = false;
    commandSent_ = true;
    // The watcher hears the command before the send, even if the send then fails.
    notifySent(command);
    if (!mmlLink_->send(command))
        fail(QString::fromLatin1(kSendFailed));
}

QString ChannelFacade::printoutCut() const
{
    if (terminalKind())
        return terminal_->printoutCut();
    // With no recorded cut, printoutLimit_ is asked whether the printout it grew after an end was
    // cut.
    if (printoutCut_.isEmpty() && printoutLimit_.cut(printout_))
        return printoutCutText();
    return printoutCut_;
}

QString ChannelFacade::connectionEnded() const
{
    return terminalKind() ? terminal_->connectionEnded() : ended_;
}

void ChannelFacade::connectExchange()
{
    if (terminalKind()) {
        terminal_->connectExchange();
        return;
    }
    if (!open_)
        fail(QString::fromLatin1(kNotCreated));
    connecting_ = true;
    connectPrompt_ = false;
    // A prompt already seen needs no new connect.
    if (promptSeen_) {
        connecting_ = false;
        return;
    }
    // Stops after the first accepted connect, but each try pumps messages first. Success depends
    // on a prompt having arrived, not on connect's result.
    for (int i = 0; i < kConnectAttempts; ++i) {
        const bool connected = mmlLink_->connect();
        MmlLink::pumpMessages(kSettleMs, [this] { return connectPrompt_; });
        if (connected)
            break;
    }
    connecting_ = false;
    if (!connectPrompt_)
        fail(QString::fromLatin1(kConnectFailed));
}

void ChannelFacade::releaseExchange()
{
    if (terminalKind()) {
        terminal_->releaseExchange();
        return;
    }
    if (!open_)
        fail(QString::fromLatin1(kNotCreated));
    // The release ends the prompt; OnReleased then queues its own reconnect.
    promptSeen_ = false;
    if (!mmlLink_->release())
        fail(QString::fromLatin1(kReleaseFailed));
}

void ChannelFacade::chooseMenuItem(int number)
{
    // On the MML kind any menu item acts as a click.
    if (terminalKind())
        terminal_->chooseMenuItem(number);
    else
        toggle();
}

void ChannelFacade::toggle()
{
    // On the terminal kind a click only shows the channel menu.
    if (terminalKind())
        return;
    if (OnBeforeToggle)
        OnBeforeToggle(*this);
    // OnAfterToggle fires on success and on failure; a failure also sets the error flag and is
    // rethrown.
    try {
        if (open_)
            closeChannel();
        else
            openChannel(1);
    } catch (const FacadeLinkError&) {
        if (OnAfterToggle)
            OnAfterToggle(*this);
        errorFlag_ = true;
        throw;
    }
    if (OnAfterToggle)
        OnAfterToggle(*this);
}

}  // namespace mirabo::studio
