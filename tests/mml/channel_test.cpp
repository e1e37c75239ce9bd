// Sources and sinks on a channel whose scripted driver hands out exactly the
// chunks a test gives it, one per read; JavaTimerTick runs one poll pass.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "mml_target.h"
#include "platform/msgwnd.h"
#include "tests/mml/channel_fixture.h"
#include "tests/support/loopback.h"

namespace mirabo::mml::test {
namespace {

// The callbacks are plain functions that cannot capture, so they record into these globals. SetUp
// resets the two lists and the two switches, but not takeError or takenBuffer.
std::vector<Heard> sourceHeard;
std::vector<Heard> sinkHeard;
bool refuseReading = false;
bool takeInEvent53 = false;
uint32_t takeError = 99;
const char* takenBuffer = nullptr;

int32_t sourceProc(uint32_t event, MMLMSG* msg)
{
    Heard heard;
    heard.event = event;
    heard.line = msg && msg->text ? msg->text : "";
    sourceHeard.push_back(heard);
    // Returns 0 for every event, source events included.
    return 0;
}

int32_t sinkProc(uint32_t event, MMLSINKMSG* msg)
{
    // Permission queries are answered but not recorded; returning 0 keeps the bytes in the channel
    // until a later tick.
    if (event == MMLEV_MAY_RECEIVE)
        return refuseReading ? 0 : 1;
    Heard heard;
    heard.event = event;
    heard.line = msg && msg->line ? msg->line : "";
    heard.lineClass = msg ? msg->lineClass : 0;
    if (event == MMLEV_PRINTOUT) {
        // Walks the NUL-separated lines with GetNextLine, stopping at lineCount or at a null next
        // line.
        for (const char* line = msg->buffer; line && heard.lines.size() < msg->lineCount;
             line = MML_ISink_GetNextLine(line))
            heard.lines.emplace_back(line);
        heard.flags = msg->flags;
        heard.faultCode = msg->faultCode;
        // "(none)" distinguishes a null command from an empty one.
        heard.command = msg->command ? msg->command : "(none)";
        // Takes the printout from inside its own notification and keeps the error and buffer
        // pointer for the test to inspect afterwards.
        if (takeInEvent53) {
            MML_ISink_TakePrintout(msg->channel, msg->sink, msg->buffer);
            takeError = MML_IMaster_GetLastError(msg->channel);
            takenBuffer = msg->buffer;
        }
    }
    sinkHeard.push_back(heard);
    return 1;
}

std::vector<uint32_t> eventsOf(const std::vector<Heard>& heard)
{
    std::vector<uint32_t> out;
    for (const Heard& h : heard)
        out.push_back(h.event);
    return out;
}

class ChannelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        sourceHeard.clear();
        sinkHeard.clear();
        refuseReading = takeInEvent53 = false;
        // Every test gets a fresh listener, channel directory, script binding and an open channel
        // on scripted.trg.
        channel = channels.make(listener.port(), "scripted.trg");
        ASSERT_EQ(MML_IMaster_OpenChannel(channel, 0, nullptr), 1);
    }
    void TearDown() override
    {
        // The source is unregistered before the close; the return value is ignored when no source
        // was registered.
        MML_ISource_Done(channel);
        MML_IMaster_CloseChannel(channel);
    }

    void registerSource(const char* text1 = nullptr, const char* text2 = nullptr)
    {
        // The two texts reach the driver's connect call, as "connect(operator,secret,1)" shows.
        MMLSOURCE source{sizeof(MMLSOURCE), "test", 42, nullptr, 0, sourceProc, text1, text2};
        ASSERT_EQ(MML_ISource_Init(channel, &source), 1);
    }
    MMLSINKHANDLE registerSink(uintptr_t userData = 0)
    {
        // userData is returned by MML_ISink_GetUserData.
        MMLSINK sink{sizeof(MMLSINK), nullptr, userData, nullptr, 0, sinkProc, nullptr, nullptr};
        return MML_ISink_Init(channel, &sink);
    }
    // The exchange shows its prompt, and a tick of silence completes it.
    void connect()
    {
        // The first tick reads the prompt and the second, quiet tick completes it; calls() then
        // discards the driver calls logged so far.
        script.push(channel, "<");
        JavaTimerTick();
        JavaTimerTick();
        script.calls(channel);
    }
    void noAutoRelease()
    {
        // Reads, changes one value and writes back, so the other settings keep their values.
        MMLTRAFFIC traffic{sizeof(MMLTRAFFIC), {}};
        MML_ISource_GetTrafficSettings(channel, &traffic);
        traffic.settings[MMLTS_AUTO_RELEASE] = 0;
        MML_ISource_SetTrafficSettings(channel, &traffic);
    }

