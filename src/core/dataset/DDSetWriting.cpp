/*
 * Turns an edited, inserted or deleted row of a TDDSet into INSERT, UPDATE or DELETE statements on
 * the one table the set reads from, each inside its own Transaction and followed by an audit row
 * when the database has a user code. writableTable finds that table (eTableName, else the word
 * after the first "FROM " in the command text), loads its TableInfo and keeps its primary key.
 * keyColumns maps the key fields to row positions. writeRecord and writeDelete send their SQL
 * through execWrite, which runs a single query or reuses one prepared query per statement text
 * while m_preparedWrites is set. UPDATE and DELETE that reach no row are reported as another
 * user's change; every failure goes to setFailure and returns false before the commit.
 */
#include "core/dataset/DDSet.h"

#include "core/Audit.h"
#include "core/Prompts.h"
#include "core/dataset/DDSetInternal.h"
#include "core/dataset/TableCatalogue.h"
#include "core/db/SqlDialect.h"
#include "core/db/VorlindDB.h"

using namespace DDSetDetail;

// Writing ---------------------------------------------------------------------------------

QString TDDSet::TableNameFind() const
{
    if (!eTableName.isEmpty())
        return eTableName;
    // The search runs on upper-cased text, so a parsed name comes back in upper case. Example:
    // "select * from Stok where X = 1" gives "STOK", and "SELECT * FROM STOK" gives "STOK" because
    // no space follows it.
    const QString text = m_commandText.toUpper();
    const qsizetype from = text.indexOf(QLatin1String("FROM "));
    // Without "FROM " there is no table, and writableTable then refuses the write.
    if (from < 0)
        return {};
    const QString rest = text.mid(from + 5);
    const qsizetype space = rest.indexOf(QLatin1Char(' '));
    return space < 0 ? rest : rest.left(space);
}

QString TDDSet::writableTable(TableInfo *info)
{
    const QString table = stripBrackets(TableNameFind());
    // Anything that does not pass isPlainIdentifier, an empty name included, gives a failure and
    // an empty result. Callers read the empty string as "not writable".
    if (!SqlDialect::isPlainIdentifier(table)) {
        setFailure(SqlErrorKind::Other,
                   QStringLiteral("%1: Bu liste değiştirilemez; yazılacak tablo belli değil (%2)")
                       .arg(objectName(), TableNameFind()));
        return {};
    }
    SqlFailure failure;
    *info = ReadTableInfo(*m_db, table, &failure);
    // A failed read of the table description is reported with its own kind and text; a plain
    // absence is reported as MissingObject.
    if (!info->exists()) {
        setFailure(failure.failed() ? failure.kind : SqlErrorKind::MissingObject,
                   failure.failed() ? failure.text : QStringLiteral("Tablo bulunamadı: ") + table);
        return {};
    }
    // Each successful call overwrites m_tableKey with the key of the table just resolved.
    m_tableKey = info->primaryKey;
    return table;
}

// Positions come in keyFields() order. One key field missing from the set empties the whole list,
// and writers read that as "no key".
QList<int> TDDSet::keyColumns() const
{
    QList<int> out;
    for (const QString &name : keyFields()) {
        const TField *f = findField(name);
        if (!f)
            return {};
        out.append(f->index());
    }
    return out;
}

// Example: key values 12 and "A" give "12", the 0x1f character, then "A". The separator keeps
// ("1", "23") apart from ("12", "3"). Without key columns the result is empty.
QString TDDSet::keyText(const QVariantList &row) const
{
    QStringList parts;
    for (const int column : keyColumns())
        parts.append(row.value(column).toString());
    return parts.join(QChar(0x1f));
}

QString TDDSet::ConflictText()
{
    return QStringLiteral("Kayıt siz düzenlerken başka bir kullanıcı kaydı değiştirmiş olabilir "
                          "ya da silmiş olabilir. Girdiğiniz bilgiler kaydedilmedi ve ekranda "
                          "duruyor; vazgeçip kaydı yeniden açarak son halini görebilirsiniz.");
}

QString TDDSet::UnsentLinesText()
{
    return QStringLiteral("Kaydedilmemiş satırlar var. Önce kaydedin ya da vazgeçin.");
}

