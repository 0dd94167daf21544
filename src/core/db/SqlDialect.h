#pragma once

#include "core/db/DatabaseBackend.h"

#include <QDate>
#include <QDateTime>
#include <QSqlError>
#include <QString>
#include <QStringList>
#include <QTime>

#include <memory>

// What went wrong with a statement, told by the driver's codes.
enum class SqlErrorKind { None, ForeignKey, PrimaryKey, MissingObject, LostConnection, Other };

// Column types the program creates; each dialect names them in its own DDL.
enum class ColumnType {
    Text,      // variable text of a given size (Unicode)
    FixedText, // fixed text of a given size
    Memo,      // long text
    Integer,
    SmallInt,
    TinyInt,
    BigInt,
    Float,
    Money, // amounts and rates
    DateTime,
    Bit, // 1 / 0 switches
    Blob
};

// A column of a table the program creates or completes.
struct ColumnDef
{
    QString name;
    ColumnType type = ColumnType::Integer;
    int size = 0;          // texts
    bool notNull = false;
    bool identity = false; // numbered by the database (integer)
};

// The statements that create a trigger on one backend, and the names of the objects they make
// (SQLite makes one trigger per event).
struct TriggerDdl
{
    QStringList drop;
    QStringList create;
    QStringList names;
};

// Every piece of SQL syntax that differs between SQLite, PostgreSQL and SQL Server.
// Texts the program composes are written with [BRACKET] quoting and upper-case names;
// translate() turns them into the dialect's form.
class SqlDialect
{
public:
    virtual ~SqlDialect() = default;

    virtual DatabaseBackend backend() const = 0;

    // Identifiers
    virtual QString quoteIdentifier(const QString &name) const = 0;
    // Rewrites [NAME] quoting outside literals and comments into the dialect's quoting.
    virtual QString translate(const QString &sql) const { return sql; }
    // True for names made of letters, digits and underscores that start with a letter or "_".
    static bool isPlainIdentifier(const QString &name);
    // "?, ?, ?" for three values.
    static QString placeholders(qsizetype count);

    // Row limits: "SELECT " + topClause(n) + ... + limitClause(n). n must be positive.
    virtual QString topClause(int rows) const;
    virtual QString limitClause(int rows) const;

    // Literals
    static QString stringLiteral(const QString &text);  // 'O''Brien'
    static QString floatLiteral(double value);          // shortest text, point as separator
    virtual QString dateLiteral(const QDate &date) const = 0;
    virtual QString dateTimeLiteral(const QDateTime &dateTime) const = 0;
    virtual QString timeLiteral(const QString &format, const QTime &time) const;

    // Expressions
    virtual QString now() const = 0;
    virtual QString today() const = 0;
    virtual QString addDays(const QString &dateExpr, const QString &daysExpr) const = 0;
    virtual QString addMonths(const QString &dateExpr, const QString &monthsExpr) const = 0;
    // Standard SQL forms ("||", COALESCE, LENGTH); SQL Server has its own.
    virtual QString concat(const QStringList &parts) const;
    virtual QString nullSubstitute(const QString &expr, const QString &substitute) const;
    // Case-insensitive LIKE that folds Turkish letters as Turkish does.
    virtual QString caseInsensitiveLike(const QString &expr, const QString &patternExpr) const = 0;
    // Turkish order. The server backends sort text the Turkish way by the database's collation.
    // An SQLite file keeps no collation of its own (stock tools must read it): the program sorts
    // a text column by a sort key made of built-in functions only, so that an index on that key
    // serves its lists. Empty where the plain column sorts the Turkish way.
    virtual QString turkishSortKey(const QString &) const { return {}; }
    // A column of a short fixed list ordered the Turkish way ("UNVANI COLLATE TR" on SQLite).
    virtual QString turkishOrder(const QString &column) const { return column; }
    virtual QString lengthFunction() const { return QStringLiteral("LENGTH"); }

    // DDL
    virtual QString columnType(ColumnType type, int size = 0) const = 0;
    // An integer key numbered by the database; includes PRIMARY KEY where the dialect needs it
    // inline (identityIsPrimaryKey()).
    virtual QString identityColumn() const = 0;
    virtual bool identityIsPrimaryKey() const { return false; }

