/*
 * Checks how TFStdDev saves, cancels and deletes, on each database INSTANTIATE_DB_TEST lists.
 * TFStdSatirTest adds a grid of lines stored in STDSATIR, linked to the member by UYEID.
 * TFStdNotesTest adds contracts as a further detail table and a last save step that can throw.
 * TFStdSkipTest refuses active members in a delete. The tests drive the forms through their
 * actions (AEkle, AKaydet, AYenile, Kapat, ASil, ASonraki), keystrokes and the scripted prompts,
 * then compare the database with what stays on screen.
 */
#include "StdFormFixture.h"

#include "FocusKeys.h"
#include "ModalDriver.h"

#include "core/db/Counters.h"
#include "core/db/Statements.h"
#include "program/shell/MainWindow.h"
#include "stdforms/ui/FormOpeners.h"
#include "stdforms/ui/FormTabs.h"
#include "stdforms/ui/WidgetPrompts.h"

#include <QHeaderView>
#include <QMessageBox>

// The members form with lines typed under each member: a line is numbered by the database and
// needs a text.
class TFStdSatirTest : public TFStdTest
{
public:
    // The lines follow the current member through the UYEID master link. setRecordDetail makes
    // them part of that member's save.
    TFStdSatirTest()
    {
        lines.setObjectName(QStringLiteral("tSatir"));
        lines.eTableName = QStringLiteral("STDSATIR");
        lines.eOrder = QStringLiteral("SATIRID");
        lines.setMasterLink(tDBG, QStringLiteral("UYEID"), QStringLiteral("UYEID"));
        RDBD->setColumns({GridColumn::text(QStringLiteral("ACIKLAMA"), QStringLiteral("Açıklama")),
                          GridColumn::number(QStringLiteral("TUTAR"), QStringLiteral("Tutar"))});
        setRecordDetail(&lines);
    }
    // The lines dataset is owned by the form and goes with it.
    TDDSet lines;
};

class StdFormSaveTest : public StdFormTest
{
protected:
    void SetUp() override
    {
        StdFormTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // SATIRID comes from an identity column, so the database numbers each line. ACIKLAMA is
        // NOT NULL, so a line without text is refused only when it is written.
        exec(QStringLiteral("CREATE TABLE STDSATIR (%1, UYEID %2 NOT NULL REFERENCES STDUYE "
                            "(UYEID), ACIKLAMA %3 NOT NULL, TUTAR %4)")
                 .arg(identityKey(QStringLiteral("SATIRID")), type(ColumnType::Integer),
                      type(ColumnType::Text, 30), type(ColumnType::Money)));
    }

    std::unique_ptr<TFStdSatirTest> shownLinesForm()
    {
        auto form = std::make_unique<TFStdSatirTest>();
        form->setObjectName(QStringLiteral("FStdSatirTest"));
        form->show();
        QApplication::processEvents();
        return form;
    }

    // The ASSERT only returns from this helper, so the calling test goes on after a failure here.
    static void key(Qt::Key k)
    {
        QWidget *focus = QApplication::focusWidget();
        ASSERT_TRUE(focus) << "nothing has the focus";
        QTest::keyClick(focus, k);
    }

    // A new line typed into the lines grid: Insert, the text, Enter, right, the amount, Enter.
    static void typeLine(TFStdSatirTest &form, const QString &text, const QString &amount)
    {
        form.RDBD->setFocus();
        // Insert opens a new line. With an empty text the text cell is skipped, which leaves
        // ACIKLAMA null. Right then moves on to the amount.
        QTest::keyClick(form.RDBD, Qt::Key_Insert);
        if (!text.isEmpty()) {
            KeysToFocus(text);
            key(Qt::Key_Return);
        }
        QTest::keyClick(form.RDBD, Qt::Key_Right);
        KeysToFocus(amount);
        key(Qt::Key_Return);
    }

    QStringList linesOnScreen(TFStdSatirTest &form)
    {
        QStringList texts;
        // Cells are read by field name from the model, so the list follows the grid's order after
        // a sort.
        const int column = form.RDBD->columnOf(QStringLiteral("ACIKLAMA"));
        for (int row = 0; row < form.RDBD->model()->rowCount(); ++row)
            texts.append(form.RDBD->model()->index(row, column).data().toString());
        return texts;
    }
};

