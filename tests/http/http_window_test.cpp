// The remote control in the studio: the toolbar toggle with its label and
// the run entries it disables, the server window's fields and export, and
// a browser's requests reaching the main window's list and runner.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolBar>
#include <filesystem>

#include "studio/settings/studio_settings.h"
#include "studio/window/http_server_window.h"
#include "studio/window/main_window.h"
#include "studio/window/studio_actions.h"
#include "tests/http/http_fixture.h"
#include "tests/support/channel_file.h"
#include "tests/support/qt_checks.h"

namespace {

using namespace mirabo::studio;
using mirabo::http::test::fetch;
using mirabo::http::test::Reply;
using mirabo::http::test::runFixtures;

namespace fs = std::filesystem;

// True when part occurs anywhere in text; an empty part always counts as found, since find returns
// 0 for it.
bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// Gives the item texts top to bottom in the list's own order, so comparisons also check order; an
// empty list gives an empty QStringList.
QStringList rows(const QListWidget* list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

// Each test gets a fresh temporary tree with two sequence folders stored as favourites, a
// simulator, and a shown main window already connected to it over its first channel.
class HttpWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Demo gets four sequences and Other only BLOCKED.SEQ, so switching favourites is visible
        // as the list going from four rows to one.
        for (const auto& [to, names] : {std::pair<std::string, std::vector<std::string>>{
                                            demo_, {"MAIN.SEQ", "SUB.SEQ", "BLOCKED.SEQ", "RESPONSE.SEQ"}},
                 {other_, {"BLOCKED.SEQ"}}}) {
            fs::create_directories(to);
            for (const std::string& name : names)
                fs::copy_file(runFixtures() + "/seqs/" + name, to + "/" + name);
        }
        // The favourite names Demo and Other are what the changefavdir requests ask for and what
        // the export prints as dirname; an ASSERT failing here ends SetUp and the test with it.
        ASSERT_TRUE(storeFavourite({"Demo", QString::fromStdString(demo_)}));
        ASSERT_TRUE(storeFavourite({"Other", QString::fromStdString(other_)}));
        StudioOptions options;
        options.sequenceDirectory = QString::fromStdString(demo_);
        // The channel file points at the simulator's loopback port, and a zero settle time keeps
        // connecting from waiting.
        options.channelFile = QString::fromStdString(
            mirabo::test::writeLoopbackChannelFile(dir_.file("sim.chn"), sim_.port()));
        options.channelSettle = std::chrono::milliseconds(0);
        window_ = std::make_unique<MainWindow>(options);
        window_->show();
        // Mouse clicks on the toolbar only reach a window that is exposed, so this wait comes
        // before any clickToggle.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
        window_->actions().channels[0]->trigger();
        // Triggering the first channel entry starts the connection, which completes
        // asynchronously; up to 20 seconds are allowed before the test is abandoned.
        ASSERT_TRUE(QTest::qWaitFor([this] { return window_->session().facade()->connected(); }, 20000));
        // The server window belongs to the main window and is not shown here; tests that click its
        // widgets show it themselves.
        server_ = window_->httpServerWindow();
        ASSERT_NE(server_, nullptr);
        // Any free port instead of 80.
        server_->portField()->setText("0");
    }