    mirabo::test::SilentListener listener;
    Channels channels;
    Script script;
    NCCHANNEL channel = 0;
};

TEST_F(ChannelTest, CommandSentWhileReleasedWaitsForTheConnectsPrompt)
{
    registerSource("operator", "secret");
    uint32_t sequence = 0;
    // Sending while released starts a connect; the command is withheld until the connect's prompt
    // completes. Sequence numbers start at 1.
    ASSERT_EQ(MML_ISource_SendCommand(channel, "DISPTIME;", nullptr, &sequence), 1);
    EXPECT_EQ(sequence, 1u);
    EXPECT_EQ(script.calls(channel), "connect(operator,secret,1)");
    EXPECT_EQ(script.written(channel), "");
    script.push(channel, "<");
    JavaTimerTick();
    EXPECT_EQ(script.written(channel), "");
    JavaTimerTick();
    // Commands are terminated with "\r" only.
    EXPECT_EQ(script.written(channel), "DISPTIME;\r");
    const std::vector<uint32_t> expected = {MMLEV_TRYING, MMLEV_PROMPT, MMLEV_CONNECTED};
    EXPECT_EQ(eventsOf(sourceHeard), expected);
    uint32_t status = 0;
    ASSERT_EQ(MML_ISource_Status(channel, &status), 1);
    EXPECT_EQ(status, uint32_t(MMLSTATUS_CONNECTED));
}

TEST_F(ChannelTest, OnlyTheLastQueuedCommandIsSent)
{
    uint32_t first = 0, second = 0;
    MML_ISource_SendCommand(channel, "FIRST;", nullptr, &first);
    // Both sends get consecutive sequence numbers, but the second replaces the first in the queue.
    MML_ISource_SendCommand(channel, "SECOND;", nullptr, &second);
    EXPECT_EQ(second, first + 1);
    connect();
    EXPECT_EQ(script.written(channel), "SECOND;\r");
}

TEST_F(ChannelTest, CommandTextIsExpandedTranslatedAndTerminated)
{
    connect();
    struct Case {
        const char* text;
        std::string bytes;
    };
    // Tab stops fall every 4 columns: at column 0 a tab becomes 4 spaces, and after "A" it fills
    // columns 1-3 with 3 spaces.
    const Case cases[] = {
        {"\tDISP;", "    DISP;\r"}, {"A\tB;", "A   B;\r"},
        {"\xE4;", "\x84;\r"},  // a-umlaut in the terminal's code page
    };
    for (const Case& c : cases) {
        ASSERT_EQ(MML_ISource_SendCommand(channel, c.text, nullptr, nullptr), 1);
        EXPECT_EQ(script.written(channel), c.bytes);
    }
}

