// Sequence files from a shared folder: coordinates that would overflow the
// box computations refuse the file with its line, and one unreadable file
// leaves the others loadable.

#include <gtest/gtest.h>

#include <QString>
#include <filesystem>

#include "studio/sequence/file_lines.h"
#include "studio/sequence/sequence_cache.h"
#include "studio/sequence/sequence_error.h"
#include "studio/sequence/sequence_file.h"
#include "tests/support/temp_dir.h"

namespace mirabo::studio {
namespace {

// The header and two objects whose fields are all unset.
QStringList chainLines()
{
    QStringList lines;
    for (int i = 0; i < lineOf(2, 0); ++i)
        lines.append(QString());
    return lines;
}

TEST(SequenceLoad, CoordinatesBeyondTheLimitRefuseTheFileWithTheirLine)
{
    struct Row {
        int offset;
        const char* value;
        bool refused;
    };
    const Row rows[] = {
        {block::topLeftX, "2147483000", true},
        {block::bottomRightY, "-2147483000", true},
        {block::bottomRightX, "1000001", true},
        {block::topLeftY, "1000000", false},
        {block::topLeftX, "-1000000", false},
    };
    for (const Row& row : rows) {
        QStringList lines = chainLines();
        const int at = lineOf(1, row.offset);
        lines[at] = QLatin1String(row.value);
        ObjectList objects;
        SequenceHeader header;
        try {
            parseSequence(lines, QStringLiteral("FAR.SEQ"), objects, header);
            EXPECT_FALSE(row.refused) << row.value;
        } catch (const SequenceError& e) {
            EXPECT_TRUE(row.refused) << row.value << ": " << e.what();
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("FAR.SEQ: line %1: object 1: ").arg(at + 1)))
                << e.what();
            EXPECT_TRUE(e.message().contains(QLatin1String(row.value))) << e.what();
        }
    }
}

TEST(SequenceLoad, AnUnreadableFileIsReportedAndTheOthersLoad)
{
    mirabo::test::TempDir dir;
    const std::string good = bytesFromLines(chainLines());
    for (const char* name : {"A.SEQ", "C.SEQ"})
        ASSERT_TRUE(mirabo::test::writeFile(dir.file(name), good));
    // A regular file by its type whose reading fails.
    std::filesystem::create_symlink("/proc/self/mem", dir.path() / "B.SEQ");
    SequenceCache cache;
    QStringList failures;
    cache.loadAll(QString::fromStdString(dir.path().string()), QStringLiteral("*.SEQ"), false, &failures);
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures[0].startsWith(QString::fromStdString(dir.file("B.SEQ")) + QStringLiteral(": ")))
        << failures[0].toStdString();
    QStringList names = cache.names();
    names.sort();
    EXPECT_EQ(names, (QStringList{QStringLiteral("A.SEQ"), QStringLiteral("C.SEQ")}));
}

}  // namespace
}  // namespace mirabo::studio
