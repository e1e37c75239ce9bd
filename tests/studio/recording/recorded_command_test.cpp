/*
 * Checks the text helpers behind recording, from a raw printout to a recorded object. They find
 * which command a printout answers and build the script that resends it. They decide which
 * terminators close a recorded printout or a listening session, and they join lines back into
 * printout text.
 */
#include <gtest/gtest.h>

#include "tests/support/qt_printers.h"

#include "studio/recording/recorded_command.h"

using namespace mirabo::studio;

namespace {

struct PickCase {
    const char* name;
    const char* text;
    const char* command;
};

class Pick : public ::testing::TestWithParam<PickCase> { };

TEST_P(Pick, TakesTheCommandAfterThePrompt)
{
    EXPECT_EQ(pickCommand(QString::fromLatin1(GetParam().text)), QString::fromLatin1(GetParam().command));
}

// The command runs from the last prompt before the first semicolon up to and including that
// semicolon. With no semicolon it runs to the end of the text, and with no prompt it starts at the
// beginning.
INSTANTIATE_TEST_SUITE_P(Cases, Pick,
    ::testing::Values(PickCase{"prompt_and_command", "<ABCD;\r\nEXECUTED\r\n", "ABCD;"},
        PickCase{"parameters_kept", "<ABCD:X=1;\r\nEND\r\n", "ABCD:X=1;"},
        PickCase{"up_to_the_first_semicolon", "X;Y;", "X;"},
        PickCase{"no_prompt_from_the_start", "ABCD;", "ABCD;"},
        PickCase{"last_prompt_before_the_semicolon", "<\r\n<DISPSUB:DN=2001;\r\n", "DISPSUB:DN=2001;"},
        PickCase{"a_prompt_after_the_semicolon_is_not_used", "<A;\r\nEND\r\n<", "A;"},
        PickCase{"header_before_the_prompt", "MIRABO-SIM 12:00\r\n<DISPTIME;\r\nEXECUTED\r\n", "DISPTIME;"},
        PickCase{"no_semicolon_after_the_last_prompt", "OLD<NEW<DISPTIME", "DISPTIME"},
        PickCase{"no_semicolon_no_prompt", "DISPTIME", "DISPTIME"}, PickCase{"empty", "", ""},
        PickCase{"bare_semicolon", "<;", ";"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RecordedScript, IsThirteenLinesSendingTheCommand)
{
    // The script sends the command, tests the answer for NOT ACCEPTED and, near its end, calls
    // PauseSequence; the lines between are not pinned here.
    const QStringList script = recordedScript(QStringLiteral("ABCD:X=1;"));
    ASSERT_EQ(script.size(), 13);
    EXPECT_EQ(script.at(0), QStringLiteral("     begin"));
    EXPECT_EQ(script.at(1), QStringLiteral("          //Handling of command: 'ABCD:X=1;'"));
    EXPECT_EQ(script.at(2), QStringLiteral("          Command:='ABCD:X=1;'"));
    EXPECT_EQ(script.at(3), QStringLiteral("          Result:=SendCommand(Command);"));
    EXPECT_EQ(script.at(4), QStringLiteral("          if pos('NOT ACCEPTED',Result)=0 then"));
    EXPECT_EQ(script.at(10), QStringLiteral("               PauseSequence;"));
    EXPECT_EQ(script.at(12), QStringLiteral("     end;"));
    // Only lines 2 and 3 depend on the command.
    const QStringList other = recordedScript(QStringLiteral("X;"));
    for (int i = 0; i < 13; ++i)
        EXPECT_EQ(script.at(i) == other.at(i), i != 1 && i != 2) << i;
}

struct EndCase {
    const char* name;
    const char* text;
    bool recordDone;
    bool listenDone;
};

class PrintoutEnd : public ::testing::TestWithParam<EndCase> { };

TEST_P(PrintoutEnd, IsSeenByItsTerminator)
{
    const QString text = QString::fromLatin1(GetParam().text);
    EXPECT_EQ(recordedPrintoutComplete(text), GetParam().recordDone);
    EXPECT_EQ(listeningEnds(text), GetParam().listenDone);
}

// A recording ends only on EXECUTED or END followed by CR LF, found anywhere in the text, or on a
// colon as the very last character. Listening ends only on ORDERED with CR LF, which does not end
// a recording.
INSTANTIATE_TEST_SUITE_P(Cases, PrintoutEnd,
    ::testing::Values(EndCase{"executed", "<ABCD;\r\nEXECUTED\r\n", true, false},
        EndCase{"end", "<ABCD:X=1;\r\nEND\r\n", true, false},
        EndCase{"executed_without_line_end", "<ABCD;\r\nEXECUTED", false, false},
        EndCase{"end_with_bare_line_feed", "<ABCD;\r\nEND\n", false, false},
        EndCase{"no_terminator_yet", "<ABCD;\r\nSUBSCRIBER DATA\r\n", false, false},
        EndCase{"contained_in_a_longer_line", "COMMAND EXECUTED\r\n", true, false},
        EndCase{"colon_alone", ":", true, false}, EndCase{"colon_as_a_line", ":\r\n", false, false},
        EndCase{"ordered", "<CREATESUB:DN=1;\r\nORDERED\r\n", false, true},
        EndCase{"ordered_without_line_end", "ORDERED", false, false}, EndCase{"empty", "", false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PrintoutText, EndsEveryLineWithCrLf)
{
    EXPECT_EQ(printoutText({QStringLiteral("<A;"), QStringLiteral("END")}), QStringLiteral("<A;\r\nEND\r\n"));
    // An empty list gives an empty string, not a lone CR LF.
    EXPECT_EQ(printoutText({}), QString());
}

}  // namespace
