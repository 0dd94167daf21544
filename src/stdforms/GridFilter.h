#pragma once

#include "core/dataset/SelectComposer.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <optional>

class SqlDialect;

// The list grid's filter as a tree of conditions, built from what is typed into the grid's
// filter row and written as SQL. Pure: no widgets, no database.
//
// What a filter row cell understands: a value, optionally after an operator ("=", "<>", "<",
// "<=", ">", ">="); "a..b" for a range of numbers or dates; "=" or "(Boş)" alone for an empty
// value, "<>" or "(Boş Değil)" alone for a value that is not empty. Texts match by their
// beginning: "ABC" finds every value that starts with ABC (a "%" typed by the user is a
// wildcard too), "<>ABC" every value that does not; "<" and ">" compare texts as they are.
// Dates compare by whole days: "=31.12.2011" finds every time of that day.

enum class FilterOperator {
    Equal,
    NotEqual,
    Less,
    LessOrEqual,
    Greater,
    GreaterOrEqual,
    Like,
    NotLike,
    Between,
    IsBlank,
    IsNotBlank,
};

// How a column's values are read and compared.
enum class FilterValueKind {
    Text,
    Integer,
    Number, // floating point and money: written unquoted
    Date,
    Switch, // a check box column: checkedValue when ticked, else 0 or empty
};

// A column shown through another table (a key shown as its text): its values are matched on
// the text. `select` is the program's own SELECT of the lookup (never a user's).
struct FilterLookup
{
    QString select;
    QString keyField;
    QString textField;
};

struct FilterColumn
{
    QString field; // upper case
    QString caption;
    FilterValueKind kind = FilterValueKind::Text;
    std::optional<FilterLookup> lookup;
    int checkedValue = 1;
};

struct FilterCondition
{
    FilterColumn column;
    FilterOperator op = FilterOperator::Equal;
    QVariantList values; // prepared: a text with its wildcard, a number, a date
};

// A leaf holds a condition; a group joins its children, negated when asked. Groups are written
// in brackets, so a group's OR never reaches its neighbours.
struct FilterNode
{
    enum class Join { And, Or };
    std::optional<FilterCondition> condition;
    Join join = Join::And;
    bool negated = false;
    QList<FilterNode> children;

    bool isEmpty() const;
};

// One cell of the filter row: its column and what was typed.
struct FilterCell
{
    FilterColumn column;
    QString text;
};

inline const QString FilterBlankText = QStringLiteral("(Boş)");
inline const QString FilterNotBlankText = QStringLiteral("(Boş Değil)");

// The condition a cell asks for; nullopt for an empty cell, or with `error` set for a text the
// column cannot compare with (the message names the column and says what to type).
std::optional<FilterCondition> ParseFilterCell(const FilterCell &cell, QString *error);

// The tree of a filter row: the cells' conditions joined by `join`, the whole negated when
// asked. Cells in error are left out; their messages are added to `errors`.
FilterNode BuildGridFilter(const QList<FilterCell> &cells, FilterNode::Join join, bool negated,
                           QStringList *errors);

// How values reach the text: bound as "?" placeholders (what runs), or written with the
// dialect's literal writers (what users read; on SQL Server the program's long-standing texts:
// " (KODU  LIKE  'ABC%')", " (ADET = '5')", " (TUTAR = 2.5)", " (ADRES1 IS NULL)").
enum class FilterValues { Bound, Literal };
// The SQL of a tree; empty for an empty tree.
BoundText FilterSql(const FilterNode &tree, const SqlDialect &dialect, FilterValues values);

// A column name as a condition writes it: plain names as they are, names that are words of
// SQL in brackets; empty for a text that is not a plain name (it never reaches SQL).
QString FilterIdentifier(const QString &column);
