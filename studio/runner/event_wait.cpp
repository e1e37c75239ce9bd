#include "studio/runner/event_wait.h"

#include <QEventLoop>
#include <QTimer>

namespace mirabo::studio {

namespace {
// Conditions are plain flags that handlers change, so the loop looks at
// them at a short interval instead of needing every writer to signal it.
constexpr int pollMs = 5;
}  // namespace

void waitUntil(const std::function<bool()>& done, const bool& stop)
{
    if (stop || done())
        return;
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(pollMs);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (stop || done())
            loop.quit();
    });
    poll.start();
    loop.exec();
}

void processEventsFor(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

}  // namespace mirabo::studio
