/*
 * Manages the contract's plan lines in tPlan, a detail of tDBG linked by KONTRATID. setUpPlanLines
 * installs the defaults for a new line, the check before post, the grid keys and the two plan
 * buttons. keepPlanLine calls checkBrowseMode on tPlan before the user leaves a line or before a
 * command reads the stored lines. OdemePlaniOlusturExecute builds lines from the contract's price,
 * writes them to the database and reopens tPlan. CariHesabaAktarExecute reads the stored lines
 * back and hands them to TransferPlan. Adding a line and both commands save a contract being typed
 * first, through savedContractId.
 */
#include "business/contracts/ui/DTSozlesme2.h"

#include "business/contracts/ContractData.h"
#include "business/plans/PaymentPlan.h"
#include "business/shared/DataModule.h"
#include "core/Formats.h"
#include "core/Money.h"
#include "core/Prompts.h"
#include "core/SDM.h"
#include "core/Translate.h"
#include "core/dataset/SaveTransaction.h"
#include "core/db/SqlQuery.h"
#include "core/db/Statements.h"
#include "core/settings/Config.h"

#include <QItemSelectionModel>
#include <QPushButton>
#include <QShortcut>

// The contract's payment plan: its lines in the plan grid, "Ödeme Planı Oluştur" and
// "Cari Hesaba Aktar".

namespace {

// The first cash desk or bank by title: the account of new lines unless configured.
QVariant firstCashAccount(TVorlindDB &db)
{
    // Returns null when the query fails or no KASA or BANKA account exists. Ordering by UNVANI and
    // then CARIID makes the pick fixed when titles tie.
    SqlQuery query(db);
    if (!query.exec(QStringLiteral("SELECT CARIID FROM KPM_CARI WHERE TIP IN ('KASA','BANKA') "
                                   "ORDER BY UNVANI, CARIID"))
        || !query.next())
        return {};
    const QVariant account = query.value(0);
    query.finish();
    return account;
}

// The config default is the first account's id as text. A numeric setting wins, for example " 12 "
// gives 12, while a non-numeric one such as "abc" falls back to the first account.
QVariant configuredCashAccount(TVorlindDB &db)
{
    const QVariant first = firstCashAccount(db);
    const QString text = ReadConfig(QStringLiteral("Kontrat"),
                                    QStringLiteral("Standart Odeme Kasa ID"), first.toString());
    bool numeric = false;
    const int id = text.trimmed().toInt(&numeric);
    return numeric ? QVariant(id) : first;
}

// Returns 0 when the type is null, the query fails or no row matches.
double propertyTypeDownPayment(TVorlindDB &db, const QVariant &typeId)
{
    SqlQuery query(db);
    if (typeId.isNull()
        || !query.exec(QStringLiteral("SELECT PESINAT FROM DTODATIP WHERE ID = ?"), {typeId})
        || !query.next())
        return 0;
    const double amount = query.value(0).toDouble();
    query.finish();
    return amount;
}

// Copies the current plan row. A null KUR counts as rate 1.0, while other nulls take the QVariant
// conversion results: 0, an invalid date or empty text.
PlanLine lineOf(const TDDSet &ds)
{
    PlanLine line;
    line.kind = ds.value(QStringLiteral("TURU")).toInt();
    line.date = ds.value(QStringLiteral("TARIH")).toDate();
    line.instalments = ds.value(QStringLiteral("TAKSIT")).toInt();
    line.amount = ds.value(QStringLiteral("TUTAR")).toDouble();
    line.currency = ds.value(QStringLiteral("DOVIZ")).toString();
    const QVariant rate = ds.value(QStringLiteral("KUR"));
    line.rate = rate.isNull() ? 1.0 : rate.toDouble();
    line.cashAccount = ds.value(QStringLiteral("KASAID"));
    return line;
}

// Returns StandardBranchId as an int, or null when it does not parse as a number.
QVariant branchValue()
{
    bool numeric = false;
    const int branch = StandardBranchId.toInt(&numeric);
    return numeric ? QVariant(branch) : QVariant();
}

} // namespace

