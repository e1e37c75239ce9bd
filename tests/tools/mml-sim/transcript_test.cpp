/*
 * Tests the transcript format. formatRecords() writes one text record per line of data, escaping
 * bytes that would not survive as text, and parseTranscript() reads the records back or reports
 * the first bad line. recordedAnswers() pairs each command the client typed with the answer the
 * exchange gave, leaving out the exchange's echo.
 */
#include <gtest/gtest.h>

#include "tools/mml-sim/transcript.h"

using mirabo::mmlsim::Record;

namespace {

std::vector<Record> parse(const std::string& text)
{
    std::optional<mirabo::mmlsim::TranscriptError> error;
    auto records = mirabo::mmlsim::parseTranscript(text, error);
    // The streamed message is built only when the check fails, which is when error is set.
    EXPECT_FALSE(error) << error->line << ": " << error->message;
    return records;
}

}  // namespace

TEST(Transcript, RecordsReadAsOneLinePerLineOfData)
{
    // Data is split after each line feed, so "END\r\n<" becomes two records, the first ending in
    // escaped \r\n.
    EXPECT_EQ(mirabo::mmlsim::formatRecords('E', 3, "T", "END\r\n<"), "E 3 T END\\r\\n\nE 3 T <\n");
    // A backslash is doubled, a tab becomes \t, control and high bytes become \xNN, and a trailing
    // space becomes \x20 so it cannot be lost.
    EXPECT_EQ(mirabo::mmlsim::formatRecords('C', 1, "T", "A\\B\t\x1b\x7f\xff "),
        "C 1 T A\\\\B\\t\\x1b\\x7f\\xff\\x20\n");
    // Spaces inside the data stay literal.
    EXPECT_EQ(mirabo::mmlsim::formatRecords('N', 1, "T", "a b"), "N 1 T a b\n");
}

TEST(Transcript, EveryByteSurvivesTheRoundTrip)
{
    std::string all;
    for (int i = 0; i < 256; ++i)
        all += char(i);
    const std::string text = "# comment\n"
        + mirabo::mmlsim::formatRecords('E', 2, "2026-12-12T21:30:00.123", all)
        + mirabo::mmlsim::formatRecords('C', 2, "2026-12-12T21:30:01.000", " x ");
    const auto records = parse(text);
    std::string joined;
    for (const Record& r : records) {
        if (r.direction == 'E')
            joined += r.bytes;
    }
    EXPECT_EQ(joined, all);
    // The 256 bytes are split after byte 0x0a into two E records, and the C record makes three.
    ASSERT_EQ(records.size(), 3u);  // the data's line feed ends the first record
    // The leading and trailing spaces of " x " come back unchanged.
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
        std::optional<mirabo::mmlsim::TranscriptError> error;
        EXPECT_TRUE(mirabo::mmlsim::parseTranscript(c.text, error).empty()) << c.text;
        ASSERT_TRUE(error) << c.text;
        EXPECT_EQ(error->line, c.line) << c.text;
        EXPECT_NE(error->message.find(c.mentions), std::string::npos) << error->message;
    }
}

TEST(Transcript, FindsEachCommandWithItsAnswerWithoutTheEcho)
{
    // Connection 1 types whole lines, connection 2 one key at a time with
    // the echo coming back between the keys, as a terminal user does.
    const auto records = parse("N 1 T connect 127.0.0.1:5000\n"
                               "E 1 T <\n"
                               "C 1 T disp:x;\\r\\n\n"
                               "E 1 T disp:x;\\r\\n\n"
                               "E 1 T LINE 1\\r\\n\n"
                               "E 1 T <\n"
                               "C 1 T \\r\\n\n"
                               "E 1 T \\r\\n<\n"
                               "C 1 T bye;\\r\n"
                               "E 1 T bye;\\r\\nGONE\\r\\n\n"
                               "N 1 T close exchange\n"
                               "E 2 T <\n"
                               "C 2 T D\n"
                               "E 2 T D\n"
                               "C 2 T X\\x7f\n"
                               "E 2 T X\\x08 \\x08\n"
                               "C 2 T ;\n"
                               "E 2 T ;\n"
                               "C 2 T \\r\n"
                               "E 2 T \\r\\n\n"
                               "E 2 T ANSWER\\r\\n<\n"
                               "N 2 T close client\n");
    // A command is upper-cased and loses its ';' and line ending. An empty line gives no answer,
    // and a bare CR ends a command as well as CR LF.
    const auto answers = mirabo::mmlsim::recordedAnswers(records);
    ASSERT_EQ(answers.size(), 3u);
    EXPECT_EQ(answers[0].command, "DISP:X");
    // The echoed command line is removed, and the output runs up to the next command, prompt
    // included.
    EXPECT_EQ(answers[0].output, "LINE 1\r\n<");
    EXPECT_FALSE(answers[0].hangsUp);
    EXPECT_EQ(answers[1].command, "BYE");
    EXPECT_EQ(answers[1].output, "GONE\r\n");
    // The exchange closing the connection after the answer sets hangsUp.
    EXPECT_TRUE(answers[1].hangsUp);
    // DEL removed the X typed before it, and the echo of backspace, space and backspace is not
    // part of the answer.
    EXPECT_EQ(answers[2].command, "D");
    EXPECT_EQ(answers[2].output, "ANSWER\r\n<");
    EXPECT_FALSE(answers[2].hangsUp);
}