namespace {

// Columns whose old value an UPDATE can compare: not binary values, nor SQL Server's NTEXT.
bool comparableKind(FieldKind kind, DatabaseBackend backend)
{
    // Blob is never compared. Memo is left out only on SQL Server.
    return kind != FieldKind::Blob
           && !(kind == FieldKind::Memo && backend == DatabaseBackend::SqlServer);
}

// "[NAME] = ?" for a column that still holds `old`, NULL-safe. Numbers with decimals are
// compared to the four decimals amounts are stored with (a binary double read back from a
// NUMERIC column is not always the same number).
QString sameValueCondition(const QString &name, FieldKind kind, const QVariant &old,
                           QVariantList *binds)
{
    const QString column = bracketName(name);
    // "= NULL" matches no row, so a NULL old value becomes IS NULL and adds no bind. Binds are
    // appended in the same order as the placeholders. Example: Money TUTAR with old value 1500.0
    // gives "ABS([TUTAR] - ?) < 0.00005" with bind 1500.0.
    if (old.isNull())
        return column + QLatin1String(" IS NULL");
    binds->append(old);
    if (kind == FieldKind::Float || kind == FieldKind::Money)
        return QLatin1String("ABS(") + column + QLatin1String(" - ?) < 0.00005");
    return column + QLatin1String(" = ?");
}

} // namespace

// *used always ends up pointing at the query that ran or failed, so callers read its failure() and
// result from it.
bool TDDSet::execWrite(const QString &sql, const QVariantList &binds, SqlQuery &single,
                       SqlQuery **used)
{
    *used = &single;
    if (!m_preparedWrites)
        return single.exec(sql, binds);
    // Sending kept updates: each statement text is prepared once and run with new values.
    std::unique_ptr<SqlQuery> &prepared = (*m_preparedWrites)[sql];
    if (!prepared) {
        prepared = std::make_unique<SqlQuery>(*m_db);
        if (!prepared->prepare(sql)) {
            *used = prepared.get();
            return false;
        }
    }
    *used = prepared.get();
    return prepared->execPrepared(binds);
}

// On insert, newRow gets the value the database generated for the identity column.
bool TDDSet::writeRecord(bool inserting, const QVariantList &oldRow, QVariantList &newRow)
{
    TableInfo info;
    const QString table = writableTable(&info);
    if (table.isEmpty())
        return false;
    const QList<int> keys = keyColumns();
    // An insert needs no key. An update without one is refused, because it could not name its row.
    if (!inserting && keys.isEmpty()) {
        setFailure(SqlErrorKind::Other,
                   QStringLiteral("%1: Anahtar alan bulunamadı: %2")
                       .arg(objectName(), keyFields().join(QLatin1String(", "))));
        return false;
    }
    // The write and its audit row share this transaction. Every early return below happens before
    // commit().
    Transaction transaction(*m_db);
    if (!transaction.ok()) {
        setFailure(SqlErrorKind::LostConnection, QStringLiteral("Veritabanı işlemi başlatılamadı"));
        return false;
    }
    SqlQuery single(*m_db);
    SqlQuery *query = &single;
    QStringList columns;
    QVariantList binds;
    if (inserting) {
        // The identity column is never inserted. Its position is kept so the generated value can
        // be read back.
        int identity = -1;
        for (const TField *f : m_fields) {
            if (!info.hasColumn(f->name()))
                continue;
            if (info.isIdentity(f->name())) {
                identity = f->index();
                continue;
            }
            const QVariant &v = newRow.at(f->index());
            // NULL values are left out, so the table's column defaults fill them.
            if (v.isNull())
                continue;
            columns.append(bracketName(f->name()));
            binds.append(v);
        }
        QString sql = QLatin1String("INSERT INTO ") + bracketName(table);
        // With nothing to insert, the statement becomes "INSERT INTO [T] DEFAULT VALUES".
        if (columns.isEmpty()) {
            sql += QLatin1String(" DEFAULT VALUES");
        } else {
            sql += QLatin1String(" (") + columns.join(QLatin1String(", "))
                   + QLatin1String(") VALUES (")
                   + QStringList(columns.size(), QStringLiteral("?")).join(QLatin1String(", "))
                   + QLatin1Char(')');
        }
        // The dialect turns the statement into one that returns the new identity value as its
        // first column.
        if (identity >= 0)
            sql = m_db->dialect().insertReturningSql(sql, bracketName(field(identity)->name()));
        if (!execWrite(sql, binds, single, &query)) {
            setFailure(query->failure().kind, failureText(query->failure()));
            return false;
        }
        // If the statement returns no row, newRow keeps whatever it held in the identity slot.
        if (identity >= 0 && query->next())
            newRow[identity] = query->value(0);
        query->finish();
    } else {
        for (const TField *f : m_fields) {
            if (!info.hasColumn(f->name()) || info.isIdentity(f->name()))
                continue;
            // Unchanged columns stay out of SET. If nothing changed, no UPDATE runs, but the audit
            // and the commit still happen.
            if (SameFieldValue(oldRow.at(f->index()), newRow.at(f->index()), f->kind()))
                continue;
            columns.append(bracketName(f->name()) + QLatin1String(" = ?"));
            binds.append(newRow.at(f->index()));
        }
        if (!columns.isEmpty()) {
            QStringList where;
            // WHERE binds come after the SET binds, matching the order of the placeholders in the
            // final text.
            for (const int k : keys)
                where.append(
                    sameValueCondition(field(k)->name(), field(k)->kind(), oldRow.at(k), &binds));
            // The changed columns must still hold what was read: a change another workstation
            // made meanwhile is not overwritten.
            for (const TField *f : m_fields) {
                // Keys are already in WHERE. Identity, non-comparable and unchanged columns add
                // nothing.
                if (!info.hasColumn(f->name()) || info.isIdentity(f->name())
                    || keys.contains(f->index()) || !comparableKind(f->kind(), m_db->backend())
                    || SameFieldValue(oldRow.at(f->index()), newRow.at(f->index()), f->kind()))
                    continue;
                where.append(
                    sameValueCondition(f->name(), f->kind(), oldRow.at(f->index()), &binds));
            }
            const QString sql = QLatin1String("UPDATE ") + bracketName(table)
                                + QLatin1String(" SET ") + columns.join(QLatin1String(", "))
                                + QLatin1String(" WHERE ") + where.join(QLatin1String(" AND "));
            if (!execWrite(sql, binds, single, &query)) {
                setFailure(query->failure().kind, failureText(query->failure()));
                return false;
            }
            // No row matched the key and old values, so the row was changed or deleted elsewhere.
            // The user's input stays unsaved.
            if (query->numRowsAffected() == 0) {
                setFailure(SqlErrorKind::Other, ConflictText());
                return false;
            }
        }
    }
    if (!m_db->eUserCode.isEmpty()) {
        QList<AuditField> fields;
        for (const TField *f : m_fields)
            fields.append({f->name(), f->kind(), oldRow.at(f->index()), newRow.at(f->index())});
        // PostAuditRow may give no row, and then nothing is logged. A failed audit write is only
        // shown to the user and does not stop the commit.
        if (const std::optional<AuditRow> row = PostAuditRow(fields, !inserting)) {
            QString error;
            if (!WriteAuditRow(*m_db, TableNameFind(), *row, &error))
                Prompts().showPlain(QStringLiteral("Log Kaydedilemedi; ") + error);
        }
    }
    if (!transaction.commit()) {
        setFailure(SqlErrorKind::Other, QStringLiteral("Kayıt tamamlanamadı (COMMIT)"));
        return false;
    }
    return true;
}

