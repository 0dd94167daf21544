/*
 * Drives the editing cycle of one data set. edit, insert and append open a working copy of the
 * current row in m_editRow, with m_oldRow as its before image. post either writes that copy or
 * queues it, and cancel throws it away. Each step runs its before and after handler lists, and an
 * EAbort from a before handler stops the step and returns false. With eBatchUpdates set, post and
 * deleteRecord only queue PendingUpdate entries, which UpdateBatch writes in one transaction and
 * CancelBatch discards. New rows get their first field numbered from a counter and their branch
 * field filled from the database's eSUBEID.
 */
#include "core/dataset/DDSet.h"

#include "core/Prompts.h"
#include "core/dataset/DDSetInternal.h"
#include "core/dataset/DataSetReader.h"
#include "core/db/Counters.h"
#include "core/db/VorlindDB.h"

#include <QScopeGuard>

#include <optional>

using namespace DDSetDetail;

namespace {
// Field that applyBranch fills; findField upper-cases the name it is given, so this is written in
// upper case.
const QString kBranchField = QStringLiteral("SUBEID");
} // namespace

// Changes ---------------------------------------------------------------------------------

bool TDDSet::checkBrowseMode()
{
    // A modified row is saved, and a failed post returns false with the edit still open; an
    // unmodified row is cancelled. In Browse state the method returns true at once.
    if (m_state == State::Edit || m_state == State::Insert) {
        if (m_modified)
            return post();
        cancel();
    }
    return true;
}

bool TDDSet::edit()
{
    if (!isActive())
        return false;
    // An edit already open counts as success, so edit can be called again while a row is open.
    if (m_state == State::Edit || m_state == State::Insert)
        return true;
    // An empty data set has no row to edit, so it starts a new row instead.
    if (m_rows.isEmpty())
        return insert();
    if (!eAllowedUpdateKinds.testFlag(ukModify))
        return false;
    try {
        beforeEdit.run(*this);
    } catch (const EAbort &) {
        return false;
    }
    // m_oldRow keeps the row as loaded; post passes it to the write and, in batch mode, matches it
    // against earlier pending inserts.
    m_editRow = m_rows.at(m_current);
    m_oldRow = m_editRow;
    m_modified = false;
    m_state = State::Edit;
    afterEdit.run(*this);
    return true;
}

bool TDDSet::insert()
{
    return startInsert(false);
}

bool TDDSet::append()
{
    return startInsert(true);
}

bool TDDSet::startInsert(bool atEnd)
{
    if (!isActive() || !checkBrowseMode())
        return false;
    if (!eAllowedUpdateKinds.testFlag(ukInsert))
        return false;
    try {
        beforeInsert.run(*this);
        beforeScroll.run(*this);
    } catch (const EAbort &) {
        return false;
    }
    // insert puts the new row at the current position and pushes the current row down; append, or
    // a set with no current row, adds it after the last. Example: 5 rows with current 2 gives row
    // 2 for insert and row 5 for append.
    const int row = atEnd || m_current < 0 ? static_cast<int>(m_rows.size()) : m_current;
    const QVariantList empty(fieldCount());
    m_editRow = empty;
    m_oldRow = empty;
    // The about-to and inserted signals bracket the list change so that attached views can keep
    // their row indexes in step.
    emit rowAboutToBeInserted(row);
    m_rows.insert(row, empty);
    m_current = row;
    m_state = State::Insert;
    emit rowInserted(row);
    m_bof = m_eof = false;
    try {
        // A detail data set copies the master's link value into the new row.
        if (m_master) {
            if (TField *link = findField(m_detailField))
                m_editRow[link->index()] = masterValue();
        }
        onNewRecord.run(*this);
        numberNewRecord();
    } catch (const EAbort &) {
        // A failure during setup removes the half-made row through cancel; exceptions other than
        // EAbort are rethrown after that.
        cancel();
        return false;
    } catch (...) {
        cancel();
        throw;
    }
    // Reset after the automatic values, so a row holding only defaults counts as unchanged and
    // checkBrowseMode cancels it rather than saving it.
    m_modified = false;
    afterInsert.run(*this);
    scrolled();
    return true;
}

// The first occurrence of ID must be the last two characters of the upper-cased name, and the
// field must be Integer. Example: KODID gives 3 == 5-2, true; IDNO gives 0 against 2, false.
bool TDDSet::numbersFirstField() const
{
    if (m_fields.empty())
        return false;
    const TField *f = m_fields.front();
    const QString name = f->name().toUpper();
    const qsizetype at = name.indexOf(QLatin1String("ID"));
    return at >= 0 && at == name.size() - 2 && f->kind() == FieldKind::Integer;
}