TEST_F(ChannelTest, SendRefusals)
{
    struct Case {
        const char* text;
        int state;
        uint32_t autoConnect;
        uint32_t error;
        bool sequenceAdvances;
    };
    // Empty or null text gives error 15, and a down or closed target gives 16, neither taking a
    // sequence number. A released target with auto-connect off gives 25 but still uses up a
    // sequence number.
    const Case cases[] = {
        {"", TRG_STATE_CONNECTED, 1, 15, false},
        {nullptr, TRG_STATE_CONNECTED, 1, 15, false},
        {"X;", TRG_STATE_DOWN, 1, 16, false},
        {"X;", TRG_STATE_CLOSED, 1, 16, false},
        {"X;", TRG_STATE_RELEASED, 0, 25, true},
    };
    uint32_t last = 0;
    // Records the sequence number the released case must follow.
    MML_ISource_SendCommand(channel, "X;", nullptr, &last);
    for (const Case& c : cases) {
        script.setState(channel, c.state);
        MMLTRAFFIC traffic{sizeof(MMLTRAFFIC), {}};
        MML_ISource_GetTrafficSettings(channel, &traffic);
        traffic.settings[MMLTS_AUTO_CONNECT] = c.autoConnect;
        uint32_t sequence = 0;
        EXPECT_EQ(MML_ISource_SendCommand(channel, c.text, &traffic, &sequence), 0);
        EXPECT_EQ(MML_IMaster_GetLastError(channel), c.error);
        EXPECT_EQ(sequence, c.sequenceAdvances ? last + 1 : 0u);
        if (c.sequenceAdvances)
            last = sequence;
    }
    // Discards any bytes written, so later checks are not affected.
    script.written(channel);
}

TEST_F(ChannelTest, SourceRegistrationChecks)
{
    MsgWnd* window
        = msgwnd_create([](MsgWnd*, uint32_t, uintptr_t, intptr_t, void*) -> intptr_t { return 0; }, nullptr);
    struct Case {
        MMLSOURCE source;
        bool nullRecord;
        uint32_t error;
    };
    // A null record or a short size gives 5. With neither procedure nor window, message 1024 gives
    // 7. With a window, message 1023 gives 8 while 1024 succeeds. A second registration after that
    // success gives 9.
    const Case cases[] = {
        {{}, true, 5},
        {{sizeof(MMLSOURCE) - 4, "s", 0, nullptr, 0, sourceProc, nullptr, nullptr}, false, 5},
        {{sizeof(MMLSOURCE), "s", 0, nullptr, 1024, nullptr, nullptr, nullptr}, false, 7},
        {{sizeof(MMLSOURCE), "s", 0, window, 1023, nullptr, nullptr, nullptr}, false, 8},
        {{sizeof(MMLSOURCE), "s", 0, window, 1024, nullptr, nullptr, nullptr}, false, 0},
        {{sizeof(MMLSOURCE), "s", 0, nullptr, 0, sourceProc, nullptr, nullptr}, false, 9},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MML_ISource_Init(channel, c.nullRecord ? nullptr : &c.source), c.error == 0);
        EXPECT_EQ(MML_IMaster_GetLastError(channel), c.error);
    }
    EXPECT_EQ(MML_ISource_Done(channel), 1);
    // Once the source is done, GetUserData returns 0 and sets error 10.
    EXPECT_EQ(MML_ISource_GetUserData(channel), 0u);
    EXPECT_EQ(MML_IMaster_GetLastError(channel), 10u);
    msgwnd_destroy(window);
}

TEST_F(ChannelTest, TrafficSettingsChecksAndDefaults)
{
    // A size of 68 instead of sizeof gives 24; a null record gives 23.
    MMLTRAFFIC traffic{68, {}};
    EXPECT_EQ(MML_ISource_GetTrafficSettings(channel, &traffic), 0);
    EXPECT_EQ(MML_IMaster_GetLastError(channel), 24u);
    EXPECT_EQ(MML_ISource_GetTrafficSettings(channel, nullptr), 0);
    EXPECT_EQ(MML_IMaster_GetLastError(channel), 23u);
    traffic.size = sizeof traffic;
    ASSERT_EQ(MML_ISource_GetTrafficSettings(channel, &traffic), 1);
    // The same values RecordingHost uses as its settings.
    const uint32_t defaults[MMLTS_COUNT] = {1, 1, 1, 1, 0, 1, 1, 0, 1, 1, 0, 1, 1, 1, 0, 0, 0};
    EXPECT_EQ(std::vector<uint32_t>(traffic.settings, traffic.settings + MMLTS_COUNT),
        std::vector<uint32_t>(defaults, defaults + MMLTS_COUNT));
    // Index 16 is the last of the 17 settings; an arbitrary value must be stored and read back
    // unchanged.
    traffic.settings[16] = 9;
    ASSERT_EQ(MML_ISource_SetTrafficSettings(channel, &traffic), 1);
    MMLTRAFFIC back{sizeof back, {}};
    MML_ISource_GetTrafficSettings(channel, &back);
    EXPECT_EQ(back.settings[16], 9u);
}

