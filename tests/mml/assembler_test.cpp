/*
 * Tests line assembly through RecordingHost, mostly from a table in which each Answer gives a
 * command, the bytes the exchange answers with, the printouts that must finish and events that
 * must occur in order. run() primes a fresh host with sendCommand, feeds the bytes as chunks
 * within one tick and then gives a quiet tick, so a trailing prompt gets the silence it needs to
 * complete. A second table test feeds every answer cut at each byte, and then byte by byte, and
 * requires the same result as whole feeding; partial-line events are ignored because they depend
 * on the split. Further tests cover prompt timing, the 255-character line limit, partial lines,
 * the release character, sub-command END, reconnecting after a connection end and echo
 * recognition.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/mml/assembly_host.h"

namespace mirabo::mml::test {
namespace {

// One table row; name also becomes the suffix of the generated test name.
struct Answer {
    const char* name;
    const char* command;
    uint32_t autoRelease;  // traffic setting 8
    std::string bytes;     // what the exchange sends, ending with its prompt
    // Lines of each printout that finished, in order; an empty vector means no printout finished
    // within the two ticks of run().
    std::vector<std::vector<std::string>> printouts;
    uint32_t flags;                    // of the last printout
    uint32_t faultCode;                // of the last printout
    std::vector<std::string> actions;  // events that must occur, in this order
};

// Starts with "MIRABO-SIM  ", which RecordingHost::classify puts in class 1. Expected printouts
// begin with this line, or with an empty line when the answer had none.
const std::string kHeader = "MIRABO-SIM  2026-12-12  21:30:00";

// The echoed command line never appears in a printout. Backspace example: "AB\bC" becomes "AC",
// and "\bD" at a line start becomes "D". In "\x07T\tAB" both the bell and the tab are dropped,
// which leaves "TAB". In the row whose echo lacks its ";", the follow-up is NEXT;, the eighth
// simulated list.
const Answer kAnswers[] = {
    {"PlainAnswerEndsAtThePrompt", "DISPSUB:DN=2001;", 0,
        "DISPSUB:DN=2001;\r\n" + kHeader
            + "\r\nSTART\r\nSUBSCRIBER DATA\r\n\r\n  DN 2001\r\n\r\nEXECUTED\r\nEND\r\n<",
        {{kHeader, "START", "SUBSCRIBER DATA", "", "  DN 2001", "", "EXECUTED", "END"}}, 0x1 | 0x200 | 0x20,
        0, {"start", "end", "prompt", "queued"}},
    {"ErrorLineWithFaultCode", "XYZ;", 0, "XYZ;\r\nNOT ACCEPTED\r\nFAULT CODE 12\r\nUNKNOWN COMMAND\r\n<",
        {{"", "NOT ACCEPTED", "FAULT CODE 12", "UNKNOWN COMMAND"}}, 0x2 | 0x40 | 0x20, 12,
        {"start", "error NOT ACCEPTED", "end", "prompt"}},
    {"BusyAfterErrorLine", "MODSUB:DN=1;", 0, "MODSUB:DN=1;\r\nNOT ACCEPTED\r\nFUNCTION BUSY\r\n<",
        {{"", "NOT ACCEPTED", "FUNCTION BUSY"}}, 0x2 | 0x10 | 0x20, 0, {"error NOT ACCEPTED", "busy", "end"}},
    {"EndLineArmsReleaseAtThePrompt", "DISPTIME;", 1, "DISPTIME;\r\n" + kHeader + "\r\nSTART\r\nEND\r\n<", {},
        0, 0, {"start", "prompt", "release"}},
    {"ReleaseLineEndsThePrintout", "DISPALM;", 0, "DISPALM;\r\nSTART\r\nALARM 1\r\nCONNECTION RELEASED\r\n<",
        {{"", "START", "ALARM 1"}}, 0x1 | 0x20, 0, {"start", "end", "released", "prompt"}},
    {"TrailingBlankLinesAreDropped", "LIST;", 0, "LIST;\r\nSTART\r\nA\r\n   \r\n\r\n<", {{"", "START", "A"}},
        0x1 | 0x20, 0, {"end", "prompt"}},
    {"BackspaceRemovesACharacter", "X;", 0, "X;\r\nSTART\r\nAB\bC\r\n\bD\r\n<", {{"", "START", "AC", "D"}},
        0x1 | 0x20, 0, {"end"}},
    {"ControlCharactersAreDropped", "X;", 0, "X;\r\n\nSTART\r\n\x07T\tAB\r\n<", {{"", "START", "TAB"}},
        0x1 | 0x20, 0, {"end"}},
    {"AcknowledgementLineIsStored", "CREATESUB:DN=1;", 0, "CREATESUB:DN=1;\r\nORDERED\r\n<",
        {{"", "ORDERED"}}, 0x100 | 0x20, 0, {"start", "end", "prompt"}},
    {"HeaderLineStartsNothing", "X;", 0, "X;\r\n" + kHeader + "\r\n<", {}, 0, 0, {"prompt", "queued"}},
    {"EchoLineWithoutPromptSendsTheFollowUp", "DISPTIME;", 0, "\r\nDISPTIME\r\nSTART\r\nT\r\n<", {}, 0, 0,
        {"start", "prompt", "send NEXT;"}},
    {"SubCommandPromptCompletes", "X;", 0, "X;\r\nSTART\r\nA\r\n-- MORE --", {{"", "START", "A"}}, 0x1 | 0x20,
        0, {"end", "prompt"}},
};

// Parameterised over kAnswers; the fixture holds no state of its own.
class AssemblyTable : public ::testing::TestWithParam<Answer> { };

// Copies out what the checks need, because the RecordingHost lives only inside run(); wholeEvents
// has no "part " events.
struct Outcome {
    std::vector<std::string> events;
    std::vector<std::string> wholeEvents;
    std::vector<Finished> finished;
};

// Feeds the bytes as the given chunks within one tick, then a quiet tick.
Outcome run(const Answer& answer, const std::vector<std::string>& chunks)
{
    // A fresh host for every run, so whole, split and dribbled feeding all start from the same
    // state.
    RecordingHost host;
    // Must come before sendCommand, which reads kSetAutoRelease when it arms kCmdReleaseArmed.
    host.settings[kSetAutoRelease] = answer.autoRelease;
    host.sendCommand(answer.command);
    host.tick(chunks);
    // The quiet tick lets a prompt that ends the bytes complete (see PromptNeedsATickOfSilence).
    host.tick({});
    return {host.events, host.wholeEvents(), host.finished};
}

std::vector<std::vector<std::string>> linesOf(const Outcome& host)
{
    std::vector<std::vector<std::string>> out;
    for (const Finished& f : host.finished)
        out.push_back(f.lines);
    return out;
}

TEST_P(AssemblyTable, WholeAnswerGivesItsPrintoutsAndActions)
{
    const Answer& answer = GetParam();
    const Outcome host = run(answer, {answer.bytes});
    EXPECT_EQ(linesOf(host), answer.printouts);
    // Flags, fault code and command are checked only when a printout finished; command comes from
    // lastCommand, which Printout::start captured.
    if (!host.finished.empty()) {
        EXPECT_EQ(host.finished.back().flags, answer.flags);
        EXPECT_EQ(host.finished.back().faultCode, answer.faultCode);
        EXPECT_EQ(host.finished.back().command, answer.command);
    }
    // Actions must appear as an ordered subsequence of events: each search starts where the
    // previous action was found, so other events may come in between.
    auto at = host.events.begin();
    for (const std::string& action : answer.actions) {
        at = std::find(at, host.events.end(), action);
        ASSERT_NE(at, host.events.end()) << "missing, or out of order: " << action;
    }
}

TEST_P(AssemblyTable, SplittingAtAnyByteChangesNothing)
{
    const Answer& answer = GetParam();
    const Outcome whole = run(answer, {answer.bytes});
    // Two chunks in the same tick, for example cut 4 of "XYZ;\r\n..." splits between ";" and "\r";
    // every cut from 1 to size-1 is tried.
    for (std::size_t cut = 1; cut < answer.bytes.size(); ++cut) {
        const Outcome split = run(answer, {answer.bytes.substr(0, cut), answer.bytes.substr(cut)});
        ASSERT_EQ(split.wholeEvents, whole.wholeEvents) << "cut at " << cut;
        ASSERT_EQ(linesOf(split), linesOf(whole)) << "cut at " << cut;
    }
    // Each byte becomes its own chunk, still within one tick, so each gets its own
    // bytesArrived/feed pair.
    std::vector<std::string> bytes;
    for (const char c : answer.bytes)
        bytes.emplace_back(1, c);
    const Outcome dribbled = run(answer, bytes);
    EXPECT_EQ(dribbled.wholeEvents, whole.wholeEvents);
    EXPECT_EQ(linesOf(dribbled), linesOf(whole));
}

// Row names serve as test names, so they must stay unique and contain only letters and digits.
INSTANTIATE_TEST_SUITE_P(Answers, AssemblyTable, ::testing::ValuesIn(kAnswers),
    [](const ::testing::TestParamInfo<Answer>& info) { return std::string(info.param.name); });

// No command is sent, so the host starts from its constructed state.
TEST(Assembly, PromptNeedsATickOfSilence)
{
    struct Case {
        std::vector<std::vector<std::string>> ticks;
        bool completes;
    };
    // "ab<" completes because the prompt may close a line that already has text. A line break
    // after "<" cancels it. "-- MORE --" may span two ticks, provided a quiet tick follows.
    const Case cases[] = {
        {{{"<"}, {}}, true},
        {{{"<", "x"}, {}}, false},    // a byte in the same tick cancels it
        {{{"<"}, {"x"}, {}}, false},  // so does one in the next tick
        {{{"ab<"}, {}}, true},
        {{{"<\r\n"}, {}}, false},
        {{{"-- MO"}, {"RE --"}, {}}, true},
    };
    for (const Case& c : cases) {
        RecordingHost host;
        for (const auto& tick : c.ticks)
            host.tick(tick);
        // Exactly one prompt event counts as completed; zero or two both count as not completed.
        const bool prompted = std::count(host.events.begin(), host.events.end(), "prompt") == 1;
        EXPECT_EQ(prompted, c.completes) << c.ticks.front().front();
    }
}

// A 256th character on a line closes the first 255 as a complete line. 600 characters therefore
// give 255 + 255 + 90. Exactly 255 characters with no line end stay pending, because no 256th
// character arrived.
TEST(Assembly, LineOf256CharactersBreaksAfter255)
{
    struct Case {
        std::string bytes;
        std::vector<std::string> lines;  // complete lines
        std::string pending;             // the line still open
    };
    const std::string a255(255, 'A');
    const Case cases[] = {
        {a255 + "B\r\n", {a255, "B"}, ""},
        {a255 + "BC", {a255}, "BC"},
        {a255, {}, a255},
        {std::string(600, 'Z') + "\r\n", {std::string(255, 'Z'), std::string(255, 'Z'), std::string(90, 'Z')},
            ""},
    };
    for (const Case& c : cases) {
        RecordingHost host;
        host.tick({c.bytes});
        std::vector<std::string> lines;
        // substr(5) strips the "line " prefix.
        for (const std::string& event : host.events)
            if (event.rfind("line ", 0) == 0)
                lines.push_back(event.substr(5));
        EXPECT_EQ(lines, c.lines);
        // pendingLine is the unterminated remainder, for example "BC" after the 255 A's.
        EXPECT_EQ(host.assembler.pendingLine(), c.pending);
    }
}

// Each chunk without a line end reports a partial line holding everything so far. A lone "\r"
// completes the line, with no "\n" needed.
TEST(Assembly, PartialLinesCarryTheWholeLineSoFar)
{
    RecordingHost host;
    host.tick({"AB", "CD", "E\r"});
    std::vector<std::string> lines;
    for (const std::string& event : host.events)
        if (event.rfind("part ", 0) == 0 || event.rfind("line ", 0) == 0)
            lines.push_back(event);
    const std::vector<std::string> expected = {"part AB", "part ABCD", "line ABCDE"};
    EXPECT_EQ(lines, expected);
}

TEST(Assembly, ReleaseCharacterMarksARelease)
{
    RecordingHost host;
    // Set directly on the assembler; the simulated lists contain no release character.
    host.assembler.setReleaseChar(0x04);
    host.sendCommand("X;");
    host.tick({"X;\r\nSTART\r\nA\x04"});
    const std::vector<std::string> tail = {"released", "part A"};
    ASSERT_GE(host.events.size(), 2u);
    // Release is reported before the still-open partial line "A" is passed on, and the printout is
    // still finished.
    EXPECT_EQ(std::vector<std::string>(host.events.end() - 2, host.events.end()), tail);
    ASSERT_EQ(host.finished.size(), 1u);
}

TEST(Assembly, EndLineInSubCommandModeSendsTheEndCommandFirst)
{
    RecordingHost host;
    host.settings[kSetAutoRelease] = 2;
    // "-- MORE --" plus a quiet tick leaves the dialogue at the sub-command prompt. lastCommand
    // and flags are then set by hand, because sendCommand would tick a plain "<".
    host.tick({"-- MORE --"});
    host.tick({});
    host.assembler.lastCommand = "SUB;";
    host.assembler.flags = kCmdReleaseArmed;
    host.events.clear();
    host.tick({"SUB;\r\nSTART\r\nEND\r\n-- MORE --"});
    host.tick({});
    // "END;" is the ninth simulated list; under auto-release setting 2 it must be sent, and the
    // release must stay armed for the prompt.
    auto send = std::find(host.events.begin(), host.events.end(), "send END;");
    ASSERT_NE(send, host.events.end());
    EXPECT_TRUE(host.assembler.flags & kCmdReleaseAtPrompt);
}

TEST(Assembly, ConnectionEndAfterReleaseConnectsAgain)
{
    struct Case {
        uint32_t holdAfterRelease;
        bool connects;
        bool waits;
    };
    // Hold-after-release 0 must reconnect at once; 1 must instead leave waitRequest set with no
    // connect event.
    for (const Case c : {Case{0, true, false}, Case{1, false, true}}) {
        RecordingHost host;
        host.settings[kSetHoldAfterRelease] = c.holdAfterRelease;
        host.sendCommand("DISPTIME;");
        host.tick({"DISPTIME;\r\nSTART\r\nEND\r\n<"});
        host.tick({});
        // Precondition: a finished answer under auto-release leaves the assembler watching for the
        // connection end.
        ASSERT_TRUE(host.assembler.flags & kCmdWatchConnectionEnd);
        host.tick({"\r\nCONNECTION CLOSED\r\n"});
        const bool connected = std::count(host.events.begin(), host.events.end(), "connect") == 1;
        EXPECT_EQ(connected, c.connects);
        EXPECT_EQ(host.assembler.waitRequest, c.waits);
        // Across all three ticks exactly one printout finishes, in either case.
        EXPECT_EQ(host.finished.size(), 1u);
    }
}

TEST(Echo, LineMatchesTheCommandOrLacksOneCharacter)
{
    struct Case {
        const char* line;
        const char* command;
        bool echo;
    };
    // Leading blanks are ignored and one missing character is tolerated (";" or the inner "I").
    // Two missing, one extra, an empty line or a preceding "<" are all rejected.
    const Case cases[] = {
        {"DISPTIME;", "DISPTIME;", true},
        {"   DISPTIME;", "DISPTIME;", true},
        {"DISPTIME", "DISPTIME;", true},
        {"DSPTIME;", "DISPTIME;", true},
        {"DISPTIM", "DISPTIME;", false},
        {"DISPTIME;X", "DISPTIME;", false},
        {"", "", false},
        {"<DISPTIME;", "DISPTIME;", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isEcho(c.line, c.command), c.echo) << c.line;
}

}  // namespace
}  // namespace mirabo::mml::test
