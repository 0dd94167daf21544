/*
 * Provides the invoice window: a header data set (FATURA), its master-linked line set (FATISL),
 * and a payments set and a VAT summary that are filled only while their tab is shown. Data set
 * hooks apply the invoice rules. New rows get defaults, posts are checked, and lines are prepared
 * before they are kept. Each kept or deleted line recomputes the header totals and refuses a
 * negative total. Header edits copy a newly chosen account and recompute the totals. The
 * m_applying flag keeps the form's own writes from re-entering that path. The form registers
 * itself as the open invoice that the payment dialog reads.
 */
#include "business/invoices/ui/DTFatura.h"

#include "business/accounts/PaymentEntry.h"
#include "business/accounts/Statement.h"
#include "business/invoices/InvoiceRecord.h"
#include "business/shared/DataModule.h"
#include "business/shared/IdFilter.h"
#include "core/Formats.h"
#include "core/Money.h"
#include "core/Prompts.h"
#include "core/SDM.h"
#include "core/Translate.h"
#include "core/db/Statements.h"
#include "core/settings/Config.h"
#include "core/settings/StartupSettings.h"
#include "security/LockDate.h"
#include "stdforms/ui/FormOpeners.h"

#include <QDialog>
#include <QLabel>
#include <QTabWidget>
#include <QTableWidget>

namespace {

// The header values the totals are computed from: a change to one recomputes them.
const char *const kInvoiceTotalsInput[]
    = {"IND1", "INDORAN2", "IND3", "EK1", "EKORAN2", "EK3", "TURADI", "DOVIZKURU"};

// Insert counts as editing, so totals can be computed while the header set is still empty because
// a new invoice is being inserted.
bool invoiceEditing(const TDDSet &ds)
{
    return ds.state() == TDDSet::State::Edit || ds.state() == TDDSet::State::Insert;
}

// Sets a flag for the life of a scope.
class InvoiceApplying
{
public:
    // Restores the earlier value rather than clearing it, so nested scopes keep the flag set until
    // the outermost one ends. The destructor also restores it when an exception leaves the scope.
    explicit InvoiceApplying(bool &flag)
        : m_flag(flag)
        , m_before(flag)
    {
        m_flag = true;
    }
    ~InvoiceApplying() { m_flag = m_before; }

private:
    bool &m_flag;
    bool m_before;
};

} // namespace

// The computed fields are added before any set opens. installRules runs after the grids are built.
// Registration as the open invoice comes last.
TFDTFatura::TFDTFatura(QWidget *parent)
    : TFStdDev(parent)
    , tFatIsl(new TDDSet(this))
    , tOdeme(new TDDSet(this))
{
    setWindowTitle(QStringLiteral("Vorlind DerevOzira Fatura"));
    resize(1180, 800);
    tDBG->eTableName = QStringLiteral("FATURA");
    tDBG->eOrder = QStringLiteral("FATID DESC");
    // Opened on one invoice with "FATID=0" + id (contract) or "FATID=" + id (statement).
    tDBG->beforeOpen.add([](TDDSet &ds) { BindIdTerms(ds); });
    AddInvoiceComputedFields(*tDBG);

    tFatIsl->setObjectName(QStringLiteral("tFatIsl"));
    tFatIsl->eTableName = QStringLiteral("FATISL");
    tFatIsl->eOrder = QStringLiteral("FATISLID");
    // The lines follow the FATID of the current header row.
    tFatIsl->setMasterLink(tDBG, QStringLiteral("FATID"), QStringLiteral("FATID"));
    AddInvoiceLineComputedFields(*tFatIsl);
    tOdeme->setObjectName(QStringLiteral("tOdeme"));

    buildList();
    buildRecordPage();
    setRecordDetail(tFatIsl);
    installRules();
    RegisterOpenInvoice(this, [this] { return openInvoice(); });
}

