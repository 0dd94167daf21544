/*
 * Builds the member's record page on Panel3 as two tabs of RecordGroup boxes bound to MISAFIR
 * columns. The first tab stacks a three-column head (name, gender, marital state, title,
 * nationality), a two-column identity box and a row of invoice, contact and residence boxes. The
 * second tab places further details, earlier stays and notes side by side, with widths in a 4:3:3
 * ratio. The nationality and guest-group lookup lists are built here, while the account lookup
 * reuses the grid's last column list, so buildList must have run first. The account editor LCARI
 * and its choose and clear buttons are kept on the form for the account actions and the afterPost
 * hook.
 */
#include "business/members/ui/DTUye.h"

#include "business/shared/ui/RecordGroup.h"
#include "core/SDM.h"
#include "core/db/SqlDialect.h"
#include "core/db/Statements.h"
#include "core/db/VorlindDB.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

// The member's record page: "Adres ve Kimlik" (name, identity, invoice address, contact,
// residence) and "Ek ve Geçmiş " (further details with the account, earlier stays, notes).

namespace {

std::shared_ptr<LookupList> nationalityList()
{
    // The shown text is the code, a blank and the name, with a NULL name replaced by an empty
    // string through the dialect, e.g. code "TR" with name "Türkiye" gives "TR Türkiye". Without
    // an open database the code alone is shown.
    const QString text
        = FSDM && FSDM->DB ? FSDM->DB->dialect().concat(
              {QStringLiteral("KODU"), QStringLiteral("' '"),
               FSDM->DB->dialect().nullSubstitute(QStringLiteral("ADI"), QStringLiteral("''"))})
                           : QStringLiteral("KODU");
    // %1 becomes the display expression aliased as UYRUK, and %2 sorts by KODU in Turkish order.
    // KODU stays the stored key.
    return std::make_shared<LookupList>(
        QStringLiteral("SELECT KODU, %1 AS UYRUK FROM [UYRUK] ORDER BY %2 ")
            .arg(text, TurkishOrder(QStringLiteral("KODU"))),
        QStringLiteral("KODU"), QStringLiteral("UYRUK"));
}

std::shared_ptr<LookupList> guestGroupList()
{
    // GRUPK is both the key and the shown text, so the value stored in GRUBU is the group's own
    // name.
    return std::make_shared<LookupList>(QStringLiteral("SELECT GRUPK FROM MISGRUP ORDER BY ")
                                            + TurkishOrder(QStringLiteral("GRUPK")),
                                        QStringLiteral("GRUPK"), QStringLiteral("GRUPK"));
}

QWidget *page(const QString &name)
{
    // A bare page with only an object name. The caller gives it a layout, and addTab later makes
    // the tab widget its owner.
    auto *w = new QWidget;
    w->setObjectName(name);
    return w;
}

QToolButton *smallButton(const QString &name, const QString &text, const QString &tip,
                         QWidget *parent)
{
    // Makes a small tool button, 28 by 26 pixels, so it fits on the same row as the lookup it
    // belongs to.
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(text);
    button->setToolTip(tip);
    button->setFixedSize(28, 26);
    return button;
}

} // namespace

