/*
 * Saves, cancels and types lines for the standard form's record. AKaydetExecute commits open
 * editors and checks required fields, then saveRecordWithDetails enlists the grid's dataset and
 * every active detail table in one TSaveTransaction. It writes them in a fixed order and, on any
 * refusal, rolls back and rethrows. BtnVazgecClick asks before discarding and then cancels the
 * details before the record. saveBeforeLeaving reuses the save with Browser forced on, so the form
 * is not closed by it.
 */
#include "stdforms/ui/StdDev.h"

#include "core/Prompts.h"
#include "core/SDM.h"
#include "core/Translate.h"
#include "core/dataset/CatchStop.h"
#include "core/dataset/SaveTransaction.h"
#include "core/db/Statements.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>

// Saving a record with its lines and detail tables, cancelling them, and typing lines.

QString TFStdDev::FirstFieldText(const TDDSet &ds)
{
    // Empty when the dataset is inactive, has no fields, has no current row or is empty; only
    // otherwise is field 0 read.
    if (!ds.isActive() || ds.fieldCount() == 0 || ds.currentRow() < 0 || ds.isEmpty())
        return {};
    return ds.field(0)->asString();
}

namespace {

// True while the dataset holds an unposted edit or insert, which the save must post before writing
// batches.
bool editing(const TDDSet &ds)
{
    return ds.state() == TDDSet::State::Edit || ds.state() == TDDSet::State::Insert;
}

} // namespace

// tRec comes first, then m_detailTables, skipping null and inactive tables and any table already
// listed, such as tRec appearing again.
QList<TDDSet *> TFStdDev::detailTablesToSave() const
{
    QList<TDDSet *> tables;
    if (tRec && tRec->isActive())
        tables.append(tRec);
    for (TDDSet *table : m_detailTables) {
        if (table && table->isActive() && !tables.contains(table))
            tables.append(table);
    }
    return tables;
}

bool TFStdDev::detailsUnsent() const
{
    const QList<TDDSet *> tables = detailTablesToSave();
    return std::any_of(tables.cbegin(), tables.cend(),
                       [](const TDDSet *t) { return t->hasUnsentChanges(); });
}

bool TFStdDev::hasUnsavedWork() const
{
    // Work is unsaved while the main grid is editing or any table to save still has changes not
    // sent.
    return dsDBG->isEditing() || detailsUnsent();
}

void TFStdDev::cancelDetails()
{
    // A pending edit is cancelled before the batch, so neither the current row nor queued rows
    // survive; tRec is then closed.
    for (TDDSet *table : detailTablesToSave()) {
        table->cancel();
        table->CancelBatch();
    }
    if (tRec && tRec->isActive())
        tRec->close();
}

void TFStdDev::AKaydetExecute()
{
    // The save works on the grid's own dataset, falling back to tDBG when the grid has none.
    tGrid = DBG->dataSet() ? DBG->dataSet() : tDBG;
    // Open editors are committed and the record updated before the required-field check, so typed
    // but unconfirmed text is checked and saved too.
    RDBD->commitOpenEditor();
    DBG->commitOpenEditor();
    dsDBG->updateRecord();
    ZorunluAlanKontrol();
    saveRecordWithDetails();
    if (tRec && tRec->isActive())
        tRec->close();
    // In pick mode (AP == 1) or as a browser, the first field of the saved row becomes
    // SelectedValue. A browser stays open; otherwise a modal form is accepted and a modeless one
    // closed.
    if (AP == 1 || Browser) {
        SelectedValue = FirstFieldText(*tGrid);
        if (!Browser) {
            if (Modal)
                done(Accepted);
            else
                close();
        }
        return;
    }
    showView(TSG);
    DBG->setFocus();
}

