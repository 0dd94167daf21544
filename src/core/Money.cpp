/*
 * Holds money as an exact signed 128-bit count of 10^-10 units and turns doubles, text and
 * integers into that form and back. Each input double is first reduced to its shortest decimal
 * text, or to whole cents when those give the same number. parseDecimal reads that text and
 * divideRounded rounds it, so halves are judged on the digits a user sees. Sums, differences and
 * rounded results pass through bounded, which clamps them to ±10^37 units. The free functions
 * build on Decimal: rounding helpers for doubles, Turkish amount text with a B/A balance mark, and
 * amounts spelled out in Turkish words.
 */
#include "core/Money.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

using Int128 = __int128;

// Largest power of ten tried as a divisor; a shift further below zero leaves the parsed value at
// 0.
constexpr int kMaxPower = 38;

// Repeated multiplication; exponents up to 38 stay inside the signed 128-bit range, whose limit is
// about 1.7 × 10^38.
Int128 power10(int exponent)
{
    Int128 result = 1;
    for (int i = 0; i < exponent; ++i)
        result *= 10;
    return result;
}

// 10^37 units: 10^27 in value.
const Int128 kBound = power10(37);
// With Scale 10 this is 10^8 units, one hundredth of a whole.
const Int128 kUnitsPerCent = power10(Decimal::Scale - 2);

Int128 absolute(Int128 v)
{
    return v < 0 ? -v : v;
}

// `value` / `divisor`, the remainder decided by `rounding`.
Int128 divideRounded(Int128 value, Int128 divisor, Decimal::Rounding rounding)
{
    // C++ division truncates towards zero, so the quotient is already the answer when the
    // remainder is below half the divisor, and `sign` is the step away from zero. Example 1125 /
    // 10: the quotient is 112 and twice the remainder equals 10, so HalfUp and HalfAwayFromZero
    // give 113 while HalfEven keeps the even 112. For -1125 the quotient is -112; HalfUp keeps
    // -112 and HalfAwayFromZero gives -113.
    const Int128 quotient = value / divisor;
    const Int128 remainder = absolute(value % divisor);
    const int sign = value < 0 ? -1 : 1;
    const Int128 twice = remainder * 2;
    if (remainder == 0 || twice < divisor)
        return quotient;
    if (twice > divisor)
        return quotient + sign;
    switch (rounding) {
    case Decimal::Rounding::HalfUp:
        return sign > 0 ? quotient + 1 : quotient;
    case Decimal::Rounding::HalfAwayFromZero:
        return quotient + sign;
    case Decimal::Rounding::HalfEven:
        return quotient % 2 != 0 ? quotient + sign : quotient;
    }
    return quotient;
}

char16_t unitOf(char c)
{
    return char16_t(static_cast<unsigned char>(c));
}

char16_t unitOf(QChar c)
{
    return c.unicode();
}

