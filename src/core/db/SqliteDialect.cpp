/*
 * Implements SqlDialect for SQLite by returning SQL fragments and whole statements that the rest
 * of the program splices into its queries. Several fragments call ADD_MONTHS and TRUPPER or sort
 * with the TR collation, so they only run on a connection where RegisterSqliteExtensions
 * succeeded. classifyError reads extended result codes, which that registration also switches on.
 * The class sits in an anonymous namespace, so outside this file it is reached only through
 * CreateSqliteDialect, which returns a new instance in a unique_ptr.
 */
#include "core/db/SqlDialect.h"
#include "core/db/SqliteFunctions.h"

namespace {

// SQLite keeps dates as text "yyyy-MM-dd HH:mm:ss"; the connection registers TRUPPER (Turkish
// upper case), ADD_MONTHS (calendar months, end of month clamped) and the collation TR. Columns
// carry no collation, so that stock SQLite tools read and check the file; the program's own
// statements sort text by the Turkish sort key (SqliteFunctions.h).
class SqliteDialect final : public SqlDialect
{
public:
    DatabaseBackend backend() const override { return DatabaseBackend::SQLite; }

    QString quoteIdentifier(const QString &name) const override
    {
        // Each embedded double quote is doubled, so a name a"b comes out as "a""b" and cannot end
        // the quoted identifier early.
        QString inner = name;
        inner.replace(QLatin1Char('"'), QLatin1String("\"\""));
        return QLatin1Char('"') + inner + QLatin1Char('"');
    }

    QString limitClause(int rows) const override
    {
        // Starts with a space so callers can append it straight to the statement; 10 rows gives "
        // LIMIT 10".
        return QStringLiteral(" LIMIT %1").arg(rows);
    }

    QString dateLiteral(const QDate &date) const override
    {
        // A date gets the midnight time so the literal has the same form as stored DATETIME text
        // and compares with it as text, matching today() below.
        return stringLiteral(date.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1String(" 00:00:00"));
    }

