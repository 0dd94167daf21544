/*
 * Turns what is typed into the cells of a grid's filter row into a tree of typed conditions, and
 * writes that tree as an SQL condition. ParseFilterCell splits a cell into an operator and a value
 * and converts the value by the column's kind. BuildGridFilter hangs each parsed cell as a leaf
 * under one root group, and FilterSql walks the tree through nodeSql and conditionSql. A
 * ValueWriter made for each FilterSql call either collects binds in the order their "?" marks are
 * written, or writes the values as literals of the dialect. Lookup columns are matched on their
 * text through a subquery, and dates by whole days.
 */
#include "stdforms/GridFilter.h"

#include "core/db/SqlDialect.h"
#include "stdforms/FieldInput.h"

#include <QDate>
#include <QDateTime>
#include <QSet>

#include <algorithm>
#include <utility>

namespace {

// Splits "a..b" into a range. ParseFilterCell uses it only for a cell without an operator on an
// integer, number or date column. "1..5" becomes a Between with 1 and 5, while a text column
// searches for "1..5" as typed.
const QString kRangeSeparator = QStringLiteral("..");

// Words of SQL that a column may be named after (REHBER has a column NOT).
bool isSqlWord(const QString &upperName)
{
    // Built once on the first call. The lookup is case sensitive, so callers pass the name already
    // upper-cased, as FilterIdentifier does.
    static const QSet<QString> words{
        QStringLiteral("ALL"),     QStringLiteral("AND"),     QStringLiteral("AS"),
        QStringLiteral("ASC"),     QStringLiteral("BETWEEN"), QStringLiteral("BY"),
        QStringLiteral("CASE"),    QStringLiteral("CHECK"),   QStringLiteral("COLUMN"),
        QStringLiteral("DEFAULT"), QStringLiteral("DESC"),    QStringLiteral("DISTINCT"),
        QStringLiteral("ELSE"),    QStringLiteral("END"),     QStringLiteral("FROM"),
        QStringLiteral("GROUP"),   QStringLiteral("HAVING"),  QStringLiteral("IN"),
        QStringLiteral("INDEX"),   QStringLiteral("IS"),      QStringLiteral("JOIN"),
        QStringLiteral("KEY"),     QStringLiteral("LIKE"),    QStringLiteral("LIMIT"),
        QStringLiteral("NOT"),     QStringLiteral("NULL"),    QStringLiteral("ON"),
        QStringLiteral("OR"),      QStringLiteral("ORDER"),   QStringLiteral("PRIMARY"),
        QStringLiteral("SELECT"),  QStringLiteral("TABLE"),   QStringLiteral("THEN"),
        QStringLiteral("TOP"),     QStringLiteral("UNION"),   QStringLiteral("USER"),
        QStringLiteral("VALUES"),  QStringLiteral("WHEN"),    QStringLiteral("WHERE"),
    };
    return words.contains(upperName);
}

// One entry of the operator table: the operator as typed and the operator it stands for.
struct TypedOperator
{
    const char *text;
    FilterOperator op;
};

// Longer operators first, so that "<=" is not read as "<".
constexpr TypedOperator kTypedOperators[] = {
    {"<>", FilterOperator::NotEqual},    {"!=", FilterOperator::NotEqual},
    {"<=", FilterOperator::LessOrEqual}, {">=", FilterOperator::GreaterOrEqual},
    {"<", FilterOperator::Less},         {">", FilterOperator::Greater},
    {"=", FilterOperator::Equal},
};

// The SQL spelling of an operator, for conditions written as "column op value". The blank tests
// give an empty text because conditionSql writes IS NULL and IS NOT NULL itself before this is
// reached.
QString operatorText(FilterOperator op)
{
    switch (op) {
    case FilterOperator::Equal:
        return QStringLiteral("=");
    case FilterOperator::NotEqual:
        return QStringLiteral("<>");
    case FilterOperator::Less:
        return QStringLiteral("<");
    case FilterOperator::LessOrEqual:
        return QStringLiteral("<=");
    case FilterOperator::Greater:
        return QStringLiteral(">");
    case FilterOperator::GreaterOrEqual:
        return QStringLiteral(">=");
    case FilterOperator::Like:
        return QStringLiteral("LIKE");
    case FilterOperator::NotLike:
        return QStringLiteral("NOT LIKE");
    case FilterOperator::Between:
        return QStringLiteral("BETWEEN");
    case FilterOperator::IsBlank:
    case FilterOperator::IsNotBlank:
        break;
    }
    return {};
}

// The kind FieldValueFromText converts a filter value to; a text column's value is read as a
// string.
FieldKind fieldKindOf(FilterValueKind kind)
{
    switch (kind) {
    case FilterValueKind::Integer:
        return FieldKind::LargeInt;
    case FilterValueKind::Number:
        return FieldKind::Float;
    case FilterValueKind::Date:
        return FieldKind::DateTime;
    case FilterValueKind::Switch:
        return FieldKind::Boolean;
    case FilterValueKind::Text:
        break;
    }
    return FieldKind::String;
}

// A typed value as the column compares it: a number, a date, a switch's stored value.
bool readValue(const FilterColumn &column, const QString &text, QVariant *value)
{
    // Fails when the text cannot be converted or converts to null, so the caller shows the
    // column's hint. A converted value is then narrowed to what the condition writes: a 64-bit
    // integer, a double, the date alone with its time dropped, or for a switch the column's stored
    // value.
    QVariant converted;
    if (!FieldValueFromText(text, fieldKindOf(column.kind), &converted) || converted.isNull())
        return false;
    switch (column.kind) {
    case FilterValueKind::Integer:
        *value = converted.toLongLong();
        return true;
    case FilterValueKind::Number:
        *value = converted.toDouble();
        return true;
    case FilterValueKind::Date:
        *value = converted.toDateTime().date();
        return true;
    case FilterValueKind::Switch:
        *value = converted.toBool() ? column.checkedValue : 0;
        return true;
    case FilterValueKind::Text:
        break;
    }
    *value = text;
    return true;
}

// The message added after the column's name when a value cannot be read. Text columns read any
// value, so theirs is empty.
QString valueHint(const FilterColumn &column)
{
    switch (column.kind) {
    case FilterValueKind::Integer:
        return QStringLiteral("Lütfen bir tam sayı giriniz (aralık için 1..5).");
    case FilterValueKind::Number:
        return QStringLiteral("Lütfen bir sayı giriniz (örnek: 2,5; aralık için 1..2,5).");
    case FilterValueKind::Date:
        return QStringLiteral(
            "Lütfen geçerli bir tarih giriniz (gg.aa.yyyy; aralık için 01.01.2024..31.01.2024).");
    case FilterValueKind::Switch:
        return QStringLiteral("Lütfen 1 ya da 0 giriniz.");
    case FilterValueKind::Text:
        break;
    }
    return {};
}

// A lookup column is compared on the lookup's text whatever the kind of its key, so it gets the
// wildcard and LIKE of a text column.
bool comparesText(const FilterColumn &column)
{
    return column.kind == FilterValueKind::Text || column.lookup.has_value();
}

// The text of a cell split into its operator and its value.
FilterOperator splitOperator(const QString &text, QString *value)
{
    // The first operator in table order that starts the text wins: "<=5" gives LessOrEqual and
    // "5", and "<>A" gives NotEqual and "A". The value is trimmed after the operator, so "< 5"
    // works. A text without an operator is all value and is compared with Equal.
    for (const TypedOperator &typed : kTypedOperators) {
        const QString op = QString::fromLatin1(typed.text);
        if (text.startsWith(op)) {
            *value = text.mid(op.size()).trimmed();
            return typed.op;
        }
    }
    *value = text;
    return FilterOperator::Equal;
}

// Writes values into a condition: as "?" with their binds, or as literals.
class ValueWriter
{
public:
    // Holds the dialect by reference, so the writer must not outlive it; FilterSql keeps both
    // within one call.
    ValueWriter(const SqlDialect &dialect, FilterValues mode)
        : m_dialect(dialect)
        , m_mode(mode)
    {
    }

