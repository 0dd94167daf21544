/*
 * Builds SQL text for the data sets: plain and block SELECTs, COUNT queries, ORDER BY lists, and
 * keyset conditions that continue after a given row. One scanner walks each statement and skips
 * literals, quoted names, comments and "::" casts, so that parameters can be rewritten either to
 * "?" with a list of binds or to named parameters. ParseOrderList turns a simple ORDER BY text
 * into terms, and sortParts expands each term into the expressions the dialect sorts by.
 * OrderByText and KeysetCondition are both built from those parts, so a block's ORDER BY and its
 * keyset condition agree.
 */
#include "core/dataset/SelectComposer.h"

#include "core/db/SqlDialect.h"

#include <QRegularExpression>

namespace {

bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// The index after a quoted part that starts at `i` and ends with `close` (doubled closes stay
// inside).
qsizetype skipQuoted(const QString &sql, qsizetype i, QChar close)
{
    // Example: in "'a''b' x" with i 0, the doubled quote at 2 and 3 is skipped and 6 is returned.
    // An unclosed quote runs to the end of the text. A doubled "]" is not treated as an escape.
    const qsizetype n = sql.size();
    qsizetype j = i + 1;
    while (j < n) {
        if (sql.at(j) == close) {
            if (j + 1 < n && sql.at(j + 1) == close && close != QLatin1Char(']')) {
                j += 2;
                continue;
            }
            return j + 1;
        }
        ++j;
    }
    return n;
}

QString bracketed(const QString &column)
{
    return QLatin1Char('[') + column + QLatin1Char(']');
}

// Each part is parenthesized, so an OR inside one cannot widen the other.
QString whereText(const SelectSpec &select, const QString &extraCondition)
{
    QStringList parts;
    if (!select.conditions.trimmed().isEmpty())
        parts.append(QLatin1Char('(') + select.conditions + QLatin1Char(')'));
    if (!extraCondition.isEmpty())
        parts.append(QLatin1Char('(') + extraCondition + QLatin1Char(')'));
    if (parts.isEmpty())
        return {};
    return QLatin1String(" WHERE ") + parts.join(QLatin1String(" AND "));
}

} // namespace

QString FromPart(const QString &tableName)
{
    if (tableName.isEmpty())
        return {};
    // Names of up to 30 characters are bracketed; longer text is used as it stands.
    if (tableName.size() <= 30)
        return QLatin1Char('[') + tableName + QLatin1Char(']');
    return tableName;
}

void AppendCondition(QString &list, const QString &filter)
{
    // Blank filters are skipped, so the list never gains an empty "()".
    if (filter.trimmed().isEmpty())
        return;
    if (!list.isEmpty())
        list += QLatin1String(" AND ");
    list += QLatin1String(" (") + filter + QLatin1String(") ");
}

QString ComposeSelect(const SqlDialect &dialect, const SelectSpec &select)
{
    QString sql = select.distinct ? QStringLiteral("SELECT DISTINCT ") : QStringLiteral("SELECT ");
    // A negative top means no limit. Otherwise both the dialect's top clause after SELECT and its
    // limit clause at the end are added.
    if (select.top >= 0)
        sql += dialect.topClause(select.top);
    if (!select.columns.isEmpty())
        sql += select.columns + QLatin1String(" FROM ") + select.from;
    else
        sql += QLatin1String(" * FROM ") + select.from;
    if (!select.conditions.trimmed().isEmpty())
        sql += QLatin1String(" WHERE (") + select.conditions + QLatin1Char(')');
    if (!select.order.isEmpty())
        sql += QLatin1String(" ORDER BY ") + select.order + QLatin1Char(' ');
    if (select.top >= 0)
        sql += dialect.limitClause(select.top);
    return sql;
}

