#pragma once

#include <QString>

// Money routines shared by reports and the ledger. Amounts arrive as doubles (SQLite keeps
// NUMERIC columns as binary numbers), so every rounding decides on the double's shortest decimal
// text ("1.135", not 1.13499999...), never on a binary product.

// An exact decimal number in units of 10^-10: sums of amounts add up to the cent however many
// rows they have. Values beyond ±10^27 are held at that bound.
class Decimal
{
public:
    static constexpr int Scale = 10;
    enum class Rounding {
        HalfUp,           // halves towards +infinity: 1.125 -> 1.13, -1.125 -> -1.12
        HalfAwayFromZero, // halves away from zero, as numbers are shown: -1.125 -> -1.13
        HalfEven,         // halves to the even neighbour: 1.125 -> 1.12, 1.135 -> 1.14
    };

    Decimal() = default;
    static Decimal fromDouble(double value);
    // Plain decimal text: optional sign, digits, a "." or "," and digits, an optional exponent.
    // Grouping marks are not read. `ok` is false (and the value 0) for anything else.
    static Decimal fromText(QStringView text, bool *ok = nullptr);
    static Decimal fromInteger(long long value);

    double toDouble() const;
    long long wholePart() const; // truncated towards zero
    int sign() const { return m_units > 0 ? 1 : (m_units < 0 ? -1 : 0); }
    bool isZero() const { return m_units == 0; }
    Decimal abs() const;

    // Rounds to `decimals` places (0 to Scale; negative: tens, hundreds...).
    Decimal rounded(int decimals, Rounding rounding) const;
    // Multiplied by 10^exponent, the digits beyond Scale rounded half away from zero.
    Decimal shifted(int exponent) const;

    // Turkish number text: "." between thousands (when `grouping`), "," before the `decimals`
    // places, rounded half away from zero: 1234.5 with 2 gives "1.234,50".
    QString toText(int decimals, bool grouping = true) const;

    Decimal operator+(const Decimal &other) const;
    Decimal operator-(const Decimal &other) const;
    Decimal operator-() const;
    Decimal &operator+=(const Decimal &other) { return *this = *this + other; }
    Decimal &operator-=(const Decimal &other) { return *this = *this - other; }
    bool operator==(const Decimal &other) const { return m_units == other.m_units; }
    bool operator<(const Decimal &other) const { return m_units < other.m_units; }

private:
    explicit Decimal(__int128 units);
    static Decimal bounded(__int128 units);
    __int128 m_units = 0;
};

// Two decimals, halves up (towards +infinity): 1.125 -> 1.13, 1.135 -> 1.14, -1.125 -> -1.12.
double RoundMoney(double amount);
// `count` decimals, halves to the even neighbour, decided on the decimal text.
double RoundDecimals(int count, double value);

// The number with thousands separators and `decimals` places, Turkish marks, halves away from
// zero: FormatAmount(1234.5, 2) gives "1.234,50".
QString FormatAmount(double value, int decimals);
// The absolute amount followed by " (B)" when positive (the account owes), " (A)" when negative
// (it is owed) and " (-)" at zero: -1500 with 2 decimals gives "1.500,00 (A)".
QString FormatBalanceBA(int decimals, double amount);

// Turkish words of a whole number without blanks: 1234 gives "BinİkiYüzOtuzDört". The number is
// rounded to a whole one; up to 15 digits are read (higher ones are dropped); 0 and below give
// an empty text.
QString NumberToWords(double number);
// The lira words, "TL", "-", the kuruş words and "KR": 1234.56 gives
// "BinİkiYüzOtuzDörtTL-ElliAltıKR". The amount is first rounded to the kuruş as it is shown
// (0.999 gives "BirTL-KR"); a zero or negative part has no words.
QString AmountInWords(double amount);
