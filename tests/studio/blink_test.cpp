// The blink timer: after a run the start or stop object it ended at is
// redrawn alternately in white and in its own colour.
#include <gtest/gtest.h>

#include "studio/runner/event_wait.h"
#include "studio/sequence/sequence_commands.h"
#include "tests/studio/runner_fixture.h"

using namespace mirabo::studio::test;

namespace {

// Records each blinkObject call as (position, white) in call order, so the test can check which
// object blinked and that the colours alternate; the text callback given to HeadlessUi does
// nothing.
class BlinkUi : public HeadlessUi {
public:
    BlinkUi()
        : HeadlessUi([](const QString&) {})
    {
    }
    void blinkObject(int position, bool white) override { blinks.push_back({position, white}); }
    std::vector<std::pair<int, bool>> blinks;
};

// One run setup: kinds lists the objects after the start object, end is the position the run must
// stop at, and blinks says whether the timer should blink there afterwards.
struct BlinkCase {
    const char* name;
    QStringList kinds;  // after the start object
    int end;
    bool blinks;
};

class Blink : public ::testing::TestWithParam<BlinkCase> { };

TEST_P(Blink, TheStartOrStopObjectARunEndedAtBlinks)
{
    mirabo::test::TempDir dir;
    TestChannel channel;
    BlinkUi ui;
    SessionOptions options;
    options.channel = &channel;
    options.promptDelayMs = 5;
    Session session(options, ui);
    SequenceRunner& runner = session.runner;
    runner.setBlinkInterval(40);
    ObjectList list = mirabo::studio::test::chain(GetParam().kinds);
    // Position 0 is the start object, so only later command objects get a command, built from
    // their position: position 1 gets "C1;".
    for (int i = 1; i < list.count(); ++i)
        if (list.at(i).SHAPE_ == kind::command)
            list.at(i).GIVEN_COMMAND_ = QStringList{QStringLiteral("C%1;").arg(i)};
    SequenceHeader written;
    written.fileName = "MAIN.SEQ";
    writeSequence(list, written, QString::fromStdString(dir.file("MAIN.SEQ")), session.cache);
    session.open("MAIN.SEQ");

    runner.runFromStart();
    ASSERT_EQ(session.state.CurrentIndex, GetParam().end);
    // Clears what the run itself drew, so only calls from the blink timer count during the 400 ms
    // of events; with a 40 ms interval that leaves room for several.
    ui.blinks.clear();
    processEventsFor(400);
    if (!GetParam().blinks) {
        EXPECT_TRUE(ui.blinks.empty());
        return;
    }
    // At least two calls are needed before any pair can alternate.
    ASSERT_GE(ui.blinks.size(), 2u);
    for (size_t i = 0; i < ui.blinks.size(); ++i) {
        EXPECT_EQ(ui.blinks[i].first, GetParam().end);
        if (i > 0) {
            EXPECT_NE(ui.blinks[i].second, ui.blinks[i - 1].second) << "blink " << i;
        }
    }
    // A new sequence in the editor stops it.
    runner.stopBlinking();
    // After stopBlinking, a further 150 ms of events (several intervals) must bring no call at
    // all.
    ui.blinks.clear();
    processEventsFor(150);
    EXPECT_TRUE(ui.blinks.empty());
}

// In both cases the run ends at position 2; only the case where position 2 is the start or stop
// kind expects blinking.
INSTANTIATE_TEST_SUITE_P(Cases, Blink,
    ::testing::Values(BlinkCase{"ended_at_the_stop_object", {kind::command, kind::startStop}, 2, true},
        BlinkCase{"ended_at_a_command_object", {kind::command, kind::command}, 2, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
