#include "tools/mirabo-terminal/terminal.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>
#include <QTimer>
#include <cstdio>

#include "studio/channel/mml_link.h"

namespace mirabo::terminal {

using studio::MmlLink;

namespace {

// What the Status item says; a client takes a text holding "Conne" for a
// connection, so no other text may hold it.
const QString statusTrying = QStringLiteral("Trying");
const QString statusConnected = QStringLiteral("Connected");
const QString statusReleased = QStringLiteral("Released");
const QString statusIdle = QStringLiteral("Idle");
const QString statusPortClosed = QStringLiteral("Port closed");
const QString eventPrompt = QStringLiteral("Prompt found");

// libmml finishes a printout on the poll tick after the prompt; a prompt
// without a printout is announced after this time.
constexpr int kPrintoutAfterPromptMs = 250;
constexpr qsizetype kOutputPiece = 64 * 1024;
// An exchange that asks for a log-on asks as soon as the line is up; a
// connect's carriage return sent before that would answer the question.
constexpr int kFirstWordsMs = 300;

// A log-on question the exchange waits at: a user-name or password question
// ending in ":" or "<" ("USERNAME:", "ENTER PASSWORD < ").
bool isLogonQuestion(const QString& line)
{
    static const QRegularExpression question(QStringLiteral("(USER ?NAME|LOGIN|USER|PASSWORD)\\s*[:<]\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    return question.match(line).hasMatch();
}

void log(const QString& text)
{
    std::fprintf(stderr, "mirabo-terminal: %s\n", text.toLocal8Bit().constData());
}

}  // namespace

struct Terminal::Channel {
    int number = 0;
    QString topic;
    QString file;
    std::unique_ptr<MmlLink> mml;
    // The exchange showed its prompt and nothing was sent since.
    bool atPrompt = false;
    // A command was sent and its printout has not come yet.
    bool printoutDue = false;
    // The prompt that ends a printout is announced after the printout: a
    // client takes the prompt for "the printout is complete".
    bool promptHeld = false;
    QTimer promptTimer;
    // Between the exchange's first log-on question and its first prompt,
    // what the client sends answers the questions.
    bool inLogon = false;
    QString question;    // the question the exchange waits at, if any
    bool heard = false;  // the exchange said something since the channel opened
    bool waitedForWords = false;
    QTimer connectTimer;
    QString partLine;  // the incomplete line received so far
};

int topicNumber(const QString& topic)
{
    static const QRegularExpression pattern(QStringLiteral("^Channel #([1-9][0-9]{0,3})$"));
    const QRegularExpressionMatch match = pattern.match(topic);
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

Command parseCommand(const QString& text)
{
    Command command;
    if (!text.startsWith(QLatin1Char('['))) {
        command.argument = text;
        return command;
    }
    const qsizetype open = text.indexOf(QLatin1Char('('));
    const qsizetype bracket = text.indexOf(QLatin1Char(']'));
    if (open >= 0 && (bracket < 0 || open < bracket)) {
        command.name = text.mid(1, open - 1);
        const qsizetype close = text.lastIndexOf(QLatin1Char(')'));
        command.argument = close > open ? text.mid(open + 1, close - open - 1) : text.mid(open + 1);
    } else {
        command.name = text.mid(1, bracket < 0 ? -1 : bracket - 1);
    }
    command.name = command.name.trimmed();
    return command;
}

Terminal::Terminal(std::map<int, QString> channelFiles)
    : server_(dde::ServerHandler{
        [this](int conversation, const QString& topic, QString& error) {
            return connectTopic(conversation, topic, error);
        },
        nullptr,
        [this](int conversation, const QString& command) { execute(conversation, command); },
        [this](int conversation) { conversationEnded(conversation); },
    })
{
    for (const auto& [number, file] : channelFiles) {
        auto channel = std::make_unique<Channel>();
        channel->number = number;
        channel->topic = QStringLiteral("Channel #%1").arg(number);
        channel->file = QFileInfo(file).absoluteFilePath();
        Channel* c = channel.get();
        c->promptTimer.setSingleShot(true);
        c->promptTimer.setInterval(kPrintoutAfterPromptMs);
        c->promptTimer.callOnTimeout([this, c] {
            c->printoutDue = false;
            releasePrompt(*c);
        });
        c->connectTimer.setSingleShot(true);
        c->connectTimer.setInterval(kFirstWordsMs);
        c->connectTimer.callOnTimeout([this, c] {
            c->waitedForWords = true;
            connect(*c);
        });
        channels_[number] = std::move(channel);
    }
}

Terminal::~Terminal()
{
    // The server's last calls reach the channels, so it goes first.
    server_.stop();
    channels_.clear();
}

bool Terminal::start(const QString& service, QString& error)
{
    return server_.start(service, error);
}

void Terminal::announce(Channel& channel, const QString& item, const QString& text)
{
    server_.change(channel.topic, item, text);
    if (OnState && item != itemOutput)
        OnState(channel.number, text);
}

std::vector<int> Terminal::numbers() const
{
    std::vector<int> result;
    for (const auto& entry : channels_)
        result.push_back(entry.first);
    return result;
}

QString Terminal::channelFile(int number) const
{
    const auto it = channels_.find(number);
    return it == channels_.end() ? QString() : it->second->file;
}

void Terminal::operatorSend(int number, const QString& command)
{
    const auto it = channels_.find(number);
    if (it == channels_.end())
        return;
    Channel& channel = *it->second;
    // A terminal's screen shows the command after the prompt it was typed
    // at, before the answer; its clients read the same. An answer to a
    // log-on question is not shown.
    if (!channel.inLogon)
        announce(channel, itemOutput, channel.partLine + command + QStringLiteral("\r\n"));
    send(channel, command);
}

void Terminal::operatorConnect(int number)
{
    if (const auto it = channels_.find(number); it != channels_.end())
        connect(*it->second);
}

void Terminal::operatorRelease(int number)
{
    const auto it = channels_.find(number);
    if (it != channels_.end() && it->second->mml)
        it->second->mml->release();
}

void Terminal::operatorClose(int number)
{
    const auto it = channels_.find(number);
    if (it == channels_.end() || !it->second->mml)
        return;
    drop(*it->second);
    announce(*it->second, itemStatus, statusPortClosed);
}

bool Terminal::openChannel(Channel& channel, QString& error)
{
    if (channel.mml && channel.mml->ChannelID != 0)
        return true;
    drop(channel);
    channel.mml = std::make_unique<MmlLink>(nullptr);
    channel.mml->ChannelName = channel.file;
    // One connect request per [Connect]: the client repeats it and waits.
    channel.mml->TimeOut = 0;
    bind(channel);
    if (channel.mml->open(false))
        return true;
    error = QStringLiteral("channel #%1 (%2) does not open: %3")
                .arg(channel.number)
                .arg(channel.file, channel.mml->OpenError);
    channel.mml.reset();
    return false;
}

void Terminal::bind(Channel& channel)
{
    MmlLink& mml = *channel.mml;
    Channel* c = &channel;
    mml.OnTraffic = [this, c](MmlLink&, studio::LinkTraffic kind, std::string_view text) {
        if (kind == studio::LinkTraffic::PartLine) {
            c->partLine = QString::fromLocal8Bit(text.data(), qsizetype(text.size()));
        } else if (kind == studio::LinkTraffic::Line) {
            c->partLine.clear();
            if (OnLine)
                OnLine(c->number, QString::fromLocal8Bit(text.data(), qsizetype(text.size())), true);
        }
    };
    mml.OnTrying = [this, c](MmlLink&) {
        c->atPrompt = false;
        announce(*c, itemStatus, statusTrying);
    };
    mml.OnConnected = [this, c](MmlLink&) { announce(*c, itemStatus, statusConnected); };
    mml.OnReleased = [this, c](MmlLink&) {
        c->atPrompt = false;
        announce(*c, itemStatus, statusReleased);
    };
    mml.OnPortClosed = [this, c](MmlLink&) {
        c->atPrompt = false;
        announce(*c, itemStatus, statusPortClosed);
    };
    mml.OnInComplete = [this, c](MmlLink&, const MMLSINKMSG& msg) {
        c->heard = true;
        const QString line = QString::fromLocal8Bit(msg.line ? msg.line : "");
        if (!isLogonQuestion(line) || line == c->question)
            return;
        // The client answers what it is shown: the question goes out now,
        // not with a printout that never comes.
        c->inLogon = true;
        c->question = line;
        announce(*c, itemOutput, line + QStringLiteral("\r\n"));
    };
    mml.OnReceived = [c](MmlLink&, const MMLSINKMSG&) {
        c->heard = true;
        c->question.clear();
    };
    mml.OnPrompt = [this, c](MmlLink&, const MMLMSG&, bool) {
        // The prompt stays an incomplete line until the exchange echoes what
        // is typed after it.
        if (OnLine && !c->partLine.isEmpty())
            OnLine(c->number, c->partLine, false);
        c->inLogon = false;
        c->question.clear();
        c->atPrompt = true;
        if (!c->printoutDue) {
            announce(*c, itemEvent, eventPrompt);
            return;
        }
        c->promptHeld = true;
        c->promptTimer.start();
    };
    mml.OnPrintOut = [this, c](MmlLink& m, const MMLSINKMSG&) {
        printout(*c, m.LastPrintout);
        c->printoutDue = false;
        releasePrompt(*c);
    };
}

void Terminal::printout(Channel& channel, const QStringList& lines)
{
    // In pieces, so that a printout of many megabytes stays below the bus's
    // message size.
    QString piece;
    for (const QString& line : lines) {
        piece += line + QStringLiteral("\r\n");
        if (piece.size() >= kOutputPiece) {
            announce(channel, itemOutput, piece);
            piece.clear();
        }
    }
    if (!piece.isEmpty())
        announce(channel, itemOutput, piece);
}

void Terminal::releasePrompt(Channel& channel)
{
    channel.promptTimer.stop();
    if (!channel.promptHeld)
        return;
    channel.promptHeld = false;
    announce(channel, itemEvent, eventPrompt);
}

bool Terminal::connectTopic(int conversation, const QString& topic, QString& error)
{
    const auto it = channels_.find(topicNumber(topic));
    if (it == channels_.end()) {
        error = QStringLiteral("%1 is not set").arg(topic);
        return false;
    }
    if (!openChannel(*it->second, error)) {
        log(error);
        return false;
    }
    conversations_[conversation] = it->first;
    return true;
}

void Terminal::conversationEnded(int conversation)
{
    const auto it = conversations_.find(conversation);
    if (it == conversations_.end())
        return;
    const int number = it->second;
    conversations_.erase(it);
    for (const auto& entry : conversations_)
        if (entry.second == number)
            return;
    // Nobody uses the channel any more: it is free for other programs.
    drop(*channels_.at(number));
}

void Terminal::drop(Channel& channel)
{
    if (channel.mml) {
        // Closing on purpose is no news for the clients.
        channel.mml->OnPortClosed = nullptr;
        channel.mml.reset();
    }
    channel.atPrompt = false;
    channel.printoutDue = false;
    channel.promptHeld = false;
    channel.promptTimer.stop();
    channel.inLogon = false;
    channel.question.clear();
    channel.heard = false;
    channel.partLine.clear();
    channel.waitedForWords = false;
    channel.connectTimer.stop();
}

void Terminal::execute(int conversation, const QString& text)
{
    const auto it = conversations_.find(conversation);
    if (it == conversations_.end())
        return;
    Channel& channel = *channels_.at(it->second);
    const Command command = parseCommand(text);
    const QString name = command.name.toLower();
    if (command.name.isEmpty() && !text.startsWith(QLatin1Char('['))) {
        send(channel, text);
    } else if (name == u"send") {
        send(channel, command.argument);
    } else if (name == u"connect") {
        connect(channel);
    } else if (name == u"release") {
        if (channel.mml)
            channel.mml->release();
    } else if (name == u"status") {
        status(channel);
    } else if (name == u"break") {
        if (channel.mml && channel.mml->ChannelID != 0)
            MML_ISource_Break(channel.mml->ChannelID);
    } else if (name == u"activate" || name == u"restore" || name == u"minimize" || name == u"maximize"
        || name == u"logopen" || name == u"logclose") {
        // Window and log commands: this terminal has neither.
    } else {
        log(QStringLiteral("%1: unknown command %2").arg(channel.topic, text));
    }
}

void Terminal::send(Channel& channel, QString text)
{
    // The line end is the target driver's to add.
    while (text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r')))
        text.chop(1);
    QString error;
    if (!openChannel(channel, error)) {
        announce(channel, itemStatus, statusPortClosed);
        return;
    }
    if (channel.inLogon) {
        // An answer to a log-on question goes to the port as typed: the
        // module would hold a command back until a prompt.
        const QByteArray answer = text.toLocal8Bit() + '\r';
        channel.question.clear();
        MML_ITransparent_Write(channel.mml->ChannelID, answer.constData(), uint32_t(answer.size()));
        return;
    }
    channel.atPrompt = false;
    channel.printoutDue = true;
    channel.promptHeld = false;
    channel.promptTimer.stop();
    if (!channel.mml->send(text))
        log(QStringLiteral("%1: not sent: %2").arg(channel.topic, channel.mml->LastError));
}

void Terminal::connect(Channel& channel)
{
    QString error;
    if (!openChannel(channel, error)) {
        log(error);
        announce(channel, itemStatus, statusPortClosed);
        return;
    }
    uint32_t bits = 0;
    const bool connected = MML_ISource_Status(channel.mml->ChannelID, &bits) && (bits & MMLSTATUS_CONNECTED);
    if (!connected) {
        // Nothing is sent to a log-on question but its answer; before the
        // exchange's first words, a connect waits to hear whether it asks.
        if (channel.inLogon) {
            if (!channel.question.isEmpty())
                announce(channel, itemOutput, channel.question + QStringLiteral("\r\n"));
            return;
        }
        if (!channel.heard && !channel.waitedForWords) {
            if (!channel.connectTimer.isActive())
                channel.connectTimer.start();
            return;
        }
        channel.mml->connect();
        return;
    }
    // Already connected: a new client learns the state it would have heard.
    announce(channel, itemStatus, statusConnected);
    if (channel.atPrompt)
        announce(channel, itemEvent, eventPrompt);
}

void Terminal::status(Channel& channel)
{
    uint32_t bits = 0;
    if (!channel.mml || channel.mml->ChannelID == 0)
        announce(channel, itemStatus, statusPortClosed);
    else if (MML_ISource_Status(channel.mml->ChannelID, &bits) && (bits & MMLSTATUS_CONNECTED))
        announce(channel, itemStatus, statusConnected);
    else
        announce(channel, itemStatus, statusIdle);
}

}  // namespace mirabo::terminal
