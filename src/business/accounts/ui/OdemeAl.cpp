/*
 * Builds and runs the payment dialog over one CARIISL row held in tOdeme, with every editor bound
 * to dsOdeme. The row is opened on the first show the program causes, so PaymentFilter is read at
 * that moment and not at construction. openMovement edits the named movement or inserts a new one
 * with defaults, plus a proposed invoice payment when an open invoice is found. accept runs save,
 * which posts the editors, checks amounts and dates against the program date and the branch's lock
 * date, then saves; reject cancels the row's changes.
 */
#include "business/accounts/ui/OdemeAl.h"

#include "business/accounts/PaymentEntry.h"
#include "business/shared/DataModule.h"
#include "core/Formats.h"
#include "core/Prompts.h"
#include "core/SDM.h"
#include "core/Translate.h"
#include "core/dataset/CatchStop.h"
#include "core/dataset/DDSet.h"
#include "core/settings/StartupSettings.h"
#include "security/LockDate.h"
#include "stdforms/ui/FormOpeners.h"
#include "stdforms/ui/FormRegistry.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

// Each call makes a new list; buildEditors makes one and shares it between both account combos.
std::shared_ptr<LookupList> paymentAccountList()
{
    return std::make_shared<LookupList>(
        QStringLiteral("SELECT CARIID, UNVANI, KODU FROM KPM_CARI ORDER BY UNVANI"),
        QStringLiteral("CARIID"), QStringLiteral("UNVANI"));
}

QLabel *label(const QString &text, QWidget *buddy, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setBuddy(buddy);
    return l;
}

// A field the dialog shows but the user does not change (grey).
TDBEdit *shownField(TDataSource *source, const QString &field, QWidget *parent)
{
    auto *edit = new TDBEdit(source, field, parent);
    edit->setObjectName(field);
    edit->setEnabled(false);
    return edit;
}

QVariant valueOf(const TDDSet &ds, const char *field)
{
    return ds.value(QLatin1String(field));
}

// A null value gives an invalid date; anything else is read as a date-time and only its date part
// is kept.
QDate dateOf(const QVariant &value)
{
    return value.isNull() ? QDate() : value.toDateTime().date();
}

} // namespace

TFOdemeAl::TFOdemeAl(QWidget *parent)
    : TFSimple(parent)
    , tOdeme(new TDDSet(this))
    , dsOdeme(new TDataSource(tOdeme, this))
{
    setObjectName(QStringLiteral("FOdemeAl"));
    setWindowTitle(QStringLiteral("Ödeme Al"));
    tOdeme->setObjectName(QStringLiteral("tOdeme"));
    dsOdeme->setObjectName(QStringLiteral("dsOdeme"));
    tOdeme->eTableName = QStringLiteral("CARIISL");
    // At most one row is read, and the filter 1=0 reads none until openMovement sets a real
    // filter.
    tOdeme->eTop = QStringLiteral("1");
    tOdeme->eFilter = QStringLiteral("1=0");
    dsOdeme->AutoEdit = true;
    buildEditors();
    resize(640, 430);
}