void TFDTFatura::buildList()
{
    // Three lookup lists turn the ids in the invoice list into names.
    auto accounts = std::make_shared<LookupList>(
        QStringLiteral("SELECT CARIID, UNVANI FROM KPM_CARI ORDER BY UNVANI"),
        QStringLiteral("CARIID"), QStringLiteral("UNVANI"));
    auto dealers = std::make_shared<LookupList>(
        QStringLiteral("SELECT BAYIID, BAYI FROM BAYI ORDER BY BAYI"), QStringLiteral("BAYIID"),
        QStringLiteral("BAYI"));
    auto representatives = std::make_shared<LookupList>(
        QStringLiteral("SELECT SATISID, SATIST FROM SATIST ORDER BY SATIST"),
        QStringLiteral("SATISID"), QStringLiteral("SATIST"));
    DBG->setColumns({
        GridColumn::date(QStringLiteral("TARIH"), QStringLiteral("Tarih")),
        GridColumn::date(QStringLiteral("SAAT"), QStringLiteral("Saat"), QStringLiteral("hh:nn")),
        GridColumn::text(QStringLiteral("TUR"), QStringLiteral("Tür"), 45),
        GridColumn::text(QStringLiteral("FATGRUP"), QStringLiteral("Gurup"), 70),
        GridColumn::text(QStringLiteral("FATNO"), QStringLiteral("Fat No"), 90),
        GridColumn::lookupOf(QStringLiteral("CARIID"), QStringLiteral("Cari Ünvanı"), accounts,
                             200),
        GridColumn::date(QStringLiteral("VADE"), QStringLiteral("Vade")),
        GridColumn::text(QStringLiteral("ACIKLAMA"), QStringLiteral("Açıklama"), 200),
        GridColumn::number(QStringLiteral("TOPLAM"), QStringLiteral("Toplam"), AmountFormat(), 100),
        GridColumn::number(QStringLiteral("SIND"), QStringLiteral("SatırInd"), AmountFormat(), 90),
        GridColumn::number(QStringLiteral("GTOPLAM"), QStringLiteral("GToplam"), AmountFormat(),
                           100),
        GridColumn::text(QStringLiteral("UNVANI"), QStringLiteral("Ünvanı"), 180),
        GridColumn::text(QStringLiteral("ADRES1"), QStringLiteral("Adres 1"), 150),
        GridColumn::text(QStringLiteral("ADRES2"), QStringLiteral("Adres 2"), 150),
        GridColumn::text(QStringLiteral("ADRES3"), QStringLiteral("Adres 3"), 100),
        GridColumn::number(QStringLiteral("KAPANAN"), QStringLiteral("Kapanan Tutar"),
                           AmountFormat()),
        GridColumn::text(QStringLiteral("MFATID"), QStringLiteral("Merkezi FATID")),
        GridColumn::text(QStringLiteral("AKTARILDI"), QStringLiteral("Merkeze Aktarıldı")),
        GridColumn::text(QStringLiteral("USERID"), QStringLiteral("Hazırlayan UserID")),
        GridColumn::text(QStringLiteral("FDIZAYNID"), QStringLiteral("Fatura Dizayn ID")),
        GridColumn::date(QStringLiteral("KTARIH"), QStringLiteral("Hazırlanma Tarihi")),
        GridColumn::lookupOf(QStringLiteral("BAYIID"), QStringLiteral("Bayi"), dealers, 120),
        GridColumn::lookupOf(QStringLiteral("SATISTID"), QStringLiteral("Satış Tems"),
                             representatives, 120),
        GridColumn::text(QStringLiteral("FATID"), QStringLiteral("Fat.ID"), 60),
    });
    // The line grid. The hidden id and currency columns keep those values in the grid without
    // showing them.
    RDBD->setColumns({
        GridColumn::text(QStringLiteral("ACIKLAMA"), QStringLiteral("Açıklama"), 240),
        GridColumn::number(QStringLiteral("ADET"), QStringLiteral("Adet"), QString(), 60),
        GridColumn::number(QStringLiteral("BFIYAT"), QStringLiteral("BFiyat"), AmountFormat(), 90),
        GridColumn::number(QStringLiteral("SATIRIND"), QStringLiteral("Ind%"), QString(), 50),
        GridColumn::number(QStringLiteral("SATIRIND2"), QStringLiteral("Ind2%"), QString(), 50),
        GridColumn::text(QStringLiteral("FBIRIM"), QStringLiteral("FBIRIM"), 60),
        GridColumn::number(QStringLiteral("FADET"), QStringLiteral("FADET"), QString(), 55),
        GridColumn::text(QStringLiteral("HESAPID"), QStringLiteral("HESAPID"), 60),
        GridColumn::number(QStringLiteral("KDV"), QStringLiteral("KDV"), QString(), 45),
        GridColumn::number(QStringLiteral("FBFIYAT"), QStringLiteral("FBFIYAT"), AmountFormat(),
                           80),
        GridColumn::number(QStringLiteral("ARATOPLAM"), QStringLiteral("Ara Toplam"),
                           AmountFormat(), 95),
        GridColumn::number(QStringLiteral("NFIYAT"), QStringLiteral("NFIYAT"), AmountFormat(), 85),
        GridColumn::number(QStringLiteral("TOPLAM"), QStringLiteral("TOPLAM"), AmountFormat(), 95),
        GridColumn::text(QStringLiteral("FATISLID"), QStringLiteral("FATISLID")).hidden(),
        GridColumn::text(QStringLiteral("FATID"), QStringLiteral("FATID")).hidden(),
        GridColumn::text(QStringLiteral("STOKID"), QStringLiteral("STOKID")).hidden(),
        GridColumn::text(QStringLiteral("HTESTID"), QStringLiteral("HTESTID")).hidden(),
        GridColumn::text(QStringLiteral("SATISTID"), QStringLiteral("SATISTID")).hidden(),
        GridColumn::text(QStringLiteral("DOVIZKODU"), QStringLiteral("DOVIZKODU")).hidden(),
        GridColumn::text(QStringLiteral("DOVIZKURU"), QStringLiteral("DOVIZKURU")).hidden(),
    });
}

