#pragma once

#include <QString>

#include <optional>

// A decimal number exactly as it was written: units × 10^-scale ("36.1234" is 361234 at
// scale 4). Rates are computed on these, never on binary fractions.
struct ExactDecimal
{
    qint64 units = 0;
    int scale = 0;

    // The nearest double, for the FLOAT columns.
    double toDouble() const;
    QString text() const; // "36.1234"
    bool operator==(const ExactDecimal &other) const = default;
};

// Reads a number typed by a user or read from a page: blanks are ignored, either "," or "."
// is the decimal mark, a leading "-" is allowed; no grouping marks, at most 12 decimals.
std::optional<ExactDecimal> ParseExactDecimal(const QString &text);

// value × multiplier ÷ divisor, rounded half away from zero to `decimals` places. The divisor
// must be positive; nullopt when the result does not fit.
std::optional<ExactDecimal> ScaledQuotient(const ExactDecimal &value, qint64 multiplier,
                                           qint64 divisor, int decimals);
