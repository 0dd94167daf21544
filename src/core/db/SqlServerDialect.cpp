/*
 * Supplies SQL Server T-SQL for the SqlDialect interface. Each override builds text with
 * QString::arg or concatenation and runs nothing itself, while classifyError turns the driver's
 * native codes into an SqlErrorKind. Values that end up as literals go through stringLiteral, and
 * the name inside tableExistsSql's N'...' goes through escapeInner. Identifiers handed to most
 * other builders are inserted as given. The class is file-local, and CreateSqlServerDialect
 * returns a new instance of it.
 */
#include "core/db/SqlDialect.h"

#include <QRegularExpression>

namespace {

// SQL Server through ODBC; the texts keep the shape the program has always sent there.
class SqlServerDialect final : public SqlDialect
{
public:
    DatabaseBackend backend() const override { return DatabaseBackend::SqlServer; }

    // Closing brackets are doubled, so a]b becomes [a]]b].
    QString quoteIdentifier(const QString &name) const override
    {
        QString inner = name;
        inner.replace(QLatin1Char(']'), QLatin1String("]]"));
        return QLatin1Char('[') + inner + QLatin1Char(']');
    }

    // The trailing space lets the select list follow directly: topClause(10) gives "TOP 10 ".
    QString topClause(int rows) const override { return QStringLiteral("TOP %1 ").arg(rows); }

    // Month comes before day, dot-separated, inside a quoted literal.
    QString dateLiteral(const QDate &date) const override
    {
        return stringLiteral(date.toString(QStringLiteral("MM.dd.yyyy")));
    }

    QString dateTimeLiteral(const QDateTime &dateTime) const override
    {
        return stringLiteral(dateTime.toString(QStringLiteral("MM.dd.yyyy HH:mm:ss")));
    }

    QString now() const override { return QStringLiteral("GETDATE()"); }
    QString today() const override
    {
        // Converting to eight characters and back cuts off the time of day, leaving today at
        // midnight.
        return QStringLiteral("CAST(CONVERT(CHAR(8), GETDATE(), 112) AS DATETIME)");
    }

    QString addDays(const QString &dateExpr, const QString &daysExpr) const override
    {
        // %1 takes the date and %2 the count: addDays("D", "3") gives DATEADD(day, 3, D).
        return QStringLiteral("DATEADD(day, %2, %1)").arg(dateExpr, daysExpr);
    }

    QString addMonths(const QString &dateExpr, const QString &monthsExpr) const override
    {
        return QStringLiteral("DATEADD(month, %2, %1)").arg(dateExpr, monthsExpr);
    }

    QString concat(const QStringList &parts) const override
    {
        // Concatenation with +, parenthesised so it nests inside larger expressions; an empty list
        // gives ().
        return QLatin1Char('(') + parts.join(QLatin1String(" + ")) + QLatin1Char(')');
    }

    QString nullSubstitute(const QString &expr, const QString &substitute) const override
    {
        return QStringLiteral("ISNULL(%1, %2)").arg(expr, substitute);
    }

    QString caseInsensitiveLike(const QString &expr, const QString &patternExpr) const override
    {
        // Databases are created with Turkish_CI_AS: LIKE already ignores case the Turkish way.
        return QStringLiteral("%1 LIKE %2").arg(expr, patternExpr);
    }

    QString lengthFunction() const override { return QStringLiteral("LEN"); }

    QString columnType(ColumnType type, int size) const override
    {
        // size is read only for Text and FixedText; the value after the switch covers enum values
        // outside the cases.
        switch (type) {
        case ColumnType::Text:
            return QStringLiteral("NVARCHAR(%1)").arg(size);
        case ColumnType::FixedText:
            return QStringLiteral("NCHAR(%1)").arg(size);
        case ColumnType::Memo:
            return QStringLiteral("NTEXT");
        case ColumnType::Integer:
            return QStringLiteral("INT");
        case ColumnType::SmallInt:
            return QStringLiteral("SMALLINT");
        case ColumnType::TinyInt:
            return QStringLiteral("TINYINT");
        case ColumnType::BigInt:
            return QStringLiteral("BIGINT");
        case ColumnType::Float:
            return QStringLiteral("FLOAT");
        case ColumnType::Money:
            return QStringLiteral("DECIMAL(19,4)");
        case ColumnType::DateTime:
            return QStringLiteral("DATETIME");
        case ColumnType::Bit:
            return QStringLiteral("BIT");
        case ColumnType::Blob:
            return QStringLiteral("IMAGE");
        }
        return {};
    }

