/*
 * Drives the contract form TFDTSozlesme2 and the windows it opens, on a database prepared by
 * ContractTest. Contracts go in through addSale as plain SQL. The test shows the form and triggers
 * its actions and buttons, then reads the results back from DTKONTRAT2, FATURA, MISAFIR and the
 * forms' datasets. Modal windows are handled by OnNextModal callbacks, which must be installed
 * before the click that opens them. Invoice and statement forms are registered with
 * RegisterFormClass as plain TFStdDev lists on a chosen table, and are unregistered after use by
 * registering an empty factory.
 */
#include "ContractFixture.h"

#include "ModalDriver.h"

#include "business/contracts/ContractRules.h"
#include "business/contracts/ui/DTSozlesme2.h"
#include "business/members/ui/DTPersonel.h"
#include "business/members/ui/DTUye.h"
#include "business/rooms/ui/DTODADURUM.h"
#include "business/shared/ui/FieldProblemMark.h"
#include "core/settings/Config.h"
#include "program/shell/MainCommandRegistry.h"
#include "stdforms/ui/FormOpeners.h"

#include <QAbstractItemModelTester>
#include <QCompleter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringListModel>
#include <QTabWidget>
#include <QToolButton>

// Adds to ContractTest a way to seed contracts, a reader for modal lists, and optional
// screenshots.
class ContractFormTest : public ContractTest
{
protected:
    // A saved contract through plain statements.
    void addSale(int id, int member, int cancelled = 0, const QString &number = {})
    {
        // A cancelled sale gets DURUMID −1 and IPTAL 1. Without a given number the contract number
        // is "S" followed by 10000 + id, so id 1 becomes "S10001".
        exec(QStringLiteral("INSERT INTO DTKONTRAT2 (KONTRATID, UYEID, SATICIID, DTODATIPID, "
                            "SATISFIYAT, DURUMID, IPTAL, KONTRATNO) VALUES (?, ?, ?, ?, ?, ?, ?, "
                            "?)"),
             {id, member, kSeller, kType, 10800, cancelled ? -1 : 0, cancelled,
              number.isEmpty() ? QStringLiteral("S%1").arg(10000 + id) : number});
    }
    // The next modal window, a standard form, gives the values of `column` of its rows and
    // is closed.
    static void readColumnOfNextModal(const QString &column, QVariantList *values)
    {
        // Reads every row of `column` from the opened TFStdDev by the field's index, then closes
        // the window so the opener's modal call returns.
        OnNextModal([column, values](QWidget *dialog) {
            auto *opened = qobject_cast<TFStdDev *>(dialog);
            ASSERT_NE(opened, nullptr);
            TDDSet &ds = *opened->tDBG;
            for (int row = 0; row < ds.recordCount(); ++row)
                values->append(ds.rowValue(row, ds.fieldByName(column)->index()));
            opened->close();
        });
    }
    // Grabs a window to $DEREVOZIRA_SCREENSHOTS/name.png when that folder is given.
    static void screenshot(QWidget *window, const QString &name)
    {
        // Screenshots are skipped unless the environment variable names a folder; the file is name
        // + ".png" in that folder.
        const QString folder = qEnvironmentVariable("DEREVOZIRA_SCREENSHOTS");
        if (!folder.isEmpty())
            window->grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
    }
};

