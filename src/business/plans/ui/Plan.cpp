/*
 * Shows the cash desk and bank movements between the two dates of the date bar, tints the rows
 * that are not realised, and fills the balance panel on every refresh. Filitrele fills any empty
 * dates, reads the balance, and then lets the base class reload the list with the conditions from
 * addListConditions. GerceklestiExecute, TopluTarihExecute and ASilExecute share one order of
 * work: take the rows from selectedPlanningRows, confirm with their count, check each row, write
 * the accepted ids in one call, then refresh. Ekle and Yenile open TFOdemeAl and refresh only when
 * it is accepted.
 */
#include "business/plans/ui/Plan.h"

#include "business/accounts/PaymentEntry.h"
#include "business/plans/CollectionPlanning.h"
#include "business/shared/DataModule.h"
#include "business/shared/LedgerSchema.h"
#include "business/shared/ui/PlannedRowColor.h"
#include "core/Formats.h"
#include "core/Prompts.h"
#include "core/SDM.h"
#include "core/Session.h"
#include "core/Translate.h"
#include "core/db/Statements.h"
#include "core/settings/Config.h"
#include "security/LockDate.h"
#include "stdforms/ui/FormOpeners.h"
#include "stdforms/ui/FormRegistry.h"

#include <QCheckBox>
#include <QDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace {

const QString kPlanAmountFormat = QStringLiteral("###,###.##");

// The count put in front of each confirmation question.
int countText(const QList<PlanningRow> &rows)
{
    return static_cast<int>(rows.size());
}

} // namespace

TFPlan::TFPlan(QWidget *parent)
    : TFStdDev(parent)
{
    setObjectName(QStringLiteral("FPlan"));
    setWindowTitle(QStringLiteral("Planlama"));
    resize(1100, 640);
    tDBG->eTableName = StatementView;
    tDBG->eOrder = StatementOrder;
    tDBG->setKeyFields(StatementKey);
    setDateBarField(QStringLiteral("TARIH"), 0);
    CBSadecePlanlananlar = new QCheckBox(QStringLiteral("Sadece Planlananları Göster"));
    CBSadecePlanlananlar->setObjectName(QStringLiteral("CBSadecePlanlananlar"));
    addDateBarWidget(CBSadecePlanlananlar);
    // The checkbox's starting state comes from the setting under the window title, and is read
    // only when a database is open.
    if (FSDM && FSDM->DB)
        CBSadecePlanlananlar->setChecked(
            ReadConfig(captionSection(), QStringLiteral("Acilista Sadece Planlananlari Goster"),
                       QStringLiteral("0"))
            == QLatin1String("1"));
    // Connected only after the starting state is set, so reading the setting does not filter the
    // list a second time during construction; each later toggle reloads the list inside
    // runGuarded.
    connect(CBSadecePlanlananlar, &QCheckBox::toggled, this,
            [this] { runGuarded([this] { Filitrele(); }); });
    buildList();
    buildBalancePanel();
    AGerceklesti
        = addMenuItem(QString(), QStringLiteral("Seçili Satırları Gerçekleşti Konumuna Al"),
                      [this] { GerceklestiExecute(); });
    AGerceklesti->setObjectName(QStringLiteral("AGerceklesti"));
    ATopluTarih = addMenuItem(QString(), QStringLiteral("Toplu halde tarih değiştirme"),
                              [this] { TopluTarihExecute(); });
    ATopluTarih->setObjectName(QStringLiteral("ATopluTarih"));
    // A copy of a row of the view would make no movement.
    ACogalt->setVisible(false);
}

QString TFPlan::captionSection() const
{
    return windowTitle();
}

