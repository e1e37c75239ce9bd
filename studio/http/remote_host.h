#pragma once

// What the remote control asks of whatever holds the sequences: the studio's
// main window, or a headless session. The server calls it only on the
// thread that made the server, so a host never needs a lock.

#include <QString>
#include <QStringList>

namespace mirabo::studio {

class RemoteHost {
public:
    virtual ~RemoteHost() = default;
    // The favourite directories' aliases, in list order.
    virtual QStringList favouriteAliases() = 0;
    // The name shown above the sequence list: the current directory's.
    virtual QString directoryName() = 0;
    // The sequences of the current directory, in list order.
    virtual QStringList sequenceNames() = 0;
    // Switches to a listed favourite (the server has checked the alias).
    virtual void switchToFavourite(const QString& alias) = 0;
    // Switches to a built-in sequence set under the program's Basicseqs;
    // false when there is no such directory (the server has checked that
    // the name is a plain one).
    virtual bool switchToBuiltInSet(const QString& name) = 0;
    // A run is active, started from anywhere.
    virtual bool running() = 0;
    // Runs a listed sequence from its start and returns the page its
    // scripts built for the browser (empty when none did).
    virtual QString runSequence(const QString& name) = 0;
};

}  // namespace mirabo::studio