void TFDTFatura::installRules()
{
    // The user id is 0 when FSDM is null.
    tDBG->onNewRecord.add([](TDDSet &ds) {
        SetNewInvoiceDefaults(ds, CurrentDateTime(), FSDM ? FSDM->UserID : 0, Startup.mainCurrency,
                              StandardBranchId);
    });
    // The defaults of a new invoice are no change of the user's: they copy and compute nothing.
    tDBG->beforeInsert.add([this](TDDSet &) { m_applying = true; });
    tDBG->afterInsert.add([this](TDDSet &) { m_applying = false; });
    // Order of checks: account, then header discounts and additions, then totals. Each refusal is
    // an EException thrown from the hook, and FaturaToplamBul throws too when the grand total
    // would be negative.
    tDBG->beforePost.add([this](TDDSet &ds) {
        if (!IsInvoiceAccount(ds.value(QStringLiteral("CARIID"))))
            throw EException(
                TranslateText(QStringLiteral("Faturanın firmasını (cari hesap) seçiniz.")));
        const QString problem = InvoiceHeaderProblem(InvoiceHeaderOf(ds));
        if (!problem.isEmpty())
            throw EException(problem);
        // Writes totals from the stored lines into the header before it is kept.
        FaturaToplamBul();
    });

    tFatIsl->onNewRecord.add([](TDDSet &ds) { SetNewInvoiceLineDefaults(ds); });
    // The line is checked and filled first, so refuseNegative reads its prepared values, counting
    // this line as typed.
    tFatIsl->beforePost.add([this](TDDSet &ds) {
        PrepareInvoiceLine(ds);
        refuseNegative(CurrentLine::Typed);
    });
    // The line is now stored, so the recompute includes it.
    tFatIsl->afterPost.add([this](TDDSet &) { FaturaToplamBul(); });
    // Left: the totals are tested as if the line were already gone.
    tFatIsl->beforeDelete.add([this](TDDSet &) { refuseNegative(CurrentLine::Left); });
    tFatIsl->afterDelete.add([this](TDDSet &) { FaturaToplamBul(); });

    // Every header field change goes through headerChanged, which itself skips writes made by the
    // form.
    connect(dsDBG, &TDataSource::fieldsChanged, this,
            [this] { runGuarded([this] { headerChanged(); }); });
    // Takes a fresh baseline of the account and the totals inputs for each record shown. Moving to
    // another invoice therefore neither copies its stored account nor recomputes its totals; only
    // later edits that differ from the baseline do.
    connect(dsDBG, &TDataSource::recordChanged, this, [this] {
        m_account = tDBG->isActive() && !tDBG->isEmpty() ? tDBG->value(QStringLiteral("CARIID"))
                                                         : QVariant();
        m_totalsInput.clear();
        if (tDBG->isActive() && !tDBG->isEmpty()) {
            for (const char *field : kInvoiceTotalsInput)
                m_totalsInput.append(tDBG->value(QLatin1String(field)));
        }
        runGuarded([this] {
            reopenPayments();
            showVatSummary();
        });
    });
}

