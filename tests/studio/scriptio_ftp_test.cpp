// The FTP functions against a real FTP server on loopback: logging in or
// not, the remote directory, listings into numbered lists, transfers and
// their fixed result texts, and a connection kept between scripts.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/studio/scriptio_ftp_server.h"
#include "tests/studio/scriptio_script.h"
#include "tests/support/loopback.h"
#include "tests/support/qt_printers.h"

using namespace mirabo::studio::test;
using mirabo::test::readFile;
using mirabo::test::TempDir;
using mirabo::test::writeFile;

namespace {

// Builds the ftpconnect call text in the order host, user, password, port, 'bin', auto-login.
QString connectCall(int port, const QString& password, const QString& autoLogin)
{
    return QStringLiteral("ftpconnect('127.0.0.1', '%1', '%2', '%3', 'bin', '%4')")
        .arg(FtpServer::user, password, QString::number(port), autoLogin);
}

// One script line that connects and logs in with the right password; it writes 0 on success.
QString loggedIn(const FtpServer& server)
{
    return QStringLiteral("  writeln(%1);\n").arg(connectCall(server.port(), FtpServer::password, "true"));
}

QString q(const std::string& path)
{
    return QString::fromStdString(path);
}

// A fresh server per test, with sub holding a.log (5 bytes) and b.txt (4 bytes).
class Ftp : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.running()) << "the FTP server did not start";
        std::filesystem::create_directory(server.root.path() / "sub");
        ASSERT_TRUE(writeFile(server.file("sub/a.log"), "alpha"));
        ASSERT_TRUE(writeFile(server.file("sub/b.txt"), "beta"));
    }

    QString run(const QString& body) { return runScript(studio, "begin\n" + body + "end."); }

    FtpServer server;
    Studio studio;
    TempDir local;
};

TEST_F(Ftp, ChangesDirectoryAndListsIt)
{
    // Seeded to show that the detailed listing assigned to S leaves its list untouched.
    studio.state.data.lists.at(31) = QStringList{"kept"};
    const QString out = run(loggedIn(server)
        + "  writeln(ftpchangedir('sub'));\n"
          "  writeln(ftpchangedir('nope'));\n"
          "  write(ftp_dir(0, '', 'FALSE', 4));\n"
          "  S := ftp_dir(0, '', 'true', 31);\n");
    // ftpchangedir returns the new remote directory or \failed; the plain listing writes each name
    // followed by CRLF and also fills list 4.
    EXPECT_EQ(out, "0\n/sub\n\\failed\na.log\r\nb.txt\r\n");
    QStringList names = studio.state.data.lists.at(4);
    // Sorted before comparing, so the order the server lists in does not matter for the list.
    names.sort();
    EXPECT_EQ(names, (QStringList{"a.log", "b.txt"}));
    // Two CRLF-ended lines split into three parts, the last one empty.
    const QStringList detailed = QString::fromStdString(studio.library.S.toText()).split("\r\n");
    ASSERT_EQ(detailed.size(), 3);
    EXPECT_TRUE(detailed[0].endsWith(" a.log") && detailed[0].contains(" 5 ")) << detailed[0].toStdString();
    EXPECT_TRUE(detailed[1].endsWith(" b.txt")) << detailed[1].toStdString();
    EXPECT_EQ(studio.state.data.lists.at(31), QStringList{"kept"});
}

TEST_F(Ftp, DownloadsWithoutOverwriting)
{
    ASSERT_TRUE(writeFile(local.file("there.log"), "mine"));
    const QString out = run(loggedIn(server)
        + QStringLiteral("  writeln(ftpdownload('sub/a.log', '%1/there.log'));\n"
                         "  writeln(ftpdownload('sub/none.log', '%1/none.log'));\n"
                         "  writeln(ftpdownload('/sub/a.log', '%1/a.log'));\n")
              .arg(q(local.path().string())));
    // An existing local file gives FILEEXISTS and is kept; a missing remote file gives DOWNLOAD
    // FAILED and creates nothing; an absolute remote path is accepted.
    EXPECT_EQ(out, "0\nFILEEXISTS\nDOWNLOAD FAILED\nDOWNLOAD OK\n");
    EXPECT_EQ(readFile(local.file("there.log")), "mine");
    EXPECT_FALSE(std::filesystem::exists(local.path() / "none.log"));
    EXPECT_EQ(readFile(local.file("a.log")), "alpha");
}

TEST_F(Ftp, UploadsReplacingTheRemoteFile)
{
    ASSERT_TRUE(writeFile(local.file("new.log"), "new"));
    const QString out = run(loggedIn(server)
        + QStringLiteral("  writeln(ftpchangedir('sub'));\n"
                         "  writeln(ftpupload('%1/new.log', 'a.log'));\n"
                         "  writeln(ftpupload('%1/missing.log', 'c.log'));\n"
                         "  writeln(ftpupload('%1/new.log', '/nodir/c.log'));\n")
              .arg(q(local.path().string())));
    // ftpupload returns 0 when it replaces the remote file and 1 when the local file is missing or
    // the remote directory does not exist.
    EXPECT_EQ(out, "0\n/sub\n0\n1\n1\n");
    EXPECT_EQ(readFile(server.file("sub/a.log")), "new");
    EXPECT_FALSE(std::filesystem::exists(server.root.path() / "sub" / "c.log"));
}

