#include "core/schema/TurkishOrderSchema.h"

#include "core/Prompts.h"
#include "core/db/SqlQuery.h"
#include "core/db/VorlindDB.h"
#include "core/schema/SchemaUpgrade.h"

#include <QRegularExpression>

namespace {

struct SchemaObject
{
    QString type; // table, index, view, trigger
    QString name;
    QString table;
    QString sql;
};

// The leading blanks are part of the match, so removing it keeps the rest intact: "AD TEXT COLLATE
// tr NOT NULL" becomes "AD TEXT NOT NULL". The lookahead keeps "COLLATE TRX" from matching.
const QRegularExpression &collationClause()
{
    static const QRegularExpression clause(
        QStringLiteral("\\s+COLLATE\\s+(?:\"TR\"|\\[TR\\]|'TR'|TR)(?![A-Za-z0-9_])"),
        QRegularExpression::CaseInsensitiveOption);
    return clause;
}

bool namesCollation(const QString &sql)
{
    return sql.contains(collationClause());
}

// Objects without SQL text (automatic indexes) and the internal sqlite_ tables are left out; rowid
// order keeps creation order, so recreated objects follow the tables they name.
bool readSchema(TVorlindDB &db, QList<SchemaObject> *objects, QString *error)
{
    objects->clear();
    SqlQuery query(db);
    if (!query.exec(QStringLiteral("SELECT type, name, tbl_name, sql FROM sqlite_master "
                                   "WHERE sql IS NOT NULL AND name NOT LIKE 'sqlite_%' "
                                   "ORDER BY rowid"))) {
        *error = query.failure().text;
        return false;
    }
    while (query.next())
        objects->append({query.value(0).toString(), query.value(1).toString(),
                         query.value(2).toString(), query.value(3).toString()});
    return true;
}

// "CREATE TABLE <name> (" with the name replaced.
QString renamedTableSql(const QString &sql, const QString &newName)
{
    // The name may be bracketed, double-quoted with doubled quotes, or bare up to a blank or "(".
    // "CREATE TABLE STOK (ID ..." with "STOK_TRYENI" gives "CREATE TABLE STOK_TRYENI (ID ...". No
    // match yields an empty string, which rebuildTable treats as failure.
    static const QRegularExpression head(
        QStringLiteral("^(\\s*CREATE\\s+TABLE\\s+)(\\[[^\\]]+\\]|\"(?:[^\"]|\"\")+\"|[^\\s(]+)"),
        QRegularExpression::CaseInsensitiveOption);
    QString out = sql;
    const QRegularExpressionMatch match = head.match(sql);
    if (!match.hasMatch())
        return {};
    return out.replace(match.capturedStart(2), match.capturedLength(2), newName);
}

// One reused query runs every statement; the first failure writes its message and SQL into the
// caller's error and stops the whole rebuild.
class Rebuild
{
public:
    Rebuild(TVorlindDB &db, QString *error)
        : m_db(db)
        , m_error(error)
        , m_query(db)
    {
    }

    bool run(const QString &sql)
    {
        if (m_query.exec(sql))
            return true;
        *m_error = m_query.failure().text + QStringLiteral("\n") + sql;
        return false;
    }

    bool rebuild(const QList<SchemaObject> &objects)
    {
        // Only tables whose own definition names the collation are rebuilt; an object is touched
        // when it sits on such a table or names the collation itself.
        QStringList tables;
        for (const SchemaObject &o : objects) {
            if (o.type == QLatin1String("table") && namesCollation(o.sql))
                tables.append(o.name);
        }
        auto touched = [&](const SchemaObject &o) {
            return tables.contains(o.table) || namesCollation(o.sql);
        };
        // Views and triggers go first, so that nothing refers to a table while it is rebuilt;
        // they come back as they were, without the collation.
        for (const SchemaObject &o : objects) {
            if (o.type == QLatin1String("trigger")
                && !run(QStringLiteral("DROP TRIGGER ") + quoted(o.name)))
                return false;
        }
        for (const SchemaObject &o : objects) {
            if (o.type == QLatin1String("view")
                && !run(QStringLiteral("DROP VIEW ") + quoted(o.name)))
                return false;
        }
        // Indexes on rebuilt tables are left to go with DROP TABLE; the other touched ones are
        // dropped so they can come back without the clause.
        for (const SchemaObject &o : objects) {
            if (o.type == QLatin1String("index") && !tables.contains(o.table) && touched(o)
                && !run(QStringLiteral("DROP INDEX ") + quoted(o.name)))
                return false;
        }
        for (const QString &table : std::as_const(tables)) {
            SetStatusText(QStringLiteral("Tablo yenileniyor: ") + table, 0);
            if (!rebuildTable(objects, table))
                return false;
        }
        // All views and triggers were dropped, so all come back; of the indexes, only the touched
        // ones, which includes those lost with their rebuilt tables.
        for (const QString &type :
             {QStringLiteral("index"), QStringLiteral("view"), QStringLiteral("trigger")}) {
            for (const SchemaObject &o : objects) {
                if (o.type != type || (type == QLatin1String("index") && !touched(o)))
                    continue;
                if (!run(WithoutTurkishCollation(o.sql)))
                    return false;
            }
        }
        SetStatusText(QString(), 0);
        return true;
    }

private:
    QString quoted(const QString &name) const { return m_db.dialect().quoteIdentifier(name); }

