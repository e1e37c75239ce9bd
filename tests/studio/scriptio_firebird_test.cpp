// The database functions on Firebird, both ways a script names a database:
// a file opened by the embedded engine, and "host/port:path" through a
// private server the tests start on loopback. Each test gets a database made
// by Firebird's own isql.
#include <gtest/gtest.h>

#include <QProcess>
#include <memory>

#include "tests/studio/firebird_server.h"
#include "tests/studio/scriptio_script.h"
#include "tests/support/qt_printers.h"

using namespace mirabo::studio::test;
using mirabo::test::TempDir;

namespace {

enum class Access { Embedded, Server };

const char* const schema = "create table staff (id integer, name varchar(20), room varchar(10));\ncommit;\n";

// Each test gets its own temporary directory and a freshly created t.fdb, so no rows carry over
// between tests.
class Firebird : public ::testing::TestWithParam<Access> {
protected:
    // One server serves the whole suite; it is started even for the embedded cases, which never
    // use it.
    static void SetUpTestSuite() { server = std::make_unique<FirebirdServer>(); }
    static void TearDownTestSuite() { server.reset(); }

    void SetUp() override
    {
        if (GetParam() == Access::Embedded) {
            // The database name is the file path itself.
            database = file();
            password = QStringLiteral("x");
            QProcess isql;
            isql.start("isql-fb", {"-q"});
            ASSERT_TRUE(isql.waitForStarted(10000)) << "isql-fb is missing";
            // isql-fb reads its commands from standard input; closing the write channel ends that
            // input so isql finishes and its exit code can be checked.
            isql.write(
                QStringLiteral("create database '%1' user 'SYSDBA';\n%2").arg(file(), schema).toUtf8());
            isql.closeWriteChannel();
            ASSERT_TRUE(isql.waitForFinished(30000));
            ASSERT_EQ(isql.exitCode(), 0) << isql.readAllStandardError().toStdString();
            return;
        }
        ASSERT_TRUE(server->running()) << server->error().toStdString();
        // The server gets its own form of the name for the same file, and the script then uses
        // that form as DB.
        database = server->databaseName(file());
        password = server->password();
        QString output;
        ASSERT_TRUE(server->isql(QStringLiteral("create database '%1' user 'SYSDBA' password '%2';\n%3")
                                     .arg(database, password, schema),
            &output))
            << output.toStdString();
    }

    QString file() const { return QString::fromStdString(dir.file("t.fdb")); }

    // DB and PW are constants of the script: the database's name and SYSDBA's password.
    QString run(const QString& body)
    {
        // database and password go between single quotes as they stand, and body must be whole
        // statements each ending in a newline.
        return runScript(studio,
            "const DB = '" + database + "';\nconst PW = '" + password + "';\nbegin\n" + body + "end.");
    }

    static std::unique_ptr<FirebirdServer> server;
    TempDir dir;
    Studio studio;
    QString database;
    QString password;
};

std::unique_ptr<FirebirdServer> Firebird::server;

TEST_P(Firebird, WritesReadsAndUpdates)
{
    const QString out = run(
        "  write(ReadDataBySQL(DB, 'SYSDBA', PW, 'SELECT id, name FROM staff'));\n"
        "  SetBySQL(DB, 'SYSDBA', PW, 'INSERT INTO staff VALUES (1, ''Ann'', NULL)');\n"
        "  SetBySQL(DB, 'SYSDBA', PW, 'INSERT INTO staff VALUES (2, '''', ''B1'')');\n"
        "  write(SetFieldByFieldValue(DB, 'staff', 'SYSDBA', PW, 'id', '1', 'room', 'O''Hara'));\n"
        "  write(ReadTableBySQL(DB, 'SYSDBA', PW, 'SELECT id, name, room FROM staff ORDER BY id'));\n"
        "  writeln(readfieldnames(DB, 'SELECT id, name AS \"full name\" FROM staff', 'SYSDBA', PW));\n"
        "  writeln('[', readfieldnames(DB, 'SELECT id FROM staff WHERE id > 9', 'SYSDBA', PW), ']');\n");
    // The empty table reads as one dash per selected column; doubled quotes in the script become
    // single quotes in the SQL; SetFieldByFieldValue returns the parameterised UPDATE it ran; the
    // empty name shows as - and column names come upper-case; readfieldnames writes the names
    // comma-separated with the alias in double quotes, and nothing at all for a query with no
    // rows.
    EXPECT_EQ(out,
        "-;-;\r\n"
        "UPDATE staff\r\nSET room = :room\r\nWHERE id = :id\r\n"
        "ID;NAME;ROOM;\r\n1;Ann;O'Hara;\r\n2;-;B1;\r\n"
        "ID,\"full name\"\n[]\n");
}

TEST_P(Firebird, AFailingStatementEndsTheScript)
{
    try {
        run("  SetBySQL(DB, 'SYSDBA', PW, 'DELETE FROM nowhere');\n");
        ADD_FAILURE() << "no error";
    } catch (const mirabo::script::Error& e) {
        EXPECT_EQ(e.kind, mirabo::script::Error::Kind::Runtime);
        // Firebird upper-cases the unquoted table name, so the message is searched for NOWHERE.
        EXPECT_NE(e.message.find("NOWHERE"), std::string::npos) << e.message;
    }
}

// Only a server checks the password: the embedded engine trusts the file's owner.
class FirebirdLogin : public Firebird { };

// Both a read and a write call must fail with a message that mentions the password but never
// contains the wrong one.
TEST_P(FirebirdLogin, AWrongPasswordFailsWithoutShowingIt)
{
    const QString wrong = QStringLiteral("Wr0ngSecret");
    for (const char* call : {"write(ReadTableBySQL(DB, 'SYSDBA', '%1', 'SELECT id FROM staff'));\n",
             "SetBySQL(DB, 'SYSDBA', '%1', 'DELETE FROM staff');\n"}) {
        try {
            run(QString::fromLatin1(call).arg(wrong));
            ADD_FAILURE() << "no error for " << call;
        } catch (const mirabo::script::Error& e) {
            EXPECT_EQ(e.kind, mirabo::script::Error::Kind::Runtime);
            EXPECT_NE(e.message.find("password"), std::string::npos) << e.message;
            EXPECT_EQ(e.message.find(wrong.toStdString()), std::string::npos) << e.message;
        }
    }
}

// FirebirdLogin runs only against the server, and its single case is named Server.
INSTANTIATE_TEST_SUITE_P(
    Access, FirebirdLogin, ::testing::Values(Access::Server), [](const auto&) { return "Server"; });

// Every Firebird test runs twice, once for each access, named after it.
INSTANTIATE_TEST_SUITE_P(Access, Firebird, ::testing::Values(Access::Embedded, Access::Server),
    [](const auto& info) { return info.param == Access::Embedded ? "Embedded" : "Server"; });

}  // namespace