// The member number is drawn at AEkle. The third line has no text, and the database refuses it
// only at save. Nothing is written, and the member, its lines and the edit state all stay on
// screen. Once the text is typed, the same save writes the member and the three lines, 10.5+20+30
// = 60.5.
TEST_P(StdFormSaveTest, AHeaderWhoseThirdLineIsRefusedLeavesNoRowAndKeepsEverythingOnScreen)
{
    auto form = shownLinesForm();
    form->AEkle->trigger();
    ASSERT_EQ(form->currentView(), 1);
    const int member = form->tDBG->value(QStringLiteral("UYEID")).toInt();
    type(form->adi, QStringLiteral("Yeni Üye"));
    typeLine(*form, QStringLiteral("Bir"), QStringLiteral("10,5"));
    typeLine(*form, QStringLiteral("Iki"), QStringLiteral("20"));
    typeLine(*form, QString(), QStringLiteral("30")); // no text: the database refuses it
    // No error while typing shows the lines are held until the save.
    ASSERT_TRUE(m_prompts.errors.isEmpty()) << m_prompts.errors.join('\n').toStdString();
    ASSERT_EQ(form->lines.loadedRowCount(), 3);

    form->AKaydet->trigger();
    ASSERT_EQ(m_prompts.errors.size(), 1);
    EXPECT_TRUE(m_prompts.errors.last().startsWith(QStringLiteral("Satır kaydedilemedi (")))
        << m_prompts.errors.last().toStdString();
    EXPECT_TRUE(m_prompts.errors.last().contains(QStringLiteral("Tutar: 30")));
    // No member row means the header insert was undone together with the refused line.
    EXPECT_EQ(count(QStringLiteral("STDUYE"), QStringLiteral("UYEID = ?"), {member}), 0);
    EXPECT_EQ(count(QStringLiteral("STDSATIR")), 0);
    EXPECT_EQ(form->currentView(), 1);
    EXPECT_EQ(form->tDBG->state(), TDDSet::State::Insert);
    EXPECT_EQ(form->adi->text(), QStringLiteral("Yeni Üye"));
    EXPECT_EQ(linesOnScreen(*form),
              (QStringList{QStringLiteral("Bir"), QStringLiteral("Iki"), QString()}));
    EXPECT_TRUE(form->lines.hasPendingUpdates());
    EXPECT_TRUE(form->AKaydet->isEnabled());
    // Still in edit: every editor takes input.
    EXPECT_FALSE(form->adi->isReadOnly());
    EXPECT_TRUE(form->aktif->isEnabled());
    EXPECT_TRUE(form->grup->isEnabled());

    // The missing text typed, the same "Kaydet" writes the member and its three lines.
    form->RDBD->setFocus();
    // The current cell goes to row 2's text column, where the missing text is typed.
    form->RDBD->setCurrentIndex(
        form->RDBD->model()->index(2, form->RDBD->columnOf(QStringLiteral("ACIKLAMA"))));
    KeysToFocus(QStringLiteral("Uc"));
    key(Qt::Key_Return);
    form->AKaydet->trigger();
    // The count is still 1, so the second save raised no new error.
    EXPECT_EQ(m_prompts.errors.size(), 1) << m_prompts.errors.join('\n').toStdString();
    EXPECT_EQ(form->currentView(), 0);
    EXPECT_EQ(memberName(member), QStringLiteral("Yeni Üye"));
    EXPECT_EQ(count(QStringLiteral("STDSATIR"), QStringLiteral("UYEID = ?"), {member}), 3);
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("SELECT SUM(TUTAR) FROM STDSATIR")).toDouble(), 60.5);
}

