/*
 * Checks the comma-text form of a string list. Written lists must read back exactly, and loose
 * hand-edited forms must still read. Items holding a space, tab, comma, quote or NUL are quoted,
 * with inner quotes doubled. A lone empty item is written as two quotes so it differs from the
 * empty list, while empties beside other items stay bare (`a,`).
 */
#include <gtest/gtest.h>

#include "studio/sequence/comma_text.h"

using namespace mirabo::studio;

namespace {

struct Folded {
    QStringList lines;
    QString text;
};

// Lets gtest name a failing case by its comma text rather than by raw bytes.
void PrintTo(const Folded& c, std::ostream* os)
{
    *os << c.text.toStdString();
}

class CommaTextForm : public testing::TestWithParam<Folded> { };

TEST_P(CommaTextForm, WritesTheStoredFormAndReadsItBack)
{
    const Folded& c = GetParam();
    EXPECT_EQ(toCommaText(c.lines), c.text);
    EXPECT_EQ(fromCommaText(c.text), c.lines);
}

INSTANTIATE_TEST_SUITE_P(Lists, CommaTextForm,
    testing::Values(Folded{{}, ""}, Folded{{""}, "\"\""}, Folded{{"", ""}, ","}, Folded{{"a", ""}, "a,"},
        Folded{{"", "a"}, ",a"}, Folded{{"a", "", "b"}, "a,,b"}, Folded{{"ZZZ;"}, "ZZZ;"},
        Folded{{"x := 'a, b';"}, "\"x := 'a, b';\""}, Folded{{"say \"hi\""}, "\"say \"\"hi\"\"\""},
        Folded{{"\""}, "\"\"\"\""}, Folded{{"a,b", "c"}, "\"a,b\",c"}, Folded{{" lead"}, "\" lead\""},
        Folded{{"tab\there"}, "\"tab\there\""}, Folded{{"'a'#13#10'b'"}, "'a'#13#10'b'"},
        Folded{{"begin", "  x := 1;", "end."}, "begin,\"  x := 1;\",end."},
        Folded{{QString::fromUtf8("Größe €")}, QString::fromUtf8("\"Größe €\"")},
        Folded{{QStringLiteral("nul") + QChar(0) + QStringLiteral("in")},
            QStringLiteral("\"nul") + QChar(0) + QStringLiteral("in\"")}));

struct Read {
    QString text;
    QStringList lines;
};

void PrintTo(const Read& c, std::ostream* os)
{
    *os << c.text.toStdString();
}

class CommaTextReading : public testing::TestWithParam<Read> { };

// Forms the studio never writes but may find in a file edited by hand.
TEST_P(CommaTextReading, ReadsLooseForms)
{
    EXPECT_EQ(fromCommaText(GetParam().text), GetParam().lines);
}

// In loose input, blanks separate items like commas, and a trailing separator adds nothing. Text
// right after a closing quote starts a new item, and an unclosed quote runs to the end. An
// unquoted NUL ends reading, so `a`, NUL, `,b` gives only `a`.
INSTANTIATE_TEST_SUITE_P(Loose, CommaTextReading,
    testing::Values(Read{"   ", {}}, Read{"  a", {"a"}}, Read{"a b", {"a", "b"}}, Read{"a , b", {"a", "b"}},
        Read{"a, ", {"a"}}, Read{"\"a\"b", {"a", "b"}}, Read{"\"open", {"open"}}, Read{"\"\",\"\"", {"", ""}},
        Read{QStringLiteral("a") + QChar(0) + QStringLiteral(",b"), {"a"}}));

}  // namespace
