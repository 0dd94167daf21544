/*
 * Tests the standard data-entry form against a live database through the fixture. A test shows a
 * form with shownForm, fires its actions with trigger and types into its editors, then checks the
 * table with scalar and count. Questions, errors, warnings, infos and typed texts go through
 * m_prompts: the test queues answers before the action that asks and reads back what was shown. A
 * modal dialog is handled by registering a callback with OnNextModal before the call that opens
 * it. Globals such as UserLevel, SelectedValue and TabbedForms, and registered form classes and
 * commands, are shared, and some tests reset them on the way out.
 */
#include "StdFormFixture.h"

#include "ModalDriver.h"

#include "core/db/Statements.h"
#include "core/settings/Config.h"
#include "program/shell/MainCommandRegistry.h"
#include "program/shell/MainWindow.h"
#include "program/shell/StdFormCommands.h"
#include "stdforms/StdFormRules.h"
#include "stdforms/ui/ConfigForm.h"
#include "stdforms/ui/FormOpeners.h"
#include "stdforms/ui/FormTabs.h"
#include "stdforms/ui/Simple.h"

#include <QAbstractItemModelTester>
#include <QLabel>
#include <QMouseEvent>
#include <QTabWidget>

// The fixture's table starts with twelve members, so the counter's next number is 13. The record
// info reads position over count, and later new records get 14, 15 and 16 in turn.
TEST_P(StdFormTest, AddsEditsCopiesAndCancelsThroughTheRecordView)
{
    auto form = shownForm();
    // Fatal mode makes any model signal that breaks Qt's item model rules abort the test at once,
    // for as long as the tester lives.
    QAbstractItemModelTester tester(form->DBG->model(),
                                    QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(form->currentView(), 0);
    EXPECT_EQ(form->mnuFormCaption->text(), QStringLiteral("Deneme Üye Kartı"));
    EXPECT_EQ(form->mnuRecInfo->text(), QStringLiteral("1 / 12"));
    // Saving is off while the form only browses, since there is nothing pending.
    EXPECT_FALSE(form->AKaydet->isEnabled());

    // Add: the record view, a new number from the counter, the counter reads 13 / 13.
    form->AEkle->trigger();
    ASSERT_EQ(form->currentView(), 1);
    EXPECT_EQ(form->tDBG->state(), TDDSet::State::Insert);
    EXPECT_EQ(form->tDBG->value(QStringLiteral("UYEID")).toInt(), 13);
    EXPECT_EQ(form->mnuRecInfo->text(), QStringLiteral("13 / 13"));
    type(form->adi, QStringLiteral("Ayşe"));
    // The amount is typed with a dot for thousands and a comma for decimals, and it must be stored
    // as 1234.5.
    type(form->tutar, QStringLiteral("1.234,50"));
    type(form->tarih, QStringLiteral("25.03.2011"));
    // The click is expected to leave the box checked, which the AKTIF check below reads as 1.
    QTest::mouseClick(form->aktif, Qt::LeftButton);
    // The lookup lists its texts in their order; choosing one writes its key.
    ASSERT_EQ(form->grup->count(), 2);
    EXPECT_EQ(form->grup->itemText(0), QStringLiteral("Altın"));
    form->grup->setFocus();
    // setCurrentIndex alone does not emit activated, so the test emits it to act like a user's
    // choice. The focus set just above lets the Delete key below reach the combo.
    form->grup->setCurrentIndex(1);
    emit form->grup->activated(1);
    EXPECT_EQ(form->tDBG->value(QStringLiteral("GRUPID")).toInt(), 2);
    // Delete on the lookup clears the key to null rather than picking another item.
    QTest::keyClick(form->grup, Qt::Key_Delete);
    EXPECT_TRUE(form->tDBG->value(QStringLiteral("GRUPID")).isNull());
    // Choosing the first text writes key 1, which the saved GRUPID check confirms.
    emit form->grup->activated(0);
    form->AKaydet->trigger();
    EXPECT_EQ(scalar(QStringLiteral("SELECT GRUPID FROM STDUYE WHERE UYEID = 13")).toInt(), 1);
    EXPECT_EQ(form->currentView(), 0);
    EXPECT_EQ(form->tDBG->state(), TDDSet::State::Browse);
    EXPECT_EQ(memberName(13), QStringLiteral("Ayşe"));
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("SELECT TUTAR FROM STDUYE WHERE UYEID = 13")).toDouble(),
                     1234.5);
    EXPECT_EQ(scalar(QStringLiteral("SELECT AKTIF FROM STDUYE WHERE UYEID = 13")).toInt(), 1);
    EXPECT_TRUE(m_prompts.errors.isEmpty()) << m_prompts.errors.join('\n').toStdString();

    // Edit the record the list is on; the editor shows the amount the Turkish way.
    ASSERT_TRUE(form->tDBG->locate(QStringLiteral("UYEID"), 2));
    form->AYenile->trigger();
    ASSERT_EQ(form->tDBG->state(), TDDSet::State::Edit);
    // The stored 201 comes back with a comma and two decimals.
    EXPECT_EQ(form->tutar->text(), QStringLiteral("201,00"));
    type(form->soyad, QStringLiteral("Öztürk"));
    form->AKaydet->trigger();
    EXPECT_EQ(scalar(QStringLiteral("SELECT SOYAD FROM STDUYE WHERE UYEID = 2")).toString(),
              QStringLiteral("Öztürk"));

    // Copy: everything but the key.
    ASSERT_TRUE(form->tDBG->locate(QStringLiteral("UYEID"), 2));
    // The copy takes the counter's next number, 14, and every other field from member 2. After
    // saving, both member 2 and the copy carry the new surname, hence the count of 2.
    form->ACogalt->trigger();
    ASSERT_EQ(form->tDBG->state(), TDDSet::State::Insert);
    EXPECT_EQ(form->tDBG->value(QStringLiteral("UYEID")).toInt(), 14);
    EXPECT_EQ(form->adi->text(), QStringLiteral("Üye 2"));
    form->AKaydet->trigger();
    EXPECT_EQ(
        count(QStringLiteral("STDUYE"), QStringLiteral("SOYAD = ?"), {QStringLiteral("Öztürk")}),
        2);

    // Cancel an edit: asked first; "no" keeps editing, "yes" leaves nothing written.
    ASSERT_TRUE(form->tDBG->locate(QStringLiteral("UYEID"), 5));
    form->AYenile->trigger();
    type(form->adi, QStringLiteral("Vazgeçilen"));
    // The queued No is used up by the cancel question, so editing goes on with the typed name
    // still in place.
    m_prompts.answers = {UserPrompts::Answer::No};
    form->Kapat->trigger();
    EXPECT_EQ(form->tDBG->state(), TDDSet::State::Edit);
    EXPECT_EQ(form->currentView(), 1);
    m_prompts.answers = {UserPrompts::Answer::Yes};
    form->Kapat->trigger();
    EXPECT_EQ(form->tDBG->state(), TDDSet::State::Browse);
    EXPECT_EQ(form->currentView(), 0);
    EXPECT_EQ(memberName(5), QStringLiteral("Üye 5"));
    EXPECT_TRUE(m_prompts.questions.last().contains(QStringLiteral("kaydedilmeyecek")));

    // Save and new, then navigation saves the record it leaves.
    form->AEkle->trigger();
    type(form->adi, QStringLiteral("İlk"));
    // Save and new writes member 15 and opens a fresh insert straight away, staying on the record
    // view.
    form->btnKaydetYeni->trigger();
    EXPECT_EQ(memberName(15), QStringLiteral("İlk"));
    EXPECT_EQ(form->tDBG->state(), TDDSet::State::Insert);
    EXPECT_EQ(form->currentView(), 1);
    type(form->adi, QStringLiteral("İkinci"));
    // Moving to the first record while inserting saves the pending record as 16 before the move.
    form->AIlkKayit->trigger();
    EXPECT_EQ(memberName(16), QStringLiteral("İkinci"));
    EXPECT_EQ(form->tDBG->currentRow(), 0);
    EXPECT_TRUE(m_prompts.errors.isEmpty()) << m_prompts.errors.join('\n').toStdString();
}

