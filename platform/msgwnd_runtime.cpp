#include "platform/msgwnd_runtime.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEventLoop>
#include <algorithm>
#include <thread>

#include "platform/msgwnd_window.h"

namespace mirabo::platform::msgwnd {

namespace {

// The application this library made for a host that had none. Qt keeps
// pointers into argc/argv for the life of the application.
int appArgc = 1;
char appName[] = "mirabo";
char* appArgv[] = {appName, nullptr};

void ensureApplication()
{
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    if (!QCoreApplication::instance())
        new QCoreApplication(appArgc, appArgv);
}

// Windows still owned by a thread that ends are destroyed with it, so that
// senders waiting on them are released and no event is left for a thread
// that will never dispatch again.
std::vector<Window*> takeThreadWindows()
{
    Registry& registry = Registry::get();
    const auto self = std::this_thread::get_id();
    std::vector<Window*> windows;
    std::lock_guard lock(registry.mutex);
    for (auto it = registry.live.begin(); it != registry.live.end();) {
        if (it->second->owner() == self) {
            it->second->markDead();
            QCoreApplication::removePostedEvents(it->second);
            windows.push_back(it->second);
            it = registry.live.erase(it);
        } else {
            ++it;
        }
    }
    auto& graves = registry.graveyard;
    const auto mine
        = std::stable_partition(graves.begin(), graves.end(), [&](Window* w) { return w->owner() != self; });
    windows.insert(windows.end(), mine, graves.end());
    graves.erase(mine, graves.end());
    registry.graves = graves.size();
    return windows;
}

struct ThreadGuard {
    bool armed = false;
    ~ThreadGuard()
    {
        for (Window* w : takeThreadWindows())
            delete w;
    }
};

thread_local ThreadGuard threadGuard;

}  // namespace

Registry& Registry::get()
{
    // Never destroyed: threads may still destroy windows while statics go.
    static Registry* registry = new Registry;
    return *registry;
}

void prepareThread()
{
    ensureApplication();
    // A thread not started by QThread gets its event dispatcher only when an
    // event loop is first made on it; timers need one.
    if (!QAbstractEventDispatcher::instance())
        QEventLoop probe;
    threadGuard.armed = true;
}

void reap()
{
    Registry& registry = Registry::get();
    if (registry.graves == 0)
        return;
    const auto self = std::this_thread::get_id();
    std::vector<Window*> doomed;
    {
        std::lock_guard lock(registry.mutex);
        auto& graves = registry.graveyard;
        const auto ready = std::stable_partition(
            graves.begin(), graves.end(), [&](Window* w) { return w->owner() != self || w->busy(); });
        doomed.assign(ready, graves.end());
        graves.erase(ready, graves.end());
        registry.graves = graves.size();
    }
    for (Window* w : doomed)
        delete w;
}

}  // namespace mirabo::platform::msgwnd