bool TDDSet::writeDelete(const QVariantList &row)
{
    TableInfo info;
    const QString table = writableTable(&info);
    if (table.isEmpty())
        return false;
    const QList<int> keys = keyColumns();
    // Unlike an insert, a delete always needs a key.
    if (keys.isEmpty()) {
        setFailure(SqlErrorKind::Other,
                   QStringLiteral("%1: Anahtar alan bulunamadı: %2")
                       .arg(objectName(), keyFields().join(QLatin1String(", "))));
        return false;
    }
    QStringList where;
    QVariantList binds;
    for (const int k : keys) {
        // NULL key values use IS NULL with no bind, as in sameValueCondition. Only the key is
        // compared here, not the other columns.
        if (row.at(k).isNull()) {
            where.append(bracketName(field(k)->name()) + QLatin1String(" IS NULL"));
        } else {
            where.append(bracketName(field(k)->name()) + QLatin1String(" = ?"));
            binds.append(row.at(k));
        }
    }
    Transaction transaction(*m_db);
    if (!transaction.ok()) {
        setFailure(SqlErrorKind::LostConnection, QStringLiteral("Veritabanı işlemi başlatılamadı"));
        return false;
    }
    SqlQuery single(*m_db);
    SqlQuery *query = &single;
    if (!execWrite(QLatin1String("DELETE FROM ") + bracketName(table) + QLatin1String(" WHERE ")
                       + where.join(QLatin1String(" AND ")),
                   binds, single, &query)) {
        setFailure(query->failure().kind, failureText(query->failure()));
        return false;
    }
    // Zero deleted rows means the row was already gone.
    if (query->numRowsAffected() == 0) {
        setFailure(SqlErrorKind::Other,
                   QStringLiteral("Kayıt bulunamadı; başka bir kullanıcı silmiş olabilir."));
        return false;
    }
    if (!m_db->eUserCode.isEmpty()) {
        QList<AuditField> fields;
        for (const TField *f : m_fields)
            fields.append({f->name(), f->kind(), {}, row.at(f->index())});
        QString error;
        if (!WriteAuditRow(*m_db, TableNameFind(), DeleteAuditRow(fields), &error))
            Prompts().showPlain(QStringLiteral("Log Kaydedilemedi; ") + error);
    }
    if (!transaction.commit()) {
        setFailure(SqlErrorKind::Other, QStringLiteral("Silme tamamlanamadı (COMMIT)"));
        return false;
    }
    return true;
}