void TFStdDev::saveRecordWithDetails()
{
    // The grid's own connection is preferred, then FSDM's database; with neither, nothing is
    // enlisted and the save throws.
    TVorlindDB *db = tGrid->connection() ? tGrid->connection() : (FSDM ? FSDM->DB : nullptr);
    if (!db)
        throw EException(TranslateText(QStringLiteral("Veritabanı bağlantısı yok")));
    const QList<TDDSet *> details = detailTablesToSave();
    TSaveTransaction save(*db);
    if (!save.ok())
        throw EException(TranslateText(QStringLiteral("Veritabanı işlemi başlatılamadı")));
    save.enlist(*tGrid);
    for (TDDSet *table : details)
        save.enlist(*table);
    try {
        // The line being typed joins the kept ones; the record then gets its key, which the
        // kept lines take before they are written.
        // (a line added and left empty is dropped, as leaving it in the grid would)
        for (TDDSet *table : details) {
            if (!table->checkBrowseMode())
                throw EException(refusalText(*table, table == tRec ? RDBD : nullptr));
        }
        if (tGrid->isActive() && editing(*tGrid) && !tGrid->post())
            throw EException(refusalText(*tGrid, nullptr));
        // The record's batch is written only when the dataset batches updates; DBG is passed so a
        // refused row is described by that grid's captions.
        if (tGrid->eBatchUpdates && !tGrid->UpdateBatch())
            throw EException(refusalText(*tGrid, DBG));
        for (TDDSet *table : details) {
            if (!table->UpdateBatch())
                throw EException(refusalText(*table, table == tRec ? RDBD : nullptr));
        }
        UpdateBatch_DigerDetayTablolar();
        if (!save.commit())
            throw EException(TranslateText(QStringLiteral("Kayıt tamamlanamadı (COMMIT)")));
    } catch (...) {
        save.rollback();
        updateActions();
        throw;
    }
}

// Without a failed row, or when its value count differs from the field count, only the dataset's
// error text is returned. Otherwise the row is named: with visible columns captioned Code, Name
// and Sum, the result reads "Satır kaydedilemedi" translated, then " (Code: …, Name: …, Sum: …) :
// " and the error.
QString TFStdDev::refusalText(const TDDSet &ds, const DataGrid *grid) const
{
    const QString error = ds.lastError().text;
    if (ds.failedRow().isEmpty() || ds.failedRow().size() != ds.fieldCount())
        return error;
    return TranslateText(QStringLiteral("Satır kaydedilemedi")) + QStringLiteral(" (")
           + rowDescription(grid, ds, ds.failedRow()) + QStringLiteral(") : ") + error;
}

QString TFStdDev::rowDescription(const DataGrid *grid, const TDDSet &ds,
                                 const QVariantList &row) const
{
    // The first three columns the user sees, by their captions; else the first field.
    QStringList parts;
    // Captions are used only when this grid shows this dataset. Sections are walked in visual
    // order, skipping hidden ones and columns past the row's end, and at most three are kept.
    if (grid && grid->dataSet() == &ds && grid->model()) {
        const QHeaderView *header = grid->horizontalHeader();
        for (int visual = 0; visual < header->count() && parts.size() < 3; ++visual) {
            const int column = header->logicalIndex(visual);
            if (header->isSectionHidden(column) || column >= row.size())
                continue;
            const QString caption = grid->model()->headerData(column, Qt::Horizontal).toString();
            parts.append(caption + QStringLiteral(": ")
                         + FieldText(row.at(column), ds.field(column)->kind()));
        }
    }
    // The fallback uses the field's name, not a caption.
    if (parts.isEmpty() && ds.fieldCount() > 0 && !row.isEmpty())
        parts.append(ds.field(0)->name() + QStringLiteral(": ")
                     + FieldText(row.at(0), ds.field(0)->kind()));
    return parts.join(QStringLiteral(", "));
}

void TFStdDev::saveBeforeLeaving()
{
    if (!hasUnsavedWork())
        return;
    // Browser is forced on so that AKaydetExecute neither closes nor accepts the form. It is
    // restored on both the normal and the throwing path.
    const bool browser = Browser;
    Browser = true;
    try {
        AKaydetExecute();
    } catch (...) {
        Browser = browser;
        throw;
    }
    Browser = browser;
}

