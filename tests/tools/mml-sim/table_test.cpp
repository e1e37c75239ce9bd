/*
 * Tests parseTable(), which turns table text into command entries, a default entry and settings,
 * together with any errors tagged with their line numbers. The tests cover step parsing, settings,
 * error messages, parsing that goes on after an error, the order Table::find() uses to pick an
 * entry, and the built-in table.
 */
#include <gtest/gtest.h>

#include "tools/mml-sim/table.h"

using mirabo::mmlsim::Action;
using mirabo::mmlsim::Entry;
using mirabo::mmlsim::parseTable;

namespace {

// Builds an expected Action; the defaults (empty text, zero number and width) match a step written
// without arguments.
Action act(Action::Kind kind, std::string text = {}, std::int64_t number = 0, std::int64_t width = 0)
{
    return Action{kind, std::move(text), number, width};
}

}  // namespace

TEST(Table, ParsesEntriesWithTheirSteps)
{
    // The input mixes a comment, a blank line and a CRLF ending to show that the parser skips the
    // first two and drops the carriage return.
    const auto result = parseTable("# a comment\n"
                                   "\n"
                                   "command DispSub:*\r\n"
                                   "  delay 250\n"
                                   "  busy-first 2\n"
                                   "  header\n"
                                   "  line   indented\n"
                                   "  line\n"
                                   "  text a\\x00b\\\\c\\s\n"
                                   "  error 17 NO SUCH SUBSCRIBER\n"
                                   "  pause 500\n"
                                   "  lines 3 20\n"
                                   "  lines 2K\n"
                                   "  bytes 2M\n"
                                   "  hold\n"
                                   "  continued\n"
                                   "  prompt\n"
                                   "command EXIT;\n"
                                   "  close\n"
                                   "default\n"
                                   "  busy\n");
    ASSERT_TRUE(result.ok()) << result.errors.front().line << ": " << result.errors.front().message;
    ASSERT_EQ(result.table.entries.size(), 2u);

    const Entry& sub = result.table.entries[0];
    EXPECT_EQ(sub.pattern, "DISPSUB:");
    EXPECT_TRUE(sub.prefix);
    EXPECT_EQ(sub.line, 3);
    EXPECT_EQ(sub.delayMs, 250);
    EXPECT_EQ(sub.busyFirst, 2);
    const std::vector<Action> steps = {
        act(Action::Header),
        act(Action::Line, "  indented"),
        act(Action::Line),
        act(Action::Text, std::string("a\0b\\c ", 6)),
        act(Action::Error, "NO SUCH SUBSCRIBER", 17),
        act(Action::Pause, {}, 500),
        act(Action::Lines, {}, 3, 20),
        act(Action::Lines, {}, 2048, 72),
        act(Action::Bytes, {}, 2 * 1024 * 1024, 72),
        act(Action::Hold),
        act(Action::Continued),
        act(Action::Prompt),
    };
    EXPECT_EQ(sub.actions, steps);

    const Entry& exit = result.table.entries[1];
    // A trailing ';' is stripped, and a pattern without '*' is matched exactly.
    EXPECT_EQ(exit.pattern, "EXIT");
    EXPECT_FALSE(exit.prefix);
    EXPECT_EQ(exit.actions, std::vector<Action>{act(Action::Close)});

    ASSERT_TRUE(result.table.fallback);
    EXPECT_EQ(result.table.fallback->line, 20);
    EXPECT_EQ(result.table.fallback->actions, std::vector<Action>{act(Action::Busy)});
}

TEST(Table, SettingsReplaceTheConventionalLines)
{
    const auto result = parseTable("set exchange  EXCH-7 \n"
                                   "set prompt >\\s\n"
                                   "set busy SYSTEM BUSY\n");
    ASSERT_TRUE(result.ok());
    // Values are trimmed, so "  EXCH-7 " becomes "EXCH-7", and escapes such as \s still apply.
    EXPECT_EQ(result.table.strings.exchange, "EXCH-7");
    EXPECT_EQ(result.table.strings.prompt, "> ");
    EXPECT_EQ(result.table.strings.busy, "SYSTEM BUSY");
    // A setting that is not given keeps its conventional text.
    EXPECT_EQ(result.table.strings.error, "NOT ACCEPTED");
}

