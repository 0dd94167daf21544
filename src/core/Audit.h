#pragma once

#include "core/dataset/DataSetField.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

class TVorlindDB;

// A field of the record an audit row describes.
struct AuditField
{
    QString name;
    FieldKind kind = FieldKind::Unknown;
    QVariant oldValue; // NULL for a new record
    QVariant newValue; // the current value
};

// The texts of a LOG row written by a data set.
struct AuditRow
{
    QString operation; // EKLE, YENILE or SIL
    QString recordNo;  // first field's text, 25 characters
    QString change;    // DEGISIKLIK, 100 characters
    QString content;   // ICERIK1
};

// The row for a saved record: "EKLE" for a new one, "YENILE" for a change; nullopt for a change
// in which no field (binary ones aside) reads differently than before. Secrets (Secrets.h),
// memos and binary fields stay out of the texts.
std::optional<AuditRow> PostAuditRow(const QList<AuditField> &fields, bool isChange);
// The row for a deleted record.
AuditRow DeleteAuditRow(const QList<AuditField> &fields);

// Inserts the row into LOG on the connection, inside a savepoint of the transaction that made
// the change, so that a failed log row never undoes the change. False with the error text.
bool WriteAuditRow(TVorlindDB &db, const QString &table, const AuditRow &row, QString *error);
// Runs an INSERT INTO LOG; inside a transaction in a savepoint, so that a failed log row never
// aborts the work around it (PostgreSQL ends a transaction at its first error).
bool InsertLogRow(TVorlindDB &db, const QString &sql, const QVariantList &binds, QString *error);