void TFStdDev::BtnVazgecClick()
{
    bool pendingInput = false;
    // An EException here means typed text could not become a value; it still counts as a change so
    // the user is asked.
    try {
        dsDBG->updateRecord();
    } catch (const EException &) {
        pendingInput = true; // typed but not a value: a change all the same
    }
    RDBD->commitOpenEditor();
    // The user is asked only when something would be lost; declining returns with every table
    // untouched.
    if (tGrid->modified() || pendingInput || tGrid->hasPendingUpdates() || detailsUnsent()) {
        if (!confirmDiscard())
            return;
    }
    cancelDetails();
    tGrid->cancel();
    // CancelBatch is called only when queued updates remain after the current row is cancelled.
    if (tGrid->hasPendingUpdates())
        tGrid->CancelBatch();
    if (AP == 1) {
        m_leaveApproved = true;
        if (Modal)
            done(Rejected);
        else
            close();
        return;
    }
    showView(TSG);
    DBG->setFocus();
}

// Lines ---------------------------------------------------------------------------------------

void TFStdDev::enterRecordDetail(QWidget *previous)
{
    // A new record is checked and given its key before lines are typed for it.
    if (m_enteringDetail || !tRec || tGrid->state() != TDDSet::State::Insert)
        return;
    // Guards against re-entry while the checks below show a prompt or move focus; it is cleared
    // after the focus step.
    m_enteringDetail = true;
    QString error;
    bool ready = false;
    // The error text is filled by the dataset's refusal below and is also handed to CatchStop.
    CatchStop(
        [&] {
            dsDBG->updateRecord();
            ZorunluAlanKontrol();
            ready = tGrid->checkRecord();
            if (!ready)
                error = tGrid->lastError().text;
        },
        &error);
    if (!error.isEmpty())
        Prompts().showInfo(error);
    QWidget *focus = QApplication::focusWidget();
    // Focus goes back to where the user came from only when the record is not ready, that widget
    // is inside this form, and focus is nowhere or in the detail grid. This keeps the user from
    // typing lines for a record that failed its checks.
    if (!ready && previous && isAncestorOf(previous)
        && (!focus || focus == RDBD || RDBD->isAncestorOf(focus)))
        previous->setFocus(Qt::OtherFocusReason);
    m_enteringDetail = false;
    updateActions();
}

bool TFStdDev::recordDetailKey(QKeyEvent *event)
{
    // Keys are left to the grid when there are no lines, the grid is read-only, or a cell editor
    // is open.
    if (!tRec || !RDBD->isEditable() || RDBD->isEditingCell())
        return false;
    // The keypad modifier is dropped, so the keypad's Insert and Down count as the plain keys.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    // With 3 loaded lines, the current row 2 counts as the last, so Down there appends instead of
    // moving.
    const bool atLastRow
        = tRec->isEmpty() || RDBD->currentIndex().row() >= tRec->loadedRowCount() - 1;
    if (mods == Qt::NoModifier
        && (event->key() == Qt::Key_Insert || (event->key() == Qt::Key_Down && atLastRow))) {
        runGuarded([this] { appendLine(); });
        return true;
    }
    return false;
}

void TFStdDev::appendLine()
{
    if (!tRec || !tRec->isActive() || !RDBD->isEditable())
        return;
    // An append refused without an error is ignored silently; one with an error is thrown.
    if (!tRec->append()) {
        if (tRec->lastError().failed())
            throw EException(tRec->lastError().text);
        return;
    }
    // The fallback column is the first visual one; qMax turns the -1 returned for a header without
    // sections into column 0.
    const int column = RDBD->horizontalHeader()->logicalIndex(0);
    // The current cell goes to the first visible column, in visual order, that the model marks
    // editable on the new row.
    for (int visual = 0; visual < RDBD->horizontalHeader()->count(); ++visual) {
        const int logical = RDBD->horizontalHeader()->logicalIndex(visual);
        if (!RDBD->isColumnHidden(logical)
            && (RDBD->model()->flags(RDBD->model()->index(tRec->currentRow(), logical))
                & Qt::ItemIsEditable)) {
            RDBD->setCurrentIndex(RDBD->model()->index(tRec->currentRow(), logical));
            return;
        }
    }
    RDBD->setCurrentIndex(RDBD->model()->index(tRec->currentRow(), qMax(column, 0)));
}
