#include "studio/channel/channel_setup.h"

#include <thread>
#include <utility>

#include "platform/settings.h"
#include "studio/channel/channel_facade.h"

namespace mirabo::studio {

namespace {

const QString kLogonKey = QStringLiteral("Software\\Arkenor\\Corvane Tools\\KVChannel");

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
    facade.openChannel(number);
    std::this_thread::sleep_for(settle);
    if (!facade.printout().join(QLatin1Char('\n')).contains(QLatin1String("Trying")))
        return;
    const LogonLines lines = logonLines();
    facade.connectExchange();
    // Whoever watches or records the commands sent must not see the log-on
    // lines.
    struct Unwatched {
        ChannelFacade& facade;
        // Only the MML channel records traffic; the terminal keeps its own.
        bool module = facade.linkKind() == LinkKind::Module;
        std::function<void(const QString&)> watcher = std::exchange(facade.OnCommandSent, nullptr);
        LinkTrafficEvent recorder = module ? std::exchange(facade.mmlLink().OnTraffic, nullptr) : nullptr;
        ~Unwatched()
        {
            facade.OnCommandSent = std::move(watcher);
            if (module)
                facade.mmlLink().OnTraffic = std::move(recorder);
        }
    } unwatched{facade};
    facade.sendCommand(lines.user + QStringLiteral("\r\n"));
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