// Reads plain decimal text (ASCII or QChar) into units of 10^-Scale.
template <typename Char> bool parseDecimal(const Char *begin, const Char *end, Int128 *units)
{
    auto at = [](const Char *p) { return unitOf(*p); };
    while (begin < end && (at(begin) == u' ' || at(begin) == u'\t'))
        ++begin;
    while (end > begin && (at(end - 1) == u' ' || at(end - 1) == u'\t'))
        --end;
    bool negative = false;
    if (begin < end && (at(begin) == u'-' || at(begin) == u'+'))
        negative = at(begin++) == u'-';
    Int128 mantissa = 0;
    // Leading zeros leave `significant` at 0, so "0,00012" keeps all its digits. After 36
    // significant digits, further integer digits only raise the exponent and further fraction
    // digits are dropped.
    int significant = 0;
    int exponent = 0; // value = mantissa * 10^exponent
    bool digits = false;
    bool fraction = false;
    for (; begin < end; ++begin) {
        const char16_t c = at(begin);
        if (c >= u'0' && c <= u'9') {
            digits = true;
            if (significant < 36) {
                mantissa = mantissa * 10 + (c - u'0');
                if (mantissa != 0)
                    ++significant;
                if (fraction)
                    --exponent;
            } else if (!fraction) {
                ++exponent; // digits beyond the precision held only count
            }
        } else if ((c == u'.' || c == u',') && !fraction) {
            fraction = true;
        } else {
            break;
        }
    }
    if (!digits)
        return false;
    if (begin < end) {
        if (at(begin) != u'e' && at(begin) != u'E')
            return false;
        ++begin;
        bool negativeExponent = false;
        if (begin < end && (at(begin) == u'-' || at(begin) == u'+'))
            negativeExponent = at(begin++) == u'-';
        if (begin == end)
            return false;
        int written = 0;
        for (; begin < end; ++begin) {
            const char16_t c = at(begin);
            if (c < u'0' || c > u'9')
                return false;
            // Capping the written exponent at 10000 keeps the int from overflowing on long
            // exponent text; any such value already lands at the bound or at zero.
            written = std::min(written * 10 + (c - u'0'), 10000);
        }
        exponent += negativeExponent ? -written : written;
    }
    // The power of ten that turns the mantissa into units. Example "1,5": the mantissa is 15 and
    // the exponent -1, so shift is 9 and the result is 15 × 10^9 units.
    const int shift = exponent + Decimal::Scale;
    Int128 result = 0;
    if (mantissa == 0) {
        result = 0;
    } else if (shift >= 0) {
        // A result with more than 37 digits is at least 10^37, so it is set to the bound without
        // the multiplication, which could overflow.
        result = significant + shift > 37 ? kBound : mantissa * power10(shift);
    } else if (-shift <= kMaxPower) {
        // Digits below 10^-10 are rounded half away from zero; when -shift exceeds 38 the result
        // stays 0.
        result = divideRounded(mantissa, power10(-shift), Decimal::Rounding::HalfAwayFromZero);
    }
    if (result > kBound)
        result = kBound;
    *units = negative ? -result : result;
    return true;
}

// Decimal digits of a non-negative value, built from the lowest digit up; a negative input gives
// empty text, so callers pass magnitudes.
QString digitsOf(Int128 value)
{
    if (value == 0)
        return QStringLiteral("0");
    QString text;
    while (value > 0) {
        text.prepend(QLatin1Char(char('0' + int(value % 10))));
        value /= 10;
    }
    return text;
}

} // namespace

Decimal::Decimal(Int128 units)
    : m_units(units)
{
}

// Clamps to ±10^37 units, that is ±10^27 in value.
Decimal Decimal::bounded(Int128 units)
{
    if (units > kBound)
        units = kBound;
    else if (units < -kBound)
        units = -kBound;
    return Decimal(units);
}

Decimal Decimal::fromDouble(double value)
{
    // NaN and infinities give zero.
    if (!std::isfinite(value))
        return {};
    // Whole cents (most amounts) without the decimal text: below 10^13 two neighbouring cents
    // are different doubles, so a value that is the double of k / 100 has k / 100 as its
    // shortest text.
    if (std::fabs(value) < 1e13) {
        // Example 12.34: the product rounds to 1234 cents, and 1234 / 100 is the same double as
        // 12.34, so the value is 1234 × 10^8 units without any text.
        const double cents = std::nearbyint(value * 100);
        if (cents / 100 == value)
            return Decimal(Int128(static_cast<long long>(cents)) * kUnitsPerCent);
    }
    char buffer[64];
    // std::to_chars without a format writes the shortest text that reads back as the same double,
    // which may carry an exponent such as "1e+20"; parseDecimal accepts that.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    Int128 units = 0;
    parseDecimal(static_cast<const char *>(buffer), static_cast<const char *>(result.ptr), &units);
    return Decimal(units);
}

Decimal Decimal::fromText(QStringView text, bool *ok)
{
    Int128 units = 0;
    const bool read = parseDecimal(text.data(), text.data() + text.size(), &units);
    if (ok)
        *ok = read;
    return read ? Decimal(units) : Decimal();
}

Decimal Decimal::fromInteger(long long value)
{
    // No long long can overflow when multiplied by 10^10 in 128 bits; bounded then clamps anything
    // beyond 10^27.
    return bounded(Int128(value) * power10(Scale));
}

