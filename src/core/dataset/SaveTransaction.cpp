/*
 * Ties a database transaction to a snapshot of each enlisted data set, so a failed save undoes
 * both the database writes and the data sets' in-memory state. The constructor begins the
 * transaction, and enlist records a data set's state once and raises its m_saves counter. commit
 * and rollback both go through finish, which ends the transaction, restores the snapshots when
 * nothing was committed, lowers the counters, and only then runs the post and delete errors each
 * data set held. RunSaveTransaction wraps that sequence around a callback.
 */
#include "core/dataset/SaveTransaction.h"

#include "core/Translate.h"
#include "core/db/Statements.h"

#include <algorithm>

TSaveTransaction::TSaveTransaction(TVorlindDB &db)
{
    // The transaction is held in an optional so finish can end it at a chosen moment with reset().
    m_transaction.emplace(db);
}

TSaveTransaction::~TSaveTransaction()
{
    if (m_finished)
        return;
    try {
        finish(false, false);
    } catch (...) {
        // (called while an exception is on its way: nothing may leave here)
    }
}

bool TSaveTransaction::ok() const
{
    return m_transaction && m_transaction->ok();
}

void TSaveTransaction::enlist(TDDSet &dataSet)
{
    // Enlisting twice or after finish does nothing, so the snapshot kept is always the one taken
    // at the first enlist.
    if (m_finished || isEnlisted(dataSet))
        return;
    m_members.append({&dataSet, dataSet.takeSnapshot()});
    // m_saves counts the unfinished saves this data set is enlisted in; finish clears its rows
    // read during the save when the count reaches zero.
    ++dataSet.m_saves;
}

bool TSaveTransaction::isEnlisted(const TDDSet &dataSet) const
{
    return std::any_of(m_members.cbegin(), m_members.cend(),
                       [&](const Member &m) { return m.dataSet == &dataSet; });
}

bool TSaveTransaction::commit()
{
    if (m_finished)
        return false;
    // No commit is tried when the transaction never began. In either case finish runs, and a false
    // result restores the snapshots.
    const bool committed = ok() && m_transaction->commit();
    finish(committed, true);
    return committed;
}

void TSaveTransaction::rollback()
{
    if (!m_finished)
        finish(false, true);
}

void TSaveTransaction::finish(bool committed, bool runErrorHandlers)
{
    m_finished = true;
    // The transaction ends before any data set is reopened or any error handler runs, so that work
    // happens outside the rolled-back transaction.
    m_transaction.reset(); // rolls back unless committed
    QList<Member> members;
    // Members whose data set has since been deleted (null QPointer) are dropped before anything
    // touches them.
    for (const Member &member : std::as_const(m_members)) {
        if (member.dataSet)
            members.append(member);
    }
    m_members.clear();
    QList<QPointer<TDDSet>> restored;
    if (!committed) {
        for (const Member &member : std::as_const(members)) {
            if (member.dataSet->restoreSnapshot(member.snapshot))
                restored.append(member.dataSet);
        }
    }
    // Each data set's held errors are taken out before any handler runs. A handler may delete a
    // data set, which is why 542 checks the pointer again.
    QList<std::pair<QPointer<TDDSet>, QList<std::pair<bool, SqlFailure>>>> held;
    for (const Member &member : std::as_const(members)) {
        TDDSet &ds = *member.dataSet;
        if (--ds.m_saves == 0)
            ds.m_readInSave.clear();
        held.append({member.dataSet, std::exchange(ds.m_heldErrors, {})});
    }
    // afterRestore runs only after every member is restored, so each handler sees all of them in
    // their restored state.
    for (const QPointer<TDDSet> &dataSet : std::as_const(restored)) {
        if (dataSet)
            dataSet->afterRestore.run(*dataSet);
    }
    if (!runErrorHandlers)
        return;
    for (const auto &[dataSet, errors] : std::as_const(held)) {
        for (const auto &[posting, failure] : errors) {
            if (!dataSet)
                break;
            // An EAbort from a handler is swallowed so the remaining handlers still run; other
            // exceptions leave finish.
            try {
                (posting ? dataSet->onPostError : dataSet->onDeleteError).run(*dataSet, failure);
            } catch (const EAbort &) {
            }
        }
    }
}

// The data set's side ------------------------------------------------------------------------

TDDSet::Snapshot TDDSet::takeSnapshot() const
{
    return {m_state,    m_current, m_eof,        m_bof,     m_editRow,     m_oldRow,
            m_modified, m_rows,    m_postedKeys, m_pending, m_linkedValue, m_openings};
}

bool TDDSet::restoreSnapshot(const Snapshot &snapshot)
{
    // Returns true only when it changed something: a snapshot taken while inactive, or a state
    // that is unchanged, gives false.
    if (snapshot.state == State::Inactive)
        return false;
    // An equal openings count means the data set was not reopened or closed during the save.
    const bool sameOpening = isActive() && snapshot.openings == m_openings;
    // (rows not changed since the snapshot still share its copy: compared at once)
    if (sameOpening && m_state == snapshot.state && m_current == snapshot.current
        && m_modified == snapshot.modified && m_readInSave.isEmpty() && m_rows == snapshot.rows
        && m_editRow == snapshot.editRow && m_oldRow == snapshot.oldRow
        && m_pending == snapshot.pending && m_linkedValue == snapshot.linkedValue)
        return false;
    if (!sameOpening) {
        // Read again (or closed) during the save: with nothing of its own to give back, the
        // data set reads its rows again; else it keeps what it held and reads no further.
        if (snapshot.state == State::Browse && snapshot.pending.isEmpty()) {
            close();
            open();
            return true;
        }
        // The reader stops so no more rows arrive on top of the restored ones.
        stopReader();
    }
    // aboutToReset and resetDone bracket the swap so views rebuild once, after the state is
    // complete.
    emit aboutToReset();
    m_state = snapshot.state;
    m_current = snapshot.current;
    m_eof = snapshot.eof;
    m_bof = snapshot.bof;
    m_editRow = snapshot.editRow;
    m_oldRow = snapshot.oldRow;
    m_modified = snapshot.modified;
    m_rows = snapshot.rows;
    // Rows read during the save are added after the restored rows, but only when it is still the
    // same opening.
    if (sameOpening)
        m_rows.append(m_readInSave);
    m_postedKeys = snapshot.postedKeys;
    m_pending = snapshot.pending;
    m_linkedValue = snapshot.linkedValue;
    emit resetDone();
    return true;
}

// The commit failure is thrown inside the try, so it too reaches rollback(); that call then does
// nothing, because commit has already finished and restored the data sets.
void RunSaveTransaction(TVorlindDB &db, const QList<TDDSet *> &dataSets,
                        const std::function<void()> &work)
{
    TSaveTransaction save(db);
    if (!save.ok())
        throw EException(TranslateText(QStringLiteral("Veritabanı işlemi başlatılamadı")));
    for (TDDSet *dataSet : dataSets)
        save.enlist(*dataSet);
    try {
        work();
        if (!save.commit())
            throw EException(TranslateText(QStringLiteral("Kayıt tamamlanamadı (COMMIT)")));
    } catch (...) {
        save.rollback();
        throw;
    }
}