void TFDTSozlesme2::setUpPlanLines()
{
    // A line typed by hand: its defaults, and what it must hold before it is kept.
    tPlan->onNewRecord.add([this](TDDSet &ds) {
        // The new line is among the rows already: the stored lines tell.
        const bool hasLines
            = HasPlanLines(connection(), tDBG->value(QStringLiteral("KONTRATID")).toInt());
        // Each new line reads the database twice, once for the stored lines and once for the first
        // cash account. The instalment count defaults to 40 unless the Kontrat setting "Standart
        // Taksit Sayısı" is set.
        const PlanLine line = NewPlanLineDefaults(
            hasLines, ProgramDate(),
            ReadConfigInt(QStringLiteral("Kontrat"), QStringLiteral("Standart Taksit Sayısı"), 40),
            firstCashAccount(connection()));
        ds.setValue(QStringLiteral("TURU"), line.kind);
        // The line date is stored as midnight of that day.
        ds.setValue(QStringLiteral("TARIH"), QDateTime(line.date, QTime(0, 0)));
        ds.setValue(QStringLiteral("TAKSIT"), line.instalments);
        ds.setValue(QStringLiteral("KASAID"), line.cashAccount);
        ds.setValue(QStringLiteral("DOVIZ"), line.currency);
        ds.setValue(QStringLiteral("KUR"), line.rate);
    });
    // A line that PlanLineProblem rejects is not posted. An accepted line has TUTAR rounded by
    // RoundMoney before it is written.
    tPlan->beforePost.add([](TDDSet &ds) {
        const QString problem = PlanLineProblem(lineOf(ds));
        if (!problem.isEmpty())
            throw EException(problem);
        ds.setValue(QStringLiteral("TUTAR"),
                    RoundMoney(ds.value(QStringLiteral("TUTAR")).toDouble()));
    });
    // A changed line is kept when the user moves to another line.
    connect(PlanGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        // Skipped while addPlanLine appends, because the append itself moves the current row.
        if (!m_addingPlanLine)
            runGuarded([this] { keepPlanLine(); });
    });
    // Insert adds a line, Ctrl+Delete deletes the current one (asked first).
    auto *add = new QShortcut(QKeySequence(Qt::Key_Insert), PlanGrid, nullptr, nullptr,
                              Qt::WidgetShortcut);
    connect(add, &QShortcut::activated, this, [this] { runGuarded([this] { addPlanLine(); }); });
    auto *remove = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete), PlanGrid, nullptr,
                                 nullptr, Qt::WidgetShortcut);
    connect(remove, &QShortcut::activated, this,
            [this] { runGuarded([this] { deletePlanLine(); }); });
    connect(BtnOdemePlaniOlustur, &QPushButton::clicked, this,
            [this] { runGuarded([this] { OdemePlaniOlusturExecute(); }); });
    connect(BtnCariHesabaAktar, &QPushButton::clicked, this,
            [this] { runGuarded([this] { CariHesabaAktarExecute(); }); });
}

void TFDTSozlesme2::keepPlanLine()
{
    // A closed tPlan passes. Otherwise a line that cannot be left, for example one refused in
    // beforePost, raises tPlan's error.
    if (tPlan->isActive() && !tPlan->checkBrowseMode())
        throw EException(tPlan->lastError().text);
}

void TFDTSozlesme2::addPlanLine()
{
    // Throws when there is no contract. A contract being typed is saved first, so the master of
    // the new line has a stored KONTRATID.
    savedContractId();
    // tPlan is closed while the list view shows, so it is opened here when needed.
    if (!tPlan->isActive() && !tPlan->open())
        throw EException(tPlan->lastError().text);
    keepPlanLine();
    // The grid moves to the new line as it is added: that move keeps nothing.
    m_addingPlanLine = true;
    const bool added = tPlan->append();
    m_addingPlanLine = false;
    if (!added)
        throw EException(tPlan->lastError().text);
}

void TFDTSozlesme2::deletePlanLine()
{
    if (!tPlan->isActive() || tPlan->isEmpty())
        return;
    // An unsaved new line is cancelled without asking.
    if (tPlan->state() == TDDSet::State::Insert) {
        tPlan->cancel();
        return;
    }
    if (!Prompts().askConfirm(
            TranslateText(QStringLiteral("Ödeme planı satırı silinecektir. Emin misiniz ?"))))
        return;
    if (!tPlan->deleteRecord())
        throw EException(tPlan->lastError().text);
}

