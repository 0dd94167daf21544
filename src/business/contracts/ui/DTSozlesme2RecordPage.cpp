/*
 * Builds the record page on Panel3: a tab widget with the "Kontrat" and "Detay" tabs, each a grid
 * of RecordGroup boxes whose editors name contract fields. buildContractTab also creates the
 * command buttons and the plan grid on tPlan, and the constructor connects those buttons once this
 * has run. buildDetailTab lays out the file, club, agency, cancellation, record, commission staff
 * and approval groups. The room combos get their items through a callback that reads distinct
 * values from ODALAR.
 */
#include "business/contracts/ui/DTSozlesme2.h"

#include "business/shared/ui/RecordGroup.h"
#include "core/SDM.h"
#include "core/db/SqlQuery.h"
#include "core/db/Statements.h"
#include "core/db/VorlindDB.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

// The contract's record page: "Kontrat" (the contract, the sale, the member, the plan lines,
// the bonus category) and "Detay" (file number, exchange club, agency, cancellation, who
// recorded it, the staff credited with commission, the approvals).

namespace {

// Texts of a column of a small table, distinct and ordered (pick lists of the rooms, read when
// the record page first shows).
QStringList distinctRoomValues(const QString &column)
{
    QStringList values;
    // Returns an empty list when there is no database or the query fails.
    if (!FSDM || !FSDM->DB)
        return values;
    SqlQuery query(*FSDM->DB);
    // The column name fills all three %1 places. For example, BLOK gives "SELECT DISTINCT BLOK
    // FROM ODALAR WHERE BLOK IS NOT NULL ORDER BY BLOK".
    if (!query.exec(
            QStringLiteral("SELECT DISTINCT %1 FROM ODALAR WHERE %1 IS NOT NULL ORDER BY %1")
                .arg(column)))
        return values;
    while (query.next())
        values.append(query.value(0).toString());
    query.finish();
    return values;
}

QPushButton *contractButton(const QString &name, const QString &text, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    // With autoDefault off, the button never becomes the default button that Enter presses.
    b->setAutoDefault(false);
    return b;
}

// A field shown and never typed into (keys, who recorded the contract).
TDBEdit *readOnlyEditor(TDBEdit *edit)
{
    // Every connection to the link's writableChanged is removed, so later changes in writability
    // no longer reach this editor and it stays read-only.
    QObject::disconnect(edit->link(), &FieldLink::writableChanged, nullptr, nullptr);
    edit->setReadOnly(true);
    edit->setFocusPolicy(Qt::ClickFocus);
    for (QAction *action : edit->actions()) // a date's calendar
        action->setVisible(false);
    return edit;
}

QWidget *contractPage(const QString &name)
{
    auto *w = new QWidget;
    w->setObjectName(name);
    return w;
}

// The approvals of "Onaylar", by label.
const QList<std::pair<const char *, const char *>> kApprovals{
    {"Giriş Onayı", "GIRISONAYI"},
    {"Muhasebe Onayi", "MUHASEBEONAYI"},
    {"Prim Onayı", "PRIMONAYI"},
    {"Tapu Onayı", "TAPUONAYI"},
    {"Hasarlı", "HASARLI"},
    {"Senet", "SENET"},
    {"Borçlu", "BORCLU"},
    {"Tapu", "TAPU"},
    {"Kilit", "KILIT"},
    {"Mail Order", "MAILORDER"},
    {"Borç İşlem", "BORCISLEM"},
    {"ASL", "ASL"},
    {"Senet Banka", "SENETBANKA"},
    {"Senet Kilit", "SENETKILIT"},
    {"Vekalet", "VEKALET"},
};

// The staff credited with commission, each labelled by its column.
const QList<const char *> kCommissionRoles{"GKOR",   "GKORYRD",  "PROKOR", "YONKUR", "LIDDAN",
                                           "YONDAN", "ILSATMUD", "BOLMUD", "BOLKOR", "KOR"};

} // namespace

void TFDTSozlesme2::buildRecordPage()
{
    auto *outer = new QVBoxLayout(Panel3);
    outer->setContentsMargins(6, 6, 6, 6);
    PCSozlesme = new QTabWidget(Panel3);
    PCSozlesme->setObjectName(QStringLiteral("PCSozlesme"));
    // Neither the tab widget nor its bar takes focus, so Tab moves only between editors.
    PCSozlesme->setFocusPolicy(Qt::NoFocus);
    PCSozlesme->tabBar()->setFocusPolicy(Qt::NoFocus);
    // The contract tab is built first because it creates tPlan, PlanGrid and most command buttons.
    PCSozlesme->addTab(buildContractTab(), QStringLiteral("Kontrat"));
    PCSozlesme->addTab(buildDetailTab(), QStringLiteral("Detay"));
    outer->addWidget(PCSozlesme);
}

