/*
 * Runs the record commands of the standard form: add, edit, view, delete, duplicate, choose,
 * save-and-new, close and record navigation, plus the mandatory-field check. Every command works
 * on the data set tGrid, and most branch on currentView(): view 0 closes the form, view 1 is the
 * record view, and any other view is handled by ADgeriExecute. Record edits are saved through
 * saveBeforeLeaving before an action moves away from the record. Failures are raised as EException
 * with the set's error text. Commands that find the set read-only stop before changing anything.
 */
#include "stdforms/ui/StdDev.h"

#include "core/Prompts.h"
#include "core/Translate.h"
#include "core/dataset/SaveTransaction.h"
#include "core/db/Statements.h"
#include "core/db/VorlindDB.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTabWidget>

#include <optional>

namespace {

// True only when none of modify, insert or delete is allowed, so a set that allows just one of
// these counts as writable.
bool readOnlyDataSet(const TDDSet &ds)
{
    return !ds.eAllowedUpdateKinds.testAnyFlags(TDDSet::ukModify | TDDSet::ukInsert
                                                | TDDSet::ukDelete);
}

} // namespace

void TFStdDev::AEkleExecute()
{
    // In the record view with unsaved work the user must confirm. Declining changes nothing;
    // accepting saves first so the new record does not drop the edits.
    if (currentView() == 1 && hasUnsavedWork()) {
        if (!Prompts().askConfirm(TranslateText(QStringLiteral(
                "Girdiğiniz bilgiler kaydedilerek yeni bir kayıt açılacaktır. Emin misiniz?"))))
            return;
        saveBeforeLeaving();
    }
    Browser = false;
    // A closed set is opened first, and a failed open throws with the set's own error text.
    if (!tGrid->isActive() && !tGrid->open())
        throw EException(tGrid->lastError().text);
    if (readOnlyDataSet(*tGrid)) {
        Prompts().showInfo(TranslateText(QStringLiteral("Sadece Okuma Modu Aktif")));
        return;
    }
    // An insert refused without a recorded failure returns quietly; only a real failure throws.
    if (!tGrid->insert()) {
        if (tGrid->lastError().failed())
            throw EException(tGrid->lastError().text);
        return;
    }
    RecordShow();
}

void TFStdDev::AYenileExecute()
{
    Browser = false;
    // A set already in insert state may be edited even while empty; otherwise a current record is
    // required.
    if (tGrid->state() != TDDSet::State::Insert && (!tGrid->isActive() || tGrid->isEmpty()))
        throw EException(TranslateText(QStringLiteral("Kayıt Yok!")));
    // Unlike AEkleExecute, a read-only set here returns without a message.
    if (readOnlyDataSet(*tGrid))
        return;
    if (!tGrid->edit()) {
        if (tGrid->lastError().failed())
            throw EException(tGrid->lastError().text);
        return;
    }
    RecordShow();
}

void TFStdDev::AGorExecute()
{
    if (!tGrid->isActive() || tGrid->isEmpty())
        throw EException(TranslateText(QStringLiteral("Kayıt Yok!")));
    // Viewing turns off automatic editing on dsDBG, and a read-only set never opens the record
    // page.
    dsDBG->AutoEdit = false;
    if (!readOnlyDataSet(*tGrid))
        RecordShow();
}

void TFStdDev::ZorunluAlanKontrol()
{
    // No check is made while the form is hidden.
    if (!isVisible())
        return;
    // The first empty field is focused and reported, so each save attempt names only one missing
    // field.
    for (const QString &name : SplitMandatoryFields(ZorunluAlan)) {
        const TField *f = tGrid->findField(name);
        // Names the set does not know, or whose field is inactive, are skipped.
        if (!f || !f->isActive())
            continue;
        if (f->isNull() || f->asString().isEmpty()) {
            focusField(f->name());
            throw EException(MandatoryFieldText(fieldCaption(f->name())));
        }
    }
}

