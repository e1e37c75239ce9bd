// The generic target driver's pieces: patterns, settings text, line classes,
// fault codes, and how its defaults line up with mml-sim's built-in table.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

#include "drivers/itumml/classify.h"
#include "drivers/itumml/pattern.h"
#include "drivers/itumml/settings.h"

namespace {

using mirabo::itumml::defaultSettings;
using mirabo::itumml::List;
using mirabo::itumml::Settings;

struct PatternCase {
    const char* pattern;
    const char* text;
    bool matches;
};

// # takes one digit and * any run, the empty one included; matching is case-sensitive and must
// cover the whole text; a backslash makes the next character literal, and a backslash at the very
// end matches itself.
TEST(TrgPattern, MatchesDigitsWildcardsAndEscapes)
{
    const PatternCase cases[] = {
        {"<", "<", true},
        {"ORDERED", "ordered", false},
        {"?*  ####-##-##  ##:##:##*", "MIRABO-SIM  2026-12-12  21:30:00", true},
        {"?*  ####-##-##  ##:##:##*", "MIRABO-SIM  2026-12-12  21:30", false},
        {"?*  ####-##-##  ##:##:##*", "2026-12-12  21:30:00", false},
        {"A*B*C", "AxxBxxC", true},
        {"A*B*C", "AxxBxxCx", false},
        {"*END", "THE END", true},
        {"*END", "THE END.", false},
        {"*", "", true},
        {"**", "x", true},
        {"", "", true},
        {"", "x", false},
        {"#", "a", false},
        {"\\#", "#", true},
        {"\\#", "1", false},
        {"a\\*", "a*", true},
        {"a\\*", "ab", false},
        {"a\\", "a\\", true},
    };
    for (const PatternCase& c : cases)
        EXPECT_EQ(mirabo::itumml::matchPattern(c.pattern, c.text), c.matches) << c.pattern << " / " << c.text;
}

// mml-sim's `set` statements of its built-in table, by name.
std::map<std::string, std::string> simulatorConventions()
{
    // If the file cannot be opened the map stays empty, which the size check in the test reports.
    std::ifstream in(MIRABO_SOURCE_DIR "/tools/mml-sim/default.tbl");
    std::map<std::string, std::string> values;
    std::string line;
    // Only lines of the form "set NAME VALUE" count; the value is the rest of the line after the
    // blanks that follow the name, and a later set of the same name wins.
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string keyword, name, value;
        words >> keyword >> name;
        if (keyword != "set")
            continue;
        std::getline(words >> std::ws, value);
        values[name] = value;
    }
    return values;
}

// The first step of the table entry `command PATTERN`.
std::string simulatorFirstStep(const std::string& pattern)
{
    std::ifstream in(MIRABO_SOURCE_DIR "/tools/mml-sim/default.tbl");
    std::string line;
    // Only a line that is exactly "command PATTERN" matches; std::ws then skips blank lines and
    // indentation, so the first word of the next non-blank line is returned, and "" when no line
    // matches.
    while (std::getline(in, line)) {
        if (line != "command " + pattern)
            continue;
        std::string step;
        std::getline(in >> std::ws, step);
        return step.substr(0, step.find(' '));
    }
    return {};
}

bool contains(const List& list, const std::string& text)
{
    return std::find(list.begin(), list.end(), text) != list.end();
}

