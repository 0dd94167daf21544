/*
 * Checks the member data rules and the list-search folding with tables of inputs and expected
 * results. The rule functions are called directly, with no form or database behind them. The
 * identity-number cases map each text to exactly one TcKimlikProblem, and each case also confirms
 * that IsValidTcKimlikNo agrees. The field-rule test gives FirstFieldProblem a lambda over a hash
 * of current and earlier values, so the record can be edited between calls.
 */
#include "business/members/PersonRules.h"
#include "business/shared/ListSearch.h"

#include <gtest/gtest.h>

TEST(PersonRulesTest, TcKimlikNoNeedsElevenDigitsNotStartingWithZeroAndItsCheckDigits)
{
    // Worked number for 10000000146: digits one, nine and ten are 1, 1 and 4, and (1+1)*7 - 0 = 14
    // ends in the tenth digit 4. For 19090909018 the same sum is 1*7 - 36 = -29, which must give
    // the tenth digit 1. Its twin 19090909008 puts 0 there and must fail. Surrounding spaces are
    // accepted, but an inner space, a letter or non-ASCII digits count as NotDigits.
    const QList<std::pair<QString, TcKimlikProblem>> cases{
        {QStringLiteral("10000000146"), TcKimlikProblem::None},
        {QStringLiteral("35551257542"), TcKimlikProblem::None},
        {QStringLiteral("99999999990"), TcKimlikProblem::None},
        // (d1+d3+d5+d7+d9)*7 - (d2+d4+d6+d8) is negative here: its remainder is still 0..9
        {QStringLiteral("19090909018"), TcKimlikProblem::None},
        {QStringLiteral(" 10000000146 "), TcKimlikProblem::None},
        {QStringLiteral("10000000147"), TcKimlikProblem::CheckDigits},
        {QStringLiteral("10000000136"), TcKimlikProblem::CheckDigits},
        {QStringLiteral("19090909008"), TcKimlikProblem::CheckDigits},
        {QStringLiteral("01000000146"), TcKimlikProblem::LeadingZero},
        {QStringLiteral("1000000014"), TcKimlikProblem::WrongLength},
        {QStringLiteral("100000001460"), TcKimlikProblem::WrongLength},
        {QStringLiteral("1000000014a"), TcKimlikProblem::NotDigits},
        {QStringLiteral("1000 000146"), TcKimlikProblem::NotDigits},
        {QStringLiteral("١٠٠٠٠٠٠٠١٤٦"), TcKimlikProblem::NotDigits},
    };
    // Streaming the text names the failing case, because the table itself has no labels.
    for (const auto &[text, problem] : cases) {
        EXPECT_EQ(CheckTcKimlikNo(text), problem) << text.toStdString();
        // The boolean form is exactly "no problem", so the two functions cannot drift apart.
        EXPECT_EQ(IsValidTcKimlikNo(text), problem == TcKimlikProblem::None) << text.toStdString();
    }
    // A passing number has no message at all, while each failure kind has its own text.
    EXPECT_TRUE(TcKimlikProblemText(TcKimlikProblem::None).isEmpty());
    EXPECT_EQ(TcKimlikProblemText(TcKimlikProblem::WrongLength),
              QStringLiteral("TC Kimlik No 11 haneli olmalıdır."));
}

TEST(PersonRulesTest, EmailNeedsAnAtSignWithTextAroundItAndBirthDatesLieInThePast)
{
    EXPECT_FALSE(EmailProblem(QStringLiteral("ayse@example.org")));
    // An empty address passes, so the e-mail field is optional and only checked when filled.
    EXPECT_FALSE(EmailProblem(QString()));
    EXPECT_EQ(EmailProblem(QStringLiteral("ayse.example.org")),
              QStringLiteral("E-posta adresi geçersiz: \"@\" işareti yok."));
    // Each of these fails for a different reason: nothing before the "@", nothing after it, or a
    // space inside.
    for (const char *bad : {"@example.org", "ayse@", "ay se@example.org"})
        EXPECT_TRUE(EmailProblem(QLatin1String(bad))) << bad;

    // A fixed "today" keeps the future-date check independent of the clock.
    const QDate today(2024, 3, 15);
    // The boundary day itself and an unset date both pass; only a later day is refused.
    EXPECT_FALSE(BirthDateProblem(today, today));
    EXPECT_FALSE(BirthDateProblem(QDate(), today));
    EXPECT_EQ(BirthDateProblem(today.addDays(1), today),
              QStringLiteral("Doğum tarihi bugünden ileri bir tarih olamaz."));
}