void TFDTUye::buildRecordPage()
{
    auto *outer = new QVBoxLayout(Panel3);
    outer->setContentsMargins(6, 6, 6, 6);
    PCUye = new QTabWidget(Panel3);
    PCUye->setObjectName(QStringLiteral("PCUye"));
    // The focus goes to the first field of a record, not to the tabs (Ctrl+Tab switches them).
    PCUye->setFocusPolicy(Qt::NoFocus);
    // The bar has its own focus policy, so it must refuse focus too, or Tab would still stop on
    // it.
    PCUye->tabBar()->setFocusPolicy(Qt::NoFocus);
    outer->addWidget(PCUye);

    // "Adres ve Kimlik" ---------------------------------------------------------------------
    QWidget *first = page(QStringLiteral("TSAdresKimlik"));
    auto *firstLayout = new QVBoxLayout(first);
    // The first tab's boxes stack from top to bottom with 6-pixel margins and spacing.
    firstLayout->setContentsMargins(6, 6, 6, 6);
    firstLayout->setSpacing(6);

    // Three columns of two rows each: Adı with Cinsiyeti, Soyadı with Medeni Hali, and Ünvan with
    // Uyruk.
    RecordGroup top(this, first, QString(), QStringLiteral("PUst"), 3);
    top.add(QStringLiteral("&Adı"), {top.text(QStringLiteral("AD"))});
    // The combo offers only the letters E and K; the hint beside it spells them out.
    top.add(QStringLiteral("Cinsiyeti ** "),
            {top.combo(QStringLiteral("CINSIYETI"), {QStringLiteral("E"), QStringLiteral("K")}),
             top.hint(QStringLiteral("(Erkek/Kadın)"))});
    top.nextColumn();
    top.add(QStringLiteral("&Soyadı"), {top.text(QStringLiteral("SOYAD"))});
    // Same as the gender combo: B or E, with the words in the hint.
    top.add(QStringLiteral("Medeni Hali"),
            {top.combo(QStringLiteral("MHALI"), {QStringLiteral("B"), QStringLiteral("E")}),
             top.hint(QStringLiteral("(Evli/Bekar)"))});
    top.nextColumn();
    // The titles are offered in the order written here.
    top.add(QStringLiteral("Ünvan"),
            {top.combo(QStringLiteral("KUNVAN"),
                       {QStringLiteral("Av."), QStringLiteral("Bay"), QStringLiteral("Bayan"),
                        QStringLiteral("Chd"), QStringLiteral("Çck"), QStringLiteral("Doç. Dr."),
                        QStringLiteral("Dr."), QStringLiteral("Mimar"), QStringLiteral("Mr"),
                        QStringLiteral("Mrs"), QStringLiteral("Ms"), QStringLiteral("Org. "),
                        QStringLiteral("Prof. Dr.")})});
    // The editor is named LUYRUK and bound to the UYRUK column, with the nationality list built
    // above.
    top.add(QStringLiteral("&Uyruk **"),
            {top.lookup(QStringLiteral("LUYRUK"), QStringLiteral("UYRUK"), nationalityList(),
                        QStringLiteral("Uyruk"))});
    // Both combos are found by their field names and held to 70 pixels, enough for a single
    // letter.
    for (const char *name : {"CINSIYETI", "MHALI"})
        top.box()->findChild<QWidget *>(QLatin1String(name))->setFixedWidth(70);
    firstLayout->addWidget(top.box());

    RecordGroup identity(this, first, QStringLiteral("Kimlik Bilgileri"),
                         QStringLiteral("GBKimlik"), 2);
    QStringList identityTypes{QStringLiteral("AVRUPA BİRLİĞİ "), QStringLiteral("DİĞER"),
                              QStringLiteral("EHLİYET"), QStringLiteral("NÜFUS CUZDANI"),
                              QStringLiteral("PASAPORT")};
    // The types are sorted before they fill the combo, so the order they are written in here does
    // not matter.
    identityTypes.sort();
    QList<QWidget *> yellow;
    auto *kimlikTuru = identity.combo(QStringLiteral("KIMLIKTURU"), identityTypes, true,
                                      QStringLiteral("Kimlik Belgesi"));
    auto *kimlikNo = identity.text(QStringLiteral("KIMLIKNO"), QStringLiteral("Kimlik No"));
    // The document type and its number share one row under one label.
    identity.add(QStringLiteral("Kimlik Belgesi **"), {kimlikTuru, kimlikNo});
    auto *vatNo = identity.text(QStringLiteral("VATNO"));
    // VATNO is the field memberRules checks as a TC kimlik number before each save.
    identity.add(QStringLiteral("&TC Kimlik No *"), {vatNo});
    identity.add(QStringLiteral("Baba* -  Anne Adı *"),
                 {identity.text(QStringLiteral("BABAADI"), QStringLiteral("Baba Adı")),
                  identity.text(QStringLiteral("ANNEADI"), QStringLiteral("Anne Adı"))});
    identity.add(QStringLiteral("Doğum Yeri"), {identity.text(QStringLiteral("DOGUMYERI"))});
    identity.add(QStringLiteral("D.Tarihi **"), {identity.date(QStringLiteral("DOGUMTARIHI"))});
    // Issuing place and KOLDNO share a row; the unlabelled row below adds KOLDYER and VERNO.
    identity.add(
        QStringLiteral("Ver Yer/ Kayıt No"),
        {identity.text(QStringLiteral("VERILDIGIYER")), identity.text(QStringLiteral("KOLDNO"))});
    auto *koldYer = identity.text(QStringLiteral("KOLDYER"));
    auto *verNo = identity.text(QStringLiteral("VERNO"));
    identity.add(QString(), {koldYer, verNo});
    identity.add(QStringLiteral("&İşi"), {identity.text(QStringLiteral("ISI"))});
    // The second identity column holds the registry place and the register numbers.
    identity.nextColumn();
    auto *il = identity.text(QStringLiteral("NKOIL"));
    identity.add(QStringLiteral("İl *"), {il});
    auto *ilce = identity.text(QStringLiteral("NKOILCE"));
    auto *mahalle = identity.text(QStringLiteral("NKOMAHALLE"));
    identity.add(QStringLiteral("İlçe / Mahalle *"), {ilce, mahalle});
    auto *cilt = identity.text(QStringLiteral("NCILT"));
    identity.add(QStringLiteral("Cilt No"), {cilt});
    auto *aileSira = identity.text(QStringLiteral("NAILESIRA"));
    auto *siraNo = identity.text(QStringLiteral("NSIRANO"));
    // The family and person sequence numbers share one row.
    identity.add(QStringLiteral("Aile Sıra / Sıra No"), {aileSira, siraNo});
    identity.add(QStringLiteral("Taşıt Plaka No"), {identity.text(QStringLiteral("PLAKANO"))});
    // These two fields hold the text of a path for the front and back of the identity card.
    identity.add(QStringLiteral("KimlikÖnyüz Yolu"), {identity.text(QStringLiteral("KIMLIKON"))});
    identity.add(QStringLiteral("KimlikArkaYüz Yolu"),
                 {identity.text(QStringLiteral("KIMLIKARKA"))});
    // The nine register fields (document type and number, VATNO, province, district, quarter,
    // volume, family and person sequence numbers) are passed to PaintIdentityField.
    for (QWidget *w :
         {static_cast<QWidget *>(kimlikTuru), static_cast<QWidget *>(kimlikNo),
          static_cast<QWidget *>(vatNo), static_cast<QWidget *>(il), static_cast<QWidget *>(ilce),
          static_cast<QWidget *>(mahalle), static_cast<QWidget *>(cilt),
          static_cast<QWidget *>(aileSira), static_cast<QWidget *>(siraNo)})
        PaintIdentityField(w);
    firstLayout->addWidget(identity.box());

    // The invoice, contact and residence boxes sit side by side with equal stretch, so they share
    // the width evenly.
    auto *addresses = new QHBoxLayout;
    addresses->setSpacing(6);
    RecordGroup invoice(this, first, QStringLiteral("Fatura Adres Bilgileri"),
                        QStringLiteral("GBFatura"));
    invoice.add(QStringLiteral("VD"), {invoice.text(QStringLiteral("VD"))});
    invoice.add(QStringLiteral("VD No"), {invoice.text(QStringLiteral("VDNO"))});
    invoice.add(QStringLiteral("Adres"), {invoice.text(QStringLiteral("FADRES1"))});
    // The second address line has no label of its own and sits under Adres.
    invoice.add(QString(), {invoice.text(QStringLiteral("FADRES2"), QStringLiteral("Adres"))});
    invoice.add(QStringLiteral("Unvan"), {invoice.text(QStringLiteral("FUNVAN"))});
    addresses->addWidget(invoice.box(), 1);

    RecordGroup contact(this, first, QStringLiteral("İletişim"), QStringLiteral("GBIletisim"));
    // Work and home phone share one row; TEL2 below holds the mobile number searched in the list.
    contact.add(QStringLiteral("&Telefon İş / Ev"),
                {contact.text(QStringLiteral("TEL1"), QStringLiteral("Telefon İş")),
                 contact.text(QStringLiteral("TEL3"), QStringLiteral("Telefon Ev"))});
    contact.add(QStringLiteral("Cep"), {contact.text(QStringLiteral("TEL2"))});
    contact.add(QStringLiteral("Fax İş / Ev"),
                {contact.text(QStringLiteral("FAX"), QStringLiteral("Fax İş")),
                 contact.text(QStringLiteral("TEL4"), QStringLiteral("Fax Ev"))});
    contact.add(QStringLiteral("EMail"), {contact.text(QStringLiteral("EMAIL"))});
    addresses->addWidget(contact.box(), 1);

    RecordGroup residence(this, first, QStringLiteral("İkamet Bilgileri"),
                          QStringLiteral("GBIkamet"));
    residence.add(QStringLiteral("Adres **"), {residence.text(QStringLiteral("ADRES1"))});
    residence.add(QString(), {residence.text(QStringLiteral("ADRES2"), QStringLiteral("Adres"))});
    // City and country share one row.
    residence.add(QStringLiteral("Şehir / Ülke"), {residence.text(QStringLiteral("SEHIR")),
                                                   residence.text(QStringLiteral("ULKE"))});
    residence.add(QStringLiteral("Alan K."), {residence.text(QStringLiteral("ALANKODU"))});
    addresses->addWidget(residence.box(), 1);
    firstLayout->addLayout(addresses);
    // The stretch keeps the boxes at the top when the tab is taller than they need.
    firstLayout->addStretch(1);
    PCUye->addTab(first, QStringLiteral("Adres ve Kimlik"));

    // "Ek ve Geçmiş " -----------------------------------------------------------------------
    QWidget *second = page(QStringLiteral("TSEkGecmis"));
    // On the second tab the three boxes stand side by side rather than stacked.
    auto *secondLayout = new QHBoxLayout(second);
    secondLayout->setContentsMargins(6, 6, 6, 6);
    secondLayout->setSpacing(6);

    RecordGroup more(this, second, QStringLiteral("Ek Bilgiler"), QStringLiteral("GBEk"));
    more.add(QStringLiteral("Isyeri"), {more.text(QStringLiteral("ISYERI"))});
    more.add(QStringLiteral("Mesleği"), {more.text(QStringLiteral("MESLEGI"))});
    more.add(QStringLiteral("Ünvanı"), {more.text(QStringLiteral("UNVANI"))});
    // The guest group is chosen from MISGRUP and stored in GRUBU.
    more.add(QStringLiteral("VIP Grubu"),
             {more.lookup(QStringLiteral("LGRUP"), QStringLiteral("GRUBU"), guestGroupList(),
                          QStringLiteral("VIP Grubu"))});
    more.add(QStringLiteral("Dil"), {more.text(QStringLiteral("DIL"))});
    more.add(QStringLiteral("Ek2"), {more.text(QStringLiteral("EK2"))});
    more.add(QStringLiteral("Eşinin Adı"), {more.text(QStringLiteral("ESIADI"))});
    more.add(QStringLiteral("Evlenme Tarihi"), {more.date(QStringLiteral("EVLILIKT"))});
    // Each child row has a name, a D.Yılı hint and a number editor whose default text is "0".
    more.add(
        QStringLiteral("Çocuğun  Adı"),
        {more.text(QStringLiteral("COCUGUNADI"), QStringLiteral("Çocuğun Adı")),
         more.hint(QStringLiteral("D.Yılı")),
         more.number(QStringLiteral("CCK1YAS"), QStringLiteral("D.Yılı"), QStringLiteral("0"))});
    more.add(QString(), {more.text(QStringLiteral("COCUK2"), QStringLiteral("Çocuğun Adı")),
                         more.hint(QStringLiteral("D.Yılı")),
                         more.number(QStringLiteral("CCK2YAS"), QStringLiteral("D.Yılı"),
                                     QStringLiteral("0"))});
    more.add(QStringLiteral("Muhasebe Kod."), {more.text(QStringLiteral("MUHKODU"))});
    // Uses the account list of the grid's last column (CARIID), so the grid and this editor share
    // one list, and reloadList refreshes both.
    LCARI = more.lookup(QStringLiteral("LCARI"), QStringLiteral("CARIID"),
                        DBG->columns().last().lookup, QStringLiteral("Cari Hesap"));
    // "…" chooses another account, and "X" clears the link; both are children of the box so they
    // move with it.
    BtnCariSec = smallButton(QStringLiteral("BtnCariSec"), QStringLiteral("…"),
                             QStringLiteral("Cari hesap seç"), more.box());
    BtnCariSil = smallButton(QStringLiteral("BtnCariSil"), QStringLiteral("X"),
                             QStringLiteral("Cari hesap bağlantısını kaldır"), more.box());
    // Both buttons call their handlers through runGuarded, not directly.
    connect(BtnCariSec, &QToolButton::clicked, this,
            [this] { runGuarded([this] { CariSecExecute(); }); });
    connect(BtnCariSil, &QToolButton::clicked, this,
            [this] { runGuarded([this] { CariSilExecute(); }); });
    // The lookup and its two buttons form one row labelled Cari Hesap.
    more.add(QStringLiteral("Cari Hesap"), {LCARI, BtnCariSec, BtnCariSil});
    more.add(QStringLiteral("Referans"), {more.text(QStringLiteral("REFERANS"))});
    // The combo offers the education levels in rising order.
    more.add(QStringLiteral("Eğitim Durumu"),
             {more.combo(QStringLiteral("EGITIM"),
                         {QStringLiteral("ILKOGRETIM"), QStringLiteral("LISE"),
                          QStringLiteral("YUKSEKOKUL"), QStringLiteral("UNIVERSITE"),
                          QStringLiteral("YUKSEK LISANS"), QStringLiteral("DOKTORA")})});
    more.add(QStringLiteral("İlgilendiği Spor"), {more.text(QStringLiteral("SPORDALLARI"))});
    // Only the tooltip spells out what PKLC stands for; the caption stays the bare column name.
    auto *pklc = more.check(QStringLiteral("PKLC"), QStringLiteral("PKLC"));
    pklc->setToolTip(QStringLiteral("Polis Kimlik Listesinden Çıkart"));
    more.add(QString(), {pklc});
    // The details box gets stretch 4 against 3 for each of the other two, i.e. 4/10 of the width.
    secondLayout->addWidget(more.box(), 4);

    RecordGroup stays(this, second, QStringLiteral("Önceki Konaklamalara Ait Detaylar"),
                      QStringLiteral("GBKonaklama"));
    stays.add(QStringLiteral("&Beğendiği Oda"), {stays.text(QStringLiteral("BEGENDIGIODA"))});
    stays.add(QStringLiteral("Son Oda"), {stays.text(QStringLiteral("SONODA"))});
    // The last price and the income use money editors, the counts below use number editors.
    stays.add(QStringLiteral("Son Fiyat"), {stays.money(QStringLiteral("SONFIYAT"))});
    stays.add(QStringLiteral("Son Gelis"), {stays.date(QStringLiteral("SONGELIS"))});
    stays.add(QStringLiteral("Geliş Sayısı"), {stays.number(QStringLiteral("GELISSAYISI"))});
    stays.add(QStringLiteral("Geceleme Sayısı"), {stays.number(QStringLiteral("GECELEMESAYISI"))});
    stays.add(QStringLiteral("İptal Sayısı"), {stays.number(QStringLiteral("IPTALSAYISI"))});
    stays.add(QStringLiteral("NoShow Sayısı"), {stays.number(QStringLiteral("NOSHOWSAYISI"))});
    stays.add(QStringLiteral("Gelir"), {stays.money(QStringLiteral("GELIR"))});
    stays.add(QStringLiteral("Kart No"), {stays.text(QStringLiteral("KARTNO"))});
    stays.add(QStringLiteral("Kart Türü"), {stays.text(QStringLiteral("KARTTURU"))});
    stays.add(QStringLiteral("Folyo Extra Ind Oranı"), {stays.number(QStringLiteral("INDORAN"))});
    // The check boxes in this group carry their meaning in their captions and need no row label.
    stays.add(QString(), {stays.check(QStringLiteral("Yaptırdığı Rezervasyonlardan Puan Kazanır"),
                                      QStringLiteral("REZYAPAN"))});
    stays.add(QString(),
              {stays.check(QStringLiteral("Fitness Üyesidir"), QStringLiteral("FITNESSUYE"))});
    // Unticking this box does not drop the member: beforeMemberPost sets DEREVOZIRA to 1 on every
    // save.
    stays.add(QString(),
              {stays.check(QStringLiteral("Derev Ozira Üyesidir"), QStringLiteral("DEREVOZIRA"))});
    secondLayout->addWidget(stays.box(), 3);

    RecordGroup notes(this, second, QStringLiteral("Notlar"), QStringLiteral("GBNotlar"));
    notes.add(QStringLiteral("Ek Istekleri"), {notes.text(QStringLiteral("EKISTEKLERI"))});
    // Kara Liste is a single Evet box; the reason goes in LISTESEBEB below.
    notes.add(QStringLiteral("Kara Liste"),
              {notes.check(QStringLiteral("Evet"), QStringLiteral("KARALISTE"))});
    notes.add(QStringLiteral("Liste Sebeb"), {notes.text(QStringLiteral("LISTESEBEB"))});
    notes.add(QStringLiteral("Notlar"), {notes.text(QStringLiteral("NOTLAR"))});
    // The NOTLAR2 memo is added wide, spanning the label and editor columns of the box.
    notes.addWide(notes.memo(QStringLiteral("NOTLAR2"), QStringLiteral("Notlar")));
    auto *sorunlu = notes.check(QStringLiteral("Evet"), QStringLiteral("SORUNLU"));
    // The box's caption stays Evet, and its link gets the name Sorunlu.
    sorunlu->link()->setCaption(QStringLiteral("Sorunlu"));
    // The problem flag and its reason share one row.
    notes.add(QStringLiteral("Sorunlu "), {sorunlu, notes.text(QStringLiteral("SORUNLUSEBEP"),
                                                               QStringLiteral("Sorunlu Sebebi"))});
    secondLayout->addWidget(notes.box(), 3);
    // The second tab is added last, so the first tab shows when the form opens.
    PCUye->addTab(second, QStringLiteral("Ek ve Geçmiş "));
}
