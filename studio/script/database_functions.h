#pragma once

// The database functions of the script library. Each call opens its own
// connection and transaction and closes them before it returns. A database
// name beginning "sqlite:" opens an SQLite file; any other name is a
// Firebird connection string ("host:/path/db.fdb", "host/port:/path/db.fdb",
// or a bare path for the embedded engine). A failing statement throws
// ScriptError with the database client's message.

#include <QString>

namespace mirabo::studio::scriptdb {

void SetBySQL(const QString& database, const QString& user, const QString& password, const QString& sql);
// A header line of column names, then one line per row; every value ended
// by ";", an empty value written "-", every line ended by CR LF. A query
// without rows still gives one line of "-;" per column.
QString ReadTableBySQL(
    const QString& database, const QString& user, const QString& password, const QString& sql);
// ReadTableBySQL without the header line.
QString ReadDataBySQL(
    const QString& database, const QString& user, const QString& password, const QString& sql);
// The statement SetFieldByFieldValue runs, each line ended by CR LF.
QString updateStatement(const QString& table, const QString& keyField, const QString& targetField);
// Sets targetField to targetValue where keyField equals keyValue; both values
// are bound as parameters, never spliced into the statement.
void SetFieldByFieldValue(const QString& database, const QString& table, const QString& user,
    const QString& password, const QString& keyField, const QString& keyValue, const QString& targetField,
    const QString& targetValue);
// The result columns' names as comma text when the query yields a row;
// empty text when it yields none.
QString readfieldnames(
    const QString& database, const QString& sql, const QString& user, const QString& password);

}  // namespace mirabo::studio::scriptdb