// Each failing save below must leave the row count at the baseline taken first and keep the form
// inserting.
TEST_P(StdFormTest, BadInputStopsTheSaveWithTheFieldFocusedAndNothingWritten)
{
    auto form = shownForm();
    const int rows = count(QStringLiteral("STDUYE"));

    // A mandatory field left empty.
    form->AEkle->trigger();
    type(form->soyad, QStringLiteral("Kaya"));
    form->AKaydet->trigger();
    ASSERT_EQ(m_prompts.errors.size(), 1);
    // MandatoryFieldText builds the expected message from the field's caption.
    EXPECT_EQ(m_prompts.errors.last(), MandatoryFieldText(QStringLiteral("Adı")));
    EXPECT_EQ(QApplication::focusWidget(), form->adi);
    EXPECT_EQ(form->tDBG->state(), TDDSet::State::Insert);
    EXPECT_EQ(count(QStringLiteral("STDUYE")), rows);

    // A number typed into a date.
    type(form->adi, QStringLiteral("Deniz"));
    // "12345" cannot be read as a date. The error starts with the field's caption and the focus
    // moves to that editor.
    type(form->tarih, QStringLiteral("12345"));
    form->AKaydet->trigger();
    ASSERT_EQ(m_prompts.errors.size(), 2);
    EXPECT_TRUE(m_prompts.errors.last().startsWith(QStringLiteral("Tarih : ")))
        << m_prompts.errors.last().toStdString();
    EXPECT_EQ(QApplication::focusWidget(), form->tarih);
    EXPECT_EQ(form->tDBG->state(), TDDSet::State::Insert);
    EXPECT_EQ(count(QStringLiteral("STDUYE")), rows);

    // A duplicate key: the counter repair is offered (declined here); the record stays.
    type(form->tarih, QStringLiteral("01.02.2012"));
    // Key 4 already exists, so the save hits a duplicate key.
    form->tDBG->setValue(QStringLiteral("UYEID"), 4);
    m_prompts.answers = {UserPrompts::Answer::No};
    form->AKaydet->trigger();
    // The duplicate is reported as an error before the repair question is asked.
    EXPECT_EQ(m_prompts.errors.size(), 3);
    EXPECT_TRUE(m_prompts.questions.contains(QStringLiteral("Sayaç Otomatik Düzeltilsin mi ?")));
    EXPECT_EQ(form->tDBG->state(), TDDSet::State::Insert);
    EXPECT_EQ(count(QStringLiteral("STDUYE")), rows);
    EXPECT_EQ(memberName(4), QStringLiteral("Üye 4"));

    // Accepting the repair gives the record a fresh number; saving again succeeds.
    m_prompts.answers = {UserPrompts::Answer::Yes};
    // The key is set to 4 again so that the save hits the duplicate once more. With Yes queued,
    // this save only renumbers the record, and the second trigger is what writes it.
    form->tDBG->setValue(QStringLiteral("UYEID"), 4);
    form->AKaydet->trigger();
    EXPECT_NE(form->tDBG->value(QStringLiteral("UYEID")).toInt(), 4);
    form->AKaydet->trigger();
    EXPECT_EQ(count(QStringLiteral("STDUYE")), rows + 1);
    EXPECT_EQ(form->tDBG->state(), TDDSet::State::Browse);

    // Closing with unsaved changes asks before losing them.
    form->AEkle->trigger();
    type(form->adi, QStringLiteral("Kaydedilmeyen"));
    m_prompts.answers = {UserPrompts::Answer::No};
    // close() returns false when the form refuses; the No keeps the unsaved insert open.
    EXPECT_FALSE(form->close());
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->tDBG->state(), TDDSet::State::Insert);
    m_prompts.answers = {UserPrompts::Answer::Yes};
    // With Yes the changes are dropped and the form closes, so the name is never written.
    EXPECT_TRUE(form->close());
    EXPECT_EQ(count(QStringLiteral("STDUYE"), QStringLiteral("ADI = ?"),
                    {QStringLiteral("Kaydedilmeyen")}),
              0);
}