void TFPlan::buildList()
{
    QList<GridColumn> columns{
        GridColumn::date(QStringLiteral("TARIH"), QStringLiteral("Tarih")),
        GridColumn::text(QStringLiteral("CARIUNVANI"), QStringLiteral("Kasa / Banka"), 150),
        GridColumn::text(QStringLiteral("ACIKLAMA"), QStringLiteral("Açıklama"), 250),
        GridColumn::text(QStringLiteral("EVRAKNO"), QStringLiteral("Evrak No"), 110),
        GridColumn::text(QStringLiteral("CARIUNVANI2"), QStringLiteral("Karşı Hesap"), 150),
        GridColumn::number(QStringLiteral("BORC"), QStringLiteral("Borç"), kPlanAmountFormat, 100),
        GridColumn::number(QStringLiteral("ALACAK"), QStringLiteral("Alacak"), kPlanAmountFormat,
                           100),
        GridColumn::check(QStringLiteral("GERCEKLESTI"), QStringLiteral("Gerçekleşti")),
        GridColumn::text(QStringLiteral("SUBEADI"), QStringLiteral("Şube Adı"), 110),
    };
    // These hidden fields are still loaded because selectedPlanningRows reads CARIISLID, SUBEID,
    // MUHFC and ISLEMTURU from each row by name.
    for (const char *hidden : {"CARIISLID", "SUBEID", "MUHFC", "ISLEMTURU", "KAYNAK", "CARITIP"})
        columns.append(GridColumn::text(QLatin1String(hidden), QLatin1String(hidden)).hidden());
    DBG->setColumns(columns);
    // GERCEKLESTI 0 marks a row that is only planned and gets PlannedRowColor; a null value also
    // converts to 0 and is tinted too. An invalid QColor leaves the grid's normal colour.
    DBG->setRowColorHook([](DataGrid &grid, int row) {
        return grid.rowValue(row, QStringLiteral("GERCEKLESTI")).toInt() == 0 ? PlannedRowColor()
                                                                              : QColor();
    });
}

void TFPlan::buildBalancePanel()
{
    auto *panel = new QWidget(TSG);
    panel->setObjectName(QStringLiteral("PBakiye"));
    auto *layout = new QGridLayout(panel);
    layout->setContentsMargins(6, 4, 6, 4);
    // Each box is a read-only, right-aligned field with its caption above it in the same column.
    // Click focus keeps tabbing from stopping on these display-only fields.
    const auto box = [&](int column, const QString &caption, const QString &name) {
        auto *label = new QLabel(caption, panel);
        auto *edit = new QLineEdit(panel);
        edit->setObjectName(name);
        edit->setReadOnly(true);
        edit->setFocusPolicy(Qt::ClickFocus);
        edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setBuddy(edit);
        layout->addWidget(label, 0, column);
        layout->addWidget(edit, 1, column);
        return edit;
    };
    EAcilisDevri = box(0, QStringLiteral("Açılış Devri"), QStringLiteral("EAcilisDevri"));
    EDonemBorc = box(1, QStringLiteral("Dönem Borç"), QStringLiteral("EDonemBorc"));
    EDonemAlacak = box(2, QStringLiteral("Dönem Alacak"), QStringLiteral("EDonemAlacak"));
    EDonemBakiye = box(3, QStringLiteral("Dönem Bakiye"), QStringLiteral("EDonemBakiye"));
    EKapanisDevri = box(4, QStringLiteral("Kapanış Devri"), QStringLiteral("EKapanisDevri"));
    // The panel is added to TSG's layout, so it sits below the list.
    TSG->layout()->addWidget(panel);
}

// Worked case: with both boxes empty, a program date of 10 March and the default of 6 days, the
// range becomes 10 to 16 March. A first date already typed is kept, and only the empty box is
// filled.
void TFPlan::Filitrele()
{
    // Empty boxes start on today and the configured number of days after it (the last date
    // first: a first date after the last one moves the last one).
    const QDate first = SDTP1->isEmpty() ? ProgramDate() : SDTP1->date();
    if (SDTP2->isEmpty())
        SDTP2->setDate(first.addDays(
            ReadConfigInt(QStringLiteral("Planlama"), QStringLiteral("Acilistaki gun sayisi"), 6)));
    if (SDTP1->isEmpty())
        SDTP1->setDate(first);
    // The balance is read before the base class reloads the list, so a failed balance read throws
    // before the list is refreshed.
    showBalance();
    TFStdDev::Filitrele();
}