TVorlindDB &TFDTFatura::connection() const
{
    // The header set's own connection is preferred, with FSDM->DB as the fallback.
    TVorlindDB *db = tDBG->connection() ? tDBG->connection() : (FSDM ? FSDM->DB : nullptr);
    if (!db)
        throw EException(TranslateText(QStringLiteral("Veritabanı bağlantısı yok")));
    return *db;
}

bool TFDTFatura::fiveDecimals() const
{
    // Read from the configuration on every call, keyed by the window title. Only the value "1"
    // turns five-decimal rounding on; the default "0" leaves it off.
    return ReadConfig(windowTitle(), QStringLiteral("Kusurati 5 haneye yuvarla"),
                      QStringLiteral("0"))
           == QLatin1String("1");
}

double TFDTFatura::FrYTL(double x) const
{
    return ::FrYTL(x, fiveDecimals());
}

void TFDTFatura::FaturaToplamBul()
{
    // Nothing to compute without an active set, or on an empty set that is not inserting a new
    // invoice.
    if (!tDBG->isActive() || (tDBG->isEmpty() && !invoiceEditing(*tDBG)))
        return;
    const InvoiceTotals totals = ::FaturaToplamBul(
        InvoiceHeaderOf(*tDBG), InvoiceLinesOf(*tFatIsl, CurrentLine::Stored), fiveDecimals());
    {
        // The scope keeps the fieldsChanged signals raised by ApplyInvoiceTotals out of
        // headerChanged. It ends before showVatSummary and the throw below.
        InvoiceApplying applying(m_applying);
        ApplyInvoiceTotals(*tDBG, totals);
    }
    showVatSummary();
    // The totals are written into the header even when negative; the throw then refuses the
    // operation that called this.
    if (IsNegativeInvoiceTotal(totals, tDBG->value(QStringLiteral("TURADI")).toString()))
        throw EException(NegativeInvoiceTotalText());
}

// `current` decides whether the line being posted or deleted counts, so the test sees the invoice
// as it would be afterwards.
void TFDTFatura::refuseNegative(CurrentLine current)
{
    if (!tDBG->isActive())
        return;
    const InvoiceHeader header = InvoiceHeaderOf(*tDBG);
    // A discount or addition out of bounds is the reason, not the total it gives.
    if (const QString problem = InvoiceHeaderProblem(header); !problem.isEmpty())
        throw EException(problem);
    const InvoiceTotals totals
        = ::FaturaToplamBul(header, InvoiceLinesOf(*tFatIsl, current), fiveDecimals());
    if (IsNegativeInvoiceTotal(totals, header.TURADI))
        throw EException(NegativeInvoiceTotalText());
}

