// An exchange that prints more than libmml keeps of one printout: the module
// link, and the facade's printout after a release mid-answer, hold the first
// 1 MB of the lines received, in whole lines, and say the printout was cut.

#include <gtest/gtest.h>

#include "studio/channel/channel_facade.h"
#include "studio/channel/mml_link.h"
#include "tests/support/channel_file.h"
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

namespace {

using mirabo::studio::ChannelFacade;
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

// The exchange releases the connection in the middle of an answer and goes
// on printing: what follows the release joins the command's printout, up to
// the limit.
TEST(ReceivedLimit, LinesAfterAReleaseJoinThePrintoutUpToTheLimit)
{
    mirabo::test::TempDir dir;
    std::string after;
    for (int i = 0; i < 16000; ++i)
        after += "AFTER RELEASE " + std::string(58, 'X') + "\\r\\n";
    after += "LAST";
    mirabo::test::writeFile(
        dir.file("release.tbl"), "set closed " + after + "\ncommand FLOOD\n  header\n  release\n");
    mirabo::test::Simulator sim({"--table", dir.file("release.tbl")});
    // No connect character: the reconnect after the release reaches no
    // prompt, so no printout ends the answer.
    ChannelFacade facade(QString::fromStdString(mirabo::test::writeLoopbackChannelFile(
        dir.file("sim.chn"), sim.port(), "itumml.trg:0", "ctrl-connect off")));
    facade.setCollectPrintout(true);
    facade.openChannel(1);
    facade.sendCommand(QStringLiteral("[Send(FLOOD;)]"));
    MmlLink::pumpMessages(120000, [&] { return facade.mmlLink().LastReceived == QLatin1String("LAST"); });
    ASSERT_EQ(facade.mmlLink().LastReceived, QLatin1String("LAST"))
        << "the lines after the release did not end";
    ASSERT_FALSE(facade.connectionEnded().isEmpty());

    const QStringList& printout = facade.printout();
    const qsizetype limit = mirabo::studio::printoutTextLimit;
    EXPECT_LE(textOf(printout), limit);
    EXPECT_GT(textOf(printout), limit - 74);
    ASSERT_FALSE(printout.isEmpty());
    EXPECT_TRUE(printout.last().startsWith(QLatin1String("AFTER RELEASE"))) << printout.last().toStdString();
    EXPECT_FALSE(facade.printoutCut().isEmpty());
    facade.closeChannel();
}

}  // namespace
