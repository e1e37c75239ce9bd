// Reads the input as a .SEQ file, as the studio and mirabo-seq do. Whatever
// reads must write, read back to the same objects and write the same bytes
// again; the checker must agree with the reader on the objects it finds.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "studio/sequence/comma_text.h"
#include "studio/sequence/file_lines.h"
#include "studio/sequence/sequence_check.h"
#include "studio/sequence/sequence_error.h"
#include "studio/sequence/sequence_file.h"

using namespace mirabo::studio;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const QStringList lines = linesFromBytes(bytes);
    const SequenceCheck check = checkSequence(bytes);
    parseHeaderOnly(lines);
    for (const QString& line : lines) {
        const QStringList items = fromCommaText(line);
        if (fromCommaText(toCommaText(items)) != items)
            std::abort();
    }

    ObjectList objects;
    SequenceHeader header;
    try {
        parseSequence(lines, QStringLiteral("FUZZ.SEQ"), objects, header);
    } catch (const SequenceError&) {
        if (!objects.isEmpty())
            std::abort();
        return 0;
    }
    if (check.objectCount != objects.count())
        std::abort();
    const std::string written = bytesFromLines(sequenceLines(objects, header));
    ObjectList again;
    SequenceHeader againHeader;
    parseSequence(linesFromBytes(written), QStringLiteral("FUZZ.SEQ"), again, againHeader);
    if (!(again == objects) || !(againHeader == header))
        std::abort();
    if (bytesFromLines(sequenceLines(again, againHeader)) != written)
        std::abort();
    return 0;
}