void TFOdemeAl::buildEditors()
{
    QWidget *area = contentArea();
    auto *outer = new QVBoxLayout(area);
    outer->setContentsMargins(12, 10, 12, 8);
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(6);
    outer->addLayout(grid);

    const std::shared_ptr<LookupList> accounts = paymentAccountList();
    BtnCari = new QPushButton(QStringLiteral("Cari Hesap"), area);
    BtnCari->setObjectName(QStringLiteral("BtnCari"));
    BtnCari->setAutoDefault(false);
    // Both account combos use the same lookup, showing UNVANI for a stored CARIID.
    LCARI1 = new TDBLookupCombo(dsOdeme, QStringLiteral("CARIID"), accounts, area);
    LCARI1->setObjectName(QStringLiteral("LCARI1"));
    LCARI1->link()->setCaption(QStringLiteral("Cari Hesap"));
    grid->addWidget(BtnCari, 0, 0);
    grid->addWidget(LCARI1, 0, 1, 1, 3);
    // Errors of the account choice are caught and shown here; a stop with an empty text shows
    // nothing.
    connect(BtnCari, &QPushButton::clicked, this, [this] {
        QString error;
        if (!CatchStop([this] { CariSecExecute(); }, &error) && !error.isEmpty())
            Prompts().showError(error);
    });

    ISLTUR = new TDBComboBox(
        dsOdeme, QStringLiteral("ISLTUR"),
        {QStringLiteral("KASA"), QStringLiteral("BANKA"), QStringLiteral("CARİ")}, area, true);
    ISLTUR->setObjectName(QStringLiteral("ISLTUR"));
    EVRAKNO = new TDBEdit(dsOdeme, QStringLiteral("EVRAKNO"), area);
    EVRAKNO->setObjectName(QStringLiteral("EVRAKNO"));
    EVRAKNO->setMaxLength(20);
    EVRAKNO->setPlaceholderText(QStringLiteral("Boş bırakılırsa numara verilir"));
    grid->addWidget(label(QStringLiteral("İşlem Türü"), ISLTUR, area), 1, 0);
    grid->addWidget(ISLTUR, 1, 1);
    grid->addWidget(label(QStringLiteral("Evrak No"), EVRAKNO, area), 1, 2);
    grid->addWidget(EVRAKNO, 1, 3);

    ACIKLAMA = new TDBEdit(dsOdeme, QStringLiteral("ACIKLAMA"), area);
    ACIKLAMA->setObjectName(QStringLiteral("ACIKLAMA"));
    ACIKLAMA->setMaxLength(100);
    grid->addWidget(label(QStringLiteral("Açıklama"), ACIKLAMA, area), 2, 0);
    grid->addWidget(ACIKLAMA, 2, 1, 1, 3);

    // The payment is entered as ALACAK only; save also reads BORC, which has no editor in this
    // dialog.
    ALACAK = new TDBMoneyEdit(dsOdeme, QStringLiteral("ALACAK"), area);
    ALACAK->setObjectName(QStringLiteral("ALACAK"));
    ALACAK->link()->setCaption(QStringLiteral("Ödeme"));
    DOVIZ = shownField(dsOdeme, QStringLiteral("DOVIZ"), area);
    DOVIZ->setFixedWidth(60);
    auto *amount = new QHBoxLayout;
    amount->addWidget(ALACAK, 1);
    amount->addWidget(DOVIZ);
    OZELKOD = new TDBEdit(dsOdeme, QStringLiteral("OZELKOD"), area);
    OZELKOD->setObjectName(QStringLiteral("OZELKOD"));
    OZELKOD->setMaxLength(15);
    grid->addWidget(label(QStringLiteral("Ödeme"), ALACAK, area), 3, 0);
    grid->addLayout(amount, 3, 1);
    grid->addWidget(label(QStringLiteral("Özel Kod"), OZELKOD, area), 3, 2);
    grid->addWidget(OZELKOD, 3, 3);

    LCARI2 = new TDBLookupCombo(dsOdeme, QStringLiteral("CARIID2"), accounts, area);
    LCARI2->setObjectName(QStringLiteral("LCARI2"));
    LCARI2->link()->setCaption(QStringLiteral("Karşı Hesap"));
    grid->addWidget(label(QStringLiteral("Karşı Hesap"), LCARI2, area), 4, 0);
    grid->addWidget(LCARI2, 4, 1, 1, 3);

    GERCEKLESTI = new TDBCheckBox(QStringLiteral("Gerçekleşti"), dsOdeme,
                                  QStringLiteral("GERCEKLESTI"), area);
    GERCEKLESTI->setObjectName(QStringLiteral("GERCEKLESTI"));
    TARIH = new TDBDateEdit(dsOdeme, QStringLiteral("TARIH"), area);
    TARIH->setObjectName(QStringLiteral("TARIH"));
    TARIH->link()->setCaption(QStringLiteral("Tarih"));
    // The date is changed on purpose only: Tab passes it by.
    TARIH->setFocusPolicy(Qt::ClickFocus);
    grid->addWidget(GERCEKLESTI, 5, 1);
    grid->addWidget(label(QStringLiteral("Tarih"), TARIH, area), 5, 2);
    grid->addWidget(TARIH, 5, 3);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    auto *record = new QGroupBox(QStringLiteral("Kayıt Bilgileri"), area);
    record->setObjectName(QStringLiteral("GBKayit"));
    auto *info = new QGridLayout(record);
    const std::pair<const char *, const char *> shown[] = {
        {"KTARIH", "Kayıt Tarihi"}, {"KYAPAN", "Kaydı Yapan"},   {"SUBEID", "Şube ID"},
        {"ISLEMNO", "İşlemNo"},     {"FATCOUNTER", "Fatura ID"}, {"MODUL", "Modül"},
        {"ILKTARIH", "ilk Tarih"},
    };
    // Lays the record fields out two per grid row: field number at goes to row at / 2, its label
    // to column (at % 2) * 2 and its editor one column right. Example: ILKTARIH, the seventh field
    // (at 6), lands in row 3, columns 0 and 1.
    int at = 0;
    for (const auto &[field, caption] : shown) {
        TDBEdit *edit = shownField(dsOdeme, QLatin1String(field), record);
        info->addWidget(label(QString::fromUtf8(caption), edit, record), at / 2, (at % 2) * 2);
        info->addWidget(edit, at / 2, (at % 2) * 2 + 1);
        ++at;
    }
    outer->addWidget(record);
    outer->addStretch(1);
}