void TDDSet::numberNewRecord()
{
    // A number that cannot be drawn now is drawn again when the record is saved; the record
    // never takes 0 in its place.
    if (numbersFirstField() && m_db) {
        const CounterDraw draw
            = DrawCounter(*m_db, stripBrackets(TableNameFind()), stripBrackets(TableNameFind()),
                          m_fields.front()->name());
        if (draw.ok)
            m_fields.front()->setValue(draw.value);
        else
            Prompts().showPlain(CounterErrorText(draw.error));
    }
    // Here the branch is always overwritten, including any value onNewRecord set; at save time
    // applyBranch(true) only fills an empty branch.
    applyBranch(false);
}

bool TDDSet::numberIfMissing()
{
    // Numbers only an inserted row whose first field is still null; every other case passes as
    // success.
    if (m_state != State::Insert || !numbersFirstField() || !m_db
        || !m_editRow.at(m_fields.front()->index()).isNull())
        return true;
    const CounterDraw draw = DrawCounter(*m_db, stripBrackets(TableNameFind()),
                                         stripBrackets(TableNameFind()), m_fields.front()->name());
    if (!draw.ok) {
        // Unlike numberNewRecord, a failed draw here stops the save through setFailure and a false
        // return.
        setFailure(SqlErrorKind::Other, CounterErrorText(draw.error));
        return false;
    }
    m_fields.front()->setValue(draw.value);
    return true;
}

void TDDSet::applyBranch(bool onlyWhenEmpty)
{
    // Does nothing unless eSubeZorunlu is set, a database is attached and its eSUBEID is not
    // empty.
    if (!eSubeZorunlu || !m_db || m_db->eSUBEID.isEmpty())
        return;
    TField *branch = findField(kBranchField);
    if (!branch)
        return;
    if (onlyWhenEmpty) {
        const QVariant current = branch->value();
        // With onlyWhenEmpty, a null branch or one whose text is 0 is replaced and any other value
        // is kept.
        if (!current.isNull() && current.toString() != QLatin1String("0"))
            return;
    }
    branch->setValue(m_db->eSUBEID);
}

void TDDSet::applyZeroDefaults()
{
    for (TField *f : m_fields) {
        // Skips non-numeric fields and any field whose name contains ID anywhere, so key and link
        // fields stay null. A null Boolean becomes false, and any other null numeric becomes 0.
        if (!f->isNumeric() || f->name().contains(QLatin1String("ID")))
            continue;
        if (!m_editRow.at(f->index()).isNull())
            continue;
        m_editRow[f->index()] = f->kind() == FieldKind::Boolean ? QVariant(false) : QVariant(0);
    }
}

// Shared by post and checkRecord. It clears the last error, fills defaults and the branch, runs
// beforePost, then draws a missing number. A false return leaves the row in its edit state.
bool TDDSet::prepareWrite()
{
    if (m_state != State::Edit && m_state != State::Insert) {
        setFailure(
            SqlErrorKind::Other,
            QStringLiteral("%1: Kayıt düzenleme ya da ekleme durumunda değil").arg(objectName()));
        return false;
    }
    m_lastError = {};
    try {
        // Setting eNotSetNumFZero leaves null numerics null.
        if (!eNotSetNumFZero)
            applyZeroDefaults();
        applyBranch(true);
        beforePost.run(*this);
    } catch (const EAbort &) {
        return false;
    }
    return numberIfMissing();
}

bool TDDSet::checkRecord()
{
    // Runs every pre-save step without writing the row, including a counter draw when the number
    // is missing.
    return prepareWrite();
}

void TDDSet::reportError(bool posting)
{
    // Inside a save transaction the handlers wait until it ended (TSaveTransaction).
    if (m_saves > 0) {
        // The posting flag is kept with the error so that the matching handler, onPostError or
        // onDeleteError, runs when the errors are released.
        m_heldErrors.append({posting, m_lastError});
        return;
    }
    // An EAbort from the handler ends reporting quietly; any other exception still reaches the
    // caller.
    try {
        (posting ? onPostError : onDeleteError).run(*this, m_lastError);
    } catch (const EAbort &) {
    }
}

