#pragma once

// The terminal's channels: topic "Channel #n" is channel n, an MML channel
// opened through libmml from the channel file set for n. Commands executed on
// a topic act on its channel; what the channel reports goes to the topic's
// items Output (each finished printout, its lines ended by CR LF), Event
// (the prompt, after the printout it ends) and Status (the connection
// state).

#include <QString>
#include <QStringList>
#include <map>
#include <memory>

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
