/*
 * Holds the shared parts of SqlDialect: the factory that picks a backend's dialect, static helpers
 * for identifiers, placeholders and literals, and default texts that backend dialects may
 * override. The defaults use standard SQL forms (COALESCE, "||", SAVEPOINT, RETURNING). The lock
 * hooks, identity-copy hooks and row-limit clauses default to empty. columnDefinition feeds both
 * createTableSql and addColumnsSql, so a column is written the same way in both.
 */
#include "core/db/SqlDialect.h"

#include <QLocale>

std::unique_ptr<SqlDialect> CreateSqliteDialect();
std::unique_ptr<SqlDialect> CreatePostgresDialect();
std::unique_ptr<SqlDialect> CreateSqlServerDialect();

std::unique_ptr<SqlDialect> CreateDialect(DatabaseBackend backend)
{
    switch (backend) {
    case DatabaseBackend::SQLite:
        return CreateSqliteDialect();
    case DatabaseBackend::PostgreSQL:
        return CreatePostgresDialect();
    case DatabaseBackend::SqlServer:
        return CreateSqlServerDialect();
    }
    // Reached only for a value outside the enum, and gives a null pointer.
    return nullptr;
}

QString SqlDialect::placeholders(qsizetype count)
{
    // A count of 3 gives "?, ?, ?"; zero gives an empty text.
    return QStringList(count, QStringLiteral("?")).join(QStringLiteral(", "));
}

bool SqlDialect::isPlainIdentifier(const QString &name)
{
    // Empty names and names over 128 characters are refused.
    if (name.isEmpty() || name.size() > 128)
        return false;
    const QChar first = name.front();
    // The first character must be an ASCII letter or "_": a leading digit or a letter such as "Ç"
    // fails here.
    if (!(first.isLetter() || first == QLatin1Char('_')) || first.unicode() > 127)
        return false;
    for (const QChar c : name) {
        const bool ascii = c.unicode() < 128;
        // Every character must be ASCII and a letter, digit or "_": "CARI_1" passes, "CARİ" and
        // "A-B" do not.
        if (!ascii || !(c.isLetterOrNumber() || c == QLatin1Char('_')))
            return false;
    }
    return true;
}

QString SqlDialect::topClause(int) const
{
    return {};
}

QString SqlDialect::limitClause(int) const
{
    return {};
}

QString SqlDialect::stringLiteral(const QString &text)
{
    QString quoted = text;
    // Quotes are doubled: O'Brien becomes 'O''Brien'.
    quoted.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

QString SqlDialect::floatLiteral(double value)
{
    // QString::number always writes the C locale: a point, never a comma.
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

QString SqlDialect::concat(const QStringList &parts) const
{
    return QLatin1Char('(') + parts.join(QLatin1String(" || ")) + QLatin1Char(')');
}

QString SqlDialect::nullSubstitute(const QString &expr, const QString &substitute) const
{
    return QStringLiteral("COALESCE(%1, %2)").arg(expr, substitute);
}

QString SqlDialect::timeLiteral(const QString &format, const QTime &time) const
{
    return stringLiteral(time.toString(format));
}

QString SqlDialect::columnDefinition(const ColumnDef &column) const
{
    // An identity column ignores type, size and notNull. NOT NULL is added only when the identity
    // text does not already carry PRIMARY KEY.
    if (column.identity) {
        const QString definition = column.name + QLatin1Char(' ') + identityColumn();
        return identityIsPrimaryKey() ? definition : definition + QLatin1String(" NOT NULL");
    }
    QString definition = column.name + QLatin1Char(' ') + columnType(column.type, column.size);
    if (column.notNull)
        definition += QLatin1String(" NOT NULL");
    return definition;
}

QStringList SqlDialect::createTableSql(const QString &table, const QString &key,
                                       const QList<ColumnDef> &columns) const
{
    QStringList definitions;
    bool keyInline = false;
    for (const ColumnDef &column : columns) {
        definitions.append(columnDefinition(column));
        // The key is inline only when it names the identity column of a dialect whose identity
        // text includes PRIMARY KEY; otherwise a PK_<table> constraint is appended.
        if (column.identity && column.name == key && identityIsPrimaryKey())
            keyInline = true;
    }
    if (!keyInline)
        definitions.append(QStringLiteral("CONSTRAINT PK_%1 PRIMARY KEY (%2)").arg(table, key));
    // A single statement; IF NOT EXISTS makes a second run do nothing.
    return {QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (%2)")
                .arg(table, definitions.join(QLatin1String(", ")))};
}

QStringList SqlDialect::addColumnsSql(const QString &table, const QList<ColumnDef> &columns) const
{
    QStringList statements;
    // One ALTER TABLE per column, each using the same definition text as CREATE TABLE.
    for (const ColumnDef &column : columns)
        statements.append(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(table, columnDefinition(column)));
    return statements;
}

QString SqlDialect::dropViewSql(const QString &view) const
{
    return QStringLiteral("DROP VIEW IF EXISTS ") + view;
}

QString SqlDialect::createViewSql(const QString &view, const QString &body) const
{
    return QStringLiteral(" CREATE VIEW ") + view + QStringLiteral(" AS \r\n") + body;
}

QString SqlDialect::acquireLockSql(const QString &) const
{
    return {};
}

QString SqlDialect::releaseLockSql(const QString &) const
{
    return {};
}

QStringList SqlDialect::beforeIdentityCopySql(const QString &) const
{
    return {};
}

QStringList SqlDialect::afterIdentityCopySql(const QString &, const QString &) const
{
    return {};
}

QString SqlDialect::insertReturningSql(const QString &insert, const QString &column) const
{
    // Appends to the INSERT text, e.g. "INSERT INTO T (A) VALUES (?) RETURNING ID".
    return insert + QLatin1String(" RETURNING ") + column;
}

QString SqlDialect::savepointSql(const QString &name) const
{
    return QLatin1String("SAVEPOINT ") + name;
}

QString SqlDialect::rollbackToSavepointSql(const QString &name) const
{
    return QLatin1String("ROLLBACK TO SAVEPOINT ") + name;
}

QString SqlDialect::releaseSavepointSql(const QString &name) const
{
    return QLatin1String("RELEASE SAVEPOINT ") + name;
}