bool TDDSet::post()
{
    // What the handlers write before the row (numbers drawn) and the row itself are one
    // transaction: a refused row takes its numbers back with it.
    std::optional<Transaction> transaction;
    // In batch mode no transaction is opened here; UpdateBatch opens its own when the queue is
    // sent.
    if (!eBatchUpdates && m_db) {
        transaction.emplace(*m_db);
        if (!transaction->ok()) {
            setFailure(SqlErrorKind::LostConnection,
                       QStringLiteral("Veritabanı işlemi başlatılamadı"));
            reportError(true);
            return false;
        }
    }
    if (!prepareWrite())
        return false;
    const bool inserting = m_state == State::Insert;
    if (eBatchUpdates) {
        // A row added in this batch stays one insert, with the values it has now.
        const auto added
            = inserting
                  ? m_pending.end()
                  : std::find_if(m_pending.begin(), m_pending.end(), [&](const PendingUpdate &u) {
                        return u.kind == PendingUpdate::Insert && u.newRow == m_oldRow;
                    });
        // If an edited row is still an unsent insert, that insert takes the new values instead of
        // a Modify being queued. An edited row whose values did not change queues nothing.
        if (added != m_pending.end())
            added->newRow = m_editRow;
        else if (inserting || m_oldRow != m_editRow)
            m_pending.append(
                {inserting ? PendingUpdate::Insert : PendingUpdate::Modify, m_oldRow, m_editRow});
    } else if (!writeRecord(inserting, m_oldRow, m_editRow)) {
        // The Transaction object is destroyed before the error handlers run.
        transaction.reset();
        reportError(true);
        return false;
    } else if (transaction && !transaction->commit()) {
        setFailure(SqlErrorKind::Other, QStringLiteral("Kayıt tamamlanamadı (COMMIT)"));
        reportError(true);
        return false;
    }
    // While the reader still has rows to deliver, the saved row's key goes into m_postedKeys;
    // UpdateBatch does the same for batch inserts after its commit.
    if (!eBatchUpdates && m_reader && !m_reader->atEnd())
        m_postedKeys.insert(keyText(m_editRow));
    // The list row is replaced only after the write or queueing succeeded, so a failure leaves the
    // shown row and the edit copy as they were.
    m_rows[m_current] = m_editRow;
    leaveEditState();
    afterPost.run(*this);
    return true;
}

void TDDSet::leaveEditState()
{
    m_state = State::Browse;
    m_modified = false;
    // m_oldRow is cleared, and in Browse state fieldOldValue reads the stored row instead.
    m_oldRow.clear();
    emit rowChanged(m_current);
}

void TDDSet::cancel()
{
    if (m_state != State::Edit && m_state != State::Insert)
        return;
    try {
        beforeCancel.run(*this);
    } catch (const EAbort &) {
        return;
    }
    if (m_state == State::Edit) {
        // The list row was never changed during the edit, so it restores the working copy.
        m_editRow = m_rows.at(m_current);
        leaveEditState();
        afterCancel.run(*this);
        return;
    }
    // Cancelling an insert removes the row that startInsert added and moves to the row now at that
    // index, or to the new last row. Example: 4 rows, append at 4 and cancel gives 4 rows with
    // current 3.
    const int row = m_current;
    m_state = State::Browse;
    m_modified = false;
    emit rowAboutToBeRemoved(row);
    m_rows.removeAt(row);
    emit rowRemoved(row);
    m_current = m_rows.isEmpty() ? -1 : qMin(row, static_cast<int>(m_rows.size()) - 1);
    m_bof = m_rows.isEmpty() || m_current == 0;
    m_eof = m_rows.isEmpty();
    afterCancel.run(*this);
    scrolled();
}