QString TFStdDev::fieldCaption(const QString &field) const
{
    // Lookup order is the field's display label, then a record-page link caption, then a non-empty
    // grid column caption, and finally the upper-cased name. Links and columns are matched against
    // the upper-cased name.
    const TField *f = tGrid->findField(field);
    if (f && !f->displayLabel.isEmpty())
        return f->displayLabel;
    for (const FieldLink *link : Panel3->findChildren<FieldLink *>()) {
        if (link->fieldName() == field.toUpper())
            return link->caption();
    }
    for (const GridColumn &column : DBG->columns()) {
        if (column.field == field.toUpper() && !column.caption.isEmpty())
            return column.caption;
    }
    return field.toUpper();
}

void TFStdDev::focusField(const QString &field)
{
    // A record-page editor is preferred; when another view is showing and a record page exists,
    // the form switches to it first so the focus is visible.
    for (FieldLink *link : Panel3->findChildren<FieldLink *>()) {
        if (link->fieldName() == field.toUpper()) {
            if (auto *editor = qobject_cast<QWidget *>(link->parent())) {
                if (currentView() != 1 && hasRecordPage())
                    showView(TSR);
                editor->setFocus(Qt::OtherFocusReason);
            }
            // A matching link ends the search, so the grid is not tried for that field.
            return;
        }
    }
    // Without a grid column or a current row, the grid's current cell is left unchanged.
    const int column = DBG->columnOf(field);
    if (column >= 0 && tGrid->currentRow() >= 0 && DBG->model())
        DBG->setCurrentIndex(DBG->model()->index(tGrid->currentRow(), column));
}

void TFStdDev::KapatExecute()
{
    switch (currentView()) {
    case 0:
        close();
        break;
    case 1:
        BtnVazgecClick();
        break;
    default:
        ADgeriExecute();
        break;
    }
}

void TFStdDev::ADetayExecute()
{
    if (!hasDetailPage())
        return;
    // The record and its lines are saved before the detail view shows.
    if (currentView() == 1)
        saveBeforeLeaving();
    showView(TSD);
}

void TFStdDev::ADgeriExecute()
{
    // With AP equal to 2 the form ends as Accepted instead of going back to the list.
    if (AP == 2) {
        done(Accepted);
        return;
    }
    showView(TSG);
}

void TFStdDev::ASilExecute()
{
    // Delete stops silently on a read-only or empty set, or in view 2.
    if (readOnlyDataSet(*tGrid) || currentView() == 2 || !tGrid->isActive() || tGrid->isEmpty())
        return;
    // With none or one row selected, only the current row is deleted, and it is selected so the
    // prompt's count matches what the user sees.
    QList<int> rows = DBG->selectedRows();
    if (rows.size() <= 1) {
        DBG->selectCurrentRow();
        rows = {tGrid->currentRow()};
    }
    // Only Yes proceeds; No and Cancel both leave the rows untouched.
    if (Prompts().askYesNoCancel(
            QString::number(rows.size()) + QLatin1Char(' ')
            + TranslateText(QStringLiteral("Adet Seçili Kayıt Silinecektir. Emin misiniz ? ")))
        != UserPrompts::Answer::Yes)
        return;
    TVorlindDB *db = tGrid->connection();
    if (!db)
        throw EException(TranslateText(QStringLiteral("Veritabanı bağlantısı yok")));
    // All deletions share one transaction with tGrid enlisted, so one refusal undoes every row.
    TSaveTransaction deletion(*db);
    if (!deletion.ok())
        throw EException(TranslateText(QStringLiteral("Veritabanı işlemi başlatılamadı")));
    deletion.enlist(*tGrid);
    // Holds the failure together with the row's values, which are taken before the delete attempt
    // so the message can describe the row.
    std::optional<std::pair<SqlFailure, QVariantList>> refused;
    try {
        // From the last row up, so that the rows still to delete keep their numbers.
        std::sort(rows.begin(), rows.end(), std::greater<int>());
        for (const int row : std::as_const(rows)) {
            if (!tGrid->setCurrentRow(row))
                break;
            // A row the form itself refuses is skipped; this is not treated as an error.
            if (!acceptsRowDelete())
                continue;
            const QVariantList values = tGrid->rowValues(row);
            if (!tGrid->deleteRecord()) {
                refused.emplace(tGrid->lastError(), values);
                break;
            }
        }
        // With batch updates the deletes reach the database only in UpdateBatch, and the failing
        // row comes from failedRow.
        if (!refused && tGrid->eBatchUpdates && !tGrid->UpdateBatch())
            refused.emplace(tGrid->lastError(), tGrid->failedRow());
        if (!refused && !deletion.commit())
            throw EException(TranslateText(QStringLiteral("Silme tamamlanamadı (COMMIT)")));
    } catch (...) {
        // Any exception, including a failed commit, rolls the transaction back before it is
        // rethrown.
        deletion.rollback();
        throw;
    }
    if (refused) {
        // Nothing is deleted; the message is made once the transaction is over (the catalogue
        // query that names the referring tables needs a live one).
        deletion.rollback();
        throw EException(deleteRefusalText(refused->first, refused->second, rows.size() > 1));
    }
    if (DBG->selectionModel())
        DBG->selectCurrentRow();
    RecordNoShow();
}

