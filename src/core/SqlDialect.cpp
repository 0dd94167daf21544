/*
 * Picks the dialect object for a backend and holds the defaults that the backends share: an
 * identifier check, literals, and the savepoint and RETURNING statements. The base topClause and
 * limitClause give empty text, so these defaults add no row-limit text.
 */
#include "core/SqlDialect.h"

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
    // Reached only for a value outside the enumeration, in which case callers get null.
    return nullptr;
}

bool SqlDialect::isPlainIdentifier(const QString &name)
{
    // Plain means usable without quoting: 1 to 128 ASCII characters, a letter or underscore first,
    // then letters, digits or underscores. "Stok_1" passes; "1Stok" and "Şube" do not.
    if (name.isEmpty() || name.size() > 128)
        return false;
    const QChar first = name.front();
    // isLetter alone also accepts non-ASCII letters, hence the extra code-point test.
    if (!(first.isLetter() || first == QLatin1Char('_')) || first.unicode() > 127)
        return false;
    for (const QChar c : name) {
        const bool ascii = c.unicode() < 128;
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
    // Single quotes are doubled: O'Neil becomes 'O''Neil'.
    quoted.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

QString SqlDialect::floatLiteral(double value)
{
    // QString::number always writes the C locale: a point, never a comma.
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

QString SqlDialect::timeLiteral(const QString &format, const QTime &time) const
{
    // The time is formatted with the caller's format and then quoted like any other string.
    return stringLiteral(time.toString(format));
}

QString SqlDialect::insertReturningSql(const QString &insert, const QString &column) const
{
    // RETURNING is appended to a finished INSERT: "INSERT ... VALUES (?)" with "ID" gives "INSERT
    // ... VALUES (?) RETURNING ID".
    return insert + QLatin1String(" RETURNING ") + column;
}

QString SqlDialect::savepointSql(const QString &name) const
{
    // The name goes into the text unquoted, as given.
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
