// A stand-in terminal program for the tests of the terminal conversation:
// it serves org.mirabo.dde.CORVANE and answers each executed command with the
// item changes a script names, so a test can make the terminal say what a
// real one says only at awkward moments. It prints every topic opened and
// every command executed, one a line, for the test to read.
//
// usage: dde-script-terminal SCRIPT
// SCRIPT lines: COMMAND <TAB> ITEM <TAB> TEXT (several lines per command are
// sent in order).

#include <QCoreApplication>
#include <QFile>
#include <cstdio>
#include <vector>

#include "platform/dde_server.h"

namespace {

struct Answer {
    QString command;
    QString item;
    QString text;
};

void say(const QString& line)
{
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: dde-script-terminal SCRIPT\n");
        return 2;
    }
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        std::fprintf(stderr, "dde-script-terminal: cannot read %s\n", argv[1]);
        return 2;
    }
    std::vector<Answer> answers;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts)) {
        const QStringList fields = line.split(u'\t');
        if (fields.size() == 3)
            answers.push_back({fields.at(0), fields.at(1), fields.at(2)});
    }

    mirabo::dde::Server* server = nullptr;
    mirabo::dde::ServerHandler handler;
    handler.connect = [](int, const QString& topic, QString&) {
        say(QStringLiteral("topic: ") + topic);
        return true;
    };
    handler.poke = [](int, const QString& item, const QString& text) {
        say(QStringLiteral("poke: %1=%2").arg(item, text));
    };
    handler.execute = [&](int conversation, const QString& command) {
        say(QStringLiteral("exec: ") + command);
        for (const Answer& answer : answers)
            if (answer.command == command)
                server->changeFor(conversation, answer.item, answer.text);
    };
    mirabo::dde::Server terminal(handler);
    server = &terminal;
    QString error;
    if (!terminal.start(QStringLiteral("CORVANE"), error)) {
        std::fprintf(stderr, "dde-script-terminal: %s\n", error.toLocal8Bit().constData());
        return 1;
    }
    say(QStringLiteral("ready"));
    return QCoreApplication::exec();
}
