/*
 * Checks CommandHistory recall with shell-like Up and Down keys. Up walks from the newest sent
 * command to the oldest and stops there. Down walks back and finally restores the line that was
 * being typed before the first Up. Adjacent repeats and empty commands are not stored, and each
 * add restarts recall from the newest entry.
 */
#include <gtest/gtest.h>

#include "tests/support/qt_printers.h"
#include "tools/mirabo-terminal/command_history.h"

using mirabo::terminal::CommandHistory;

namespace {

struct HistoryCase {
    const char* name;
    QStringList sent;
    // Keys pressed in turn ('u' Up, 'd' Down) with the line as typed
    // before the first one, and the line shown after each.
    const char* keys;
    QString typed;
    QStringList shown;
};

class History : public ::testing::TestWithParam<HistoryCase> { };

TEST_P(History, RecallsAsAShellDoes)
{
    CommandHistory history;
    for (const QString& command : GetParam().sent)
        history.add(command);
    QString line = GetParam().typed;
    QStringList shown;
    // Each key gets the line the previous key produced, just as an edited line would be passed
    // back.
    for (const char* key = GetParam().keys; *key; ++key) {
        line = *key == 'u' ? history.up(line) : history.down(line);
        shown << line;
    }
    EXPECT_EQ(shown, GetParam().shown);
}

// In a_repeat_is_kept_once the sends A; A; B; B; are stored as A; B;, so the third Up stays on A;.
INSTANTIATE_TEST_SUITE_P(Cases, History,
    ::testing::Values(HistoryCase{"up_goes_back", {"A;", "B;", "C;"}, "uuu", "", {"C;", "B;", "A;"}},
        HistoryCase{"up_stops_at_the_oldest", {"A;", "B;"}, "uuu", "", {"B;", "A;", "A;"}},
        HistoryCase{"down_returns_to_the_draft", {"A;", "B;"}, "uudd", "DISP", {"B;", "A;", "B;", "DISP"}},
        HistoryCase{"down_without_up_keeps_the_line", {"A;"}, "d", "DISP", {"DISP"}},
        HistoryCase{"empty_history_keeps_the_line", {}, "ud", "DISP", {"DISP", "DISP"}},
        HistoryCase{"a_repeat_is_kept_once", {"A;", "A;", "B;", "B;"}, "uuu", "", {"B;", "A;", "A;"}},
        HistoryCase{"empty_commands_are_not_kept", {"A;", ""}, "uu", "", {"A;", "A;"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(History, SendingStartsTheRecallFromTheNewest)
{
    CommandHistory history;
    history.add(QStringLiteral("A;"));
    history.add(QStringLiteral("B;"));
    EXPECT_EQ(history.up(QString()), QStringLiteral("B;"));
    EXPECT_EQ(history.up(QString()), QStringLiteral("A;"));
    // A; is sent again after B;. Only adjacent repeats collapse, so it becomes a third entry,
    // recall restarts at it, and X becomes the draft that Down returns to.
    history.add(QStringLiteral("A;"));
    EXPECT_EQ(
        history.entries(), (QStringList{QStringLiteral("A;"), QStringLiteral("B;"), QStringLiteral("A;")}));
    EXPECT_EQ(history.up(QStringLiteral("X")), QStringLiteral("A;"));
    EXPECT_EQ(history.down(QStringLiteral("A;")), QStringLiteral("X"));
}

}  // namespace
