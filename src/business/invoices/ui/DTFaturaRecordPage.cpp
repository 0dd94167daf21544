/*
 * Builds the invoice form's record page: a header group in three columns on Panel3, then on
 * PAltToplam the lower tab widget beside a panel of computed totals. buildRecordPage sets the
 * order of work: header fields first, then buildTabs creates PCAlt and all five pages before each
 * build function fills one, and only then is PCAlt placed in the bottom layout. Fields are bound
 * by name through RecordGroup helpers, and values the form computes are wrapped by computedField
 * so they show but cannot be typed. Tab changes and the three payment buttons reach their handlers
 * only through runGuarded.
 */
#include "business/invoices/ui/DTFatura.h"

#include "business/shared/ui/RecordGroup.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTableWidget>

// The invoice's record page: the header above the lines, the tabs and the totals below them.

namespace {

// Display format of the rates shown beside a typed discount or addition amount; those rate editors
// are computed, never typed.
const QString kInvoiceRateFormat = QStringLiteral("0.##");
// The fixed rates offered for the second discount and the second addition, which are chosen as
// rates instead of typed as amounts.
const QStringList kInvoiceRateChoices{QStringLiteral("5"),  QStringLiteral("10"),
                                      QStringLiteral("15"), QStringLiteral("20"),
                                      QStringLiteral("25"), QStringLiteral("50")};

// Each call builds its own list from the SQL, with the column to store (key) and the column to
// show (text), so no two lookups share one list.
std::shared_ptr<LookupList> invoiceList(const QString &sql, const QString &key, const QString &text)
{
    return std::make_shared<LookupList>(sql, key, text);
}

// Adds the page to tabs in call order, so the order of the calls is the order of the tabs; the
// object name lets the page be found by name.
QWidget *invoiceTab(QTabWidget *tabs, const QString &name, const QString &caption)
{
    auto *w = new QWidget(tabs);
    w->setObjectName(name);
    tabs->addTab(w, caption);
    return w;
}

// A value the form computes: shown, never typed.
template <typename Editor> Editor *computedField(Editor *editor)
{
    editor->setEnabled(false);
    editor->setFocusPolicy(Qt::NoFocus);
    editor->setStyleSheet(QStringLiteral("QLineEdit:disabled { color: palette(text); }"));
    return editor;
}

// autoDefault is turned off, so in a dialog, giving this button focus does not make it the one
// Enter presses.
QPushButton *paymentButton(const QString &name, const QString &text, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

} // namespace

void TFDTFatura::buildRecordPage()
{
    // The header group sits in a horizontal layout on Panel3 with a smaller bottom margin than the
    // other sides.
    auto *header = new QHBoxLayout(Panel3);
    header->setContentsMargins(6, 6, 6, 2);
    // The header fields are added in three runs split by the two nextColumn calls: firm, title and
    // addresses; tax data, invoice number and type; then dates, branch and id.
    RecordGroup top(this, Panel3, QString(), QStringLiteral("GBFatura"), 3);
    // The firm is picked by title from KPM_CARI; CARIID is stored and CARIUNVANI shown.
    top.add(QStringLiteral("&Firma"),
            {top.lookup(QStringLiteral("CARIUNVANI"), QStringLiteral("CARIID"),
                        invoiceList(QStringLiteral("SELECT CARIID, UNVANI FROM KPM_CARI ORDER BY "
                                                   "UNVANI"),
                                    QStringLiteral("CARIID"), QStringLiteral("UNVANI")),
                        QStringLiteral("Firma"))});
    top.add(QStringLiteral("Ünvan"), {top.text(QStringLiteral("UNVANI"))});
    top.add(QStringLiteral("Adres1"), {top.text(QStringLiteral("ADRES1"))});
    top.add(QStringLiteral("Adres2"), {top.text(QStringLiteral("ADRES2"))});
    top.nextColumn();
    top.add(QStringLiteral("VD"), {top.text(QStringLiteral("VD"))});
    top.add(QStringLiteral("VD No"), {top.text(QStringLiteral("VDNO"))});
    top.add(QStringLiteral("Fat No"), {top.text(QStringLiteral("FATNO"))});
    // The invoice type is one of two fixed choices.
    top.add(QStringLiteral("Fatura Türü"),
            {top.combo(QStringLiteral("TURADI"),
                       {QStringLiteral("SATIŞ"), QStringLiteral("PERAKENDE")}, true)});
    top.nextColumn();
    top.add(QStringLiteral("Tarih"), {top.date(QStringLiteral("TARIH"))});
    top.add(QStringLiteral("Vade"), {top.date(QStringLiteral("VADE"))});
    top.add(QStringLiteral("Sube"),
            {top.lookup(QStringLiteral("SUBEADI"), QStringLiteral("SUBEID"),
                        invoiceList(QStringLiteral("SELECT SUBEID, SUBEADI FROM SUBELER ORDER BY "
                                                   "SUBEID"),
                                    QStringLiteral("SUBEID"), QStringLiteral("SUBEADI")),
                        QStringLiteral("Sube"))});
    // FATID is shown but never typed, and shares its row with the cancellation check box FIPTAL.
    auto *id = computedField(
        top.number(QStringLiteral("FATID"), QStringLiteral("Fat.ID"), QStringLiteral("0")));
    top.add(QStringLiteral("Fat.ID"),
            {id, top.check(QStringLiteral("Iptal Edildi"), QStringLiteral("FIPTAL"))});
    header->addWidget(top.box());

    // The header takes the height it needs; the lines take the rest.
    if (auto *scroll = findChild<QScrollArea *>(QStringLiteral("Panel3Scroll"))) {
        // Only when a scroll area named Panel3Scroll exists: its height is capped at the header's
        // size hint plus 4, and with stretch 0 in TSR's box layout the lines below get all the
        // spare height. Without that scroll area, or when TSR's layout is no QBoxLayout, the
        // default sizing stays.
        scroll->setMaximumHeight(Panel3->sizeHint().height() + 4);
        if (auto *box = qobject_cast<QBoxLayout *>(TSR->layout()))
            box->setStretchFactor(scroll, 0);
    }

    // buildTabs must run before PCAlt is added, since it is what creates PCAlt; the tabs take
    // stretch 1, so the totals panel keeps its own width and the tabs get the rest.
    auto *bottom = new QHBoxLayout(PAltToplam);
    bottom->setContentsMargins(4, 2, 4, 4);
    buildTabs(PAltToplam);
    bottom->addWidget(PCAlt, 1);
    bottom->addWidget(buildTotalsPanel(PAltToplam));
    // A fixed height keeps the bottom panel from growing or shrinking with the lines area.
    PAltToplam->setFixedHeight(250);
    PAltToplam->show();
}

QWidget *TFDTFatura::buildTotalsPanel(QWidget *parent)
{
    // Each row pairs a caption with the header field it shows; all six editors are computed, in
    // AmountFormat, at least 130 wide, listed top to bottom from the line total down to the grand
    // total.
    RecordGroup totals(this, parent, QString(), QStringLiteral("GBToplam"));
    const std::pair<const char *, const char *> rows[] = {
        {"Satır Toplam", "TOPLAM"},
        {"Satır Indirimi", "SIND"},
        {"Ek Ind. ve Masraf", "TINDEK"},
        {"Net Toplam", "NTOPLAM"},
        {"KDV", "KDV"},
        {"Genel Toplam", "GTOPLAM"},
    };
    for (const auto &[label, field] : rows) {
        auto *edit = computedField(
            totals.number(QLatin1String(field), QString::fromUtf8(label), AmountFormat()));
        edit->setMinimumWidth(130);
        totals.add(QString::fromUtf8(label), {edit});
    }
    // Only the grand total is bold: the widget named GTOPLAM is looked up under the box and given
    // a bold copy of the box's font.
    QFont bold = totals.box()->font();
    bold.setBold(true);
    totals.box()->findChild<QWidget *>(QStringLiteral("GTOPLAM"))->setFont(bold);
    return totals.box();
}

void TFDTFatura::buildTabs(QWidget *parent)
{
    // NoFocus keeps the tab bar out of the Tab order.
    PCAlt = new QTabWidget(parent);
    PCAlt->setObjectName(QStringLiteral("PCAlt"));
    PCAlt->setFocusPolicy(Qt::NoFocus);
    // All five pages are created before any build function runs, because each of those fills the
    // page member it names; the order of these calls is the order of the tabs on screen.
    TSEkBilgiler = invoiceTab(PCAlt, QStringLiteral("TSEkBilgiler"), QStringLiteral("Ek Bilgiler"));
    TSOdeme = invoiceTab(PCAlt, QStringLiteral("TSOdeme"), QStringLiteral("Ödeme Sekli"));
    TSIndirim = invoiceTab(PCAlt, QStringLiteral("TSIndirim"), QStringLiteral("Ind. ve Ekler"));
    TSKDV = invoiceTab(PCAlt, QStringLiteral("TSKDV"), QStringLiteral("KDV ve Kom"));
    TSAciklama = invoiceTab(PCAlt, QStringLiteral("TSAciklama"), QStringLiteral("Açiklamalar"));
    buildExtraTab();
    buildPaymentsTab();
    buildDiscountsTab();
    buildVatTab();
    buildNotesTab();
    // Every tab change runs tabChanged through runGuarded.
    connect(PCAlt, &QTabWidget::currentChanged, this,
            [this] { runGuarded([this] { tabChanged(); }); });
}

void TFDTFatura::buildExtraTab()
{
    // The grouping codes, the currency and the sales group stand side by side.
    auto *layout = new QHBoxLayout(TSEkBilgiler);
    RecordGroup grouping(this, TSEkBilgiler, QStringLiteral("Gruplama"),
                         QStringLiteral("GBGruplama"));
    grouping.add(QStringLiteral("Kod1"), {grouping.text(QStringLiteral("OZELKOD1"))});
    grouping.add(QStringLiteral("Kod2"), {grouping.text(QStringLiteral("OZELKOD2"))});
    grouping.add(QStringLiteral("Kod3"), {grouping.text(QStringLiteral("OZELKOD3"))});
    layout->addWidget(grouping.box());

    RecordGroup currency(this, TSEkBilgiler, QStringLiteral("Döviz"), QStringLiteral("GBDoviz"));
    // The currency list selects only KODU, which is both the stored and the shown column;
    // DOVIZKODU takes the code and LDOVIZ names the editor.
    currency.add(
        QStringLiteral("Döviz"),
        {currency.lookup(QStringLiteral("LDOVIZ"), QStringLiteral("DOVIZKODU"),
                         invoiceList(QStringLiteral("SELECT KODU FROM DOVIZ ORDER BY KODU"),
                                     QStringLiteral("KODU"), QStringLiteral("KODU")),
                         QStringLiteral("Döviz"))});
    currency.add(QStringLiteral("Kuru"), {currency.number(QStringLiteral("DOVIZKURU"))});
    // The total in currency, DGTOPLAM, is computed, not typed.
    currency.add(QStringLiteral("Toplam"),
                 {computedField(currency.number(QStringLiteral("DGTOPLAM"),
                                                QStringLiteral("Toplam"), AmountFormat()))});
    layout->addWidget(currency.box());

    RecordGroup sales(this, TSEkBilgiler, QStringLiteral("Satış Görevlisi"),
                      QStringLiteral("GBSatis"));
    sales.add(
        QStringLiteral("Bayi"),
        {sales.lookup(QStringLiteral("LBAYI"), QStringLiteral("BAYIID"),
                      invoiceList(QStringLiteral("SELECT BAYIID, BAYI FROM BAYI ORDER BY BAYI"),
                                  QStringLiteral("BAYIID"), QStringLiteral("BAYI")),
                      QStringLiteral("Bayi"))});
    // The list's key column is SATISID, while the chosen key is stored in the field SATISTID.
    sales.add(
        QStringLiteral("Satış Temsilcisi"),
        {sales.lookup(QStringLiteral("SATIST"), QStringLiteral("SATISTID"),
                      invoiceList(QStringLiteral("SELECT SATISID, SATIST FROM SATIST ORDER BY "
                                                 "SATIST"),
                                  QStringLiteral("SATISID"), QStringLiteral("SATIST")),
                      QStringLiteral("Satış Temsilcisi"))});
    layout->addWidget(sales.box());
}

void TFDTFatura::buildPaymentsTab()
{
    auto *layout = new QHBoxLayout(TSOdeme);
    // The payments grid is given tOdeme as it is at this point and is not editable, so payments
    // change only through the buttons beside it.
    GOdeme = new DataGrid(TSOdeme);
    GOdeme->setObjectName(QStringLiteral("GOdeme"));
    GOdeme->setDataSet(tOdeme);
    GOdeme->setEditable(false);
    GOdeme->setColumns({
        GridColumn::date(QStringLiteral("TARIH"), QStringLiteral("Tarih")),
        GridColumn::text(QStringLiteral("EVRAKNO"), QStringLiteral("Evrak No"), 80),
        GridColumn::text(QStringLiteral("ISLTUR"), QStringLiteral("İşlem Türü"), 70),
        GridColumn::number(QStringLiteral("BORC"), QStringLiteral("Borç"), AmountFormat(), 80),
        GridColumn::number(QStringLiteral("ALACAK"), QStringLiteral("Alacak"), AmountFormat(), 80),
        GridColumn::number(QStringLiteral("DBORC"), QStringLiteral("D.Borç"), AmountFormat(), 70),
        GridColumn::number(QStringLiteral("DALACAK"), QStringLiteral("D Alacak"), AmountFormat(),
                           70),
        GridColumn::text(QStringLiteral("DOVIZ"), QStringLiteral("Döviz"), 45),
        GridColumn::text(QStringLiteral("ACIKLAMA"), QStringLiteral("Açıklama"), 200),
        GridColumn::text(QStringLiteral("CARIUNVANI2"), QStringLiteral("Hesap Adi"), 150),
    });
    layout->addWidget(GOdeme, 1);

    auto *side = new QVBoxLayout;
    // Ödeme Ekle and Ödeme Yenile carry an Alt mnemonic; Ödeme Sil has none.
    BtnOdemeEkle
        = paymentButton(QStringLiteral("BtnOdemeEkle"), QStringLiteral("&Ödeme Ekle"), TSOdeme);
    BtnOdemeSil
        = paymentButton(QStringLiteral("BtnOdemeSil"), QStringLiteral(" Ödeme Sil"), TSOdeme);
    BtnOdemeSil->setToolTip(QStringLiteral("Seçili kaydi siler"));
    BtnOdemeYenile
        = paymentButton(QStringLiteral("BtnOdemeYenile"), QStringLiteral("&Ödeme Yenile"), TSOdeme);
    for (QPushButton *b : {BtnOdemeEkle, BtnOdemeSil, BtnOdemeYenile})
        side->addWidget(b);
    side->addSpacing(8);
    // The total and remaining labels start empty; each is placed under its own caption label and
    // aligned right.
    LToplamOdeme = new QLabel(TSOdeme);
    LToplamOdeme->setObjectName(QStringLiteral("LToplamOdeme"));
    LKalanOdeme = new QLabel(TSOdeme);
    LKalanOdeme->setObjectName(QStringLiteral("LKalanOdeme"));
    for (auto [caption, value] :
         {std::pair{"Toplam Ödeme", LToplamOdeme}, std::pair{"Kalan Ödeme", LKalanOdeme}}) {
        side->addWidget(new QLabel(QString::fromUtf8(caption), TSOdeme));
        value->setAlignment(Qt::AlignRight);
        side->addWidget(value);
    }
    side->addStretch(1);
    layout->addLayout(side);

    // One helper connects each button to a member function through a pointer to member, so every
    // click runs its handler through runGuarded, like the tab change.
    const auto bind = [this](QPushButton *b, void (TFDTFatura::*work)()) {
        connect(b, &QPushButton::clicked, this,
                [this, work] { runGuarded([this, work] { (this->*work)(); }); });
    };
    bind(BtnOdemeEkle, &TFDTFatura::OdemeEkleExecute);
    bind(BtnOdemeSil, &TFDTFatura::OdemeSilExecute);
    bind(BtnOdemeYenile, &TFDTFatura::OdemeYenileExecute);
}

void TFDTFatura::buildDiscountsTab()
{
    auto *layout = new QHBoxLayout(TSIndirim);
    // Discounts and additions are laid out the same way, three rows each.
    RecordGroup discounts(this, TSIndirim, QStringLiteral("Indirimler"),
                          QStringLiteral("GBIndirimler"));
    RecordGroup additions(this, TSIndirim, QStringLiteral("Ekler ve Masraflar"),
                          QStringLiteral("GBEkler"));
    // The first and third are typed as amounts (their rates follow), the second as a rate.
    const auto byAmount = [](RecordGroup &group, const QString &label, const char *amount,
                             const char *rate) {
        // A typed-amount row: the money editor takes the amount, and the computed editor beside it
        // shows the rate in kInvoiceRateFormat.
        group.add(label, {group.money(QLatin1String(amount), RecordGroup::CaptionOfLabel(label)),
                          computedField(
                              group.number(QLatin1String(rate), QString(), kInvoiceRateFormat))});
    };
    // A typed-rate row: the rate is picked from kInvoiceRateChoices in a combo at most 110 wide,
    // and the computed editor beside it shows the amount in AmountFormat.
    const auto byRate
        = [](RecordGroup &group, const QString &label, const char *rate, const char *amount) {
              QComboBox *choice = group.combo(QLatin1String(rate), kInvoiceRateChoices, false,
                                              RecordGroup::CaptionOfLabel(label));
              choice->setMaximumWidth(110);
              group.add(label, {choice, computedField(group.number(QLatin1String(amount), QString(),
                                                                   AmountFormat()))});
          };
    // The field pairs follow one pattern: INDn with INDORANn for discounts and EKn with EKORANn
    // for additions, n from 1 to 3; only n = 2 is typed as a rate.
    byAmount(discounts, QStringLiteral("-1. Ind"), "IND1", "INDORAN1");
    byRate(discounts, QStringLiteral("-2. Ind %"), "INDORAN2", "IND2");
    byAmount(discounts, QStringLiteral("-3. Ind"), "IND3", "INDORAN3");
    byAmount(additions, QStringLiteral("+1. Masraf"), "EK1", "EKORAN1");
    byRate(additions, QStringLiteral("+2. Masraf %"), "EKORAN2", "EK2");
    byAmount(additions, QStringLiteral("+3. Masraf"), "EK3", "EKORAN3");
    layout->addWidget(discounts.box());
    layout->addWidget(additions.box());
}

void TFDTFatura::buildVatTab()
{
    auto *layout = new QVBoxLayout(TSKDV);
    // The VAT table starts with no rows and four columns; it is read only, selects whole rows and
    // stretches its columns across its width.
    GKDV = new QTableWidget(0, 4, TSKDV);
    GKDV->setObjectName(QStringLiteral("GKDV"));
    GKDV->setHorizontalHeaderLabels({QStringLiteral("KDV %"), QStringLiteral("Matrah"),
                                     QStringLiteral("KDV Tutarı"), QStringLiteral("TEVKDVTUTAR")});
    GKDV->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GKDV->setSelectionBehavior(QAbstractItemView::SelectRows);
    GKDV->verticalHeader()->hide();
    GKDV->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    layout->addWidget(GKDV);
}

void TFDTFatura::buildNotesTab()
{
    // The memo gets twice the width of the record group beside it (stretch 2 against 1).
    auto *layout = new QHBoxLayout(TSAciklama);
    RecordGroup notes(this, TSAciklama, QString(), QStringLiteral("GBAciklama"));
    notes.add(QStringLiteral("Açiklama"),
              {notes.memo(QStringLiteral("ACIKLAMA"), QStringLiteral("Açiklama"))});
    layout->addWidget(notes.box(), 2);
    RecordGroup record(this, TSAciklama, QString(), QStringLiteral("GBHazirlama"));
    // These record fields (user, preparation date, central id, transfer flag, design id) are plain
    // editors, typed like any other field, not wrapped by computedField.
    record.add(QStringLiteral("Hazırlayan UserID"),
               {record.number(QStringLiteral("USERID"), QString(), QStringLiteral("0"))});
    record.add(QStringLiteral("Hazırlanma Tarihi"), {record.date(QStringLiteral("KTARIH"))});
    record.add(QStringLiteral("Merkezi FATID"),
               {record.number(QStringLiteral("MFATID"), QString(), QStringLiteral("0"))});
    record.add(QStringLiteral("Merkeze Aktarıldı"),
               {record.number(QStringLiteral("AKTARILDI"), QString(), QStringLiteral("0"))});
    record.add(QStringLiteral("Fatura Dizayn ID"),
               {record.number(QStringLiteral("FDIZAYNID"), QString(), QStringLiteral("0"))});
    layout->addWidget(record.box(), 1);
}
