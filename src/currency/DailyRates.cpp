/*
 * Reads and writes days of rates in DOVIZISL through SQL with bound values. RateRowExists is the
 * check CopyDayRates runs before each insert. CopyDayRates reads the source day's rows, keeps one
 * per code, then inserts them inside a single transaction. RateDayKeySql picks the unique-key
 * statement for the backend, and EnsureRateDayKey runs it when a data module is connected.
 */
#include "currency/DailyRates.h"

#include "core/SDM.h"
#include "core/db/SqlDialect.h"
#include "core/db/SqlQuery.h"
#include "core/db/VorlindDB.h"
#include "core/schema/SchemaUpgrade.h"

#include <QSet>
#include <QVariantList>

bool RateRowExists(TVorlindDB &db, const QString &code, const QDate &day, const QVariant &exceptId,
                   QString *error)
{
    SqlQuery query(db);
    // The day is a half-open range from its midnight to the next, so a row stamped 14:30 still
    // counts for its day.
    QString sql
        = QStringLiteral("SELECT 1 FROM DOVIZISL WHERE KODU = ? AND TARIH >= ? AND TARIH < ?");
    QVariantList binds{code, day, day.addDays(1)};
    // The row exceptId is left out of the check; its bind is appended after the three day binds to
    // match its placeholder at the end of the statement.
    if (!exceptId.isNull()) {
        sql += QStringLiteral(" AND DOVIZISLID <> ?");
        binds.append(exceptId);
    }
    // A failed read also returns false, so callers can tell it from "no row" only by a non-empty
    // error.
    if (!query.exec(sql, binds)) {
        if (error)
            *error = query.failure().text;
        return false;
    }
    return query.next();
}

RateCopyResult CopyDayRates(TVorlindDB &db, const QDate &from, const QDate &to)
{
    RateCopyResult result;
    Transaction transaction(db);
    if (!transaction.ok()) {
        result.error = QStringLiteral("İşlem başlatılamadı.");
        return result;
    }
    SqlQuery source(db);
    // Ordering by KODU then DOVIZISLID puts each currency's lowest-id row first, and the seen set
    // below keeps that row as the day's row.
    if (!source.exec(QStringLiteral("SELECT KODU, KUR1, KUR2, KUR3, KUR4 FROM DOVIZISL WHERE "
                                    "TARIH >= ? AND TARIH < ? AND KODU IS NOT NULL AND KODU <> '' "
                                    "ORDER BY KODU, DOVIZISLID"),
                     {from, from.addDays(1)})) {
        result.error = source.failure().text;
        return result;
    }
    QList<QVariantList> rows;
    QSet<QString> seen;
    while (source.next()) {
        const QString code = source.value(0).toString();
        if (seen.contains(code))
            continue;
        seen.insert(code);
        rows.append({code, source.value(1), source.value(2), source.value(3), source.value(4)});
    }
    SqlQuery insert(db);
    for (const QVariantList &row : rows) {
        const QString code = row.at(0).toString();
        QString error;
        // Copying a day onto itself copies nothing: every code already has a row on `to`, so
        // copied is 0 and ok is true.
        if (RateRowExists(db, code, to, {}, &error))
            continue;
        if (!error.isEmpty()) {
            result.error = error;
            return result;
        }
        if (!insert.exec(QStringLiteral("INSERT INTO DOVIZISL (TARIH, KODU, KUR1, KUR2, KUR3, "
                                        "KUR4) VALUES (?, ?, ?, ?, ?, ?)"),
                         {to, code, row.at(1), row.at(2), row.at(3), row.at(4)})) {
            result.error = insert.failure().text;
            return result;
        }
        ++result.copied;
    }
    // copied is reset so that a failed commit never reports rows as stored.
    if (!transaction.commit()) {
        result.error = QStringLiteral("Kurlar kaydedilemedi.");
        result.copied = 0;
        return result;
    }
    result.ok = true;
    return result;
}

QString RateDayKeySql(const SqlDialect &dialect)
{
    if (dialect.backend() == DatabaseBackend::SqlServer)
        return QStringLiteral(
            "IF NOT EXISTS (SELECT name FROM sysindexes WHERE name = 'UX_DOVIZISL_TARIH_KODU') "
            "CREATE UNIQUE INDEX UX_DOVIZISL_TARIH_KODU ON DOVIZISL (TARIH, KODU) "
            "WHERE TARIH IS NOT NULL AND KODU IS NOT NULL");
    return QStringLiteral(
        "CREATE UNIQUE INDEX IF NOT EXISTS UX_DOVIZISL_TARIH_KODU ON DOVIZISL (TARIH, KODU)");
}

bool EnsureRateDayKey()
{
    if (!FSDM)
        return false;
    return RunOnce(QStringLiteral("1"), QStringLiteral("DOVIZISL Gun Anahtari"),
                   RateDayKeySql(FSDM->DB->dialect()));
}