// Member 5 is opened for edit with three unsent lines. A sort keeps them, Escape and closing both
// ask before dropping them, and changing record writes them under the member they were typed for.
TEST_P(StdFormSaveTest, LinesAreNeverDroppedWithoutAWord)
{
    auto form = shownLinesForm();
    ASSERT_TRUE(form->tDBG->locate(QStringLiteral("UYEID"), 5));
    form->AYenile->trigger();
    typeLine(*form, QStringLiteral("ceviz"), QStringLiteral("3"));
    typeLine(*form, QStringLiteral("armut"), QStringLiteral("1"));
    typeLine(*form, QStringLiteral("badem"), QStringLiteral("2"));

    // Sorted by a click on the header: the unsent lines stay, in the new order.
    QHeaderView *header = form->RDBD->horizontalHeader();
    const int column = form->RDBD->columnOf(QStringLiteral("ACIKLAMA"));
    // The click lands 5 pixels into the text column's section, at half the header's height.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(column) + 5, header->height() / 2));
    EXPECT_EQ(linesOnScreen(*form), (QStringList{QStringLiteral("armut"), QStringLiteral("badem"),
                                                 QStringLiteral("ceviz")}));
    EXPECT_TRUE(form->lines.hasPendingUpdates());

    // Escape asks before dropping them, and so does closing; "Hayır" keeps them.
    m_prompts.answers = {UserPrompts::Answer::No};
    QTest::keyClick(form->RDBD, Qt::Key_Escape);
    EXPECT_EQ(m_prompts.warningTitles.last(), QStringLiteral("Kaydetmeden Çıkıyorsunuz !"));
    m_prompts.answers = {UserPrompts::Answer::No};
    EXPECT_FALSE(form->close());
    EXPECT_EQ(m_prompts.questions.last(),
              QStringLiteral("Kaydetmeden kapatıyorsunuz. Emin misiniz?"));
    EXPECT_EQ(form->currentView(), 1);
    EXPECT_EQ(form->lines.loadedRowCount(), 3);

    // A new record or another record: the lines go with the record they were typed for.
    m_prompts.answers = {UserPrompts::Answer::Yes};
    form->AEkle->trigger();
    EXPECT_TRUE(m_prompts.errors.isEmpty()) << m_prompts.errors.join('\n').toStdString();
    EXPECT_EQ(count(QStringLiteral("STDSATIR"), QStringLiteral("UYEID = 5")), 3);
    EXPECT_EQ(form->tDBG->state(), TDDSet::State::Insert);
    form->Kapat->trigger();
    ASSERT_TRUE(form->tDBG->locate(QStringLiteral("UYEID"), 6));
    form->AYenile->trigger();
    typeLine(*form, QStringLiteral("incir"), QStringLiteral("4"));
    // ASonraki writes the line typed for member 6 before moving on to member 7.
    form->ASonraki->trigger();
    EXPECT_EQ(count(QStringLiteral("STDSATIR"), QStringLiteral("UYEID = 6")), 1);
    EXPECT_EQ(form->tDBG->value(QStringLiteral("UYEID")).toInt(), 7);
    EXPECT_TRUE(m_prompts.errors.isEmpty()) << m_prompts.errors.join('\n').toStdString();
}

// Leaving the card for the lines grid checks the new record first. A missing ADI gives the
// mandatory notice and moves the focus to adi. A number that cannot be drawn gives the counter
// notice and sends the focus back to soyad. Once both are fine, the number is drawn and the lines
// carry it.
TEST_P(StdFormSaveTest, ANewRecordIsCheckedAndNumberedBeforeItsLinesAreTyped)
{
    auto form = shownLinesForm();
    form->AEkle->trigger();

    // The mandatory name is missing: said, and the focus goes to it.
    form->soyad->setFocus();
    form->RDBD->setFocus();
    ASSERT_EQ(m_prompts.infos.size(), 1);
    EXPECT_EQ(m_prompts.infos.last(), MandatoryFieldText(QStringLiteral("Adı")));
    EXPECT_EQ(QApplication::focusWidget(), form->adi);

    // No number can be drawn for it: said, and the focus goes back where it came from.
    type(form->adi, QStringLiteral("Numarasız"));
    // UYEID is cleared so the next move into the grid must draw a number again.
    form->tDBG->setValue(QStringLiteral("UYEID"), QVariant());
    // Renaming the SAYACLAR table keeps the counter from being read. It is renamed back right
    // after the move, so the later steps and tests have it again.
    exec(QStringLiteral("ALTER TABLE SAYACLAR RENAME TO SAYACLAR_YOK"));
    form->soyad->setFocus();
    form->RDBD->setFocus();
    exec(QStringLiteral("ALTER TABLE SAYACLAR_YOK RENAME TO SAYACLAR"));
    ASSERT_EQ(m_prompts.infos.size(), 2);
    // Only CounterErrorText's leading part, without its last character, is matched, so the notice
    // may go on with its own detail.
    EXPECT_TRUE(m_prompts.infos.last().startsWith(CounterErrorText(QString()).chopped(1)));
    EXPECT_EQ(QApplication::focusWidget(), form->soyad);

    // Ready: the record gets its number now, and the lines typed carry it.
    form->RDBD->setFocus();
    EXPECT_EQ(m_prompts.infos.size(), 2);
    EXPECT_TRUE(form->RDBD->hasFocus() || form->RDBD->isAncestorOf(QApplication::focusWidget()));
    const int member = form->tDBG->value(QStringLiteral("UYEID")).toInt();
    // The drawn number is above the twelve seeded members.
    EXPECT_GT(member, 12);
    typeLine(*form, QStringLiteral("Bir"), QStringLiteral("1"));
    EXPECT_EQ(form->lines.value(QStringLiteral("UYEID")).toInt(), member);
    // The number is drawn without the member being written; the member row comes only with
    // AKaydet.
    EXPECT_EQ(count(QStringLiteral("STDUYE"), QStringLiteral("UYEID = ?"), {member}), 0)
        << "written with its lines, not before";
    form->AKaydet->trigger();
    EXPECT_EQ(count(QStringLiteral("STDSATIR"), QStringLiteral("UYEID = ?"), {member}), 1);
}

