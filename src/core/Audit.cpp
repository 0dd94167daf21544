/*
 * Builds the texts of LOG rows for saved and deleted records and inserts them. PostAuditRow and
 * DeleteAuditRow turn a record's fields into an AuditRow and leave out fields that IsSecretField
 * marks as secret; the test can look at other fields' values. WriteAuditRow stamps the row with
 * date, time, user and table and passes it to InsertLogRow. InsertLogRow wraps the insert in a
 * savepoint whenever a transaction is open.
 */
#include "core/Audit.h"

#include "core/Formats.h"
#include "core/Secrets.h"
#include "core/db/SqlQuery.h"
#include "core/db/VorlindDB.h"

#include <QSet>

namespace {

QString auditLineStart(const QString &name)
{
    // Pads the name to 12 characters and adds a colon so the values line up; longer names are kept
    // whole.
    return name.leftJustified(12, QLatin1Char(' ')) + QLatin1Char(':');
}

QString withoutQuotes(QString text, bool doubleQuotesToo)
{
    // Quotes become blanks. DeleteAuditRow passes false, so double quotes stay in its content.
    text.replace(QLatin1Char('\''), QLatin1Char(' '));
    if (doubleQuotesToo)
        text.replace(QLatin1Char('"'), QLatin1Char(' '));
    return text;
}

QString firstFieldText(const QList<AuditField> &fields)
{
    if (fields.isEmpty())
        return {};
    // The first field's new value, cut to 25 characters, becomes the record number of the row.
    return FieldText(fields.first().newValue, fields.first().kind).left(25);
}

// The fields whose values are secret (Secrets.h): they stay out of the texts.
QSet<QString> secretFields(const QList<AuditField> &fields)
{
    // For the secrecy test a field reads as its new value, or as its old value when the new one is
    // NULL; a name not among the fields reads as an invalid QVariant.
    auto valueOf = [&fields](const QString &name) {
        for (const AuditField &f : fields) {
            if (f.name == name)
                return f.newValue.isNull() ? f.oldValue : f.newValue;
        }
        return QVariant();
    };
    QSet<QString> secret;
    for (const AuditField &f : fields) {
        if (IsSecretField(f.name, valueOf))
            secret.insert(f.name);
    }
    return secret;
}

bool runStep(SqlQuery &query, const QString &sql)
{
    // An empty statement counts as done without running anything.
    return sql.isEmpty() || query.exec(sql);
}

} // namespace

std::optional<AuditRow> PostAuditRow(const QList<AuditField> &fields, bool isChange)
{
    // A change is logged only if some field reads differently as text. Only FieldKind::Blob fields
    // are skipped in this comparison, while the text loop below skips every kind IsBlobKind
    // reports.
    if (isChange) {
        bool changed = false;
        for (const AuditField &f : fields) {
            if (f.kind == FieldKind::Blob)
                continue;
            if (FieldText(f.oldValue, f.kind) != FieldText(f.newValue, f.kind)) {
                changed = true;
                break;
            }
        }
        if (!changed)
            return std::nullopt;
    }
    AuditRow row;
    row.operation = isChange ? QStringLiteral("YENILE") : QStringLiteral("EKLE");
    row.recordNo = firstFieldText(fields);
    const QSet<QString> secret = secretFields(fields);
    QString change = QStringLiteral("BP : ");
    QString content;
    for (const AuditField &f : fields) {
        if (IsBlobKind(f.kind) || secret.contains(f.name))
            continue;
        QString line = auditLineStart(f.name);
        const QString newText = FieldText(f.newValue, f.kind);
        // A changed field adds "NAME:old->new / " to the change text and shows "old <tab>--> new"
        // in its content line. For example, ADI changing from Ali to Veli adds "ADI:Ali->Veli / ".
        if (isChange && !SameFieldValue(f.oldValue, f.newValue, f.kind)) {
            const QString oldText = FieldText(f.oldValue, f.kind);
            change += f.name + QLatin1Char(':') + oldText + QLatin1String("->") + newText
                      + QLatin1String(" / ");
            line += QLatin1Char(' ') + oldText + QLatin1Char('\t') + QLatin1String("-->");
        }
        line += QLatin1Char(' ') + newText;
        // A field line of 1000 characters or more is dropped whole, not cut.
        if (line.size() < 1000)
            content += line + QLatin1Char('\r');
    }
    // The change text is cut to 100 characters after its quotes are blanked.
    row.change = withoutQuotes(change, true).left(100);
    row.content = withoutQuotes(content, true);
    return row;
}

AuditRow DeleteAuditRow(const QList<AuditField> &fields)
{
    AuditRow row;
    row.operation = QStringLiteral("SIL");
    row.recordNo = firstFieldText(fields);
    row.change = QStringLiteral("BD");
    const QSet<QString> secret = secretFields(fields);
    QString content;
    for (const AuditField &f : fields) {
        if (secret.contains(f.name))
            continue;
        content += auditLineStart(f.name) + QLatin1Char(' ') + FieldText(f.newValue, f.kind)
                   + QLatin1Char('\r');
    }
    row.content = withoutQuotes(content, false);
    return row;
}

bool InsertLogRow(TVorlindDB &db, const QString &sql, const QVariantList &binds, QString *error)
{
    StatementOptions options;
    options.longLog = false;
    SqlQuery query(db);
    // Outside a transaction the insert runs alone; on failure only its error text is returned.
    if (!db.inTransaction()) {
        if (query.exec(sql, binds, options))
            return true;
        *error = query.failure().text;
        return false;
    }
    const SqlDialect &dialect = db.dialect();
    const QString savepoint = QStringLiteral("DDSET_LOG");
    // If the savepoint cannot be set, nothing is inserted and the savepoint error is returned.
    if (!runStep(query, dialect.savepointSql(savepoint))) {
        *error = query.failure().text;
        return false;
    }
    // On success the savepoint is released. On failure the insert's error is kept, and a separate
    // query rolls back to the savepoint and releases it, so the outer transaction can go on.
    if (query.exec(sql, binds, options)) {
        runStep(query, dialect.releaseSavepointSql(savepoint));
        return true;
    }
    *error = query.failure().text;
    SqlQuery undo(db);
    runStep(undo, dialect.rollbackToSavepointSql(savepoint));
    runStep(undo, dialect.releaseSavepointSql(savepoint));
    return false;
}

bool WriteAuditRow(TVorlindDB &db, const QString &table, const AuditRow &row, QString *error)
{
    // TARIH holds the date at midnight and SAAT the short time text; the user code and the table
    // name are cut to 15 characters.
    const QDateTime now = CurrentDateTime();
    return InsertLogRow(
        db,
        QStringLiteral("INSERT INTO LOG (TARIH, SAAT, [USER], ISLEM, [TABLE], KAYITNO, DEGISIKLIK, "
                       "ICERIK1) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
        {QDateTime(now.date(), QTime(0, 0)), ShortTimeText(now.time()), db.eUserCode.left(15),
         row.operation, table.left(15), row.recordNo, row.change, row.content},
        error);
}
