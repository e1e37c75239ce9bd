#include "studio/channel/channel_setup.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <thread>
#include <utility>

#include "platform/settings.h"
#include "studio/channel/channel_facade.h"
#include "studio/channel/mml_link.h"
#include "studio/channel/terminal_link.h"

namespace mirabo::studio {

namespace {

// How long the exchange may take to ask each log-on question.
constexpr std::chrono::milliseconds kQuestionWait{5000};

const QString kLogonKey = QStringLiteral("Software\\Arkenor\\Corvane Tools\\KVChannel");

// Whether the exchange's last line is a question naming one of the words:
// a question ends in ":" or "<" ("USERNAME:", "ENTER PASSWORD <").
bool asks(const QString& line, const QStringList& words)
{
    const QString text = line.trimmed().toUpper();
    return (text.endsWith(u':') || text.endsWith(u'<'))
        && std::any_of(words.begin(), words.end(), [&](const QString& word) { return text.contains(word); });
}

// Waits, dispatching messages, until the exchange asks the question.
bool waitForQuestion(const std::function<QString()>& lastLine, const QStringList& words)
{
    bool asked = false;
    MmlLink::pumpMessages(int(kQuestionWait.count()), [&] { return asked = asks(lastLine(), words); });
    return asked;
}

// Opens the channel and gives the exchange the settle time; true when the
// connection's "Trying" shows in the printout by then.
bool openAndSettle(ChannelFacade& facade, int number, std::chrono::milliseconds settle)
{
    facade.openChannel(number);
    std::this_thread::sleep_for(settle);
    return facade.printout().join(QLatin1Char('\n')).contains(QLatin1String("Trying"));
}

}  // namespace

LogonLines logonLines()
{
    LogonLines lines;
    lines.user
        = platform::Settings::value(platform::Settings::Scope::User, kLogonKey, QStringLiteral("LogonUser"))
              .value_or(QStringLiteral("qlem"));
    lines.password = platform::Settings::value(
        platform::Settings::Scope::User, kLogonKey, QStringLiteral("LogonPassword"))
                         .value_or(QStringLiteral("3vimbet"));
    return lines;
}

void setUpChannel(ChannelFacade& facade, int number, std::chrono::milliseconds settle)
{
    facade.setCollectPrintout(true);
    if (facade.connected())
        facade.closeChannel();
    if (facade.connected())
        return;
    const LogonLines lines = logonLines();
    const QStringList userWords{
        QStringLiteral("USERNAME"), QStringLiteral("USER NAME"), QStringLiteral("LOGIN")};
    const QStringList passwordWords{QStringLiteral("PASSWORD")};
    if (facade.linkKind() == LinkKind::Terminal) {
        // The terminal passes the exchange's log-on questions to its log-on
        // dialog; during the set-up the stored lines answer them instead,
        // each only once its own question is shown.
        TerminalLink& terminal = facade.terminal();
        const auto lastLine = [&] { return terminal.lastLine(); };
        struct Answerer {
            TerminalLink& terminal;
            decltype(TerminalLink::AskText) dialog;
            ~Answerer() { terminal.AskText = std::move(dialog); }
        } answerer{terminal, std::exchange(terminal.AskText, [&](const QString&, const QString& caption) {
                       const bool user = caption == QLatin1String("Usr");
                       return waitForQuestion(lastLine, user ? userWords : passwordWords)
                           ? std::optional<QString>(user ? lines.user : lines.password)
                           : std::nullopt;
                   })};
        if (openAndSettle(facade, number, settle))
            facade.connectExchange();
        return;
    }
    if (!openAndSettle(facade, number, settle))
        return;
    // Whoever watches or records the commands sent or the lines received
    // must not see the log-on lines.
    struct Unwatched {
        ChannelFacade& facade;
        std::function<void(const QString&)> watcher = std::exchange(facade.OnCommandSent, nullptr);
        LinkTrafficEvent recorder = std::exchange(facade.mmlLink().OnTraffic, nullptr);
        ~Unwatched()
        {
            facade.OnCommandSent = std::move(watcher);
            facade.mmlLink().OnTraffic = std::move(recorder);
        }
    } unwatched{facade};
    facade.connectExchange();
    // Each line goes only as the answer to its question (a line still
    // waiting for its answer): sent unasked, the password would be taken as
    // a command and echoed into the printout.
    const auto lastLine = [&] { return facade.mmlLink().lastLine(); };
    if (!waitForQuestion(lastLine, userWords))
        return;
    facade.sendCommand(lines.user + QStringLiteral("\r\n"));
    if (!waitForQuestion(lastLine, passwordWords))
        return;
    facade.sendCommand(lines.password + QStringLiteral("\r\n"));
}

ChannelMenu::ChannelMenu(ChannelFacade& facade)
    : facade_(facade)
{
}

void ChannelMenu::choose(int number, std::chrono::milliseconds settle)
{
    checked_.fill(false);
    setUpChannel(facade_, number, settle);
    checked_.at(number - 1) = true;
}

}  // namespace mirabo::studio
