#include "studio/sequence/file_lines.h"
#include "studio/sequence/sequence_error.h"
#include "studio/sequence/sequence_file.h"
#include "studio/sequence/sequence_layout.h"
#include "tools/mirabo-seq/commands.h"
#include "tools/mirabo-seq/output.h"

using namespace mirabo::studio;

namespace mirabo::seqtool {

// Rewrites each file in place through a temporary file, so a failed write
// leaves the file as it was.
int layout(const QStringList& files, int rows)
{
    bool allDone = true;
    for (const QString& file : files) {
        try {
            ObjectList objects;
            SequenceHeader header;
            parseSequence(loadLines(file), file, objects, header);
            layOut(objects, rows);
            saveBytes(file, bytesFromLines(sequenceLines(objects, header)));
            out(QStringLiteral("%1: %2 object(s) laid out").arg(file).arg(objects.count()));
        } catch (const SequenceError& e) {
            err(e.message());
            allDone = false;
        }
    }
    return allDone ? sound : broken;
}

}  // namespace mirabo::seqtool