    // One column in a CREATE TABLE or ALTER TABLE ... ADD: name, type, NULL / NOT NULL.
    QString columnDefinition(const ColumnDef &column) const;
    // Creates `table` with its primary key on `key` when it is missing. SQL Server: the program's
    // two statements (CREATE TABLE when missing, then the key constraints); the others: one
    // CREATE TABLE IF NOT EXISTS with the key inline.
    virtual QStringList createTableSql(const QString &table, const QString &key,
                                       const QList<ColumnDef> &columns) const;
    // Adds columns to an existing table (one statement per column where the backend needs it).
    virtual QStringList addColumnsSql(const QString &table, const QList<ColumnDef> &columns) const;

    // Views, routines and triggers. Drop texts do nothing when the object is missing, except on
    // SQL Server, whose texts keep the program's old shape.
    virtual QString dropViewSql(const QString &view) const;
    virtual QString createViewSql(const QString &view, const QString &body) const;
    // Stored routines: procedures on SQL Server, functions on PostgreSQL, none on SQLite (the
    // program draws counters itself there).
    virtual bool supportsStoredRoutines() const { return true; }
    virtual QString dropRoutineSql(const QString &routine) const = 0;
    virtual QString createRoutineSql(const QString &routine, const QString &body) const = 0;
    // An after-trigger for `events` ("INSERT", "UPDATE", "DELETE") on `table`; `body` is written
    // in the backend's own trigger language.
    virtual TriggerDdl triggerDdl(const QString &trigger, const QString &table,
                                  const QStringList &events, const QString &body) const = 0;

    // A lock held by this session until released (or the connection closes), so that two
    // workstations do not create the same shared object at once. Empty where not needed.
    virtual QString acquireLockSql(const QString &name) const;
    virtual QString releaseLockSql(const QString &name) const;

    // Catalogue: each text returns a row when the object exists. Names are quoted literals.
    virtual QString tableExistsSql(const QString &table) const = 0;
    virtual QString columnExistsSql(const QString &table, const QString &column) const = 0;
    virtual QString viewExistsSql(const QString &view) const = 0;
    virtual QString triggerExistsSql(const QString &trigger) const = 0;
    virtual QString routineExistsSql(const QString &routine) const = 0;
    virtual QString listTablesSql() const = 0;
    // The columns of `table` that the database numbers itself, one upper-case name per row.
    virtual QString identityColumnsSql(const QString &table) const = 0;
    // The tables that the foreign keys of `table` refer to, one upper-case name per row.
    virtual QString referencedTablesSql(const QString &table) const = 0;
    // Statements before and after rows are copied into `table` with their own values in the
    // identity column `column` (allow explicit values, move the numbering past them).
    virtual QStringList beforeIdentityCopySql(const QString &table) const;
    virtual QStringList afterIdentityCopySql(const QString &table, const QString &column) const;
    virtual QString databaseExistsSql(const QString &database) const = 0;
    // Up to 1000 user databases of the server, one name per row.
    virtual QString listDatabasesSql() const = 0;
    // The server's id of this session, for the status line.
    virtual QString sessionIdSql() const = 0;
    virtual QStringList createDatabaseSql(const QString &database) const = 0;

    // Counters drawn atomically: the statement raises the column by one and returns it.
    virtual QString incrementReturningSql(const QString &table, const QString &column,
                                          const QString &where) const = 0;
    // An INSERT of one row (a "?" per column) that does nothing when a row with the same
    // `key` exists, also one another connection is writing at the same moment.
    virtual QString insertIfAbsentSql(const QString &table, const QStringList &columns,
                                      const QString &key) const = 0;

    // Data set support.
    // Rows (NAME, PRIMARY KEY ORDINAL or 0, IS IDENTITY 1/0) for the columns of a table or view,
    // in table order; no rows when it does not exist. The name is a quoted literal. A dialect
    // with a Turkish sort key adds a fourth column: 1 for text columns.
    virtual QString tableColumnsSql(const QString &table) const = 0;
    // Where NULL sorts in an ascending ORDER BY (descending puts it on the other side).
    virtual bool nullsFirstAscending() const { return true; }
    // `insert` ("INSERT INTO T (...) VALUES (...)") made to return `column` as a row.
    virtual QString insertReturningSql(const QString &insert, const QString &column) const;
    // Savepoints inside a transaction; an empty text means the step is not needed.
    virtual QString savepointSql(const QString &name) const;
    virtual QString rollbackToSavepointSql(const QString &name) const;
    virtual QString releaseSavepointSql(const QString &name) const;

    // Errors
    virtual SqlErrorKind classifyError(const QSqlError &error) const = 0;
};

std::unique_ptr<SqlDialect> CreateDialect(DatabaseBackend backend);
