#pragma once

// The terminal's channels: topic "Channel #n" is channel n, an MML channel
// opened through libmml from the channel file set for n. Commands executed on
// a topic act on its channel; what the channel reports goes to the topic's
// items Output (each finished printout, its lines ended by CR LF), Event
// (the prompt, after the printout it ends) and Status (the connection
// state).

#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "platform/dde_server.h"

namespace mirabo::studio {
class MmlLink;
}

namespace mirabo::terminal {

inline const QString itemOutput = QStringLiteral("Output");
inline const QString itemEvent = QStringLiteral("Event");
inline const QString itemStatus = QStringLiteral("Status");

// The channel number of a topic "Channel #n"; 0 when it is not one.
int topicNumber(const QString& topic);

// A bracketed terminal command split into its name and argument:
// "[Send(DISPTIME;)]" gives Send and DISPTIME; (the argument ends at the last
// ")"), "[Connect]" gives Connect. Text without a "[" has no name.
struct Command {
    QString name;
    QString argument;
};
Command parseCommand(const QString& text);

class Terminal {
public:
    // channelFiles: the channel file of each channel number.
    explicit Terminal(std::map<int, QString> channelFiles);
    ~Terminal();

    bool start(const QString& service, QString& error);
    QDBusConnection bus() const { return server_.bus(); }

    // The channels served, by number, and the channel file of each.
    std::vector<int> numbers() const;
    QString channelFile(int number) const;

    // The operator at the terminal's own window: the same commands a client
    // executes on the channel's topic, so every client hears the printout,
    // the prompt and the state as if it had asked itself; a command sent is
    // first shown to the clients after its prompt, as the screen shows it.
    // Close frees the channel; a later command or connect opens it again.
    void operatorSend(int number, const QString& command);
    void operatorConnect(int number);
    void operatorRelease(int number);
    void operatorClose(int number);

    // For the window: each line the exchange sent, as it comes, and the
    // incomplete line of a prompt when the prompt is seen (complete false:
    // the next line continues it); each status and event text the clients
    // are told.
    std::function<void(int number, const QString& line, bool complete)> OnLine;
    std::function<void(int number, const QString& text)> OnState;

private:
    struct Channel;

    bool connectTopic(int conversation, const QString& topic, QString& error);
    void execute(int conversation, const QString& command);
    void conversationEnded(int conversation);
    void announce(Channel& channel, const QString& item, const QString& text);
    void send(Channel& channel, QString text);
    void connect(Channel& channel);
    void status(Channel& channel);
    bool openChannel(Channel& channel, QString& error);
    void bind(Channel& channel);
    void drop(Channel& channel);
    void printout(Channel& channel, const QStringList& lines);
    void releasePrompt(Channel& channel);

    dde::Server server_;
    std::map<int, std::unique_ptr<Channel>> channels_;
    std::map<int, int> conversations_;  // conversation -> channel number
};

}  // namespace mirabo::terminal
