// A real browser through the remote control: headless Chromium, driven over
// the DevTools protocol by browser_check.py, loads "/", sees both frames,
// clicks a favourite in the left frame and a sequence in the main frame, and
// reads the page the run answered with. The server, its session and
// mml-sim run here; this thread keeps the host's events flowing meanwhile.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <filesystem>
#include <future>

#include "tests/http/http_fixture.h"

namespace {

using mirabo::http::test::RemoteControl;
using mirabo::http::test::runFixtures;

namespace fs = std::filesystem;

TEST(HttpBrowser, ClicksAFavouriteThenASequenceAndReadsTheRunsPage)
{
    RemoteControl rc;
    for (const char* name : {"RESPONSE.SEQ", "SUB.SEQ"})
        fs::copy_file(runFixtures() + "/seqs/" + name, rc.other + "/" + name);
    ASSERT_TRUE(rc.start());
    const std::string screenshot = MIRABO_BINARY_DIR "/tests/http-browser.png";
    fs::remove(screenshot);
    const std::vector<std::string> argv{"/usr/bin/python3", MIRABO_TEST_DATA_DIR "/browser_check.py", "--url",
        "http://127.0.0.1:" + std::to_string(rc.port()) + "/", "--favourite", "Other", "--directory", "other",
        "--sequence", "RESPONSE.SEQ", "--expect", "list 1, row 0: category ORDINARY", "--screenshot",
        screenshot};
    std::future<mirabo::test::RunResult> browser = std::async(std::launch::async, mirabo::test::run, argv);
    while (browser.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    const mirabo::test::RunResult result = browser.get();
    ASSERT_EQ(result.status, 0) << result.err;
    const QJsonObject seen = QJsonDocument::fromJson(QByteArray::fromStdString(result.out)).object();
    ASSERT_FALSE(seen.contains("error")) << seen["error"].toString().toStdString() << "\n" << result.err;

    EXPECT_EQ(seen["frames"].toArray(), QJsonArray({"left", "main"}));
    EXPECT_TRUE(seen["left"].toString().contains("Demo")) << seen["left"].toString().toStdString();
    EXPECT_TRUE(seen["left"].toString().contains("Other"));
    EXPECT_TRUE(seen["left"].toString().contains("Mirabo Studio HTML Help"));
    EXPECT_TRUE(seen["main"].toString().contains("MAIN.SEQ")) << seen["main"].toString().toStdString();
    // The favourite's list, then the page the run's script built.
    EXPECT_TRUE(seen["switched"].toString().contains("RESPONSE.SEQ"))
        << seen["switched"].toString().toStdString();
    EXPECT_FALSE(seen["switched"].toString().contains("MAIN.SEQ"));
    EXPECT_TRUE(seen["response"].toString().contains("list 1, row 0: category ORDINARY"));
    EXPECT_TRUE(seen["responseUrl"].toString().endsWith("/executescript.html?script=RESPONSE.SEQ"))
        << seen["responseUrl"].toString().toStdString();
    EXPECT_TRUE(rc.sent.contains(QStringLiteral("DISPSUB:DN=2001;"))) << rc.sent.join(' ').toStdString();
    EXPECT_TRUE(fs::file_size(screenshot) > 1000);
}

}  // namespace
