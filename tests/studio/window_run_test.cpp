// Runs from the window against mml-sim on loopback: the channel chosen from
// the channel menu, F9, the printout window, the highlight, Stop, and the
// exit command when the window closes.
#include <QAction>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "studio/window/main_window.h"
#include "studio/window/studio_actions.h"
#include "tests/studio/window_helpers.h"
#include "tests/support/channel_file.h"
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

using namespace mirabo::studio;
using namespace mirabo::studio::test;

namespace {

constexpr int runTimeoutMs = 60000;

class WindowRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string channel
            = mirabo::test::writeLoopbackChannelFile(dir_.file("demo.chn"), sim_.port());
        StudioOptions options;
        options.sequenceDirectory = MIRABO_SOURCE_DIR "/examples/demo";
        options.channelFile = QString::fromStdString(channel);
        options.sequence = "MAIN.SEQ";
        // The simulator answers at once; nothing needs to settle.
        options.channelSettle = std::chrono::milliseconds(0);
        window_ = std::make_unique<MainWindow>(options);
        window_->show();
        ASSERT_TRUE(activate(*window_));
        // Channel1 from the channel menu opens the channel of the file.
        window_->actions().channels[0]->trigger();
        ASSERT_TRUE(QTest::qWaitFor([this] { return window_->session().facade()->connected(); }, 20000));
        for (QAction* channel : window_->actions().channels)
            EXPECT_EQ(channel->isChecked(), channel->text() == "Channel1");
    }

    mirabo::test::TempDir dir_;
    mirabo::test::Simulator sim_{{"--table", MIRABO_SOURCE_DIR "/examples/demo.tbl"}};
    std::unique_ptr<MainWindow> window_;
};

TEST_F(WindowRun, F9RunsTheDemoFillingThePrintoutWindowAndMovingTheHighlight)
{
    MainWindow& window = *window_;
    DialogAnswerer answers;
    QSignalSpy highlights(&window, &MainWindow::objectHighlighted);
    QSignalSpy finished(&window, &MainWindow::runFinished);
    QStringList printouts;
    QObject::connect(window.printoutWindow(), &QPlainTextEdit::textChanged,
        [&] { printouts << window.printoutWindow()->toPlainText(); });

    QTest::keyClick(&window, Qt::Key_F9);
    ASSERT_TRUE(finished.wait(runTimeoutMs));

    // Seven objects of the main sequence and three of the called one, each
    // highlighted as the walk reached it.
    EXPECT_EQ(highlights.size(), 10);
    QList<int> reached;
    for (const QList<QVariant>& signal : highlights)
        reached << signal.at(0).toInt();
    EXPECT_GT(QSet<int>(reached.begin(), reached.end()).size(), 3);
    // The printout window showed the subscriber's and the alarms' printouts.
    const QString all = printouts.join('\n');
    EXPECT_TRUE(all.contains("2001        ACTIVE     ORDINARY   0-0-1-1")) << all.toStdString();
    EXPECT_TRUE(all.contains("1234  MAJOR   POWER SUPPLY    RACK 1")) << all.toStdString();
    // The scripts' messages came as boxes; no error among them.
    EXPECT_TRUE(answers.boxes.filter("category of 2001: ORDINARY").size() == 1)
        << answers.boxes.join('\n').toStdString();
    EXPECT_TRUE(answers.boxes.filter("Error").isEmpty()) << answers.boxes.join('\n').toStdString();
    EXPECT_EQ(window.statusPanel(2), "Session Finished...");
    EXPECT_TRUE(window.session().state.OkFlag);
    // Back to the sequence the run started in, editable again.
    EXPECT_EQ(window.windowTitle(), "MAIN.SEQ");
    EXPECT_TRUE(window.actions().runFromStart->isEnabled());
    EXPECT_TRUE(window.sequenceList()->isEnabled());
}

TEST_F(WindowRun, StopEndsTheRunBeforeTheNextObject)
{
    MainWindow& window = *window_;
    DialogAnswerer answers;
    QSignalSpy finished(&window, &MainWindow::runFinished);
    int reached = 0;
    // The operator presses Stop once the walk is at its second object.
    QObject::connect(&window, &MainWindow::objectHighlighted, [&] {
        if (++reached == 2)
            clickButton(window, window.actions().stop);
    });
    clickButton(window, window.actions().play);
    ASSERT_TRUE(finished.wait(runTimeoutMs));
    EXPECT_EQ(reached, 2);
    EXPECT_TRUE(window.session().state.StopFlag);
    EXPECT_FALSE(window.session().runner.running());
    EXPECT_TRUE(window.actions().play->isEnabled());
    EXPECT_TRUE(window.actions().runFromStart->isEnabled());
}

TEST_F(WindowRun, PauseShowsItsStateUntilPressedAgainAndASecondRunIsRefused)
{
    MainWindow& window = *window_;
    DialogAnswerer answers;
    QSignalSpy finished(&window, &MainWindow::runFinished);
    int reached = 0;
    QString pausedStatus;
    QString pausedHint;
    bool playWhilePaused = true;
    QObject::connect(&window, &MainWindow::objectHighlighted, [&] {
        ++reached;
        if (reached == 2) {
            clickButton(window, window.actions().pause);
            pausedStatus = window.statusPanel(2);
            pausedHint = window.actions().pause->toolTip();
            playWhilePaused = window.actions().play->isEnabled();
            // Pressed again, the walk goes on.
            QTimer::singleShot(0, &window, [&] { clickButton(window, window.actions().pause); });
        } else if (reached == 4) {
            // Play during a run starts no second one.
            clickButton(window, window.actions().play);
        }
    });
    clickButton(window, window.actions().play);
    ASSERT_TRUE(finished.wait(runTimeoutMs));
    EXPECT_EQ(pausedStatus, "Paused...");
    EXPECT_EQ(pausedHint, "Click to continue sequence execution");
    EXPECT_FALSE(playWhilePaused);
    EXPECT_EQ(answers.boxes.filter("Error: Sequence is not saved").size(), 1)
        << answers.boxes.join('\n').toStdString();
    EXPECT_EQ(reached, 10);
    EXPECT_EQ(window.statusPanel(2), "Session Finished...");
    EXPECT_FALSE(window.actions().pause->isChecked());
    EXPECT_EQ(window.actions().pause->toolTip(), "Pause the sequence before next object which is executed");
}

TEST_F(WindowRun, ClosingSendsTheExitCommandBeforeTheChannelCloses)
{
    MainWindow& window = *window_;
    ChannelFacade& facade = *window.session().facade();
    QStringList sent;
    bool connectedWhenSent = false;
    facade.OnCommandSent = [&](const QString& command) {
        sent << command;
        connectedWhenSent = facade.connected();
    };
    window.close();
    EXPECT_EQ(sent, QStringList{"EXIT;"});
    EXPECT_TRUE(connectedWhenSent);
    EXPECT_FALSE(facade.connected());
    EXPECT_EQ(window.statusPanel(2), "Mirabo Studio closing up....");
}

}  // namespace