bool IsRowLimitText(const QString &text)
{
    // Only 1 to 9 ASCII digits are accepted, so the value stays at most 999999999 and fits an int.
    if (text.isEmpty() || text.size() > 9)
        return false;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

namespace {

// Walks a statement and hands each "?" and each named parameter (":NAME", upper-cased) to
// `parameter`, which returns the text that replaces it. Literals, quoted names, comments and
// "::" casts are copied as they are.
template <typename Replace> QString ReplaceParameters(const QString &sql, Replace parameter)
{
    QString out;
    out.reserve(sql.size());
    const qsizetype n = sql.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = sql.at(i);
        // Any other character is copied alone.
        qsizetype end = i + 1;
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            end = skipQuoted(sql, i, c);
        } else if (c == QLatin1Char('[')) {
            end = skipQuoted(sql, i, QLatin1Char(']'));
        } else if (c == QLatin1Char('-') && i + 1 < n && sql.at(i + 1) == QLatin1Char('-')) {
            const qsizetype eol = sql.indexOf(QLatin1Char('\n'), i);
            end = eol < 0 ? n : eol;
        } else if (c == QLatin1Char('/') && i + 1 < n && sql.at(i + 1) == QLatin1Char('*')) {
            const qsizetype close = sql.indexOf(QLatin1String("*/"), i + 2);
            end = close < 0 ? n : close + 2;
        } else if (c == QLatin1Char(':') && i + 1 < n && sql.at(i + 1) == QLatin1Char(':')) {
            end = i + 2;
        } else if (c == QLatin1Char('?')) {
            // The callback also receives the text built so far, which lets it look at the
            // character just before the parameter.
            out += parameter(QString(), out);
            ++i;
            continue;
        } else if (c == QLatin1Char(':') && i + 1 < n
                   && (sql.at(i + 1).isLetter() || sql.at(i + 1) == QLatin1Char('_'))
                   && (i == 0 || !isNameChar(sql.at(i - 1)))) {
            qsizetype j = i + 1;
            while (j < n && isNameChar(sql.at(j)))
                ++j;
            out += parameter(sql.mid(i + 1, j - i - 1).toUpper(), out);
            i = j;
            continue;
        }
        out += QStringView(sql).mid(i, end - i);
        i = end;
    }
    return out;
}

} // namespace

// Every parameter becomes "?", so the binds follow text order. Example: "a = :X AND b = ?" with
// positional [5] and named {X: 1} gives "a = ? AND b = ?" with binds [1, 5]. A missing value binds
// a null QVariant.
BoundText BindParameters(const QString &sql, const QVariantList &positional,
                         const QHash<QString, QVariant> &named)
{
    BoundText out;
    qsizetype nextPositional = 0;
    out.sql = ReplaceParameters(sql, [&](const QString &name, const QString &) {
        if (name.isEmpty()) {
            out.binds.append(nextPositional < positional.size() ? positional.at(nextPositional)
                                                                : QVariant());
            ++nextPositional;
        } else {
            out.binds.append(named.value(name));
        }
        return QStringLiteral("?");
    });
    return out;
}

// Each "?" is renamed to prefix plus its 1-based position, for example :P1 and :P2 for prefix "P",
// and its value is stored under that name. Named parameters are kept as they are, upper-cased.
QString NamePositionalParameters(const QString &sql, const QString &prefix,
                                 const QVariantList &values, QHash<QString, QVariant> *named)
{
    qsizetype next = 0;
    return ReplaceParameters(sql, [&](const QString &name, const QString &before) {
        if (!name.isEmpty())
            return QLatin1Char(':') + name;
        const QString newName = prefix + QString::number(next + 1);
        named->insert(newName, next < values.size() ? values.at(next) : QVariant());
        ++next;
        // After a name character the new ":name" would not be read as a parameter by the rule at
        // 811, so a space is put before it.
        const bool glued = !before.isEmpty() && isNameChar(before.back());
        return (glued ? QStringLiteral(" :") : QStringLiteral(":")) + newName;
    });
}

void AppendBoundCondition(BoundText &list, const BoundText &piece)
{
    // Blank pieces add neither text nor binds; otherwise the binds go on in the same order as the
    // text.
    if (piece.sql.trimmed().isEmpty())
        return;
    if (!list.sql.isEmpty())
        list.sql += QLatin1String(" AND ");
    list.sql += QLatin1Char('(') + piece.sql + QLatin1Char(')');
    list.binds += piece.binds;
}