    QString write(const FilterCondition &condition, const QVariant &value)
    {
        // Binds are appended in call order. The n-th "?" of the text takes the n-th bind only as
        // long as values are written in the order their text is joined.
        if (m_mode == FilterValues::Bound) {
            m_binds.append(value);
            return QStringLiteral("?");
        }
        // In literal mode, text and lookup columns are always quoted; the other kinds go through
        // the dialect's writers below.
        if (comparesText(condition.column))
            return SqlDialect::stringLiteral(value.toString());
        switch (condition.column.kind) {
        case FilterValueKind::Integer:
            // An integer goes through stringLiteral, so 5 comes out quoted.
            return SqlDialect::stringLiteral(QString::number(value.toLongLong()));
        case FilterValueKind::Number:
            return SqlDialect::floatLiteral(value.toDouble());
        case FilterValueKind::Date:
            return m_dialect.dateLiteral(value.toDate());
        case FilterValueKind::Switch:
            // A switch's stored value, checkedValue or 0, is written bare.
            return QString::number(value.toInt());
        case FilterValueKind::Text:
            break;
        }
        return SqlDialect::stringLiteral(value.toString());
    }

    const SqlDialect &dialect() const { return m_dialect; }
    // Hands over the collected binds and leaves the writer with none.
    QVariantList takeBinds() { return std::exchange(m_binds, {}); }

private:
    const SqlDialect &m_dialect;
    FilterValues m_mode;
    QVariantList m_binds;
};

// A lookup's SELECT without its ORDER BY, which a subquery may not have on SQL Server.
QString withoutOrder(const QString &select)
{
    // Scans the text once, skipping quoted strings and tracking bracket depth, and keeps the
    // position of the last "ORDER BY" outside all brackets, matched in any case. The text is cut
    // there: "SELECT K, T FROM X ORDER BY T" gives "SELECT K, T FROM X". An ORDER BY inside a
    // bracketed subquery or a quoted string stays.
    int depth = 0;
    qsizetype orderAt = -1;
    for (qsizetype i = 0; i < select.size(); ++i) {
        const QChar c = select.at(i);
        if (c == QLatin1Char('\'')) {
            const qsizetype close = select.indexOf(QLatin1Char('\''), i + 1);
            // Jumps to the closing quote, which the loop's increment then steps over. A doubled
            // quote inside a string closes and reopens it, so the string is still skipped whole.
            // Without a closing quote the scan ends.
            i = close < 0 ? select.size() : close;
        } else if (c == QLatin1Char('(')) {
            ++depth;
        } else if (c == QLatin1Char(')')) {
            --depth;
        } else if (depth == 0
                   && QStringView(select).mid(i, 8).compare(QLatin1String("ORDER BY"),
                                                            Qt::CaseInsensitive)
                          == 0) {
            orderAt = i;
        }
    }
    // With no ORDER BY the whole select is kept, trimmed.
    return orderAt < 0 ? select.trimmed() : select.left(orderAt).trimmed();
}

bool isSqlServer(const SqlDialect &dialect)
{
    return dialect.backend() == DatabaseBackend::SqlServer;
}

// A text comparison of `column` (already written as a name).
QString textComparison(const FilterCondition &c, const QString &column, ValueWriter &writer)
{
    // The value is written once, before the text is joined, so a text comparison takes exactly one
    // bind. Like and NotLike are a plain LIKE on SQL Server and the dialect's case-insensitive
    // LIKE elsewhere. Any other operator, such as "<" on a text, compares the text as it is.
    const SqlDialect &dialect = writer.dialect();
    const QString value = writer.write(c, c.values.value(0));
    switch (c.op) {
    case FilterOperator::Like:
        if (isSqlServer(dialect))
            return QStringLiteral(" (") + column + QStringLiteral("  LIKE  ") + value
                   + QLatin1Char(')');
        return QStringLiteral(" (") + dialect.caseInsensitiveLike(column, value) + QLatin1Char(')');
    case FilterOperator::NotLike:
        if (isSqlServer(dialect))
            return QStringLiteral(" (") + column + QStringLiteral(" NOT LIKE ") + value
                   + QLatin1Char(')');
        return QStringLiteral(" (NOT ") + dialect.caseInsensitiveLike(column, value)
               + QLatin1Char(')');
    default:
        return QStringLiteral(" (") + column + QLatin1Char(' ') + operatorText(c.op)
               + QLatin1Char(' ') + value + QLatin1Char(')');
    }
}

// A date compared by whole days: the day after a date bounds it from above.
QString dateComparison(const FilterCondition &c, const QString &column, ValueWriter &writer)
{
    // Every comparison becomes half-open day bounds, so any time within a day counts as that day.
    // For a day D, "=D" gives column >= D AND column < D+1, and a range D..E gives column >= D AND
    // column < E+1.
    const QDate first = c.values.value(0).toDate();
    const QDate last = c.op == FilterOperator::Between ? c.values.value(1).toDate() : first;
    auto from
        = [&](const QDate &day) { return column + QStringLiteral(" >= ") + writer.write(c, day); };
    auto before
        = [&](const QDate &day) { return column + QStringLiteral(" < ") + writer.write(c, day); };
    // Each value is written in its own statement: binds follow the text's order.
    QString body;
    // For each operator: <>D keeps everything before D or from D+1 on, <D is before D, <=D is
    // before D+1, >D is from D+1, and the default, >=D, is from D.
    switch (c.op) {
    case FilterOperator::Equal:
    case FilterOperator::Between:
        body = from(first);
        body += QStringLiteral(" AND ") + before(last.addDays(1));
        break;
    case FilterOperator::NotEqual:
        body = before(first);
        body += QStringLiteral(" OR ") + from(first.addDays(1));
        break;
    case FilterOperator::Less:
        body = before(first);
        break;
    case FilterOperator::LessOrEqual:
        body = before(first.addDays(1));
        break;
    case FilterOperator::Greater:
        body = from(first.addDays(1));
        break;
    default:
        body = from(first);
        break;
    }
    return QStringLiteral(" (") + body + QLatin1Char(')');
}

QString conditionSql(const FilterCondition &c, ValueWriter &writer)
{
    // ParseFilterCell has already refused columns whose names FilterIdentifier cannot write, so
    // this name is not empty.
    const QString column = FilterIdentifier(c.column.field);
    // The blank tests come before the lookup branch, so "(Boş)" on a lookup column tests the key
    // column itself, not the lookup's text.
    if (c.op == FilterOperator::IsBlank)
        return QStringLiteral(" (") + column + QStringLiteral(" IS NULL)");
    if (c.op == FilterOperator::IsNotBlank)
        return QStringLiteral(" (") + column + QStringLiteral(" IS NOT NULL)");
    // A key matches when it is among the lookup's keys whose text passes the comparison. Typing
    // "AB" gives column IN (SELECT keyField FROM (select) DDSET_LOOKUP WHERE (textField LIKE ?))
    // with the bind "AB%".
    if (c.column.lookup) {
        const FilterLookup &lookup = *c.column.lookup;
        return QStringLiteral(" (") + column + QStringLiteral(" IN (SELECT ")
               + FilterIdentifier(lookup.keyField) + QStringLiteral(" FROM (")
               + withoutOrder(lookup.select) + QStringLiteral(") DDSET_LOOKUP WHERE ")
               + textComparison(c, FilterIdentifier(lookup.textField), writer)
               + QStringLiteral(" )) ");
    }
    switch (c.column.kind) {
    case FilterValueKind::Text:
        return textComparison(c, column, writer);
    case FilterValueKind::Date:
        return dateComparison(c, column, writer);
    // A switch compares only for equality. The unticked value 0 also matches rows whose column is
    // NULL, since an unticked switch may be stored empty.
    case FilterValueKind::Switch: {
        const QString value = writer.write(c, c.values.value(0));
        if (c.values.value(0).toInt() == 0)
            return QStringLiteral(" (") + column + QStringLiteral(" = ") + value
                   + QStringLiteral(" OR ") + column + QStringLiteral(" IS NULL)");
        return QStringLiteral(" (") + column + QStringLiteral(" = ") + value + QLatin1Char(')');
    }
    case FilterValueKind::Integer:
    case FilterValueKind::Number:
        break;
    }
    // Integers and numbers write the column, the operator and the value, and BETWEEN adds the
    // upper bound. "1..5" gives " (ADET BETWEEN ? AND ?)" with binds 1 and 5; both writes follow
    // the text's order, so the binds stay in step.
    QString text = QStringLiteral(" (") + column + QLatin1Char(' ') + operatorText(c.op)
                   + QLatin1Char(' ') + writer.write(c, c.values.value(0));
    if (c.op == FilterOperator::Between)
        text += QStringLiteral(" AND ") + writer.write(c, c.values.value(1));
    return text + QLatin1Char(')');
}

// A leaf writes its condition, and a group writes its non-empty children joined by AND or OR.
// Empty children are skipped so no dangling AND appears, and an all-empty group writes nothing.
// Nested groups are bracketed. The root is not, unless it is negated, when it becomes NOT (...).
QString nodeSql(const FilterNode &node, ValueWriter &writer, bool root)
{
    if (node.condition)
        return conditionSql(*node.condition, writer);
    QStringList parts;
    for (const FilterNode &child : node.children) {
        if (!child.isEmpty())
            parts.append(nodeSql(child, writer, false));
    }
    if (parts.isEmpty())
        return {};
    QString text = parts.join(node.join == FilterNode::Join::And ? QStringLiteral(" AND ")
                                                                 : QStringLiteral(" OR "));
    if (node.negated)
        return QStringLiteral("NOT") + QStringLiteral(" (") + text + QLatin1Char(')');
    return root ? text : QStringLiteral(" (") + text + QLatin1Char(')');
}

} // namespace