    QString dateTimeLiteral(const QDateTime &dateTime) const override
    {
        return stringLiteral(dateTime.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    }

    // Both use local time; today() is the current date with a midnight suffix, so it equals
    // dateLiteral of the same day.
    QString now() const override { return QStringLiteral("datetime('now','localtime')"); }
    QString today() const override
    {
        return QStringLiteral("(date('now','localtime') || ' 00:00:00')");
    }

    QString addDays(const QString &dateExpr, const QString &daysExpr) const override
    {
        // The day count is parenthesised and joined to ' days' to form a datetime() modifier, e.g.
        // 5 gives '5 days' and -3 gives '-3 days'; datetime() returns the same yyyy-MM-dd HH:mm:ss
        // text the columns hold.
        return QStringLiteral("datetime(%1, (%2) || ' days')").arg(dateExpr, daysExpr);
    }

    QString addMonths(const QString &dateExpr, const QString &monthsExpr) const override
    {
        // Calls the connection's ADD_MONTHS, which keeps the time of day and gives NULL for NULL
        // or unreadable dates.
        return QStringLiteral("ADD_MONTHS(%1, %2)").arg(dateExpr, monthsExpr);
    }

    QString caseInsensitiveLike(const QString &expr, const QString &patternExpr) const override
    {
        // The connection turns case_sensitive_like on, so case is folded by hand: both sides go
        // through TRUPPER, which folds Turkish letters by Turkish rules before LIKE compares them.
        return QStringLiteral("TRUPPER(%1) LIKE TRUPPER(%2)").arg(expr, patternExpr);
    }

    QString turkishSortKey(const QString &expr) const override { return TurkishSortKeySql(expr); }
    QString turkishOrder(const QString &column) const override
    {
        // Sorting uses the TR collation registered on the connection, which compares by
        // TurkishSortKey and then by bytes.
        return column + QLatin1String(" COLLATE TR");
    }

    QString columnType(ColumnType type, int size) const override
    {
        // SQLite derives a storage affinity from these names rather than enforcing sizes; TinyInt
        // shares SMALLINT, Money is NUMERIC(19,4), and a value outside the listed cases falls
        // through to an empty string.
        switch (type) {
        case ColumnType::Text:
            return QStringLiteral("VARCHAR(%1)").arg(size);
        case ColumnType::FixedText:
            return QStringLiteral("CHAR(%1)").arg(size);
        case ColumnType::Memo:
            return QStringLiteral("TEXT");
        case ColumnType::Integer:
            return QStringLiteral("INTEGER");
        case ColumnType::SmallInt:
        case ColumnType::TinyInt:
            return QStringLiteral("SMALLINT");
        case ColumnType::BigInt:
            return QStringLiteral("BIGINT");
        case ColumnType::Float:
            return QStringLiteral("FLOAT");
        case ColumnType::Money:
            return QStringLiteral("NUMERIC(19,4)");
        case ColumnType::DateTime:
            return QStringLiteral("DATETIME");
        case ColumnType::Bit:
            return QStringLiteral("BIT");
        case ColumnType::Blob:
            return QStringLiteral("BLOB");
        }
        return {};
    }

    QString identityColumn() const override
    {
        // This declaration makes the column the table's primary key, hence identityIsPrimaryKey
        // returns true; tableColumnsSql looks for the AUTOINCREMENT word to tell such a column
        // apart.
        return QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
    }
    bool identityIsPrimaryKey() const override { return true; }

    // No stored routines on SQLite: the drop and create texts are empty and routineExistsSql finds
    // nothing.
    bool supportsStoredRoutines() const override { return false; }
    QString dropRoutineSql(const QString &) const override { return {}; }
    QString createRoutineSql(const QString &, const QString &) const override { return {}; }

    // One trigger per event: the name itself for one event, name + "_" + event for several.
    TriggerDdl triggerDdl(const QString &trigger, const QString &table, const QStringList &events,
                          const QString &body) const override
    {
        // The names, drop and create lists stay parallel, one entry per event in the given order;
        // an empty events list gives three empty lists. Each trigger runs body once per row after
        // its event.
        TriggerDdl ddl;
        for (const QString &event : events) {
            const QString name = events.size() == 1 ? trigger : trigger + QLatin1Char('_') + event;
            ddl.names.append(name);
            ddl.drop.append(QStringLiteral("DROP TRIGGER IF EXISTS ") + name);
            ddl.create.append(QStringLiteral("CREATE TRIGGER %1 AFTER %2 ON %3 FOR EACH ROW BEGIN\n")
                                  .arg(name, event, table)
                              + body + QStringLiteral("\nEND"));
        }
        return ddl;
    }

    QString tableExistsSql(const QString &table) const override
    {
        return objectExists(QStringLiteral("table"), table);
    }
    QString columnExistsSql(const QString &table, const QString &column) const override
    {
        return QStringLiteral("SELECT name FROM pragma_table_info(%1) WHERE UPPER(name) = UPPER(%2)")
            .arg(stringLiteral(table), stringLiteral(column));
    }
    QString viewExistsSql(const QString &view) const override
    {
        return objectExists(QStringLiteral("view"), view);
    }
    QString triggerExistsSql(const QString &trigger) const override
    {
        return objectExists(QStringLiteral("trigger"), trigger);
    }
    QString routineExistsSql(const QString &) const override
    {
        // Routines of an SQLite database are functions of the program, never stored objects.
        return QStringLiteral("SELECT 1 WHERE 1 = 0");
    }
    QString listTablesSql() const override
    {
        // Names starting with sqlite_ are SQLite's own tables and are left out; rows come in
        // sqlite_master's rowid order.
        return QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' "
                              "AND name NOT LIKE 'sqlite_%' ORDER BY rowid");
    }
    // Explicit values in an INTEGER PRIMARY KEY column need nothing special.
    QString identityColumnsSql(const QString &) const override
    {
        return QStringLiteral("SELECT 1 WHERE 1 = 0");
    }
    QString referencedTablesSql(const QString &table) const override
    {
        return QStringLiteral("SELECT DISTINCT UPPER(\"table\") FROM pragma_foreign_key_list(%1)")
            .arg(stringLiteral(table));
    }
    // These database-level queries have no SQLite counterpart and return empty text or an empty
    // list.
    QString databaseExistsSql(const QString &) const override { return {}; }
    QString listDatabasesSql() const override { return {}; }
    QString sessionIdSql() const override { return {}; }
    QStringList createDatabaseSql(const QString &) const override { return {}; }

