// The simple interface and transmissions end to end: libmml with the generic
// target driver and telnet.prt against mml-sim on loopback.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>

#include "platform/msgwnd.h"
#include "tests/mml/channel_fixture.h"
#include "tests/support/process.h"

namespace mirabo::mml::test {
namespace {

using Clock = std::chrono::steady_clock;
using mirabo::test::Simulator;

// Pumps the message loop so libmml and telnet.prt make progress on this thread, checking `done`
// about once a millisecond until it holds or `timeout` runs out. It returns `done()` checked once
// more after the loop, so a condition met during the last pump still counts. A predicate that is
// always false turns it into a timed wait that keeps pumping, which the tests use to let late
// sends or endings show.
bool pumpUntil(
    const std::function<bool()>& done, std::chrono::milliseconds timeout = std::chrono::seconds(15))
{
    const auto deadline = Clock::now() + timeout;
    while (!done() && Clock::now() < deadline) {
        // Dispatches what is pending for the channel, including the calls into sourceProc, so
        // every event recorded in `feed` arrives from inside this call.
        msgwnd_process_pending();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
}

// The client's command source: lines handed out on request, and what the
// module told it.
struct LineSource {
    // Commands handed out one per MMLEV_NEXT_LINE request, in order.
    std::vector<std::string> lines;
    // Index of the next line to hand out. It equals lines.size() once all are out, which is also
    // when MMLEV_AT_END answers true. Tests that reuse a feed reset it by hand.
    std::size_t next = 0;
    // Texts reported by MMLEV_SENDING, in the order the module sent them.
    std::vector<std::string> sent;
    // Texts of each MMLEV_PAUSED, such as "Paused (error detected)" or a text given to
    // MML_ISource_Pause.
    std::vector<std::string> pauses;
    std::vector<std::string> errors;
    bool ended = false;
    // Counts MMLEV_ELEMENT_ENDED events, while `ended` only records that one came, so tests can
    // check that an end is reported exactly once.
    int endings = 0;
};
// Global because sourceProc is a plain function registered through MMLSOURCE and receives no
// context pointer. SetUp and each table case reset it to a fresh LineSource.
LineSource feed;

// The command source registered by registerSource. It answers the module's requests from `feed`
// and records every notification there. Unknown events return 0.
int32_t sourceProc(uint32_t event, MMLMSG* msg)
{
    switch (event) {
    case MMLEV_NEXT_LINE:
        // Returning 0 tells the module that no line was produced. `next` is left unchanged, so
        // later requests keep getting 0.
        if (feed.next >= feed.lines.size())
            return 0;
        // snprintf cuts the line to msg->bufferSize including the NUL. `next` advances only here,
        // so each line is handed out once.
        std::snprintf(msg->buffer, msg->bufferSize, "%s", feed.lines[feed.next++].c_str());
        return 1;
    case MMLEV_AT_END:
        // True once the last line has been handed out, not after a further failed request. The
        // single-step test relies on this.
        return feed.next >= feed.lines.size();
    case MMLEV_SENDING:
        feed.sent.emplace_back(msg->text);
        return 0;
    case MMLEV_PAUSED:
        feed.pauses.emplace_back(msg->text);
        return 0;
    case MMLEV_ERROR_LINE:
        feed.errors.emplace_back(msg->text);
        return 0;
    case MMLEV_ELEMENT_ENDED:
        feed.ended = true;
        ++feed.endings;
        return 0;
    default:
        return 0;
    }
}

// Splits a send result into its lines. It starts at result.buffer, steps with
// MML_ISimple_GetNextLine, and stops after lineCount lines or at a null next pointer. A null
// buffer gives an empty vector.
std::vector<std::string> lines(const MMLSENDRESULT& result)
{
    std::vector<std::string> out;
    for (const char* line = result.buffer; line && out.size() < result.lineCount;
         line = MML_ISimple_GetNextLine(line))
        out.emplace_back(line);
    return out;
}

// Whole-line match only. "SUBSCRIBER DELETED" does not match a longer line that merely contains
// it.
bool contains(const std::vector<std::string>& list, const std::string& text)
{
    return std::find(list.begin(), list.end(), text) != list.end();
}

// Each test builds its own Simulator and opens a channel to it with the "itumml.trg" target.
// Table-driven tests open and close a channel per case and set `channel` to 0 afterwards, so
// TearDown only cleans up what is still open.
class Transmission : public ::testing::Test {
protected:
    // Clears lines and records a previous test left in the global feed.
    void SetUp() override { feed = LineSource{}; }
    void TearDown() override
    {
        if (channel) {
            // Unregisters the source before the channel is closed.
            MML_ISource_Done(channel);
            MML_IMaster_CloseChannel(channel);
        }
    }

    // The ASSERTs return only from this helper on failure. The calling test goes on with the
    // channel it got, and its own checks then fail.
    void open(int port)
    {
        channel = channels.make(port, "itumml.trg");
        ASSERT_EQ(MML_IMaster_OpenChannel(channel, 0, nullptr), 1) << MML_IMaster_GetLastError(channel);
        ASSERT_EQ(MML_IMaster_VerifyConnection(channel, nullptr, nullptr, 10000), 1);
    }

    // Registers the line source with the source settings changed as given
    // (automatic release off).
    void registerSource(const std::vector<std::pair<int, uint32_t>>& settings = {})
    {
        // Positional fields: the struct size first, the name "test", and sourceProc as the event
        // procedure.
        MMLSOURCE source{sizeof(MMLSOURCE), "test", 1, nullptr, 0, sourceProc, nullptr, nullptr};
        ASSERT_EQ(MML_ISource_Init(channel, &source), 1);
        MMLTRAFFIC traffic{sizeof(MMLTRAFFIC), {}};
        // Starts from the channel's current traffic settings, so only the words changed below
        // differ from them.
        MML_ISource_GetTrafficSettings(channel, &traffic);
        // Set before the caller's pairs are applied, so a caller can still turn automatic release
        // back on.
        traffic.settings[MMLTS_AUTO_RELEASE] = 0;
        for (const auto& [word, value] : settings)
            traffic.settings[word] = value;
        MML_ISource_SetTrafficSettings(channel, &traffic);
    }

    // Returns the MMLSTATUS_* bits. Because `bits` starts at 0, a failing MML_ISource_Status call
    // reads as no bits set.
    uint32_t status()
    {
        uint32_t bits = 0;
        MML_ISource_Status(channel, &bits);
        return bits;
    }

    Channels channels;
    NCCHANNEL channel = 0;
};

// The simple send blocks until the final printout. The "ORDERED" acknowledgement must not appear
// among the returned lines.
TEST_F(Transmission, SimpleCommandWaitsForTheResultAfterAnOrder)
{
    Simulator sim;
    open(sim.port());
    MMLSENDRESULT result{sizeof(MMLSENDRESULT), 0, nullptr, 0, 0, 0, 0};
    ASSERT_EQ(MML_ISimple_SendCommand(channel, "DELSUB:DN=2001;", 10000, &result), 1)
        << MML_IMaster_GetLastError(channel);
    EXPECT_NE(result.sequence, 0u);
    const auto text = lines(result);
    EXPECT_TRUE(contains(text, "SUBSCRIBER DELETED")) << text.size();
    EXPECT_FALSE(contains(text, "ORDERED"));
    // The tail checked is 18 characters long, starting 19 bytes before `length`. That means
    // result.length counts a final NUL that ends the last line.
    EXPECT_EQ(std::string(result.buffer + result.length - 19), "## end of printout");

    // Freeing nulls the buffer but leaves `size` intact. A second free then fails with
    // MMLERR_RESULT_BUFFER, which shows a double free is refused rather than repeated.
    ASSERT_EQ(MML_ISimple_FreeResult(channel, &result), 1);
    EXPECT_EQ(result.buffer, nullptr);
    EXPECT_EQ(result.size, sizeof(MMLSENDRESULT));
    EXPECT_EQ(MML_ISimple_FreeResult(channel, &result), 0);
    EXPECT_EQ(MML_IMaster_GetLastError(channel), uint32_t(MMLERR_RESULT_BUFFER));
}

TEST_F(Transmission, SimpleAnswersCarryFlagsAndFaultCodes)
{
    Simulator sim;
    open(sim.port());
    const struct {
        const char* command;
        const char* line;
        uint32_t flags;
        uint32_t faultCode;
    } cases[] = {
        {"DISPSUB:DN=2001;", "SUBSCRIBER DATA", MMLPF_START | MMLPF_CLASS3 | MMLPF_FINISHED, 0},
        {"NOSUCH:X=1;", "NOT ACCEPTED", MMLPF_ERROR | MMLPF_FAULT_CODE | MMLPF_FINISHED, 12},
    };
    for (const auto& c : cases) {
        MMLSENDRESULT result{sizeof(MMLSENDRESULT), 0, nullptr, 0, 0, 0, 0};
        ASSERT_EQ(MML_ISimple_SendCommand(channel, c.command, 10000, &result), 1) << c.command;
        EXPECT_TRUE(contains(lines(result), c.line)) << c.command;
        // Compared under a mask, so other flag bits may also be set. The unknown command has to
        // carry MMLPF_ERROR and MMLPF_FAULT_CODE with fault code 12.
        EXPECT_EQ(result.flags & c.flags, c.flags) << c.command;
        EXPECT_EQ(result.faultCode, c.faultCode) << c.command;
        EXPECT_EQ(result.lineCount, lines(result).size());
        EXPECT_EQ(MML_ISimple_FreeResult(channel, &result), 1);
    }
}

TEST_F(Transmission, AnUnfinishedPrintoutIsKeptUntilItEnds)
{
    Simulator sim;
    open(sim.port());
    MMLSENDRESULT result{sizeof(MMLSENDRESULT), 0, nullptr, 0, 0, 0, 0};
    const auto before = Clock::now();
    // A zero timeout returns at once with 0 and MMLERR_NOT_FINISHED, and no buffer is handed out
    // for the slow printout.
    EXPECT_EQ(MML_ISimple_SendCommand(channel, "SLOW;", 0, &result), 0);
    EXPECT_LT(Clock::now() - before, std::chrono::milliseconds(500));
    EXPECT_EQ(MML_IMaster_GetLastError(channel), uint32_t(MMLERR_NOT_FINISHED));
    EXPECT_EQ(result.buffer, nullptr);

    MMLSENDRESULT noSequence{sizeof(MMLSENDRESULT), 0, nullptr, 0, 0, 0, 0};
    // An all-zero result struct identifies no pending printout, so GetResult fails with
    // MMLERR_SEND_RESULT instead of waiting.
    EXPECT_EQ(MML_ISimple_GetResult(channel, 100, &noSequence), 0);
    EXPECT_EQ(MML_IMaster_GetLastError(channel), uint32_t(MMLERR_SEND_RESULT));

    // Unlike noSequence, `result` holds what the failed send wrote into it, and with that the kept
    // printout is fetched once it finishes.
    ASSERT_EQ(MML_ISimple_GetResult(channel, 10000, &result), 1) << MML_IMaster_GetLastError(channel);
    EXPECT_NE(result.buffer, nullptr);
    EXPECT_NE(result.flags & MMLPF_FINISHED, 0u);
    EXPECT_EQ(MML_ISimple_FreeResult(channel, &result), 1);
}

TEST_F(Transmission, SimpleCommandsAreRefusedWhileASourceIsRegistered)
{
    Simulator sim;
    open(sim.port());
    registerSource();
    MMLSENDRESULT result{sizeof(MMLSENDRESULT), 0, nullptr, 0, 0, 0, 0};
    EXPECT_EQ(MML_ISimple_SendCommand(channel, "DISPTIME;", 1000, &result), 0);
    EXPECT_EQ(MML_IMaster_GetLastError(channel), uint32_t(MMLERR_SOURCE_EXISTS));
    // With a size other than the struct's, FreeResult reports MMLERR_SEND_RESULT, not the
    // MMLERR_RESULT_BUFFER seen for a null buffer.
    result.size = 12;
    EXPECT_EQ(MML_ISimple_FreeResult(channel, &result), 0);
    EXPECT_EQ(MML_IMaster_GetLastError(channel), uint32_t(MMLERR_SEND_RESULT));
}

// Each case runs on its own simulator and channel. The expected `sent` lists show how the module
// joins, skips or checks lines under the given settings: a line ending in a comma is joined with
// the next, comments and empty lines are dropped unless MMLTS_SEND_COMMENTS is on, and a failing
// command pauses unless MMLTS_PAUSE_ON_ERROR is 0.
TEST_F(Transmission, LinesBecomeCommands)
{
    const struct {
        const char* name;
        std::vector<std::string> lines;
        std::vector<std::pair<int, uint32_t>> settings;
        std::vector<std::string> sent;
        std::vector<std::string> pauses;
    } cases[] = {
        {"continuation", {"DISPSUB:DN=2001,", "CAT=1;", "DISPTIME;"}, {},
            {"DISPSUB:DN=2001,CAT=1;", "DISPTIME;"}, {}},
        {"comments skipped", {"! a note", "", "DISPTIME;"}, {}, {"DISPTIME;"}, {}},
        {"comments sent", {"! a note", "DISPTIME;"}, {{MMLTS_SEND_COMMENTS, 1}}, {"! a note"},
            {"Missing semicolon", "Paused (error detected)"}},
        {"no semicolon check", {"DISPTIME", "DISPTIME;"}, {{MMLTS_SEMICOLON_CHECK, 0}},
            {"DISPTIME", "DISPTIME;"}, {}},
        {"error pause", {"NOSUCH;", "DISPTIME;"}, {}, {"NOSUCH;"}, {"Paused (error detected)"}},
        {"errors ignored", {"NOSUCH;", "DISPTIME;"}, {{MMLTS_PAUSE_ON_ERROR, 0}}, {"NOSUCH;", "DISPTIME;"},
            {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Simulator sim;
        open(sim.port());
        feed = LineSource{};
        feed.lines = c.lines;
        registerSource(c.settings);
        ASSERT_EQ(MML_ISource_Start(channel), 1);
        // Stops at the first pause or at the end, whichever comes first.
        ASSERT_TRUE(pumpUntil([] { return feed.ended || !feed.pauses.empty(); }));
        // Let a wrongly continuing transmission show itself.
        pumpUntil([] { return false; }, std::chrono::seconds(1));
        EXPECT_EQ(feed.sent, c.sent);
        EXPECT_EQ(feed.pauses, c.pauses);
        // A paused transmission has not ended. ended must hold exactly for the cases that expect
        // no pause.
        EXPECT_EQ(feed.ended, c.pauses.empty());
        MML_ISource_Done(channel);
        MML_IMaster_CloseChannel(channel);
        // Zeroed so the next case and TearDown do not close this channel again.
        channel = 0;
    }
}

// Every case pauses at NOSUCH; first. The lists show what follows each resume mode: 0 sends
// NOSUCH; again, 1 sends the remaining three lines, 3 sends only DISPSUB:DN=3;, and -1 sends
// nothing more.
TEST_F(Transmission, ResumeModesAfterAnErrorPause)
{
    const struct {
        int32_t mode;
        std::vector<std::string> sent;
    } cases[] = {
        {0, {"NOSUCH;", "NOSUCH;"}},
        {1, {"NOSUCH;", "DISPSUB:DN=1;", "DISPSUB:DN=2;", "DISPSUB:DN=3;"}},
        {3, {"NOSUCH;", "DISPSUB:DN=3;"}},
        {-1, {"NOSUCH;"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        Simulator sim;
        open(sim.port());
        feed = LineSource{};
        feed.lines = {"NOSUCH;", "DISPSUB:DN=1;", "DISPSUB:DN=2;", "DISPSUB:DN=3;"};
        registerSource();
        ASSERT_EQ(MML_ISource_Start(channel), 1);
        ASSERT_TRUE(pumpUntil([] { return !feed.pauses.empty(); }));
        // While paused, the status shows both transmitting and paused.
        EXPECT_EQ(status() & (MMLSTATUS_TRANSMITTING | MMLSTATUS_PAUSED),
            uint32_t(MMLSTATUS_TRANSMITTING | MMLSTATUS_PAUSED));
        ASSERT_EQ(MML_ISource_Resume(channel, c.mode), 1);
        // Mode 0 repeats the failing command, which pauses again.
        ASSERT_TRUE(pumpUntil([] { return feed.ended || feed.pauses.size() > 1; }));
        EXPECT_EQ(feed.sent, c.sent);
        MML_ISource_Done(channel);
        MML_IMaster_CloseChannel(channel);
        channel = 0;
    }
}

// With three lines, two pauses come, one before each of the first two commands. Each resume lets
// one command go.
TEST_F(Transmission, SingleStepWaitsForEachResumeButNotAtTheEnd)
{
    Simulator sim;
    open(sim.port());
    feed.lines = {"DISPTIME;", "DISPSUB:DN=1;", "DISPSUB:DN=2;"};
    registerSource({{MMLTS_SINGLE_STEP, 1}});
    ASSERT_EQ(MML_ISource_Start(channel), 1);
    for (std::size_t step = 0; step < 2; ++step) {
        ASSERT_TRUE(pumpUntil([&] { return feed.pauses.size() == step + 1; }));
        // A second of pumping shows nothing is sent while the step waits. With step = 0, no
        // command has gone yet.
        pumpUntil([] { return false; }, std::chrono::seconds(1));
        EXPECT_EQ(feed.sent.size(), step) << "sent before the resume";
        EXPECT_EQ(feed.pauses.back(), "Paused (single step)");
        ASSERT_EQ(MML_ISource_Resume(channel, 1), 1);
    }
    // The last command is read at the source's end and goes without a stop.
    ASSERT_TRUE(pumpUntil([] { return feed.ended; }));
    EXPECT_EQ(feed.pauses.size(), 2u);
    EXPECT_EQ(feed.sent, feed.lines);
}

// Each refusal leaves its own error: Start with no source gives MMLERR_NO_SOURCE, Stop before any
// start gives MMLERR_TRANSMISSION_INACTIVE, and a second Start gives MMLERR_TRANSMISSION_ACTIVE.
TEST_F(Transmission, StartPauseStopAndTheirRefusals)
{
    Simulator sim;
    open(sim.port());
    EXPECT_EQ(MML_ISource_Start(channel), 0);
    EXPECT_EQ(MML_IMaster_GetLastError(channel), uint32_t(MMLERR_NO_SOURCE));
    feed.lines = {"SLOW;", "DISPTIME;"};
    registerSource();
    EXPECT_EQ(MML_ISource_Stop(channel), 0);
    EXPECT_EQ(MML_IMaster_GetLastError(channel), uint32_t(MMLERR_TRANSMISSION_INACTIVE));
    ASSERT_EQ(MML_ISource_Start(channel), 1);
    EXPECT_EQ(MML_ISource_Start(channel), 0);
    EXPECT_EQ(MML_IMaster_GetLastError(channel), uint32_t(MMLERR_TRANSMISSION_ACTIVE));
    ASSERT_EQ(MML_ISource_Pause(channel, "by hand"), 1);
    // SLOW; still goes out after the pause is asked for. The three seconds that follow show
    // DISPTIME; held back.
    ASSERT_TRUE(pumpUntil([] { return feed.sent.size() == 1; }));
    pumpUntil([] { return false; }, std::chrono::seconds(3));
    EXPECT_EQ(feed.sent.size(), 1u) << "a paused transmission sent on";
    EXPECT_EQ(feed.pauses, std::vector<std::string>{"by hand"});
    // Stopping a paused transmission ends it: the source hears MMLEV_ELEMENT_ENDED and the
    // transmitting bit clears.
    ASSERT_EQ(MML_ISource_Stop(channel), 1);
    EXPECT_TRUE(feed.ended);
    EXPECT_EQ(status() & MMLSTATUS_TRANSMITTING, 0u);
}

// Builds a simulator table where BUSY8 gets eight `busy` entries and BUSY9 gets nine. Only BUSY9
// leads to a "FUNCTION BUSY" error line and a pause. BUSY8 is held without a pause.
TEST_F(Transmission, BusyAnswersHoldUntilTheCounterReaches128)
{
    mirabo::test::TempDir dir;
    const std::string table = dir.file("busy.tbl");
    std::string text = "command BUSY8\n";
    for (int i = 0; i < 8; ++i)
        text += "  busy\n";
    text += "command BUSY9\n";
    for (int i = 0; i < 9; ++i)
        text += "  busy\n";
    text += "command DISPTIME\n  executed\n";
    ASSERT_TRUE(mirabo::test::writeFile(table, text));
    const struct {
        const char* command;
        bool functionBusy;
    } cases[] = {{"BUSY8;", false}, {"BUSY9;", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        Simulator sim({"--table", table});
        open(sim.port());
        feed = LineSource{};
        feed.lines = {c.command, "DISPTIME;"};
        registerSource();
        ASSERT_EQ(MML_ISource_Start(channel), 1);
        // Not asserted, because in the BUSY8 case no pause ever comes and the full three seconds
        // pass.
        pumpUntil([] { return !feed.pauses.empty(); }, std::chrono::seconds(3));
        EXPECT_EQ(contains(feed.errors, "FUNCTION BUSY"), c.functionBusy);
        EXPECT_EQ(feed.pauses.empty(), !c.functionBusy);
        // Held or paused: the next command waits for the client.
        EXPECT_EQ(feed.sent, std::vector<std::string>{c.command});
        // The same Resume with mode 1 frees both the held and the paused transmission, after which
        // DISPTIME; is sent.
        ASSERT_EQ(MML_ISource_Resume(channel, 1), 1);
        ASSERT_TRUE(pumpUntil([] { return feed.ended; }));
        EXPECT_EQ(feed.sent.back(), "DISPTIME;");
        MML_ISource_Done(channel);
        MML_IMaster_CloseChannel(channel);
        channel = 0;
    }
}

// While a command file runs, it occupies the single source slot. Init by the client is refused
// with MMLERR_SOURCE_EXISTS, and so is a second file. The transcript shows DISPSUB:DN=1, and
// CAT=2; joined across their CRLF lines, with the carriage return written as a literal
// backslash-r, and shows that SKIPPED; was never sent.
TEST_F(Transmission, CommandFileIsTheSourceWhileItRuns)
{
    mirabo::test::TempDir dir;
    // Answers without an end line: the simple settings would release after one.
    ASSERT_TRUE(mirabo::test::writeFile(dir.file("all.tbl"), "command *\n  executed\n"));
    Simulator sim({"--table", dir.file("all.tbl"), "--transcript", dir.file("t.txt")});
    open(sim.port());
    const std::string file = dir.file("cmds.mml");
    ASSERT_TRUE(mirabo::test::writeFile(file, "SKIPPED;\r\nDISPSUB:DN=1,\r\nCAT=2;\r\nSLOW;\r\n"));
    ASSERT_EQ(MML_ISimple_TransmitFile(channel, file.c_str(), 2), 1);
    uint32_t bits = 0;
    ASSERT_EQ(MML_ISource_Status(channel, &bits), 1);
    EXPECT_NE(bits & MMLSTATUS_TRANSMITTING, 0u);
    MMLSOURCE source{sizeof(MMLSOURCE), "test", 1, nullptr, 0, sourceProc, nullptr, nullptr};
    EXPECT_EQ(MML_ISource_Init(channel, &source), 0);
    EXPECT_EQ(MML_IMaster_GetLastError(channel), uint32_t(MMLERR_SOURCE_EXISTS));
    EXPECT_EQ(MML_ISimple_TransmitFile(channel, file.c_str(), 1), 0);
    // The slot is free again once the file has run dry.
    bool registered = false;
    ASSERT_TRUE(
        pumpUntil([&] { return registered || (registered = MML_ISource_Init(channel, &source) == 1); }));
    const std::string transcript = mirabo::test::readFile(dir.file("t.txt"));
    EXPECT_NE(transcript.find("DISPSUB:DN=1,CAT=2;\\r"), std::string::npos) << transcript;
    EXPECT_NE(transcript.find("SLOW;\\r"), std::string::npos) << transcript;
    EXPECT_EQ(transcript.find("SKIPPED"), std::string::npos) << transcript;
}

// Each of the three commands must appear in order. Each one after the first must follow a
// "CONNECTION CLOSED" and then a " <" prompt line.
TEST_F(Transmission, CommandFileWithDefaultSettingsReleasesAndReconnectsAfterEachEnd)
{
    mirabo::test::TempDir dir;
    // The built-in answers end with an end line: each arms a release, the
    // exchange ends the session, and the next command needs a new connect.
    Simulator sim({"--transcript", dir.file("t.txt")});
    open(sim.port());
    const std::string file = dir.file("cmds.mml");
    ASSERT_TRUE(mirabo::test::writeFile(file, "DISPTIME;\r\nDISPSUB:DN=1;\r\nDISPSUB:DN=2;\r\n"));
    ASSERT_EQ(MML_ISimple_TransmitFile(channel, file.c_str(), 1), 1);
    MMLSOURCE source{sizeof(MMLSOURCE), "test", 1, nullptr, 0, sourceProc, nullptr, nullptr};
    bool registered = false;
    ASSERT_TRUE(pumpUntil([&] {
        return registered || (registered = MML_ISource_Init(channel, &source) == 1);
    })) << mirabo::test::readFile(dir.file("t.txt"));
    const std::string transcript = mirabo::test::readFile(dir.file("t.txt"));
    std::size_t at = 0;
    for (const char* command : {"DISPTIME;\\r", "DISPSUB:DN=1;\\r", "DISPSUB:DN=2;\\r"}) {
        const std::size_t next = transcript.find(command, at);
        ASSERT_NE(next, std::string::npos) << command << "\n" << transcript;
        // Every command after the first waited for the end of the session
        // before it and for the prompt of the new one.
        if (at > 0) {
            const std::size_t closed = transcript.find("CONNECTION CLOSED", at);
            // A missing text gives npos, which is larger than any position, so the comparison
            // fails. A later lookup from npos also yields npos.
            EXPECT_LT(closed, next) << command;
            EXPECT_LT(transcript.find(" <\n", closed), next) << command;
        }
        // Starting one past this command keeps the next search from finding the same command again
        // and makes `at` nonzero for the later checks.
        at = next + 1;
    }
}

// Six ways to end a transmission. Each must give the source exactly one MMLEV_ELEMENT_ENDED and
// leave the channel able to start again.
TEST_F(Transmission, EveryWayATransmissionEndsTellsItsSourceOnce)
{
    enum class End { RanDry, ResumeEnd, Overflow, Stop, SourceDone, ChannelClosed };
    const std::string longPart(200, 'A');
    const struct {
        const char* name;
        End how;
        std::vector<std::string> lines;
        std::vector<std::string> sent;
    } cases[] = {
        {"source ran dry", End::RanDry, {"DISPTIME;"}, {"DISPTIME;"}},
        {"resume -1", End::ResumeEnd, {"NOSUCH;", "DISPTIME;"}, {"NOSUCH;"}},
        {"command too long", End::Overflow, {"DISPTIME;", "DISPSUB:X=" + longPart + ",", longPart + ";"},
            {"DISPTIME;"}},
        {"stop", End::Stop, {"SLOW;", "DISPTIME;"}, {"SLOW;"}},
        {"source done", End::SourceDone, {"SLOW;", "DISPTIME;"}, {"SLOW;"}},
        {"channel closed", End::ChannelClosed, {"SLOW;", "DISPTIME;"}, {"SLOW;"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Simulator sim;
        open(sim.port());
        feed = LineSource{};
        feed.lines = c.lines;
        registerSource();
        ASSERT_EQ(MML_ISource_Start(channel), 1);
        // Waits for the first send, or for the end when a case sends nothing.
        ASSERT_TRUE(pumpUntil([] { return feed.ended || !feed.sent.empty(); }));
        switch (c.how) {
        case End::ResumeEnd:
            ASSERT_TRUE(pumpUntil([] { return !feed.pauses.empty(); }));
            ASSERT_EQ(MML_ISource_Resume(channel, -1), 1);
            break;
        case End::Stop:
            ASSERT_EQ(MML_ISource_Stop(channel), 1);
            break;
        case End::SourceDone:
            ASSERT_EQ(MML_ISource_Done(channel), 1);
            break;
        case End::ChannelClosed:
            ASSERT_EQ(MML_IMaster_CloseChannel(channel), 1);
            // Checked with no pumping, so closing the channel must report the end within the close
            // call itself. The case skips the restart because the channel is gone.
            EXPECT_EQ(feed.endings, 1);
            channel = 0;
            continue;
        default:
            break;
        }
        ASSERT_TRUE(pumpUntil([] { return feed.ended; }));
        // Anything still due would show itself now.
        pumpUntil([] { return false; }, std::chrono::milliseconds(300));
        EXPECT_EQ(feed.endings, 1);
        EXPECT_EQ(feed.sent, c.sent);
        EXPECT_EQ(status() & MMLSTATUS_TRANSMITTING, 0u);
        if (c.how == End::SourceDone) {
            // MML_ISource_Done removed the registration, so Start fails until the source is
            // registered again.
            EXPECT_EQ(MML_ISource_Start(channel), 0);
            EXPECT_EQ(MML_IMaster_GetLastError(channel), uint32_t(MMLERR_NO_SOURCE));
            registerSource();
        }
        // Nothing of the old transmission is left: a new one starts and runs.
        feed.lines = {"DISPSUB:DN=9;"};
        // Only lines and next are reset. sent and endings keep counting, so the new run must bring
        // endings to 2.
        feed.next = 0;
        ASSERT_EQ(MML_ISource_Start(channel), 1) << MML_IMaster_GetLastError(channel);
        ASSERT_TRUE(pumpUntil([] { return feed.endings == 2; }));
        EXPECT_EQ(feed.sent.back(), "DISPSUB:DN=9;");
        MML_ISource_Done(channel);
        MML_IMaster_CloseChannel(channel);
        channel = 0;
    }
}

// A command file stops at NOSUCH; and stays paused. Resume mode 1 sends DISPSUB:DN=1;, while Stop
// ends the file without sending it. A successful Init shows the file has left the source slot.
TEST_F(Transmission, CommandFilePausedAtAnErrorIsResumedOrStoppedByTheClient)
{
    const struct {
        const char* name;
        bool resume;
        bool lastSent;
    } cases[] = {{"resumed", true, true}, {"stopped", false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        mirabo::test::TempDir dir;
        Simulator sim({"--transcript", dir.file("t.txt")});
        open(sim.port());
        const std::string file = dir.file("cmds.mml");
        ASSERT_TRUE(mirabo::test::writeFile(file, "DISPTIME;\r\nNOSUCH;\r\nDISPSUB:DN=1;\r\n"));
        ASSERT_EQ(MML_ISimple_TransmitFile(channel, file.c_str(), 1), 1);
        const uint32_t paused = MMLSTATUS_TRANSMITTING | MMLSTATUS_PAUSED;
        // With no callback, the status bits are the only way to see that the pause has come.
        ASSERT_TRUE(pumpUntil([&] { return (status() & paused) == paused; }))
            << mirabo::test::readFile(dir.file("t.txt"));
        // Nobody hears a command file's events, so the pause holds until the
        // client acts on the channel.
        pumpUntil([] { return false; }, std::chrono::milliseconds(500));
        EXPECT_EQ(status() & paused, paused);
        if (c.resume)
            ASSERT_EQ(MML_ISource_Resume(channel, 1), 1);
        else
            ASSERT_EQ(MML_ISource_Stop(channel), 1);
        MMLSOURCE source{sizeof(MMLSOURCE), "test", 1, nullptr, 0, sourceProc, nullptr, nullptr};
        bool registered = false;
        ASSERT_TRUE(
            pumpUntil([&] { return registered || (registered = MML_ISource_Init(channel, &source) == 1); }));
        const std::string transcript = mirabo::test::readFile(dir.file("t.txt"));
        EXPECT_NE(transcript.find("NOSUCH;\\r"), std::string::npos);
        EXPECT_EQ(transcript.find("DISPSUB:DN=1;\\r") != std::string::npos, c.lastSent) << transcript;
        MML_ISource_Done(channel);
        MML_IMaster_CloseChannel(channel);
        channel = 0;
    }
}

}  // namespace
}  // namespace mirabo::mml::test