TEST(TrgSettings, DefaultsSpeakMmlSimConventions)
{
    const std::map<std::string, std::string> sim = simulatorConventions();
    // Fewer than 12 set statements means the table was not found or no longer holds the expected
    // names.
    ASSERT_GE(sim.size(), 12u) << "mml-sim's table is not where it was";
    const Settings& d = defaultSettings();
    const std::pair<const char*, int> lists[] = {
        {"prompt", TRG_LIST_PROMPT},
        {"more", TRG_LIST_SUBPROMPT},
        {"release", TRG_LIST_RELEASE},
        {"error", TRG_LIST_ERROR},
        {"start", TRG_LIST_START},
        {"end", TRG_LIST_END},
        {"busy", TRG_LIST_BUSY},
        {"closed", TRG_LIST_CONNECTION_END},
    };
    // The defaults need only contain the simulator's value, so they may carry more entries; sim.at
    // throws for a missing name, failing the test.
    for (auto [name, list] : lists)
        EXPECT_TRUE(contains(d.lists[list], sim.at(name))) << name;
    EXPECT_TRUE(contains(d.faultPrefixes, sim.at("fault")));

    const std::pair<const char*, int32_t> classes[] = {
        {"ordered", TRG_LINE_ORDERED},
        {"executed", TRG_LINE_EXECUTED},
        {"continued", TRG_LINE_CONTINUED},
    };
    for (auto [name, cls] : classes)
        EXPECT_EQ(mirabo::itumml::lineClass(d, sim.at(name)), cls) << name;
    // The header step: exchange name, two blanks, date, two blanks, time.
    EXPECT_EQ(mirabo::itumml::lineClass(d, sim.at("exchange") + "  2026-12-12  21:30:00"), TRG_LINE_HEADER);
    // The default fault prefix followed by a blank and 12 yields code 12.
    EXPECT_EQ(mirabo::itumml::faultCode(d, sim.at("fault") + " 12"), 12u);

    // A release sends the command the exchange answers with its release line.
    std::string release = d.releaseCommand;
    ASSERT_TRUE(release.ends_with(";"));
    // The release command without its semicolon must be a table command whose first step is
    // release.
    EXPECT_EQ(simulatorFirstStep(release.substr(0, release.size() - 1)), "release");
}

struct ParseCase {
    const char* text;
    int list;
    List expected;
};

TEST(TrgSettings, ListsNamedInTheTextReplaceTheirDefaults)
{
    const Settings& d = defaultSettings();
    const ParseCase cases[] = {
        {"prompt MML>\n", TRG_LIST_PROMPT, {"MML>"}},
        {"prompt <\nstart BEGIN\nprompt MML>\n", TRG_LIST_PROMPT, {"<", "MML>"}},
        {"prompt\n", TRG_LIST_PROMPT, {}},
        {"start BEGIN\n", TRG_LIST_PROMPT, d.lists[TRG_LIST_PROMPT]},
        {"# comment\r\nstart BEGIN\r\n", TRG_LIST_START, {"BEGIN"}},
        {"error \\sREFUSED\\x21\n", TRG_LIST_ERROR, {" REFUSED!"}},
        {"error\tTAB  AFTER  \n", TRG_LIST_ERROR, {"TAB  AFTER  "}},
        {"subprompt \\\\>", TRG_LIST_SUBPROMPT, {"\\>"}},
    };
    for (const ParseCase& c : cases) {
        std::vector<std::string> problems;
        Settings s = mirabo::itumml::parseSettings(c.text, d, &problems);
        EXPECT_EQ(s.lists[c.list], c.expected) << c.text;
        EXPECT_TRUE(problems.empty()) << c.text;
    }
}

TEST(TrgSettings, UnusableLinesAreSkippedAndReported)
{
    const Settings& d = defaultSettings();
    std::vector<std::string> problems;
    Settings s = mirabo::itumml::parseSettings(
        "bogus 1\nctrl-send 256\nctrl-send x\nprompt a\\x00b\nprompt bad\\q\nprompt ok\nctrl-break off\n", d,
        &problems);
    // Five lines are rejected: an unknown name, 256 beyond a byte, a non-number, an escape for a
    // NUL byte, which a NUL-separated list cannot hold, and an unknown escape.
    EXPECT_EQ(problems.size(), 5u);
    // A rejected line leaves its value as it was, so only "ok" reaches the prompt list and kSend
    // keeps its default.
    EXPECT_EQ(s.lists[TRG_LIST_PROMPT], List{"ok"});
    EXPECT_EQ(s.control[mirabo::itumml::kSend], d.control[mirabo::itumml::kSend]);
    // "off" clears TRG_CTRL_USED but keeps TRG_CTRL_CHANGEABLE.
    EXPECT_EQ(s.control[mirabo::itumml::kBreak] & TRG_CTRL_USED, 0u);
    EXPECT_NE(s.control[mirabo::itumml::kBreak] & TRG_CTRL_CHANGEABLE, 0u);
}

