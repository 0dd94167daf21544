/*
 * Builds the contract form's list and wires its commands. The constructor points tDBG at
 * DTKONTRAT2 and creates the four lookup lists before buildList and buildRecordPage, because both
 * pass those lists to their columns and combos. It then installs the contract rules, with a refuse
 * callback routed to m_mark. The command buttons are connected only after buildRecordPage, which
 * creates them. Each handler runs inside runGuarded, and connection() gives every handler the same
 * database choice.
 */
#include "business/contracts/ui/DTSozlesme2.h"

#include "business/contracts/ContractRecord.h"
#include "business/shared/ui/FieldProblemMark.h"
#include "business/shared/ui/ListSearchBox.h"
#include "core/SDM.h"
#include "core/db/Statements.h"
#include "core/db/VorlindDB.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>

namespace {

// Cancelled contracts: colour value $E6E6FF (red 255, green 230, blue 230).
const QColor kCancelled(0xFF, 0xE6, 0xE6);

// Pairs of field name and display label, applied on every open of tDBG. A name the opened dataset
// lacks is skipped, because findField returns null for it.
const QList<std::pair<const char *, const char *>> kDisplayLabels{
    {"KONTRATID", "Kontrat ID"},
    {"UYEID", "Uye ID"},
    {"KONTRATNO", "Sözleşme No"},
    {"KONTRATTARIH", "Sözleşme Tarihi"},
    {"SATICIID", "Satıcı ID"},
    {"SATISFIYAT", "Satış Fiyatı"},
    {"SATISDOVIZ", "Döviz"},
    {"ACENTAID", "Acenta ID"},
    {"ACKOMORAN", "Acenta Kom%"},
    {"ACKOMTUTAR", "Ac Kom .Tutar"},
    {"FATID", "Fat ID"},
    {"IPTALACIKLAMASI", "İptal Açıklaması"},
    {"RCIUYE", "RCI Üyesi"},
    {"RCIBASLANGIC", "RCI Başlangıç"},
    {"RCIBITIS", "RCI Bitiş"},
    {"KONTRATBITISTARIH", "Kont.Bitiş Tar."},
    {"DTODATIPID", "Devre MülkID"},
    {"ODANO", "Oda No"},
    {"KYAPANID", "YapanID"},
    {"KTARIHI", "Kayıt Tarihi"},
    {"SIRKETID", "ŞirketID"},
    {"VEKALETNO", "Vekalet No"},
};

} // namespace

TFDTSozlesme2::TFDTSozlesme2(QWidget *parent)
    : TFStdDev(parent)
    , m_mark(new FieldProblemMark(this))
{
    setWindowTitle(QStringLiteral("DerevOzira Sözleşme"));
    resize(1220, 780);
    tDBG->eTableName = QStringLiteral("DTKONTRAT2");
    // The newest contracts first (the key's index gives them at once).
    tDBG->eOrder = QStringLiteral("KONTRATID DESC");
    // Members and staff both search ADSOYAD through FoldedLookupSearch. The same shared objects
    // feed the list columns and the record page combos.
    m_members = LookupList::OnServer(QStringLiteral("VW_DTUYELOOKUP"), QStringLiteral("MID"),
                                     QStringLiteral("ADSOYAD"),
                                     FoldedLookupSearch(QStringLiteral("ADSOYAD")));
    m_staff = LookupList::OnServer(QStringLiteral("VW_DTPERSONELLOOKUP"), QStringLiteral("ID"),
                                   QStringLiteral("ADSOYAD"),
                                   FoldedLookupSearch(QStringLiteral("ADSOYAD")));
    // Shared by the list and the record page.
    m_statuses = std::make_shared<LookupList>(
        QStringLiteral("SELECT DURUMID, DURUM FROM DTKONTRATDURUM ORDER BY DURUMID DESC"),
        QStringLiteral("DURUMID"), QStringLiteral("DURUM"));
    // Property types are read whole by ByName, ordered by ADI.
    m_types = ByName(QStringLiteral("DTODATIP"), QStringLiteral("ID"), QStringLiteral("ADI"));

    // Rule refusals carry a field name and a message and are passed on to m_mark->refuse, so the
    // rules never touch this form's widgets.
    ContractRecordOptions rules;
    rules.refuse
        = [this](const QString &field, const QString &message) { m_mark->refuse(field, message); };
    InstallContractRules(*tDBG, rules);
    // Runs after each open of tDBG. For example, KONTRATNO gets the label "Sözleşme No".
    tDBG->afterOpen.add([](TDDSet &ds) {
        for (const auto &[name, label] : kDisplayLabels) {
            if (TField *f = ds.findField(QLatin1String(name)))
                f->displayLabel = QString::fromUtf8(label);
        }
    });
    // The balance belongs to the record it was computed for.
    connect(dsDBG, &TDataSource::recordChanged, this, [this] { BAKIYE->clear(); });

    buildList();
    buildRecordPage();

    // Connects a button to a member function pointer, run through runGuarded. The seven buttons
    // below share this wiring.
    const auto bind = [this](QAbstractButton *button, void (TFDTSozlesme2::*work)()) {
        connect(button, &QAbstractButton::clicked, this,
                [this, work] { runGuarded([this, work] { (this->*work)(); }); });
    };
    bind(BtnUyeSec, &TFDTSozlesme2::UyeSecExecute);
    bind(BtnKartAc, &TFDTSozlesme2::KartAcExecute);
    bind(BtnSaticiSec, &TFDTSozlesme2::SaticiSecExecute);
    bind(BtnOdaSec, &TFDTSozlesme2::OdaSecExecute);
    bind(BtnFaturaKes, &TFDTSozlesme2::FaturaKesExecute);
    bind(BtnBakiye, &TFDTSozlesme2::BakiyeExecute);
    bind(BtnEkstre, &TFDTSozlesme2::EkstreExecute);
    // BtnOdaAnaliz is hidden by buildContractTab but is still connected. It opens
    // TFOdaHaftalikAnaliz with 0 as the rights argument.
    connect(BtnOdaAnaliz, &QPushButton::clicked, this, [this] {
        runGuarded([] { OpenFormWithRights(QStringLiteral("TFOdaHaftalikAnaliz"), 0); });
    });
    // Forms of other parts of the program: their commands show once those forms exist.
    BtnEkstre->setEnabled(IsFormClassRegistered(QStringLiteral("TFCARIDETAY")));

    // The action is added both to the form and to BMBarSmlStd, and one triggered connection serves
    // both.
    AFormCalismaParametreleri = new QAction(QStringLiteral("Form Çalışma Parametreleri"), this);
    AFormCalismaParametreleri->setObjectName(QStringLiteral("AFormCalismaParametreleri"));
    addAction(AFormCalismaParametreleri);
    BMBarSmlStd->addAction(AFormCalismaParametreleri);
    connect(AFormCalismaParametreleri, &QAction::triggered, this,
            [this] { runGuarded([this] { FormCalismaParametreleriExecute(); }); });
    // A copy is a new sale (connected after the standard copy, so it runs after it).
    connect(ACogalt, &QAction::triggered, this, [this] {
        // Only a copy left in Insert state is reset. If the standard copy did not reach Insert,
        // the record on screen is left as it is.
        if (tDBG->state() == TDDSet::State::Insert)
            runGuarded([this] { afterCopy(); });
    });
}

