#include <gtest/gtest.h>

#include "mml/prompt_display.h"

using namespace mirabo::mml;

namespace {

TEST(PromptDisplay, ControlCharactersShowAsTheirCodesAndComeBack)
{
    struct Row {
        std::string prompt;
        std::string shown;
    };
    const Row rows[] = {
        {"<\r", "<(13)"},
        {"-- MORE --", "--(32)MORE(32)--"},
        {std::string("\x01\x7f", 2), "(1)(127)"},
        {"", ""},
        // Codes above 127 stay the characters they are.
        {"\xe9<", "\xe9<"},
        // Text that would read back as a code shows its "(" as a code.
        {"(40)", "(40)40)"},
        {"a(7)b", "a(40)7)b"},
        // Text that cannot be a code stays as it is.
        {"(x)", "(x)"},
        {"(256)", "(256)"},
        {"(1234567)", "(1234567)"},
        {"()", "()"},
        {"(12", "(12"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(toDisplayForm(row.prompt), row.shown) << row.prompt;
        EXPECT_EQ(fromDisplayForm(row.shown), row.prompt) << row.shown;
    }
}

TEST(PromptDisplay, WhatTheUserTypesIsReadByTheCodeRule)
{
    struct Row {
        std::string typed;
        std::string stored;
    };
    const Row rows[] = {
        {"<(13)", "<\r"},
        {"(000065)", "A"},           // up to six digits
        {"(0000065)", "(0000065)"},  // seven are text
        {"(255)(256)", "\xff(256)"},
        {"((13)", "(\r"},
        {"(13))", "\r)"},
        {"(1a)", "(1a)"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(fromDisplayForm(row.typed), row.stored) << row.typed;
}

TEST(PromptDisplay, ListsPackWithOneNulEachAndOneMore)
{
    const std::string packed = packStrings({"<", "-- MORE --"});
    EXPECT_EQ(packed, std::string("<\0-- MORE --\0\0", 14));
    EXPECT_EQ(unpackStrings(packed.c_str()), (std::vector<std::string>{"<", "-- MORE --"}));
    EXPECT_EQ(packStrings({}), std::string("\0", 1));
    EXPECT_TRUE(unpackStrings(nullptr).empty());
}

}  // namespace
