#pragma once

// The remote control's host in the studio: the main window's favourites,
// its sequence list and its runner, as a browser reaches them.

#include "studio/http/remote_host.h"

namespace mirabo::studio {

class MainWindow;

class WindowRemoteHost : public RemoteHost {
public:
    explicit WindowRemoteHost(MainWindow& window)
        : window_(window)
    {
    }

    QStringList favouriteAliases() override;
    QString directoryName() override;
    QStringList sequenceNames() override;
    void switchToFavourite(const QString& alias) override;
    bool switchToBuiltInSet(const QString& name) override;
    bool running() override;
    QString runSequence(const QString& name) override;

private:
    MainWindow& window_;
};

}  // namespace mirabo::studio
