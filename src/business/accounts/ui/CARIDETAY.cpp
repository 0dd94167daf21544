/*
 * Builds the account statement window over the form's dataset, which SetUpStatement prepares when
 * a data module with a database is present. The grid shows eight columns, carries the view's other
 * columns hidden, sorts in memory and colours unrealised rows. Adding and editing go through the
 * payment dialog via PaymentFilter, or through the invoice form for invoice rows. Deleting
 * collects the movement ids of the selected rows, refuses the whole batch on the first forbidden
 * row and deletes only after confirmation. After a save or delete, reopenList reads the list again
 * and tries to return to the row that was current.
 */
#include "business/accounts/ui/CARIDETAY.h"

#include "business/accounts/PaymentEntry.h"
#include "business/accounts/Statement.h"
#include "business/shared/DataModule.h"
#include "business/shared/ui/PlannedRowColor.h"
#include "core/Formats.h"
#include "core/Prompts.h"
#include "core/SDM.h"
#include "core/Translate.h"
#include "core/db/Statements.h"
#include "security/LockDate.h"
#include "stdforms/ui/FormOpeners.h"
#include "stdforms/ui/FormRegistry.h"

#include <QDialog>

namespace {

// Display format shared by the Borç, Alacak and Bakiye columns.
const QString kAmountFormat = QStringLiteral("###,###.00");

// The labels of the view's other columns, hidden in the grid.
const std::pair<const char *, const char *> kHiddenColumns[] = {
    {"ISLEMTURU", "İşlem Türü"},
    {"KAYNAK", "Kaynak"},
    {"ISLEM", "İşlem"},
    {"GRUPADI", "Grubu"},
    {"CARIKODU", "Cari Kodu"},
    {"CARITIP", "CariTip"},
    {"CGRUBU", "Cari Grubu"},
    {"CARIKODU2", "Karşı Cari Kodu"},
    {"CARITIP2", "Karşı CariTipi"},
    {"VADE", "Vade"},
    {"ACIKLAMA", "Açıklama"},
    {"DBORC", "D.Borç"},
    {"DALACAK", "D Alacak"},
    {"DOVIZ", "Döviz"},
    {"KAPANAN", "Kapanan"},
    {"SUBEKODU", "Şube Kodu"},
    {"SUBEADI", "Şube Adı"},
    {"OZELKOD", "Özel Kod"},
    {"OZELKOD2", "Özel Kod"},
    {"DURUM", "Durum"},
    {"GERCEKLESTI", "Gerçekleşti"},
    {"ISLEMNO", "İşlemNo"},
    {"MMKODU", "MasrafMerkeziKodu"},
    {"MASMERADI", "MasrafMerkeziAdı"},
    {"KTARIH", "K Tarihi"},
    {"ILKTARIH", "İlk Tarih"},
    {"SAAT", "Saat"},
    {"MODUL", "Oluşturan Modül"},
};

// Names a row in a delete refusal as short date, document number and description, joined by single
// spaces. A field missing from the dataset gives an empty value instead of failing, so the text is
// still built.
QString rowText(const TDDSet &ds, int row)
{
    auto value = [&](const char *field) {
        const TField *f = ds.findField(QLatin1String(field));
        return f ? ds.rowValue(row, f->index()) : QVariant();
    };
    return ShortDateText(value("TARIH").toDate()) + QLatin1Char(' ') + value("EVRAKNO").toString()
           + QLatin1Char(' ') + value("ACIKLAMA").toString();
}

} // namespace

TFCARIDETAY::TFCARIDETAY(QWidget *parent)
    : TFStdDev(parent)
{
    setWindowTitle(QStringLiteral("Cari Hesap Detayı"));
    resize(1100, 640);
    // Without a data module or database the statement setup is skipped, but the columns are still
    // built.
    if (FSDM && FSDM->DB)
        SetUpStatement(*tDBG, *FSDM->DB);
    buildList();
    // Copying a row of the statement would make no movement.
    ACogalt->setVisible(false);
}

void TFCARIDETAY::buildList()
{
    QList<GridColumn> columns{
        GridColumn::text(QStringLiteral("CARIUNVANI"), QStringLiteral("Ünvanı"), 200),
        GridColumn::text(QStringLiteral("CARIUNVANI2"), QStringLiteral("Karşı Hesap Ünvanı"), 200),
        GridColumn::date(QStringLiteral("TARIH"), QStringLiteral("Tarih")),
        GridColumn::text(QStringLiteral("EVRAKNO"), QStringLiteral("Evrak No"), 110),
        GridColumn::text(QStringLiteral("ISLTUR"), QStringLiteral("İşlem Türü"), 80),
        GridColumn::number(QStringLiteral("BORC"), QStringLiteral("Borç"), kAmountFormat, 110),
        GridColumn::number(QStringLiteral("ALACAK"), QStringLiteral("Alacak"), kAmountFormat, 110),
        GridColumn::number(QStringLiteral("BAKIYE"), QStringLiteral("Bakiye"), kAmountFormat, 120),
    };
    // Each other column of the view is added hidden with its label; GERCEKLESTI is among them and
    // feeds the row colour hook below.
    for (const auto &[field, label] : kHiddenColumns)
        columns.append(GridColumn::text(QLatin1String(field), QString::fromUtf8(label)).hidden());
    DBG->setColumns(columns);
    // The balance belongs to the statement's own order: other orders are made in memory.
    DBG->setSortInMemory(true);
    // A GERCEKLESTI of 0, or null, which toInt turns into 0, gets the planned colour; any other
    // value gets an invalid QColor.
    DBG->setRowColorHook([](DataGrid &grid, int row) {
        const QVariant realised = grid.rowValue(row, QStringLiteral("GERCEKLESTI"));
        return realised.toInt() == 0 ? PlannedRowColor() : QColor();
    });
}