TEST_P(StdFormTest, DeletesTheSelectionAndRefusesRowsThatOthersReferTo)
{
    auto form = shownForm();
    QAbstractItemModel *model = form->DBG->model();
    // Rows 5 and 6 (members 6 and 7) selected.
    form->DBG->setCurrentIndex(model->index(5, 1));
    form->DBG->selectCurrentRow();
    QTest::keyClick(form->DBG, Qt::Key_Down, Qt::ShiftModifier);
    m_prompts.answers = {UserPrompts::Answer::Yes};
    form->ASil->trigger();
    // The question states how many selected records will go.
    EXPECT_EQ(m_prompts.questions.last(),
              QStringLiteral("2 Adet Seçili Kayıt Silinecektir. Emin misiniz ? "));
    EXPECT_EQ(count(QStringLiteral("STDUYE"), QStringLiteral("UYEID IN (6, 7)")), 0);
    // Twelve members minus the two deleted leaves 10, and the record info's count after the slash
    // follows.
    EXPECT_EQ(count(QStringLiteral("STDUYE")), 10);
    EXPECT_EQ(form->mnuRecInfo->text().section(QLatin1Char('/'), 1).trimmed(),
              QStringLiteral("10"));

    // Declined: nothing happens.
    ASSERT_TRUE(form->tDBG->locate(QStringLiteral("UYEID"), 2));
    m_prompts.answers = {UserPrompts::Answer::No};
    form->ASil->trigger();
    EXPECT_EQ(count(QStringLiteral("STDUYE")), 10);

    // Member 3 has a contract.
    ASSERT_TRUE(form->tDBG->locate(QStringLiteral("UYEID"), 3));
    // Member 3 is referred to by STDKONTRAT. The delete is refused with a conflict message naming
    // that table, and the cursor stays on member 3.
    form->DBG->selectCurrentRow();
    m_prompts.answers = {UserPrompts::Answer::Yes};
    form->ASil->trigger();
    ASSERT_FALSE(m_prompts.errors.isEmpty());
    EXPECT_EQ(m_prompts.errors.last(), DeleteConflictText(QStringLiteral("STDKONTRAT")));
    EXPECT_EQ(count(QStringLiteral("STDUYE"), QStringLiteral("UYEID = 3")), 1);
    EXPECT_EQ(form->tDBG->value(QStringLiteral("UYEID")).toInt(), 3);
}

