#include "studio/recording/log_import.h"
#include "studio/recording/record_edits.h"
#include "studio/sequence/file_lines.h"
#include "studio/sequence/sequence_error.h"
#include "studio/sequence/sequence_file.h"
#include "tools/mirabo-seq/commands.h"
#include "tools/mirabo-seq/output.h"

using namespace mirabo::studio;

namespace mirabo::seqtool {

// Every log is read before the sequence is touched, and the sequence is
// written once at the end through a temporary file: a refused line or an
// unreadable log leaves the sequence file as it was.
int import(const QString& sequence, const QStringList& logs, bool fresh, int rows)
{
    QStringList commands;
    bool whole = true;
    for (const QString& log : logs) {
        const ImportedCommands imported = commandsOfFile(log);
        for (const QString& problem : imported.problems)
            err(problem);
        whole = whole && imported.whole;
        commands += imported.commands;
    }
    if (!whole) {
        err(QStringLiteral("%1: not written").arg(sequence));
        return broken;
    }
    if (commands.isEmpty()) {
        err(QStringLiteral("%1: no commands to import, not written").arg(sequence));
        return broken;
    }
    try {
        ObjectList objects = ObjectList::newSequence();
        SequenceHeader header;
        if (!fresh)
            parseSequence(loadLines(sequence), sequence, objects, header);
        const std::vector<int> made = appendRecordedCommands(objects, header, commands, rows);
        if (made.size() != std::size_t(commands.size())) {
            err(QStringLiteral("%1: has no object to place the commands below").arg(sequence));
            return broken;
        }
        saveBytes(sequence, bytesFromLines(sequenceLines(objects, header)));
        out(QStringLiteral("%1: %2 command object(s) imported, %3 object(s) in all")
                .arg(sequence)
                .arg(made.size())
                .arg(objects.count()));
    } catch (const SequenceError& e) {
        err(e.message());
        return broken;
    }
    return sound;
}

}  // namespace mirabo::seqtool