// Lookup columns show names from the shared lists for the keys UYEID, SATICIID, DTODATIPID and
// DURUMID.
void TFDTSozlesme2::buildList()
{
    DBG->setColumns(
        {GridColumn::text(QStringLiteral("KONTRATID"), QStringLiteral("Kontrat ID"), 75),
         GridColumn::text(QStringLiteral("KONTRATNO"), QStringLiteral("Sözleşme No"), 95),
         GridColumn::date(QStringLiteral("KONTRATTARIH"), QStringLiteral("Sözleşme Tarihi")),
         GridColumn::lookupOf(QStringLiteral("UYEID"), QStringLiteral("Üye Bilgi"), m_members, 250),
         GridColumn::lookupOf(QStringLiteral("SATICIID"), QStringLiteral("Satan"), m_staff, 200),
         GridColumn::lookupOf(QStringLiteral("DTODATIPID"), QStringLiteral("DevreMülk"), m_types,
                              120),
         GridColumn::text(QStringLiteral("ODANO"), QStringLiteral("Oda No"), 65),
         GridColumn::number(QStringLiteral("SATISFIYAT"), QStringLiteral("Satış Fiyatı"),
                            QStringLiteral("###,###.##"), 100),
         GridColumn::text(QStringLiteral("SATISDOVIZ"), QStringLiteral("Döviz"), 50),
         GridColumn::lookupOf(QStringLiteral("DURUMID"), QStringLiteral("Durumu"), m_statuses, 100),
         GridColumn::text(QStringLiteral("DOSYANO"), QStringLiteral("Dosya No"), 90),
         GridColumn::text(QStringLiteral("FATID"), QStringLiteral("Fat ID"), 65),
         GridColumn::text(QStringLiteral("VEKALETNO"), QStringLiteral("Vekalet No"), 90),
         GridColumn::date(QStringLiteral("KONTRATBITISTARIH"), QStringLiteral("Kont.Bitiş Tar.")),
         GridColumn::check(QStringLiteral("IPTAL"), QStringLiteral("İptal"))});
    // Every cell of a cancelled contract, except on the selected row.
    DBG->setRowColorHook([](DataGrid &grid, int row) {
        const QVariant cancelled = grid.rowValue(row, QStringLiteral("IPTAL"));
        // An IPTAL value of 1 gives kCancelled. Null or any other value returns an invalid QColor.
        return !cancelled.isNull() && cancelled.toInt() == 1 ? kCancelled : QColor();
    });
    // Search is installed only when a database exists at construction time. It looks in KONTRATNO,
    // DOSYANO, ODANO and VEKALETNO.
    if (FSDM && FSDM->DB)
        InstallListSearch(this,
                          {QStringLiteral("KONTRATNO"), QStringLiteral("DOSYANO"),
                           QStringLiteral("ODANO"), QStringLiteral("VEKALETNO")},
                          QStringLiteral("Sözleşme no, dosya no, oda no"));
}

// Builds the SQL text by plain substitution, so source may carry a WHERE clause that lands before
// ORDER BY. For example, ("DOVIZ","KODU","KODU") gives "SELECT KODU, KODU FROM DOVIZ ORDER BY "
// followed by TurkishOrder("KODU").
std::shared_ptr<LookupList> TFDTSozlesme2::ByName(const QString &source, const QString &key,
                                                  const QString &text)
{
    return std::make_shared<LookupList>(
        QStringLiteral("SELECT %1, %2 FROM %3 ORDER BY ").arg(key, text, source)
            + TurkishOrder(text),
        key, text);
}

TVorlindDB &TFDTSozlesme2::connection() const
{
    // Prefers tDBG's own connection and falls back to FSDM->DB. It throws when both are missing,
    // so callers use the reference without checking it.
    TVorlindDB *db = tDBG->connection() ? tDBG->connection() : (FSDM ? FSDM->DB : nullptr);
    if (!db)
        throw EException(QStringLiteral("Veritabanı bağlantısı yok"));
    return *db;
}

void TFDTSozlesme2::afterCopy()
{
    // Delegates the reset of the copied record to ResetCopiedContract on tDBG.
    ResetCopiedContract(*tDBG);
}
