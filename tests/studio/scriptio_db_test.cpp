// The database functions on an SQLite file: statements committed for the
// next call, rows as text lines, the update with bound values, the result
// column names, and failing statements ending the script.
#include <gtest/gtest.h>

#include "tests/studio/scriptio_script.h"
#include "tests/support/qt_printers.h"

using namespace mirabo::studio::test;
using mirabo::test::TempDir;

namespace {

// Each test gets a new temporary directory, so SetUp always creates the staff table afresh. Row 2
// has a NULL room and row 3 an empty name (the doubled quotes inside the quoted SQL).
class Database : public ::testing::Test {
protected:
    void SetUp() override
    {
        run("  SetBySQL(DB, 'u', 'p', 'CREATE TABLE staff (id INTEGER, name TEXT, room TEXT)');\n"
            "  SetBySQL(DB, 'u', 'p', 'INSERT INTO staff VALUES (1, ''Ann'', ''A1''), (2, ''Bo'', NULL),"
            " (3, '''', ''C3'')');\n");
    }

    QString run(const QString& body)
    {
        const QString name = QStringLiteral("sqlite:") + QString::fromStdString(dir.file("t.db"));
        return runScript(studio, "const DB = '" + name + "';\nbegin\n" + body + "end.");
    }

    TempDir dir;
    Studio studio;
};

struct ReadCase {
    const char* name;
    const char* call;
    const char* output;
};

class DatabaseRead : public Database, public ::testing::WithParamInterface<ReadCase> { };

TEST_P(DatabaseRead, GivesRowsAsLines)
{
    EXPECT_EQ(run(QStringLiteral("  write(%1);\n").arg(GetParam().call)), GetParam().output);
}

// NULL and empty values both print as "-". Every field is followed by ';' and every row ends in CR
// LF. A query with no rows still yields one row of "-" per column. Field names are joined with
// commas, a name containing a space or a comma is quoted, and no rows gives an empty string.
INSTANTIATE_TEST_SUITE_P(Cases, DatabaseRead,
    ::testing::Values(
        ReadCase{"table_with_empty_values", "ReadTableBySQL(DB, 'u', 'p', 'SELECT * FROM staff ORDER BY id')",
            "id;name;room;\r\n1;Ann;A1;\r\n2;Bo;-;\r\n3;-;C3;\r\n"},
        ReadCase{"data_without_header",
            "ReadDataBySQL(DB, 'u', 'p', 'SELECT name, id FROM staff WHERE id < 3')", "Ann;1;\r\nBo;2;\r\n"},
        ReadCase{"data_no_rows", "ReadDataBySQL(DB, 'u', 'p', 'SELECT id, name FROM staff WHERE id > 9')",
            "-;-;\r\n"},
        ReadCase{"table_no_rows", "ReadTableBySQL(DB, 'u', 'p', 'SELECT room FROM staff WHERE id > 9')",
            "room;\r\n-;\r\n"},
        ReadCase{"field_names_quoted",
            "readfieldnames(DB, 'SELECT id, name AS \"full name\", room AS \"a,b\" FROM staff', 'u', 'p')",
            "id,\"full name\",\"a,b\""},
        ReadCase{
            "field_names_no_rows", "readfieldnames(DB, 'SELECT id FROM staff WHERE id > 9', 'u', 'p')", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The first name/value pair forms the WHERE clause and the second the SET clause; both are bound
// as parameters. The quote and semicolon are therefore stored as text, and the table survives. The
// call returns the statement text. Updating a name that no row has changes nothing, so the count
// of rooms 'Z' is 0.
TEST_F(Database, SetFieldBindsItsValuesAndReturnsTheStatement)
{
    const QString out
        = run("  write(SetFieldByFieldValue(DB, 'staff', 'u', 'p', 'name', 'Bo', 'room', 'B''2; DROP TABLE "
              "staff'));\n"
              "  write(ReadDataBySQL(DB, 'u', 'p', 'SELECT room FROM staff WHERE id = 2'));\n"
              "  write(SetFieldByFieldValue(DB, 'staff', 'u', 'p', 'name', 'Nobody', 'room', 'Z'));\n"
              "  write(ReadDataBySQL(DB, 'u', 'p', 'SELECT count(*) FROM staff WHERE room = ''Z'''));\n");
    const QString statement = "UPDATE staff\r\nSET room = :room\r\nWHERE name = :name\r\n";
    EXPECT_EQ(out, statement + "B'2; DROP TABLE staff;\r\n" + statement + "0;\r\n");
}

struct FailCase {
    const char* name;
    const char* call;
    const char* message;  // a part of the client's message
};

class DatabaseFailure : public Database, public ::testing::WithParamInterface<FailCase> { };

TEST_P(DatabaseFailure, EndsTheScriptWithTheClientsMessage)
{
    try {
        run(QStringLiteral("  S := 'untouched';\n  %1;\n").arg(GetParam().call));
        ADD_FAILURE() << "no error";
    } catch (const mirabo::script::Error& e) {
        EXPECT_EQ(e.kind, mirabo::script::Error::Kind::Runtime);
        EXPECT_EQ(e.line, 4);
        EXPECT_NE(e.message.find(GetParam().message), std::string::npos) << e.message;
    }
    EXPECT_EQ(studio.library.S.toText(), "untouched");
}

// The empty expected part for the unopenable file matches any client message.
INSTANTIATE_TEST_SUITE_P(Cases, DatabaseFailure,
    ::testing::Values(FailCase{"bad_statement", "SetBySQL(DB, 'u', 'p', 'DELETE FROM nowhere')", "nowhere"},
        FailCase{"bad_query", "S := ReadTableBySQL(DB, 'u', 'p', 'SELECT nothing FROM staff')", "nothing"},
        FailCase{
            "bad_update", "S := SetFieldByFieldValue(DB, 'absent', 'u', 'p', 'a', '1', 'b', '2')", "absent"},
        FailCase{"unopenable_file",
            "S := ReadDataBySQL('sqlite:/nonexistent/dir/x.db', 'u', 'p', 'SELECT 1')", ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