double Decimal::toDouble() const
{
    // Integers below 2^53 are exact doubles and a division of exact doubles is rounded to the
    // nearest, as the text below is read.
    constexpr Int128 kExact = Int128(1) << 53;
    // Example: 1.5 is 15 000 000 000 units, below 2^53, so it converts as 1.5e10 / 1e10.
    if (absolute(m_units) < kExact)
        return static_cast<double>(static_cast<long long>(m_units)) / 1e10;
    const Int128 cents = m_units / kUnitsPerCent;
    // Values in whole cents take the same exact route, with 100 as the divisor.
    if (cents * kUnitsPerCent == m_units && absolute(cents) < kExact)
        return static_cast<double>(static_cast<long long>(cents)) / 100;
    // Anything else is written as "digits e-10" and read back by from_chars, which rounds to the
    // nearest double.
    const QByteArray text = (m_units < 0 ? QByteArrayLiteral("-") : QByteArray())
                            + digitsOf(absolute(m_units)).toLatin1() + "e-"
                            + QByteArray::number(Scale);
    double value = 0;
    std::from_chars(text.constData(), text.constData() + text.size(), value);
    return value;
}

long long Decimal::wholePart() const
{
    // Truncates because 128-bit division rounds towards zero: -1.7 gives -1.
    return static_cast<long long>(m_units / power10(Scale));
}

Decimal Decimal::abs() const
{
    return Decimal(absolute(m_units));
}

Decimal Decimal::rounded(int decimals, Rounding rounding) const
{
    // Decimals at or beyond Scale change nothing. Negative decimals round to tens and above: -2
    // drops 12 digits and rounds to the hundred.
    if (decimals >= Scale)
        return *this;
    const int drop = Scale - decimals;
    // A unit of 10^38 or more is over twice the bound, so every value rounds to zero.
    if (drop > 37)
        return {};
    const Int128 unit = power10(drop);
    // The product is clamped because rounding up can pass the bound.
    return bounded(divideRounded(m_units, unit, rounding) * unit);
}

Decimal Decimal::shifted(int exponent) const
{
    if (exponent >= 0) {
        // The check divides the bound instead of multiplying the value. An overflowing shift is
        // passed just beyond the bound so that bounded clamps it to ±10^37.
        if (exponent > 37 || absolute(m_units) > kBound / power10(exponent))
            return bounded(m_units < 0 ? -kBound - 1 : kBound + 1);
        return Decimal(m_units * power10(exponent));
    }
    if (-exponent > 37)
        return {};
    return Decimal(divideRounded(m_units, power10(-exponent), Rounding::HalfAwayFromZero));
}

QString Decimal::toText(int decimals, bool grouping) const
{
    decimals = std::clamp(decimals, 0, Scale);
    // Rounded first, so the digits below are exact and any carry (9,995 to 10,00) has already
    // reached the whole part.
    const Int128 units = rounded(decimals, Rounding::HalfAwayFromZero).m_units;
    const Int128 magnitude = absolute(units);
    const Int128 one = power10(Scale);
    // Example 1234.5 with 2 decimals: the whole part is "1234", a "." goes before index 1 because
    // three digits follow, and the fraction 5 000 000 000 / 10^8 is 50, giving "1.234,50".
    const QString whole = digitsOf(magnitude / one);
    QString text;
    text.reserve(whole.size() + whole.size() / 3 + decimals + 2);
    if (units < 0)
        text += QLatin1Char('-');
    for (qsizetype i = 0; i < whole.size(); ++i) {
        if (grouping && i > 0 && (whole.size() - i) % 3 == 0)
            text += QLatin1Char('.');
        text += whole.at(i);
    }
    if (decimals > 0) {
        const QString fraction = digitsOf(magnitude % one / power10(Scale - decimals));
        text += QLatin1Char(',');
        // The fraction is padded with leading zeros: for 1.05 the digits are "5", written as "05".
        text += QString(decimals - fraction.size(), QLatin1Char('0'));
        text += fraction;
    }
    return text;
}

Decimal Decimal::operator+(const Decimal &other) const
{
    return bounded(m_units + other.m_units);
}

Decimal Decimal::operator-(const Decimal &other) const
{
    return bounded(m_units - other.m_units);
}

Decimal Decimal::operator-() const
{
    // Unary minus skips bounded; the bound is symmetric, so a value already inside it stays
    // inside.
    return Decimal(-m_units);
}

double RoundMoney(double amount)
{
    // HalfUp on the double's decimal text: 1.125 becomes 1.13 and -1.125 becomes -1.12.
    return Decimal::fromDouble(amount).rounded(2, Decimal::Rounding::HalfUp).toDouble();
}

