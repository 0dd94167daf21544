/*
 * Looks up a currency's rate for a day in DOVIZISL. RateColumnFor narrows the caller's column
 * choice to one of the four rate columns. FindExchangeRate reads the day's first row through the
 * data module. ExchangeRate unwraps the answer for callers that want a plain number.
 */
#include "currency/ExchangeRate.h"

#include "core/SDM.h"
#include "core/db/SqlQuery.h"
#include "core/db/Statements.h"
#include "core/settings/Config.h"
#include "core/settings/StartupSettings.h"

QString RateColumnFor(const QString &rateColumn)
{
    // Case and surrounding blanks don't matter: " kur2" selects KUR2, while "KUR9" falls through
    // to the configured column.
    QString column = rateColumn.trimmed().toUpper();
    if (column.isEmpty())
        return QStringLiteral("KUR3");
    if (column.startsWith(QLatin1String("KUR")) && RateColumns.contains(column))
        return column;
    const QString configured
        = ReadConfig(QStringLiteral("Sistem"), QStringLiteral("Standart Kur Tipi"),
                     QStringLiteral("KUR3"))
              .trimmed()
              .toUpper();
    return RateColumns.contains(configured) ? configured : QStringLiteral("KUR3");
}

RateAnswer FindExchangeRate(const QString &code, const QString &rateColumn, const QDate &date)
{
    const QString currency = code.trimmed();
    if (currency.isEmpty())
        return {1.0, true};
    // The local currency counts as found only as a fallback; a stored non-zero rate under its code
    // is still returned.
    const bool local = currency.compare(Startup.localCurrencyCode, Qt::CaseInsensitive) == 0;
    if (!FSDM)
        return {1.0, local};
    // The column is one of the four names above, never the caller's text.
    const QString sql = QStringLiteral("SELECT %1 AS SONUC FROM DOVIZISL WHERE KODU = ? AND "
                                       "TARIH >= ? AND TARIH < ? ORDER BY DOVIZISLID")
                            .arg(RateColumnFor(rateColumn));
    SqlQuery query(*FSDM->DB);
    if (!query.exec(sql, {currency, date, date.addDays(1)})) {
        ReportError(query.failure().text + QLatin1Char(' ') + sql);
        return {1.0, false};
    }
    // Only the day's first row is looked at; if it holds NULL or 0, later rows of that day are not
    // tried.
    if (query.next()) {
        const QVariant value = query.value(0);
        const double rate = value.isNull() ? 0.0 : value.toDouble();
        if (rate != 0.0)
            return {rate, true};
    }
    return {1.0, local};
}

double ExchangeRate(const QString &code, const QString &rateColumn, const QDate &date, bool *found)
{
    const RateAnswer answer = FindExchangeRate(code, rateColumn, date);
    if (found)
        *found = answer.found;
    return answer.rate;
}
