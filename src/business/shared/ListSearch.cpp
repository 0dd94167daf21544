/*
 * Matches what users type against stored texts without regard to case or Turkish marks.
 * FoldForSearch folds the search text in C++, while each searched column is folded in SQL by
 * nested REPLACE calls over the same letter table. On the SQL side, the dialect's case-insensitive
 * LIKE settles case. Conditions use either one named parameter or a "?" with a bound copy of the
 * pattern for each expression.
 */
#include "business/shared/ListSearch.h"

#include "core/db/SqlDialect.h"

#include <QLocale>

namespace {

// Letter -> its plain form before upper-casing; "i" becomes dotless so that both "i" and "ı"
// end up as "I".
struct FoldedLetter
{
    const char16_t *from;
    const char16_t *to;
};
// Dotted "i" and "î" map to dotless "ı", so Turkish upper-casing turns both into "I" rather than
// "İ".
constexpr FoldedLetter kFoldedLetters[] = {
    {u"ç", u"c"}, {u"Ç", u"C"}, {u"ğ", u"g"}, {u"Ğ", u"G"}, {u"ö", u"o"}, {u"Ö", u"O"},
    {u"ş", u"s"}, {u"Ş", u"S"}, {u"ü", u"u"}, {u"Ü", u"U"}, {u"â", u"a"}, {u"Â", u"A"},
    {u"û", u"u"}, {u"Û", u"U"}, {u"î", u"ı"}, {u"Î", u"I"}, {u"i", u"ı"}, {u"İ", u"I"},
};

} // namespace

QString FoldForSearch(const QString &text)
{
    QString folded = text;
    for (const FoldedLetter &letter : kFoldedLetters)
        folded.replace(QString::fromUtf16(letter.from), QString::fromUtf16(letter.to));
    // "Işık" becomes "Isık" after the table and "ISIK" here, since Turkish rules upper-case "ı" to
    // "I".
    return QLocale(QLocale::Turkish).toUpper(folded);
}

QString SearchPattern(const QString &text)
{
    const QString folded = FoldForSearch(text.simplified());
    // simplified trims and collapses spaces, so "  ışık " gives "%ISIK%"; a blank text gives a
    // null string.
    return folded.isEmpty() ? QString() : QLatin1Char('%') + folded + QLatin1Char('%');
}

namespace {

// The expression folded in SQL as FoldForSearch folds a text.
QString foldedExpression(const QString &expression)
{
    QString folded = expression;
    // Each table entry wraps the previous result, so the first entry is the innermost REPLACE; 18
    // entries give 18 nested calls.
    for (const FoldedLetter &letter : kFoldedLetters) {
        folded = QStringLiteral("REPLACE(%1, %2, %3)")
                     .arg(folded, SqlDialect::stringLiteral(QString::fromUtf16(letter.from)),
                          SqlDialect::stringLiteral(QString::fromUtf16(letter.to)));
    }
    return folded;
}

QString anyContains(const SqlDialect &dialect, const QStringList &expressions,
                    const QString &placeholder)
{
    QStringList terms;
    for (const QString &expression : expressions)
        terms.append(dialect.caseInsensitiveLike(foldedExpression(expression), placeholder));
    // The brackets keep the OR group as one term inside surrounding AND conditions.
    return QLatin1Char('(') + terms.join(QLatin1String(" OR ")) + QLatin1Char(')');
}

} // namespace

QString SearchCondition(const SqlDialect &dialect, const QStringList &expressions,
                        const QString &parameter)
{
    return anyContains(dialect, expressions, QLatin1Char(':') + parameter);
}

std::pair<QString, QVariantList> BoundSearch(const SqlDialect &dialect,
                                             const QStringList &expressions, const QString &typed)
{
    const QString pattern = SearchPattern(typed);
    if (pattern.isEmpty())
        return {};
    QVariantList binds;
    // Positional markers need one value each, so two expressions bind "%ISIK%" twice.
    for (qsizetype i = 0; i < expressions.size(); ++i)
        binds.append(pattern);
    return {anyContains(dialect, expressions, QStringLiteral("?")), binds};
}

QString FullNameExpression(const SqlDialect &dialect, const QString &first, const QString &last)
{
    // Each part gives '' when NULL, so a missing first name yields " " followed by the surname.
    return dialect.concat({dialect.nullSubstitute(first, QStringLiteral("''")),
                           QStringLiteral("' '"),
                           dialect.nullSubstitute(last, QStringLiteral("''"))});
}