bool TDDSet::deleteRecord()
{
    if (!isActive())
        return false;
    // A new row that was never saved is not in the database, so deleting it is only a cancel.
    if (m_state == State::Insert) {
        cancel();
        return true;
    }
    // An open edit is dropped first, so the delete works on the stored row and not on the edited
    // copy.
    if (m_state == State::Edit)
        cancel();
    if (m_rows.isEmpty() || m_current < 0) {
        setFailure(SqlErrorKind::Other, QStringLiteral("Silinecek kayıt yok"));
        return false;
    }
    if (!eAllowedUpdateKinds.testFlag(ukDelete))
        return false;
    m_lastError = {};
    try {
        beforeDelete.run(*this);
    } catch (const EAbort &) {
        return false;
    }
    if (eBatchUpdates) {
        // A row added in this batch is simply not written; any other is deleted when sent.
        const QVariantList &row = m_rows.at(m_current);
        // Rows are matched by equal values, so the first pending insert with the same values is
        // the one dropped.
        const auto added = std::find_if(m_pending.begin(), m_pending.end(), [&](const auto &u) {
            return u.kind == PendingUpdate::Insert && u.newRow == row;
        });
        if (added != m_pending.end())
            m_pending.erase(added);
        else
            m_pending.append({PendingUpdate::Delete, row, {}});
    } else if (!writeDelete(m_rows.at(m_current))) {
        reportError(false);
        return false;
    }
    const int row = m_current;
    emit rowAboutToBeRemoved(row);
    m_rows.removeAt(row);
    emit rowRemoved(row);
    // Removing the last loaded row fetches the next block so the cursor can land on an unread row;
    // no block is fetched while m_saves is above zero.
    if (row >= m_rows.size() && m_saves == 0)
        fetchBlock(m_nextBlock);
    // Keeps the same index, clamped to the end. Example: 5 rows, delete row 4, gives 4 rows and
    // current 3.
    m_current = m_rows.isEmpty() ? -1 : qMin(row, static_cast<int>(m_rows.size()) - 1);
    m_eof = m_rows.isEmpty();
    m_bof = m_rows.isEmpty() || m_current == 0;
    afterDelete.run(*this);
    scrolled();
    return true;
}

// Batch updates ------------------------------------------------------------------------------

bool TDDSet::UpdateBatch()
{
    // Cleared first, so after a failure it names only the row that failed this time.
    m_failedRow.clear();
    if (m_pending.isEmpty())
        return true;
    if (!m_db) {
        setFailure(SqlErrorKind::LostConnection, QStringLiteral("Bağlantı yok"));
        return false;
    }
    m_lastError = {};
    // Each statement text is prepared once for the whole batch (dropped after the transaction).
    m_preparedWrites = std::make_unique<std::unordered_map<QString, std::unique_ptr<SqlQuery>>>();
    const auto dropPrepared = qScopeGuard([this] { m_preparedWrites.reset(); });
    // All queued writes share one transaction. A failed write or commit returns false before
    // m_pending is cleared, so the whole queue can be sent again.
    Transaction transaction(*m_db);
    if (!transaction.ok()) {
        setFailure(SqlErrorKind::LostConnection, QStringLiteral("Veritabanı işlemi başlatılamadı"));
        return false;
    }
    // Rows as written: an insert takes the key the database numbered.
    QList<QVariantList> written;
    for (const PendingUpdate &update : std::as_const(m_pending)) {
        // The write gets a copy, which may come back holding the database-numbered key;
        // update.newRow stays as queued so it can still be found in m_rows.
        QVariantList row = update.newRow;
        const bool ok = update.kind == PendingUpdate::Delete
                            ? writeDelete(update.oldRow)
                            : writeRecord(update.kind == PendingUpdate::Insert, update.oldRow, row);
        if (!ok) {
            m_failedRow = update.kind == PendingUpdate::Delete ? update.oldRow : update.newRow;
            return false;
        }
        written.append(row);
    }
    if (!transaction.commit()) {
        setFailure(SqlErrorKind::Other, QStringLiteral("Kayıt tamamlanamadı (COMMIT)"));
        return false;
    }
    // written[i] belongs to m_pending[i], because each update appended one row. Each insert whose
    // written row differs replaces the first equal list row; taken stops two identical queued rows
    // from claiming the same list row.
    QSet<int> taken;
    for (int i = 0; i < m_pending.size(); ++i) {
        const PendingUpdate &update = m_pending.at(i);
        if (update.kind != PendingUpdate::Insert)
            continue;
        if (m_reader && !m_reader->atEnd())
            m_postedKeys.insert(keyText(written.at(i)));
        if (written.at(i) == update.newRow)
            continue;
        for (int row = 0; row < m_rows.size(); ++row) {
            if (!taken.contains(row) && m_rows.at(row) == update.newRow) {
                taken.insert(row);
                m_rows[row] = written.at(i);
                emit rowChanged(row);
                break;
            }
        }
    }
    m_pending.clear();
    return true;
}

bool TDDSet::hasUnsentChanges() const
{
    // An open edit counts only if a field was set, so a new row holding only its defaults is not
    // reported.
    return !m_pending.isEmpty()
           || ((m_state == State::Edit || m_state == State::Insert) && m_modified);
}

void TDDSet::CancelBatch()
{
    if (m_state == State::Edit || m_state == State::Insert)
        cancel();
    if (m_pending.isEmpty())
        return;
    // Queued changes are already in m_rows, so an active set is reopened to show what the database
    // holds.
    m_pending.clear();
    if (isActive()) {
        close();
        open();
    }
}