// Contracts kept as a further detail table of the member, and a last step of the save that
// may refuse it.
class TFStdNotesTest : public TFStdTest
{
public:
    // The contracts use batch updates, so they are held until the save and go out with the record.
    // The override of the last save step counts its calls and can throw to refuse the whole save.
    TFStdNotesTest()
    {
        contracts.eTableName = QStringLiteral("STDKONTRAT");
        contracts.eBatchUpdates = true;
        contracts.setMasterLink(tDBG, QStringLiteral("UYEID"), QStringLiteral("UYEID"));
        addDetailTable(&contracts);
    }
    void UpdateBatch_DigerDetayTablolar() override
    {
        ++lastSteps;
        if (refuseLastStep)
            throw EException(QStringLiteral("Son adım kaydı durdurdu"));
    }
    TDDSet contracts;
    bool refuseLastStep = false;
    int lastSteps = 0;
};

// A refused last step writes neither the member nor its new contract and keeps both pending. A
// second save writes both. A contract added later is dropped with the record when Kapat is
// answered Yes.
TEST_P(StdFormSaveTest, FurtherDetailTablesAreSavedAndDroppedWithTheRecord)
{
    TFStdNotesTest form;
    form.show();
    QApplication::processEvents();
    ASSERT_TRUE(form.tDBG->locate(QStringLiteral("UYEID"), 5));
    form.AYenile->trigger();
    ASSERT_TRUE(form.contracts.open());
    // The ASSERTs inside the lambda only return from the lambda, so a failed append does not end
    // the test.
    auto addContract = [&](int id) {
        ASSERT_TRUE(form.contracts.append());
        form.contracts.setValue(QStringLiteral("KID"), id);
        ASSERT_TRUE(form.contracts.post());
    };
    addContract(77);
    type(form.adi, QStringLiteral("Beşinci"));

    // The last step refuses: neither the member nor its contract is written, both stay.
    form.refuseLastStep = true;
    form.AKaydet->trigger();
    EXPECT_EQ(m_prompts.errors.last(), QStringLiteral("Son adım kaydı durdurdu"));
    // The last step ran exactly once before refusing.
    EXPECT_EQ(form.lastSteps, 1);
    EXPECT_EQ(memberName(5), QStringLiteral("Üye 5"));
    EXPECT_EQ(count(QStringLiteral("STDKONTRAT"), QStringLiteral("KID = 77")), 0);
    EXPECT_EQ(form.tDBG->state(), TDDSet::State::Edit);
    EXPECT_TRUE(form.contracts.hasPendingUpdates());

    form.refuseLastStep = false;
    form.AKaydet->trigger();
    EXPECT_EQ(memberName(5), QStringLiteral("Beşinci"));
    EXPECT_EQ(count(QStringLiteral("STDKONTRAT"), QStringLiteral("KID = 77 AND UYEID = 5")), 1);

    // Cancelled: the contract typed since is dropped with the record.
    form.AYenile->trigger();
    ASSERT_TRUE(form.contracts.isActive());
    addContract(78);
    m_prompts.answers = {UserPrompts::Answer::Yes};
    form.Kapat->trigger();
    // Exactly one warning shows that the user was asked before the contract was dropped.
    EXPECT_EQ(m_prompts.warningTitles.size(), 1) << "asked before the contract was dropped";
    EXPECT_FALSE(form.contracts.hasPendingUpdates());
    EXPECT_EQ(count(QStringLiteral("STDKONTRAT"), QStringLiteral("KID = 78")), 0);
}