    QString identityColumn() const override { return QStringLiteral("INT IDENTITY(1,1)"); }

    // The program's two statements: the table when missing, then its clustered primary key and
    // unique index (which fails harmlessly when they exist).
    QStringList createTableSql(const QString &table, const QString &key,
                               const QList<ColumnDef> &columns) const override
    {
        // CREATE TABLE puts the table name after [dbo]. as given, while ALTER TABLE wraps it in
        // brackets itself. For table ORDERS and key ID, the second statement adds PK_ORDERS and
        // IX_ORDERS on [ID].
        QStringList definitions;
        for (const ColumnDef &column : columns)
            definitions.append(columnDefinition(column));
        const QString tab = QStringLiteral("\t");
        // The first statement is wrapped in if not exists over tableExistsSql, so it does nothing
        // when the table already exists.
        return {QStringLiteral("if not exists (") + tableExistsSql(table) + QStringLiteral(")")
                    + QStringLiteral(" CREATE TABLE [dbo].") + table + QStringLiteral(" ( ")
                    + definitions.join(QLatin1String(", ")) + QStringLiteral(") ON [PRIMARY]"),
                QStringLiteral("ALTER TABLE [dbo].[") + table + QStringLiteral("] WITH NOCHECK ADD CONSTRAINT [PK_")
                    + table + QStringLiteral("] PRIMARY KEY  CLUSTERED ") + tab + QStringLiteral("( [") + key
                    + QStringLiteral("] )  ON [PRIMARY] ,") + tab + QStringLiteral("CONSTRAINT [IX_") + table
                    + QStringLiteral("] UNIQUE  NONCLUSTERED ") + tab + QStringLiteral("(") + tab + tab
                    + QStringLiteral("[") + key + QStringLiteral("] ") + tab + QStringLiteral(")  ON [PRIMARY] ")};
    }

    QStringList addColumnsSql(const QString &table, const QList<ColumnDef> &columns) const override
    {
        QStringList definitions;
        for (const ColumnDef &column : columns)
            definitions.append(columnDefinition(column));
        // All new columns go into one ALTER TABLE, separated by commas with no space.
        return {QStringLiteral("ALTER TABLE ") + table + QStringLiteral(" ADD ")
                + definitions.join(QLatin1Char(','))};
    }

    QString dropViewSql(const QString &view) const override { return QStringLiteral(" DROP VIEW ") + view; }

    QString dropRoutineSql(const QString &routine) const override
    {
        return QStringLiteral(" DROP PROCEDURE [dbo].[") + routine + QLatin1Char(']');
    }
    QString createRoutineSql(const QString &routine, const QString &body) const override
    {
        // The body is appended after a CRLF, so it must carry any parameter list and the AS
        // itself.
        return QStringLiteral(" CREATE  PROCEDURE [dbo].[") + routine + QStringLiteral("]  \r\n") + body;
    }

    // A statement trigger: `body` reads every row of Inserted.
    TriggerDdl triggerDdl(const QString &trigger, const QString &table, const QStringList &events,
                          const QString &body) const override
    {
        // Produces one name and one drop, and the drop runs only when sysobjects holds a trigger
        // (type TR) of that name. Events join with commas, so INSERT and UPDATE give FOR INSERT,
        // UPDATE.
        TriggerDdl ddl;
        ddl.names = {trigger};
        ddl.drop = {QStringLiteral(" IF EXISTS (SELECT name FROM sysobjects WHERE name = ")
                    + stringLiteral(trigger) + QStringLiteral(" AND type = 'TR') DROP TRIGGER ") + trigger};
        ddl.create = {QStringLiteral(" CREATE TRIGGER ") + trigger + QStringLiteral(" ON ") + table
                      + QStringLiteral(" FOR ") + events.join(QLatin1String(", ")) + QStringLiteral(" AS ")
                      + body};
        return ddl;
    }

    QString acquireLockSql(const QString &name) const override
    {
        // With Session as owner the lock belongs to the connection rather than to a transaction.
        // It lasts until releaseLockSql runs for the same name or the session ends.
        return QStringLiteral("EXEC sp_getapplock @Resource = %1, @LockMode = 'Exclusive', "
                              "@LockOwner = 'Session'")
            .arg(stringLiteral(name));
    }
    QString releaseLockSql(const QString &name) const override
    {
        return QStringLiteral("EXEC sp_releaseapplock @Resource = %1, @LockOwner = 'Session'")
            .arg(stringLiteral(name));
    }

