#pragma once

#include <QString>

// Numbers on screen and typed by users, the Turkish way: "1.234,5".

// The value with "." between thousands when `grouping` and "," before the decimals; at least
// `minDecimals` and at most `maxDecimals` (up to 10) decimals. Rounded half away from zero on the
// value's shortest decimal text (Money.h), never on a binary product: 1.005 with two decimals is
// "1,01".
QString TurkishNumberText(double value, int minDecimals, int maxDecimals, bool grouping);

// A number typed the Turkish way: "1.234,5", "1234,5", "1.500" (fifteen hundred), "-12",
// "12.5" (a point that does not group thousands is the decimal point). Blanks are ignored.
// False for anything else ("12a", "1,2,3", "1.23.4", "1e5"), leaving `value` alone.
bool ParseTurkishNumber(const QString &text, double *value);
