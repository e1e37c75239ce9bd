#pragma once

// The remote control's host without windows: a session of its own, the
// sequence directory it lists, the favourites of the settings and the
// built-in sets beside the program. mirabo-run --http serves with it.

#include <QString>
#include <QStringList>
#include <functional>

#include "studio/http/remote_host.h"
#include "studio/runner/headless_ui.h"
#include "studio/session/session.h"

namespace mirabo::studio {

class SessionHost : public RemoteHost {
public:
    // The session's runs show through `ui`, which is switched into the
    // remote control's mode for them.
    SessionHost(Session& session, HeadlessUi& ui, const QString& programDirectory);

    // Lists a directory; the texts of the files that could not be read.
    QStringList changeDirectory(const QString& directory);
    const QString& directory() const { return directory_; }

    QStringList favouriteAliases() override;
    QString directoryName() override;
    QStringList sequenceNames() override { return names_; }
    void switchToFavourite(const QString& alias) override;
    bool switchToBuiltInSet(const QString& name) override;
    bool running() override { return session_.runner.running(); }
    QString runSequence(const QString& name) override;

    // What went wrong in a run (a sequence that cannot be read, a lost
    // channel), for the operator's console.
    std::function<void(const QString&)> onRunError;

private:
    Session& session_;
    HeadlessUi& ui_;
    QString programDirectory_;
    QString directory_;
    QStringList names_;
};

}  // namespace mirabo::studio
