/*
 * Hands out numbers from the SAYACLAR table, one row per counter keyed by TABLENAME with the next
 * value in SIRANO. DrawCounter opens a transaction and raises the counter with the dialect's
 * increment-returning statement. When no row exists, it computes a seed, inserts it with
 * insert-if-absent and raises again. The transaction commits only after a value is obtained.
 * NextCounter wraps DrawCounter for callers that only want the number and reports failures itself.
 */
#include "core/db/Counters.h"

#include "core/SDM.h"
#include "core/db/SqlDialect.h"
#include "core/db/SqlQuery.h"
#include "core/db/Statements.h"
#include "core/db/VorlindDB.h"

#include <optional>

namespace {

// The value handed out by the increment (the stored value before it); nullopt when the counter
// has no row.
std::optional<int> raise(SqlQuery &query, const QString &name, QString *error)
{
    const QString sql = query.connection().dialect().incrementReturningSql(
        QStringLiteral("SAYACLAR"), QStringLiteral("SIRANO"), QStringLiteral("TABLENAME = ?"));
    if (!query.exec(sql, {name})) {
        *error = query.failure().text;
        return std::nullopt;
    }
    std::optional<int> value;
    if (query.next())
        value = query.value(0).toInt() - 1;
    // Releases the result so the same query object can run the next statement.
    query.finish();
    return value;
}

// The first value of a new counter: MAX(seedColumn) + 1 of seedTable, else 1.
std::optional<int> seedValue(SqlQuery &query, const QString &seedTable, const QString &seedColumn,
                             QString *error)
{
    // Without a seed column the counter starts at 1 and no table is read.
    if (seedColumn.isEmpty())
        return 1;
    if (!SqlDialect::isPlainIdentifier(seedTable) || !SqlDialect::isPlainIdentifier(seedColumn)) {
        *error = QStringLiteral("Geçersiz tablo ya da alan adı: ") + seedTable + QLatin1Char('.')
                 + seedColumn;
        return std::nullopt;
    }
    if (!query.exec(QStringLiteral("SELECT MAX([%1]) FROM [%2]").arg(seedColumn, seedTable))) {
        *error = query.failure().text;
        return std::nullopt;
    }
    int value = 1;
    // MAX over an empty table gives NULL, which keeps the start at 1; a MAX of 41 starts the
    // counter at 42.
    if (query.next() && !query.value(0).isNull())
        value = query.value(0).toInt() + 1;
    query.finish();
    return value;
}

} // namespace

CounterDraw DrawCounter(TVorlindDB &db, const QString &name, const QString &seedTable,
                        const QString &seedColumn)
{
    CounterDraw draw;
    Transaction transaction(db);
    if (!transaction.ok()) {
        draw.error = QStringLiteral("İşlem başlatılamadı");
        return draw;
    }
    SqlQuery query(db);
    std::optional<int> value = raise(query, name, &draw.error);
    // No value with an empty error means the UPDATE ran but matched no row.
    if (!value && draw.error.isEmpty()) {
        // A new counter; another connection may create it at the same moment, and then its row
        // is the one raised.
        const std::optional<int> seed = seedValue(query, seedTable, seedColumn, &draw.error);
        // draw.error already holds the cause; the draw returns without committing.
        if (!seed)
            return draw;
        const QString create = db.dialect().insertIfAbsentSql(
            QStringLiteral("SAYACLAR"), {QStringLiteral("TABLENAME"), QStringLiteral("SIRANO")},
            QStringLiteral("TABLENAME"));
        if (!query.exec(create, {name, *seed})) {
            draw.error = query.failure().text;
            return draw;
        }
        // The second raise hands out the seed itself: seed 42 is stored as 43 and 42 is returned.
        // If another connection's insert won, its row is raised instead.
        value = raise(query, name, &draw.error);
        if (!value && draw.error.isEmpty())
            draw.error = QStringLiteral("Sayaç yazılamadı: ") + name;
    }
    if (!value)
        return draw;
    if (!transaction.commit()) {
        draw.error = QStringLiteral("İşlem tamamlanamadı");
        return draw;
    }
    // value and ok are set only after the commit, so every failed draw keeps value 0.
    draw.value = *value;
    draw.ok = true;
    return draw;
}

QString CounterErrorText(const QString &error)
{
    return QStringLiteral("Sıradaki Fis No Okunamıyor; Sayaclar Dosyasına Bakım Yaptırınız.(")
           + error + QLatin1Char(')');
}

int NextCounter(const QString &name, TVorlindDB *db)
{
    // A null db falls back to FSDM->DB; with no FSDM there is no connection.
    TVorlindDB *connection = db ? db : (FSDM ? FSDM->DB : nullptr);
    if (!connection) {
        ReportError(CounterErrorText(QStringLiteral("Bağlantı yok")));
        return 0;
    }
    const CounterDraw draw = DrawCounter(*connection, name);
    if (!draw.ok)
        ReportError(CounterErrorText(draw.error));
    return draw.value;
}