TEST_F(ChannelTest, SinkGetsLinesAndTheFinishedPrintout)
{
    registerSource();
    const MMLSINKHANDLE sink = registerSink(77);
    ASSERT_NE(sink, 0u);
    EXPECT_EQ(MML_ISink_GetUserData(channel, sink), 77u);
    noAutoRelease();
    connect();
    // Sent in lower case; the printout later reports the command as "DISPSUB:DN=1;".
    ASSERT_EQ(MML_ISource_SendCommand(channel, "dispsub:dn=1;", nullptr, nullptr), 1);
    // Two pushes are handed out as separate reads. The echo and the blank "   " line must not
    // reach the printout, while the header does.
    script.push(channel, "dispsub:dn=1;\r\nSIM  2026-12-12\r\nNOT ACCEPTED\r\nFAULT CODE 12\r\n");
    script.push(channel, "UNKNOWN\r\n   \r\n<");
    JavaTimerTick();
    JavaTimerTick();
    ASSERT_FALSE(sinkHeard.empty());
    const Heard& done = sinkHeard.back();
    ASSERT_EQ(done.event, uint32_t(MMLEV_PRINTOUT));
    const std::vector<std::string> lines = {"SIM  2026-12-12", "NOT ACCEPTED", "FAULT CODE 12", "UNKNOWN"};
    EXPECT_EQ(done.lines, lines);
    EXPECT_EQ(done.flags, uint32_t(MMLPF_ERROR | MMLPF_FAULT_CODE | MMLPF_FINISHED));
    EXPECT_EQ(done.faultCode, 12u);
    EXPECT_EQ(done.command, "DISPSUB:DN=1;");
    std::vector<std::string> complete;
    for (const Heard& h : sinkHeard)
        if (h.event == MMLEV_LINE)
            complete.push_back(h.line);
    // Six complete lines: the echo (index 0), the header, NOT ACCEPTED, FAULT CODE 12, UNKNOWN and
    // the blank line.
    EXPECT_EQ(complete.size(), 6u);
    EXPECT_EQ(complete.at(1), "SIM  2026-12-12");
    for (const Heard& h : sinkHeard) {
        if (h.line == "SIM  2026-12-12") {
            EXPECT_EQ(h.lineClass, uint32_t(TRG_CLASS_HEADER));
        }
    }
}

TEST_F(ChannelTest, ClientTakesAndFreesThePrintout)
{
    const MMLSINKHANDLE sink = registerSink();
    noAutoRelease();
    connect();
    takeInEvent53 = true;
    MML_ISource_SendCommand(channel, "X;", nullptr, nullptr);
    script.push(channel, "X;\r\nSTART\r\nA\r\n<");
    JavaTimerTick();
    JavaTimerTick();
    ASSERT_EQ(takeError, 0u);
    ASSERT_NE(takenBuffer, nullptr);
    // The line after the buffer's first line is "START"; the answer had no header line.
    EXPECT_STREQ(MML_ISink_GetNextLine(takenBuffer), "START");
    takeInEvent53 = false;
    // The sink collects the next printout in a new range.
    MML_ISource_SendCommand(channel, "Y;", nullptr, nullptr);
    script.push(channel, "Y;\r\nSTART\r\nB\r\n<");
    JavaTimerTick();
    JavaTimerTick();
    // After the next printout has been collected, the taken buffer still holds the old lines.
    EXPECT_STREQ(MML_ISink_GetNextLine(MML_ISink_GetNextLine(takenBuffer)), "A");
    EXPECT_EQ(MML_ISink_FreePrintout(channel, sink, takenBuffer), 1);
    // A second free of the same buffer fails with error 3.
    EXPECT_EQ(MML_ISink_FreePrintout(channel, sink, takenBuffer), 0);
    EXPECT_EQ(MML_IMaster_GetLastError(channel), 3u);
    const char foreign[] = "not a printout";
    // A buffer that was never a printout is refused by FreePrintout.
    EXPECT_EQ(MML_ISink_FreePrintout(channel, sink, foreign), 0);
    EXPECT_EQ(MML_ISink_TakePrintout(channel, sink, foreign), 1);
    EXPECT_EQ(MML_IMaster_GetLastError(channel), 3u);
}