void TFPlan::showBalance()
{
    // Uses the grid's own connection and falls back to the data module's. With neither, the panel
    // keeps its old figures.
    TVorlindDB *db = tGrid->connection() ? tGrid->connection() : (FSDM ? FSDM->DB : nullptr);
    if (!db)
        return;
    QString error;
    const std::optional<PlanningBalance> balance
        = ReadPlanningBalance(*db, SDTP1->date(), SDTP2->date(), FGridFilter, BranchFilter, &error);
    if (!balance)
        throw EException(TranslateText(QStringLiteral("Bakiye okunamadı")) + QStringLiteral(" : ")
                         + error);
    EAcilisDevri->setText(FormatPlanningAmount(balance->opening));
    EDonemBorc->setText(FormatPlanningAmount(balance->debit));
    EDonemAlacak->setText(FormatPlanningAmount(balance->credit));
    EDonemBakiye->setText(FormatPlanningAmount(balance->balance()));
    EKapanisDevri->setText(FormatPlanningAmount(balance->closing()));
}

// Rows are limited to the current user only when a data module exists, the user level is below 5,
// and the setting is "1". Otherwise `own` stays empty. Both `own` and the checkbox state go to
// PlanningListCondition.
void TFPlan::addListConditions(BoundText &conditions)
{
    std::optional<int> own;
    if (FSDM && UserLevel < 5
        && ReadConfig(QStringLiteral("Planlama"),
                      QStringLiteral("Kullanıcılar Sadece Kendi Planlamalarını Görebilirler"),
                      QStringLiteral("0"))
               == QLatin1String("1"))
        own = FSDM->UserID;
    AppendBoundCondition(conditions, PlanningListCondition(CBSadecePlanlananlar->isChecked(), own));
}

// An inactive or empty dataset gives no rows. Values are read by field name for each selected row
// index.
QList<PlanningRow> TFPlan::selectedPlanningRows()
{
    QList<PlanningRow> rows;
    if (!tGrid->isActive() || tGrid->isEmpty())
        return rows;
    QList<int> indexes = DBG->selectedRows();
    if (indexes.isEmpty() && tGrid->currentRow() >= 0)
        indexes = {tGrid->currentRow()};
    for (const int row : std::as_const(indexes)) {
        auto value = [&](const char *field) {
            return tGrid->rowValue(row, tGrid->fieldByName(QLatin1String(field))->index());
        };
        PlanningRow r;
        r.movementId = value("CARIISLID").toInt();
        r.date = value("TARIH").toDate();
        r.realised = value("GERCEKLESTI").toInt() != 0;
        r.integration = value("MUHFC").toInt();
        r.kind = value("ISLEMTURU").toString();
        const QVariant branch = value("SUBEID");
        // A null SUBEID becomes -1, and that value is what the commands pass to LockDate.
        r.branchId = branch.isNull() ? -1 : branch.toInt();
        // This text is only used to identify the row in messages.
        r.text = ShortDateText(r.date) + QLatin1Char(' ') + value("EVRAKNO").toString()
                 + QLatin1Char(' ') + value("ACIKLAMA").toString();
        rows.append(r);
    }
    return rows;
}

// Rows that have a problem are reported one by one and left out, while the rest are still written.
// For example, if three rows are selected and one has a problem, its message is shown and the
// other two are realised. Rows flagged through `skip` are dropped without a message.
void TFPlan::GerceklestiExecute()
{
    const QList<PlanningRow> rows = selectedPlanningRows();
    if (rows.isEmpty())
        throw EException(TranslateText(QStringLiteral("Kayıt Yok!")));
    if (!Prompts().askConfirm(QString::number(countText(rows))
                              + TranslateText(QStringLiteral(
                                  " Adet kaydın Gerçekleşti işareti konacaktır. Emin misiniz ? "))))
        return;
    const QDate today = ProgramDate();
    QList<int> ids;
    for (const PlanningRow &row : rows) {
        bool skip = false;
        const QString problem = RealiseProblem(row, today, &skip);
        if (!problem.isEmpty())
            Prompts().showInfo(problem + QLatin1Char('\n') + row.text);
        else if (!skip)
            ids.append(row.movementId);
    }
    QString error;
    // When every row was dropped, nothing is written, but the list is still refreshed below.
    if (!ids.isEmpty() && !RealiseMovements(*tGrid->connection(), ids, &error))
        throw EException(error);
    Filitrele();
}