void TFOdemeAl::showEvent(QShowEvent *event)
{
    // The movement is opened once, on the first non-spontaneous show; later shows skip it, so
    // values typed so far survive the dialog being hidden and shown again.
    if (!event->spontaneous() && !m_opened) {
        m_opened = true;
        QString error;
        // A failure is shown, but the dialog still opens with tOdeme in whatever state the failure
        // left.
        if (!CatchStop([this] { openMovement(); }, &error) && !error.isEmpty())
            Prompts().showError(error);
    }
    TFSimple::showEvent(event);
}

void TFOdemeAl::openMovement()
{
    // Closed and with its command text cleared before the new filter and parameter are set, so the
    // open below uses them.
    tOdeme->close();
    tOdeme->setCommandText({});
    // Without a movement id the filter 1=0 matches no row, so the insert branch below runs.
    if (const std::optional<int> id = PaymentMovementId(PaymentFilter)) {
        tOdeme->eFilter = QStringLiteral("CARIISLID = :CARIISLID");
        tOdeme->setParam(QStringLiteral("CARIISLID"), *id);
    } else {
        tOdeme->eFilter = QStringLiteral("1=0");
    }
    if (!tOdeme->open())
        throw EException(tOdeme->lastError().text);
    // A found movement is put in edit state; a missing one, including one deleted since the filter
    // was set, falls through to a new insert.
    if (!tOdeme->isEmpty()) {
        tOdeme->edit();
        return;
    }
    if (!tOdeme->insert())
        throw EException(tOdeme->lastError().text);
    // Defaults use the program date, the user id (0 without a data module), the main currency and
    // the standard branch.
    SetNewPaymentDefaults(*tOdeme, ProgramDate(), FSDM ? FSDM->UserID : 0, Startup.mainCurrency,
                          StandardBranchId);
    // Only new movements get an invoice proposal; an edited movement keeps its stored values.
    if (const std::optional<OpenInvoice> invoice = CurrentOpenInvoice())
        ProposeInvoicePayment(*tOdeme, *tOdeme->connection(), *invoice);
}

void TFOdemeAl::CariSecExecute()
{
    // Both combos are reloaded even when nothing was chosen, so accounts added in the card window
    // appear in them.
    const int result = SelectFromStdForm(QStringLiteral("TFKPMCARI"));
    const QString chosen = SelectedValue.trimmed();
    LCARI1->reloadList();
    LCARI2->reloadList();
    // Any result other than 99, or an empty selection, leaves the account unchanged.
    if (result != 99 || chosen.isEmpty())
        return;
    // If the row cannot be put into editing, the choice is dropped without a message.
    if (!dsOdeme->startEditing())
        return;
    tOdeme->setValue(QStringLiteral("CARIID"), chosen.toInt());
}

bool TFOdemeAl::save()
{
    QString error;
    const bool checked = CatchStop(
        [&] {
            // Posts what is in the editors to the row first, so the checks below read the typed
            // values.
            dsOdeme->updateRecord();
            const QVariant branch = valueOf(*tOdeme, "SUBEID");
            PaymentInput input;
            input.account = valueOf(*tOdeme, "CARIID");
            input.counterAccount = valueOf(*tOdeme, "CARIID2");
            input.credit = valueOf(*tOdeme, "ALACAK");
            input.debit = valueOf(*tOdeme, "BORC");
            input.date = dateOf(valueOf(*tOdeme, "TARIH"));
            // Only an edited movement passes its stored date, taken from the old value of TARIH; a
            // new one leaves storedDate unset.
            if (tOdeme->state() == TDDSet::State::Edit)
                input.storedDate = dateOf(tOdeme->oldValue(QStringLiteral("TARIH")));
            // Only a GERCEKLESTI of exactly 1 counts as realised; null or any other value does
            // not.
            input.realised = valueOf(*tOdeme, "GERCEKLESTI").toInt() == 1;
            const QString problem = PaymentProblem(input, ProgramDate(),
                                                   LockDate(branch.isNull() ? -1 : branch.toInt()));
            if (!problem.isEmpty())
                throw EException(problem);
        },
        &error);
    // SavePayment runs only when the checks passed; its failure text goes into the same error, and
    // an error with no text shows nothing.
    if (checked && SavePayment(*tOdeme, Startup.mainCurrency, &error))
        return true;
    if (!error.isEmpty())
        Prompts().showError(error);
    return false;
}

void TFOdemeAl::accept()
{
    // The dialog closes only after a successful save, so a refused movement keeps what was typed.
    if (save())
        TFSimple::accept();
}

void TFOdemeAl::reject()
{
    // Changes are cancelled before the dialog closes, so nothing unsaved stays in tOdeme.
    tOdeme->cancel();
    TFSimple::reject();
}