TEST_P(ContractFormTest, ASaleIsTypedOnTheRecordPageAndSavedWithItsNumbers)
{
    auto form = shown<TFDTSozlesme2>();
    // With Fatal reporting, any inconsistency in the grid's model aborts the test at the moment it
    // happens, not only at the end.
    QAbstractItemModelTester tester(form->DBG->model(),
                                    QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("DerevOzira Sözleşme"));
    // Adding moves to the record view (1) on its first tab, with the default status and currency
    // already filled.
    form->AEkle->trigger();
    ASSERT_EQ(form->currentView(), 1);
    EXPECT_EQ(form->PCSozlesme->currentIndex(), 0);
    EXPECT_EQ(form->PCSozlesme->tabText(0), QStringLiteral("Kontrat"));
    EXPECT_EQ(form->PCSozlesme->tabText(1), QStringLiteral("Detay"));
    EXPECT_EQ(editor<TDBLookupCombo>(form.get(), "LDURUM")->currentText(), QStringLiteral("SATIŞ"));
    EXPECT_EQ(editor<TDBLookupCombo>(form.get(), "DOVIZL")->currentText(), QStringLiteral("TL"));
    EXPECT_TRUE(form->BtnOdemePlaniOlustur->isEnabled());
    EXPECT_TRUE(form->BtnCariHesabaAktar->isEnabled());
    EXPECT_FALSE(form->BtnEkstre->isEnabled()) << "the statement comes with its form";

    // The member is found on the server as the name is typed, folded like the list search.
    auto *member = editor<TDBLookupCombo>(form.get(), "UYEADI");
    member->setFocus();
    // The typed text is lower case and lacks the Turkish letters, yet it finds exactly one member,
    // because the server search folds case and letters the way the list search does.
    member->lineEdit()->setText(QStringLiteral("ayse ISIK"));
    member->searchTyped();
    auto *found = qobject_cast<QStringListModel *>(member->searchCompleter()->model());
    ASSERT_NE(found, nullptr);
    ASSERT_EQ(found->stringList(), QStringList{QStringLiteral("Ayşe Işık ()")});
    // Emitting `activated` stands for picking the completer entry, which writes that member's key
    // into UYEID.
    emit member->searchCompleter()->activated(found->index(0, 0));
    EXPECT_EQ(form->tDBG->value(QStringLiteral("UYEID")).toInt(), kAyse);

    // The price follows the sale kind and room type: instalments give 120000, and switching to
    // cash gives 90000.
    choose(editor<TDBLookupCombo>(form.get(), "TAKSITSAYI"), SaleKindInstalments);
    choose(editor<TDBLookupCombo>(form.get(), "LDTODATIP"), kType);
    EXPECT_DOUBLE_EQ(form->tDBG->value(QStringLiteral("SATISFIYAT")).toDouble(), 120000);
    choose(editor<TDBLookupCombo>(form.get(), "TAKSITSAYI"), SaleKindCash);
    EXPECT_DOUBLE_EQ(form->tDBG->value(QStringLiteral("SATISFIYAT")).toDouble(), 90000);
    // Typing room "312" fills block 3 and flat 12 from the room's own record.
    type(editor<QComboBox>(form.get(), "LODANO")->lineEdit(), QStringLiteral("312"));
    EXPECT_EQ(editor<QComboBox>(form.get(), "LBLOK")->currentText(), QStringLiteral("3"));
    EXPECT_EQ(editor<QComboBox>(form.get(), "LDAIRENO")->currentText(), QStringLiteral("12"));
    // The dot is read as a thousands separator, so "100.000" is stored as 100000.
    type(editor(form.get(), "SATISFIYAT"), QStringLiteral("100.000"));
    form->PCSozlesme->setCurrentIndex(1);
    type(editor(form.get(), "ACKOMORAN"), QStringLiteral("5"));
    editor(form.get(), "DOSYANO")->setFocus(); // the rate is taken when its box is left
    // A rate of 5 % on 100000 gives a commission of 5000.
    EXPECT_DOUBLE_EQ(form->tDBG->value(QStringLiteral("ACKOMTUTAR")).toDouble(), 5000);
    QTest::mouseClick(editor<QCheckBox>(form.get(), "VEKALET"), Qt::LeftButton);
    screenshot(form.get(), QStringLiteral("sozlesme-detay"));
    form->PCSozlesme->setCurrentIndex(0);
    screenshot(form.get(), QStringLiteral("sozlesme-kontrat"));

    // A successful save returns to the list view (0) and writes one row.
    form->AKaydet->trigger();
    ASSERT_TRUE(m_prompts.errors.isEmpty()) << m_prompts.errors.join('\n').toStdString();
    EXPECT_EQ(form->currentView(), 0);
    ASSERT_EQ(count(QStringLiteral("DTKONTRAT2")), 1);
    const auto stored = [this](const char *column) {
        return scalar(QStringLiteral("SELECT %1 FROM DTKONTRAT2").arg(QLatin1String(column)));
    };
    // The first contract gets "S10001" and file number "D10001", following the same 10000 + id
    // pattern.
    EXPECT_EQ(stored("KONTRATNO").toString(), QStringLiteral("S10001"));
    EXPECT_EQ(stored("DOSYANO").toString(), QStringLiteral("D10001"));
    EXPECT_EQ(stored("UYEID").toInt(), kAyse);
    EXPECT_EQ(stored("KYAPANID").toInt(), 7);
    EXPECT_EQ(stored("KTARIHI").toDate(), QDate::currentDate());
    EXPECT_DOUBLE_EQ(stored("SATISFIYAT").toDouble(), 100000);
    EXPECT_DOUBLE_EQ(stored("ACKOMTUTAR").toDouble(), 5000);
    EXPECT_EQ(stored("ODANO").toString(), QStringLiteral("312"));
    // KAT, VEKALET, GIRISONAYI and the currency are stored as shown, although KAT was never typed.
    EXPECT_EQ(stored("KAT").toInt(), 1);
    EXPECT_EQ(stored("VEKALET").toInt(), 1);
    EXPECT_EQ(stored("GIRISONAYI").toInt(), 0);
    EXPECT_EQ(stored("SATISDOVIZ").toString(), QStringLiteral("TL"));
    // The list shows the member's and the salesperson's names read by key.
    const int memberColumn = form->DBG->columnOf(QStringLiteral("UYEID"));
    EXPECT_EQ(form->DBG->model()->index(0, memberColumn).data().toString(),
              QStringLiteral("Ayşe Işık ()"));
}

