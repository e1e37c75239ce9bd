// The modal wait and the explicit poll: both dispatch the calling thread's
// Qt events, which is where window procedures run.

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <vector>

#include "platform/msgwnd.h"
#include "platform/msgwnd_runtime.h"

namespace mirabo::platform::msgwnd {

namespace {

// A flag cleared by another thread, or by code that is not a window
// procedure, is seen at the next tick; a procedure's clear is seen at once.
constexpr int kFlagPollMs = 5;
// Upper bound of dispatch passes in one msgwnd_process_pending, so that a
// procedure that keeps posting to itself cannot hold the caller forever.
constexpr int kMaxPendingPasses = 64;

struct Wait {
    const volatile int* flag;
    QEventLoop* loop;
    bool ending = false;
};

thread_local std::vector<Wait*> threadWaits;

// Bumped when the application is about to quit or goes away, so that waits
// on threads other than the application's end too.
std::atomic<unsigned> quitGeneration{0};

void watchApplicationQuit()
{
    static std::mutex mutex;
    static QCoreApplication* watched = nullptr;
    QCoreApplication* app = QCoreApplication::instance();
    std::lock_guard lock(mutex);
    if (app == watched)
        return;
    watched = app;
    const auto bump = [] { ++quitGeneration; };
    QObject::connect(app, &QCoreApplication::aboutToQuit, bump);
    QObject::connect(app, &QObject::destroyed, bump);
}

void endClearedWaits()
{
    for (Wait* w : threadWaits) {
        if (!w->ending && *w->flag == 0) {
            w->ending = true;
            w->loop->exit(0);
        }
    }
}

}  // namespace

void afterDispatch()
{
    endClearedWaits();
    reap();
}

}  // namespace mirabo::platform::msgwnd

using namespace mirabo::platform::msgwnd;

int msgwnd_wait_while(const volatile int* flag)
{
    if (!flag || *flag == 0)
        return 1;
    prepareThread();
    watchApplicationQuit();
    reap();
    if (QCoreApplication::closingDown())
        return 0;

    QEventLoop loop;
    Wait wait{flag, &loop};
    const unsigned generation = quitGeneration;
    threadWaits.push_back(&wait);

    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        endClearedWaits();
        if (!wait.ending && (quitGeneration != generation || QCoreApplication::closingDown())) {
            wait.ending = true;
            loop.exit(0);
        }
    });
    ticker.start(kFlagPollMs);
    // Returns at once when the application has been told to quit already;
    // QCoreApplication::exit and QThread::exit end this loop like any other.
    loop.exec();
    ticker.stop();

    threadWaits.erase(std::find(threadWaits.begin(), threadWaits.end(), &wait));
    reap();
    return *flag == 0 ? 1 : 0;
}

void msgwnd_process_pending(void)
{
    prepareThread();
    reap();
    QEventLoop loop;
    for (int pass = 0; pass < kMaxPendingPasses && loop.processEvents(QEventLoop::AllEvents); ++pass) { }
    reap();
}
