// An exchange that prints more than libmml keeps of one printout: the module
// link holds the first 1 MB of the lines it received, in whole lines, and
// says the printout was cut.

#include <gtest/gtest.h>

#include "studio/channel/mml_link.h"
#include "tests/support/channel_file.h"
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

namespace {

using mirabo::studio::MmlLink;

qsizetype textOf(const QStringList& lines)
{
    qsizetype text = 0;
    for (const QString& line : lines)
        text += line.size() + 1;
    return text;
}

TEST(ReceivedLimit, TheModuleLinkKeepsTheFirstMegabyteOfWholeLines)
{
    mirabo::test::Simulator sim({"--quiet", "--big", "2"});
    mirabo::test::TempDir dir;
    MmlLink channel(nullptr);
    channel.ChannelName
        = QString::fromStdString(mirabo::test::writeLoopbackChannelFile(dir.file("sim.chn"), sim.port()));
    ASSERT_TRUE(channel.open(true));
    QString lastLine;
    channel.OnReceived = [&](MmlLink& link, const MMLSINKMSG&) { lastLine = link.LastReceived; };
    ASSERT_TRUE(channel.send(QStringLiteral("BIG;")));
    MmlLink::pumpMessages(120000, [&] { return lastLine.contains(QLatin1String("END")); });
    ASSERT_TRUE(lastLine.contains(QLatin1String("END"))) << "the printout did not end";

    const QStringList& received = channel.receivedLines();
    const qsizetype limit = mirabo::studio::printoutTextLimit;
    EXPECT_LE(textOf(received), limit);
    // Full up to less than one more line of the printout's 72 characters.
    EXPECT_GT(textOf(received), limit - 74);
    // Printout lines are kept whole: none is cut to make it fit.
    ASSERT_GT(received.size(), 3);
    EXPECT_EQ(received.last().size(), received.at(received.size() - 2).size());
    EXPECT_FALSE(channel.LastPrintoutCut.isEmpty());
    channel.close();
}

}  // namespace
