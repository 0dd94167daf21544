/*
 * Builds the conditions a list form adds to its query for its date bar, its tabs and its branch
 * selection. Each builder returns text with "?" marks and its binds in the same order, and an
 * empty result means no condition. Column names go through FilterIdentifier, so a name that is not
 * plain gives no condition or an error. The branch part reads comma-separated branch codes and
 * matches them on whichever branch columns the list has.
 */
#include "stdforms/ListConditions.h"

#include "core/db/SqlDialect.h"
#include "stdforms/FieldInput.h"
#include "stdforms/GridFilter.h"

#include <QDateTime>
#include <QRegularExpression>

namespace {

// The first tab of each tab list. TabCaptionValue reads its "HEPSI" as the tab that filters
// nothing.
const QString kAllTab = QStringLiteral("&0 HEPSI");

QVariantList codeBinds(const QStringList &codes)
{
    QVariantList binds;
    for (const QString &code : codes)
        binds.append(code);
    return binds;
}

} // namespace

// Tags 1 to 4 are today, this month, this year, and today to the end of the month; any other tag
// has no range.
std::optional<std::pair<QDate, QDate>> DateBarRange(int tag, const QDate &today)
{
    const QDate monthStart(today.year(), today.month(), 1);
    // The first of next month less one day, so months of any length end right.
    const QDate monthEnd = monthStart.addMonths(1).addDays(-1);
    switch (tag) {
    case 1:
        return std::pair{today, today};
    case 2:
        return std::pair{monthStart, monthEnd};
    case 3:
        return std::pair{QDate(today.year(), 1, 1), QDate(today.year(), 12, 31)};
    case 4:
        return std::pair{today, monthEnd};
    default:
        return std::nullopt;
    }
}

BoundText DateRangeCondition(const QString &column, const QDate &first, const QDate &last)
{
    const QString name = FilterIdentifier(column);
    if (name.isEmpty() || !first.isValid() || !last.isValid())
        return {};
    // The upper bound is the day after the last, so every time on the last day is included: a
    // single day D gives name >= D AND name < D+1.
    return {name + QStringLiteral(" >= ? AND ") + name + QStringLiteral(" < ?"),
            {first, last.addDays(1)}};
}

// Tab n takes the caption "&n value", where the "&" marks its shortcut key.
QStringList TabCaptionsFromValues(const QStringList &values)
{
    QStringList captions{kAllTab};
    for (qsizetype i = 0; i < values.size(); ++i)
        captions.append(QLatin1Char('&') + QString::number(i + 1) + QLatin1Char(' ')
                        + values.at(i));
    return captions;
}

QStringList TabCaptionsFromLines(const QString &lines)
{
    QStringList captions{kAllTab};
    // Lines split at any line ending. Blank lines are dropped and the others are kept as written.
    for (const QString &line : lines.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")))) {
        if (!line.trimmed().isEmpty())
            captions.append(line);
    }
    return captions;
}

TabValue TabCaptionValue(const QString &caption)
{
    TabValue tab;
    const qsizetype blank = caption.indexOf(QLatin1Char(' '));
    // The value follows the first blank, so the "&n " prefix is dropped; a caption without a blank
    // has no value. The value is cut at ":: " or, failing that, ": ". "&2 150:: Kasa" gives "150",
    // which is read as a number because of the "::".
    QString value = blank < 0 ? QString() : caption.mid(blank + 1);
    qsizetype cut = value.indexOf(QStringLiteral(":: "));
    if (cut < 0)
        cut = value.indexOf(QStringLiteral(": "));
    if (cut >= 0)
        value = value.left(cut);
    tab.value = value.trimmed();
    const QString upper = tab.value.toUpper();
    // A value starting with HEPS or ALL, in any case, marks the all tab.
    tab.all = upper.startsWith(QStringLiteral("HEPS")) || upper.startsWith(QStringLiteral("ALL"));
    tab.number = caption.contains(QStringLiteral("::"));
    return tab;
}

std::optional<BoundText> TabCondition(const QString &column, const QString &caption, QString *error)
{
    error->clear();
    const TabValue tab = TabCaptionValue(caption);
    // The all tab gives an empty condition, which is not an error.
    if (tab.all)
        return BoundText{};
    const QString name = FilterIdentifier(column);
    if (name.isEmpty()) {
        *error = QStringLiteral("Grup alanı geçerli bir alan adı değil: ") + column;
        return std::nullopt;
    }
    // A TARIH column compares by the whole day named on the tab.
    if (name == QLatin1String("TARIH")) {
        QVariant day;
        if (!FieldValueFromText(tab.value, FieldKind::DateTime, &day) || day.isNull()) {
            *error = QStringLiteral("Sekmedeki değer bir tarih değil: ") + tab.value;
            return std::nullopt;
        }
        const QDate date = day.toDateTime().date();
        return DateRangeCondition(name, date, date);
    }
    if (tab.number) {
        QVariant number;
        if (!FieldValueFromText(tab.value, FieldKind::Float, &number) || number.isNull()) {
            *error = QStringLiteral("Sekmedeki değer bir sayı değil: ") + tab.value;
            return std::nullopt;
        }
        return BoundText{name + QStringLiteral(" = ?"), {number}};
    }
    return BoundText{name + QStringLiteral(" = ?"), {tab.value}};
}

