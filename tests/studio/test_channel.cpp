#include "tests/studio/test_channel.h"

#include <QTimer>

namespace runnertest {

namespace {
const QString sendPrefix = QStringLiteral("[Send(");
const QString sendSuffix = QStringLiteral(")]");
}  // namespace

void TestChannel::CloseChannel()
{
    ++closes;
    connected = false;
    status = QStringLiteral("Port closed");
}

void TestChannel::SendCommand(const QString& terminalCommand)
{
    sent << terminalCommand;
    if (onSend)
        onSend(terminalCommand);
    if (!terminalCommand.startsWith(sendPrefix) || !terminalCommand.endsWith(sendSuffix))
        return;
    const QString command = terminalCommand.mid(sendPrefix.size(), terminalCommand.size() - 8);
    auto found = table.find(command);
    const Answer answer
        = found != table.end() ? found->second : Answer{{command, QStringLiteral("EXECUTED")}};
    status = QStringLiteral("Receiving data...");
    QTimer::singleShot(answer.delayMs, &context_, [this, answer] {
        if (collect_)
            printout_ = answer.lines;
        ready_ = true;
        status = mirabo::studio::statusPromptFound;
    });
}

QStringList TestChannel::commands() const
{
    QStringList out;
    for (const QString& s : sent)
        if (s.startsWith(sendPrefix) && s.endsWith(sendSuffix))
            out << s.mid(sendPrefix.size(), s.size() - 8);
    return out;
}

}  // namespace runnertest