TEST_F(ChannelTest, SinkSlotsAndHandles)
{
    MsgWnd* window
        = msgwnd_create([](MsgWnd*, uint32_t, uintptr_t, intptr_t, void*) -> intptr_t { return 0; }, nullptr);
    struct Case {
        MMLSINK sink;
        bool nullRecord;
        uint32_t error;
    };
    // A null or oversized record gives 6. Message 2000 with neither procedure nor window gives 7.
    // A window with message 1000 gives 8.
    const Case refusals[] = {
        {{}, true, 6},
        {{sizeof(MMLSINK) + 1, nullptr, 0, nullptr, 0, sinkProc, nullptr, nullptr}, false, 6},
        {{sizeof(MMLSINK), nullptr, 0, nullptr, 2000, nullptr, nullptr, nullptr}, false, 7},
        {{sizeof(MMLSINK), nullptr, 0, window, 1000, nullptr, nullptr, nullptr}, false, 8},
    };
    for (const Case& c : refusals) {
        EXPECT_EQ(MML_ISink_Init(channel, c.nullRecord ? nullptr : &c.sink), 0u);
        EXPECT_EQ(MML_IMaster_GetLastError(channel), c.error);
    }
    std::vector<MMLSINKHANDLE> handles;
    // Four sinks fill the channel; a fifth gets handle 0 and error 17.
    for (int i = 0; i < 4; ++i)
        handles.push_back(registerSink());
    EXPECT_EQ(registerSink(), 0u);
    EXPECT_EQ(MML_IMaster_GetLastError(channel), 17u);
    EXPECT_EQ(MML_ISink_Done(channel, handles[2]), 1);
    // A handle that is already done gives 6.
    EXPECT_EQ(MML_ISink_Done(channel, handles[2]), 0);
    EXPECT_EQ(MML_IMaster_GetLastError(channel), 6u);
    const MMLSINKHANDLE again = registerSink();
    EXPECT_NE(again, 0u);
    EXPECT_NE(again, handles[2]);  // handles are never reused
    EXPECT_EQ(MML_ISink_GetNextLine(nullptr), nullptr);
    // GetNextLine returns null both for a null pointer and for the end-marker line.
    EXPECT_EQ(MML_ISink_GetNextLine("## end of printout"), nullptr);
    msgwnd_destroy(window);
}

TEST_F(ChannelTest, RefusingSinkHoldsTheBytesUntilItAllows)
{
    registerSink();
    script.push(channel, "A\r");
    // The sink refuses the read, so the bytes stay queued and are delivered on the next tick once
    // it allows.
    refuseReading = true;
    JavaTimerTick();
    EXPECT_TRUE(sinkHeard.empty());
    refuseReading = false;
    JavaTimerTick();
    ASSERT_FALSE(sinkHeard.empty());
    EXPECT_EQ(sinkHeard.back().line, "A");
}

TEST_F(ChannelTest, FailedReadEndsTheTick)
{
    registerSink();
    // The failed read is queued ahead of the bytes, so the first tick ends without reading "B".
    script.failRead(channel);
    script.push(channel, "B\r");
    JavaTimerTick();
    EXPECT_TRUE(sinkHeard.empty());
    JavaTimerTick();
    ASSERT_FALSE(sinkHeard.empty());
    EXPECT_EQ(sinkHeard.back().line, "B");
}