// Codes are split at commas and trimmed, empty and repeated codes are dropped, and the first order
// is kept: " 01, 02,,01" gives 01 and 02.
QStringList BranchCodes(const QString &list)
{
    QStringList codes;
    for (const QString &part : list.split(QLatin1Char(','))) {
        const QString code = part.trimmed();
        if (!code.isEmpty() && !codes.contains(code))
            codes.append(code);
    }
    return codes;
}

QString BranchListText(const QStringList &codes)
{
    // Wraps the list in commas, as ",01,02,", so each code can be found as ",code," by the LIKE
    // patterns of MultiBranchCondition.
    return codes.isEmpty() ? QString()
                           : QLatin1Char(',') + codes.join(QLatin1Char(',')) + QLatin1Char(',');
}

BoundText MultiBranchCondition(const SqlDialect &dialect, const QString &column,
                               const QString &list)
{
    const QString name = FilterIdentifier(column);
    const QStringList codes = BranchCodes(list);
    if (name.isEmpty() || codes.isEmpty())
        return {};
    BoundText out;
    QStringList pieces;
    for (const QString &code : codes) {
        // One LIKE per code on a column holding such a list, plus rows whose list is empty or
        // NULL. Codes 01 and 02 give "(K LIKE ?) OR (K LIKE ?) OR  <K or ''>=''" with the binds
        // "%,01,%" and "%,02,%".
        pieces.append(QLatin1Char('(') + name + QStringLiteral(" LIKE ?)"));
        out.binds.append(QStringLiteral("%,") + code + QStringLiteral(",%"));
    }
    out.sql = pieces.join(QStringLiteral(" OR ")) + QStringLiteral(" OR  ")
              + dialect.nullSubstitute(name, QStringLiteral("''")) + QStringLiteral("=''");
    return out;
}

BoundText BranchCodeCondition(const QString &list)
{
    const QStringList codes = BranchCodes(list);
    if (codes.isEmpty())
        return {};
    return {QStringLiteral("SUBEKODU IN (") + SqlDialect::placeholders(codes.size())
                + QLatin1Char(')'),
            codeBinds(codes)};
}

BoundText BranchIdCondition(const QString &list)
{
    const QStringList codes = BranchCodes(list);
    if (codes.isEmpty())
        return {};
    return {QStringLiteral("SUBEID IN (SELECT SUBEID FROM SUBELER WHERE SUBEKODU IN (")
                + SqlDialect::placeholders(codes.size()) + QStringLiteral("))"),
            codeBinds(codes)};
}

bool HasBranchColumns(const QStringList &columns, bool branchRequired)
{
    // SUBEID counts only when a branch is required, the same rule the branch conditions follow.
    return columns.contains(QStringLiteral("KSKODU")) || columns.contains(QStringLiteral("SKODU"))
           || columns.contains(QStringLiteral("SUBEKODU"))
           || (branchRequired && columns.contains(QStringLiteral("SUBEID")));
}

namespace {

// The branch box's condition on the list's branch columns: the columns that hold branch lists
// (either may match), replaced by the code column, replaced by the id column.
BoundText boxCondition(const SqlDialect &dialect, const BranchFilterInput &input,
                       const QString &list)
{
    // The list columns KSKODU and SKODU are joined with OR, each bracketed. A SUBEKODU column then
    // replaces them, and a required SUBEID replaces that, so the last column present decides.
    BoundText condition;
    for (const QString &column : {QStringLiteral("KSKODU"), QStringLiteral("SKODU")}) {
        if (!input.columns.contains(column))
            continue;
        const BoundText piece = MultiBranchCondition(dialect, column, list);
        if (piece.sql.isEmpty())
            continue;
        if (condition.sql.isEmpty()) {
            condition = {QLatin1Char('(') + piece.sql + QLatin1Char(')'), piece.binds};
        } else {
            condition.sql += QStringLiteral(" OR (") + piece.sql + QLatin1Char(')');
            condition.binds += piece.binds;
        }
    }
    if (input.columns.contains(QStringLiteral("SUBEKODU")))
        condition = BranchCodeCondition(list);
    if (input.branchRequired && input.columns.contains(QStringLiteral("SUBEID")))
        condition = BranchIdCondition(list);
    return condition;
}

} // namespace

BoundText BranchFilterCondition(const SqlDialect &dialect, const BranchFilterInput &input)
{
    BoundText out;
    // The box adds its condition only while it is shown.
    if (input.boxShown)
        AppendBoundCondition(out, boxCondition(dialect, input, input.boxValue));
    // The user's own branches hold on every branch column of the list.
    const QString &own = input.userBranches;
    // Without own branches only the box's condition is left. Otherwise each branch column present
    // gets its own condition, added to the box's rather than replacing it.
    if (BranchCodes(own).isEmpty())
        return out;
    for (const QString &column : {QStringLiteral("KSKODU"), QStringLiteral("SKODU")}) {
        if (input.columns.contains(column))
            AppendBoundCondition(out, MultiBranchCondition(dialect, column, own));
    }
    if (input.columns.contains(QStringLiteral("SUBEKODU")))
        AppendBoundCondition(out, BranchCodeCondition(own));
    if (input.branchRequired && input.columns.contains(QStringLiteral("SUBEID")))
        AppendBoundCondition(out, BranchIdCondition(own));
    return out;
}