// Accepts only bare or bracketed identifiers, each with an optional ASC or DESC. Any expression
// gives nullopt, and an empty order gives an empty list. Example: "[Ad] desc, NO" gives AD
// descending, then NO ascending.
std::optional<QList<OrderTerm>> ParseOrderList(const QString &order)
{
    static const QRegularExpression term(
        QStringLiteral("^\\s*(?:\\[([A-Za-z_][A-Za-z0-9_]*)\\]|([A-Za-z_][A-Za-z0-9_]*))"
                       "(?:\\s+(ASC|DESC))?\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    QList<OrderTerm> terms;
    if (order.trimmed().isEmpty())
        return terms;
    for (const QString &part : order.split(QLatin1Char(','))) {
        const QRegularExpressionMatch match = term.match(part);
        if (!match.hasMatch())
            return std::nullopt;
        const QString name = match.captured(1).isEmpty() ? match.captured(2) : match.captured(1);
        const QString upperName = name.toUpper();
        // A bare ASC or DESC would otherwise pass as a column name.
        if (upperName == QLatin1String("ASC") || upperName == QLatin1String("DESC"))
            return std::nullopt;
        terms.append({upperName,
                      match.captured(3).compare(QLatin1String("DESC"), Qt::CaseInsensitive) == 0});
    }
    return terms;
}

namespace {

// What a list is sorted by: each term's expression (a Turkish term gives its sort key and then
// the text), with the expression a bound value of the term is compared through.
struct SortPart
{
    QString expression;
    QString parameter; // "?" or the sort key of "?"
    qsizetype term;
    bool descending;
    bool notNull;
};

// Each part keeps its term index, so the last-row values, which are stored per term, can be found
// for parts that share a term. When the dialect returns no Turkish key, only the column part is
// added.
QList<SortPart> sortParts(const SqlDialect &dialect, const QList<OrderTerm> &terms)
{
    QList<SortPart> parts;
    for (qsizetype i = 0; i < terms.size(); ++i) {
        const OrderTerm &t = terms.at(i);
        const QString column = bracketed(t.column);
        const QString key = t.turkish ? dialect.turkishSortKey(column) : QString();
        if (!key.isEmpty())
            parts.append(
                {key, dialect.turkishSortKey(QStringLiteral("?")), i, t.descending, t.notNull});
        parts.append({column, QStringLiteral("?"), i, t.descending, t.notNull});
    }
    return parts;
}

} // namespace

QString OrderByText(const SqlDialect &dialect, const QList<OrderTerm> &terms)
{
    QStringList parts;
    for (const SortPart &p : sortParts(dialect, terms))
        parts.append(p.expression + (p.descending ? QLatin1String(" DESC") : QString()));
    return parts.join(QLatin1String(", "));
}

QString TurkishOrderList(const SqlDialect &dialect, const QString &order,
                         const QStringList &textColumns)
{
    std::optional<QList<OrderTerm>> terms = ParseOrderList(order);
    // The order is returned unchanged when it cannot be parsed, the dialect has no Turkish key, or
    // none of its columns is a listed text column.
    if (!terms || dialect.turkishSortKey(QStringLiteral("X")).isEmpty())
        return order;
    bool turkish = false;
    for (OrderTerm &t : *terms) {
        t.turkish = textColumns.contains(t.column);
        turkish = turkish || t.turkish;
    }
    return turkish ? OrderByText(dialect, *terms) : order;
}

// Expands "after the last row" into one disjunct per sort part: all earlier parts equal to the
// last row, and this part past it. Example: ascending non-null A, B with last row (1, 2), on a
// dialect that puts NULLs last, gives "[A] >= ? AND ([A] > ? OR ([A] = ? AND [B] > ?))" with binds
// [1, 1, 1, 2].
QString KeysetCondition(const SqlDialect &dialect, const QList<OrderTerm> &terms,
                        const QVariantList &last, QVariantList *binds)
{
    // The position where this condition's binds begin; the bound added at 1001 is inserted there.
    const qsizetype firstBind = binds->size();
    const QList<SortPart> parts = sortParts(dialect, terms);
    QStringList disjuncts;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const SortPart &t = parts.at(i);
        const QString column = t.expression;
        const bool nullsFirst
            = t.descending ? !dialect.nullsFirstAscending() : dialect.nullsFirstAscending();
        const QVariant &value = last.at(t.term);
        QString after;
        QVariantList afterBinds;
        if (value.isNull()) {
            // With NULLs sorted last and a null last value, no row can come after it in this
            // column, so this part adds no disjunct.
            if (!nullsFirst)
                continue; // nothing sorts after NULL in this column
            after = column + QLatin1String(" IS NOT NULL");
        } else {
            const QString op
                = (t.descending ? QStringLiteral(" < ") : QStringLiteral(" > ")) + t.parameter;
            // When NULLs sort last and the column can hold them, rows with NULL also lie after any
            // value.
            after = nullsFirst || t.notNull ? column + op
                                            : QLatin1Char('(') + column + op + QLatin1String(" OR ")
                                                  + column + QLatin1String(" IS NULL)");
            afterBinds.append(value);
        }
        QStringList conjuncts;
        for (qsizetype j = 0; j < i; ++j) {
            const SortPart &e = parts.at(j);
            const QVariant &earlierValue = last.at(e.term);
            // An earlier part matches the last row when both are NULL, since "= NULL" would never
            // be true.
            if (earlierValue.isNull()) {
                conjuncts.append(e.expression + QLatin1String(" IS NULL"));
            } else {
                conjuncts.append(e.expression + QLatin1String(" = ") + e.parameter);
                binds->append(earlierValue);
            }
        }
        conjuncts.append(after);
        // The equality binds are added before this part's own bind, which matches their order in
        // the text.
        binds->append(afterBinds);
        disjuncts.append(conjuncts.size() == 1
                             ? conjuncts.first()
                             : QLatin1Char('(') + conjuncts.join(QLatin1String(" AND "))
                                   + QLatin1Char(')'));
    }
    if (disjuncts.isEmpty())
        return QStringLiteral("1 = 0");
    const QString condition = disjuncts.join(QLatin1String(" OR "));
    // The rows after the last one lie on one side of its first value, unless NULLs sort there
    // too: the bound lets an index on the first column start the block at that value.
    const SortPart &first = parts.first();
    const bool nullsAfter
        = first.descending ? dialect.nullsFirstAscending() : !dialect.nullsFirstAscending();
    // The bound is skipped for a single disjunct, for a null first value, and when NULLs sort
    // after a nullable first column, because those rows would fail the >= or <= test.
    if (disjuncts.size() < 2 || last.first().isNull() || (nullsAfter && !first.notNull))
        return condition;
    // The bound's "?" stands before the whole condition in the text, so its value goes in at the
    // condition's first bind position.
    binds->insert(firstBind, last.first());
    return first.expression + (first.descending ? QLatin1String(" <= ") : QLatin1String(" >= "))
           + first.parameter + QLatin1String(" AND (") + condition + QLatin1Char(')');
}

QString BlockSelect(const SqlDialect &dialect, const SelectSpec &select,
                    const QString &extraCondition, const QString &orderBy, int limit)
{
    QString sql = select.distinct ? QStringLiteral("SELECT DISTINCT ") : QStringLiteral("SELECT ");
    // The limit is always applied here, unlike ComposeSelect, which adds it only for a
    // non-negative top.
    sql += dialect.topClause(limit);
    sql += select.columns.isEmpty() ? QStringLiteral("*") : select.columns;
    sql += QLatin1String(" FROM ") + select.from + whereText(select, extraCondition);
    if (!orderBy.isEmpty())
        sql += QLatin1String(" ORDER BY ") + orderBy;
    sql += dialect.limitClause(limit);
    return sql;
}

QString CountSelect(const SqlDialect &, const SelectSpec &select)
{
    // A DISTINCT select is counted over a derived table so that duplicate rows are counted once;
    // top and order do not affect the count.
    if (select.distinct) {
        return QLatin1String("SELECT COUNT(*) FROM (SELECT DISTINCT ")
               + (select.columns.isEmpty() ? QStringLiteral("*") : select.columns)
               + QLatin1String(" FROM ") + select.from + whereText(select, {})
               + QLatin1String(") DDSET_COUNT");
    }
    return QLatin1String("SELECT COUNT(*) FROM ") + select.from + whereText(select, {});
}