    QString tableExistsSql(const QString &table) const override
    {
        // The name sits inside N'[dbo].[...]', so only single quotes are doubled; only user tables
        // in dbo are matched.
        return QStringLiteral("select * from dbo.sysobjects where id = object_id(N'[dbo].[%1]') "
                              "and OBJECTPROPERTY(id, N'IsUserTable') = 1")
            .arg(escapeInner(table));
    }
    QString columnExistsSql(const QString &table, const QString &column) const override
    {
        // Matches by names alone, with no object type filter, so a view with such a column also
        // counts.
        return QStringLiteral("SELECT * FROM SYSCOLUMNS INNER JOIN SYSOBJECTS ON SYSOBJECTS.id = "
                              "SYSCOLUMNS.id  WHERE SYSCOLUMNS.NAME = %1 AND SYSOBJECTS.name = %2")
            .arg(stringLiteral(column), stringLiteral(table));
    }
    QString viewExistsSql(const QString &view) const override
    {
        return QStringLiteral("SELECT * FROM SYSOBJECTS WHERE NAME=%1 AND type = 'V'")
            .arg(stringLiteral(view));
    }
    QString triggerExistsSql(const QString &trigger) const override
    {
        // There is no type filter: any object with that name counts as the trigger.
        return QStringLiteral("SELECT * FROM SYSOBJECTS WHERE NAME=%1").arg(stringLiteral(trigger));
    }
    QString routineExistsSql(const QString &routine) const override
    {
        return QStringLiteral("SELECT * FROM SYSOBJECTS WHERE NAME=%1 AND type = 'P'")
            .arg(stringLiteral(routine));
    }
    QString listTablesSql() const override
    {
        return QStringLiteral("SELECT name FROM sysobjects WHERE type = 'U' ORDER BY name");
    }
    QString identityColumnsSql(const QString &table) const override
    {
        // One row per identity column, with names upper-cased.
        return QStringLiteral("SELECT UPPER(name) FROM syscolumns WHERE id = OBJECT_ID(%1) "
                              "AND COLUMNPROPERTY(id, name, 'IsIdentity') = 1")
            .arg(stringLiteral(table));
    }
    QString referencedTablesSql(const QString &table) const override
    {
        // Gives the distinct, upper-cased names of the tables that this table's foreign keys point
        // to.
        return QStringLiteral("SELECT DISTINCT UPPER(OBJECT_NAME(rkeyid)) FROM sysforeignkeys "
                              "WHERE fkeyid = OBJECT_ID(%1)")
            .arg(stringLiteral(table));
    }
    QStringList beforeIdentityCopySql(const QString &table) const override
    {
        // Explicit values may be written to the identity column only between this and
        // afterIdentityCopySql, whose second argument is unused here.
        return {QStringLiteral("SET IDENTITY_INSERT ") + quoteIdentifier(table) + QStringLiteral(" ON")};
    }
    QStringList afterIdentityCopySql(const QString &table, const QString &) const override
    {
        return {QStringLiteral("SET IDENTITY_INSERT ") + quoteIdentifier(table) + QStringLiteral(" OFF")};
    }
    QString databaseExistsSql(const QString &database) const override
    {
        return QStringLiteral("SELECT * FROM master.dbo.sysdatabases WHERE name=%1")
            .arg(stringLiteral(database));
    }
    QString listDatabasesSql() const override
    {
        // Returns at most 1000 names, with the listed system databases excluded.
        return QStringLiteral("SELECT TOP 1000 name FROM sysdatabases WHERE name NOT IN "
                              "('MASTER','MODEL','MSDB','TEMPDB','PUBS','TEMPDB')");
    }
    QString sessionIdSql() const override { return QStringLiteral("SELECT HOST_ID()"); }
    QStringList createDatabaseSql(const QString &database) const override
    {
        // The Turkish_CI_AS collation is what caseInsensitiveLike relies on for case-blind LIKE.
        return {QStringLiteral("CREATE DATABASE %1 COLLATE Turkish_CI_AS")
                    .arg(quoteIdentifier(database))};
    }

    QString incrementReturningSql(const QString &table, const QString &column,
                                  const QString &where) const override
    {
        // ISNULL lets a NULL counter start at 1, and OUTPUT returns the new value as a one-column
        // result. where is inserted as raw SQL.
        return QStringLiteral("UPDATE %1 SET %2 = ISNULL(%2,0) + 1 OUTPUT INSERTED.%2 WHERE %3")
            .arg(table, column, where);
    }