TEST_P(ContractFormTest, BadInputShowsTheFieldAndKeepsTheRecord)
{
    auto form = shown<TFDTSozlesme2>();
    form->AEkle->trigger();
    // A description is typed first to show that a refused save keeps what was entered.
    type(editor(form.get(), "ACIKLAMA"), QStringLiteral("yarım kalan satış"));
    form->AKaydet->trigger();
    ASSERT_EQ(m_prompts.errors.size(), 1);
    EXPECT_EQ(m_prompts.errors.last(), QStringLiteral("Sözleşmenin üyesini seçiniz."));
    EXPECT_EQ(form->tDBG->state(), TDDSet::State::Insert);
    EXPECT_EQ(form->currentView(), 1);
    // The problem mark points at the editor of the missing field, so the user sees where to fix
    // it.
    EXPECT_EQ(form->problemMark()->markedEditor(), editor(form.get(), "UYEADI"));
    EXPECT_EQ(form->tDBG->value(QStringLiteral("ACIKLAMA")).toString(),
              QStringLiteral("yarım kalan satış"));

    form->tDBG->setValue(QStringLiteral("UYEID"), kAyse);
    choose(editor<TDBLookupCombo>(form.get(), "LDTODATIP"), kType);
    type(editor<QComboBox>(form.get(), "LODANO")->lineEdit(), QStringLiteral("999"));
    form->AKaydet->trigger();
    // Room 999 does not exist; the message comes from RoomMissingText, and the mark moves to the
    // room box.
    EXPECT_EQ(m_prompts.errors.last(), RoomMissingText(QStringLiteral("999")));
    EXPECT_EQ(form->problemMark()->markedEditor(), editor(form.get(), "LODANO"));

    // A reason of 9 characters: the "Detay" tab comes forward with the reason marked.
    type(editor<QComboBox>(form.get(), "LODANO")->lineEdit(), QStringLiteral("312"));
    // A cancelled status needs a reason of at least ten characters. Tab 0 is brought forward
    // first, so the later jump to tab 1 shows that the form itself moved there.
    choose(editor<TDBLookupCombo>(form.get(), "LDURUM"), ContractStatusCancelled);
    form->PCSozlesme->setCurrentIndex(0);
    type(editor(form.get(), "IPTALACIKLAMASI"), QStringLiteral("123456789"));
    form->AKaydet->trigger();
    EXPECT_EQ(m_prompts.errors.last(), CancellationReasonText());
    EXPECT_EQ(form->PCSozlesme->currentIndex(), 1);
    EXPECT_EQ(form->problemMark()->markedEditor(), editor(form.get(), "IPTALACIKLAMASI"));
    // No row is written while the reason is refused, and the record stays in insert.
    EXPECT_EQ(count(QStringLiteral("DTKONTRAT2")), 0);
    EXPECT_EQ(form->tDBG->state(), TDDSet::State::Insert);

    // With ten it is saved, cancelled, and painted so in the list.
    type(editor(form.get(), "IPTALACIKLAMASI"), QStringLiteral("1234567890"));
    // The error count is taken before the save, so a successful save must add no prompt.
    const int errors = m_prompts.errors.size();
    form->AKaydet->trigger();
    EXPECT_EQ(m_prompts.errors.size(), errors) << m_prompts.errors.join('\n').toStdString();
    // The saved contract is both flagged cancelled (IPTAL 1) and given the cancelled status (−1).
    EXPECT_EQ(count(QStringLiteral("DTKONTRAT2"), QStringLiteral("IPTAL = 1 AND DURUMID = -1")), 1);
}