    bool rebuildTable(const QList<SchemaObject> &objects, const QString &table)
    {
        // The table name came from this list, so a definition is always found.
        const SchemaObject *definition = nullptr;
        for (const SchemaObject &o : objects) {
            if (o.type == QLatin1String("table") && o.name == table)
                definition = &o;
        }
        const QString fresh = table + QStringLiteral("_TRYENI");
        const QString create
            = renamedTableSql(WithoutTurkishCollation(definition->sql), quoted(fresh));
        if (create.isEmpty()) {
            *m_error = QStringLiteral("Tablo tanımı okunamadı: ") + table;
            return false;
        }
        // Only AUTOINCREMENT tables have a sqlite_sequence row; when the query fails or finds
        // none, the counter stays null and is not restored. finish releases the statement before
        // the table is dropped.
        SqlQuery sequence(m_db);
        QVariant counter;
        if (sequence.exec(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = ?"), {table})
            && sequence.next())
            counter = sequence.value(0);
        sequence.finish();
        // SELECT * lines up because the new definition is the old text minus the clause, with the
        // same columns in the same order.
        if (!run(create)
            || !run(
                QStringLiteral("INSERT INTO %1 SELECT * FROM %2").arg(quoted(fresh), quoted(table)))
            || !run(QStringLiteral("DROP TABLE ") + quoted(table))
            || !run(
                QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(quoted(fresh), quoted(table))))
            return false;
        if (counter.isNull())
            return true;
        // The AUTOINCREMENT counter goes on from where it was, not from the highest row left.
        return run(QStringLiteral("DELETE FROM sqlite_sequence WHERE name = %1")
                       .arg(SqlDialect::stringLiteral(table)))
               && run(QStringLiteral("INSERT INTO sqlite_sequence (name, seq) VALUES (%1, %2)")
                          .arg(SqlDialect::stringLiteral(table))
                          .arg(counter.toLongLong()));
    }

    TVorlindDB &m_db;
    QString *m_error;
    SqlQuery m_query;
};

bool anyCollation(const QList<SchemaObject> &objects)
{
    for (const SchemaObject &o : objects) {
        if (namesCollation(o.sql))
            return true;
    }
    return false;
}

} // namespace

QString WithoutTurkishCollation(const QString &sql)
{
    QString out = sql;
    return out.remove(collationClause());
}

bool RemoveSqliteCollations(TVorlindDB &db, QString *error)
{
    // Other backends have nothing to strip.
    if (db.backend() != DatabaseBackend::SQLite)
        return true;
    QList<SchemaObject> objects;
    if (!readSchema(db, &objects, error))
        return false;
    if (!anyCollation(objects))
        return true;
    SqlQuery pragma(db);
    // Tables are dropped and made again while their rows move: the keys of other tables are
    // not checked meanwhile (the rows do not change), and renaming leaves other objects alone.
    if (!pragma.exec(QStringLiteral("PRAGMA foreign_keys=OFF"))
        || !pragma.exec(QStringLiteral("PRAGMA legacy_alter_table=ON"))) {
        *error = pragma.failure().text;
        return false;
    }
    bool ok = false;
    {
        Transaction transaction(db, true);
        // Another workstation may have done it while this one waited for the file.
        ok = transaction.ok() && readSchema(db, &objects, error)
             && (!anyCollation(objects) || Rebuild(db, error).rebuild(objects))
             && transaction.commit();
        // A failure that left no message, such as a refused transaction or commit, still gets one.
        if (!ok && error->isEmpty())
            *error = QStringLiteral("Veritabanı dosyası değiştirilemedi");
    }
    pragma.exec(QStringLiteral("PRAGMA legacy_alter_table=OFF"));
    pragma.exec(QStringLiteral("PRAGMA foreign_keys=ON"));
    return ok;
}

bool EnsureTurkishSortIndex(TVorlindDB &db, const QString &index, const QString &table,
                            const QString &column, const QStringList &filteredBy)
{
    // Any name that is not a plain identifier ends the call with false before anything runs.
    for (const QString &name : filteredBy + QStringList{index, table, column}) {
        if (!SqlDialect::isPlainIdentifier(name))
            return false;
    }
    const SqlDialect &dialect = db.dialect();
    // With filteredBy {"SIRKET"}, column "ADI" and sort key K, the list is "SIRKET, K, ADI"; an
    // empty key gives "SIRKET, ADI".
    const QString key = dialect.turkishSortKey(column);
    QStringList parts = filteredBy;
    if (!key.isEmpty())
        parts.append(key);
    parts.append(column);
    const QString columns = parts.join(QStringLiteral(", "));
    SqlQuery query(db);
    return query.exec(CreateIndexIfMissingSql(dialect, index, table, columns, false));
}
