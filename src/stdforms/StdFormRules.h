#pragma once

#include "core/dataset/DataSetField.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class TVorlindDB;

// Rules of the standard data-entry form that need no window.

// The record counter: "3 / 12"; while a new row is being added both numbers are the row count
// + 1 ("13 / 13" for a list of 12).
QString RecordCounterText(int currentRow, int rowCount, bool inserting);

// The detail caption with its placeholders filled: every ":" followed by a name starts a field
// placeholder that runs to the next blank (or the end); it becomes the field's text, or
// disappears when there is no such field. A colon on its own stays.
QString ExpandDetailCaption(const QString &caption,
                            const std::function<std::optional<QString>(const QString &)> &field);

// Mandatory field names of the design ("AD,SOYAD,"), in order.
QStringList SplitMandatoryFields(const QString &list);
// The message for an empty mandatory field, after its display label.
QString MandatoryFieldText(const QString &label);

// A value of the current record that a copy (Çoğalt) carries into the new record: not NULL,
// not a field named "ID", nor one whose name holds "OTOID", nor an identity, nor the first
// field when its name holds "ID" (the key), nor a password (Secrets.h).
bool CopiedIntoDuplicate(const QString &fieldName, FieldKind kind, int fieldIndex,
                         const QVariant &value);

// The refused delete of a row that other rows refer to.
QString DeleteConflictText(const QString &referencingTables);
// The tables whose foreign keys refer to `table`; when the driver's message names one of them,
// only that one. Joined by ", ".
QString ReferencingTables(TVorlindDB &db, const QString &table, const QString &driverText);

// The rights of the form's actions for the holder, by the form's rights row or the level.
struct StdFormRights
{
    bool ekle = true;    // AEkle
    bool yenile = true;  // AYenile
    bool sil = true;     // ASil
    bool sec = true;     // ASec
    bool cogalt = true;  // ACogalt
    bool yazdir = true;  // AYazdir
    bool listele = true; // AListele (the RAPOR flag)
    bool detay = true;   // ADetay
};
StdFormRights ReadStdFormRights(const QString &holder, const QString &caption);
// Whether each of `count` items of the form's own menu is enabled: the first nine by LISTE,
// EKLE, YENILE, SIL, SEC, COGALT, YAZDIR, RAPOR, DETAY of the menu rights row, the rest by
// RAPOR; without a row every item needs a level above 1.
QList<bool> StdMenuRights(const QString &holder, const QString &caption, int count);

// Rights are checked once the shared data module has been created (before that, while the
// connection is being opened at start-up, every form may open).
bool RightsInForce();
