#include "studio/channel/terminal_link.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <algorithm>

#include "studio/channel/mml_link.h"
#include "studio/runner/runner_channel.h"

namespace mirabo::studio {

namespace {

const QString kAlreadyCreated = QStringLiteral("DDE Communication already created.");
const QString kNotCreated = QStringLiteral("DDE Communication not created.");
const QString kHotLinkFailed = QStringLiteral("Could not open DDE hot-link with Corvane");
const QString kReceiving = QStringLiteral("Receiving data...");
const QString kConfirm = QStringLiteral("[Send(;)]]");

constexpr int kConnectWaitMs = 500;
constexpr int kConnectTries = 3;
constexpr int kExtraTries = 2;

QStringList linesOf(const QString& text)
{
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\n|\r"));
    QStringList lines = text.split(lineEnd);
    if (lines.size() > 1 && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// A piece of output that asks for the user name: a line that names it and
// ends the way a question does ("USERNAME:", "ENTER USERNAME <").
bool asksUserName(const QString& text)
{
    const QStringList lines = linesOf(text);
    return std::any_of(lines.begin(), lines.end(), [](const QString& line) {
        const QString trimmed = line.trimmed();
        return trimmed.contains(QLatin1String("USERNAME"))
            && (trimmed.endsWith(u':') || trimmed.endsWith(u'<'));
    });
}

}  // namespace

TerminalLink::TerminalLink()
{
    client_.onChanged = [this](const QString& item, const QString& text) { changed(item, text); };
}

TerminalLink::~TerminalLink()
{
    client_.onChanged = nullptr;
    client_.close();
}

void TerminalLink::show(const QString& text)
{
    panelText_ = text;
}

void TerminalLink::fail(const QString& message)
{
    statusText_ = message;
    show(message);
    throw TerminalLinkError(message);
}

void TerminalLink::requireOpen()
{
    if (!open_)
        fail(kNotCreated);
}

void TerminalLink::execute(const QString& command)
{
    client_.execute(command);
}

void TerminalLink::openChannel(int number)
{
    if (open_)
        fail(kAlreadyCreated);
    statusPrefix_ = kReceiving;
    openError_.clear();
    if (!client_.open(service, QStringLiteral("Channel #%1").arg(number))) {
        // Why: nobody serves the name, or the terminal runs but its channel
        // did not open.
        openError_ = client_.lastError();
        fail(QStringLiteral("Please, start up Corvane or") + QLatin1Char('\r')
            + QStringLiteral("set channel #%1  first.").arg(number));
    }
    open_ = true;
    client_.poke(QStringLiteral("ClientName"), QCoreApplication::applicationName());
    const bool linked = client_.advise(QStringLiteral("Output")) && client_.advise(QStringLiteral("Event"))
        && client_.advise(QStringLiteral("Status"));
    if (!linked) {
        if (ShowMessage)
            ShowMessage(kHotLinkFailed);
        else
            show(kHotLinkFailed);
    }
    loginAsked_ = false;
    sessionUp_ = false;
    lastLine_.clear();
    connected_ = false;
    execute(QStringLiteral("[Status]"));
    connect();
    if (open_ && OnOpened)
        OnOpened(*this);
}

void TerminalLink::closeChannel()
{
    requireOpen();
    client_.close();
    open_ = false;
    if (OnClosed)
        OnClosed(*this);
    statusText_ = QStringLiteral("No connection");
    show(statusText_);
}

bool TerminalLink::waitForPrompt()
{
    MmlLink::pumpMessages(kConnectWaitMs, [this] { return !open_ || (connected_ && prompt_); });
    sessionUp_ = sessionUp_ || (connected_ && prompt_);
    return connected_ && prompt_;
}

void TerminalLink::connect()
{
    requireOpen();
    if (connected_ && prompt_)
        return;
    // Once the terminal is connected and at its prompt, asking again only
    // costs it work.
    bool ready = false;
    for (int i = 0; i < kConnectTries && !ready && open_; ++i) {
        execute(QStringLiteral("[Connect]"));
        ready = waitForPrompt();
    }
    for (int i = 0; i < kExtraTries && !prompt_ && open_; ++i) {
        execute(QStringLiteral("[Connect]"));
        waitForPrompt();
    }
    if (!prompt_)
        connectFailed_ = true;
}

void TerminalLink::connectExchange()
{
    connect();
}

void TerminalLink::releaseExchange()
{
    requireOpen();
    execute(QStringLiteral("[Release]"));
}

void TerminalLink::statusQuery()
{
    requireOpen();
    execute(QStringLiteral("[Status]"));
}

void TerminalLink::sendCommand(const QString& text)
{
    requireOpen();
    QString command = text;
    ConfirmPending = command.size() > 1 && command.at(1) == QLatin1Char('*');
    if (ConfirmPending)
        command.remove(1, 1);
    if (!prompt_) {
        connecting_ = true;
        connect();
        if (!prompt_)
            connect();
        connecting_ = false;
    }
    if (OnCommandSent)
        OnCommandSent(command);
    ended_.clear();
    execute(command);
}

void TerminalLink::changed(const QString& item, const QString& text)
{
    if (item == QLatin1String("Event"))
        eventChanged(text);
    else if (item == QLatin1String("Status"))
        statusChanged(text);
    else if (item == QLatin1String("Output"))
        outputChanged(text);
}

void TerminalLink::eventChanged(const QString& text)
{
    statusText_ = text;
    show(text);
    prompt_ = text.contains(QLatin1String("Prom"));
    // A prompt that answers a connect is not the end of a printout.
    if (connecting_ || !prompt_)
        return;
    if (ConfirmPending) {
        ConfirmPending = false;
        if (OnCommandSent)
            OnCommandSent(kConfirm);
        execute(kConfirm);
    } else {
        PrintoutReady = true;
    }
}

void TerminalLink::statusChanged(const QString& text)
{
    statusText_ = text;
    errorText_ = text;
    show(text);
    // While the terminal tries, the last known state still holds.
    if (text.contains(QLatin1String("Trying")))
        return;
    // A port that closed answers no command: whoever waits for the printout
    // must hear of it (it then reads the status), or wait for ever.
    if (text == statusPortClosed) {
        PrintoutReady = true;
        ended_ = QStringLiteral("the exchange closed the connection");
    } else if (text == QLatin1String("Released") && ended_.isEmpty()) {
        ended_ = QStringLiteral("the exchange released the connection");
    }
    if (text.contains(QLatin1String("Conne"))) {
        connected_ = true;
    } else {
        connected_ = false;
        prompt_ = false;
    }
}

void TerminalLink::outputChanged(const QString& text)
{
    if (const QStringList lines = linesOf(text); !lines.isEmpty())
        lastLine_ = lines.last();
    // The exchange asks for the log-on only while the channel connects,
    // before its first prompt: later a "USERNAME" is printout text (a user
    // listing) and goes to the printout like any other.
    if (!loginAsked_ && !sessionUp_ && asksUserName(text)) {
        loginAsked_ = true;
        login();
        return;
    }
    if (CollectPrintout && Printout)
        printoutLimit_.append(*Printout, linesOf(text));
    statusText_ = kReceiving;
    show(statusPrefix_);
}

QString TerminalLink::printoutCut() const
{
    return Printout && printoutLimit_.cut(*Printout) ? printoutCutText() : QString();
}

void TerminalLink::login()
{
    const QString captions[] = {QStringLiteral("Usr"), QStringLiteral("Psw")};
    for (const QString& caption : captions) {
        const std::optional<QString> answer = AskText ? AskText(caption, caption) : std::nullopt;
        if (!answer || answer->isEmpty()) {
            connectFailed_ = true;
            return;
        }
        // The answers are secrets: executed, never reported.
        execute(QStringLiteral("[Send(") + *answer + QStringLiteral(")]"));
    }
}

void TerminalLink::chooseMenuItem(int number)
{
    buttonEnabled_ = false;
    if (OnBeforeToggle)
        OnBeforeToggle(*this);
    auto finish = [this] {
        buttonEnabled_ = true;
        if (OnAfterToggle)
            OnAfterToggle(*this);
    };
    for (int i = 0; i < menuItemCount; ++i) {
        if (!checked_.at(i))
            continue;
        // A mark can outlive its channel (closed elsewhere); only an open
        // channel is closed.
        if (open_)
            closeChannel();
        checked_.at(i) = false;
        if (i + 1 == number) {
            finish();
            return;
        }
    }
    try {
        openChannel(number);
    } catch (const TerminalLinkError&) {
        finish();
        throw;
    }
    checked_.at(number - 1) = true;
    finish();
}

}  // namespace mirabo::studio
