// The database functions on Firebird through its embedded engine (a database
// name without a host): a database file made by Firebird's own isql, then
// the same calls scripts make against a server.
#include <gtest/gtest.h>

#include <QProcess>

#include "tests/studio/qt_printers.h"
#include "tests/studio/scriptio_script.h"

using namespace runnertest;
using mirabo::test::TempDir;

namespace {

class Firebird : public ::testing::Test {
protected:
    void SetUp() override
    {
        QProcess isql;
        isql.start("isql-fb", {"-q"});
        ASSERT_TRUE(isql.waitForStarted(10000)) << "isql-fb is missing";
        isql.write(QStringLiteral("create database '%1' user 'SYSDBA';\n"
                                  "create table staff (id integer, name varchar(20), room varchar(10));\n"
                                  "commit;\n")
                       .arg(file())
                       .toUtf8());
        isql.closeWriteChannel();
        ASSERT_TRUE(isql.waitForFinished(30000));
        ASSERT_EQ(isql.exitCode(), 0) << isql.readAllStandardError().toStdString();
    }

    QString file() const { return QString::fromStdString(dir.file("t.fdb")); }

    QString run(const QString& body)
    {
        return runScript(studio, "const DB = '" + file() + "';\nbegin\n" + body + "end.");
    }

    TempDir dir;
    Studio studio;
};

TEST_F(Firebird, WritesReadsAndUpdates)
{
    const QString out = run(
        "  write(ReadDataBySQL(DB, 'SYSDBA', 'x', 'SELECT id, name FROM staff'));\n"
        "  SetBySQL(DB, 'SYSDBA', 'x', 'INSERT INTO staff VALUES (1, ''Ann'', NULL)');\n"
        "  SetBySQL(DB, 'SYSDBA', 'x', 'INSERT INTO staff VALUES (2, '''', ''B1'')');\n"
        "  write(SetFieldByFieldValue(DB, 'staff', 'SYSDBA', 'x', 'id', '1', 'room', 'O''Hara'));\n"
        "  write(ReadTableBySQL(DB, 'SYSDBA', 'x', 'SELECT id, name, room FROM staff ORDER BY id'));\n"
        "  writeln(readfieldnames(DB, 'SELECT id, name AS \"full name\" FROM staff', 'SYSDBA', 'x'));\n"
        "  writeln('[', readfieldnames(DB, 'SELECT id FROM staff WHERE id > 9', 'SYSDBA', 'x'), ']');\n");
    EXPECT_EQ(out,
        "-;-;\r\n"
        "UPDATE staff\r\nSET room = :room\r\nWHERE id = :id\r\n"
        "ID;NAME;ROOM;\r\n1;Ann;O'Hara;\r\n2;-;B1;\r\n"
        "ID,\"full name\"\n[]\n");
}

TEST_F(Firebird, AFailingStatementEndsTheScript)
{
    try {
        run("  SetBySQL(DB, 'SYSDBA', 'x', 'DELETE FROM nowhere');\n");
        ADD_FAILURE() << "no error";
    } catch (const mirabo::script::Error& e) {
        EXPECT_EQ(e.kind, mirabo::script::Error::Kind::Runtime);
        EXPECT_NE(e.message.find("NOWHERE"), std::string::npos) << e.message;
    }
}

}  // namespace