TEST(TrgSettings, TextHoldsOnlyChangesAndReadsBackTheSame)
{
    const Settings& d = defaultSettings();
    // Only differences from the defaults are written, so the defaults alone give an empty text.
    EXPECT_EQ(mirabo::itumml::formatSettings(d, d), "");

    Settings changed = d;
    // Leading and trailing blanks, a tab, a backslash and a 0x7f byte all have to survive the
    // round trip, and the emptied follow-up list must come back empty rather than as its default.
    changed.lists[TRG_LIST_PROMPT] = {" <", "MML>\t", "a\\b"};
    changed.lists[TRG_LIST_FOLLOWUP] = {};
    changed.patterns[TRG_LINE_HEADER] = {"\\*HDR* ####"};
    changed.faultPrefixes = {"ERR", "FAULT\x7f"};
    changed.control[mirabo::itumml::kRelease] = 4 | TRG_CTRL_USED | TRG_CTRL_CHANGEABLE;
    changed.control[mirabo::itumml::kBreak] = TRG_CTRL_CHANGEABLE;
    changed.releaseCommand = "BYE; ";
    std::string text = mirabo::itumml::formatSettings(changed, d);
    // The start list is unchanged, so no line is written for it.
    EXPECT_EQ(text.find("start"), std::string::npos) << text;
    std::vector<std::string> problems;
    EXPECT_EQ(mirabo::itumml::parseSettings(text, d, &problems), changed) << text;
    EXPECT_TRUE(problems.empty());
}

TEST(TrgSettings, PackedListsEndWithTwoNuls)
{
    const List lists[] = {{}, {"<"}, {"<", "MML>"}};
    for (const List& list : lists) {
        // Strings each end in a NUL and one more NUL ends the list, so even an empty list packs to
        // at least one byte.
        std::string packed = mirabo::itumml::packList(list);
        ASSERT_GE(packed.size(), 1u);
        EXPECT_EQ(packed.back(), '\0');
        EXPECT_EQ(mirabo::itumml::unpackList(packed.c_str()), list);
    }
    EXPECT_TRUE(mirabo::itumml::unpackList(nullptr).empty());
}

struct ClassCase {
    const char* line;
    int32_t cls;
};

TEST(TrgClassify, DefaultClassesOfLines)
{
    // Blanks around a line do not count for the fixed words, which must otherwise match whole and
    // in upper case; a header needs a name before the date, and more text may follow the time.
    const ClassCase cases[] = {
        {"MIRABO-SIM  2026-12-12  21:30:00", TRG_LINE_HEADER},
        {"EXCH-1  2026-12-12  21:30:00  PAGE 2", TRG_LINE_HEADER},
        {"  ORDERED  ", TRG_LINE_ORDERED},
        {"EXECUTED", TRG_LINE_EXECUTED},
        {"CONTINUED", TRG_LINE_CONTINUED},
        {"CONNECTION RELEASED", TRG_LINE_QUIET},
        {"LOGIN INCORRECT", TRG_LINE_QUIET},
        // libmml only reads a connection-end line of class 0.
        {"CONNECTION CLOSED", TRG_LINE_TEXT},
        {"EXECUTED ALREADY", TRG_LINE_TEXT},
        {"executed", TRG_LINE_TEXT},
        {"00000001 JKLMNOPQRSTUVWXYZ", TRG_LINE_TEXT},
        {"2026-12-12  21:30:00", TRG_LINE_TEXT},
        {"", TRG_LINE_TEXT},
    };
    for (const ClassCase& c : cases)
        EXPECT_EQ(mirabo::itumml::lineClass(defaultSettings(), c.line), c.cls) << c.line;
}

struct FaultCase {
    const char* line;
    std::optional<uint32_t> code;
};

TEST(TrgClassify, FaultCodes)
{
    // Blanks may surround a fault line, a blank, '=' or ':' may come before the number, and words
    // may follow it after a blank; the number must fit in 32 bits, so 4294967295 is taken and
    // 4294967296 refused, and lowercase or a prefix not at the start gives no code.
    const FaultCase cases[] = {
        {"FAULT CODE 12", 12u},
        {"   FAULT CODE 7   ", 7u},
        {"FAULT CODE = 5", 5u},
        {"FAULT CODE:5", 5u},
        {"FAULT CODE 12 UNKNOWN COMMAND", 12u},
        {"FAULT CODE 4294967295", 4294967295u},
        {"FAULT CODE 4294967296", std::nullopt},
        {"FAULT CODE", std::nullopt},
        {"FAULT CODE X", std::nullopt},
        {"FAULT CODE 12A", std::nullopt},
        {"FAULT CODE12", std::nullopt},
        {"NO FAULT CODE 3", std::nullopt},
        {"fault code 3", std::nullopt},
    };
    for (const FaultCase& c : cases)
        EXPECT_EQ(mirabo::itumml::faultCode(defaultSettings(), c.line), c.code) << c.line;
}

}  // namespace