double RoundDecimals(int count, double value)
{
    return Decimal::fromDouble(value).rounded(count, Decimal::Rounding::HalfEven).toDouble();
}

QString FormatAmount(double value, int decimals)
{
    return Decimal::fromDouble(value).toText(decimals);
}

QString FormatBalanceBA(int decimals, double amount)
{
    // The sign is taken after rounding, so -0.001 with two decimals counts as zero and gets "
    // (-)".
    const Decimal value = Decimal::fromDouble(amount).rounded(std::clamp(decimals, 0, 10),
                                                              Decimal::Rounding::HalfAwayFromZero);
    const QString suffix = value.sign() > 0   ? QStringLiteral(" (B)")
                           : value.sign() < 0 ? QStringLiteral(" (A)")
                                              : QStringLiteral(" (-)");
    return value.abs().toText(decimals) + suffix;
}

namespace {

const char *const kOnes[]
    = {"", "Bir", "İki", "Üç", "Dört", "Beş", "Altı", "Yedi", "Sekiz", "Dokuz"};
const char *const kTens[]
    = {"", "On", "Yirmi", "Otuz", "Kırk", "Elli", "Altmış", "Yetmiş", "Seksen", "Doksan"};

// Words of one three-digit group. One hundred is "Yüz", not "BirYüz", and zero digits add nothing,
// so "000" is empty: "234" gives "İkiYüzOtuzDört".
QString groupWords(QStringView digits)
{
    const int a = digits.at(0).digitValue();
    const int b = digits.at(1).digitValue();
    const int c = digits.at(2).digitValue();
    QString words;
    if (a == 1)
        words += QStringLiteral("Yüz");
    else if (a > 1)
        words += QString::fromUtf8(kOnes[a]) + QStringLiteral("Yüz");
    words += QString::fromUtf8(kTens[b]);
    words += QString::fromUtf8(kOnes[c]);
    return words;
}

// Words of a text of digits (the last 15 count).
QString wordsOfDigits(const QString &digits)
{
    // Padded to 15 digits and cut to the last 15, so longer text loses its highest digits.
    const QString padded = (QString(15, QLatin1Char('0')) + digits).right(15);
    const QStringView view(padded);
    const QString trillions = groupWords(view.mid(0, 3));
    const QString billions = groupWords(view.mid(3, 3));
    const QString millions = groupWords(view.mid(6, 3));
    const QString thousands = groupWords(view.mid(9, 3));
    QString result = groupWords(view.mid(12, 3));
    if (!thousands.isEmpty())
        result.prepend(view.mid(9, 3) == u"001" ? QStringLiteral("Bin")
                                                : thousands + QStringLiteral("Bin"));
    if (!millions.isEmpty())
        result.prepend(millions + QStringLiteral("Milyon"));
    if (!billions.isEmpty())
        result.prepend(billions + QStringLiteral("Milyar"));
    if (!trillions.isEmpty())
        result.prepend(trillions + QStringLiteral("Trilyon"));
    return result;
}

} // namespace

QString NumberToWords(double number)
{
    const Decimal whole
        = Decimal::fromDouble(number).rounded(0, Decimal::Rounding::HalfAwayFromZero);
    // Zero and negative numbers, after rounding, have no words.
    if (whole.sign() <= 0)
        return {};
    return wordsOfDigits(whole.toText(0, false));
}

QString AmountInWords(double amount)
{
    const Decimal value
        = Decimal::fromDouble(amount).rounded(2, Decimal::Rounding::HalfAwayFromZero);
    QString lira;
    QString kurus;
    if (value.sign() > 0) {
        // Example 1234.56 gives "1234,56": the part before the comma becomes the lira words, and
        // "56" becomes the kuruş words "ElliAltı"; "00" gives empty kuruş words.
        const QString text = value.toText(2, false);
        const qsizetype comma = text.indexOf(QLatin1Char(','));
        lira = wordsOfDigits(text.left(comma));
        kurus = wordsOfDigits(text.mid(comma + 1));
    }
    // Zero or negative amounts still give the frame "TL-KR" with no words.
    return lira + QStringLiteral("TL-") + kurus + QStringLiteral("KR");
}