TEST_P(ContractFormTest, CancelledContractsArePaintedInTheList)
{
    addSale(1, kAyse);
    addSale(2, kMehmet, 1);
    addSale(3, kAyse);
    auto form = shown<TFDTSozlesme2>();
    // A fixed size keeps the grid and the screenshot comparable.
    form->resize(1280, 520);
    ASSERT_EQ(form->tDBG->recordCount(), 3);
    // Newest first: 3, 2, 1; the first row is selected.
    const QColor cancelled(255, 230, 230);
    const auto background = [&form](int row) {
        return form->DBG->model()->index(row, 1).data(Qt::BackgroundRole).value<QColor>();
    };
    // An invalid QColor means no background is set, so only the cancelled contract, the middle
    // row, is painted.
    EXPECT_FALSE(background(0).isValid());
    EXPECT_EQ(background(1), cancelled);
    EXPECT_FALSE(background(2).isValid());
    const int seller = form->DBG->columnOf(QStringLiteral("SATICIID"));
    // The salesperson and status columns show names read by key: the seller's name and the
    // cancelled status text.
    EXPECT_EQ(form->DBG->model()->index(1, seller).data().toString(),
              QStringLiteral("Selin Satar ()"));
    const int status = form->DBG->columnOf(QStringLiteral("DURUMID"));
    EXPECT_EQ(form->DBG->model()->index(1, status).data().toString(), QStringLiteral("İPTAL"));
    screenshot(form.get(), QStringLiteral("sozlesme-liste"));
}

TEST_P(ContractFormTest, FaturaKesWritesTheInvoiceAndOpensItWhenItsFormExists)
{
    addSale(1, kAyse);
    // This contract's member has no account card, so issuing an invoice is refused and FATURA
    // stays empty.
    addSale(2, kNoAccount);
    auto form = shown<TFDTSozlesme2>();

    ASSERT_TRUE(form->tDBG->locate(QStringLiteral("KONTRATID"), 2));
    QTest::mouseClick(form->BtnFaturaKes, Qt::LeftButton);
    ASSERT_EQ(m_prompts.errors.size(), 1);
    EXPECT_EQ(m_prompts.errors.last(), QStringLiteral("Önce Cari Kart Açınız."));
    EXPECT_EQ(count(QStringLiteral("FATURA")), 0);

    // The invoice form of another part: opened on the invoice once it is registered.
    RegisterFormClass(QStringLiteral("TFDTFatura"), [] {
        auto *invoices = new TFStdDev;
        invoices->tDBG->eTableName = QStringLiteral("FATURA");
        invoices->KayitSayfasiAktif = true;
        return static_cast<QWidget *>(invoices);
    });
    ASSERT_TRUE(form->tDBG->locate(QStringLiteral("KONTRATID"), 1));
    // The one queued answer is Yes, for the question asked after the invoice is written.
    m_prompts.answers = {UserPrompts::Answer::Yes};
    int opened = 0;
    OnNextModal([&opened](QWidget *dialog) {
        auto *invoice = qobject_cast<TFStdDev *>(dialog);
        ASSERT_NE(invoice, nullptr);
        opened = invoice->tDBG->value(QStringLiteral("FATID")).toInt();
        EXPECT_DOUBLE_EQ(invoice->tDBG->value(QStringLiteral("GTOPLAM")).toDouble(), 10800);
        invoice->Kapat->trigger();
    });
    QTest::mouseClick(form->BtnFaturaKes, Qt::LeftButton);
    // Registering an empty factory removes the invoice form again, so it does not affect later
    // opens.
    RegisterFormClass(QStringLiteral("TFDTFatura"), {});
    // The count is still 1: only the earlier refusal, with nothing new from the successful
    // invoice.
    EXPECT_EQ(m_prompts.errors.size(), 1) << m_prompts.errors.join('\n').toStdString();
    const int invoice = scalar(QStringLiteral("SELECT FATID FROM FATURA")).toInt();
    EXPECT_EQ(opened, invoice);
    // The new invoice's key is written back to the contract and shown in its FATID box.
    EXPECT_EQ(contractValue(1, QStringLiteral("FATID")).toInt(), invoice);
    EXPECT_EQ(editor<QLineEdit>(form.get(), "FATID")->text(), QString::number(invoice));
    EXPECT_EQ(form->BAKIYE->text(), QStringLiteral("0,00 (-)"));

    // "Bakiye": the realised movements planned for this contract.
    addMovement(accountOf(kAyse), 1, 10800, 0);
    addMovement(accountOf(kAyse), 1, 0, 2500.5);
    QTest::mouseClick(form->BtnBakiye, Qt::LeftButton);
    EXPECT_EQ(form->BAKIYE->text(), QStringLiteral("8.299,50 (B)"));
    form->tDBG->locate(QStringLiteral("KONTRATID"), 2);
    EXPECT_TRUE(form->BAKIYE->text().isEmpty()) << "the balance belongs to its contract";
}

