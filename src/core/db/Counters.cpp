#include "core/db/Counters.h"

#include "core/SDM.h"
#include "core/db/SqlDialect.h"
#include "core/db/SqlQuery.h"
#include "core/db/Statements.h"
#include "core/db/VorlindDB.h"

namespace {

constexpr int kCounterAttempts = 5;

// One attempt; `retry` is set when another connection created the counter at the same moment.
CounterDraw drawOnce(TVorlindDB &db, const QString &name, const QString &seedTable,
                     const QString &seedColumn, bool *retry)
{
    *retry = false;
    CounterDraw draw;
    Transaction transaction(db);
    if (!transaction.ok()) {
        draw.error = QStringLiteral("İşlem başlatılamadı");
        return draw;
    }
    SqlQuery query(db);
    const QString raise = db.dialect().incrementReturningSql(
        QStringLiteral("SAYACLAR"), QStringLiteral("SIRANO"), QStringLiteral("TABLENAME = ?"));
    if (!query.exec(raise, {name})) {
        draw.error = query.failure().text;
        return draw;
    }
    if (query.next()) {
        const int stored = query.value(0).toInt();
        query.finish();
        if (!transaction.commit()) {
            draw.error = QStringLiteral("İşlem tamamlanamadı");
            return draw;
        }
        draw.value = stored - 1;
        draw.ok = true;
        return draw;
    }
    query.finish();

    int value = 1;
    if (!seedColumn.isEmpty()) {
        if (!SqlDialect::isPlainIdentifier(seedTable)
            || !SqlDialect::isPlainIdentifier(seedColumn)) {
            draw.error = QStringLiteral("Geçersiz tablo ya da alan adı: ") + seedTable
                         + QLatin1Char('.') + seedColumn;
            return draw;
        }
        if (!query.exec(QStringLiteral("SELECT MAX([%1]) FROM [%2]").arg(seedColumn, seedTable))) {
            draw.error = query.failure().text;
            return draw;
        }
        if (query.next() && !query.value(0).isNull())
            value = query.value(0).toInt() + 1;
        query.finish();
    }
    if (!query.exec(QStringLiteral("INSERT INTO SAYACLAR (TABLENAME, SIRANO) VALUES (?, ?)"),
                    {name, value + 1})) {
        *retry = query.failure().kind == SqlErrorKind::PrimaryKey;
        draw.error = query.failure().text;
        return draw;
    }
    if (!transaction.commit()) {
        draw.error = QStringLiteral("İşlem tamamlanamadı");
        return draw;
    }
    draw.value = value;
    draw.ok = true;
    return draw;
}

} // namespace

CounterDraw DrawCounter(TVorlindDB &db, const QString &name, const QString &seedTable,
                        const QString &seedColumn)
{
    CounterDraw draw;
    for (int attempt = 0; attempt < kCounterAttempts; ++attempt) {
        bool retry = false;
        draw = drawOnce(db, name, seedTable, seedColumn, &retry);
        if (draw.ok || !retry || db.inTransaction())
            break;
    }
    return draw;
}

QString CounterErrorText(const QString &error)
{
    return QStringLiteral("Sıradaki Fis No Okunamıyor; Sayaclar Dosyasına Bakım Yaptırınız.(")
           + error + QLatin1Char(')');
}

int NextCounter(const QString &name, TVorlindDB *db)
{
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
