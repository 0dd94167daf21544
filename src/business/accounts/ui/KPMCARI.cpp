/*
 * Builds the account cards window on KPM_CARI, ordered by KODU. The list and the record page are
 * built from the same three field tables, so a field's label is kept in one place. Before each
 * open, BindIdTerms binds the filter's ids, and every new card starts with TIP "CARI". "Detay"
 * opens the statement window filtered on the current card's CARIID.
 */
#include "business/accounts/ui/KPMCARI.h"

#include "business/shared/IdFilter.h"
#include "business/shared/ui/RecordGroup.h"
#include "core/Translate.h"
#include "core/db/Statements.h"
#include "stdforms/ui/FormOpeners.h"
#include "stdforms/ui/FormRegistry.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

// The record page's fields with their labels, in the page's order.
struct CardField
{
    const char *field;
    const char *label;
};

// Address fields lead both the list and the first column of the card box.
const CardField kAddress[] = {
    {"KODU", "Kodu"},      {"UNVANI", "Ünvanı"}, {"ADRES1", "Adres 1"},
    {"ADRES2", "Adres 2"}, {"SEHIR", "Şehir"},   {"PKODU", "P Kodu"},
    {"ULKE", "Ülke"},      {"VD", "VD"},         {"VDNO", "VDNo"},
};
// Contact fields follow TIP in the list and fill the card box's second column.
const CardField kContact[] = {
    {"EMAIL", "E Posta"}, {"WEB", "WEB"}, {"YETKILI", "Yetkili"}, {"TEL1", "Tel 1"},
    {"TEL2", "Tel 2"},    {"FAX", "FAX"}, {"GSM", "GSM"},
};
// Term fields get a group box of their own on the record page and come last among the labelled
// list columns.
const CardField kTerms[] = {
    {"AFIYATNO", "Alış Fiyat No"},
    {"VADEGUN", "Std Vade"},
    {"GFAIZ", "Günlük Faiz"},
    {"STDIND", "Std Ind %"},
};

// Choices of the TIP combo; a function-local static, so the returned reference stays valid after
// the call.
const QStringList &accountKinds()
{
    static const QStringList kinds{QStringLiteral("KASA"), QStringLiteral("BANKA"),
                                   QStringLiteral("CARI")};
    return kinds;
}

} // namespace

TFKPMCARI::TFKPMCARI(QWidget *parent)
    : TFStdDev(parent)
{
    setWindowTitle(QStringLiteral("Cari Kartları"));
    resize(1000, 620);
    tDBG->eTableName = QStringLiteral("KPM_CARI");
    tDBG->eOrder = QStringLiteral("KODU");
    // Opened on one card with "CARIID=0" + id.
    tDBG->beforeOpen.add([](TDDSet &ds) { BindIdTerms(ds); });
    buildList();
    buildRecordPage();
    // Runs for every new record, so a card made here is "CARI" until another kind is chosen in the
    // combo.
    tDBG->onNewRecord.add(
        [](TDDSet &ds) { ds.setValue(QStringLiteral("TIP"), QStringLiteral("CARI")); });
}

void TFKPMCARI::buildList()
{
    QList<GridColumn> columns;
    auto add = [&columns](const CardField &f) {
        // The list names the standard term by what it counts.
        const QString label = qstrcmp(f.field, "VADEGUN") == 0 ? QStringLiteral("vade Gün Sayısı")
                                                               : QString::fromUtf8(f.label);
        columns.append(GridColumn::text(QLatin1String(f.field), label));
    };
    for (const CardField &f : kAddress)
        add(f);
    columns.append(GridColumn::text(QStringLiteral("TIP"), QStringLiteral("Tipi"), 70));
    for (const CardField &f : kContact)
        add(f);
    for (const CardField &f : kTerms)
        add(f);
    // These columns use their field names as labels and have no editor on the record page.
    for (const char *field :
         {"FKODU", "HESAPID", "NOTLAR", "DOVIZ", "CGRUBU", "INDORAN", "ASIMORAN"})
        columns.append(GridColumn::text(QLatin1String(field), QLatin1String(field)));
    columns.append(GridColumn::text(QStringLiteral("CARIID"), QStringLiteral("ID"), 60));
    DBG->setColumns(columns);
}

void TFKPMCARI::buildRecordPage()
{
    auto *outer = new QHBoxLayout(Panel3);
    outer->setContentsMargins(6, 6, 6, 6);
    outer->setSpacing(8);

    // The card box has two columns: the address fields in the first, then after nextColumn the
    // contact fields, type and ID.
    RecordGroup card(this, Panel3, QString(), QStringLiteral("GBKart"), 2);
    for (const CardField &f : kAddress)
        card.add(QString::fromUtf8(f.label), {card.text(QLatin1String(f.field))});
    card.nextColumn();
    for (const CardField &f : kContact)
        card.add(QString::fromUtf8(f.label), {card.text(QLatin1String(f.field))});
    card.add(QStringLiteral("Tipi"), {card.combo(QStringLiteral("TIP"), accountKinds(), true)});
    TDBNumberEdit *id
        = card.number(QStringLiteral("CARIID"), QStringLiteral("ID"), QStringLiteral("0"));
    // The key comes from the counter "KPM_CARI".
    id->setEnabled(false);
    card.add(QStringLiteral("ID"), {id});
    // The card box gets three parts of the width against one for the terms box, which stays at the
    // top.
    outer->addWidget(card.box(), 3);

    RecordGroup terms(this, Panel3, QString(), QStringLiteral("GBVade"), 1);
    terms.add(QStringLiteral("Alış Fiyat No"),
              {terms.number(QStringLiteral("AFIYATNO"), QString(), QStringLiteral("0"))});
    terms.add(QStringLiteral("Std Vade"),
              {terms.number(QStringLiteral("VADEGUN"), QString(), QStringLiteral("0"))});
    terms.add(QStringLiteral("Günlük Faiz"), {terms.number(QStringLiteral("GFAIZ"))});
    terms.add(QStringLiteral("Std Ind %"), {terms.number(QStringLiteral("STDIND"))});
    outer->addWidget(terms.box(), 1, Qt::AlignTop);
}

void TFKPMCARI::showEvent(QShowEvent *event)
{
    // The base class's show handling runs first, and the action is made visible after it, so Detay
    // is shown once the window appears.
    TFStdDev::showEvent(event);
    // "Detay" is the account's statement, a window of its own.
    ADetay->setVisible(true);
}

void TFKPMCARI::ADetayExecute()
{
    // A card being inserted counts as a record even when the dataset is empty, so Detay can open
    // on an unsaved card with whatever CARIID the new row holds.
    if (!tDBG->isActive() || (tDBG->isEmpty() && tDBG->state() != TDDSet::State::Insert))
        throw EException(TranslateText(QStringLiteral("Kayıt Yok!")));
    if (!IsFormClassRegistered(QStringLiteral("TFCARIDETAY")))
        throw EException(TranslateText(QStringLiteral("Cari hesap detayı bu programda yok.")));
    const QVariant account = tDBG->value(QStringLiteral("CARIID"));
    // The id is appended as text after "CARIID=0": CARIID 42 gives "CARIID=042", and a null id
    // gives "CARIID=00".
    OpenStdForm(QStringLiteral("TFCARIDETAY"), 0,
                QStringLiteral("CARIID=0") + QString::number(account.toLongLong()), true);
}
