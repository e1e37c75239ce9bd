/*
 * Runs the script library's SQL statements, each on its own named connection that is opened and
 * then removed within one call. Connection picks the SQLite driver for a "sqlite:" name and the
 * Firebird driver otherwise, and its destructor rolls back anything left uncommitted. Each
 * function opens a transaction, runs its statement through run or prepare, and commits. Any
 * failure goes through fail, which throws ScriptError. readRows serves both row-reading functions,
 * with or without the header line.
 */
#include "studio/script/database_functions.h"

#include <QAtomicInteger>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QVariant>

#include "studio/runner/script_error.h"
#include "studio/sequence/comma_text.h"

namespace mirabo::studio::scriptdb {

namespace {

const QString sqlitePrefix = QStringLiteral("sqlite:");

QString connectionName()
{
    // Atomic so that calls made at the same time still get distinct names, which QSqlDatabase
    // needs for separate connections. fetchAndAddRelaxed returns the old value, so the first name
    // ends in 0.
    static QAtomicInteger<int> next = 0;
    return QStringLiteral("mirabo-script-db-%1").arg(next.fetchAndAddRelaxed(1));
}

// One connection for the length of one call. Opening errors are not
// reported here: the statement that follows fails, with the client's message
// from the opening (see fail).
class Connection {
public:
    Connection(const QString& database, const QString& user, const QString& password, bool win1252)
        : name_(connectionName())
    {
        if (database.startsWith(sqlitePrefix)) {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
            // "sqlite:/data/a.db" loses its 7-character prefix and opens "/data/a.db".
            db.setDatabaseName(database.mid(sqlitePrefix.size()));
            db.open();
            return;
        }
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), name_);
        db.setDatabaseName(database);
        db.setUserName(user);
        db.setPassword(password);
        // Only SetFieldByFieldValue and readfieldnames ask for this client character set.
        if (win1252)
            db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=WIN1252"));
        db.open();
    }
    ~Connection()
    {
        {
            QSqlDatabase db = QSqlDatabase::database(name_, false);
            if (db.isOpen())
                db.rollback();
            db.close();
        }
        QSqlDatabase::removeDatabase(name_);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    QSqlDatabase db() const { return QSqlDatabase::database(name_, false); }

private:
    QString name_;
};

// A statement on a connection that did not open fails with "not open";
// the reason the client gave while opening is the one worth showing.
[[noreturn]] void fail(const QSqlDatabase& db, const QSqlError& error)
{
    // The statement's own error is used when the connection opened or opening left no error.
    // Otherwise the opening error is used. Empty text falls back to a generic message.
    const QString text = (db.isOpen() || !db.lastError().isValid() ? error : db.lastError()).text().trimmed();
    throw ScriptError(text.isEmpty() ? QStringLiteral("The database statement failed") : text);
}

void run(const QSqlDatabase& db, QSqlQuery& query, const QString& sql)
{
    if (!query.exec(sql))
        fail(db, query.lastError());
}

QString readRows(
    const QString& database, const QString& user, const QString& password, const QString& sql, bool header)
{
    QStringList lines;
    {
        Connection connection(database, user, password, false);
        QSqlDatabase db = connection.db();
        db.transaction();
        QSqlQuery query(db);
        // The rows are read once, front to back, so the query need not keep earlier rows.
        query.setForwardOnly(true);
        run(db, query, sql);
        const QSqlRecord record = query.record();
        if (header) {
            QString line;
            for (int i = 0; i < record.count(); ++i)
                line += record.fieldName(i) + u';';
            lines << line;
        }
        // The line is built before the end is tested, so a query without
        // rows gives one line of empty values.
        bool row = query.next();
        for (;;) {
            QString line;
            for (int i = 0; i < record.count(); ++i) {
                // Example with two columns and no rows: row is false, so the line is "-;-;" and
                // the loop ends. With two rows, the second next() returns false after the second
                // line is built, which also ends the loop.
                const QString v = row ? query.value(i).toString() : QString();
                line += (v.isEmpty() ? QStringLiteral("-") : v) + u';';
            }
            lines << line;
            if (!row || !(row = query.next()))
                break;
        }
        // The result set is released before the commit.
        query.finish();
        db.commit();
    }
    QString text;
    for (const QString& line : lines)
        text += line + QStringLiteral("\r\n");
    return text;
}

}  // namespace

void SetBySQL(const QString& database, const QString& user, const QString& password, const QString& sql)
{
    Connection connection(database, user, password, false);
    QSqlDatabase db = connection.db();
    db.transaction();
    QSqlQuery query(db);
    run(db, query, sql);
    query.finish();
    if (!db.commit())
        fail(db, db.lastError());
}

QString ReadTableBySQL(
    const QString& database, const QString& user, const QString& password, const QString& sql)
{
    return readRows(database, user, password, sql, true);
}

QString ReadDataBySQL(
    const QString& database, const QString& user, const QString& password, const QString& sql)
{
    return readRows(database, user, password, sql, false);
}

QString updateStatement(const QString& table, const QString& keyField, const QString& targetField)
{
    // Example: table T, key ID, target NAME gives "UPDATE T\r\nSET NAME = :NAME\r\nWHERE ID =
    // :ID\r\n". The placeholders are named after the fields, which is how the bindValue calls
    // below find them.
    return QStringLiteral("UPDATE %1\r\nSET %2 = :%2\r\nWHERE %3 = :%3\r\n")
        .arg(table, targetField, keyField);
}

void SetFieldByFieldValue(const QString& database, const QString& table, const QString& user,
    const QString& password, const QString& keyField, const QString& keyValue, const QString& targetField,
    const QString& targetValue)
{
    Connection connection(database, user, password, true);
    QSqlDatabase db = connection.db();
    db.transaction();
    QSqlQuery query(db);
    if (!query.prepare(updateStatement(table, keyField, targetField)))
        fail(db, query.lastError());
    query.bindValue(u':' + targetField, targetValue);
    query.bindValue(u':' + keyField, keyValue);
    if (!query.exec())
        fail(db, query.lastError());
    query.finish();
    if (!db.commit())
        fail(db, db.lastError());
}

QString readfieldnames(
    const QString& database, const QString& sql, const QString& user, const QString& password)
{
    Connection connection(database, user, password, true);
    QSqlDatabase db = connection.db();
    db.transaction();
    QSqlQuery query(db);
    query.setForwardOnly(true);
    run(db, query, sql);
    // Returning here skips the commit, so the destructor rolls back. The names are read only once
    // a row exists, which is why a query with no rows gives empty text.
    if (!query.next())
        return QString();
    const QSqlRecord record = query.record();
    QStringList names;
    for (int i = 0; i < record.count(); ++i)
        names << record.fieldName(i);
    return toCommaText(names);
}

}  // namespace mirabo::studio::scriptdb
