#pragma once

#include <QString>

#include <optional>

// Old Turkish lira (TL) and new lira (YTL): one YTL is 1 000 000 TL, one kuruş 10 000 TL.
// Worked in whole numbers: TL as whole lira, YTL as whole kuruş.

// The YTL of `oldLira` in kuruş: the last four digits (below a kuruş) are dropped and a
// kuruş is added when they are 5 000 or more, away from zero for debts (1 234 567 TL is 123
// kuruş, 1 235 000 TL is 124).
qint64 OldLiraToKurus(qint64 oldLira);
// Reading and writing the two edits of the calculator. TL: whole lira, "." or blanks may group
// the thousands and a decimal part after "," is ignored. YTL: "," or "." as the decimal mark,
// read as the TL it makes (six decimals; finer digits are rounded half away from zero).
// nullopt when the text is not such a number or out of range.
std::optional<qint64> ParseOldLira(const QString &text);
std::optional<qint64> ParseNewLiraAsOldLira(const QString &text);
QString OldLiraText(qint64 oldLira);      // "2.500.000"
QString KurusAsNewLiraText(qint64 kurus); // "1,23"
