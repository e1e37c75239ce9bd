// A printout that fills its 1 MB to the last bytes still ends with its
// marker, and the walk a client makes from line to line stops there.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "mml/errors.h"
#include "mml/page_buffer.h"
#include "mml/printout.h"

namespace mirabo::mml {
namespace {

TEST(PrintoutFill, AFullRangeStillEndsWithItsMarker)
{
    // Lines sized so that what is left of the range after them is, in turn,
    // too small for the marker, exactly nothing, and one byte.
    for (const std::size_t left : {std::size_t(5), std::size_t(0), std::size_t(1)}) {
        Printout p;
        p.start(0, "FILL;");
        const std::string header = "HEADER";
        std::size_t room = kPrintoutRange - (header.size() + 1) - left;
        // Lines of 4096 bytes with their NUL; the last takes the rest.
        const std::size_t full = 4096;
        while (room > 0) {
            const std::size_t take = room > full + 1 ? full : room;
            if (!p.addLine(std::string(take - 1, 'x'), 0, true, header))
                break;
            room -= take;
        }
        ASSERT_TRUE(p.end()) << left;
        uint32_t walked = 0;
        const char* line = p.buffer();
        for (const char* next = line; next; next = nextLine(next)) {
            line = next;
            ++walked;
            ASSERT_LE(walked, p.lineCount() + 1) << left;
        }
        EXPECT_EQ(walked, p.lineCount() + 1) << left;
        EXPECT_STREQ(line, "## end of printout") << left;
        EXPECT_LE(p.length(), kPrintoutRange) << left;
    }
}

// A printout line that reads like the marker is text like any other.
TEST(PrintoutFill, ALineLikeTheMarkerDoesNotEndTheWalk)
{
    Printout p;
    p.start(0, "MARK;");
    for (const char* text : {"FIRST", "## end of printout", "LAST"})
        ASSERT_TRUE(p.addLine(text, 0, true, "HEADER"));
    ASSERT_TRUE(p.end());
    std::vector<std::string> lines;
    for (const char* line = p.buffer(); line; line = nextLine(line))
        lines.emplace_back(line);
    EXPECT_EQ(lines,
        (std::vector<std::string>{"HEADER", "FIRST", "## end of printout", "LAST", "## end of printout"}));
}

}  // namespace
}  // namespace mirabo::mml