// Ignores changes the form makes itself and changes made outside edit or insert state.
void TFDTFatura::headerChanged()
{
    if (m_applying || !invoiceEditing(*tDBG))
        return;
    InvoiceApplying applying(m_applying);
    const QVariant account = tDBG->value(QStringLiteral("CARIID"));
    // The account data is copied only when CARIID differs from the last one seen. The result of
    // CopyInvoiceAccount is not used.
    if (account != m_account) {
        m_account = account;
        CopyInvoiceAccount(*tDBG, connection(), ProgramDate());
    }
    QVariantList input;
    for (const char *field : kInvoiceTotalsInput)
        input.append(tDBG->value(QLatin1String(field)));
    // Edits outside the totals inputs, such as ACIKLAMA, stop here without recomputing.
    if (input == m_totalsInput)
        return;
    m_totalsInput = input;
    // Shown at once; a negative total is refused when the invoice is saved.
    ApplyInvoiceTotals(*tDBG, ::FaturaToplamBul(InvoiceHeaderOf(*tDBG),
                                                InvoiceLinesOf(*tFatIsl, CurrentLine::Stored),
                                                fiveDecimals()));
    showVatSummary();
}

void TFDTFatura::AKaydetExecute()
{
    // The open grid editor and the pending header edits are pushed into the data sets before the
    // checks below read them.
    RDBD->commitOpenEditor();
    dsDBG->updateRecord();
    // An invoice written elsewhere (the contract's sale invoice) gets its totals when saved.
    if (tDBG->isActive() && !tDBG->isEmpty() && !invoiceEditing(*tDBG)
        && !tFatIsl->hasUnsentChanges())
        FaturaToplamBul();
    TFStdDev::AKaydetExecute();
}

bool TFDTFatura::acceptsRowDelete()
{
    // The invoice's examination cards and lines are handled before the row itself is deleted. A
    // failure throws, so the row delete does not go ahead.
    DeleteInvoiceDetails(connection(), tGrid->value(QStringLiteral("FATID")));
    return true;
}

std::optional<OpenInvoice> TFDTFatura::openInvoice() const
{
    // A new invoice being inserted has no FATID yet, so it counts as no open invoice.
    if (!tDBG->isActive() || tDBG->isEmpty() || tDBG->state() == TDDSet::State::Insert)
        return std::nullopt;
    OpenInvoice invoice;
    invoice.FATID = tDBG->value(QStringLiteral("FATID")).toLongLong();
    const QVariant date = tDBG->value(QStringLiteral("TARIH"));
    // A null TARIH gives an invalid QDate.
    invoice.TARIH = date.isNull() ? QDate() : date.toDateTime().date();
    invoice.FATNO = tDBG->value(QStringLiteral("FATNO")).toString();
    invoice.CARIID = tDBG->value(QStringLiteral("CARIID"));
    invoice.GTOPLAM = tDBG->value(QStringLiteral("GTOPLAM")).toDouble();
    return invoice;
}

// Payments -----------------------------------------------------------------------------------

void TFDTFatura::tabChanged()
{
    // Both tabs are filled only while shown, so switching tabs refreshes them.
    reopenPayments();
    showVatSummary();
}

void TFDTFatura::reopenPayments()
{
    // Cleared first, so no stale figures remain when the early return below is taken.
    tOdeme->close();
    LToplamOdeme->clear();
    LKalanOdeme->clear();
    // Read only while the tab is shown, and only for an invoice that is saved.
    if (PCAlt->currentWidget() != TSOdeme || !openInvoice())
        return;
    SetUpInvoicePayments(*tOdeme, tDBG->value(QStringLiteral("CARIID")),
                         tDBG->value(QStringLiteral("FATID")));
    if (!tOdeme->open())
        throw EException(tOdeme->lastError().text);
    tOdeme->recordCount();
    Decimal paid;
    const int credit = tOdeme->fieldByName(QStringLiteral("ALACAK"))->index();
    const int debit = tOdeme->fieldByName(QStringLiteral("BORC"))->index();
    // Paid = sum of ALACAK minus BORC: rows of 300 credit and 50 debit give 250. Against a GTOPLAM
    // of 1000, 750 remains.
    for (int row = 0; row < tOdeme->loadedRowCount(); ++row)
        paid += Decimal::fromDouble(tOdeme->rowValue(row, credit).toDouble())
                - Decimal::fromDouble(tOdeme->rowValue(row, debit).toDouble());
    const Decimal total = Decimal::fromDouble(tDBG->value(QStringLiteral("GTOPLAM")).toDouble());
    LToplamOdeme->setText(paid.toText(2));
    LKalanOdeme->setText((total - paid).toText(2));
}

