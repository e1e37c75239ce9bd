/*
 * A fake runner channel that records every call in sent. A command wrapped as [Send(...)] is
 * answered from table, or by its own echo plus EXECUTED, after the answer's delay through a
 * single-shot timer tied to context_. The timer then fills the printout if collecting, marks it
 * ready and sets the status to the prompt-found text. commands() pulls the bare commands back out
 * of the record.
 */
#include "tests/studio/test_channel.h"

#include <QTimer>
#include <stdexcept>

namespace mirabo::studio::test {

namespace {
const QString sendPrefix = QStringLiteral("[Send(");
const QString sendSuffix = QStringLiteral(")]");
}  // namespace

void TestChannel::closeChannel()
{
    ++closes;
    online = false;
    status = QStringLiteral("Port closed");
}

void TestChannel::sendCommand(const QString& terminalCommand)
{
    if (broken)
        throw std::runtime_error("The link to the terminal program is broken");
    sent << terminalCommand;
    if (onSend)
        onSend(terminalCommand);
    if (!terminalCommand.startsWith(sendPrefix) || !terminalCommand.endsWith(sendSuffix))
        return;
    // Removes "[Send(" (6 characters) and ")]" (2), hence the size minus 8.
    const QString command = terminalCommand.mid(sendPrefix.size(), terminalCommand.size() - 8);
    auto found = table.find(command);
    const Answer answer
        = found != table.end() ? found->second : Answer{{command, QStringLiteral("EXECUTED")}};
    status = QStringLiteral("Receiving data...");
    // Tied to context_, a pending answer is dropped when the channel is destroyed; the printout is
    // replaced only while collecting is on.
    QTimer::singleShot(answer.delayMs, &context_, [this, answer] {
        if (collect_)
            printout_ = answer.lines;
        ready_ = true;
        status = mirabo::studio::statusPromptFound;
    });
}

void TestChannel::connectExchange()
{
    if (refuse)
        throw std::runtime_error("Connect failed");
    sent << QStringLiteral("connect");
}

void TestChannel::releaseExchange()
{
    if (refuse)
        throw std::runtime_error("Release failed");
    sent << QStringLiteral("release");
}

QStringList TestChannel::commands() const
{
    QStringList out;
    for (const QString& s : sent)
        if (s.startsWith(sendPrefix) && s.endsWith(sendSuffix))
            out << s.mid(sendPrefix.size(), s.size() - 8);
    return out;
}

}  // namespace mirabo::studio::test
