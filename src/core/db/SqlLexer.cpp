#include "core/db/SqlLexer.h"

QString RewriteBracketIdentifiers(const QString &sql,
                                  const std::function<QString(const QString &)> &quote)
{
    QString out;
    out.reserve(sql.size() + 16);
    const qsizetype n = sql.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = sql.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // Literal or quoted identifier: copied up to its closing quote (doubled quotes stay).
            qsizetype j = i + 1;
            while (j < n) {
                if (sql.at(j) == c) {
                    // A doubled quote is an escaped quote, so 'it''s' stays one literal.
                    if (j + 1 < n && sql.at(j + 1) == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            // Without a closing quote j reaches n and mid clamps, so the rest is copied unchanged.
            out += sql.mid(i, j - i + 1);
            i = j + 1;
        } else if (c == QLatin1Char('-') && i + 1 < n && sql.at(i + 1) == QLatin1Char('-')) {
            const qsizetype end = sql.indexOf(QLatin1Char('\n'), i);
            const qsizetype stop = end < 0 ? n : end;
            out += sql.mid(i, stop - i);
            i = stop;
        } else if (c == QLatin1Char('/') && i + 1 < n && sql.at(i + 1) == QLatin1Char('*')) {
            const qsizetype end = sql.indexOf(QLatin1String("*/"), i + 2);
            const qsizetype stop = end < 0 ? n : end + 2;
            out += sql.mid(i, stop - i);
            i = stop;
        } else if (c == QLatin1Char('[')) {
            const qsizetype end = sql.indexOf(QLatin1Char(']'), i + 1);
            if (end < 0) {
                out += sql.mid(i);
                break;
            }
            // [Order Date] becomes quote("Order Date"). The content ends at the first ], so it
            // never holds one.
            out += quote(sql.mid(i + 1, end - i - 1));
            i = end + 1;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}
