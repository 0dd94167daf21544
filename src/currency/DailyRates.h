#pragma once

#include <QDate>
#include <QString>
#include <QVariant>

class SqlDialect;
class TVorlindDB;

// Days of rates in DOVIZISL: whether a currency has a row on a day, and copying one day's
// rates to another.

// True when `code` has a row dated on `day` (any time of it) other than the row `exceptId`.
// False with `error` set when the read fails.
bool RateRowExists(TVorlindDB &db, const QString &code, const QDate &day,
                   const QVariant &exceptId = {}, QString *error = nullptr);

struct RateCopyResult
{
    bool ok = false;
    int copied = 0;
    QString error;
};

// Copies the rates of `from` to `to` in one transaction: one row per currency (the day's row),
// and only for the currencies that have no row on `to`; rows without a currency are not
// copied.
RateCopyResult CopyDayRates(TVorlindDB &db, const QDate &from, const QDate &to);

// The unique key on (TARIH, KODU): SQL Server leaves rows without a date or code out of it.
QString RateDayKeySql(const SqlDialect &dialect);
// Creates that key once per database. Databases that already hold two rows of a currency on
// the same moment keep working without it (the step is tried again at the next start).
bool EnsureRateDayKey();
