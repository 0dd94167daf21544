#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

// Rates of a currency per day (DOVIZISL). A day's rates are the rows dated from its midnight
// to the next (a row with a time of day belongs to its day); when a day holds more than one
// row of a currency, the first entered (lowest DOVIZISLID) is the day's row.

// The four rate columns: buying, selling, the Central Bank's, stock conversion.
inline const QStringList RateColumns{QStringLiteral("KUR1"), QStringLiteral("KUR2"),
                                     QStringLiteral("KUR3"), QStringLiteral("KUR4")};

// The column a caller's choice means: empty is "KUR3"; a text that does not begin with "KUR",
// or is not one of the four, is the configured standard column ("Sistem", "Standart Kur Tipi",
// default "KUR3"; itself "KUR3" when the setting is none of the four).
QString RateColumnFor(const QString &rateColumn);

struct RateAnswer
{
    double rate = 1.0;
    // False when nothing usable is stored (no row, a NULL or 0 rate, a failed read); the
    // rate is then 1 so that amounts stay as they are, and forms can warn.
    bool found = false;
};

// The rate of currency `code` on `date`. An empty code and the local currency answer 1 as a
// found rate. A failing read is reported (ReportError) and answers 1, not found.
RateAnswer FindExchangeRate(const QString &code, const QString &rateColumn, const QDate &date);
double ExchangeRate(const QString &code, const QString &rateColumn, const QDate &date,
                    bool *found = nullptr);
