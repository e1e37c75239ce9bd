#include "studio/sequence/file_lines.h"
#include "studio/sequence/sequence_error.h"
#include "studio/sequence/sequence_file.h"
#include "tools/mirabo-seq/commands.h"
#include "tools/mirabo-seq/output.h"

using namespace mirabo::studio;

namespace mirabo::seqtool {

// Through the model, as the studio reads and saves: a file the studio wrote
// comes out byte for byte the same.
int copy(const QString& in, const QString& outFile)
{
    try {
        ObjectList objects;
        SequenceHeader header;
        parseSequence(loadLines(in), in, objects, header);
        saveBytes(outFile, bytesFromLines(sequenceLines(objects, header)));
    } catch (const SequenceError& e) {
        err(e.message());
        return broken;
    }
    return sound;
}

}  // namespace mirabo::seqtool
