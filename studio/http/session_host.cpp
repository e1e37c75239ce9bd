/*
 * Implements RemoteHost over a Session without windows. changeDirectory stores the directory and
 * its sequence names, which directoryName and sequenceNames then report, while the favourites are
 * read again from the settings on each call. runSequence opens the sequence, switches the headless
 * UI into remote mode, begins a remote request, runs from the start and returns the response the
 * scripts built. Run errors go to onRunError when it is set, never to the caller.
 */
#include "studio/http/session_host.h"

#include <QFileInfo>

#include "studio/channel/link_error.h"
#include "studio/sequence/sequence_commands.h"
#include "studio/sequence/sequence_error.h"
#include "studio/settings/favourites.h"

namespace mirabo::studio {

SessionHost::SessionHost(Session& session, HeadlessUi& ui, const QString& programDirectory)
    : session_(session)
    , ui_(ui)
    , programDirectory_(programDirectory)
{
}

QStringList SessionHost::changeDirectory(const QString& directory)
{
    QStringList failures;
    // directory_ is set before listing, so a failed listing still leaves directoryName naming the
    // new directory, with an empty list.
    directory_ = directory;
    try {
        names_ = updateSequenceList(session_.cache, directory, &failures);
    } catch (const SequenceError& e) {
        // On a SequenceError the whole cache is freed and the list is emptied, so no names of the
        // earlier directory stay on offer.
        session_.cache.freeAll();
        names_.clear();
        failures.append(e.message());
    }
    return failures;
}

QStringList SessionHost::favouriteAliases()
{
    QStringList aliases;
    for (const NamedDirectory& favourite : readFavourites())
        aliases.append(favourite.alias);
    return aliases;
}

QString SessionHost::directoryName()
{
    return aliasOf(directory_);
}

void SessionHost::switchToFavourite(const QString& alias)
{
    const QList<NamedDirectory> favourites = readFavourites();
    const int index = aliasIndex(favourites, alias);
    // An unknown alias gives a negative index, and then the current directory stays as it is.
    if (index >= 0)
        changeDirectory(favourites[index].directory);
}

bool SessionHost::switchToBuiltInSet(const QString& name)
{
    const QString directory = builtInSequenceSet(programDirectory_, name);
    // A missing path, or a file that is not a directory, returns false and leaves the current
    // directory unchanged.
    if (!QFileInfo(directory).isDir())
        return false;
    changeDirectory(directory);
    return true;
}

QString SessionHost::runSequence(const QString& name)
{
    try {
        session_.open(name);
    } catch (const SequenceError& e) {
        if (onRunError)
            onRunError(name + QStringLiteral(": ") + e.message());
        // When opening fails, the page comes back empty before the UI mode or the request state is
        // touched.
        return {};
    }
    // Remote mode and the request begin before runFromStart, so the scripts of this run write into
    // this request's response.
    ui_.setRemoteControl(true, favouriteAliases());
    session_.library.remote.beginRequest();
    try {
        session_.runner.runFromStart();
    } catch (const LinkError& e) {
        if (onRunError)
            onRunError(QString::fromUtf8(e.what()));
    } catch (const ChannelLost& e) {
        if (onRunError)
            onRunError(QString::fromUtf8(e.what()));
    }
    // This is reached after a LinkError or ChannelLost too, so the browser gets whatever page was
    // built before the failure. Other exception types pass up to the caller.
    return session_.library.remote.response();
}

}  // namespace mirabo::studio