QWidget *TFDTSozlesme2::buildContractTab()
{
    QWidget *tab = contractPage(QStringLiteral("TSKontrat"));
    auto *layout = new QGridLayout(tab);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(6);

    // A group of two columns, and nextColumn moves the following rows into the second.
    RecordGroup contract(this, tab, QStringLiteral("Kontrat Bilgileri"),
                         QStringLiteral("GBKontratBilgileri"), 2);
    contract.add(QStringLiteral("Kontrat No"), {contract.text(QStringLiteral("KONTRATNO"))});
    contract.add(QStringLiteral("Statü"),
                 {contract.lookup(QStringLiteral("LDURUM"), QStringLiteral("DURUMID"), m_statuses,
                                  QStringLiteral("Statü"))});
    contract.add(QStringLiteral("Tarihi"), {contract.date(QStringLiteral("KONTRATTARIH"))});
    contract.nextColumn();
    // Placed beside the salesperson combo; the constructor connects it to SaticiSecExecute.
    BtnSaticiSec = new QToolButton(tab);
    BtnSaticiSec->setObjectName(QStringLiteral("BtnSaticiSec"));
    BtnSaticiSec->setText(QStringLiteral("..."));
    BtnSaticiSec->setToolTip(QStringLiteral("Satış Yetkilileri Listesi"));
    BtnSaticiSec->setFixedSize(28, 26);
    contract.add(QStringLiteral("Satış Danışman"),
                 {contract.lookup(QStringLiteral("SATICI"), QStringLiteral("SATICIID"), m_staff,
                                  QStringLiteral("Satış Danışman")),
                  BtnSaticiSec});
    auto *id = readOnlyEditor(contract.text(QStringLiteral("KONTRATID"), QStringLiteral("ID")));
    id->setFixedWidth(90);
    contract.add(QStringLiteral("ID"), {id});
    contract.add(QStringLiteral("Açıklama"), {contract.text(QStringLiteral("ACIKLAMA"))});
    layout->addWidget(contract.box(), 0, 0);

    RecordGroup sale(this, tab, QStringLiteral("Satış Bilgileri"),
                     QStringLiteral("GBSatisBilgileri"), 2);
    sale.add(QStringLiteral("Devre Mülk Tipi"),
             {sale.lookup(QStringLiteral("LDTODATIP"), QStringLiteral("DTODATIPID"), m_types,
                          QStringLiteral("Devre Mülk Tipi"))});
    // The fixed list maps TAKSITSAYI 0 to PEŞİN and 1 to TAKSİTLİ.
    sale.add(QStringLiteral("Satış Şekli"),
             {sale.lookup(
                 QStringLiteral("TAKSITSAYI"), QStringLiteral("TAKSITSAYI"),
                 LookupList::Fixed({{0, QStringLiteral("PEŞİN")}, {1, QStringLiteral("TAKSİTLİ")}}),
                 QStringLiteral("Satış Şekli"))});
    // Currencies come from DOVIZ with KODU as both key and text, so the combo shows and stores the
    // code itself.
    auto *currency = sale.lookup(
        QStringLiteral("DOVIZL"), QStringLiteral("SATISDOVIZ"),
        ByName(QStringLiteral("DOVIZ"), QStringLiteral("KODU"), QStringLiteral("KODU")),
        QStringLiteral("Döviz Kodu"));
    currency->setMinimumWidth(70);
    currency->setFixedWidth(80);
    sale.add(QStringLiteral("Satış Fiyatı"), {sale.money(QStringLiteral("SATISFIYAT")), currency});
    BtnOdemePlaniOlustur = contractButton(QStringLiteral("BtnOdemePlaniOlustur"),
                                          QStringLiteral("Ödeme Planı Oluştur"), tab);
    BtnOdaAnaliz = contractButton(QStringLiteral("BtnOdaAnaliz"), QStringLiteral("Doluluk"), tab);
    // Hidden, although the constructor still connects its click.
    BtnOdaAnaliz->setVisible(false);
    sale.add(QString(), {BtnOdemePlaniOlustur, BtnOdaAnaliz});
    sale.nextColumn();
    const auto pick = [&sale](const QString &name, const QString &field, const QString &caption) {
        auto *combo = sale.combo(field, {}, false, caption);
        // The callback captures field by value, so each combo reads its own ODALAR column when
        // asked.
        combo->setItemSource([field] { return distinctRoomValues(field); });
        combo->setObjectName(name);
        return combo;
    };
    sale.add(QStringLiteral("Blok No"),
             {pick(QStringLiteral("LBLOK"), QStringLiteral("BLOK"), QStringLiteral("Blok No"))});
    sale.add(QStringLiteral("Kat No"),
             {pick(QStringLiteral("LKAT"), QStringLiteral("KAT"), QStringLiteral("Kat No"))});
    sale.add(
        QStringLiteral("Daire No"),
        {pick(QStringLiteral("LDAIRENO"), QStringLiteral("DAIRENO"), QStringLiteral("Daire No"))});
    BtnOdaSec = contractButton(QStringLiteral("BtnOdaSec"), QStringLiteral("Oda Seç"), tab);
    sale.add(QStringLiteral("Oda No"),
             {pick(QStringLiteral("LODANO"), QStringLiteral("ODANO"), QStringLiteral("Oda No")),
              BtnOdaSec});
    layout->addWidget(sale.box(), 1, 0);

    RecordGroup member(this, tab, QStringLiteral("Üye Bilgisi"), QStringLiteral("GBUyeBilgisi"));
    BtnUyeSec = contractButton(QStringLiteral("BtnUyeSec"), QStringLiteral("Seç"), tab);
    BtnKartAc = contractButton(QStringLiteral("BtnKartAc"), QStringLiteral("&Kart Aç"), tab);
    member.add(QStringLiteral("Adı Soyadı"),
               {member.lookup(QStringLiteral("UYEADI"), QStringLiteral("UYEID"), m_members,
                              QStringLiteral("Üye Bilgi")),
                BtnUyeSec, BtnKartAc});
    // Only shown; the invoice comes from BtnFaturaKes beside it.
    auto *invoice
        = readOnlyEditor(member.text(QStringLiteral("FATID"), QStringLiteral("Fatura No")));
    invoice->setFixedWidth(110);
    BtnFaturaKes
        = contractButton(QStringLiteral("BtnFaturaKes"), QStringLiteral("Fatura Kes"), tab);
    member.add(QStringLiteral("Fatura No"), {invoice, BtnFaturaKes});
    // A plain line edit, not a field editor. showBalance writes it, and each record change clears
    // it.
    BAKIYE = new QLineEdit(tab);
    BAKIYE->setObjectName(QStringLiteral("BAKIYE"));
    BAKIYE->setReadOnly(true);
    BAKIYE->setFocusPolicy(Qt::ClickFocus);
    BAKIYE->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    BAKIYE->setFixedSize(150, 26);
    BtnBakiye = contractButton(QStringLiteral("BtnBakiye"), QStringLiteral("Bakiye"), tab);
    BtnEkstre = contractButton(QStringLiteral("BtnEkstre"), QStringLiteral("Ekstre"), tab);
    member.add(QStringLiteral("Borç Bakiye"), {BAKIYE, BtnBakiye, BtnEkstre});
    layout->addWidget(member.box(), 0, 1);

    RecordGroup category(this, tab, QStringLiteral("Prim Kategorisi"),
                         QStringLiteral("GBPrimKategorisi"));
    // Bonus categories are read whole from DTPRIMKATEGORI, in Turkish order of ADI.
    category.add(QStringLiteral("Kategori Adı"),
                 {category.lookup(QStringLiteral("LPRIMKATEGORI"), QStringLiteral("PRIMKATEGORIID"),
                                  ByName(QStringLiteral("DTPRIMKATEGORI"), QStringLiteral("ID"),
                                         QStringLiteral("ADI")),
                                  QStringLiteral("Kategori Adı"))});
    layout->addWidget(category.box(), 1, 1, Qt::AlignTop);

    auto *plan = new QGroupBox(QStringLiteral("Ödeme Planı"), tab);
    plan->setObjectName(QStringLiteral("GBOdemePlani"));
    buildPlanGrid(plan);
    // The plan group spans both columns of row 2, and that row takes all extra height.
    layout->addWidget(plan, 2, 0, 1, 2);
    layout->setRowStretch(2, 1);
    layout->setColumnStretch(0, 3);
    layout->setColumnStretch(1, 2);
    return tab;
}

