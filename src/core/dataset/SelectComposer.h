#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QVariantList>

#include <optional>

class SqlDialect;

// The pieces a data set composes its SELECT from.
struct SelectSpec
{
    bool distinct = false;
    int top = -1;       // row limit; -1 for none
    QString columns;    // empty: all columns
    QString from;       // the FROM part as composed (FromPart)
    QString conditions; // the condition list (AppendCondition); blank for none
    QString order;      // the ORDER BY list; empty for none
};

// "[" + name + "]" for names of up to 30 characters (empty for an empty name); longer texts,
// such as a join, are used as written.
QString FromPart(const QString &tableName);
// Adds a filter to a condition list: " AND " between filters, each one as " (" + filter + ") ".
// Filters that are blank are left out.
void AppendCondition(QString &list, const QString &filter);
// The SELECT text of the parts in the dialect's form; on SQL Server exactly:
// "SELECT [DISTINCT ][TOP n ]<columns> FROM <from>[ WHERE (<list>)][ ORDER BY <order> ]".
QString ComposeSelect(const SqlDialect &dialect, const SelectSpec &parts);
// A row limit text is digits only.
bool IsRowLimitText(const QString &text);

// A statement whose "?" placeholders and named parameters (":NAME", matched without regard to
// case) became positional "?" with their values in text order. Literals, quoted names and
// comments are left alone; "::" casts are not parameters.
struct BoundText
{
    QString sql;
    QVariantList binds;
};
BoundText BindParameters(const QString &sql, const QVariantList &positional,
                         const QHash<QString, QVariant> &named);
// The statement with its "?" placeholders named prefix + 1, prefix + 2... (":F1"), their values
// added to `named`; named parameters stay as they are.
QString NamePositionalParameters(const QString &sql, const QString &prefix,
                                 const QVariantList &values, QHash<QString, QVariant> *named);
// Adds a bound condition to a list: " AND " between pieces, each piece in brackets, so that an
// OR inside one piece never reaches beyond it. Blank pieces are left out.
void AppendBoundCondition(BoundText &list, const BoundText &piece);

// One column of an ORDER BY list.
struct OrderTerm
{
    QString column; // upper case, without brackets
    bool descending = false;
    bool notNull = false; // a key column: never NULL
    bool turkish = false; // a text column, ordered by the dialect's Turkish sort key
};
// Splits "A, [B] DESC, C ASC" into terms; nullopt when any term is more than a column name with
// an optional direction.
std::optional<QList<OrderTerm>> ParseOrderList(const QString &order);
// "[A], [B] DESC"; a Turkish term on a dialect with a Turkish sort key (SQLite) sorts by that key
// and then by the text itself: "<key of [A]>, [A]".
QString OrderByText(const SqlDialect &dialect, const QList<OrderTerm> &terms);
// The ORDER BY list `order` with the Turkish sort key of the dialect for the columns of
// `textColumns`; an order that is more than column names stays as written.
QString TurkishOrderList(const SqlDialect &dialect, const QString &order,
                         const QStringList &textColumns);
// The condition that selects the rows after the row whose values of the terms are `last`, in the
// order of the terms (OrderByText), where NULL sorts as the dialect sorts it. The terms end with
// a unique key.
QString KeysetCondition(const SqlDialect &dialect, const QList<OrderTerm> &terms,
                        const QVariantList &last, QVariantList *binds);
// A block of the parts's rows: its conditions and `extraCondition`, ordered by `orderBy`,
// at most `limit` rows.
QString BlockSelect(const SqlDialect &dialect, const SelectSpec &parts,
                    const QString &extraCondition, const QString &orderBy, int limit);
// "SELECT COUNT(*)" over the parts's rows.
QString CountSelect(const SqlDialect &dialect, const SelectSpec &parts);