TEST_P(StdFormTest, SelectionModeReturns99WithTheChosenKey)
{
    // The callback runs once the selection form opens modally, before SelectFromStdForm returns.
    OnNextModal([](QWidget *dialog) {
        auto *form = qobject_cast<TFStdDev *>(dialog);
        ASSERT_TRUE(form);
        EXPECT_TRUE(form->SecModu);
        // The filter passed to SelectFromStdForm narrows the list to member 8 alone.
        EXPECT_EQ(form->DBG->model()->rowCount(), 1) << "the caller's filter applies";
        form->DBG->setFocus();
        const QPoint cell = form->DBG->visualRect(form->DBG->model()->index(0, 1)).center();
        // Item views take mouse input on their viewport, so the double-click goes there with the
        // cell's centre also mapped to global coordinates. Double-clicking a row chooses it, so
        // the call returns 99 and sets SelectedValue to the key as text.
        QMouseEvent click(QEvent::MouseButtonDblClick, cell,
                          form->DBG->viewport()->mapToGlobal(cell), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(form->DBG->viewport(), &click);
    });
    EXPECT_EQ(SelectFromStdForm(QStringLiteral("TFStdTest"), QStringLiteral("UYEID = 8")), 99);
    EXPECT_EQ(SelectedValue, QStringLiteral("8"));

    // An empty list may be confirmed too: 99 and no key.
    OnNextModal([](QWidget *dialog) {
        auto *form = qobject_cast<TFStdDev *>(dialog);
        // With the filter 1=0 no row matches, yet choosing stays enabled, and the result is 99
        // with an empty SelectedValue.
        ASSERT_TRUE(form && form->ASec->isEnabled());
        form->ASec->trigger();
    });
    EXPECT_EQ(SelectFromStdForm(QStringLiteral("TFStdTest"), QStringLiteral("1=0")), 99);
    EXPECT_TRUE(SelectedValue.isEmpty());

    // Closed without choosing.
    OnNextModal([](QWidget *dialog) { static_cast<TFStdDev *>(dialog)->Kapat->trigger(); });
    EXPECT_NE(SelectFromStdForm(QStringLiteral("TFStdTest")), 99);
}

TEST_P(StdFormTest, OpensOneRecordOrANewOneByMode)
{
    // Mode 1 on an existing key: the record view, editing; saving closes with the key.
    OnNextModal([this](QWidget *dialog) {
        auto *form = static_cast<TFStdTest *>(dialog);
        EXPECT_EQ(form->currentView(), 1);
        EXPECT_EQ(form->tDBG->state(), TDDSet::State::Edit);
        EXPECT_EQ(form->adi->text(), QStringLiteral("Üye 4"));
        type(form->adi, QStringLiteral("Dördüncü"));
        form->AKaydet->trigger();
    });
    // The key written as 04 still finds member 4. Saving accepts the dialog and leaves
    // SelectedValue at "4".
    EXPECT_EQ(OpenStdForm(QStringLiteral("TFStdTest"), 1, QStringLiteral("UYEID=04"), true),
              QDialog::Accepted);
    EXPECT_EQ(memberName(4), QStringLiteral("Dördüncü"));
    EXPECT_EQ(SelectedValue, QStringLiteral("4"));

    // Mode 1 on a key that does not exist: a warning and a new record.
    OnNextModal([](QWidget *dialog) {
        auto *form = static_cast<TFStdTest *>(dialog);
        EXPECT_EQ(form->tDBG->state(), TDDSet::State::Insert);
        form->Kapat->trigger();
    });
    // Key 99 does not exist, so a warning is shown and an insert is opened instead of an edit.
    OpenStdForm(QStringLiteral("TFStdTest"), 1, QStringLiteral("UYEID=099"), true);
    EXPECT_EQ(m_prompts.warnings.last(),
              QStringLiteral("Aradığınız kayıt olmadığından yeni kayıt açılacaktır!"));

    // Mode -1: an empty list and a new record.
    OnNextModal([](QWidget *dialog) {
        auto *form = static_cast<TFStdTest *>(dialog);
        EXPECT_EQ(form->tDBG->state(), TDDSet::State::Insert);
        // In mode -1 the only loaded row is the new one.
        EXPECT_EQ(form->tDBG->loadedRowCount(), 1);
        form->Kapat->trigger();
    });
    OpenStdForm(QStringLiteral("TFStdTest"), -1, QString(), true);
    // Closing the new records without saving leaves the twelve members as they were.
    EXPECT_EQ(count(QStringLiteral("STDUYE")), 12);
}

TEST_P(StdFormTest, RefusedRightsDisableActionsAndMenuItemsOrRefuseTheOpening)
{
    // Level 2 without a rights row: add and copy, but not edit or delete.
    UserLevel = 2;
    {
        auto form = shownForm();
        EXPECT_TRUE(form->AEkle->isEnabled());
        EXPECT_TRUE(form->ACogalt->isEnabled());
        EXPECT_FALSE(form->AYenile->isEnabled());
        EXPECT_FALSE(form->ASil->isEnabled());
        EXPECT_TRUE(form->menuItems.first()->isEnabled());
    }
    // A rights row and a menu rights row of the group decide whatever the level.
    UserLevel = 9;
    // Rows of group YONETIM override level 9. The form's row is keyed by its caption in capitals
    // without Turkish letters and turns off adding. The menu row is keyed by the caption followed
    // by " Menu" and decides each menu item's state.
    exec(QStringLiteral("INSERT INTO USERD (USERDID, KODU, FORM, LISTE, EKLE, YENILE, SIL, SEC, "
                        "COGALT, YAZDIR, DETAY, RAPOR) VALUES (1, 'YONETIM', 'DENEME UYE KARTI', "
                        "1, 0, 1, 1, 1, 1, 1, 1, 1)"));
    exec(QStringLiteral(
        "INSERT INTO USERD (USERDID, KODU, FORM, LISTE, EKLE, YENILE, SIL, SEC, "
        "COGALT, YAZDIR, DETAY, RAPOR) VALUES (2, 'YONETIM', 'Deneme Üye Kartı Menu', "
        "1, 1, 0, 1, 1, 1, 1, 0, 1)"));
    {
        auto form = shownForm();
        EXPECT_FALSE(form->AEkle->isEnabled());
        EXPECT_TRUE(form->AYenile->isEnabled());
        EXPECT_TRUE(form->ASil->isEnabled());
        const QList<bool> expected{true, true, false, true, true, true, true, true, false, true};
        for (int i = 0; i < expected.size(); ++i)
            EXPECT_EQ(form->menuItems.at(i)->isEnabled(), expected.at(i)) << "item " << i + 1;
    }
    // No list right: the opener refuses with the message and shows nothing.
    exec(QStringLiteral("UPDATE USERD SET LISTE = 0 WHERE FORM = 'DENEME UYE KARTI'"));
    // With LISTE cleared, OpenStdForm returns 0 and shows an info instead of the form.
    EXPECT_EQ(OpenStdForm(QStringLiteral("TFStdTest"), 0, QString(), true), 0);
    EXPECT_EQ(m_prompts.infos.last(), QStringLiteral("YONETIM Kodlu Grup veya Kullanıcının Deneme "
                                                     "Üye Kartı Formunu Açma Yetkisi Yok"));
    // SelectFromStdForm refuses the same way, but its message is spelt without Turkish letters,
    // and both spellings are pinned here.
    EXPECT_EQ(SelectFromStdForm(QStringLiteral("TFStdTest")), 0);
    EXPECT_EQ(m_prompts.infos.last(), QStringLiteral("YONETIM Kodlu Grup veya Kullanicinin Deneme "
                                                     "Üye Kartı Formunu Acma Yetkisi Yok"));

    // Before the data module's creation steps have run (the database dialog at start-up)
    // every form opens.
    m_sdm->SessionCreated = false;
    bool opened = false;
    OnNextModal([&opened](QWidget *dialog) {
        opened = true;
        static_cast<TFStdDev *>(dialog)->Kapat->trigger();
    });
    OpenStdForm(QStringLiteral("TFStdTest"), 0, QString(), true);
    EXPECT_TRUE(opened);
    m_sdm->SessionCreated = true;

    // Dialogs on the form base: the list right opens them on page 0, the change right on
    // another page; standard forms are not checked here.
    RegisterFormClass(QStringLiteral("TFDenemeDiyalog"), [] {
        auto *dialog = new TFSimple;
        dialog->setWindowTitle(QStringLiteral("Deneme Diyalog"));
        return dialog;
    });
    exec(QStringLiteral("INSERT INTO USERD (USERDID, KODU, FORM, LISTE, YENILE) "
                        "VALUES (3, 'YONETIM', 'DENEME DIYALOG', 0, 1)"));
    const int infos = m_prompts.infos.size();
    // Page 0 needs the list right, so the opening is refused with one new info.
    EXPECT_EQ(OpenFormWithRights(QStringLiteral("TFDenemeDiyalog"), 0), 0);
    ASSERT_EQ(m_prompts.infos.size(), infos + 1);
    EXPECT_EQ(m_prompts.infos.last(), QStringLiteral("YONETIM Kodlu Grup veya Kullanicinin Deneme "
                                                     "Diyalog Formunu Acma Yetkisi Yok"));
    OnNextModal([](QWidget *dialog) { static_cast<QDialog *>(dialog)->accept(); });
    // Any other page needs the change right, which the row grants, so the dialog opens and is
    // accepted.
    EXPECT_EQ(OpenFormWithRights(QStringLiteral("TFDenemeDiyalog"), 1), QDialog::Accepted);
    OnNextModal([](QWidget *dialog) { static_cast<QDialog *>(dialog)->accept(); });
    // The standard form opens here even though its LISTE is 0.
    EXPECT_EQ(OpenFormWithRights(QStringLiteral("TFStdTest"), 0), QDialog::Accepted);
    // Registering an empty factory removes the class so later tests do not see it.
    RegisterFormClass(QStringLiteral("TFDenemeDiyalog"), {});
}

TEST_P(StdFormTest, TableListShowsAnyTableOrSelect)
{
    exec(QStringLiteral("INSERT INTO ODALAR (ODANO, ODATIPI) VALUES ('101', 'STD')"));
    exec(QStringLiteral("INSERT INTO ODALAR (ODANO, ODATIPI) VALUES ('102', 'SUIT')"));
    OnNextModal([](QWidget *dialog) {
        auto *form = qobject_cast<TFStdDev *>(dialog);
        ASSERT_TRUE(form);
        EXPECT_EQ(form->objectName(), QStringLiteral("ODALAR"));
        EXPECT_EQ(form->windowTitle(), QStringLiteral("ODALAR Listesi"));
        EXPECT_EQ(form->mnuFormCaption->text(), QStringLiteral("ODALAR Listesi"));
        EXPECT_EQ(form->DBG->model()->rowCount(), 2);
        // Row 1 is expected to hold the larger room number, the one the DESC query returns first.
        // Choosing it gives 99 and that number in SelectedValue.
        form->DBG->setCurrentIndex(form->DBG->model()->index(1, 0));
        form->ASec->trigger();
    });
    EXPECT_EQ(OpenTableList(QStringLiteral("ODALAR")), 99);
    EXPECT_EQ(SelectedValue,
              scalar(QStringLiteral("SELECT ODANO FROM ODALAR ORDER BY ODANO DESC")).toString());

    // A SELECT, with a caption and a filter; the form is named after the table it reads.
    OnNextModal([](QWidget *dialog) {
        auto *form = static_cast<TFStdDev *>(dialog);
        // For a SELECT the form's name is F followed by the table read. The caption given replaces
        // the default one, and the filter leaves one row of two columns.
        EXPECT_EQ(form->objectName(), QStringLiteral("FODALAR"));
        EXPECT_EQ(form->windowTitle(), QStringLiteral("Süitler"));
        ASSERT_EQ(form->DBG->model()->rowCount(), 1);
        EXPECT_EQ(form->DBG->model()->columnCount(), 2);
        form->ASec->trigger();
    });
    EXPECT_EQ(OpenTableList(QStringLiteral("SELECT ODATIPI, ODANO FROM ODALAR"),
                            QStringLiteral("ODATIPI = 'SUIT'"), QStringLiteral("Süitler")),
              99);
    // SelectedValue comes from the first column, here ODATIPI.
    EXPECT_EQ(SelectedValue, QStringLiteral("SUIT"));

    // A name that is not a table name is refused before any statement is made of it.
    EXPECT_EQ(OpenTableList(QStringLiteral("ODALAR; DROP TABLE ODALAR")), 0);
    EXPECT_EQ(count(QStringLiteral("ODALAR")), 2);
}

TEST_P(StdFormTest, ConfigurationTablesOpenBehindTheSystemPassword)
{
    RegisterStdFormClasses();
    // The system password is set first, so opening the configuration table asks for it.
    ASSERT_TRUE(WriteConfig(QStringLiteral("Sistem"), QStringLiteral("Sistem Şifresi"),
                            QStringLiteral("gizli")));
    // The same key is written for this program and for another program name, so the list must
    // leave out the other program's row.
    WriteConfig(QStringLiteral("Deneme"), QStringLiteral("Anahtar"), QStringLiteral("1"));
    WriteConfig(QStringLiteral("Deneme"), QStringLiteral("Anahtar"), QStringLiteral("1"),
                QStringLiteral("BaskaProgram"));

    // A wrong password opens nothing.
    m_prompts.texts = {QStringLiteral("yanlis")};
    OpenConfigTable();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    m_prompts.texts = {QStringLiteral("gizli")};
    bool shown = false;
    OnNextModal([&](QWidget *dialog) {
        shown = true;
        auto *form = qobject_cast<TFStdDev *>(dialog);
        ASSERT_TRUE(form);
        EXPECT_EQ(form->objectName(), QStringLiteral("FConfig"));
        EXPECT_EQ(form->windowTitle(), QStringLiteral("Konfigürasyon Tablosu"));
        QAbstractItemModel *model = form->DBG->model();
        // (opening the form reads its settings, whose defaults are written first)
        const int rows
            = count(QStringLiteral("CONFIG"), QStringLiteral("PROGNAME = ?"), {ProgramName});
        EXPECT_EQ(model->rowCount(), rows) << "only this program's rows";
        const int value = form->DBG->columnOf(QStringLiteral("VALUESTR"));
        EXPECT_EQ(model->headerData(value, Qt::Horizontal).toString(), QStringLiteral("Değeri"));
        EXPECT_TRUE(form->DBG->isColumnHidden(form->DBG->columnOf(QStringLiteral("CONFIGID"))));
        // No record page: rows are typed into the list.
        EXPECT_EQ(form->PC->indexOf(form->TSR), -1);
        ASSERT_TRUE(form->tDBG->locate(QStringLiteral("KEYNAME"), QStringLiteral("Anahtar")));
        // The value is edited straight in the list's cell; the change must reach the table by the
        // time the form has closed.
        EXPECT_TRUE(
            model->setData(model->index(form->tDBG->currentRow(), value), QStringLiteral("0")));
        form->Kapat->trigger();
    });
    OpenConfigTable();
    EXPECT_TRUE(shown);
    EXPECT_EQ(scalar(QStringLiteral("SELECT VALUESTR FROM CONFIG WHERE PROGNAME = ? AND "
                                    "SECTIONSTR = 'Deneme'"),
                     {ProgramName})
                  .toString(),
              QStringLiteral("0"));
    EXPECT_EQ(ReadConfig(QStringLiteral("Deneme"), QStringLiteral("Anahtar"), QStringLiteral("1")),
              QStringLiteral("0"))
        << "the cache was emptied";
}

TEST_P(StdFormTest, MainWindowCommandsOpenTheRoomListAndTheConfiguration)
{
    // This registers the handlers behind the main window's commands, which enables them.
    RegisterStandardFormCommands();
    {
        TFMain window;
        for (const char *name :
             {"mnuOdalar", "mnuCalismaParametreleri", "mnuTerminalParemetreleri"})
            EXPECT_TRUE(window.command(QString::fromLatin1(name))->isEnabled()) << name;
        bool listed = false;
        OnNextModal([&listed](QWidget *dialog) {
            listed = dialog->objectName() == QLatin1String("ODALAR");
            static_cast<TFStdDev *>(dialog)->Kapat->trigger();
        });
        window.command(QStringLiteral("mnuOdalar"))->trigger();
        EXPECT_TRUE(listed);
    }
    // The handlers are cleared after the window is gone, so later tests start without them.
    for (const char *name : {"mnuOdalar", "mnuCalismaParametreleri", "mnuTerminalParemetreleri"})
        RegisterMainCommand(QString::fromLatin1(name), {});
}

TEST_P(StdFormTest, TabsShowOneInstanceOfAForm)
{
    // In tabbed mode a non-modal open puts the form into a tab and returns 0.
    TabbedForms = true;
    TFMain window;
    window.show();
    QTabWidget *tabs = EnsureFormTabs();
    ASSERT_TRUE(tabs);
    EXPECT_EQ(OpenStdForm(QStringLiteral("TFStdTest"), 0, QStringLiteral("UYEID < 5")), 0);
    ASSERT_EQ(tabs->count(), 1);
    // The tab's form is found by its object name, the class name without its leading T. The filter
    // UYEID < 5 leaves four rows.
    auto *form = qobject_cast<TFStdTest *>(FindFormTab(QStringLiteral("FStdTest")));
    ASSERT_TRUE(form);
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("Deneme Üye Kartı"));
    EXPECT_EQ(form->DBG->model()->rowCount(), 4);

    // Opened again: the same instance.
    EXPECT_EQ(OpenStdForm(QStringLiteral("TFStdTest")), 0);
    EXPECT_EQ(tabs->count(), 1);
    EXPECT_EQ(FindFormTab(QStringLiteral("FStdTest")), form);

    // Opened modally: the tab instance goes first.
    QPointer<TFStdTest> tabbed = form;
    OnNextModal([](QWidget *dialog) { static_cast<TFStdDev *>(dialog)->Kapat->trigger(); });
    OpenStdForm(QStringLiteral("TFStdTest"), 0, QString(), true);
    // Pending events are run before checking that the tab instance is gone.
    QApplication::processEvents();
    EXPECT_EQ(FindFormTab(QStringLiteral("FStdTest")), nullptr);
    EXPECT_TRUE(tabbed.isNull());
}

