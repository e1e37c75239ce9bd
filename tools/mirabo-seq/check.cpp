/*
 * Checks sequence files for the check subcommand. Each file's bytes are loaded once and
 * checkSequence reports its objects, kinds, connections and problems, which go to standard output
 * and standard error. Only a sound file is parsed again to warn of overlapping boxes. The exit
 * status is sound only when every file is sound.
 */
#include <QStringList>

#include "studio/sequence/file_lines.h"
#include "studio/sequence/sequence_check.h"
#include "studio/sequence/sequence_error.h"
#include "studio/sequence/sequence_file.h"
#include "studio/sequence/sequence_layout.h"
#include "tools/mirabo-seq/commands.h"
#include "tools/mirabo-seq/output.h"

using namespace mirabo::studio;

namespace mirabo::seqtool {

namespace {

// Boxes drawn on top of each other hide one another in the editor; the file
// is still sound, so this only warns.
void warnOverlaps(const QString& file, const std::string& bytes)
{
    ObjectList objects;
    SequenceHeader header;
    try {
        parseSequence(linesFromBytes(bytes), file, objects, header);
    } catch (const SequenceError&) {
        // Problems of the file are reported through checkSequence's result, so a parse failure
        // here only skips the overlap warning.
        return;
    }
    for (const auto& [a, b] : overlappingObjects(objects))
        err(QStringLiteral("%1: warning: objects %2 and %3 overlap").arg(file).arg(a).arg(b));
}

bool checkOne(const QString& file)
{
    std::string bytes;
    try {
        bytes = loadBytes(file);
    } catch (const SequenceError& e) {
        err(e.message());
        return false;
    }
    const SequenceCheck result = checkSequence(bytes);
    QStringList kinds;
    for (const auto& [name, count] : result.kinds)
        kinds.append(QStringLiteral("%1 %2").arg(count).arg(name));
    out(QStringLiteral("%1: %2 object(s)%3")
            .arg(file)
            .arg(result.objectCount)
            .arg(
                kinds.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(kinds.join(QStringLiteral(", ")))));
    QStringList connections;
    for (const SequenceConnection& c : result.connections)
        connections.append(QStringLiteral("%1->%2 %3").arg(c.from).arg(c.to).arg(slotName(c.slot)));
    out(QStringLiteral("  connections: %1")
            .arg(connections.isEmpty() ? QStringLiteral("none") : connections.join(QStringLiteral(", "))));
    for (const SequenceProblem& p : result.problems) {
        QString where = file;
        // A line of 0 or less and a negative object mean none, so "file:12: object 3: text"
        // shrinks to "file: text".
        if (p.line > 0)
            where += QStringLiteral(":%1").arg(p.line);
        if (p.object >= 0)
            where += QStringLiteral(": object %1").arg(p.object);
        err(QStringLiteral("%1: %2").arg(where, p.message));
    }
    if (result.sound())
        warnOverlaps(file, bytes);
    out(result.sound() ? QStringLiteral("  sound")
                       : QStringLiteral("  %1 problem(s)").arg(result.problems.size()));
    return result.sound();
}

}  // namespace

int check(const QStringList& files)
{
    bool allSound = true;
    for (const QString& file : files)
        allSound = checkOne(file) && allSound;
    return allSound ? sound : broken;
}

}  // namespace mirabo::seqtool