TEST_F(ChannelTest, ReleaseWaitsForThePromptAndReleaseCharacterIsSeen)
{
    registerSource();
    connect();
    MML_ISource_SendCommand(channel, "X;", nullptr, nullptr);
    script.push(channel, "X;\r\n");
    JavaTimerTick();
    // Requested while the answer to X; is still open, so the driver is not called until the prompt
    // completes.
    ASSERT_EQ(MML_ISource_Release(channel, 5), 1);
    EXPECT_EQ(script.calls(channel), "");  // the exchange still owes its prompt
    script.push(channel, "<");
    JavaTimerTick();
    JavaTimerTick();
    EXPECT_EQ(script.calls(channel), "release(1)");
    sourceHeard.clear();
    script.setState(channel, TRG_STATE_CONNECTED);
    // With the target connected, 0x04 in the bytes produces RELEASE_SEEN and then RELEASED.
    script.push(channel, "BYE\x04");
    JavaTimerTick();
    const std::vector<uint32_t> expected = {MMLEV_CONNECTED, MMLEV_RELEASE_SEEN, MMLEV_RELEASED};
    EXPECT_EQ(eventsOf(sourceHeard), expected);
    EXPECT_EQ(MML_ISource_Break(channel), 1);
    EXPECT_EQ(script.calls(channel), "break");
}

TEST_F(ChannelTest, VerifyConnectionWaitsForThePrompt)
{
    // A timeout of 0 returns 0 straight after issuing the connect.
    EXPECT_EQ(MML_IMaster_VerifyConnection(channel, "a", "b", 0), 0);
    EXPECT_EQ(script.calls(channel), "connect(a,b,0)");
    script.push(channel, "<");
    // The modal wait keeps the 10 ms poll timer running.
    EXPECT_EQ(MML_IMaster_VerifyConnection(channel, "a", "b", 5000), 1);
    // Already connected, so it succeeds without waiting.
    EXPECT_EQ(MML_IMaster_VerifyConnection(channel, nullptr, nullptr, 0), 1);
    script.setState(channel, TRG_STATE_RELEASED);
    EXPECT_EQ(MML_IMaster_VerifyConnection(channel, nullptr, nullptr, 50), 0);  // ends by its time-out
    registerSource();
    // With a source registered, verification fails with error 22.
    EXPECT_EQ(MML_IMaster_VerifyConnection(channel, nullptr, nullptr, 50), 0);
    EXPECT_EQ(MML_IMaster_GetLastError(channel), 22u);
}

TEST_F(ChannelTest, TwoChannelsShareTheThreadsTimer)
{
    mirabo::test::SilentListener other;
    const NCCHANNEL second = channels.make(other.port(), "scripted.trg");
    ASSERT_EQ(MML_IMaster_OpenChannel(second, 0, nullptr), 1);
    MMLSINK record{sizeof(MMLSINK), nullptr, 0, nullptr, 0, sinkProc, nullptr, nullptr};
    ASSERT_NE(MML_ISink_Init(second, &record), 0u);
    // Closing the first channel must not stop polling of the second. The loop only serves messages
    // and never calls JavaTimerTick, and gives up after 5 s.
    MML_IMaster_CloseChannel(channel);
    script.push(second, "STILL READING\r");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (sinkHeard.empty() && std::chrono::steady_clock::now() < deadline) {
        msgwnd_process_pending();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_FALSE(sinkHeard.empty());
    EXPECT_EQ(sinkHeard.back().line, "STILL READING");
    MML_IMaster_CloseChannel(second);
}

TEST_F(ChannelTest, WindowsReceiveNotificationsAsMessages)
{
    struct Received {
        uint32_t message = 0;
        std::vector<uintptr_t> events;
        std::vector<std::string> lines;
    } received;
    MsgWnd* window = msgwnd_create(
        [](MsgWnd*, uint32_t message, uintptr_t event, intptr_t record, void* user) -> intptr_t {
            auto* r = static_cast<Received*>(user);
            r->message = message;
            r->events.push_back(event);
            if (event == MMLEV_LINE)
                r->lines.emplace_back(reinterpret_cast<const MMLSINKMSG*>(record)->line);
            return 1;
        },
        &received);
    MMLSINK sink{sizeof(MMLSINK), nullptr, 0, window, 0x500, nullptr, nullptr, nullptr};
    ASSERT_NE(MML_ISink_Init(channel, &sink), 0u);
    script.push(channel, "HELLO\r");
    JavaTimerTick();
    EXPECT_EQ(received.message, 0x500u);
    const std::vector<uintptr_t> events
        = {MMLEV_MAY_RECEIVE, MMLEV_MAY_RECEIVE, MMLEV_LINE, MMLEV_MAY_RECEIVE};
    EXPECT_EQ(received.events, events);
    EXPECT_EQ(received.lines, std::vector<std::string>{"HELLO"});
    msgwnd_destroy(window);
}

// Set to the channel to close from inside its first LINE notification, and cleared so the close
// happens only once.
NCCHANNEL closeFrom = 0;

int32_t closingSink(uint32_t event, MMLSINKMSG*)
{
    if (event == MMLEV_LINE && closeFrom) {
        EXPECT_EQ(MML_IMaster_CloseChannel(closeFrom), 1);
        closeFrom = 0;
    }
    return 1;
}

TEST_F(ChannelTest, ClientMayCloseTheChannelFromInsideANotification)
{
    MMLSINK sink{sizeof(MMLSINK), nullptr, 0, nullptr, 0, closingSink, nullptr, nullptr};
    ASSERT_NE(MML_ISink_Init(channel, &sink), 0u);
    closeFrom = channel;
    script.push(channel, "ONE\r\nTWO\r\n<");
    JavaTimerTick();
    // The close ran inside the notification; afterwards a second close fails with error 1, and a
    // further tick must not touch the closed channel.
    EXPECT_EQ(closeFrom, 0u);
    EXPECT_EQ(MML_IMaster_CloseChannel(channel), 0);
    EXPECT_EQ(MML_IMaster_GetLastError(channel), 1u);
    JavaTimerTick();  // nothing left to poll
}

}  // namespace
}  // namespace mirabo::mml::test