// Members 1 to 5 are selected and member 3 has a contract. The delete is all-or-nothing: the
// message names the conflicting table and the refused row with its grid captions, no row is
// deleted and the grid still starts at member 1.
TEST_P(StdFormSaveTest, DeletingASelectionIsAllOrNothingAndNamesTheRefusedRow)
{
    auto form = shownForm();
    // Members 1 to 5 selected; member 3 has a contract.
    QAbstractItemModel *model = form->DBG->model();
    form->DBG->setCurrentIndex(model->index(0, 1));
    form->DBG->selectCurrentRow();
    // Four Shift+Down presses from row 0 extend the selection to five rows.
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(form->DBG, Qt::Key_Down, Qt::ShiftModifier);
    ASSERT_EQ(form->DBG->selectedRows().size(), 5);
    m_prompts.answers = {UserPrompts::Answer::Yes};
    form->ASil->trigger();
    ASSERT_EQ(m_prompts.errors.size(), 1);
    const QString message = m_prompts.errors.last();
    EXPECT_TRUE(message.startsWith(DeleteConflictText(QStringLiteral("STDKONTRAT"))))
        << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("Silinemeyen kayıt : No: 3, Adı: Üye 3")))
        << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("hiçbiri silinmedi")));
    EXPECT_EQ(count(QStringLiteral("STDUYE")), 12);
    EXPECT_EQ(form->tDBG->loadedRowCount(), 12);
    EXPECT_EQ(model->rowCount(), 12);
    EXPECT_EQ(model->index(0, form->DBG->columnOf(QStringLiteral("UYEID"))).data().toInt(), 1);
}

// A form whose own rule keeps the active members out of a delete.
class TFStdSkipTest : public TFStdTest
{
public:
    QStringList skipped;
    // Called with tDBG on each row of the delete. Active members (AKTIF 1) are recorded and kept;
    // every other row may go.
    bool acceptsRowDelete() override
    {
        if (tDBG->value(QStringLiteral("AKTIF")).toInt() != 1)
            return true;
        skipped.append(tDBG->value(QStringLiteral("ADI")).toString());
        return false;
    }
};

// Rows 5 to 8 hold members 6 to 9. The odd, active members 7 and 9 are kept and 6 and 8 are
// deleted. The skipped order "Üye 9", "Üye 7" shows the rows are visited from the last selected
// row up.
TEST_P(StdFormSaveTest, AFormsOwnRuleSkipsRowsOfADelete)
{
    TFStdSkipTest form;
    form.show();
    QApplication::processEvents();
    QAbstractItemModel *model = form.DBG->model();
    form.DBG->setCurrentIndex(model->index(5, 1));
    form.DBG->selectCurrentRow();
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(form.DBG, Qt::Key_Down, Qt::ShiftModifier);
    m_prompts.answers = {UserPrompts::Answer::Yes};
    form.ASil->trigger();
    EXPECT_TRUE(m_prompts.errors.isEmpty()) << m_prompts.errors.join('\n').toStdString();
    EXPECT_EQ(form.skipped, (QStringList{QStringLiteral("Üye 9"), QStringLiteral("Üye 7")}));
    EXPECT_EQ(count(QStringLiteral("STDUYE"), QStringLiteral("UYEID IN (6, 8)")), 0);
    EXPECT_EQ(count(QStringLiteral("STDUYE"), QStringLiteral("UYEID IN (7, 9)")), 2);
}

