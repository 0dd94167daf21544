/*
 * Edits, stores and reads the retyped label texts of a form, kept in one text column as
 * "name=text;" entries.
 */
#include "stdforms/LabelEntries.h"

#include "core/SDM.h"
#include "core/db/SqlQuery.h"
#include "core/db/Statements.h"

#include <QDebug>

QString ReplaceLabelEntry(const QString &entries, const QString &control, const QString &newText)
{
    QString result = entries;
    const QString head = control + QLatin1Char('=');
    int start = 0;
    while ((start = result.indexOf(head, start)) >= 0) {
        // A match counts only at the start or right after a ";", so replacing "Label1" leaves
        // "XLabel1=...;" alone.
        if (start > 0 && result.at(start - 1) != QLatin1Char(';')) {
            start += head.size();
            continue;
        }
        const int end = result.indexOf(QLatin1Char(';'), start);
        // Each entry of the control is removed with its ";", and an unterminated last one up to
        // the end. The search restarts at the same place to catch repeats.
        result.remove(start, end < 0 ? result.size() - start : end - start + 1);
    }
    // The new entry always goes last: replacing A in "A=x;B=y;" gives "B=y;A=z;".
    return result + head + newText + QLatin1Char(';');
}

bool StoreLabelText(const QString &formName, const QString &control, const QString &newText)
{
    if (!FSDM || formName.isEmpty() || control.isEmpty())
        return false;
    SqlQuery query(*FSDM->DB);
    if (!query.exec(QStringLiteral("SELECT ETIKETLER FROM FORMLAR WHERE FORMADI = ?"), {formName})) {
        qWarning().noquote() << "FORMLAR" << formName << query.failure().text;
        return false;
    }
    if (!query.next())
        return false;
    const QString entries = ReplaceLabelEntry(query.value(0).toString(), control, newText);
    query.finish();
    return RunSQL(QStringLiteral("UPDATE FORMLAR SET ETIKETLER = ? WHERE FORMADI = ?"),
                  {entries, formName});
}

QList<std::pair<QString, QString>> ParseLabelEntries(const QString &entries)
{
    QList<std::pair<QString, QString>> out;
    for (const QString &entry : entries.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const qsizetype equals = entry.indexOf(QLatin1Char('='));
        // An entry needs a name before its "=", so "=x" is skipped. The text after the first "="
        // is kept untrimmed.
        if (equals > 0)
            out.append({entry.left(equals).trimmed(), entry.mid(equals + 1)});
    }
    return out;
}