void TFDTFatura::OdemeEkleExecute()
{
    // The payment belongs to the invoice as saved.
    if (!openInvoice() || tDBG->modified() || tFatIsl->hasUnsentChanges())
        throw EException(TranslateText(QStringLiteral("Önce faturayı kaydediniz.")));
    // Clears PaymentFilter before opening the payment dialog, which reads the invoice through
    // CurrentOpenInvoice, and reloads the payments once the dialog returns.
    PaymentFilter.clear();
    OpenStdForm(QStringLiteral("TFOdemeAl"), -1, QString(), true);
    reopenPayments();
}

void TFDTFatura::OdemeYenileExecute()
{
    if (!tOdeme->isActive() || tOdeme->isEmpty() || tOdeme->currentRow() < 0)
        throw EException(TranslateText(QStringLiteral("Kayıt Yok!")));
    // Opens the dialog filtered to the selected movement's CARIISLID.
    PaymentFilter = PaymentFilterFor(tOdeme->value(QStringLiteral("CARIISLID")).toInt());
    OpenStdForm(QStringLiteral("TFOdemeAl"), 1, QString(), true);
    reopenPayments();
}

void TFDTFatura::OdemeSilExecute()
{
    if (!tOdeme->isActive() || tOdeme->isEmpty() || tOdeme->currentRow() < 0)
        throw EException(TranslateText(QStringLiteral("Kayıt Yok!")));
    if (!Prompts().askConfirm(TranslateText(QStringLiteral("Silinecektir ; Emin misiniz ?"))))
        return;
    // A null SUBEID passes -1 to LockDate. StatementRowDeleteProblem must return empty before any
    // movement is deleted.
    const QVariant branch = tOdeme->value(QStringLiteral("SUBEID"));
    const StatementRow row{tOdeme->value(QStringLiteral("KAYNAK")).toString(),
                           tOdeme->value(QStringLiteral("CARIISLID")).toInt(),
                           tOdeme->value(QStringLiteral("TARIH")).toDate(),
                           tOdeme->value(QStringLiteral("EVRAKNO")).toString()};
    const QString problem
        = StatementRowDeleteProblem(row, LockDate(branch.isNull() ? -1 : branch.toInt()));
    if (!problem.isEmpty())
        throw EException(problem);
    QString error;
    if (!DeleteMovements(*tOdeme->connection(), {row.movementId}, &error))
        throw EException(error);
    reopenPayments();
}

// VAT summary --------------------------------------------------------------------------------

void TFDTFatura::showVatSummary()
{
    // Filled only while the VAT tab is shown; the rows are cleared before the early return for an
    // empty set.
    if (PCAlt->currentWidget() != TSKDV)
        return;
    GKDV->setRowCount(0);
    if (!tDBG->isActive() || (tDBG->isEmpty() && !invoiceEditing(*tDBG)))
        return;
    const QList<VatSummaryRow> rows = InvoiceVatSummary(
        InvoiceHeaderOf(*tDBG), InvoiceLinesOf(*tFatIsl, CurrentLine::Stored), fiveDecimals());
    GKDV->setRowCount(rows.size());
    for (int r = 0; r < rows.size(); ++r) {
        const VatSummaryRow &row = rows.at(r);
        // Four columns: rate, taxable base, VAT and withheld VAT.
        const QString texts[]
            = {FieldText(row.KDVORAN, FieldKind::Float), FormatAmount(row.MATRAH, 2),
               FormatAmount(row.KDVTUTAR, 2), FormatAmount(row.TEVKDVTUTAR, 2)};
        for (int c = 0; c < 4; ++c) {
            auto *item = new QTableWidgetItem(texts[c]);
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            GKDV->setItem(r, c, item);
        }
    }
}
