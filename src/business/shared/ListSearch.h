#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <utility>

class SqlDialect;

// Searching a list by what users type: case and the marks of Turkish letters do not matter, so
// "ısık", "isik" and "IŞIK" find one another. The stored texts keep their letters.

// The text folded for comparison: "ç ğ ı i ö ş ü â î û" lose their marks and dots, then
// everything is upper case ("Işık" -> "ISIK").
QString FoldForSearch(const QString &text);
// The LIKE pattern of a search text: the folded text anywhere in the value ("%ISIK%"); empty
// for a blank text.
QString SearchPattern(const QString &text);
// A condition that is true when any of `expressions` contains the pattern bound to the named
// parameter `parameter` (":ARA" is written as "ARA"), compared folded the same way through the
// dialect's case-insensitive LIKE.
QString SearchCondition(const SqlDialect &dialect, const QStringList &expressions,
                        const QString &parameter);
// The same condition with a "?" for each expression, and the values to bind; empty for a blank
// text.
std::pair<QString, QVariantList> BoundSearch(const SqlDialect &dialect,
                                             const QStringList &expressions, const QString &typed);
// First name and surname as one text ("AD SOYAD"), a missing part empty.
QString FullNameExpression(const SqlDialect &dialect, const QString &first, const QString &last);