    // Presses the toolbar's button for the toggle action, so the click takes the same path as a
    // user's rather than calling trigger directly. An ASSERT failing in this helper only returns
    // from it, and the calling test goes on.
    void clickToggle()
    {
        auto* toolBar = window_->findChild<QToolBar*>(QStringLiteral("toolBar"));
        ASSERT_NE(toolBar, nullptr);
        QWidget* button = toolBar->widgetForAction(window_->actions().httpServerToggle);
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // Matches the exact text on any QLabel below the main window without looking at visibility, so
    // the label's text alone decides the result.
    bool labelShown(const QString& text) const
    {
        for (const QLabel* label : window_->findChildren<QLabel*>())
            if (label->text() == text)
                return true;
        return false;
    }

    // The port the server actually bound, needed because SetUp asked for port 0; it is narrowed to
    // 16 bits for fetch.
    uint16_t port() const { return static_cast<uint16_t>(server_->server().port()); }

    mirabo::test::TempDir dir_;
    // Members are built in declaration order, so dir_ exists before demo_ and other_ take paths
    // inside it.
    std::string demo_ = dir_.file("demo");
    std::string other_ = dir_.file("other");
    // Declared before window_, so the simulator is started before the window connects and
    // destroyed only after the window is gone.
    mirabo::test::Simulator sim_{{"--table", runFixtures() + "/exchange.tbl"}};
    std::unique_ptr<MainWindow> window_;
    // Not owned: it points into the main window and is valid as long as window_ is.
    HttpServerWindow* server_ = nullptr;
};

TEST_F(HttpWindow, TheToggleServesTheWindowsListAndRunsWhatTheBrowserAsksFor)
{
    StudioActions& a = window_->actions();
    EXPECT_EQ(a.httpServerToggle->toolTip(), "HTTPServer Toggle ON/OFF");
    // Turning the server on must check the toggle and the server window's active box, lock the
    // port field and disable all three run entries, so runs only come from the browser.
    clickToggle();
    QTRY_VERIFY(server_->isActive());
    EXPECT_TRUE(labelShown("HTTP Server ON"));
    EXPECT_TRUE(a.httpServerToggle->isChecked());
    EXPECT_TRUE(server_->activeBox()->isChecked());
    EXPECT_FALSE(server_->portField()->isEnabled());
    for (QAction* run : {a.play, a.runFromStart, a.runFromSelected})
        EXPECT_FALSE(run->isEnabled()) << run->text().toStdString();
    // The log line gives the fixed address followed by the bound port, so only its start is
    // matched.
    QTRY_VERIFY(!server_->logList()
                     ->findItems("Listening for HTTP connections on 127.0.0.1:", Qt::MatchStartsWith)
                     .isEmpty());

    // The main page names the current folder in bold, here the last part of demo_, and links each
    // of its sequences.
    Reply r = fetch(port(), "/miraboseqpage.html");
    EXPECT_TRUE(contains(r.body, "<b>demo</b>")) << r.body;
    EXPECT_TRUE(contains(r.body, "script=RESPONSE.SEQ")) << r.body;
    // Switching favourites from the browser also refills the main window's sequence list, which
    // for Other holds one row.
    r = fetch(port(), "/changefavdir.html?dir=Other");
    EXPECT_TRUE(contains(r.body, "script=BLOCKED.SEQ")) << r.body;
    EXPECT_EQ(rows(window_->sequenceList()), QStringList{"BLOCKED.SEQ"});
    fetch(port(), "/changefavdir.html?dir=Demo");
    EXPECT_EQ(rows(window_->sequenceList()).size(), 4);

    // The run goes through the window: its script answers the browser
    // instead of showing boxes, and the run entries stay off afterwards.
    r = fetch(port(), "/executescript.html?script=RESPONSE.SEQ");
    EXPECT_EQ(r.status, 200);
    // The body carries what the script put out, compared verbatim with its markup.
    EXPECT_TRUE(contains(r.body, "<B>list 1, row 0: category ORDINARY</B>")) << r.body;
    // The run loads the sequence as the window's document and selects its row, while the run
    // entries stay disabled.
    EXPECT_EQ(window_->document().name(), "RESPONSE.SEQ");
    EXPECT_EQ(window_->sequenceList()->currentItem()->text(), "RESPONSE.SEQ");
    for (QAction* run : {a.play, a.runFromStart, a.runFromSelected})
        EXPECT_FALSE(run->isEnabled()) << run->text().toStdString();

    // The second click reverses each effect of the first, enabling the run entries again and
    // logging the stop.
    clickToggle();
    QTRY_VERIFY(!server_->isActive());
    EXPECT_FALSE(labelShown("HTTP Server ON"));
    EXPECT_FALSE(a.httpServerToggle->isChecked());
    for (QAction* run : {a.play, a.runFromStart, a.runFromSelected})
        EXPECT_TRUE(run->isEnabled()) << run->text().toStdString();
    QTRY_VERIFY(!server_->logList()->findItems("Stop listening.", Qt::MatchExactly).isEmpty());
}

TEST_F(HttpWindow, TheExportListsEveryFavouritesSequencesInItsForm)
{
    // Each directory's sequences come in the order its list shows them.
    QStringList demoRows = rows(window_->sequenceList());
    ASSERT_EQ(demoRows.size(), 4);
    // No wait follows the click, so the export text has to be filled before the click returns.
    QTest::mouseClick(server_->exportButton(), Qt::LeftButton);
    // Each level indents by five spaces, and every line ends with a newline, including the last.
    std::string expected = "<sequencelist>\n     <sdir>\n          <dirname>Demo</dirname>\n";
    for (const QString& name : demoRows)
        expected += "          <seq>" + name.toStdString() + "</seq>\n";
    expected += "     </sdir>\n"
                "     <sdir>\n"
                "          <dirname>Other</dirname>\n"
                "          <seq>BLOCKED.SEQ</seq>\n"
                "     </sdir>\n"
                "</sequencelist>\n";
    EXPECT_EQ(server_->exportText()->toPlainText().toStdString(), expected);
    // Sorting only after the comparison keeps the expected text in the list's order while still
    // checking which four names it holds.
    demoRows.sort();
    EXPECT_EQ(demoRows, QStringList({"BLOCKED.SEQ", "MAIN.SEQ", "RESPONSE.SEQ", "SUB.SEQ"}));
}

TEST_F(HttpWindow, AnEmptiedPortFieldBecomesEightyAndLettersCannotBeTyped)
{
    // Key clicks and focus changes need the server window shown and exposed.
    server_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(server_));
    QLineEdit* port = server_->portField();
    port->setFocus();
    port->selectAll();
    // Typing over the selection keeps the digits and drops the letters, so "8a0b" leaves "80".
    QTest::keyClicks(port, "8a0b");
    EXPECT_EQ(port->text(), "80");
    port->selectAll();
    QTest::keyClick(port, Qt::Key_Backspace);
    EXPECT_EQ(port->text(), "");
    // Leaving the emptied field refills it with 80; QTRY_COMPARE polls because the refill may land
    // after the focus change.
    server_->bindingField()->setFocus();
    QTRY_COMPARE(port->text(), QString("80"));
}

