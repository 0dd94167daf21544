/*
 * Checks a person's fields: the Turkish identity number, the e-mail address and the birth date,
 * each giving a Turkish message or nothing. FirstFieldProblem walks a list of rules, reads each
 * field's current and previous value through a callback, and returns the first problem in list
 * order. Empty values are never checked, and on an existing record a value unchanged from before
 * is skipped.
 */
#include "business/members/PersonRules.h"

#include <QDateTime>

#include <algorithm>

TcKimlikProblem CheckTcKimlikNo(const QString &text)
{
    const QString number = text.trimmed();
    // Characters are checked before length, so "12a" gives NotDigits, and an empty text gives
    // WrongLength.
    for (const QChar c : number) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return TcKimlikProblem::NotDigits;
    }
    if (number.size() != 11)
        return TcKimlikProblem::WrongLength;
    if (number.at(0) == QLatin1Char('0'))
        return TcKimlikProblem::LeadingZero;
    int d[11];
    for (int i = 0; i < 11; ++i)
        d[i] = number.at(i).digitValue();
    // Counted from one, odd takes places 1, 3, 5, 7 and 9, and even takes places 2, 4, 6 and 8.
    const int odd = d[0] + d[2] + d[4] + d[6] + d[8];
    const int even = d[1] + d[3] + d[5] + d[7];
    // The +10 and the second % keep the digit in 0..9 when odd*7 is below even: odd 5 and even 36
    // give -1 % 10 = -1, then 9. Odd 25 and even 20 give 155 % 10 = 5.
    const int tenth = ((odd * 7 - even) % 10 + 10) % 10;
    int sum = 0;
    for (int i = 0; i < 10; ++i)
        sum += d[i];
    // The eleventh digit must be the last digit of the sum of the first ten.
    if (d[9] != tenth || d[10] != sum % 10)
        return TcKimlikProblem::CheckDigits;
    return TcKimlikProblem::None;
}

bool IsValidTcKimlikNo(const QString &text)
{
    return CheckTcKimlikNo(text) == TcKimlikProblem::None;
}

QString TcKimlikProblemText(TcKimlikProblem problem)
{
    switch (problem) {
    case TcKimlikProblem::None:
        return {};
    case TcKimlikProblem::NotDigits:
        return QStringLiteral("TC Kimlik No yalnız rakamlardan oluşmalıdır.");
    case TcKimlikProblem::WrongLength:
        return QStringLiteral("TC Kimlik No 11 haneli olmalıdır.");
    case TcKimlikProblem::LeadingZero:
        return QStringLiteral("TC Kimlik No 0 ile başlayamaz.");
    case TcKimlikProblem::CheckDigits:
        return QStringLiteral(
            "TC Kimlik No geçersiz: kontrol haneleri tutmuyor. Lütfen numarayı kontrol ediniz.");
    }
    return {};
}

std::optional<QString> EmailProblem(const QString &text)
{
    const QString address = text.trimmed();
    // An empty or blank address is no problem.
    if (address.isEmpty())
        return std::nullopt;
    // Only the first "@" is located; the address fails without one, when it starts or ends with
    // it, or when any blank is left inside after trimming.
    const qsizetype at = address.indexOf(QLatin1Char('@'));
    if (at < 0)
        return QStringLiteral("E-posta adresi geçersiz: \"@\" işareti yok.");
    const bool blanks
        = std::any_of(address.cbegin(), address.cend(), [](QChar c) { return c.isSpace(); });
    if (at == 0 || at == address.size() - 1 || blanks)
        return QStringLiteral("E-posta adresi geçersiz: \"ad@alan.com\" biçiminde yazınız.");
    return std::nullopt;
}

std::optional<QString> BirthDateProblem(const QDate &date, const QDate &today)
{
    // An invalid date and today's date both pass; only a date after today is refused.
    if (date.isValid() && date > today)
        return QStringLiteral("Doğum tarihi bugünden ileri bir tarih olamaz.");
    return std::nullopt;
}

namespace {

bool emptyValue(const QVariant &value)
{
    return value.isNull() || value.toString().trimmed().isEmpty();
}

// A QDate is taken as it is; anything else goes through toDateTime, so a value that is no date
// gives an invalid date, which passes.
QDate dateOf(const QVariant &value)
{
    if (value.metaType().id() == QMetaType::QDate)
        return value.toDate();
    return value.toDateTime().date();
}

std::optional<QString> problemOf(FieldRuleKind kind, const QVariant &value, const QDate &today)
{
    switch (kind) {
    case FieldRuleKind::TcKimlikNo: {
        const TcKimlikProblem problem = CheckTcKimlikNo(value.toString());
        if (problem == TcKimlikProblem::None)
            return std::nullopt;
        return TcKimlikProblemText(problem);
    }
    case FieldRuleKind::Email:
        return EmailProblem(value.toString());
    case FieldRuleKind::BirthDate:
        return BirthDateProblem(dateOf(value), today);
    }
    return std::nullopt;
}

bool sameValue(const QVariant &a, const QVariant &b)
{
    // Two nulls are the same, a null and a value are not; otherwise the trimmed texts are
    // compared, so " 5" equals "5".
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    return a.toString().trimmed() == b.toString().trimmed();
}

} // namespace

std::optional<FieldProblem>
FirstFieldProblem(const QList<FieldRule> &rules,
                  const std::function<FieldValues(const QString &field)> &values, bool newRecord,
                  const QDate &today)
{
    for (const FieldRule &rule : rules) {
        const FieldValues v = values(rule.field);
        // A new record checks every filled field; on an existing one only changed fields are
        // checked, so a stored value that already fails does not block saving it unchanged.
        if (emptyValue(v.now) || (!newRecord && sameValue(v.now, v.before)))
            continue;
        if (const std::optional<QString> problem = problemOf(rule.kind, v.now, today))
            return FieldProblem{rule.field, *problem};
    }
    return std::nullopt;
}