TEST_P(ContractFormTest, TheMemberSalespersonAndRoomAreChosenFromTheirForms)
{
    addSale(1, kAyse);
    auto form = shown<TFDTSozlesme2>();
    ASSERT_TRUE(form->tDBG->locate(QStringLiteral("KONTRATID"), 1));
    form->PC->setCurrentWidget(form->TSR); // the record page, where the buttons are

    // A guest who is not a member: asked first, then marked and chosen; saved at once.
    OnNextModal([](QWidget *dialog) {
        auto *list = qobject_cast<TFDTUye *>(dialog);
        ASSERT_NE(list, nullptr);
        EXPECT_TRUE(list->SecModu);
        // The member list shows members only; the guest's key is returned as chosen.
        list->tDBG->eFilter = QStringLiteral("MID = %1").arg(kGuest);
        list->Filitrele();
        ASSERT_EQ(list->tDBG->recordCount(), 1);
        list->ASec->trigger();
    });
    m_prompts.answers = {UserPrompts::Answer::No};
    QTest::mouseClick(form->BtnUyeSec, Qt::LeftButton);
    EXPECT_EQ(m_prompts.errors.last(),
              QStringLiteral("Derev Ozira üyesi olarak işaretlenmeden seçilemez."));
    // After the refusal the contract keeps its old member and stays in browse, so nothing was
    // written.
    EXPECT_EQ(contractValue(1, QStringLiteral("UYEID")).toInt(), kAyse);
    EXPECT_EQ(form->tDBG->state(), TDDSet::State::Browse);

    OnNextModal([](QWidget *dialog) {
        auto *list = qobject_cast<TFDTUye *>(dialog);
        ASSERT_NE(list, nullptr);
        list->tDBG->eFilter = QStringLiteral("MID = %1").arg(kGuest);
        list->Filitrele();
        list->ASec->trigger();
    });
    // With Yes the guest is marked (DEREVOZIRA 1) and the contract is saved at once with the guest
    // as member.
    m_prompts.answers = {UserPrompts::Answer::Yes};
    QTest::mouseClick(form->BtnUyeSec, Qt::LeftButton);
    EXPECT_EQ(
        m_prompts.questions.last(),
        QStringLiteral("Seçilen Kişi Derev Ozira Üyesi olarak işaretlenektir. Emin misiniz?"));
    EXPECT_EQ(contractValue(1, QStringLiteral("UYEID")).toInt(), kGuest);
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT DEREVOZIRA FROM MISAFIR WHERE MID = ?"), {kGuest}).toInt(),
        1);
    EXPECT_EQ(form->tDBG->state(), TDDSet::State::Edit) << "edited again after the save";
    EXPECT_EQ(editor<TDBLookupCombo>(form.get(), "UYEADI")->currentText(),
              QStringLiteral("Gül Konuk ()"));

    // The salesperson's list button.
    addStaff(11, QStringLiteral("Kaan"), QStringLiteral("Yeni"));
    OnNextModal([](QWidget *dialog) {
        auto *list = qobject_cast<TFDTPersonel *>(dialog);
        ASSERT_NE(list, nullptr);
        ASSERT_TRUE(list->tDBG->locate(QStringLiteral("ID"), 11));
        list->ASec->trigger();
    });
    QTest::mouseClick(form->BtnSaticiSec, Qt::LeftButton);
    // The chosen salesperson's key lands in SATICIID, and the combo shows the name read by that
    // key.
    EXPECT_EQ(form->tDBG->value(QStringLiteral("SATICIID")).toInt(), 11);
    EXPECT_EQ(editor<TDBLookupCombo>(form.get(), "SATICI")->currentText(),
              QStringLiteral("Kaan Yeni ()"));

    // "Oda Seç": the chosen room fills its place.
    OnNextModal([](QWidget *dialog) {
        auto *rooms = qobject_cast<TFDTODADURUM *>(dialog);
        ASSERT_NE(rooms, nullptr);
        ASSERT_TRUE(rooms->tDBG->locate(QStringLiteral("ODANO"), QStringLiteral("312")));
        rooms->ASec->trigger();
    });
    QTest::mouseClick(form->BtnOdaSec, Qt::LeftButton);
    // The chosen room fills ODANO, and block 3 is derived from it; the save below also stores flat
    // 12.
    EXPECT_EQ(form->tDBG->value(QStringLiteral("ODANO")).toString(), QStringLiteral("312"));
    EXPECT_EQ(form->tDBG->value(QStringLiteral("BLOK")).toInt(), 3);
    form->AKaydet->trigger();
    EXPECT_EQ(contractValue(1, QStringLiteral("SATICIID")).toInt(), 11);
    EXPECT_EQ(contractValue(1, QStringLiteral("DAIRENO")).toInt(), 12);
    // Only the refusal from the first member choice remains.
    EXPECT_EQ(m_prompts.errors.size(), 1) << m_prompts.errors.join('\n').toStdString();
}

