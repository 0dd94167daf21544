#pragma once

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

// Turkish collation "TR", TRUPPER(text), ADD_MONTHS(date, n), the ledger's PARAYUVARLA(amount)
// (RoundMoney), PARATOPLAM(amount) (an exact decimal SUM), FN_AYISMI(month) and FN_AYADI(month)
// (TurkishMonthName, NumberedMonthName) and extended result codes on an open SQLite connection;
// LIKE becomes case-sensitive as on the other backends.
bool RegisterSqliteExtensions(QSqlDatabase &db, QString *error = nullptr);

// Turkish order on SQLite. The sort key of a text: each letter in upper case, the Turkish
// letters placed after their Latin neighbours (Ç after C, Ğ after G, I before İ, Ö after O,
// Ş after S, Ü after U), â î û read as a İ u; anything else as it is. Texts compare by their keys
// and then as they are (the collation TR). TurkishSortKeySql writes the same key with built-in
// functions only (replace, upper), so that an index on it is read and checked by any SQLite tool
// (one built with ICU upper-cases other accented letters too, and would find such rows out of
// place).
QString TurkishSortKey(const QString &text);
QString TurkishSortKeySql(const QString &expr);

// SQLite stores dates as text "yyyy-MM-dd HH:mm:ss".
QString ToSqliteDateText(const QDateTime &value);
QString ToSqliteDateText(const QDate &value);
// Accepts the stored form, ISO forms with "T" and milliseconds, and plain dates.
QDateTime FromSqliteDateText(const QString &text);
