// Runs the input as a parameter program over a printout: the lines before the
// first empty line are the program, the rest is the printout. A program may
// end in a conversion error and nothing else; whatever it collects must come
// from the printout's columns.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "studio/runner/parameter_program.h"
#include "studio/sequence/file_lines.h"

using namespace mirabo::studio;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QStringList lines = linesFromBytes(std::string_view(reinterpret_cast<const char*>(data), size));
    const qsizetype gap = lines.indexOf(QString());
    const QStringList program = gap < 0 ? lines : lines.mid(0, gap);
    const QStringList printout = gap < 0 ? QStringList{} : lines.mid(gap + 1);
    qsizetype longest = 0;
    for (const QString& line : printout)
        longest = std::max(longest, line.size());

    QStringList collected;
    ProgramContext context{printout, collected, false, {}};
    try {
        const QString value = runParameterProgram(program, 7, context);
        if (value.size() > longest && value != QLatin1String("7") && value != QLatin1String(" "))
            std::abort();
    } catch (const AnalysisError&) {
    }
    for (const QString& entry : collected) {
        if (entry.size() > longest && entry != QLatin1String(" "))
            std::abort();
    }
    return 0;
}