TEST_F(HttpWindow, TheServerWindowListsSessionsEndsThemAndStopsWhenClosed)
{
    server_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(server_));
    EXPECT_EQ(server_->windowTitle(), "inactive");
    // The sessions box is clicked first, and then the active box starts the server with the same
    // effects on the main window as the toolbar toggle.
    QTest::mouseClick(server_->sessionsBox(), Qt::LeftButton);
    QTest::mouseClick(server_->activeBox(), Qt::LeftButton);
    QTRY_VERIFY(server_->isActive());
    EXPECT_EQ(server_->windowTitle(), "active");
    EXPECT_TRUE(window_->actions().httpServerToggle->isChecked());
    EXPECT_TRUE(labelShown("HTTP Server ON"));

    const Reply r = fetch(port(), "/sessions");
    // The cookie is "MiraboSessionID=" (16 characters) followed by the id, so substr(16, 32) takes
    // 32 characters after the prefix as the id the session list shows.
    ASSERT_TRUE(r.cookie.starts_with("MiraboSessionID=")) << r.cookie;
    const QString id = QString::fromStdString(r.cookie.substr(16, 32));
    QTRY_COMPARE(rows(server_->sessionList()), QStringList{id});
    QListWidget* sessions = server_->sessionList();
    const QPoint at = sessions->visualItemRect(sessions->item(0)).center();
    // A click selects the row and the double click on it ends the session, emptying both the list
    // and the server's own session table.
    QTest::mouseClick(sessions->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(sessions->viewport(), Qt::LeftButton, {}, at);
    QTRY_VERIFY(rows(server_->sessionList()).isEmpty());
    QTRY_VERIFY(!server_->logList()->findItems("Ending session " + id, Qt::MatchStartsWith).isEmpty());
    EXPECT_TRUE(server_->server().sessions().isEmpty());

    // Closing the window while the server is on switches it off.
    server_->close();
    // Closing the window switches the server off at once, as these checks come without any wait.
    EXPECT_FALSE(server_->isActive());
    EXPECT_FALSE(window_->actions().httpServerToggle->isChecked());
    EXPECT_FALSE(labelShown("HTTP Server ON"));
    EXPECT_TRUE(window_->actions().play->isEnabled());
}

TEST_F(HttpWindow, ClosingTheStudioSwitchesTheServerOff)
{
    clickToggle();
    QTRY_VERIFY(server_->isActive());
    const uint16_t served = port();
    EXPECT_EQ(fetch(served, "/").status, 200);
    window_->close();
    EXPECT_FALSE(server_->isActive());
    // After the studio closes, nothing listens on the old port, and the fetch is expected to
    // report status 0.
    EXPECT_EQ(fetch(served, "/").status, 0);
}

}  // namespace
