/*
 * Keeps the table and the counters in line with the data set, and ties a detail data set to a
 * master. AlterColumnType maps a field kind to a column type, spelled out for SQL Server and taken
 * from the dialect otherwise. AlterTable uses it to add declared fields that the table lacks, then
 * reopens. SayacBul and RepairCounter draw first-field numbers; RepairCounter first deletes the
 * table's SAYACLAR row after a primary key clash. setMasterLink hooks the master's handlers so
 * that the detail reopens or relinks when the master record changes.
 */
#include "core/dataset/DDSet.h"

#include "core/Prompts.h"
#include "core/SDM.h"
#include "core/Translate.h"
#include "core/dataset/DDSetInternal.h"
#include "core/dataset/TableCatalogue.h"
#include "core/db/Counters.h"
#include "core/db/Statements.h"
#include "core/db/VorlindDB.h"

using namespace DDSetDetail;

// An empty result means the kind has no column type here, and AlterTable then skips that field
// with a message.
QString AlterColumnType(const SqlDialect &dialect, FieldKind kind, int size)
{
    if (dialect.backend() == DatabaseBackend::SqlServer) {
        switch (kind) {
        case FieldKind::String:
            return QStringLiteral("NVarChar (%1)").arg(size);
        case FieldKind::Memo:
            return QStringLiteral("NText");
        case FieldKind::Blob:
            return QStringLiteral("IMAGE");
        case FieldKind::SmallInt:
            return QStringLiteral("SMALLINT");
        case FieldKind::Integer:
            return QStringLiteral("INTEGER");
        case FieldKind::Float:
        case FieldKind::Money:
            return QStringLiteral("FLOAT");
        case FieldKind::DateTime:
            return QStringLiteral("DATETIME");
        case FieldKind::Boolean:
            return QStringLiteral("BIT");
        default:
            return {};
        }
    }
    switch (kind) {
    case FieldKind::String:
        return dialect.columnType(ColumnType::Text, size);
    case FieldKind::Memo:
        return dialect.columnType(ColumnType::Memo);
    case FieldKind::Blob:
        return dialect.columnType(ColumnType::Blob);
    case FieldKind::SmallInt:
        return dialect.columnType(ColumnType::SmallInt);
    case FieldKind::Integer:
        return dialect.columnType(ColumnType::Integer);
    case FieldKind::LargeInt:
        return dialect.columnType(ColumnType::BigInt);
    case FieldKind::Float:
        return dialect.columnType(ColumnType::Float);
    case FieldKind::Money:
        return dialect.columnType(ColumnType::Money);
    case FieldKind::DateTime:
        return dialect.columnType(ColumnType::DateTime);
    case FieldKind::Boolean:
        return dialect.columnType(ColumnType::Bit);
    default:
        return {};
    }
}

// Counters and table upkeep ---------------------------------------------------------------

int TDDSet::SayacBul()
{
    // Uses the data set's own database, otherwise the DB of FSDM when that is set.
    TVorlindDB *db = m_db ? m_db.data() : (FSDM ? FSDM->DB : nullptr);
    const QString table = stripBrackets(TableNameFind());
    const QString firstField = m_fields.empty() ? QString() : m_fields.front()->name();
    // Without a database or a first field it shows an error and returns 0.
    if (!db || firstField.isEmpty()) {
        Prompts().showPlain(CounterErrorText(QStringLiteral("Tablo ya da ilk alan yok")));
        return 0;
    }
    const CounterDraw draw = DrawCounter(*db, table, table, firstField);
    if (!draw.ok)
        Prompts().showPlain(CounterErrorText(draw.error));
    // After a failed draw the error is shown and draw.value is still returned.
    return draw.value;
}

bool TDDSet::RepairCounter(const SqlFailure &failure)
{
    // Returns false for failures it does not take over: not a key clash, no numbered first field,
    // or no database. True means it handled the failure, even when the user declines.
    if (failure.kind != SqlErrorKind::PrimaryKey || !numbersFirstField() || !m_db)
        return false;
    if (!Prompts().askConfirm(TranslateText(QStringLiteral("Sayaç Otomatik Düzeltilsin mi ?"))))
        return true;
    const QString table = stripBrackets(TableNameFind());
    QString error;
    SqlQuery query(*m_db);
    // A row being edited or inserted takes a fresh number as soon as the table's SAYACLAR row is
    // deleted.
    if (!query.exec(QStringLiteral("DELETE FROM SAYACLAR WHERE TABLENAME = ?"), {table})) {
        error = query.failure().text;
    } else if (m_state == State::Edit || m_state == State::Insert) {
        const CounterDraw draw = DrawCounter(*m_db, table, table, m_fields.front()->name());
        if (draw.ok)
            m_fields.front()->setValue(draw.value);
        else
            error = CounterErrorText(draw.error);
    }
    if (error.isEmpty())
        Prompts().showPlain(failure.text + QStringLiteral(" Hatası Düzeltildi"));
    else
        Prompts().showPlain(TranslateText(QStringLiteral("Sayaç düzeltilemedi: ")) + error);
    return true;
}

