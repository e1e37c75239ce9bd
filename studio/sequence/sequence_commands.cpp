/*
 * Carries out the sequence commands on the data alone, reading and saving sequences through the
 * SequenceCache. The two editing commands build a changed copy of the object list and assign it
 * back only after every step has succeeded. As a result, a SequenceError leaves both the list and
 * the header as they were.
 */
#include "studio/sequence/sequence_commands.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <vector>

#include "platform/settings.h"
#include "studio/sequence/file_lines.h"
#include "studio/sequence/sequence_error.h"
#include "studio/sequence/sequence_file.h"

namespace mirabo::studio {

void readSequence(
    const SequenceCache& cache, const QString& name, ObjectList& objects, SequenceHeader& header)
{
    // This is checked first because getText gives an empty list for an unknown name. The list is
    // cleared before the throw.
    if (!cache.find(name)) {
        objects.clear();
        throw SequenceError(
            QStringLiteral("%1: there is no such sequence in the sequence directory").arg(name));
    }
    parseSequence(cache.getText(name), name, objects, header);
}

void writeSequence(
    const ObjectList& objects, const SequenceHeader& header, const QString& path, SequenceCache& cache)
{
    const QStringList lines = sequenceLines(objects, header);
    // The file is saved before the cache is touched, so a save that throws leaves the cache
    // unchanged.
    saveBytes(path, bytesFromLines(lines));
    cache.putText(path, lines);
}

QStringList updateSequenceList(SequenceCache& cache, const QString& directory, QStringList* failures)
{
    // The cache is emptied even when no directory is set, so an empty name gives an empty list.
    cache.freeAll();
    if (directory.isEmpty())
        return {};
    const auto scan = platform::Settings::value(platform::Settings::Scope::Machine,
        QLatin1String(studioSettingsKey), QLatin1String(scanSubDirValue));
    // Only the exact text TRUE turns on the scan of subdirectories.
    cache.loadAll(directory, QStringLiteral("*.SEQ"), scan == QStringLiteral("TRUE"), failures);
    return cache.names();
}

void appendSequenceObject(
    ObjectList& objects, const QString& name, SequenceHeader& header, int x, int y, int penColor)
{
    ObjectList work = objects;
    work.removeAllStopObjects();
    // This is -1 when every remaining object has an outgoing connection, and the new object is
    // then left unconnected.
    const int from = work.lastObject();
    SequenceObject object;
    object.fillDefaults(penColor);
    object.SHAPE_ = kind::sequence;
    // The object goes at position count, so its number is that count.
    object.FOBJECT_NUMBER_ = QString::number(work.count());
    object.TOPLEFTX_ = QString::number(x);
    object.TOPLEFTY_ = QString::number(y);
    object.updateBox(work.count());
    object.TABLE_NAME_OFF_OBJECT_ = name;
    if (!header.description.isEmpty())
        object.FOBJECT_DESC_ = QStringList{header.description};
    if (from >= 0) {
        work.at(from).CONNTO_ = object.FOBJECT_NUMBER_;
        object.CONNFROM_ = QString::number(from);
    }
    work.append(std::move(object));
    objects = std::move(work);
    // The description is cleared only once the list has been replaced.
    header.description.clear();
}

namespace {

// The inserted objects, in order, at the positions in `moved` (-1 for the
// dropped ones), shifted down by `dy`; connections follow their targets.
void appendMoved(ObjectList& work, const InsertList& inserted, const std::vector<int>& moved, int dy)
{
    for (int i = 0; i < inserted.count(); ++i) {
        const int position = moved[static_cast<size_t>(i)];
        if (position < 0)
            continue;
        SequenceObject object = inserted.at(i);
        object.FOBJECT_NUMBER_ = QString::number(position);
        object.TOPLEFTY_ = QString::number(dy + toNumber(object.TOPLEFTY_, i, "TOPLEFTY_"));
        for (int f = 0; f < 2 * connectionSlots; ++f) {
            QString& value = object.*SequenceObject::connectionFields()[static_cast<size_t>(f)];
            if (value.isEmpty())
                continue;
            const int target = toNumber(value, i, SequenceObject::connectionFieldName(f));
            // Example: inserting start, A, B, stop after last position 4 gives moved -1, 5, 6, -1.
            // A field of A naming 2 becomes 6, and one naming 0 is cleared.
            const int to = target >= 0 && target < inserted.count() ? moved[static_cast<size_t>(target)] : -1;
            value = to < 0 ? QString() : QString::number(to);
        }
        object.updateBox(position);
        work.append(std::move(object));
    }
}

}  // namespace

// Objects land at consecutive positions after the last one, the start and
// stop objects of the inserted sequence dropped. A connection keeps its
// target's new position, or is cleared when its target was dropped or does
// not exist, so no inserted field names an object that is not there.
void insertSequence(
    ObjectList& objects, const SequenceCache& cache, const QString& name, SequenceHeader& header)
{
    if (objects.isEmpty())
        throw SequenceError(QStringLiteral("a sequence can only be inserted into one that has objects"));
    InsertList inserted;
    SequenceHeader insertedHeader = header;
    // The sequence is read into its own list with a copy of the header, so a failure here changes
    // neither.
    readSequence(cache, name, inserted, insertedHeader);

    ObjectList work = objects;
    work.removeAllStopObjects();
    const int last = work.count() - 1;
    // The last object's top becomes the shift added to every inserted object's top.
    const int a = toNumber(work.at(last).TOPLEFTY_, last, "TOPLEFTY_");
    // The inserted objects start unconnected; the other side of the link
    // that goes is cleared too, so that no half connection stays behind.
    QString& lastTo = work.at(last).CONNTO_;
    if (!lastTo.isEmpty()) {
        const int target = toNumber(lastTo, last, "CONNTO_");
        // The target's CONNFROM_ is cleared only when it names the last object back.
        if (target >= 0 && target < work.count() && work.at(target).CONNFROM_ == QString::number(last))
            work.at(target).CONNFROM_.clear();
        lastTo.clear();
    }

    std::vector<int> moved(static_cast<size_t>(inserted.count()), -1);
    int next = last + 1;
    for (int i = 0; i < inserted.count(); ++i)
        if (inserted.at(i).SHAPE_ != kind::startStop)
            moved[static_cast<size_t>(i)] = next++;

    try {
        appendMoved(work, inserted, moved, a);
    } catch (const SequenceError& e) {
        // The sequence's name is put before the message, so the error names the sequence that
        // holds the corrupt field.
        throw SequenceError(QStringLiteral("%1: %2").arg(name, e.message()));
    }
    objects = std::move(work);
    header = insertedHeader;
}

void deleteSequenceFile(const QString& directory, const QString& name)
{
    // An empty name, . and .., and any name containing a slash are refused before a path is built.
    if (name.isEmpty() || name == u"." || name == u".." || name.contains(u'/'))
        throw SequenceError(
            QStringLiteral("\"%1\" is not the name of a file in the sequence directory").arg(name));
    const QString path = QDir(directory).filePath(name);
    QFile file(path);
    // A failed remove is an error only when the file still exists.
    if (!file.remove() && QFileInfo::exists(path))
        throw SequenceError(QStringLiteral("%1: cannot delete: %2").arg(path, file.errorString()));
}

}  // namespace mirabo::studio