TEST_P(ContractFormTest, KartAcOpensTheMemberOrMakesANewOneForTheContract)
{
    auto form = shown<TFDTSozlesme2>();
    form->AEkle->trigger();
    // With no member on the new contract, "Kart Aç" opens an empty member card in insert; the
    // member saved there becomes the contract's member.
    OnNextModal([](QWidget *dialog) {
        auto *card = qobject_cast<TFDTUye *>(dialog);
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(card->tDBG->state(), TDDSet::State::Insert);
        type(card->findChild<QWidget *>(QStringLiteral("AD")), QStringLiteral("Yeni"));
        type(card->findChild<QWidget *>(QStringLiteral("SOYAD")), QStringLiteral("Üye"));
        card->AKaydet->trigger();
    });
    QTest::mouseClick(form->BtnKartAc, Qt::LeftButton);
    const int created = scalar(QStringLiteral("SELECT MID FROM MISAFIR WHERE AD = 'Yeni'")).toInt();
    ASSERT_GT(created, 0);
    EXPECT_EQ(form->tDBG->value(QStringLiteral("UYEID")).toInt(), created);
    EXPECT_EQ(editor<TDBLookupCombo>(form.get(), "UYEADI")->currentText(),
              QStringLiteral("Yeni Üye ()"));

    // With a member set, the card opens on that member's record view, and the edited surname shows
    // in the contract's combo afterwards.
    OnNextModal([created](QWidget *dialog) {
        auto *card = qobject_cast<TFDTUye *>(dialog);
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(card->currentView(), 1);
        EXPECT_EQ(card->tDBG->value(QStringLiteral("MID")).toInt(), created);
        type(card->findChild<QWidget *>(QStringLiteral("SOYAD")), QStringLiteral("Üyemiz"));
        card->AKaydet->trigger();
    });
    QTest::mouseClick(form->BtnKartAc, Qt::LeftButton);
    EXPECT_EQ(editor<TDBLookupCombo>(form.get(), "UYEADI")->currentText(),
              QStringLiteral("Yeni Üyemiz ()"));
    EXPECT_TRUE(m_prompts.errors.isEmpty()) << m_prompts.errors.join('\n').toStdString();
}