void TFDTSozlesme2::buildPlanGrid(QWidget *parent)
{
    auto *layout = new QVBoxLayout(parent);
    layout->setContentsMargins(6, 8, 6, 6);
    // The form owns tPlan. It follows tDBG through KONTRATID and is ordered by date, then PLANID.
    tPlan = new TDDSet(this);
    tPlan->setObjectName(QStringLiteral("tPlan"));
    tPlan->eTableName = QStringLiteral("DTKONTRATODEMEPLAN");
    tPlan->eOrder = QStringLiteral("TARIH, PLANID");
    tPlan->setMasterLink(tDBG, QStringLiteral("KONTRATID"), QStringLiteral("KONTRATID"));
    PlanGrid = new DataGrid(parent);
    PlanGrid->setObjectName(QStringLiteral("PlanGrid"));
    PlanGrid->setDataSet(tPlan);
    // The WHERE clause travels in ByName's source, limiting choices to KASA and BANKA accounts,
    // the same filter firstCashAccount uses.
    const auto accounts = ByName(QStringLiteral("KPM_CARI WHERE TIP IN ('KASA','BANKA')"),
                                 QStringLiteral("CARIID"), QStringLiteral("UNVANI"));
    PlanGrid->setColumns(
        {GridColumn::lookupOf(
             QStringLiteral("TURU"), QStringLiteral("Ödeme Türü"),
             LookupList::Fixed({{0, QStringLiteral("PEŞİNAT")}, {1, QStringLiteral("TAKSİT")}}),
             90),
         GridColumn::date(QStringLiteral("TARIH"), QStringLiteral("İlk Tarih")),
         GridColumn::number(QStringLiteral("TAKSIT"), QStringLiteral("Taksit Sayısı"),
                            QStringLiteral("0"), 90),
         GridColumn::number(QStringLiteral("TUTAR"), QStringLiteral("Ödeme Tutarı"),
                            QStringLiteral("###,###.##"), 110),
         GridColumn::text(QStringLiteral("DOVIZ"), QStringLiteral("Para Birimi"), 80),
         GridColumn::number(QStringLiteral("KUR"), QStringLiteral("Kur"),
                            QStringLiteral("#,##0.0000")),
         GridColumn::lookupOf(QStringLiteral("KASAID"), QStringLiteral("Kasa veya Banka"), accounts,
                              200),
         GridColumn::text(QStringLiteral("PLANID"), QStringLiteral("Plan ID")).hidden(),
         GridColumn::text(QStringLiteral("KONTRATID"), QStringLiteral("Kontrat ID")).hidden(),
         GridColumn::text(QStringLiteral("ACIKLAMA"), QStringLiteral("Açıklama")).hidden()});
    // The grid allows direct editing, and beforePost checks each line before it is stored.
    PlanGrid->setEditable(true);
    PlanGrid->setMinimumHeight(110);
    layout->addWidget(PlanGrid, 1);
    auto *buttons = new QHBoxLayout;
    BtnCariHesabaAktar = contractButton(QStringLiteral("BtnCariHesabaAktar"),
                                        QStringLiteral("Cari Hesaba Aktar"), parent);
    buttons->addStretch(1);
    buttons->addWidget(BtnCariHesabaAktar);
    layout->addLayout(buttons);
    // Runs after PlanGrid, tPlan and BtnCariHesabaAktar exist, and BtnOdemePlaniOlustur already
    // exists from buildContractTab.
    setUpPlanLines();
    // The lines follow the contract on the record page only.
    connect(PC, &QTabWidget::currentChanged, this, [this] {
        // tPlan is opened when currentView() is 1 and closed for any other view. While it is
        // closed, keepPlanLine and deletePlanLine do nothing.
        if (currentView() == 1 && !tPlan->isActive())
            tPlan->open();
        else if (currentView() != 1 && tPlan->isActive())
            tPlan->close();
    });
}

