// The setup dialog's pause after a printout, as an operator sets it: the
// field shows the pause in force, and what is accepted becomes the runner's
// pause and the PromptDelay setting for the next start.
#include <QAction>
#include <QSpinBox>
#include <functional>
#include <gtest/gtest.h>

#include "studio/session/prompt_delay.h"
#include "studio/session/session.h"
#include "studio/window/main_window.h"
#include "studio/window/setup_dialog.h"
#include "studio/window/studio_actions.h"
#include "tests/studio/window_helpers.h"

using namespace mirabo::studio;
using namespace mirabo::studio::test;

namespace {

// Opens the setup dialog of the window; `act` sees the field and answers.
void setUp(MainWindow& window, const std::function<void(SetupDialog&, QSpinBox&)>& act)
{
    DialogAnswerer answers;
    bool seen = false;
    answers.handler = [&](QWidget* dialog) {
        auto* setup = qobject_cast<SetupDialog*>(dialog);
        auto* field = setup ? setup->findChild<QSpinBox*>("promptDelay") : nullptr;
        if (!field)
            return;
        seen = true;
        act(*setup, *field);
    };
    window.actions().setup->trigger();
    EXPECT_TRUE(seen);
}

TEST(SetupDialog, ThePauseAfterAPrintoutIsSetForTheRunAndTheNextStart)
{
    struct Case {
        int typed;
        bool accepted;
        int expected;  // the runner's pause and the setting afterwards
    };
    const Case cases[] = {
        {0, true, 0},
        {250, true, 250},
        {4000, false, 250},
        {60000, true, 60000},
    };
    ASSERT_TRUE(setPromptDelaySetting(defaultPromptDelayMs));
    MainWindow window(StudioOptions{});
    EXPECT_EQ(window.session().runner.promptDelay(), defaultPromptDelayMs);
    int shown = defaultPromptDelayMs;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        setUp(window, [&](SetupDialog& dialog, QSpinBox& field) {
            EXPECT_EQ(field.value(), shown);
            field.setValue(c.typed);
            if (c.accepted)
                dialog.accept();
            else
                dialog.reject();
        });
        EXPECT_EQ(window.session().runner.promptDelay(), c.expected);
        EXPECT_EQ(promptDelaySetting(), c.expected);
        shown = c.expected;
    }
    // A new window starts with the pause last accepted.
    MainWindow again(StudioOptions{});
    EXPECT_EQ(again.session().runner.promptDelay(), 60000);
}

// The field takes no pause below 0 nor above a minute.
TEST(SetupDialog, ThePauseStaysWithinItsRange)
{
    SetupDialog dialog(nullptr);
    auto* field = dialog.findChild<QSpinBox*>("promptDelay");
    ASSERT_NE(field, nullptr);
    for (const auto& [typed, kept] : {std::pair{-5, 0}, std::pair{70000, 60000}, std::pair{1500, 1500}}) {
        SetupValues values;
        values.promptDelayMs = typed;
        dialog.setValues(values);
        EXPECT_EQ(dialog.values().promptDelayMs, kept) << typed;
    }
}

}  // namespace