TEST_P(ContractFormTest, DeletingIsRefusedBeforeAnythingIsAskedWhileTheSettingIsOne)
{
    addSale(1, kAyse);
    auto form = shown<TFDTSozlesme2>();
    // While the setting is "1", deleting is refused before any confirmation is asked, so
    // `questions` stays empty.
    form->ASil->trigger();
    EXPECT_EQ(m_prompts.errors,
              QStringList{QStringLiteral("Sözleşme silinemez. İptal etmelisiniz.")});
    EXPECT_TRUE(m_prompts.questions.isEmpty());
    EXPECT_EQ(count(QStringLiteral("DTKONTRAT2")), 1);

    // With the setting at "0", deleting asks, and the queued Yes removes the contract; the error
    // count stays at the first refusal.
    ASSERT_TRUE(WriteConfig(QStringLiteral("Derev Ozira Sozlesme"),
                            QStringLiteral("Sozlesmeler Silinemez"), QStringLiteral("0")));
    m_prompts.answers = {UserPrompts::Answer::Yes};
    form->ASil->trigger();
    EXPECT_EQ(count(QStringLiteral("DTKONTRAT2")), 0);
    EXPECT_EQ(m_prompts.errors.size(), 1);
}

TEST_P(ContractFormTest, ACopyIsANewSale)
{
    addSale(1, kAyse, 0, QStringLiteral("ESKI-1"));
    // The copied contract's number, file number, invoice, cancellation reason and old date must
    // not carry over.
    exec(QStringLiteral("UPDATE DTKONTRAT2 SET FATID = 5, DOSYANO = 'D1', IPTALACIKLAMASI = 'x', "
                        "KTARIHI = ? WHERE KONTRATID = 1"),
         {QDateTime(QDate(2020, 1, 2), QTime(0, 0))});
    auto form = shown<TFDTSozlesme2>();
    form->ACogalt->trigger();
    ASSERT_EQ(form->tDBG->state(), TDDSet::State::Insert);
    EXPECT_EQ(form->tDBG->value(QStringLiteral("UYEID")).toInt(), kAyse) << "copied";
    for (const char *field : {"KONTRATNO", "DOSYANO", "FATID", "IPTALACIKLAMASI"})
        EXPECT_TRUE(form->tDBG->value(QLatin1String(field)).isNull()) << field;
    // The copy takes today's date in place of the old one.
    EXPECT_EQ(form->tDBG->value(QStringLiteral("KTARIHI")).toDate(), QDate::currentDate());
    form->AKaydet->trigger();
    // The copy is saved as a new sale with the first generated number, while only the original
    // keeps FATID 5.
    EXPECT_EQ(count(QStringLiteral("DTKONTRAT2"), QStringLiteral("KONTRATNO = 'S10001'")), 1);
    EXPECT_EQ(count(QStringLiteral("DTKONTRAT2"), QStringLiteral("FATID = 5")), 1);
}