// Real message boxes show the cancel question here. Its default button must be BtnNo, so Escape
// and then Enter keep the change.
TEST_P(StdFormSaveTest, CancellingAsksWithNoAsTheDefaultSoEscapeThenEnterKeepsTheWork)
{
    // WidgetPrompts shows real dialogs. The scripted prompts are put back at the end.
    WidgetPrompts dialogs;
    SetPrompts(&dialogs);
    auto form = shownForm();
    ASSERT_TRUE(form->tDBG->locate(QStringLiteral("UYEID"), 4));
    form->AYenile->trigger();
    type(form->adi, QStringLiteral("Yarım"));
    QString title;
    QString text;
    QString defaultButton;
    // The callback records the box's title, text and default button, then presses Return where the
    // user's Enter would go.
    OnNextModal([&](QWidget *dialog) {
        auto *box = qobject_cast<QMessageBox *>(dialog);
        ASSERT_TRUE(box);
        title = box->windowTitle();
        text = box->text();
        defaultButton = box->defaultButton() ? box->defaultButton()->objectName() : QString();
        // Enter goes where the user's Enter would: the box's focused button, else the box
        // (which it is when the box did not become active).
        [[maybe_unused]] const bool active = QTest::qWaitForWindowActive(box, 1000);
        QWidget *focus = QApplication::focusWidget();
        QTest::keyClick(focus && box->isAncestorOf(focus) ? focus : box, Qt::Key_Return);
    });
    QTest::keyClick(form->adi, Qt::Key_Escape);
    EXPECT_EQ(title, QStringLiteral("Kaydetmeden Çıkıyorsunuz !"));
    EXPECT_EQ(text, QStringLiteral("Yaptığınız değişiklikler kaydedilmeyecek ! Emin misiniz ?"));
    EXPECT_EQ(defaultButton, QStringLiteral("BtnNo"));
    EXPECT_EQ(form->tDBG->state(), TDDSet::State::Edit);
    EXPECT_EQ(form->adi->text(), QStringLiteral("Yarım"));

    // Escape answers "Hayır" too; "Evet" drops the change.
    OnNextModal([](QWidget *dialog) { QTest::keyClick(dialog, Qt::Key_Escape); });
    QTest::keyClick(form->adi, Qt::Key_Escape);
    EXPECT_EQ(form->tDBG->state(), TDDSet::State::Edit);
    ClickOnNextModal(QStringLiteral("BtnYes"));
    QTest::keyClick(form->adi, Qt::Key_Escape);
    EXPECT_EQ(form->tDBG->state(), TDDSet::State::Browse);
    EXPECT_EQ(memberName(4), QStringLiteral("Üye 4"));
    SetPrompts(&m_prompts);
}

// A second connection changes member 2 after the form read it. The save must refuse with a message
// about another user. The other user's value stays in the database, and the form stays in edit
// with its own text.
TEST_P(StdFormSaveTest, ASecondWorkstationsChangeIsNotOverwritten)
{
    auto form = shownForm();
    ASSERT_TRUE(form->tDBG->locate(QStringLiteral("UYEID"), 2));
    form->AYenile->trigger();
    type(form->adi, QStringLiteral("Benim"));
    auto other = secondConnection(QStringLiteral("ikinci"));
    SqlQuery change(*other);
    ASSERT_TRUE(change.exec(QStringLiteral("UPDATE STDUYE SET ADI = 'Başkası' WHERE UYEID = 2")));
    form->AKaydet->trigger();
    ASSERT_EQ(m_prompts.errors.size(), 1);
    EXPECT_TRUE(m_prompts.errors.last().contains(QStringLiteral("başka bir kullanıcı")));
    EXPECT_TRUE(m_prompts.errors.last().contains(QStringLiteral("değiştirmiş olabilir")));
    EXPECT_EQ(memberName(2), QStringLiteral("Başkası"));
    EXPECT_EQ(form->currentView(), 1);
    EXPECT_EQ(form->tDBG->state(), TDDSet::State::Edit);
    EXPECT_EQ(form->adi->text(), QStringLiteral("Benim"));
}

// With the counter table missing from before AEkle, the new record has no number. The save fails
// with the counter notice, stores no row, not even one numbered 0, and stays in insert. Once the
// table is back, the same save stores the member as number 13.
TEST_P(StdFormSaveTest, ACounterThatCannotBeDrawnStoresNothing)
{
    auto form = shownForm();
    exec(QStringLiteral("ALTER TABLE SAYACLAR RENAME TO SAYACLAR_YOK"));
    form->AEkle->trigger();
    ASSERT_EQ(form->tDBG->state(), TDDSet::State::Insert);
    EXPECT_TRUE(form->tDBG->value(QStringLiteral("UYEID")).isNull());
    type(form->adi, QStringLiteral("Sıfır Değil"));
    form->AKaydet->trigger();
    ASSERT_EQ(m_prompts.errors.size(), 1);
    EXPECT_TRUE(m_prompts.errors.last().startsWith(CounterErrorText(QString()).chopped(1)));
    EXPECT_EQ(count(QStringLiteral("STDUYE")), 12);
    EXPECT_EQ(count(QStringLiteral("STDUYE"), QStringLiteral("UYEID = 0")), 0);
    EXPECT_EQ(form->tDBG->state(), TDDSet::State::Insert);

    exec(QStringLiteral("ALTER TABLE SAYACLAR_YOK RENAME TO SAYACLAR"));
    form->AKaydet->trigger();
    EXPECT_EQ(m_prompts.errors.size(), 1);
    EXPECT_EQ(memberName(13), QStringLiteral("Sıfır Değil"));
}