TEST_F(Ftp, RenamesAndDeletes)
{
    const QString out = run(loggedIn(server)
        + "  writeln('[', ftprename('sub/a.log', 'sub/c.log'), ']');\n"
          "  writeln('[', ftprename('sub/a.log', 'sub/d.log'), ']');\n"
          "  writeln(ftpchangedir('sub'));\n"
          "  writeln('[', ftpdelete('b.txt'), ']');\n"
          "  writeln('[', ftpdelete('b.txt'), ']');\n");
    // Rename and delete return empty text on success and a fixed failure text when the source is
    // already gone; after the directory change b.txt is named relative to sub.
    EXPECT_EQ(out, "0\n[]\n[RENAME FAILED]\n/sub\n[]\n[DELETE FAILED]\n");
    EXPECT_EQ(readFile(server.file("sub/c.log")), "alpha");
    EXPECT_FALSE(std::filesystem::exists(server.root.path() / "sub" / "a.log"));
    EXPECT_FALSE(std::filesystem::exists(server.root.path() / "sub" / "b.txt"));
}

TEST_F(Ftp, TheConnectionOutlivesAScriptUntilDisconnected)
{
    // Each run is a separate script; only the first connects, so the later ones rely on the
    // connection and remote directory kept in studio.
    EXPECT_EQ(run(loggedIn(server)), "0\n");
    EXPECT_EQ(run("  writeln(ftpchangedir('sub'));\n"), "/sub\n");
    EXPECT_EQ(run("  write(ftp_dir(0, 'a.log', 'FALSE', 0));\n"), "a.log\r\n");
    // After ftpdisconnect the listing fails, and list 0 still holds the a.log listing from the
    // script before.
    EXPECT_EQ(run("  ftpdisconnect;\n  writeln(ftp_dir(0, '', 'FALSE', 0));\n"), "DIR FAILED\n");
    EXPECT_EQ(studio.state.data.lists.at(0), QStringList{"a.log"});
}

// openPort false points the connection at a free port where no server was started.
struct ConnectCase {
    const char* name;
    bool openPort;
    const char* password;
    const char* autoLogin;
    const char* output;  // the connect result, then a listing attempt
};

class FtpConnect : public ::testing::TestWithParam<ConnectCase> { };

TEST_P(FtpConnect, AnswersByAutoLogin)
{
    const ConnectCase& c = GetParam();
    // Each case starts its own server, whose root holds nothing, so a working listing is an empty
    // line.
    FtpServer server;
    ASSERT_TRUE(server.running());
    Studio studio;
    const int port = c.openPort ? server.port() : mirabo::test::freePort();
    const QString out = runScript(studio,
        QStringLiteral("begin\n  writeln(%1);\n  writeln(ftp_dir(0, '', 'FALSE', 0));\nend.")
            .arg(connectCall(port, c.password, c.autoLogin)));
    EXPECT_EQ(out, c.output);
}

// The auto-login word is compared without regard to case: true logs in and gives 1 when login or
// connection fails, false only connects so the listing fails, and any other word returns 0 without
// reaching a server.
INSTANTIATE_TEST_SUITE_P(Cases, FtpConnect,
    ::testing::Values(ConnectCase{"login_empty_root", true, FtpServer::password, "True", "0\n\n"},
        ConnectCase{"wrong_password", true, "guess", "TRUE", "1\nDIR FAILED\n"},
        ConnectCase{"no_server", false, FtpServer::password, "TRUE", "1\nDIR FAILED\n"},
        ConnectCase{"connect_only", true, FtpServer::password, "false", "0\nDIR FAILED\n"},
        ConnectCase{"connect_only_no_server", false, FtpServer::password, "FALSE", "1\nDIR FAILED\n"},
        ConnectCase{"other_text_connects_nothing", false, FtpServer::password, "yes", "0\nDIR FAILED\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FtpConnectPort, ANonNumericPortEndsTheScript)
{
    Studio studio;
    try {
        // The port '21x' is not a number; the error is raised even though 'yes' would otherwise
        // connect nothing.
        runScript(studio, "begin\n  ftpconnect('127.0.0.1', 'u', 'hidden-pw', '21x', 'bin', 'yes');\nend.");
        ADD_FAILURE() << "no error";
    } catch (const mirabo::script::Error& e) {
        EXPECT_EQ(e.kind, mirabo::script::Error::Kind::Runtime);
        EXPECT_EQ(e.line, 2);
        EXPECT_NE(e.message.find("'21x'"), std::string::npos) << e.message;
        EXPECT_EQ(e.message.find("hidden-pw"), std::string::npos) << "the password must not be shown";
    }
}

}  // namespace
