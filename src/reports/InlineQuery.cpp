/*
 * Rewrites SQL token by token. tokenize splits the statement into words, parentheses, semicolons,
 * blanks and single other characters, keeping string literals, quoted identifiers and comments
 * whole, and both public functions rebuild the text from those tokens. ReplaceTodayKeyword swaps
 * word tokens. InsertWhereCondition tracks parenthesis depth to open and close a wrapped clause
 * for each WHERE.
 */
#include "reports/InlineQuery.h"

#include <QList>
#include <QSet>

namespace {

struct Token
{
    enum Kind { Word, Open, Close, Semicolon, Blank, Other } kind;
    QString text;
};

bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$')
           || c == QLatin1Char('#') || c == QLatin1Char('@');
}

// Splits SQL into words, parentheses and the rest; literals, quoted identifiers and comments
// stay whole (comments and white space count as blanks).
QList<Token> tokenize(const QString &sql)
{
    QList<Token> tokens;
    const qsizetype n = sql.size();
    qsizetype i = 0;
    // Returns the index just past the closing quote. A doubled ' or " is an escaped quote inside
    // the literal, but ]] is not treated as one for bracketed names. An unclosed literal runs to
    // the end of the text.
    auto closingAt = [&sql, n](qsizetype from, QChar quote) {
        qsizetype j = from + 1;
        while (j < n) {
            if (sql.at(j) == quote) {
                if (quote != QLatin1Char(']') && j + 1 < n && sql.at(j + 1) == quote) {
                    j += 2;
                    continue;
                }
                return j + 1;
            }
            ++j;
        }
        return n;
    };
    while (i < n) {
        const QChar c = sql.at(i);
        qsizetype end = i + 1;
        Token::Kind kind = Token::Other;
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            end = closingAt(i, c);
        } else if (c == QLatin1Char('[')) {
            end = closingAt(i, QLatin1Char(']'));
        } else if (c == QLatin1Char('-') && i + 1 < n && sql.at(i + 1) == QLatin1Char('-')) {
            // A line comment stops before its newline, which then starts a blank token of its own.
            const qsizetype newline = sql.indexOf(QLatin1Char('\n'), i);
            end = newline < 0 ? n : newline;
            kind = Token::Blank;
        } else if (c == QLatin1Char('/') && i + 1 < n && sql.at(i + 1) == QLatin1Char('*')) {
            const qsizetype close = sql.indexOf(QLatin1String("*/"), i + 2);
            end = close < 0 ? n : close + 2;
            kind = Token::Blank;
        } else if (c.isSpace()) {
            while (end < n && sql.at(end).isSpace())
                ++end;
            kind = Token::Blank;
        } else if (isWordChar(c)) {
            while (end < n && isWordChar(sql.at(end)))
                ++end;
            kind = Token::Word;
        } else if (c == QLatin1Char('(')) {
            kind = Token::Open;
        } else if (c == QLatin1Char(')')) {
            kind = Token::Close;
        } else if (c == QLatin1Char(';')) {
            kind = Token::Semicolon;
        }
        tokens.append({kind, sql.mid(i, end - i)});
        i = end;
    }
    return tokens;
}

bool endsWhereClause(const Token &token)
{
    static const QSet<QString> words
        = {QStringLiteral("GROUP"),  QStringLiteral("ORDER"),  QStringLiteral("HAVING"),
           QStringLiteral("UNION"),  QStringLiteral("EXCEPT"), QStringLiteral("INTERSECT"),
           QStringLiteral("LIMIT"),  QStringLiteral("OFFSET"), QStringLiteral("FETCH"),
           QStringLiteral("WINDOW"), QStringLiteral("FOR"),    QStringLiteral("RETURNING")};
    // Clause words match in any case, and a semicolon also ends the clause.
    return token.kind == Token::Semicolon
           || (token.kind == Token::Word && words.contains(token.text.toUpper()));
}

} // namespace

QString ReplaceTodayKeyword(const QString &sql, const QString &today)
{
    QString out;
    for (const Token &token : tokenize(sql))
        out += token.kind == Token::Word && token.text == QLatin1String("BUGUN") ? today
                                                                                 : token.text;
    return out;
}

QString InsertWhereCondition(const QString &sql, const QString &condition)
{
    if (condition.trimmed().isEmpty())
        return sql;
    QString out;
    QString pending;      // blanks and comments not yet written
    QList<int> openWhere; // the parenthesis depth of each WHERE whose clause is still open
    int depth = 0;
    bool afterWhere = false;
    // Closes each open WHERE clause at the current depth that `next` ends. It runs before depth
    // changes, so a ')' closes an inner WHERE at its own depth: "... IN (SELECT Y FROM U WHERE
    // Z=1)" ends with "AND (Z=1))".
    auto closeClauses = [&](const Token &next) {
        while (!openWhere.isEmpty() && openWhere.last() == depth
               && (next.kind == Token::Close || endsWhereClause(next))) {
            out += QLatin1Char(')');
            openWhere.removeLast();
        }
    };
    for (const Token &token : tokenize(sql)) {
        if (token.kind == Token::Blank) {
            pending += token.text;
            continue;
        }
        // Closing parentheses go out before the held blanks, so they follow the clause's last
        // token directly and a trailing line comment cannot swallow them.
        closeClauses(token);
        if (afterWhere) {
            // The condition's parenthesis takes the place of the blank after WHERE.
            qsizetype blank = 0;
            // Only leading white space is dropped; a comment right after WHERE stays.
            while (blank < pending.size() && pending.at(blank).isSpace())
                ++blank;
            pending.remove(0, blank);
            afterWhere = false;
        }
        out += pending;
        pending.clear();
        // Depth counts only parenthesis tokens, so parentheses inside literals or comments never
        // change it.
        if (token.kind == Token::Open)
            ++depth;
        else if (token.kind == Token::Close)
            --depth;
        if (token.kind == Token::Word
            && token.text.compare(QLatin1String("WHERE"), Qt::CaseInsensitive) == 0) {
            out += token.text + QStringLiteral(" (") + condition.trimmed()
                   + QStringLiteral(") AND (");
            openWhere.append(depth);
            afterWhere = true;
            continue;
        }
        out += token.text;
    }
    // Clauses still open at the end of the text, as in "... WHERE A=1" with nothing after it, are
    // closed here, before the trailing blanks.
    while (!openWhere.isEmpty()) {
        out += QLatin1Char(')');
        openWhere.removeLast();
    }
    return out + pending;
}
