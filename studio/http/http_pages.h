#pragma once

// The pages the remote control serves. Every text that comes from outside
// the page (aliases, sequence and directory names, session values) is
// escaped for HTML, and put into links percent-encoded, so a name can never
// add markup or script to the operator's browser.

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace mirabo::studio {

// "/": the two frames, favourites on the left, sequences in "main".
QString framePage();
// The favourite directories, one link each, in list order.
QString leftPage(const QStringList& aliases);
// The sequences of the current directory, one link each.
QString sequencePage(const QString& directoryName, const QStringList& sequences);
// The answer to a request without the right credentials.
QString authenticationFailedPage();
// A page naming what was asked for and not found (a sequence, a directory).
QString notFoundPage(const QString& what);
// The answer to a run asked for while another one is active.
QString busyPage();
// The answer to a run asked for while the open sequence has changes not
// saved at the studio: a remote run neither discards them nor waits for
// someone to answer the save question.
QString unsavedChangesPage();
// The answer to a request whose wait was ended by switching the server off.
QString switchedOffPage();
// The answer to a request line, path or query beyond the limits.
QString refusedPage(int status);

// The "Virtual folder" pages of the session path.
struct SessionView {
    QString id;
    int numViews = 0;
    // Every name=value pair the session holds, in the order kept.
    QList<QPair<QString, QString>> data;
};
QString sessionPage(const QString& path, const SessionView& session);
QString noSessionPage();
QString sessionClearedPage();

// A directory and the names of its sequences, for the sequence-list export.
struct DirectoryListing {
    QString directory;
    QStringList sequences;
};
// The sequence-list export, lines ended by "\n": "<sequencelist>", per
// directory an "<sdir>" block with its "<dirname>" and one "<seq>" per
// sequence, then "</sequencelist>".
QString sequenceListExport(const QList<DirectoryListing>& listings);

}  // namespace mirabo::studio
