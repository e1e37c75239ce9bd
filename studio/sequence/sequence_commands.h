#pragma once

// What the studio's sequence commands do to the data: reading a sequence from
// the cache, saving it, refreshing the list, calling another sequence from an
// object, expanding one inline and deleting a file. The windows add the
// dialogs, the drawing and the editor's state around these.

#include <QString>
#include <QStringList>

#include "studio/sequence/object_list.h"
#include "studio/sequence/sequence_cache.h"
#include "studio/sequence/sequence_header.h"

namespace mirabo::studio {

// The studio's settings key, and its value that makes the scan descend into
// subdirectories.
inline constexpr char studioSettingsKey[] = "Software\\Mirabo";
inline constexpr char scanSubDirValue[] = "ScanSubDir";

// Reads a cached sequence into the list and replaces the header. A name not
// in the cache or a text cut short throws SequenceError and leaves the list
// empty.
void readSequence(
    const SequenceCache& cache, const QString& name, ObjectList& objects, SequenceHeader& header);

// Writes the file at the path, then stores the same lines in the cache under
// the bare file name. On failure the file on disk and the cache stay as they
// were.
void writeSequence(
    const ObjectList& objects, const SequenceHeader& header, const QString& path, SequenceCache& cache);

// Reloads the cache from the directory (from its subdirectories too when
// ScanSubDir is "TRUE") and returns the names of the sequence list's rows.
// With `failures`, a file that cannot be read is left out and its error
// added there (see SequenceCache::loadAll).
QStringList updateSequenceList(
    SequenceCache& cache, const QString& directory, QStringList* failures = nullptr);

// Appends an object that calls the named sequence at the given place, below
// the last object and connected from it, after removing the stop objects.
// The header's description becomes the object's note and is then cleared.
void appendSequenceObject(
    ObjectList& objects, const QString& name, SequenceHeader& header, int x, int y, int penColor);

// Expands the named sequence at the end of the open one, without its start
// and stop objects and with its connections renumbered; the inserted objects
// are left unconnected to the rest. Replaces the header by the inserted
// sequence's. Throws SequenceError, changing nothing, when the list is empty,
// the sequence cannot be read or a number is corrupt.
void insertSequence(
    ObjectList& objects, const SequenceCache& cache, const QString& name, SequenceHeader& header);

// Deletes a file of the sequence directory; one already gone is no error. A
// name with a directory part is refused, so the file deleted is always one of
// the directory's own.
void deleteSequenceFile(const QString& directory, const QString& name);

}  // namespace mirabo::studio