// Unlike realising, a single row that may not be moved stops the whole command before any write.
// The user sees which row it was and that no date changed.
void TFPlan::TopluTarihExecute()
{
    const QList<PlanningRow> rows = selectedPlanningRows();
    if (rows.isEmpty())
        throw EException(TranslateText(QStringLiteral("Kayıt Yok!")));
    if (!Prompts().askConfirm(QString::number(countText(rows))
                              + TranslateText(QStringLiteral(
                                  " Adet kayıda tarih değişikliği yapılacaktır. Emin misiniz ? "))))
        return;
    // The prompt starts filled with today's program date. If the prompt is cancelled, the command
    // ends without a write.
    QString typed = ShortDateText(ProgramDate());
    if (!Prompts().askText(
            TranslateText(QStringLiteral("Yeni tarihi giriniz (gg.aa.yyyy formatında giriniz.)")),
            TranslateText(QStringLiteral("Tarih değiştirme")), &typed, false))
        return;
    const std::optional<QDate> newDate = ParseTypedDate(typed);
    if (!newDate) {
        Prompts().showInfo(
            TranslateText(QStringLiteral("Tarihi yanlış girdiniz. İşlem iptal edildi.")));
        return;
    }
    const QDate today = ProgramDate();
    QList<int> ids;
    for (const PlanningRow &row : rows) {
        // Each row is checked against the lock date of its own branch, so one selection can span
        // branches with different lock dates.
        const QString problem = RedateProblem(row, *newDate, LockDate(row.branchId), today);
        if (!problem.isEmpty())
            throw EException(problem + QLatin1Char('\n') + row.text + QLatin1Char('\n')
                             + TranslateText(QStringLiteral("Hiçbir kaydın tarihi değişmedi.")));
        ids.append(row.movementId);
    }
    QString error;
    if (!RedateMovements(*tGrid->connection(), ids, *newDate, &error))
        throw EException(error);
    Filitrele();
}

// An empty selection returns silently here, whereas the other commands throw "Kayıt Yok!".
void TFPlan::ASilExecute()
{
    const QList<PlanningRow> rows = selectedPlanningRows();
    if (rows.isEmpty())
        return;
    if (!Prompts().askConfirm(
            QString::number(countText(rows))
            + TranslateText(QStringLiteral(" Adet kayıt silinecektir. Emin misiniz ? "))))
        return;
    const QDate today = ProgramDate();
    QList<int> ids;
    // Rows that may not be deleted are reported and skipped, and the others are still deleted.
    for (const PlanningRow &row : rows) {
        const QString problem = PlanDeleteProblem(row, today, LockDate(row.branchId));
        if (problem.isEmpty()) {
            ids.append(row.movementId);
            continue;
        }
        Prompts().showInfo(TranslateText(QStringLiteral("Bu satır silinmeden atlandı. Nedeni : "))
                           + problem + QLatin1Char('\n') + row.text);
    }
    // The backup flag is read from the section named by the window title each time, so a changed
    // setting applies on the next delete.
    const bool backup
        = ReadConfig(captionSection(), QStringLiteral("Planlamada Silinen Kayitlar Yedeklensin"),
                     QStringLiteral("0"))
          == QLatin1String("1");
    QString error;
    if (!ids.isEmpty() && !DeletePlannedMovements(*tGrid->connection(), ids, backup, &error))
        throw EException(error);
    Filitrele();
}

// Clearing PaymentFilter and passing -1 opens the dialog without a movement. AYenileExecute
// instead sets the filter to the current movement and passes 1.
void TFPlan::AEkleExecute()
{
    PaymentFilter.clear();
    if (OpenStdForm(QStringLiteral("TFOdemeAl"), -1, QString(), true) == QDialog::Accepted)
        Filitrele();
}

void TFPlan::AYenileExecute()
{
    if (!tGrid->isActive() || tGrid->isEmpty() || tGrid->currentRow() < 0)
        throw EException(TranslateText(QStringLiteral("Kayıt Yok!")));
    // The filter comes from the current row's CARIISLID, not from the multi-row selection.
    PaymentFilter = PaymentFilterFor(tGrid->value(QStringLiteral("CARIISLID")).toInt());
    if (OpenStdForm(QStringLiteral("TFOdemeAl"), 1, QString(), true) == QDialog::Accepted)
        Filitrele();
}

void RegisterPlanForm()
{
    RegisterFormClass<TFPlan>(QStringLiteral("TFPlan"));
}
