#include "vireo/app.h"

#include <QApplication>
#include <mutex>

namespace mirabo::vireo {

namespace {

// Qt keeps pointers into argc/argv for the life of the application.
int appArgc = 1;
char appName[] = "mirabo";
char* appArgv[] = {appName, nullptr};

}  // namespace

TApp* TApp::Get()
{
    static std::mutex mutex;
    static TApp* app = nullptr;
    std::lock_guard lock(mutex);
    if (!QCoreApplication::instance())
        new QApplication(appArgc, appArgv);
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return nullptr;
    if (!app)
        app = new TApp;
    return app;
}

}  // namespace mirabo::vireo