bool TDDSet::AlterTable()
{
    TVorlindDB *db = m_db ? m_db.data() : (FSDM ? FSDM->DB : nullptr);
    // The table name is built into the SQL text, so it must be a plain identifier.
    if (!db || !SqlDialect::isPlainIdentifier(eTableName))
        return false;
    const SqlDialect &dialect = db->dialect();
    SqlQuery query(*db);
    // Reads at most one row, only to learn the column names.
    if (!query.exec(QLatin1String("SELECT ") + dialect.topClause(1) + QLatin1String("* FROM ")
                    + bracketName(eTableName) + dialect.limitClause(1))) {
        ReportError(query.failure().text);
        return false;
    }
    QStringList present;
    for (int i = 0; i < query.columnCount(); ++i)
        present.append(query.columnName(i));
    query.finish();
    for (const auto &f : m_allFields) {
        if (!f->isDeclared() || present.contains(f->name()))
            continue;
        const QString type = AlterColumnType(dialect, f->kind(), f->size());
        // Field names go into the statement unbracketed, so they must be plain identifiers too. A
        // failing ALTER is reported and the next field is still tried.
        if (type.isEmpty() || !SqlDialect::isPlainIdentifier(f->name())) {
            Prompts().showPlain(QStringLiteral("Bu Alan Tipi Bulunamadı; Field Name :")
                                + f->name());
            continue;
        }
        SqlQuery alter(*db);
        if (!alter.exec(QLatin1String("ALTER TABLE ") + bracketName(eTableName)
                        + QLatin1String(" ADD ") + f->name() + QLatin1Char(' ') + type))
            ReportError(alter.failure().text);
    }
    // After ForgetTableInfo the data set reopens; the result is false on every path.
    ForgetTableInfo(*db, eTableName);
    open();
    return false;
}

// Master / detail -------------------------------------------------------------------------

void TDDSet::setMasterLink(TDDSet *master, const QString &masterField, const QString &detailField)
{
    // Any earlier link and its hooks are removed first, so a null master simply unlinks.
    unlinkFromMaster();
    if (!master)
        return;
    // Only the detail field name is checked here.
    if (!SqlDialect::isPlainIdentifier(detailField))
        throw EException(QStringLiteral("Geçersiz alan adı: ") + detailField);
    m_master = master;
    m_masterField = masterField.toUpper();
    m_detailField = detailField.toUpper();
    linkToMaster();
}

void TDDSet::linkToMaster()
{
    // Each hook id is kept so that unlinkFromMaster removes exactly these handlers.
    m_masterScrollHook = m_master->afterScroll.add([this](TDDSet &) { masterMoved(false); });
    m_masterPostHook = m_master->afterPost.add([this](TDDSet &) { masterMoved(true); });
    m_masterCloseHook = m_master->afterClose.add([this](TDDSet &) { close(); });
    // Lines typed for one record are not carried over to another.
    m_masterLeaveHook = m_master->beforeScroll.add([this](TDDSet &) {
        // Throwing from beforeScroll stops the master from moving while this detail holds unsent
        // changes.
        if (isActive() && hasUnsentChanges())
            throw EException(UnsentLinesText());
    });
}

void TDDSet::unlinkFromMaster()
{
    if (m_master) {
        m_master->afterScroll.remove(m_masterScrollHook);
        m_master->afterPost.remove(m_masterPostHook);
        m_master->afterClose.remove(m_masterCloseHook);
        m_master->beforeScroll.remove(m_masterLeaveHook);
    }
    m_master = nullptr;
    // Zero ids mark that no hooks are held.
    m_masterScrollHook = m_masterPostHook = m_masterCloseHook = m_masterLeaveHook = 0;
}

QVariant TDDSet::masterValue() const
{
    // Null when unlinked, when the master is closed or has no current row, or when the master
    // field is not found.
    if (!m_master || !m_master->isActive() || m_master->m_current < 0)
        return {};
    const TField *f = m_master->findField(m_masterField);
    return f ? f->value() : QVariant();
}

void TDDSet::masterMoved(bool sameRecord)
{
    if (!isActive())
        return;
    const QVariant value = masterValue();
    // Compared with FieldKind::Unknown; an unchanged link value causes no reload.
    if (SameFieldValue(value, m_linkedValue, FieldKind::Unknown))
        return;
    // The record got its key as it was saved (an identity key): the lines kept for it follow.
    if (sameRecord && (hasPendingUpdates() || m_state == State::Edit || m_state == State::Insert)) {
        // The link is rewritten in place instead of reopening, so pending lines and the open edit
        // are kept.
        relinkTo(value);
        return;
    }
    // If saving an open edit fails, the detail stays on the old link.
    if (!checkBrowseMode())
        return;
    close();
    open();
}

void TDDSet::relinkTo(const QVariant &value)
{
    const TField *link = findField(m_detailField);
    const QVariant before = m_linkedValue;
    m_linkedValue = value;
    m_params.insert(masterLinkParam(), value);
    if (!link)
        return;
    const int column = link->index();
    // Only link cells that are null or still hold the old value follow. Example: old 0, new 57: a
    // row with 0 or null becomes 57, and one with 12 stays. Queued deletes keep their old values.
    auto follow = [&](QVariantList &row) {
        if (column < row.size()
            && (row.at(column).isNull() || SameFieldValue(row.at(column), before, link->kind())))
            row[column] = value;
    };
    for (PendingUpdate &update : m_pending) {
        if (update.kind != PendingUpdate::Delete)
            follow(update.newRow);
    }
    for (int row = 0; row < m_rows.size(); ++row) {
        follow(m_rows[row]);
        emit rowChanged(row);
    }
    if (m_state == State::Edit || m_state == State::Insert)
        follow(m_editRow);
}
