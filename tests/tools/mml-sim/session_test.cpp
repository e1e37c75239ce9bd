/*
 * Tests Session, the dialogue logic, with no sockets involved. A Session is fed input through
 * receive() and then polled with next() until it waits for the client. drain turns that stream of
 * data, waits, holds and closes into one string, so expected dialogues read as text. config builds
 * a SessionConfig over a table parsed once, with a fixed clock so header lines never change.
 * Started calls start() and keeps the greeting. Fields such as delayMs, login, pageLines and
 * replay are set per test.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "tools/mml-sim/session.h"

using mirabo::mmlsim::Session;
using mirabo::mmlsim::SessionConfig;

namespace {

const char fixtureTable[] = R"(set exchange TESTEX
command PING
  line PONG
command DISPSUB:*
  header
  start
  line DN 2001
  executed
  end
command MODSUB:*
  busy-first 2
  executed
command DISPALM
  header
  line ALARM 1
  pause 500
  header
  continued
  line ALARM 2
  end
command CREATE
  delay 40
  ordered
  pause 1000
  header
  executed
command LATER
  ordered
  prompt
  pause 200
  header
  executed
command FAIL
  error 17 NO SUCH SUBSCRIBER
command LEAVE
  release
command BULK
  bytes 1000
command LIST
  lines 7 10
command EXIT
  close
command HALF
  text PARTIAL
command HELD
  line BEFORE
  hold
  line AFTER
default
  error 12 UNKNOWN COMMAND
)";

const mirabo::mmlsim::Table& fixture()
{
    // Parsed once on first use; only the table part of the parse result is kept.
    static const mirabo::mmlsim::Table table = mirabo::mmlsim::parseTable(fixtureTable).table;
    return table;
}

SessionConfig config(const mirabo::mmlsim::Table& table = fixture())
{
    SessionConfig c;
    c.table = &table;
    // Header lines read "TESTEX  2026-01-02  03:04:05": the exchange name from the table's set
    // line, then this fixed time.
    c.clock = [] { return std::string("2026-01-02  03:04:05"); };
    return c;
}

// Everything the exchange says until it waits for the client; pauses show
// as [wait MS], a hold as [held], hanging up as [close].
std::string drain(Session& s, std::size_t max = 1 << 20)
{
    // max caps the bytes that one next() may return; the default 1 << 20 is 1048576.
    std::string out;
    for (;;) {
        Session::Output o = s.next(max);
        switch (o.kind) {
        case Session::Output::Data:
            out += o.data;
            break;
        case Session::Output::Wait:
            out += "[wait " + std::to_string(o.waitMs) + "]";
            break;
        case Session::Output::Held:
            return out + "[held]";
        case Session::Output::Idle:
            return out;
        case Session::Output::Close:
            return out + "[close]";
        }
    }
}

std::string talk(Session& s, const std::string& input)
{
    s.receive(input);
    return drain(s);
}

// Starts the session and drains its greeting, so each test begins at the first prompt or login
// question.
struct Started {
    explicit Started(SessionConfig c)
        : session(std::move(c))
    {
        session.start();
        greeting = drain(session);
    }
    Session session;
    std::string greeting;
};

}  // namespace

TEST(Session, ShowsThePromptEchoesAndAnswers)
{
    Started s(config());
    EXPECT_EQ(s.greeting, "<");
    // The echo uses CR LF whatever line end was typed, and commands match regardless of case.
    EXPECT_EQ(talk(s.session, "ping;\r\n"), "ping;\r\nPONG\r\n<");
    EXPECT_EQ(talk(s.session, "DISPSUB:DN=2001;\r\n"),
        "DISPSUB:DN=2001;\r\nTESTEX  2026-01-02  03:04:05\r\nSTART\r\nDN 2001\r\nEXECUTED\r\nEND\r\n<");
}

TEST(Session, AcceptsEveryUsualLineEndAndEditing)
{
    struct Case {
        std::string input;
        std::string output;
    };
    // Backspace and DEL erase one character and echo BS, space, BS; on an empty line they echo
    // nothing. Other control bytes are dropped, text after the semicolon is ignored, a line
    // without a semicolon still matches, and an empty command just gets a new prompt.
    const Case cases[] = {
        {"PING;\r", "PING;\r\nPONG\r\n<"},
        {"PING;\r\n", "PING;\r\nPONG\r\n<"},
        {std::string("PING;\r\0", 7), "PING;\r\nPONG\r\n<"},
        {"PING;\n", "PING;\r\nPONG\r\n<"},
        {"PIX\bNG;\r", "PIX\b \bNG;\r\nPONG\r\n<"},
        {"PIX\x7fNG;\r", "PIX\b \bNG;\r\nPONG\r\n<"},
        {"\b\bPING;\r", "PING;\r\nPONG\r\n<"},
        {"  Ping ; ignored\r", "  Ping ; ignored\r\nPONG\r\n<"},
        {"\r", "\r\n<"},
        {"   ;\r", "   ;\r\n<"},
        {"PI\x01NG;\r", "PING;\r\nPONG\r\n<"},
        {"PING\r", "PING\r\nPONG\r\n<"},
        {"PING;\r\nPING;\r\n", "PING;\r\nPONG\r\n<PING;\r\nPONG\r\n<"},
    };
    for (const Case& c : cases) {
        Started s(config());
        EXPECT_EQ(talk(s.session, c.input), c.output) << c.input;
    }
}

TEST(Session, AnswersTheConventionalLines)
{
    struct Case {
        std::string command;
        std::string answer;
    };
    // LATER sends the prompt together with ORDERED, so its later result opens with CR LF to start
    // on a fresh line. CREATE's delay comes before ORDERED.
    const Case cases[] = {
        {"FAIL", "NOT ACCEPTED\r\nFAULT CODE 17\r\nNO SUCH SUBSCRIBER\r\n<"},
        {"NOSUCH", "NOT ACCEPTED\r\nFAULT CODE 12\r\nUNKNOWN COMMAND\r\n<"},
        {"LEAVE", "CONNECTION RELEASED\r\nCONNECTION CLOSED\r\n"},
        {"HALF", "PARTIAL\r\n<"},
        {"DISPALM",
            "TESTEX  2026-01-02  03:04:05\r\nALARM 1\r\n[wait 500]TESTEX  2026-01-02  03:04:05\r\n"
            "CONTINUED\r\nALARM 2\r\nEND\r\n<"},
        {"CREATE", "[wait 40]ORDERED\r\n[wait 1000]TESTEX  2026-01-02  03:04:05\r\nEXECUTED\r\n<"},
        {"EXIT", "CONNECTION CLOSED\r\n[close]"},
        {"LATER", "ORDERED\r\n<[wait 200]\r\nTESTEX  2026-01-02  03:04:05\r\nEXECUTED\r\n<"},
    };
    for (const Case& c : cases) {
        Started s(config());
        const std::string echo = c.command + ";\r\n";
        EXPECT_EQ(talk(s.session, echo), echo + c.answer) << c.command;
    }
}

TEST(Session, ReleasedSessionWaitsForALineEndBeforeItPrompts)
{
    struct Case {
        std::string input;
        std::string output;
    };
    // After the release only a line end (the connect) counts; what is typed
    // before it is neither echoed nor answered.
    const Case cases[] = {
        {"", ""},
        {"PING;", ""},
        {"\r", "<"},
        {"PING;\r", "<"},
        {"\r\nPING;\r\n", "<PING;\r\nPONG\r\n<"},
        {"\rLEAVE;\r\rPING;\r", "<LEAVE;\r\nCONNECTION RELEASED\r\nCONNECTION CLOSED\r\n<PING;\r\nPONG\r\n<"},
    };
    for (const Case& c : cases) {
        Started s(config());
        // LEAVE ends the answer with no prompt and leaves the session released.
        ASSERT_EQ(talk(s.session, "LEAVE;\r"), "LEAVE;\r\nCONNECTION RELEASED\r\nCONNECTION CLOSED\r\n");
        EXPECT_EQ(talk(s.session, c.input), c.output) << c.input;
    }
}

TEST(Session, AHeldAnswerGoesOnOnlyOnceReleased)
{
    Started s(config());
    EXPECT_EQ(talk(s.session, "HELD;\r"), "HELD;\r\nBEFORE\r\n[held]");
    // What is typed meanwhile waits behind the answer, as behind a pause.
    EXPECT_EQ(talk(s.session, "PING;\r"), "[held]");
    // release() lets the held answer go on; the PING queued behind it is answered afterwards.
    s.session.release();
    EXPECT_EQ(drain(s.session), "AFTER\r\n<PING;\r\nPONG\r\n<");
    // The release stands for the rest of the session.
    EXPECT_EQ(talk(s.session, "HELD;\r"), "HELD;\r\nBEFORE\r\nAFTER\r\n<");
}

TEST(Session, TableWithoutDefaultStillRefusesUnknownCommands)
{
    const mirabo::mmlsim::Table bare = mirabo::mmlsim::parseTable("command PING\n  line PONG\n").table;
    Started s(config(bare));
    // Without a default entry the session falls back to fault 12 UNKNOWN COMMAND.
    EXPECT_EQ(talk(s.session, "X;\r"), "X;\r\nNOT ACCEPTED\r\nFAULT CODE 12\r\nUNKNOWN COMMAND\r\n<");
}

TEST(Session, BusyAFewTimesThenSucceedsForEachConnection)
{
    // A fresh Session on each pass: busy-first 2 gives two FUNCTION BUSY answers and then
    // EXECUTED, counted per session.
    for (int connection = 0; connection < 2; ++connection) {
        Started s(config());
        std::vector<std::string> answers;
        for (int i = 0; i < 4; ++i)
            answers.push_back(talk(s.session, "MODSUB:DN=1;\r"));
        const std::string busy = "MODSUB:DN=1;\r\nNOT ACCEPTED\r\nFUNCTION BUSY\r\n<";
        const std::string done = "MODSUB:DN=1;\r\nEXECUTED\r\n<";
        EXPECT_EQ(answers, (std::vector<std::string>{busy, busy, done, done}));
    }
}

TEST(Session, DelayBeforeEveryAnswerAddsToTheEntryDelay)
{
    SessionConfig c = config();
    // This delay is added before every answer's own delay.
    c.delayMs = 300;
    Started s(c);
    EXPECT_EQ(talk(s.session, "PING;\r"), "PING;\r\n[wait 300]PONG\r\n<");
    // 300 plus CREATE's 40 gives 340; the first 19 bytes are 9 of echo and 10 of the wait marker.
    EXPECT_EQ(talk(s.session, "CREATE;\r").substr(0, 19), "CREATE;\r\n[wait 340]");
}

TEST(Session, HangsUpAndIgnoresInputAfterwards)
{
    Started s(config());
    EXPECT_EQ(talk(s.session, "EXIT;\r"), "EXIT;\r\nCONNECTION CLOSED\r\n[close]");
    // After the close, further input only reports the close again.
    EXPECT_EQ(talk(s.session, "PING;\r"), "[close]");
}

TEST(Session, GeneratesPrintoutsOfExactSize)
{
    Started s(config());
    const std::string out = talk(s.session, "BULK;\r");
    const std::string head = "BULK;\r\n";
    ASSERT_TRUE(out.starts_with(head));
    ASSERT_TRUE(out.ends_with("\r\n<"));
    // Drops the echo and the final prompt but keeps the body's last CR LF.
    const std::string body = out.substr(head.size(), out.size() - head.size() - 1);
    EXPECT_EQ(body.size(), 1000u);
    EXPECT_EQ(std::count(body.begin(), body.end(), '\n'), 14);  // 13 lines of 74 bytes, one of 38
    EXPECT_EQ(body.substr(0, 9), "00000001 ");
    // 13 × 74 = 962 is where the 14th line starts.
    EXPECT_EQ(body.substr(13 * 74, 9), "00000014 ");

    const std::string list = talk(s.session, "LIST;\r");
    // Seven lines of 12 bytes each (an 8-digit number, a space, a letter, CR LF), plus the prompt.
    EXPECT_EQ(list.size(), std::string("LIST;\r\n").size() + 7 * 12 + 1);
    EXPECT_NE(list.find("\r\n00000007 P\r\n<"), std::string::npos) << list;
}

TEST(Session, SmallChunksCarryTheSameBytes)
{
    Started whole(config());
    Started dribbled(config());
    // The same commands go to two sessions; draining one of them 7 bytes at a time must give the
    // same bytes as draining the other whole.
    for (const std::string command : {"DISPSUB:DN=1;\r", "BULK;\r", "DISPALM;\r"}) {
        whole.session.receive(command);
        dribbled.session.receive(command);
        EXPECT_EQ(drain(dribbled.session, 7), drain(whole.session)) << command;
    }
}

TEST(Session, LoginAsksUntilRightOrThreeFailures)
{
    struct Case {
        std::vector<std::string> answers;  // lines the client types
        std::string dialogue;
    };
    // Each wrong attempt, whether the user or the password is wrong, prints LOGIN INCORRECT and
    // asks again; the third failure closes. The password line shows only CR LF.
    const Case cases[] = {
        {{"system", "secret"}, "USERNAME:system\r\nPASSWORD:\r\n<"},
        {{"system", "wrong", "system", "secret"},
            "USERNAME:system\r\nPASSWORD:\r\nLOGIN INCORRECT\r\nUSERNAME:system\r\nPASSWORD:\r\n<"},
        {{"intruder", "secret", "system", "secret"},
            "USERNAME:intruder\r\nPASSWORD:\r\nLOGIN INCORRECT\r\nUSERNAME:system\r\nPASSWORD:\r\n<"},
        {{"a", "b", "c", "d", "system", "secret"},
            "USERNAME:a\r\nPASSWORD:\r\nLOGIN INCORRECT\r\nUSERNAME:c\r\nPASSWORD:\r\nLOGIN INCORRECT\r\n"
            "USERNAME:system\r\nPASSWORD:\r\n<"},
        {{"a", "b", "c", "d", "e", "f"},
            "USERNAME:a\r\nPASSWORD:\r\nLOGIN INCORRECT\r\nUSERNAME:c\r\nPASSWORD:\r\nLOGIN INCORRECT\r\n"
            "USERNAME:e\r\nPASSWORD:\r\nLOGIN INCORRECT\r\n[close]"},
    };
    for (const Case& c : cases) {
        SessionConfig cfg = config();
        cfg.login = true;
        cfg.user = "system";
        cfg.password = "secret";
        Session s(cfg);
        s.start();
        std::string dialogue = drain(s);
        for (const std::string& line : c.answers)
            dialogue += talk(s, line + "\r\n");
        EXPECT_EQ(dialogue, c.dialogue);
    }
}

TEST(Session, PasswordIsNeitherEchoedNorLogged)
{
    SessionConfig cfg = config();
    cfg.login = true;
    cfg.user = "system";
    cfg.password = "secret";
    Session s(cfg);
    s.start();
    drain(s);
    // receive returns the part of the input that may be logged; the username line comes back
    // unchanged.
    EXPECT_EQ(s.receive("system\r\n"), "system\r\n");
    std::string logged = s.receive("sec");
    logged += s.receive("ret\r\nPING;\r\n");
    // The password bytes are withheld across two receive calls, but its line end and everything
    // after it are kept.
    EXPECT_EQ(logged, "\r\nPING;\r\n");
    const std::string out = drain(s);
    EXPECT_EQ(out.find("sec"), std::string::npos);
    EXPECT_EQ(out, "system\r\nPASSWORD:\r\n<PING;\r\nPONG\r\n<");
    for (const std::string& event : s.takeEvents())
        EXPECT_EQ(event.find("secret"), std::string::npos) << event;
}

TEST(Session, PagesLongAnswers)
{
    SessionConfig cfg = config();
    cfg.pageLines = 3;
    Started s(cfg);
    // With pageLines 3: three 12-byte lines, then "-- MORE --" with no line end.
    EXPECT_EQ(talk(s.session, "LIST;\r"), "LIST;\r\n00000001 J\r\n00000002 K\r\n00000003 L\r\n-- MORE --");
    EXPECT_EQ(talk(s.session, " "), "\r\n00000004 M\r\n00000005 N\r\n00000006 O\r\n-- MORE --");
    // Any key continues, not only space.
    EXPECT_EQ(talk(s.session, "x"), "\r\n00000007 P\r\n<");
    // The LF of a CR LF that arrives after the page filled is no key.
    EXPECT_EQ(talk(s.session, "LIST;\r").size(), std::string("LIST;\r\n").size() + 3 * 12 + 10);
    EXPECT_EQ(talk(s.session, "\n"), "");
    // The CR continues the page; the lone LF before it did not.
    EXPECT_EQ(talk(s.session, "\r").substr(0, 12), "\r\n00000004 M");
    // Finishes that answer before the next test step.
    talk(s.session, "\r");
    // Q drops the rest of the answer but keeps the prompt.
    EXPECT_EQ(talk(s.session, "LIST;\r").size(), std::string("LIST;\r\n").size() + 3 * 12 + 10);
    EXPECT_EQ(talk(s.session, "q"), "\r\n<");
    // Short answers never stop, nor does a page that ends with the answer.
    EXPECT_EQ(talk(s.session, "PING;\r"), "PING;\r\nPONG\r\n<");
    cfg.pageLines = 7;
    Started exact(cfg);
    // An answer of exactly pageLines lines ends with the prompt and no marker.
    EXPECT_EQ(talk(exact.session, "LIST;\r").size(), std::string("LIST;\r\n").size() + 7 * 12 + 1);
}

TEST(Session, RecordedAnswersComeFirstInOrder)
{
    // Each entry is a command, its output, and whether the exchange hung up.
    const mirabo::mmlsim::Replay replay({
        {"PING", "RECORDED 1\r\n<", false},
        {"DISPSUB:DN=1", "SUB\r\n<", false},
        {"PING", "RECORDED 2\r\n<", false},
        {"BYE", "GONE\r\n", true},
        {"CUT", "NO PROMPT\r\n", false},
    });
    SessionConfig cfg = config();
    cfg.replay = &replay;
    Started s(cfg);
    EXPECT_EQ(talk(s.session, "ping;\r"), "ping;\r\nRECORDED 1\r\n<");
    EXPECT_EQ(talk(s.session, "PING;\r"), "PING;\r\nRECORDED 2\r\n<");
    // A repeated command takes its recorded answers in order and starts over after the last one.
    EXPECT_EQ(talk(s.session, "PING;\r"), "PING;\r\nRECORDED 1\r\n<");
    EXPECT_EQ(talk(s.session, "dispsub:dn=1;\r"), "dispsub:dn=1;\r\nSUB\r\n<");
    EXPECT_EQ(
        talk(s.session, "FAIL;\r"), "FAIL;\r\nNOT ACCEPTED\r\nFAULT CODE 17\r\nNO SUCH SUBSCRIBER\r\n<");
    // A recorded answer without a prompt that does not hang up still gets a prompt added.
    EXPECT_EQ(talk(s.session, "CUT;\r"), "CUT;\r\nNO PROMPT\r\n<");
    EXPECT_EQ(talk(s.session, "BYE;\r"), "BYE;\r\nGONE\r\n[close]");
}

TEST(Session, ClientEchoingForItselfGetsNoEcho)
{
    Started s(config());
    // With echo off the input is not sent back, but an empty line still gets CR LF and the prompt.
    s.session.setEcho(false);
    EXPECT_EQ(talk(s.session, "PING;\r\n"), "PONG\r\n<");
    EXPECT_EQ(talk(s.session, "\r\n"), "\r\n<");
}
