#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

// Input rules for the records of people (members, sales staff): what the form refuses to save
// and the Turkish message that says why.

// Why a Turkish identity number (TC kimlik no) is refused.
enum class TcKimlikProblem { None, NotDigits, WrongLength, LeadingZero, CheckDigits };
// 11 digits, the first not 0; the 10th digit is ((d1+d3+d5+d7+d9)*7 - (d2+d4+d6+d8)) mod 10 and
// the 11th is (d1+...+d10) mod 10. Blanks around the number are ignored.
TcKimlikProblem CheckTcKimlikNo(const QString &text);
bool IsValidTcKimlikNo(const QString &text);
QString TcKimlikProblemText(TcKimlikProblem problem);

// An e-mail address needs an "@" with text on both sides and no blanks; nullopt when valid.
std::optional<QString> EmailProblem(const QString &text);
// A birth date cannot lie after `today`; nullopt when valid (or empty).
std::optional<QString> BirthDateProblem(const QDate &date, const QDate &today);

// The rule a field of a record follows.
enum class FieldRuleKind { TcKimlikNo, Email, BirthDate };
struct FieldRule
{
    QString field;
    FieldRuleKind kind;
};
struct FieldProblem
{
    QString field;
    QString message;
};
// A field's value in the record now and before the change (NULL on a new record).
struct FieldValues
{
    QVariant now;
    QVariant before;
};
// The first field, in the order of `rules`, whose value breaks its rule. Empty values pass.
// Only values that differ from their old ones are checked (every value of a new record), so
// that rows written before these rules can still be edited.
std::optional<FieldProblem>
FirstFieldProblem(const QList<FieldRule> &rules,
                  const std::function<FieldValues(const QString &field)> &values, bool newRecord,
                  const QDate &today);