namespace mirabo::mml::test {
namespace {

// The lines the source hands out, one per MMLEV_NEXT_LINE, with transmitNext as the read position.
std::vector<std::string> transmitLines;
std::size_t transmitNext = 0;

int32_t lineSourceProc(uint32_t event, MMLMSG* msg)
{
    if (event == MMLEV_NEXT_LINE) {
        if (transmitNext >= transmitLines.size())
            return 0;
        // snprintf truncates a line longer than the buffer the channel supplies.
        std::snprintf(msg->buffer, msg->bufferSize, "%s", transmitLines[transmitNext++].c_str());
        return 1;
    }
    // AT_END is answered 1 only once every line was handed out; all other events get 0.
    return event == MMLEV_AT_END && transmitNext >= transmitLines.size();
}

TEST_F(ChannelTest, BeforeTheConnectOnlyAtLinesAreSent)
{
    const struct {
        std::vector<std::string> lines;
        std::string beforePrompt;
    } cases[] = {
        {{"DISPTIME;", "DISPSUB:DN=1;"}, ""},
        {{"@WAIT;", "DISPTIME;"}, "@WAIT;\r"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines[0]);
        // Each case uses its own channel, so the source and queue from the previous case do not
        // carry over.
        const NCCHANNEL own = channels.make(listener.port(), "scripted.trg");
        ASSERT_EQ(MML_IMaster_OpenChannel(own, 0, nullptr), 1);
        transmitLines = c.lines;
        transmitNext = 0;
        MMLSOURCE source{sizeof(MMLSOURCE), "lines", 0, nullptr, 0, lineSourceProc, nullptr, nullptr};
        ASSERT_EQ(MML_ISource_Init(own, &source), 1);
        ASSERT_EQ(MML_ISource_Start(own), 1);
        // "-" marks the missing texts of a source registered without them.
        EXPECT_EQ(script.calls(own), "connect(-,-,1)");
        // Only a line starting with "@" is written before the connect's prompt; an ordinary first
        // command waits.
        EXPECT_EQ(script.written(own), c.beforePrompt);
        // The connect's prompt lets the first ordinary command go.
        script.push(own, "<");
        JavaTimerTick();
        JavaTimerTick();
        EXPECT_EQ(script.written(own), "DISPTIME;\r");
        MML_ISource_Done(own);
        MML_IMaster_CloseChannel(own);
    }
}

}  // namespace
}  // namespace mirabo::mml::test
