/*
 * Turns each "FIELD=number" term of a data set's filter into a bound parameter. For example,
 * "cariid=015 and X>1" becomes "[CARIID] = :ID_CARIID AND X>1" with ID_CARIID set to 15. Terms are
 * split on AND in any case and joined back with " AND " only when at least one was bound.
 */
#include "business/shared/IdFilter.h"

#include "core/dataset/DDSet.h"

#include <QRegularExpression>

void BindIdTerms(TDDSet &dataSet)
{
    static const QRegularExpression andWord(QStringLiteral("\\s+AND\\s+"),
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression idTerm(
        QStringLiteral("^\\s*\\[?([A-Za-z_][A-Za-z0-9_]*)\\]?\\s*=\\s*(-?\\d{1,18})\\s*$"));
    const QString filter = dataSet.eFilter;
    // A quote or an opening bracket anywhere leaves the whole filter untouched.
    if (filter.contains(QLatin1Char('\'')) || filter.contains(QLatin1Char('(')))
        return;
    QStringList terms = filter.split(andWord);
    bool bound = false;
    for (QString &term : terms) {
        const QRegularExpressionMatch match = idTerm.match(term);
        if (!match.hasMatch())
            continue;
        const QString field = match.captured(1).toUpper();
        const QString parameter = QStringLiteral("ID_") + field;
        dataSet.setParam(parameter, match.captured(2).toLongLong());
        term = QLatin1Char('[') + field + QStringLiteral("] = :") + parameter;
        bound = true;
    }
    if (bound)
        dataSet.eFilter = terms.join(QStringLiteral(" AND "));
}