    QString incrementReturningSql(const QString &table, const QString &column,
                                  const QString &where) const override
    {
        // COALESCE treats a NULL counter as 0, so the first increment returns 1; RETURNING hands
        // back the new value from the same statement, and no row comes back when the condition
        // matches nothing.
        return QStringLiteral("UPDATE %1 SET %2 = COALESCE(%2, 0) + 1 WHERE %3 RETURNING %2")
            .arg(table, column, where);
    }

    QString insertIfAbsentSql(const QString &table, const QStringList &columns,
                              const QString &) const override
    {
        // The third argument is not used; OR IGNORE skips the row when it would break a primary
        // key or unique constraint, and the values are bound in column order.
        return QStringLiteral("INSERT OR IGNORE INTO %1 (%2) VALUES (%3)")
            .arg(table, columns.join(QStringLiteral(", ")), placeholders(columns.size()));
    }

    // Only an INTEGER PRIMARY KEY declared AUTOINCREMENT counts as numbered by the database:
    // a plain INTEGER PRIMARY KEY is numbered by the program's counters.
    QString tableColumnsSql(const QString &table) const override
    {
        // Each row is one column in table order: upper-case name, key position (0 outside the
        // key), a flag set only for a sole INTEGER key column whose table CREATE text contains
        // AUTOINCREMENT, and a flag for types containing CHAR, TEXT or CLOB. For example ID
        // INTEGER PRIMARY KEY AUTOINCREMENT gives 1 in the third field, while the same column in a
        // two-column key gives 0.
        return QStringLiteral(
                   "SELECT UPPER(p.name), p.pk, CASE WHEN p.pk = 1 AND UPPER(p.type) = 'INTEGER' "
                   "AND (SELECT COUNT(*) FROM pragma_table_info(%1) WHERE pk > 0) = 1 "
                   "AND EXISTS (SELECT 1 FROM sqlite_master m WHERE m.type = 'table' "
                   "AND UPPER(m.name) = UPPER(%1) AND UPPER(m.sql) LIKE '%AUTOINCREMENT%') "
                   "THEN 1 ELSE 0 END, CASE WHEN UPPER(p.type) LIKE '%CHAR%' "
                   "OR UPPER(p.type) LIKE '%TEXT%' OR UPPER(p.type) LIKE '%CLOB%' THEN 1 ELSE 0 "
                   "END "
                   "FROM pragma_table_info(%1) p ORDER BY p.cid")
            .arg(stringLiteral(table));
    }

    SqlErrorKind classifyError(const QSqlError &error) const override
    {
        if (error.type() == QSqlError::NoError)
            return SqlErrorKind::None;
        // QSQLITE reports failed steps as connection errors: only the code tells.
        // Extended result codes are switched on for every connection.
        const int code = error.nativeErrorCode().toInt();
        switch (code) {
        case 787: // SQLITE_CONSTRAINT_FOREIGNKEY
            return SqlErrorKind::ForeignKey;
        case 1555: // SQLITE_CONSTRAINT_PRIMARYKEY
        case 2067: // SQLITE_CONSTRAINT_UNIQUE
            return SqlErrorKind::PrimaryKey;
        default:
            break;
        }
        // The low byte of an extended code is its primary code, e.g. 2067 & 0xff is 19, so every
        // extended variant of the listed primary codes counts as a lost connection.
        const int primary = code & 0xff;
        if (primary == 10 || primary == 14 || primary == 26) // IOERR, CANTOPEN, NOTADB
            return SqlErrorKind::LostConnection;
        // SQLite reports a missing table or column only as SQLITE_ERROR; its fixed, untranslated
        // message tells which.
        if ((code & 0xff) == 1 && error.databaseText().startsWith(QLatin1String("no such ")))
            return SqlErrorKind::MissingObject;
        return SqlErrorKind::Other;
    }

private:
    static QString objectExists(const QString &type, const QString &name)
    {
        // type is one of the fixed words from the callers and goes in unquoted; the name is quoted
        // as a string literal and matched regardless of case.
        return QStringLiteral("SELECT name FROM sqlite_master WHERE type = '%1' "
                              "AND UPPER(name) = UPPER(%2)")
            .arg(type, stringLiteral(name));
    }
};

} // namespace

std::unique_ptr<SqlDialect> CreateSqliteDialect()
{
    // The caller owns the returned dialect.
    return std::make_unique<SqliteDialect>();
}