// With tabs on, TFStdTest opens as a tab of the main window. A modal opening of the same form
// first asks the tab to close. No keeps the half-edited tab and opens nothing. Yes closes the tab
// without writing, then shows the modal form.
TEST_P(StdFormSaveTest, AModalOpeningAsksTheTabbedFormToCloseFirst)
{
    TabbedForms = true;
    TFMain window;
    window.show();
    ASSERT_EQ(OpenStdForm(QStringLiteral("TFStdTest")), 0);
    // The QPointer becomes null once the tab is deleted, which is how the last check sees that the
    // tab went.
    QPointer<TFStdTest> tabbed = qobject_cast<TFStdTest *>(FindFormTab(QStringLiteral("FStdTest")));
    ASSERT_TRUE(tabbed);
    ASSERT_TRUE(tabbed->tDBG->locate(QStringLiteral("UYEID"), 3));
    tabbed->AYenile->trigger();
    type(tabbed->adi, QStringLiteral("Yarıda"));

    // Refused: the half-edited record stays and the modal form does not open.
    m_prompts.answers = {UserPrompts::Answer::No};
    EXPECT_EQ(OpenStdForm(QStringLiteral("TFStdTest"), 0, QString(), true), 0);
    EXPECT_EQ(m_prompts.questions.last(),
              QStringLiteral("Kaydetmeden kapatıyorsunuz. Emin misiniz?"));
    ASSERT_TRUE(tabbed);
    EXPECT_EQ(FindFormTab(QStringLiteral("FStdTest")), tabbed.data());
    EXPECT_EQ(tabbed->tDBG->state(), TDDSet::State::Edit);
    EXPECT_EQ(tabbed->adi->text(), QStringLiteral("Yarıda"));

    // Allowed: the tab goes without writing, then the modal form opens.
    m_prompts.answers = {UserPrompts::Answer::Yes};
    bool opened = false;
    // The callback notes that the modal form was shown, then closes it through Kapat so
    // OpenStdForm returns.
    OnNextModal([&opened](QWidget *dialog) {
        opened = true;
        static_cast<TFStdDev *>(dialog)->Kapat->trigger();
    });
    OpenStdForm(QStringLiteral("TFStdTest"), 0, QString(), true);
    QApplication::processEvents();
    EXPECT_TRUE(opened);
    EXPECT_TRUE(tabbed.isNull());
    EXPECT_EQ(memberName(3), QStringLiteral("Üye 3"));
}