QString TFStdDev::deleteRefusalText(const SqlFailure &failure, const QVariantList &row,
                                    bool inSelection) const
{
    // A row other rows refer to: the message names the tables that refer to it.
    QString text = failure.text;
    // A bracketed name such as "[STOK]" becomes "STOK" before the referring tables are looked up.
    if (failure.kind == SqlErrorKind::ForeignKey && tGrid->connection()) {
        const QString table
            = tGrid->TableNameFind().remove(QLatin1Char('[')).remove(QLatin1Char(']'));
        text = DeleteConflictText(ReferencingTables(*tGrid->connection(), table, failure.text));
    }
    // The failed row is described only for a multi-row delete whose captured values match the
    // field count.
    if (inSelection && row.size() == tGrid->fieldCount())
        text += QLatin1Char('\n') + TranslateText(QStringLiteral("Silinemeyen kayıt"))
                + QStringLiteral(" : ") + rowDescription(DBG, *tGrid, row) + QLatin1Char('\n')
                + TranslateText(QStringLiteral("Seçili kayıtlardan hiçbiri silinmedi."));
    return text;
}

void TFStdDev::ASecExecute()
{
    if (!SecModu) {
        RecordShow();
        return;
    }
    // In selection mode the first field's text is returned and the dialog ends with 99. Otherwise
    // the command opens the record, as viewing does.
    SelectedValue = FirstFieldText(*tGrid);
    Secildi = true;
    done(99);
}

void TFStdDev::ACogaltExecute()
{
    if (!tGrid->isActive() || tGrid->isEmpty())
        throw EException(TranslateText(QStringLiteral("Kayıt Yok!")));
    // Values are captured before the insert because the insert moves to a new, empty row. At most
    // 256 fields are considered, and CopiedIntoDuplicate decides which of them are copied.
    const int count = qMin(tGrid->fieldCount(), 256);
    QList<std::pair<int, QVariant>> values;
    for (int i = 0; i < count; ++i) {
        const TField *f = tGrid->field(i);
        if (CopiedIntoDuplicate(f->name(), f->kind(), i, f->value()))
            values.append({i, f->value()});
    }
    if (!tGrid->insert()) {
        if (tGrid->lastError().failed())
            throw EException(tGrid->lastError().text);
        return;
    }
    for (const auto &[index, value] : std::as_const(values))
        tGrid->field(index)->setValue(value);
    RecordShow();
}

void TFStdDev::KaydetYeniExecute()
{
    // Only the record view saves and then opens a new record.
    if (currentView() != 1)
        return;
    // Saved without leaving the record view (even on a form opened on one record).
    saveBeforeLeaving();
    AEkleExecute();
}

void TFStdDev::navigate(QAction *action)
{
    // The current record is saved before the move, so edits never travel to another row.
    saveBeforeLeaving();
    if (action == AIlkKayit)
        tGrid->first();
    else if (action == AOnceki)
        tGrid->prior();
    else if (action == ASonraki)
        tGrid->next();
    else if (action == ASonKayit)
        tGrid->last();
    DBG->selectCurrentRow();
    // In any view other than the list, PCChange runs so that view follows the new row.
    if (currentView() != 0)
        PCChange();
    RecordNoShow();
}
