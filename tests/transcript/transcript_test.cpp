/*
 * Tests the transcript text format in both directions. formatRecords turns a direction letter, a
 * connection number, a time text and raw bytes into one text record per line of data, escaping
 * backslash, tab, control bytes, high bytes and a trailing space. parseTranscript reads such text
 * back into Records, leaves comment lines out, and on bad input reports the first bad line through
 * its optional error.
 */
#include <gtest/gtest.h>

#include "transcript/transcript.h"

using mirabo::transcript::Record;

namespace {

std::vector<Record> parse(const std::string& text)
{
    std::optional<mirabo::transcript::TranscriptError> error;
    auto records = mirabo::transcript::parseTranscript(text, error);
    // The helper expects a clean parse: any error fails the calling test, and the records are
    // returned either way.
    EXPECT_FALSE(error) << error->line << ": " << error->message;
    return records;
}

}  // namespace

TEST(Transcript, RecordsReadAsOneLinePerLineOfData)
{
    // A line feed ends a record, so "END\r\n<" becomes two E records: the first holds the escaped
    // CR LF, the second just "<".
    EXPECT_EQ(mirabo::transcript::formatRecords('E', 3, "T", "END\r\n<"), "E 3 T END\\r\\n\nE 3 T <\n");
    EXPECT_EQ(mirabo::transcript::formatRecords('C', 1, "T", "A\\B\t\x1b\x7f\xff "),
        "C 1 T A\\\\B\\t\\x1b\\x7f\\xff\\x20\n");
    EXPECT_EQ(mirabo::transcript::formatRecords('N', 1, "T", "a b"), "N 1 T a b\n");
}

TEST(Transcript, EveryByteSurvivesTheRoundTrip)
{
    std::string all;
    for (int i = 0; i < 256; ++i)
        all += char(i);
    const std::string text = "# comment\n"
        + mirabo::transcript::formatRecords('E', 2, "2026-12-12T21:30:00.123", all)
        + mirabo::transcript::formatRecords('C', 2, "2026-12-12T21:30:01.000", " x ");
    const auto records = parse(text);
    std::string joined;
    for (const Record& r : records) {
        if (r.direction == 'E')
            joined += r.bytes;
    }
    EXPECT_EQ(joined, all);
    // The 256 bytes hold one line feed (byte 10), which splits the E data into two records; the C
    // record makes three.
    ASSERT_EQ(records.size(), 3u);  // the data's line feed ends the first record
    EXPECT_EQ(records.back(), (Record{'C', 2, "2026-12-12T21:30:01.000", " x "}));
}

TEST(Transcript, ReportsTheFirstBadLine)
{
    struct Case {
        std::string text;
        int line;
        std::string mentions;
    };
    const Case cases[] = {
        {"E 1 T ok\nX 1 T bad\n", 2, "direction"},
        {"E one T text\n", 1, "connection"},
        {"\n\nE 1\n", 3, "time"},
        {"E 1 T \\q\n", 1, "escape"},
        {"E 1 T \\x4\n", 1, "escape"},
        {"E 1 T end\\\n", 1, "escape"},
    };
    for (const Case& c : cases) {
        std::optional<mirabo::transcript::TranscriptError> error;
        // A bad line yields no records at all, even when good lines come before it.
        EXPECT_TRUE(mirabo::transcript::parseTranscript(c.text, error).empty()) << c.text;
        ASSERT_TRUE(error) << c.text;
        EXPECT_EQ(error->line, c.line) << c.text;
        EXPECT_NE(error->message.find(c.mentions), std::string::npos) << error->message;
    }
}