// A leaf is never empty. A group is empty when it has no children or all of them are empty, at any
// depth.
bool FilterNode::isEmpty() const
{
    if (condition)
        return false;
    return std::all_of(children.cbegin(), children.cend(),
                       [](const FilterNode &child) { return child.isEmpty(); });
}

// A name that is not a plain identifier gives an empty text, which callers take as a column that
// cannot be filtered. Other names come out upper-cased, with words of SQL bracketed: "not" gives
// "[NOT]" and "kodu" gives "KODU".
QString FilterIdentifier(const QString &column)
{
    if (!SqlDialect::isPlainIdentifier(column))
        return {};
    const QString name = column.toUpper();
    return isSqlWord(name) ? QLatin1Char('[') + name + QLatin1Char(']') : name;
}

std::optional<FilterCondition> ParseFilterCell(const FilterCell &cell, QString *error)
{
    // The error is cleared first, so callers can tell a failed cell from an empty one by whether
    // it is set.
    error->clear();
    const QString text = cell.text.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    const FilterColumn &column = cell.column;
    // Messages name the column by its caption, or else by its field.
    const QString name = column.caption.isEmpty() ? column.field : column.caption;
    // A column, or a lookup's key or text field, whose name cannot be written is refused here, so
    // the SQL writers never get an empty name.
    if (FilterIdentifier(column.field).isEmpty()
        || (column.lookup
            && (FilterIdentifier(column.lookup->keyField).isEmpty()
                || FilterIdentifier(column.lookup->textField).isEmpty()))) {
        *error = name + QStringLiteral(": bu kolonda süzme yapılamaz.");
        return std::nullopt;
    }
    FilterCondition condition{column, FilterOperator::Equal, {}};
    // The blank words are compared after trimming and must match exactly, with no operator before
    // them.
    if (text == FilterBlankText) {
        condition.op = FilterOperator::IsBlank;
        return condition;
    }
    if (text == FilterNotBlankText) {
        condition.op = FilterOperator::IsNotBlank;
        return condition;
    }
    QString value;
    condition.op = splitOperator(text, &value);
    // An operator with nothing after it: "=" means blank and "<>" means not blank. "<", ">", "<="
    // or ">=" alone has no meaning and is an error.
    if (value.isEmpty()) {
        if (condition.op == FilterOperator::Equal || condition.op == FilterOperator::NotEqual) {
            condition.op = condition.op == FilterOperator::Equal ? FilterOperator::IsBlank
                                                                 : FilterOperator::IsNotBlank;
            return condition;
        }
        *error = name + QStringLiteral(": karşılaştırılacak değeri yazınız.");
        return std::nullopt;
    }
    // Text and lookup columns take the value as typed, never converted. "ABC" becomes LIKE 'ABC%'
    // and "<>ABC" becomes NOT LIKE 'ABC%'. A value already ending in "%" gets no second one.
    if (comparesText(column)) {
        // The wildcard goes with "=" and "<>" only: "<" and ">" compare the text as typed.
        if (condition.op == FilterOperator::Equal || condition.op == FilterOperator::NotEqual) {
            if (!value.endsWith(QLatin1Char('%')))
                value += QLatin1Char('%');
            condition.op = condition.op == FilterOperator::Equal ? FilterOperator::Like
                                                                 : FilterOperator::NotLike;
        }
        condition.values = {value};
        return condition;
    }
    // Only a cell without an operator reads "a..b" as a range, and never on a switch. Both ends
    // must read as values of the column: "1..5" on an integer column gives Between with 1 and 5.
    // The bounds are kept in the order typed.
    const qsizetype range = value.indexOf(kRangeSeparator);
    if (range >= 0 && condition.op == FilterOperator::Equal
        && column.kind != FilterValueKind::Switch) {
        QVariant first;
        QVariant last;
        if (!readValue(column, value.left(range).trimmed(), &first)
            || !readValue(column, value.mid(range + kRangeSeparator.size()).trimmed(), &last)) {
            *error = name + QStringLiteral(": ") + valueHint(column);
            return std::nullopt;
        }
        condition.op = FilterOperator::Between;
        condition.values = {first, last};
        return condition;
    }
    QVariant typed;
    // A switch accepts only an equality: "<1" on a check box column is an error with the column's
    // hint.
    if (!readValue(column, value, &typed)
        || (column.kind == FilterValueKind::Switch && condition.op != FilterOperator::Equal)) {
        *error = name + QStringLiteral(": ") + valueHint(column);
        return std::nullopt;
    }
    condition.values = {typed};
    return condition;
}

// Each cell that parses becomes one leaf of a single root group, in the cells' order. Empty cells
// add nothing, and cells in error add only their message. The root's join and negation come from
// the arguments, so the tree is one level deep.
FilterNode BuildGridFilter(const QList<FilterCell> &cells, FilterNode::Join join, bool negated,
                           QStringList *errors)
{
    FilterNode root;
    root.join = join;
    root.negated = negated;
    for (const FilterCell &cell : cells) {
        QString error;
        const std::optional<FilterCondition> condition = ParseFilterCell(cell, &error);
        if (!error.isEmpty())
            errors->append(error);
        if (condition) {
            FilterNode leaf;
            leaf.condition = condition;
            root.children.append(leaf);
        }
    }
    return root;
}

// An empty tree gives an empty text and no binds. A writer is made for each call, so its binds
// start empty. They are taken only after the whole text is written, so their order matches the "?"
// marks.
BoundText FilterSql(const FilterNode &tree, const SqlDialect &dialect, FilterValues values)
{
    if (tree.isEmpty())
        return {};
    ValueWriter writer(dialect, values);
    BoundText out;
    out.sql = nodeSql(tree, writer, true);
    out.binds = writer.takeBinds();
    return out;
}
