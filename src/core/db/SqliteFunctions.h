#pragma once

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

// Turkish collation "TR", TRUPPER(text), ADD_MONTHS(date, n), the ledger's PARAYUVARLA(amount)
// (RoundMoney), PARATOPLAM(amount) (an exact decimal SUM), FN_AYISMI(month) and FN_AYADI(month)
// (TurkishMonthName, NumberedMonthName) and
// extended result codes on an open SQLite connection; LIKE becomes case-sensitive as on the
// other backends.
bool RegisterSqliteExtensions(QSqlDatabase &db, QString *error = nullptr);

// SQLite stores dates as text "yyyy-MM-dd HH:mm:ss".
QString ToSqliteDateText(const QDateTime &value);
QString ToSqliteDateText(const QDate &value);
// Accepts the stored form, ISO forms with "T" and milliseconds, and plain dates.
QDateTime FromSqliteDateText(const QString &text);
