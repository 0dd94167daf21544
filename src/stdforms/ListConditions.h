#pragma once

#include "core/dataset/SelectComposer.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

class SqlDialect;

// The conditions a standard form's list takes from its date bar, its filter tabs and the
// branches, with their values bound. Pure: no widgets, no database. Column names reach these
// functions checked (FilterIdentifier); a name that is not a plain name gives no condition.

// The date bar's first range by the Tag of SDTP1: 1 today to today, 2 the current month, 3 the
// current year, 4 today to the month's end; nullopt (both boxes empty) for any other value.
std::optional<std::pair<QDate, QDate>> DateBarRange(int tag, const QDate &today);

// The rows of `column` from the first day through the whole last day (rows with a time of day
// on the last day included): "(TARIH >= ? AND TARIH < ?)" with the day after the last.
BoundText DateRangeCondition(const QString &column, const QDate &first, const QDate &last);

// Filter tabs. The captions of the tab control: "&0 HEPSI" first, then one tab per value of
// the tab statement ("&1 " + value...), or the fixed captions as they are.
QStringList TabCaptionsFromValues(const QStringList &values);
QStringList TabCaptionsFromLines(const QString &lines);
// The value a caption filters on: the text after its first blank, up to ":: " or ": ".
struct TabValue
{
    QString value;
    bool all = false;    // "HEPSI" / "ALL": no condition
    bool number = false; // the caption holds "::": the value is compared as a number
};
TabValue TabCaptionValue(const QString &caption);
// The condition of a tab on `column`; nullopt with `error` set when the value cannot be
// compared (a "::" value that is not a number, a TARIH value that is not a date); an empty
// condition for "HEPSI". A TARIH tab takes the whole day.
std::optional<BoundText> TabCondition(const QString &column, const QString &caption,
                                      QString *error);

// Branch lists: codes between commas with a leading and a trailing comma (",01,03,").
QStringList BranchCodes(const QString &list);
QString BranchListText(const QStringList &codes);
// A column that holds a branch list itself: the rows of any of the branches, or of none.
// "(KSKODU LIKE ?) OR (KSKODU LIKE ?) OR  COALESCE(KSKODU, '')=''" with "%,01,%"...
BoundText MultiBranchCondition(const SqlDialect &dialect, const QString &column,
                               const QString &list);
// A column SUBEKODU: "(SUBEKODU IN (?, ?))"; a column SUBEID: the branches' ids
// "(SUBEID IN (SELECT SUBEID FROM SUBELER WHERE SUBEKODU IN (?, ?)))". Empty for no codes.
BoundText BranchCodeCondition(const QString &list);
BoundText BranchIdCondition(const QString &list);

// The branch condition of a list whose columns are `columns` (upper case): the branch box's
// value when the box is shown, and always the signed-in user's own branches, each piece in
// brackets and joined with AND.
struct BranchFilterInput
{
    QStringList columns;
    bool branchRequired = false; // the data set's eSubeZorunlu: its SUBEID filters too
    bool boxShown = false;
    QString boxValue;
    QString userBranches;
};
BoundText BranchFilterCondition(const SqlDialect &dialect, const BranchFilterInput &input);
// Whether a list with these columns takes a branch condition at all.
bool HasBranchColumns(const QStringList &columns, bool branchRequired);