void TFCARIDETAY::AEkleExecute()
{
    // An empty PaymentFilter makes the payment dialog start a new movement instead of reopening
    // the last one edited.
    PaymentFilter.clear();
    // The list is reread only when the dialog was accepted; a cancelled dialog leaves the list and
    // its position as they were.
    if (OpenStdForm(QStringLiteral("TFOdemeAl"), -1, QString(), true) == QDialog::Accepted)
        reopenList();
}

void TFCARIDETAY::AYenileExecute()
{
    // Refuses with "Kayıt Yok!" when the dataset is closed, empty or has no current row.
    if (!tGrid->isActive() || tGrid->isEmpty() || tGrid->currentRow() < 0)
        throw EException(TranslateText(QStringLiteral("Kayıt Yok!")));
    // Invoice rows are not edited as movements: they open the invoice form on FATID equal to
    // FATCOUNTER, or show an info message when that form is not registered. The list is not reread
    // afterwards.
    if (tGrid->value(QStringLiteral("KAYNAK")).toString() == QLatin1String("FATURA")) {
        if (!IsFormClassRegistered(QStringLiteral("TFDTFatura"))) {
            Prompts().showInfo(
                TranslateText(QStringLiteral("Fatura formu bu programda henüz yok.")));
            return;
        }
        OpenStdForm(QStringLiteral("TFDTFatura"), 1,
                    QStringLiteral("FATID=")
                        + QString::number(tGrid->value(QStringLiteral("FATCOUNTER")).toLongLong()),
                    false);
        return;
    }
    PaymentFilter = PaymentFilterFor(tGrid->value(QStringLiteral("CARIISLID")).toInt());
    if (OpenStdForm(QStringLiteral("TFOdemeAl"), 1, QString(), true) == QDialog::Accepted)
        reopenList();
}

void TFCARIDETAY::ASilExecute()
{
    if (!tGrid->isActive() || tGrid->isEmpty())
        return;
    // With at most one row selected, the current row is selected and taken as the only row.
    QList<int> rows = DBG->selectedRows();
    if (rows.size() <= 1) {
        DBG->selectCurrentRow();
        rows = {tGrid->currentRow()};
    }
    QList<int> movements;
    // Every row is checked before anything is deleted, and the first refusal throws, so nothing is
    // deleted. Example: with three rows selected and the second an invoice row, the throw carries
    // the invoice refusal, that row's text and the note that none was deleted.
    for (const int row : std::as_const(rows)) {
        auto value = [&](const char *field) {
            return tGrid->rowValue(row, tGrid->fieldByName(QLatin1String(field))->index());
        };
        const StatementRow statementRow{value("KAYNAK").toString(), value("CARIISLID").toInt(),
                                        value("TARIH").toDate(), rowText(*tGrid, row)};
        // A null SUBEID is passed to LockDate as -1.
        const QVariant branch = value("SUBEID");
        const QString problem = StatementRowDeleteProblem(
            statementRow, LockDate(branch.isNull() ? -1 : branch.toInt()));
        if (!problem.isEmpty()) {
            QString text = problem;
            // The row's name and the all-or-none note are added only when several rows were
            // selected; a single row gets the bare refusal.
            if (rows.size() > 1)
                text += QLatin1Char('\n') + TranslateText(QStringLiteral("Silinemeyen kayıt"))
                        + QStringLiteral(" : ") + statementRow.text + QLatin1Char('\n')
                        + TranslateText(QStringLiteral("Seçili kayıtlardan hiçbiri silinmedi."));
            throw EException(text);
        }
        movements.append(statementRow.movementId);
    }
    // Any answer other than Yes, Cancel included, stops here with nothing deleted.
    if (Prompts().askYesNoCancel(
            QString::number(rows.size()) + QLatin1Char(' ')
            + TranslateText(QStringLiteral("Adet Seçili Kayıt Silinecektir. Emin misiniz ? ")))
        != UserPrompts::Answer::Yes)
        return;
    QString error;
    if (!DeleteMovements(*tGrid->connection(), movements, &error))
        throw EException(error);
    reopenList();
}

void TFCARIDETAY::reopenList()
{
    // The current row's key values are saved before Filitrele rereads the list; with no current
    // row or an empty list the key stays empty and the position is left to the reread.
    const int before = tGrid->currentRow();
    QVariantList key;
    if (before >= 0 && !tGrid->isEmpty()) {
        for (const QString &field : tGrid->keyFields())
            key.append(tGrid->value(field));
    }
    Filitrele();
    if (key.isEmpty() || !tGrid->isActive())
        return;
    // Asks for the rows still missing up to index before + 1; e.g. before 150 with 100 rows loaded
    // asks for 51, and a position already loaded asks for 0.
    tGrid->fetchMore(qMax(0, before + 1 - tGrid->loadedRowCount()));
    const QStringList fields = tGrid->keyFields();
    const int last = qMin(tGrid->loadedRowCount() - 1, before + 1);
    // Only the rows from before - 1 to before + 1 are compared with the saved key, so a row moved
    // by one place is still found. Example: before 10 compares rows 9, 10 and 11.
    for (int row = qMax(0, before - 1); row <= last; ++row) {
        bool same = true;
        for (int k = 0; k < fields.size() && same; ++k)
            same = tGrid->rowValue(row, tGrid->fieldByName(fields.at(k))->index()) == key.at(k);
        if (same) {
            tGrid->setCurrentRow(row);
            return;
        }
    }
    // When the key is not found nearby, the cursor stays at the old index, clamped to the last
    // loaded row.
    tGrid->setCurrentRow(qMin(before, tGrid->loadedRowCount() - 1));
}