TEST_P(ContractFormTest, MembersStaffAndTheMainWindowOpenTheContracts)
{
    addSale(1, kAyse);
    addSale(2, kMehmet);
    // Collects the KONTRATID of every row of the opened contract form, then closes it; a window of
    // another type gives an empty list.
    const auto listed = [](QWidget *dialog) {
        auto *contracts = qobject_cast<TFDTSozlesme2 *>(dialog);
        QList<int> ids;
        if (!contracts)
            return ids;
        TDDSet &ds = *contracts->tDBG;
        for (int row = 0; row < ds.recordCount(); ++row)
            ids.append(
                ds.rowValue(row, ds.fieldByName(QStringLiteral("KONTRATID"))->index()).toInt());
        contracts->close();
        return ids;
    };

    auto members = shown<TFDTUye>();
    ASSERT_TRUE(members->mnuSozlesmeleri->isVisible());
    ASSERT_TRUE(members->tDBG->locate(QStringLiteral("MID"), kMehmet));
    QList<int> ids;
    OnNextModal([&](QWidget *dialog) { ids = listed(dialog); });
    members->mnuSozlesmeleri->trigger();
    // Opened from the member list, the contracts are filtered to that member, so only contract 2
    // is listed.
    EXPECT_EQ(ids, QList<int>{2});

    auto staff = shown<TFDTPersonel>();
    ASSERT_TRUE(staff->mnuSozlesmeler->isVisible());
    ASSERT_TRUE(staff->tDBG->locate(QStringLiteral("ID"), kSeller));
    OnNextModal([&](QWidget *dialog) { ids = listed(dialog); });
    staff->mnuSozlesmeler->trigger();
    // Opened from the staff list for the seller of both sales, both are listed, newest first.
    EXPECT_EQ(ids, (QList<int>{2, 1}));

    // The main window's "Btnodeme" command opens the unfiltered contract list.
    const MainCommandHandler command = RegisteredMainCommand(QStringLiteral("Btnodeme"));
    ASSERT_TRUE(command);
    OnNextModal([&](QWidget *dialog) { ids = listed(dialog); });
    command();
    EXPECT_EQ(ids, (QList<int>{2, 1}));
    EXPECT_TRUE(m_prompts.errors.isEmpty()) << m_prompts.errors.join('\n').toStdString();
}

TEST_P(ContractFormTest, TheStatementAndTheSettingsOpenOnTheirFormsFiltered)
{
    addSale(1, kAyse);
    RegisterStdFormClasses();
    // The statement form of another part, stood in for by a list of the account's movements.
    RegisterFormClass(QStringLiteral("TFCARIDETAY"), [] {
        auto *statement = new TFStdDev;
        statement->tDBG->eTableName = QStringLiteral("CARIISL");
        return static_cast<QWidget *>(statement);
    });
    // Only the first movement carries this contract's key (1), so the statement must list that
    // debit of 100 and leave out the other account's 200.
    addMovement(accountOf(kAyse), 1, 100, 0);
    addMovement(accountOf(kMehmet), 0, 200, 0);
    ReadConfig(QStringLiteral("Derev Ozira Sozlesme"), QStringLiteral("Sozlesmeler Silinemez"),
               QStringLiteral("1"));
    // A setting in another section, which must not appear among the contract settings.
    WriteConfig(QStringLiteral("Başka"), QStringLiteral("Anahtar"), QStringLiteral("1"));
    auto form = shown<TFDTSozlesme2>();
    ASSERT_TRUE(form->BtnEkstre->isEnabled());
    ASSERT_TRUE(form->tDBG->locate(QStringLiteral("KONTRATID"), 1));
    QVariantList debits;
    readColumnOfNextModal(QStringLiteral("BORC"), &debits);
    QTest::mouseClick(form->BtnEkstre, Qt::LeftButton);
    RegisterFormClass(QStringLiteral("TFCARIDETAY"), {});
    ASSERT_EQ(debits.size(), 1);
    EXPECT_DOUBLE_EQ(debits.first().toDouble(), 100);

    // The contract settings, behind the system password.
    ASSERT_TRUE(WriteConfig(QStringLiteral("Sistem"), QStringLiteral("Sistem Şifresi"),
                            QStringLiteral("gizli")));
    // A wrong password opens no window, which is why no reader is installed yet.
    m_prompts.texts = {QStringLiteral("yanlis")};
    form->AFormCalismaParametreleri->trigger();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    QVariantList read;
    // With the right password the settings list opens; its SECTIONSTR column is read to check that
    // it shows only the contract program's own sections.
    readColumnOfNextModal(QStringLiteral("SECTIONSTR"), &read);
    m_prompts.texts = {QStringLiteral("gizli")};
    form->AFormCalismaParametreleri->trigger();
    QStringList sections;
    for (const QVariant &section : std::as_const(read))
        sections.append(section.toString());
    ASSERT_FALSE(sections.isEmpty());
    EXPECT_TRUE(sections.contains(QStringLiteral("Derev Ozira Sozlesme")));
    for (const QString &section : std::as_const(sections))
        EXPECT_TRUE(section.contains(QStringLiteral("Derev Ozira"))) << section.toStdString();
    EXPECT_TRUE(m_prompts.errors.isEmpty()) << m_prompts.errors.join('\n').toStdString();
}

INSTANTIATE_DB_TEST(ContractFormTest);