QWidget *TFDTSozlesme2::buildDetailTab()
{
    QWidget *tab = contractPage(QStringLiteral("TSDetay"));
    auto *layout = new QGridLayout(tab);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(6);

    // A box without a title that holds only DOSYANO.
    RecordGroup file(this, tab, QString(), QStringLiteral("PDosya"));
    file.add(QStringLiteral("Dosya No"), {file.text(QStringLiteral("DOSYANO"))});
    layout->addWidget(file.box(), 0, 0);

    RecordGroup club(this, tab, QStringLiteral("RCI Üyeliği"), QStringLiteral("GBRCI"));
    // The checkbox carries its own text "Üye", so its row has no label.
    club.add(QString(), {club.check(QStringLiteral("Üye"), QStringLiteral("RCIUYE"))});
    club.add(QStringLiteral("Başlangıç"), {club.date(QStringLiteral("RCIBASLANGIC"))});
    club.add(QStringLiteral("Bitiş"), {club.date(QStringLiteral("RCIBITIS"))});
    layout->addWidget(club.box(), 1, 0);

    RecordGroup agency(this, tab, QStringLiteral("Satan Acentanın"), QStringLiteral("GBAcenta"));
    // Agencies are limited to those with DEREVOZIRA=1, through the WHERE clause in ByName's
    // source.
    agency.add(QStringLiteral("Ünvanı"),
               {agency.lookup(QStringLiteral("ACENTAUNVANI"), QStringLiteral("ACENTAID"),
                              ByName(QStringLiteral("ACENTA WHERE DEREVOZIRA=1"),
                                     QStringLiteral("ACENTAID"), QStringLiteral("UNVANI")),
                              QStringLiteral("Acenta Ünvanı"))});
    agency.add(QStringLiteral("Komisyon  %"),
               {agency.number(QStringLiteral("ACKOMORAN"), QStringLiteral("Acenta Kom%"))});
    agency.add(QStringLiteral("Kom.Tutar"),
               {agency.money(QStringLiteral("ACKOMTUTAR"), QStringLiteral("Ac Kom .Tutar"))});
    layout->addWidget(agency.box(), 2, 0);

    RecordGroup cancel(this, tab, QStringLiteral("Üyelik İptal"), QStringLiteral("GBIptal"));
    auto *reason
        = cancel.memo(QStringLiteral("IPTALACIKLAMASI"), QStringLiteral("İptal Açıklaması"));
    reason->setMinimumHeight(56);
    cancel.addWide(reason);
    layout->addWidget(cancel.box(), 3, 0);

    RecordGroup record(this, tab, QStringLiteral("Sözleşme Kayıt Bilgisi"),
                       QStringLiteral("GBKayitBilgisi"));
    auto *recorder
        = readOnlyEditor(record.text(QStringLiteral("KYAPANID"), QStringLiteral("Kaydı Yapan")));
    recorder->setFixedWidth(90);
    record.add(QStringLiteral("Kaydı Yapan"), {recorder});
    auto *recorded = record.date(QStringLiteral("KTARIHI"), QStringLiteral("Kayıt Tarihi"));
    // The record date is read-only too, and readOnlyEditor also hides its calendar action.
    readOnlyEditor(recorded);
    record.add(QStringLiteral("Tarihi"), {recorded});
    layout->addWidget(record.box(), 4, 0);

    RecordGroup staff(this, tab, QStringLiteral("Prim Alacak Personel"),
                      QStringLiteral("GBPrimPersonel"));
    // Each of the ten commission columns gets a staff combo labelled by its own column name, and
    // all of them share m_staff.
    for (const char *role : kCommissionRoles) {
        const QString column = QLatin1String(role);
        staff.add(column, {staff.lookup(column, column, m_staff, column)});
    }
    layout->addWidget(staff.box(), 0, 1, 5, 1);

    RecordGroup approvals(this, tab, QStringLiteral("Onaylar"), QStringLiteral("GBOnaylar"), 2);
    for (int i = 0; i < kApprovals.size(); ++i) {
        // With 15 approvals the split index is (15+1)/2 = 8, so indices 0 to 7 fill the first
        // column and the other seven the second.
        if (i == (kApprovals.size() + 1) / 2)
            approvals.nextColumn();
        const auto &[label, column] = kApprovals.at(i);
        approvals.add(QString(),
                      {approvals.check(QString::fromUtf8(label), QLatin1String(column))});
    }
    // VEKALETNO follows the last approval, in the second column.
    approvals.add(QStringLiteral("Vekalet No"), {approvals.text(QStringLiteral("VEKALETNO"))});
    layout->addWidget(approvals.box(), 0, 2, 5, 1);

    // Row 5 holds no widget and takes the extra height, which keeps the groups at the top. The
    // three columns share the width equally.
    layout->setRowStretch(5, 1);
    layout->setColumnStretch(0, 3);
    layout->setColumnStretch(1, 3);
    layout->setColumnStretch(2, 3);
    return tab;
}
