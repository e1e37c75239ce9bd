#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "mml/errors.h"
#include "mml/page_buffer.h"
#include "mml/printout.h"

namespace mirabo::mml {
namespace {

TEST(Printout, StopsAtOneMegabyteAndStillFinishes)
{
    Printout p;
    p.start(0, "BIG;");
    const std::string line(255, 'x');
    uint32_t stored = 0;
    while (p.addLine(line, 0, true, "HEADER"))
        ++stored;
    EXPECT_EQ(p.error(), kErrTooBig);
    EXPECT_LE(p.length(), kPrintoutRange);
    EXPECT_GT(p.length(), kPrintoutRange - 256 - pageSize());
    EXPECT_EQ(p.lineCount(), stored + 1);  // the header line counts
    EXPECT_TRUE(p.end());
    EXPECT_TRUE(p.flags() & kFinished);
    // Every stored line is intact up to the last one.
    const char* at = p.buffer();
    EXPECT_STREQ(at, "HEADER");
    for (uint32_t i = 1; i < p.lineCount(); ++i) {
        at += std::strlen(at) + 1;
        ASSERT_EQ(std::string(at), line);
    }
}

// A sink's next printout goes into the pages its last one used: after a
// printout cut at 1 MB, a short one and then a full one again are stored
// whole, each with its marker where it ends and not where the last one did.
TEST(Printout, TheNextPrintoutInTheSameRangeStartsAfresh)
{
    Printout p;
    const std::string full(255, 'x');
    struct Round {
        const char* line;
        uint32_t lines;  // 0: until the range is full
    };
    const Round rounds[] = {{full.c_str(), 0}, {"SHORT", 3}, {full.c_str(), 0}, {"ONE", 1}};
    for (const Round& r : rounds) {
        p.start(0, "X;");
        uint32_t stored = 0;
        while ((r.lines == 0 || stored < r.lines) && p.addLine(r.line, 0, true, "HEADER"))
            ++stored;
        EXPECT_EQ(p.error(), r.lines == 0 ? kErrTooBig : kErrSuccess) << r.line;
        ASSERT_TRUE(p.end());
        const uint32_t lines = p.lineCount();
        EXPECT_EQ(lines, stored + 1);
        const char* at = p.buffer();
        EXPECT_STREQ(at, "HEADER");
        for (uint32_t i = 1; i < lines; ++i) {
            at = nextLine(at);
            ASSERT_NE(at, nullptr);
            ASSERT_STREQ(at, r.line);
        }
        at = nextLine(at);
        ASSERT_NE(at, nullptr);
        EXPECT_STREQ(at, kEndMarker);
        EXPECT_EQ(nextLine(at), nullptr);
        EXPECT_EQ(at + std::strlen(kEndMarker) + 1, p.buffer() + p.length());
        p.clearAfterNotify();
    }
}

TEST(Printout, StoresOnlyCompleteLinesOfItsClassesWhileActive)
{
    struct Case {
        bool active;
        int lineClass;
        bool complete;
        bool stored;
        uint32_t flag;
    };
    const Case cases[] = {
        {false, 0, true, false, 0},
        {true, 0, false, false, 0},
        {true, 1, true, false, 0},
        {true, 0, true, true, 0},
        {true, 2, true, true, kStoredClass2},
        {true, 3, true, true, kStoredClass3},
        {true, 5, true, true, kStoredClass5},
        {true, 6, true, true, 0},
    };
    for (const Case& c : cases) {
        Printout p;
        if (c.active)
            p.start(0, "X;");
        EXPECT_EQ(p.addLine("LINE", c.lineClass, c.complete, "HEAD"), c.stored);
        EXPECT_EQ(p.flags(), c.flag);
        EXPECT_EQ(p.lineCount(), c.stored ? 2u : 0u);
    }
}

TEST(Printout, TakingNeedsAFinishedPrintoutAndItsOwnBuffer)
{
    Printout p;
    p.start(0, "X;");
    p.addLine("A", 0, true, "");
    EXPECT_EQ(p.take(p.buffer()), kErrNotFinished);
    const char foreign[4] = "abc";
    EXPECT_EQ(p.take(foreign), kErrBadBuffer);
    p.end();
    char* buffer = const_cast<char*>(p.buffer());
    EXPECT_EQ(p.take(buffer), kErrSuccess);
    EXPECT_EQ(p.buffer(), nullptr);
    EXPECT_STREQ(buffer + 1, "A");
    EXPECT_STREQ(buffer + 3, kEndMarker);
    // The next printout gets a range of its own; the taken one stays valid.
    p.start(0, "Y;");
    p.addLine("B", 0, true, "");
    EXPECT_NE(p.buffer(), buffer);
    EXPECT_STREQ(buffer + 1, "A");
    ASSERT_TRUE(takeHandedOver(buffer));
    EXPECT_FALSE(takeHandedOver(buffer));
    releaseRange(buffer);
}

TEST(Printout, ContinuationKeepsTheFlagsOfTheFirstPart)
{
    Printout p;
    p.start(0, "DISPALM;");
    p.addFlags(kSawEnd | kFollowUpSent | kSawBusy | kSawStart);
    p.end();
    // A continuation starts clean and keeps 0x1C aside...
    p.start(kContinuationCommand, "DISPALM;");
    EXPECT_EQ(p.flags(), 0u);
    p.end();
    // ...which the next ordinary start takes back.
    p.start(0, "DISPALM;");
    EXPECT_EQ(p.flags(), kSawEnd | kFollowUpSent | kSawBusy);
    p.end();
    // Without saved flags, an ordinary start keeps 0x0C of the last ones.
    p.addFlags(kSawEnd | kSawBusy);
    p.start(0, "X;");
    EXPECT_EQ(p.flags(), kSawEnd | kFollowUpSent);
}

}  // namespace
}  // namespace mirabo::mml