// Every entry from Qt into the form's work: a hook's exception is shown and the form goes on.
TEST_P(StdFormSaveTest, ExceptionsFromHooksAreShownAndNeverReachTheEventLoop)
{
    auto form = shownForm();
    QString thrower;
    auto hook = [&thrower](const char *point) {
        return [&thrower, point](TDDSet &) {
            if (thrower == QLatin1String(point))
                throw std::runtime_error(std::string("durdu: ") + point);
            if (thrower == QLatin1String(point) + QLatin1String("!"))
                throw EException(QStringLiteral("durduruldu: ") + QLatin1String(point));
        };
    };
    form->tDBG->beforeScroll.add(hook("scroll"));
    form->tDBG->beforeEdit.add(hook("edit"));
    form->tDBG->beforeInsert.add(hook("insert"));
    form->tDBG->beforeClose.add(hook("close"));
    QAbstractItemModel *model = form->DBG->model();
    struct Entry
    {
        const char *thrower;
        std::function<void()> act;
    };
    // Each entry reaches a different hook. Changing the current index or pressing Down reaches
    // beforeScroll and a header click reaches beforeClose. An edit in the grid or by typing
    // reaches beforeEdit, and AEkle reaches beforeInsert.
    const QList<Entry> entries{
        {"scroll!", [&] { form->DBG->setCurrentIndex(model->index(3, 1)); }},
        {"scroll", [&] { QTest::keyClick(form->DBG, Qt::Key_Down); }},
        {"close",
         [&] {
             QHeaderView *header = form->DBG->horizontalHeader();
             QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                               QPoint(header->sectionViewportPosition(1) + 5, 5));
         }},
        {"edit!",
         [&] {
             // The grid is made editable only for this setData and made read-only again right
             // after.
             form->DBG->setEditable(true);
             model->setData(model->index(0, form->DBG->columnOf(QStringLiteral("ADI"))),
                            QStringLiteral("Hücre"));
             form->DBG->setEditable(false);
         }},
        {"edit",
         [&] {
             // An editor that starts the edit as the user types (a form opened on one record).
             form->AGorExecute();
             // With AutoEdit on and the record refreshed, typing in adi starts the edit. AutoEdit
             // is switched off and Kapat leaves the form as the other entries expect.
             form->dsDBG->AutoEdit = true;
             form->tDBG->RefreshRecord();
             type(form->adi, QStringLiteral("x"));
             form->dsDBG->AutoEdit = false;
             form->Kapat->trigger();
         }},
        {"insert", [&] { form->AEkle->trigger(); }},
    };
    for (const Entry &entry : entries) {
        SCOPED_TRACE(entry.thrower);
        thrower = QString::fromLatin1(entry.thrower);
        // Each entry must add exactly one error and leave the dataset in Browse on the row it
        // started on.
        const int errors = m_prompts.errors.size();
        const int row = form->tDBG->currentRow();
        entry.act();
        // processEvents lets queued work run, and throw, before the checks.
        QApplication::processEvents();
        // Cleared before the checks so nothing after the entry throws again.
        thrower.clear();
        ASSERT_EQ(m_prompts.errors.size(), errors + 1) << m_prompts.errors.join('\n').toStdString();
        EXPECT_TRUE(m_prompts.errors.last().startsWith(QStringLiteral("durdu")))
            << m_prompts.errors.last().toStdString();
        EXPECT_EQ(form->tDBG->state(), TDDSet::State::Browse);
        EXPECT_EQ(form->tDBG->currentRow(), row);
    }
    // Closing with a hook that stops the cancel: said, and the form stays open with its record.
    form->tDBG->beforeCancel.add(hook("cancel"));
    form->AYenile->trigger();
    type(form->adi, QStringLiteral("Yarım"));
    thrower = QStringLiteral("cancel");
    m_prompts.answers = {UserPrompts::Answer::Yes};
    EXPECT_FALSE(form->close());
    thrower.clear();
    EXPECT_EQ(m_prompts.errors.last(), QStringLiteral("durdu: cancel"));
    EXPECT_TRUE(form->isVisible());
    m_prompts.answers = {UserPrompts::Answer::Yes};
    form->Kapat->trigger();

    // An opener whose form stops the new record: said, and the form opens all the same.
    RegisterFormClass(QStringLiteral("TFStdThrowTest"), [] {
        auto *opened = new TFStdTest;
        opened->tDBG->beforeInsert.add(
            [](TDDSet &) { throw std::runtime_error("durdu: yeni kayıt"); });
        return opened;
    });
    bool shown = false;
    OnNextModal([&shown](QWidget *dialog) {
        shown = true;
        static_cast<TFStdDev *>(dialog)->Kapat->trigger();
    });
    OpenStdForm(QStringLiteral("TFStdThrowTest"), -1, QString(), true);
    RegisterFormClass(QStringLiteral("TFStdThrowTest"), {});
    EXPECT_TRUE(shown);
    EXPECT_EQ(m_prompts.errors.last(), QStringLiteral("durdu: yeni kayıt"));

    // The form goes on.
    EXPECT_EQ(form->currentView(), 0);
    form->AYenile->trigger();
    type(form->adi, QStringLiteral("Devam"));
    form->AKaydet->trigger();
    EXPECT_EQ(memberName(form->tDBG->value(QStringLiteral("UYEID")).toInt()),
              QStringLiteral("Devam"));
}

// Runs every TEST_P above once for each database the macro lists.
INSTANTIATE_DB_TEST(StdFormSaveTest);
