/*
 * Opens a numbered channel on the facade and, when the exchange asks for a log-on, answers with
 * the user and password lines from the user's settings while the command watchers are detached.
 * ChannelMenu wraps this and marks as checked only the channel last chosen.
 */
#include "studio/channel/ChannelSetup.h"

#include <thread>
#include <utility>

#include "platform/settings.h"
#include "studio/channel/CorvaneDllDeeCom.h"

namespace mirabo::studio {

namespace {

const QString kLogonKey = QStringLiteral("Software\\Arkenor\\Corvane Tools\\KVChannel");

}  // namespace

LogonLines logonLines()
{
    LogonLines lines;
    // Each line falls back to a built-in value when the user's settings hold none.
    lines.user = Settings::value(Settings::Scope::User, kLogonKey, QStringLiteral("LogonUser"))
                     .value_or(QStringLiteral("qlem"));
    lines.password = Settings::value(Settings::Scope::User, kLogonKey, QStringLiteral("LogonPassword"))
                         .value_or(QStringLiteral("3vimbet"));
    return lines;
}

void setUpChannel(TCorvane_Dll_Dde& facade, int number, std::chrono::milliseconds settle)
{
    // Collecting has to be on before opening, because the log-on decision below reads the
    // printout.
    facade.setCollectPrintout(true);
    if (facade.Connected())
        facade.CloseChannel();
    // A channel that would not close is left as it is, with no new open and no log-on.
    if (facade.Connected())
        return;
    facade.OpenChannel(number);
    std::this_thread::sleep_for(settle);
    // A log-on follows only when the printout, after the settle time, mentions "Trying". Otherwise
    // the opened channel is left as it is.
    if (!facade.Printout().join(QLatin1Char('\n')).contains(QLatin1String("Trying")))
        return;
    const LogonLines lines = logonLines();
    facade.ConnectExchange();
    // Whoever watches or records the commands sent must not see the log-on
    // lines.
    struct Unwatched {
        TCorvane_Dll_Dde& facade;
        // Only the MML channel records traffic; the terminal keeps its own.
        bool module = facade.CorvaneType() == TCorvanetype::KV_DLL;
        std::function<void(const QString&)> watcher = std::exchange(facade.OnCommandSent, nullptr);
        // Members initialise in declaration order, so module is set before recorder decides
        // whether to detach the traffic recorder.
        TKVTrafficEvent recorder = module ? std::exchange(facade.channel().OnTraffic, nullptr) : nullptr;
        // This runs when setUpChannel leaves, including when a SendCommand throws, so the watcher
        // and recorder are put back in every case.
        ~Unwatched()
        {
            facade.OnCommandSent = std::move(watcher);
            if (module)
                facade.channel().OnTraffic = std::move(recorder);
        }
    } unwatched{facade};
    facade.SendCommand(lines.user + QStringLiteral("\r\n"));
    facade.SendCommand(lines.password + QStringLiteral("\r\n"));
}

ChannelMenu::ChannelMenu(TCorvane_Dll_Dde& facade)
    : facade_(facade)
{
}

void ChannelMenu::choose(int number, std::chrono::milliseconds settle)
{
    // Every entry is cleared first, so if setUpChannel throws, no entry stays checked.
    checked_.fill(false);
    setUpChannel(facade_, number, settle);
    // number counts from 1: channel 1 checks entry 0.
    checked_.at(number - 1) = true;
}

}  // namespace mirabo::studio
