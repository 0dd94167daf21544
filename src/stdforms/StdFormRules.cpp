/*
 * Window-free rules of the standard form: counter text, caption placeholders, mandatory fields,
 * which values a copy carries, delete-conflict text, and the form and menu rights read for a
 * holder.
 */
#include "stdforms/StdFormRules.h"

#include "core/SDM.h"
#include "core/Secrets.h"
#include "core/Translate.h"
#include "core/db/SqlDialect.h"
#include "core/db/SqlQuery.h"
#include "core/db/VorlindDB.h"
#include "security/Rights.h"

QString RecordCounterText(int currentRow, int rowCount, bool inserting)
{
    // Row 2 of 12 gives "3 / 12"; inserting into 12 gives "13 / 13"; no current row gives "0 /
    // 12".
    if (inserting || currentRow < 0)
        return inserting ? QStringLiteral("%1 / %1").arg(rowCount + 1)
                         : QStringLiteral("%1 / %2").arg(0).arg(rowCount);
    return QStringLiteral("%1 / %2").arg(currentRow + 1).arg(rowCount);
}

QString ExpandDetailCaption(const QString &caption,
                            const std::function<std::optional<QString>(const QString &)> &field)
{
    QString out;
    qsizetype i = 0;
    while (i < caption.size()) {
        const QChar c = caption.at(i);
        if (c != QLatin1Char(':')) {
            out += c;
            ++i;
            continue;
        }
        // In "Cari :KOD - :AD" the name runs from after the colon to the blank, and the blank
        // itself is kept as text.
        qsizetype end = caption.indexOf(QLatin1Char(' '), i + 1);
        if (end < 0)
            end = caption.size();
        const QString name = caption.mid(i + 1, end - i - 1);
        if (name.isEmpty()) {
            out += c; // a colon on its own is text ("Cari : ...")
            ++i;
            continue;
        }
        // A field the callback does not know (nullopt) makes the placeholder vanish.
        if (const std::optional<QString> text = field(name))
            out += *text;
        i = end;
    }
    return out;
}

QStringList SplitMandatoryFields(const QString &list)
{
    QStringList names;
    for (const QString &part : list.split(QLatin1Char(','))) {
        const QString name = part.trimmed();
        if (!name.isEmpty())
            names.append(name.toUpper());
    }
    return names;
}

QString MandatoryFieldText(const QString &label)
{
    return label
           + TranslateText(QStringLiteral(" Alanı Doldurulması Zorunludur. Lütfen Kaydetmeden "
                                          "Önce Bu Alanı Doldurunuz"));
}

bool CopiedIntoDuplicate(const QString &fieldName, FieldKind kind, int fieldIndex,
                         const QVariant &value)
{
    const QString name = fieldName.toUpper();
    if (value.isNull() || kind == FieldKind::AutoInc || name == QLatin1String("ID")
        || name.contains(QLatin1String("OTOID")) || IsSecretColumn(name))
        return false;
    // "CARIID" is left out as field 0 but copied as field 3.
    return !(fieldIndex == 0 && name.contains(QLatin1String("ID")));
}

QString DeleteConflictText(const QString &referencingTables)
{
    return TranslateText(QStringLiteral("Silinen kayıtla ilişkili kayıtlar olduğu için kayıt "
                                        "silinemiyor! İlişkili tablo: "))
           + referencingTables;
}

QString ReferencingTables(TVorlindDB &db, const QString &table, const QString &driverText)
{
    const QString target = table.toUpper();
    QStringList tables;
    {
        SqlQuery list(db);
        // When the table list cannot be read the result is empty; a failed query on a single table
        // only skips that table.
        if (!list.exec(db.dialect().listTablesSql()))
            return {};
        while (list.next())
            tables.append(list.value(0).toString().toUpper());
    }
    QStringList referencing;
    for (const QString &candidate : std::as_const(tables)) {
        // Each name is pasted into dialect SQL, so only plain names are queried.
        if (!SqlDialect::isPlainIdentifier(candidate))
            continue;
        SqlQuery refs(db);
        if (!refs.exec(db.dialect().referencedTablesSql(candidate)))
            continue;
        while (refs.next()) {
            if (refs.value(0).toString().toUpper() == target) {
                referencing.append(candidate);
                break;
            }
        }
    }
    // Narrowed to the table the driver names, when it names exactly one of them.
    const QString upperText = driverText.toUpper();
    QStringList named;
    for (const QString &candidate : std::as_const(referencing)) {
        // The driver text is upper-cased and searched for the name in double quotes, in single
        // quotes or after "DBO.".
        if (upperText.contains(QLatin1Char('"') + candidate + QLatin1Char('"'))
            || upperText.contains(QLatin1Char('\'') + candidate + QLatin1Char('\''))
            || upperText.contains(QStringLiteral("DBO.") + candidate))
            named.append(candidate);
    }
    // When none or several are named, every referencing table is listed.
    return (named.size() == 1 ? named : referencing).join(QLatin1String(", "));
}

StdFormRights ReadStdFormRights(const QString &holder, const QString &caption)
{
    // The indexes read below follow the order of this request.
    const QList<bool> granted
        = HasFormRights(holder, caption,
                        {FormRight::Ekle, FormRight::Yenile, FormRight::Sil, FormRight::SecAction,
                         FormRight::Cogalt, FormRight::Yazdir, FormRight::Rapor, FormRight::Detay});
    StdFormRights rights;
    rights.ekle = granted.at(0);
    rights.yenile = granted.at(1);
    rights.sil = granted.at(2);
    rights.sec = granted.at(3);
    rights.cogalt = granted.at(4);
    rights.yazdir = granted.at(5);
    rights.listele = granted.at(6);
    rights.detay = granted.at(7);
    return rights;
}

QList<bool> StdMenuRights(const QString &holder, const QString &caption, int count)
{
    static const FormRight order[]
        = {FormRight::Liste,  FormRight::Ekle,   FormRight::Yenile, FormRight::Sil,  FormRight::Sec,
           FormRight::Cogalt, FormRight::Yazdir, FormRight::Rapor,  FormRight::Detay};
    if (count <= 0)
        return {};
    QList<FormRight> rights;
    for (int i = 0; i < count; ++i)
        rights.append(i < 9 ? order[i] : FormRight::Rapor);
    return HasMenuRights(holder, caption, rights);
}

bool RightsInForce()
{
    return FSDM && FSDM->SessionCreated;
}