// Throws when there is no contract. A contract being edited is posted in its own transaction and
// then put back into edit, while a browsing one is used as it is. The KONTRATID is read after any
// post.
int TFDTSozlesme2::savedContractId()
{
    if (!tDBG->isActive() || (tDBG->isEmpty() && !dsDBG->isEditing()))
        throw EException(TranslateText(QStringLiteral("Kayıt Yok!")));
    if (dsDBG->isEditing()) {
        dsDBG->updateRecord();
        RunSaveTransaction(connection(), {tDBG}, [this] {
            if (!tDBG->post())
                throw EException(tDBG->lastError().text);
        });
        editRecord();
    }
    return tDBG->value(QStringLiteral("KONTRATID")).toInt();
}

void TFDTSozlesme2::OdemePlaniOlusturExecute()
{
    TVorlindDB &db = connection();
    const int contract = savedContractId();
    // Refused while any stored line exists for the contract.
    if (HasPlanLines(db, contract))
        throw EException(PlanExistsText());
    if (!Prompts().askConfirm(
            TranslateText(QStringLiteral("Ödeme Planı Oluşturulacaktır. Emin misiniz ?"))))
        return;
    PlanRequest request;
    // TAKSITSAYI 0 is a cash sale, and any other value an instalment sale.
    request.instalmentSale = tDBG->value(QStringLiteral("TAKSITSAYI")).toInt() != 0;
    request.price = tDBG->value(QStringLiteral("SATISFIYAT")).toDouble();
    request.downPayment = propertyTypeDownPayment(db, tDBG->value(QStringLiteral("DTODATIPID")));
    // This uses a different setting and default (52) from the 40 used for lines typed by hand.
    request.instalments
        = ReadConfigInt(QStringLiteral("Kontrat"), QStringLiteral("DT Standart Taksit Sayısı"), 52);
    request.today = ProgramDate();
    request.cashAccount = configuredCashAccount(db);
    request.contractNo = tDBG->value(QStringLiteral("KONTRATNO")).toString();
    QString error;
    const std::optional<QList<PlanLine>> lines = NewPlanLines(request, &error);
    // NewPlanLines or WritePlanLines fills error on failure, and either failure is thrown.
    if (!lines || !WritePlanLines(db, contract, *lines, &error))
        throw EException(error);
    // Reopens tPlan so the grid shows the lines written directly to the database.
    tPlan->CloseOpen();
}

void TFDTSozlesme2::CariHesabaAktarExecute()
{
    TVorlindDB &db = connection();
    // A line still being typed is kept first, so ReadPlanLines finds it stored.
    keepPlanLine();
    PlanTransfer transfer;
    transfer.contractId = savedContractId();
    QString error;
    const std::optional<QList<PlanLine>> lines = ReadPlanLines(db, transfer.contractId, &error);
    if (!lines)
        throw EException(error);
    transfer.contractNo = tDBG->value(QStringLiteral("KONTRATNO")).toString();
    transfer.memberAccount = memberAccount();
    transfer.userCode = FSDM ? FSDM->User : QString();
    transfer.userId = FSDM ? FSDM->UserID : 0;
    transfer.branchId = branchValue();
    transfer.today = ProgramDate();
    // A non-empty text stops the transfer before the user is asked anything.
    const QString refusal = PlanTransferRefusal(db, transfer, *lines);
    if (!refusal.isEmpty())
        throw EException(refusal);
    if (!Prompts().askConfirm(TranslateText(
            QStringLiteral("Peşinat ve taksitler cari hesaba aktarılacak ve planlamada takibe "
                           "alınacaktır . Lütfen Onaylayınız."))))
        return;
    const QVariant invoice = tDBG->value(QStringLiteral("FATID"));
    // With no invoice, the user may issue one first. Declining continues the transfer without an
    // invoice.
    if ((invoice.isNull() || invoice.toInt() == 0)
        && Prompts().askConfirm(TranslateText(
            QStringLiteral("Faturası kesilmemiş. Öncelikle fatura kesmek ister misiniz?"))))
        FaturaKesExecute();
    // FATID is read again because FaturaKesExecute may have filled it. Both 0 and null become a
    // null invoiceId.
    const QVariant issued = tDBG->value(QStringLiteral("FATID"));
    transfer.invoiceId = issued.isNull() || issued.toInt() == 0 ? QVariant() : issued;
    if (!TransferPlan(db, transfer, *lines, &error))
        throw EException(error);
    Prompts().showInfo(TranslateText(QStringLiteral("Ödemeler Cari Hesaba İşlenmiştir.")));
}
