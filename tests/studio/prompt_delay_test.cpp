/*
 * Checks where the runner's pause after a printout comes from. The machine-scope prompt delay
 * setting gives it, and the runner falls back to 1000 ms when that setting is unset, negative or
 * not a number. The session's promptDelayMs option wins whenever it is zero or more. A two-command
 * run shows whether the pause happens by whether a queued zero-time event gets in before the
 * second command is sent.
 */
#include <gtest/gtest.h>

#include <QTimer>
#include <utility>

#include "platform/settings.h"
#include "studio/runner/headless_ui.h"
#include "studio/sequence/sequence_commands.h"
#include "studio/session/prompt_delay.h"
#include "studio/session/session.h"
#include "tests/studio/sequence_builder.h"
#include "tests/studio/test_channel.h"
#include "tests/support/temp_dir.h"

using namespace mirabo::studio;
using mirabo::platform::Settings;
using mirabo::studio::test::TestChannel;

namespace {

struct Case {
    const char* setting;  // null: not set
    int override;         // the session's option; negative: none
    int delay;            // the pause the runner takes
};

// Writes or removes the machine-wide value. The test removes it again at its end so that no other
// test runs with a leftover delay.
void setSetting(const char* value)
{
    if (value)
        ASSERT_TRUE(
            Settings::setValue(Settings::Scope::Machine, studioSettingsKey, promptDelayValue, value));
    else
        Settings::removeValue(Settings::Scope::Machine, studioSettingsKey, promptDelayValue);
}

// Two commands in a row. When the first printout is seen, an event is queued
// for the next turn of the event loop: with a pause it runs before the second
// command goes out, without one the second command is sent first.
QStringList eventsOfARun(Session& session, TestChannel& channel, const mirabo::test::TempDir& dir)
{
    ObjectList list = mirabo::studio::test::chain({kind::command, kind::command, kind::startStop});
    list.at(1).GIVEN_COMMAND_ = {"FIRST;"};
    list.at(2).GIVEN_COMMAND_ = {"SECOND;"};
    writeSequence(list, {}, QString::fromStdString(dir.file("MAIN.SEQ")), session.cache);
    session.open("MAIN.SEQ");

    QStringList events;
    channel.onSend = [&](const QString& command) { events << command; };
    bool queued = false;
    // std::exchange returns the old flag, so only the first ready notification queues the marker
    // and later printouts add nothing to the three events inspected.
    channel.onReady = [&] {
        if (std::exchange(queued, true))
            return;
        QTimer::singleShot(0, [&] { events << "next turn of the event loop"; });
    };
    session.runner.runFromStart();
    // The callback captures this function's locals by reference, so it is cleared before they go
    // out of scope.
    channel.onReady = nullptr;
    return events.mid(0, 3);
}

TEST(PromptDelay, TheSettingGivesThePauseAndTheRunsOptionOverridesIt)
{
    const QStringList paused{"[Send(FIRST;)]", "next turn of the event loop", "[Send(SECOND;)]"};
    const QStringList straight{"[Send(FIRST;)]", "[Send(SECOND;)]", "next turn of the event loop"};
    // Worked cases: "30" with no option gives 30. "-5" and "soon" fall back to the 1000 default.
    // The option 20 beats "0", and the option 0 beats "500".
    for (const Case& c : {Case{nullptr, -1, 1000}, Case{"0", -1, 0}, Case{"30", -1, 30}, Case{"-5", -1, 1000},
             Case{"soon", -1, 1000}, Case{"0", 20, 20}, Case{nullptr, 0, 0}, Case{"500", 0, 0}}) {
        SCOPED_TRACE(testing::Message() << (c.setting ? c.setting : "unset") << " / " << c.override);
        setSetting(c.setting);
        mirabo::test::TempDir dir;
        TestChannel channel;
        QStringList output;
        HeadlessUi ui([&](const QString& line) { output << line; });
        SessionOptions options;
        options.channel = &channel;
        options.promptDelayMs = c.override;
        Session session(options, ui);
        EXPECT_EQ(session.runner.promptDelay(), c.delay);
        EXPECT_EQ(eventsOfARun(session, channel, dir), c.delay > 0 ? paused : straight);
        EXPECT_TRUE(output.filter("error").isEmpty()) << output.join('\n').toStdString();
    }
    setSetting(nullptr);
}

}  // namespace