TEST(PersonRulesTest, OnlyNewOrChangedValuesAreChecked)
{
    // The order of the rules is the order of checking, and the first failing field is the one
    // reported.
    const QList<FieldRule> rules{{QStringLiteral("VATNO"), FieldRuleKind::TcKimlikNo},
                                 {QStringLiteral("DOGUMTARIHI"), FieldRuleKind::BirthDate},
                                 {QStringLiteral("EMAIL"), FieldRuleKind::Email}};
    const QDate today(2024, 3, 15);
    // Each FieldValues holds the current value first and the earlier one second. VATNO and EMAIL
    // are equal in both, so they count as unchanged. DOGUMTARIHI moved from empty to three days
    // ahead.
    QHash<QString, FieldValues> record{
        {QStringLiteral("VATNO"), {QStringLiteral("123"), QStringLiteral("123")}},
        {QStringLiteral("DOGUMTARIHI"), {QDateTime(today.addDays(3), QTime()), {}}},
        {QStringLiteral("EMAIL"), {QStringLiteral("yok"), QStringLiteral("yok")}}};
    // The lambda captures the hash by reference, so edits to record made later in the test are
    // seen by the next call.
    const auto values = [&record](const QString &field) { return record.value(field); };

    // A change: the old identity number and e-mail pass, the changed birth date does not.
    std::optional<FieldProblem> problem = FirstFieldProblem(rules, values, false, today);
    // ASSERT rather than EXPECT, because the next line dereferences the optional.
    ASSERT_TRUE(problem);
    EXPECT_EQ(problem->field, QStringLiteral("DOGUMTARIHI"));

    // A new record: every value, in the order of the rules.
    problem = FirstFieldProblem(rules, values, true, today);
    // With every value checked, the invalid "123" in the first rule wins over the later birth
    // date.
    ASSERT_TRUE(problem);
    EXPECT_EQ(problem->field, QStringLiteral("VATNO"));
    // "123" is three characters, so it fails on length before any digit check.
    EXPECT_EQ(problem->message, TcKimlikProblemText(TcKimlikProblem::WrongLength));

    // Empty values pass; a corrected record has no problem.
    record[QStringLiteral("VATNO")].now = QVariant();
    // A time of 10:00 on today still passes, so only the date part is compared with today.
    record[QStringLiteral("DOGUMTARIHI")].now = QDateTime(today, QTime(10, 0));
    // A blank e-mail passes like an empty one.
    record[QStringLiteral("EMAIL")].now = QStringLiteral(" ");
    EXPECT_FALSE(FirstFieldProblem(rules, values, true, today));
}

// Dotless and dotted i, ş, ç, ğ, ö, ü and the circumflex vowels all fold to plain upper-case
// letters, so a search matches however the name was typed.
TEST(ListSearchTest, FoldingIgnoresCaseAndTheMarksOfTurkishLetters)
{
    const QList<std::pair<QString, QString>> cases{
        {QStringLiteral("ısık"), QStringLiteral("ISIK")},
        {QStringLiteral("IŞIK"), QStringLiteral("ISIK")},
        {QStringLiteral("ışık"), QStringLiteral("ISIK")},
        {QStringLiteral("İstanbul"), QStringLiteral("ISTANBUL")},
        {QStringLiteral("istanbul"), QStringLiteral("ISTANBUL")},
        {QStringLiteral("Çağrı Göğüş Öztürk"), QStringLiteral("CAGRI GOGUS OZTURK")},
        {QStringLiteral("Kâzım Îlkay Ûmit"), QStringLiteral("KAZIM ILKAY UMIT")},
    };
    for (const auto &[text, folded] : cases)
        EXPECT_EQ(FoldForSearch(text), folded) << text.toStdString();
    // The pattern trims the text, collapses inner runs of spaces to one, folds it, and wraps it in
    // "%" for a LIKE match.
    EXPECT_EQ(SearchPattern(QStringLiteral("  ahmet   ışık ")), QStringLiteral("%AHMET ISIK%"));
    // Blank input yields an empty pattern rather than "%%", which would match every row.
    EXPECT_TRUE(SearchPattern(QStringLiteral("   ")).isEmpty());
}
