/*
 * Checks that a recorded transcript can be turned back into command and answer pairs. parse feeds
 * text to parseTranscript and fails the test if an error is reported. recordedAnswers then pairs
 * each command typed on a connection with the output that followed it, without the server's echo.
 * Each record is one line: a kind letter, a connection number, T, and the escaped bytes.
 */
#include <gtest/gtest.h>

#include "tools/mml-sim/replay.h"

namespace {

std::vector<mirabo::transcript::Record> parse(const std::string& text)
{
    std::optional<mirabo::transcript::TranscriptError> error;
    auto records = mirabo::transcript::parseTranscript(text, error);
    // gtest builds the streamed message only when the check fails, so error is dereferenced only
    // when it is set.
    EXPECT_FALSE(error) << error->line << ": " << error->message;
    return records;
}

}  // namespace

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
    // Three commands remain, upper-cased and without the semicolon: the empty line on connection 1
    // gets only a prompt, and DEL erases X on connection 2.
    const auto answers = mirabo::mmlsim::recordedAnswers(records);
    ASSERT_EQ(answers.size(), 3u);
    EXPECT_EQ(answers[0].command, "DISP:X");
    EXPECT_EQ(answers[0].output, "LINE 1\r\n<");
    EXPECT_FALSE(answers[0].hangsUp);
    EXPECT_EQ(answers[1].command, "BYE");
    EXPECT_EQ(answers[1].output, "GONE\r\n");
    // BYE hangs up because the exchange then closed the connection. Connection 2 was closed by the
    // client, so its answer does not count as a hang-up.
    EXPECT_TRUE(answers[1].hangsUp);
    EXPECT_EQ(answers[2].command, "D");
    EXPECT_EQ(answers[2].output, "ANSWER\r\n<");
    EXPECT_FALSE(answers[2].hangsUp);
}