    QString insertIfAbsentSql(const QString &table, const QStringList &columns,
                              const QString &key) const override
    {
        QStringList sources, values;
        for (const QString &column : columns) {
            sources.append(QStringLiteral("? AS ") + column);
            values.append(QStringLiteral("S.") + column);
        }
        // One ? per column, in columns order. key must be one of columns because the match uses
        // S.key. HOLDLOCK keeps the key range locked from the match to the insert, and MERGE needs
        // the closing semicolon. With columns ID, NAME and key ID the source reads SELECT ? AS ID,
        // ? AS NAME.
        return QStringLiteral("MERGE %1 WITH (HOLDLOCK) AS T USING (SELECT %2) AS S ON T.%3 = "
                              "S.%3 WHEN NOT MATCHED THEN INSERT (%4) VALUES (%5);")
            .arg(table, sources.join(QStringLiteral(", ")), key, columns.join(QStringLiteral(", ")),
                 values.join(QStringLiteral(", ")));
    }

    QString tableColumnsSql(const QString &table) const override
    {
        // One row per column in column_id order: the name, its position in the primary key (0 when
        // not part of it) and the identity flag.
        return QStringLiteral(
                   "SELECT c.name, ISNULL(ic.key_ordinal, 0), "
                   "COLUMNPROPERTY(c.object_id, c.name, 'IsIdentity') FROM sys.columns c "
                   "LEFT JOIN sys.indexes i ON i.object_id = c.object_id AND i.is_primary_key = 1 "
                   "LEFT JOIN sys.index_columns ic ON ic.object_id = i.object_id "
                   "AND ic.index_id = i.index_id AND ic.column_id = c.column_id "
                   "WHERE c.object_id = OBJECT_ID(%1) ORDER BY c.column_id")
            .arg(stringLiteral(table));
    }

    QString insertReturningSql(const QString &insert, const QString &column) const override
    {
        QString text = insert;
        // DEFAULT VALUES is tried first, so OUTPUT lands before DEFAULT and never between DEFAULT
        // and VALUES. INSERT INTO T (A) VALUES (?) with column ID becomes INSERT INTO T (A) OUTPUT
        // INSERTED.ID VALUES (?). Text with neither form, such as INSERT ... SELECT, is returned
        // unchanged.
        qsizetype values = text.indexOf(QLatin1String(" DEFAULT VALUES"));
        if (values < 0)
            values = text.indexOf(QLatin1String(" VALUES "));
        if (values < 0)
            return text;
        return text.insert(values, QLatin1String(" OUTPUT INSERTED.") + column);
    }
    QString savepointSql(const QString &name) const override
    {
        // SQL Server savepoints are named by SAVE TRANSACTION and undone by ROLLBACK TRANSACTION.
        // There is no release statement, so releaseSavepointSql gives empty text.
        return QLatin1String("SAVE TRANSACTION ") + name;
    }
    QString rollbackToSavepointSql(const QString &name) const override
    {
        return QLatin1String("ROLLBACK TRANSACTION ") + name;
    }
    QString releaseSavepointSql(const QString &) const override { return {}; }

    SqlErrorKind classifyError(const QSqlError &error) const override
    {
        // Codes are checked in the order the driver listed them, and the first one that falls in
        // any group decides the kind. With none recognised, a ConnectionError still counts as
        // lost, and anything else as Other.
        if (error.type() == QSqlError::NoError)
            return SqlErrorKind::None;
        // QODBC joins the native codes of all diagnostic records with ";".
        static const QRegularExpression separators(QStringLiteral("[;, ]+"));
        const QStringList codes = error.nativeErrorCode().split(separators, Qt::SkipEmptyParts);
        for (const QString &code : codes) {
            if (code == QLatin1String("547"))
                return SqlErrorKind::ForeignKey;
            if (code == QLatin1String("2627") || code == QLatin1String("2601"))
                return SqlErrorKind::PrimaryKey;
            if (code == QLatin1String("208") || code == QLatin1String("207")
                || code == QLatin1String("3701") || code == QLatin1String("2812"))
                return SqlErrorKind::MissingObject;
            if (code.startsWith(QLatin1String("08")) || code == QLatin1String("10054"))
                return SqlErrorKind::LostConnection;
        }
        if (error.type() == QSqlError::ConnectionError)
            return SqlErrorKind::LostConnection;
        return SqlErrorKind::Other;
    }

private:
    // Doubles single quotes for use inside an N'...' literal; brackets are left alone.
    static QString escapeInner(const QString &name)
    {
        QString inner = name;
        return inner.replace(QLatin1Char('\''), QLatin1String("''"));
    }
};

} // namespace

// Each call returns a new, separately owned dialect object.
std::unique_ptr<SqlDialect> CreateSqlServerDialect()
{
    return std::make_unique<SqlServerDialect>();
}