TEST(Table, ReportsErrorsWithTheirLines)
{
    struct Case {
        std::string text;
        int line;
        std::string mentions;
    };
    // Each case must give exactly one error, on the given line, whose message contains the
    // mentions text. Numbers that are negative, too large or have an unknown suffix are rejected,
    // and the width of lines must be at least 9.
    const Case cases[] = {
        {"header\n", 1, "outside a command entry"},
        {"command A\n  lien X\n", 2, "unknown keyword 'lien'"},
        {"command A\n  header now\n", 2, "takes no argument"},
        {"command A\n  hold 500\n", 2, "takes no argument"},
        {"command\n", 1, "needs a pattern"},
        {"command A*B\n", 1, "may only end"},
        {"command A;B\n", 1, "';' inside"},
        {"command A\n\ncommand a\n", 3, "duplicate command a (first on line 1)"},
        {"default\ndefault\n", 2, "second default entry (first on line 1)"},
        {"default x\n", 1, "takes no argument"},
        {"command A\n  pause soon\n", 2, "pause needs a number"},
        {"command A\n  pause -5\n", 2, "pause needs a number"},
        {"command A\n  delay 99999999999\n", 2, "delay needs a number"},
        {"command A\n  bytes 2X\n", 2, "bytes needs a number"},
        {"command A\n  lines 10 5\n", 2, "at least 9"},
        {"command A\n  error\n", 2, "error needs a number"},
        {"command A\n  text\n", 2, "text needs a value"},
        {"command A\n  line \\q\n", 2, "unknown escape \\q"},
        {"command A\n  line \\x4\n", 2, "two hexadecimal digits"},
        {"command A\n  line ab\\\n", 2, "backslash at the end"},
        {"set colour blue\n", 1, "unknown setting 'colour'"},
        {"set prompt\n", 1, "needs a value"},
    };
    for (const Case& c : cases) {
        const auto result = parseTable(c.text);
        ASSERT_EQ(result.errors.size(), 1u) << c.text;
        EXPECT_EQ(result.errors[0].line, c.line) << c.text;
        EXPECT_NE(result.errors[0].message.find(c.mentions), std::string::npos)
            << c.text << " gave: " << result.errors[0].message;
    }
}

TEST(Table, KeepsParsingAfterAnErrorAndReportsEveryOne)
{
    // A bad step is reported and dropped while the steps around it stay, so entry A keeps only
    // header. The line "end" under B gives no error.
    const auto result = parseTable("command A\n  bogus\n  header\n  pause x\ncommand B\n  end\n");
    ASSERT_EQ(result.errors.size(), 2u);
    EXPECT_EQ(result.errors[0].line, 2);
    EXPECT_EQ(result.errors[1].line, 4);
    ASSERT_EQ(result.table.entries.size(), 2u);
    EXPECT_EQ(result.table.entries[0].actions.size(), 1u);
}

TEST(Table, FindsExactBeforeLongestPrefixBeforeDefault)
{
    // Lookup prefers an exact match, then the longest prefix, and finally "*", whose empty prefix
    // matches anything.
    const auto result = parseTable("command DISP*\n  line a\n"
                                   "command DISPSUB:*\n  line b\n"
                                   "command DISPSUB:DN=1\n  line c\n"
                                   "command *\n  line d\n");
    ASSERT_TRUE(result.ok());
    const mirabo::mmlsim::Table& table = result.table;
    struct Case {
        std::string command;
        std::string answer;
    };
    // Commands are trimmed and upper-cased first. "DISPSUB:DN=12" is not an exact match, so the
    // longer prefix "DISPSUB:" beats "DISP". "DISPSUB" is shorter than "DISPSUB:", so it falls
    // back to "DISP".
    const Case cases[] = {
        {"DISPSUB:DN=1", "c"},
        {"  dispsub:dn=1 ", "c"},
        {"DISPSUB:DN=12", "b"},
        {"DISPSUB:", "b"},
        {"DISPSUB", "a"},
        {"disp", "a"},
        {"OTHER", "d"},
    };
    for (const Case& c : cases) {
        const Entry* e = table.find(c.command);
        ASSERT_NE(e, nullptr) << c.command;
        EXPECT_EQ(e->actions.front().text, c.answer) << c.command;
    }

    const auto bare = parseTable("command A\n  line a\ndefault\n  line z\n");
    // When no command matches, the default entry answers; with no default, find() returns nullptr.
    EXPECT_EQ(bare.table.find("B")->actions.front().text, "z");
    EXPECT_EQ(parseTable("command A\n").table.find("B"), nullptr);
}

TEST(Table, BuiltInTableIsValidAndAnswersUnknownCommandsWithAnError)
{
    const auto result = parseTable(mirabo::mmlsim::builtinTableText());
    ASSERT_TRUE(result.ok()) << result.errors.front().line << ": " << result.errors.front().message;
    ASSERT_TRUE(result.table.fallback);
    const Entry* unknown = result.table.find("NO-SUCH-COMMAND");
    // Comparing pointers shows that find() returns the stored fallback entry itself.
    ASSERT_EQ(unknown, &*result.table.fallback);
    EXPECT_EQ(unknown->actions.front().kind, Action::Error);
    EXPECT_NE(result.table.find("EXIT"), unknown);
}