// Members with their contracts as record detail lines (sent with the member) and as the
// detail view.
class TFStdLinesTest : public TFStdTest
{
public:
    // Two sets are linked to the member by UYEID: lines as the record detail, edited with the
    // record, and contracts as the detail view. CTSD's :ADI and :SOYAD are filled from the
    // member's fields in the detail caption.
    TFStdLinesTest()
    {
        lines.eTableName = QStringLiteral("STDKONTRAT");
        // With batch updates, posted lines are held until the member itself is saved, as the zero
        // counts after posting show.
        lines.eBatchUpdates = true;
        lines.setMasterLink(tDBG, QStringLiteral("UYEID"), QStringLiteral("UYEID"));
        setRecordDetail(&lines);
        contracts.eTableName = QStringLiteral("STDKONTRAT");
        contracts.setMasterLink(tDBG, QStringLiteral("UYEID"), QStringLiteral("UYEID"));
        setDetail(&contracts);
        CTSD = QStringLiteral("Sözleşmeler : :ADI :SOYAD");
    }
    TDDSet lines;
    TDDSet contracts;
};

TEST_P(StdFormTest, RecordDetailLinesAreSentWithTheRecordOrDropped)
{
    TFStdLinesTest form;
    form.show();
    QApplication::processEvents();
    ASSERT_TRUE(form.tDBG->locate(QStringLiteral("UYEID"), 5));
    // Each call appends a line, sets its KID and posts it into the held batch.
    auto addLine = [&](int id) {
        ASSERT_TRUE(form.lines.append());
        form.lines.setValue(QStringLiteral("KID"), id);
        ASSERT_TRUE(form.lines.post());
    };

    form.AYenile->trigger();
    ASSERT_EQ(form.currentView(), 1);
    EXPECT_TRUE(form.cxStdRGrid->isVisible());
    ASSERT_TRUE(form.lines.isActive());
    addLine(50);
    addLine(51);
    EXPECT_EQ(count(QStringLiteral("STDKONTRAT"), QStringLiteral("UYEID = 5")), 0);
    m_prompts.answers = {UserPrompts::Answer::Yes};
    form.Kapat->trigger();
    EXPECT_EQ(form.currentView(), 0);
    EXPECT_EQ(count(QStringLiteral("STDKONTRAT"), QStringLiteral("UYEID = 5")), 0);

    form.AYenile->trigger();
    addLine(52);
    form.AKaydet->trigger();
    EXPECT_EQ(count(QStringLiteral("STDKONTRAT"), QStringLiteral("UYEID = 5")), 1);
    EXPECT_TRUE(m_prompts.errors.isEmpty()) << m_prompts.errors.join('\n').toStdString();

    // The detail view lists the member's contracts under the expanded caption.
    form.ADetay->trigger();
    ASSERT_EQ(form.currentView(), 2);
    EXPECT_EQ(form.contracts.recordCount(), 1);
    EXPECT_EQ(form.mnuFormCaption->text(), QStringLiteral("Sözleşmeler : Üye 5 Şahin"));
    form.Kapat->trigger();
    EXPECT_EQ(form.currentView(), 0);
    // Leaving the detail view closes the contracts set.
    EXPECT_FALSE(form.contracts.isActive());
}

// Runs every test in the suite once per database configuration the macro provides.
INSTANTIATE_DB_TEST(StdFormTest);
