/*
 * Drives the member form TFDTUye through its actions, its record view and modal dialogs, against
 * each database dialect. User questions and errors go to m_prompts: tests queue answers there
 * before an action and read the collected texts afterward. Covered paths are creating a member
 * with its account made by the trigger, choosing or clearing the linked account, creating an
 * account card on demand, refusing bad input with the field marked, accent-folding search, and
 * opening the form from the main command or from other forms.
 */
#include "MemberFixture.h"

#include "ModalDriver.h"

#include "business/members/PersonRules.h"
#include "business/members/ui/DTUye.h"
#include "business/shared/ui/FieldProblemMark.h"
#include "program/shell/MainCommandRegistry.h"
#include "stdforms/ui/FormOpeners.h"

#include <QAbstractItemModelTester>
#include <QTabWidget>
#include <QToolButton>

class MemberFormTest : public MemberFormsTest
{
protected:
    // Reads AD from every row of the grid's dataset and sorts the names, so the checks do not
    // depend on the grid's order.
    QStringList listedNames(TFDTUye &form)
    {
        QStringList names;
        TDDSet &ds = *form.tDBG;
        for (int row = 0; row < ds.recordCount(); ++row)
            names.append(
                ds.rowValue(row, ds.fieldByName(QStringLiteral("AD"))->index()).toString());
        names.sort();
        return names;
    }
};

TEST_P(MemberFormTest, ANewMemberSavedThroughTheRecordViewGetsItsAccountOnce)
{
    addMember(1, QStringLiteral("Misafir"), QStringLiteral("Değil"), 0);
    auto form = shown<TFDTUye>();
    // Fatal mode aborts the test at the first model-contract violation raised while the form
    // changes rows.
    QAbstractItemModelTester tester(form->DBG->model(),
                                    QAbstractItemModelTester::FailureReportingMode::Fatal);
    // Only rows with DEREVOZIRA set are listed, so the guest added with flag 0 is hidden.
    EXPECT_EQ(form->tDBG->recordCount(), 0) << "a guest who is not a member is not listed";
    const int accountsBefore = count(QStringLiteral("KPM_CARI"));

    // Adding switches to the record view (view 1) on its first tab, with a MID already assigned
    // before the save.
    form->AEkle->trigger();
    ASSERT_EQ(form->currentView(), 1);
    EXPECT_EQ(form->PCUye->currentIndex(), 0);
    const int mid = form->tDBG->value(QStringLiteral("MID")).toInt();
    EXPECT_GT(mid, 0);
    type(editor(form.get(), "AD"), QStringLiteral("Ayşe"));
    type(editor(form.get(), "SOYAD"), QStringLiteral("Işıkçı"));
    type(editor(form.get(), "VATNO"), QStringLiteral("10000000146"));
    type(editor(form.get(), "EMAIL"), QStringLiteral("ayse@example.org"));
    type(editor(form.get(), "DOGUMTARIHI"), QStringLiteral("12.04.1980"));
    form->AKaydet->trigger();
    ASSERT_TRUE(m_prompts.errors.isEmpty()) << m_prompts.errors.join('\n').toStdString();
    EXPECT_EQ(form->currentView(), 0);

    // The save writes DEREVOZIRA as 1 and stores the typed Turkish letters unchanged.
    EXPECT_EQ(scalar(QStringLiteral("SELECT DEREVOZIRA FROM MISAFIR WHERE MID = ?"), {mid}).toInt(),
              1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT SOYAD FROM MISAFIR WHERE MID = ?"), {mid}).toString(),
              QStringLiteral("Işıkçı"));
    EXPECT_EQ(count(QStringLiteral("KPM_CARI")), accountsBefore + 1);
    const QVariant account = memberAccount(mid);
    ASSERT_FALSE(account.isNull());
    EXPECT_EQ(scalar(QStringLiteral("SELECT UNVANI FROM KPM_CARI WHERE CARIID = ?"), {account})
                  .toString(),
              QStringLiteral("Ayşe Işıkçı"));
    // The trigger's account uses the member's MID as KODU and "AD SOYAD" as its title.
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT KODU FROM KPM_CARI WHERE CARIID = ?"), {account}).toString(),
        QString::number(mid));
    // The form shows the account the trigger made.
    EXPECT_EQ(form->tDBG->value(QStringLiteral("CARIID")).toInt(), account.toInt());
    // LCARI is checked on the record page's account tab. The grid tab is restored afterward so
    // that later actions start from it.
    form->PC->setCurrentWidget(form->TSR); // the account's tab of the record page
    form->PCUye->setCurrentIndex(1);
    EXPECT_EQ(form->LCARI->currentText(), QStringLiteral("Ayşe Işıkçı"));
    form->PC->setCurrentWidget(form->TSG);

    // Saving it again, or asking for its card, makes no second account.
    form->AYenile->trigger();
    type(editor(form.get(), "TEL2"), QStringLiteral("0532 111 22 33"));
    form->AKaydet->trigger();
    // With an account already linked, the card command asks nothing and creates nothing, as the
    // empty questions list shows.
    form->mnuCariKarti->trigger();
    EXPECT_EQ(count(QStringLiteral("KPM_CARI")), accountsBefore + 1);
    EXPECT_EQ(memberAccount(mid).toInt(), account.toInt());
    EXPECT_TRUE(m_prompts.questions.isEmpty()) << m_prompts.questions.join('\n').toStdString();

    // Cleared from the check box, the member flag is written all the same.
    form->AYenile->trigger();
    auto *flag = editor<QCheckBox>(form.get(), "DEREVOZIRA");
    ASSERT_TRUE(flag->isChecked());
    QTest::mouseClick(flag, Qt::LeftButton);
    // Unticking puts 0 into the dataset, yet the stored row still reads 1 after the save.
    EXPECT_EQ(form->tDBG->value(QStringLiteral("DEREVOZIRA")).toInt(), 0);
    form->AKaydet->trigger();
    EXPECT_EQ(scalar(QStringLiteral("SELECT DEREVOZIRA FROM MISAFIR WHERE MID = ?"), {mid}).toInt(),
              1);
    EXPECT_TRUE(m_prompts.errors.isEmpty()) << m_prompts.errors.join('\n').toStdString();
}

TEST_P(MemberFormTest, AnotherAccountIsChosenAndAClearedOneIsReplacedOnlyWhenConfirmed)
{
    addMember(7, QStringLiteral("Can"), QStringLiteral("Öztürk"));
    // addMember leaves the member with its own account, kept here to show that the renewed account
    // differs from it.
    const int own = memberAccount(7).toInt();
    const int other = addAccount(500, QStringLiteral("ÖZTÜRK İNŞAAT"));
    auto form = shown<TFDTUye>();
    ASSERT_TRUE(form->tDBG->locate(QStringLiteral("MID"), 7));
    form->AYenile->trigger();
    form->PCUye->setCurrentIndex(1); // the account's tab

    // Choose: the account list comes up; the chosen row's key becomes the member's account.
    OnNextModal([other](QWidget *dialog) {
        auto *list = qobject_cast<TFStdDev *>(dialog);
        ASSERT_NE(list, nullptr);
        EXPECT_TRUE(list->SecModu);
        ASSERT_TRUE(list->tDBG->locate(QStringLiteral("CARIID"), other));
        list->ASec->trigger();
    });
    QTest::mouseClick(form->BtnCariSec, Qt::LeftButton);
    EXPECT_EQ(form->tDBG->value(QStringLiteral("CARIID")).toInt(), other);
    EXPECT_EQ(form->LCARI->currentText(), QStringLiteral("ÖZTÜRK İNŞAAT"));
    form->AKaydet->trigger();
    EXPECT_EQ(memberAccount(7).toInt(), other);
    const int accounts = count(QStringLiteral("KPM_CARI"));

    // "X": the save asks. Cancel keeps the record being edited, nothing written.
    form->AYenile->trigger();
    // Clearing puts the record into Edit with a null CARIID. The save then asks a question that
    // names the old account.
    QTest::mouseClick(form->BtnCariSil, Qt::LeftButton);
    EXPECT_EQ(form->tDBG->state(), TDDSet::State::Edit);
    EXPECT_TRUE(form->tDBG->value(QStringLiteral("CARIID")).isNull());
    m_prompts.answers = {UserPrompts::Answer::Cancel};
    // Cancel leaves the record in Edit, and the stored link is still the chosen account.
    form->AKaydet->trigger();
    ASSERT_EQ(m_prompts.questions.size(), 1);
    EXPECT_TRUE(m_prompts.questions.last().contains(QStringLiteral("ÖZTÜRK İNŞAAT")));
    EXPECT_EQ(form->tDBG->state(), TDDSet::State::Edit);
    EXPECT_EQ(memberAccount(7).toInt(), other);

    // "No": the old account stays.
    m_prompts.answers = {UserPrompts::Answer::No};
    // No saves the record but keeps the stored account, with no new account written.
    form->AKaydet->trigger();
    EXPECT_EQ(form->tDBG->state(), TDDSet::State::Browse);
    EXPECT_EQ(memberAccount(7).toInt(), other);
    EXPECT_EQ(count(QStringLiteral("KPM_CARI")), accounts);

    // "Yes": the member gets a new account of its own; the old ones stay in the books.
    form->AYenile->trigger();
    QTest::mouseClick(form->BtnCariSil, Qt::LeftButton);
    m_prompts.answers = {UserPrompts::Answer::Yes};
    // Yes makes a new account titled with the member's name. The old accounts stay, so the count
    // grows by one.
    form->AKaydet->trigger();
    EXPECT_EQ(count(QStringLiteral("KPM_CARI")), accounts + 1);
    const int renewed = memberAccount(7).toInt();
    EXPECT_NE(renewed, other);
    EXPECT_NE(renewed, own);
    EXPECT_EQ(form->tDBG->value(QStringLiteral("CARIID")).toInt(), renewed);
    form->PC->setCurrentWidget(form->TSR);
    EXPECT_EQ(form->LCARI->currentText(), QStringLiteral("Can Öztürk"));
    EXPECT_TRUE(m_prompts.errors.isEmpty()) << m_prompts.errors.join('\n').toStdString();
}

TEST_P(MemberFormTest, AccountCardIsCreatedOnlyTogetherWithTheMembersLink)
{
    // Without the trigger (an older database), members can be without an account.
    dropMemberTrigger();
    // This row has no SOYAD, and addMember(4) now runs without the trigger, so both members start
    // without an account.
    exec(QStringLiteral("INSERT INTO MISAFIR (MID, AD, DEREVOZIRA) VALUES (3, 'Deniz', 1)"));
    addMember(4, QStringLiteral("Ece"), QStringLiteral("Şen"));
    auto form = shown<TFDTUye>();

    // Declined: nothing happens.
    ASSERT_TRUE(form->tDBG->locate(QStringLiteral("MID"), 3));
    m_prompts.answers = {UserPrompts::Answer::No};
    form->mnuCariKarti->trigger();
    // Declining the question leaves no account with KODU 3.
    EXPECT_EQ(m_prompts.questions.last(), QStringLiteral("Cari Kartı Yok Açılsın mı ?"));
    EXPECT_EQ(count(QStringLiteral("KPM_CARI"), QStringLiteral("KODU = '3'")), 0);

    // Accepted: one account, titled with the name (a missing surname counts as empty).
    m_prompts.answers = {UserPrompts::Answer::Yes};
    form->mnuCariKarti->trigger();
    ASSERT_TRUE(m_prompts.errors.isEmpty()) << m_prompts.errors.join('\n').toStdString();
    ASSERT_EQ(count(QStringLiteral("KPM_CARI"), QStringLiteral("KODU = '3'")), 1);
    const QVariant account = memberAccount(3);
    EXPECT_EQ(scalar(QStringLiteral("SELECT CARIID FROM KPM_CARI WHERE KODU = '3'")).toInt(),
              account.toInt());
    // The missing surname becomes an empty string, leaving a trailing space after the name.
    EXPECT_EQ(scalar(QStringLiteral("SELECT UNVANI FROM KPM_CARI WHERE KODU = '3'")).toString(),
              QStringLiteral("Deniz "));
    EXPECT_EQ(scalar(QStringLiteral("SELECT TIP FROM KPM_CARI WHERE KODU = '3'")).toString(),
              QStringLiteral("CARI"));
    EXPECT_EQ(form->tDBG->value(QStringLiteral("CARIID")).toInt(), account.toInt());
    EXPECT_EQ(form->tDBG->state(), TDDSet::State::Browse);

    // The account cannot be written: the error is shown and the member keeps no account id.
    exec(m_sdm->DB->dialect().dropViewSql(QStringLiteral("CARI")));
    ASSERT_TRUE(form->tDBG->locate(QStringLiteral("MID"), 4));
    m_prompts.answers = {UserPrompts::Answer::Yes};
    form->mnuCariKarti->trigger();
    ASSERT_EQ(m_prompts.errors.size(), 1);
    // Exactly one error, with a fixed prefix. The member keeps a null CARIID, the dataset is back
    // in Browse and no row was added.
    EXPECT_TRUE(m_prompts.errors.last().startsWith(QStringLiteral("Cari hesap açılamadı: ")));
    EXPECT_TRUE(memberAccount(4).isNull());
    EXPECT_TRUE(form->tDBG->value(QStringLiteral("CARIID")).isNull());
    EXPECT_EQ(form->tDBG->state(), TDDSet::State::Browse);
    EXPECT_EQ(count(QStringLiteral("KPM_CARI"), QStringLiteral("KODU = '4'")), 0);
}

TEST_P(MemberFormTest, BadInputIsRefusedWithTheFieldMarkedAndNothingWritten)
{
    struct Case
    {
        const char *field;
        QString typed;
        QString message;
        int tab;
    };
    // Formatted as the date editor takes it, so the birth date is one day in the future.
    const QString tomorrow = QDate::currentDate().addDays(1).toString(QStringLiteral("dd.MM.yyyy"));
    // Each case has the field, the text typed into it, the expected error and the tab that must
    // hold the field. The messages come from the same rule functions the form uses, and the e-mail
    // text is taken from EmailProblem on another bad address.
    const QList<Case> cases{
        {"VATNO", QStringLiteral("1234567890a"), TcKimlikProblemText(TcKimlikProblem::NotDigits),
         0},
        {"VATNO", QStringLiteral("1000000014"), TcKimlikProblemText(TcKimlikProblem::WrongLength),
         0},
        {"VATNO", QStringLiteral("01000000146"), TcKimlikProblemText(TcKimlikProblem::LeadingZero),
         0},
        {"VATNO", QStringLiteral("10000000147"), TcKimlikProblemText(TcKimlikProblem::CheckDigits),
         0},
        {"DOGUMTARIHI", tomorrow,
         *BirthDateProblem(QDate::currentDate().addDays(1), QDate::currentDate()), 0},
        {"EMAIL", QStringLiteral("ayse.example.org"), *EmailProblem(QStringLiteral("a")), 0},
    };
    auto form = shown<TFDTUye>();
    const int rows = count(QStringLiteral("MISAFIR"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.field);
        m_prompts.errors.clear();
        form->AEkle->trigger();
        type(editor(form.get(), "AD"), QStringLiteral("Ayşe"));
        QWidget *field = editor(form.get(), c.field);
        type(field, c.typed);
        // The refused field is on the first tab; the save starts from the second.
        form->PCUye->setCurrentIndex(1);
        form->AKaydet->trigger();
        ASSERT_EQ(m_prompts.errors.size(), 1);
        EXPECT_EQ(m_prompts.errors.last(), c.message);
        // A refused save keeps the insert open and writes no MISAFIR row. The field gets the mark,
        // the focus and the mark's background colour.
        EXPECT_EQ(form->tDBG->state(), TDDSet::State::Insert);
        EXPECT_EQ(count(QStringLiteral("MISAFIR")), rows);
        EXPECT_EQ(form->problemMark()->markedEditor(), field);
        EXPECT_EQ(form->PCUye->currentIndex(), c.tab);
        EXPECT_EQ(QApplication::focusWidget(), field);
        const QColor base = field->palette().color(QPalette::Base);
        EXPECT_EQ(base, QColor(0xFF, 0xD7, 0xD7));
        // Typing into it again clears the mark.
        type(field, QStringLiteral("1"));
        EXPECT_EQ(form->problemMark()->markedEditor(), nullptr);
        EXPECT_NE(field->palette().color(QPalette::Base), base);
        m_prompts.answers = {UserPrompts::Answer::Yes};
        // Closing with a Yes answer queued drops the unsaved insert before the next case starts a
        // new one.
        form->Kapat->trigger();
        EXPECT_EQ(form->tDBG->state(), TDDSet::State::Browse);
    }

    // Values written before these rules do not stop another change of the record.
    exec(QStringLiteral("INSERT INTO MISAFIR (MID, AD, VATNO, EMAIL, DEREVOZIRA) "
                        "VALUES (90, 'Eski', '123', 'yok', 1)"));
    // Filitrele re-queries, so the row inserted behind the form's back can be located.
    form->Filitrele();
    ASSERT_TRUE(form->tDBG->locate(QStringLiteral("MID"), 90));
    form->AYenile->trigger();
    type(editor(form.get(), "SOYAD"), QStringLiteral("Kayıt"));
    m_prompts.errors.clear();
    form->AKaydet->trigger();
    EXPECT_TRUE(m_prompts.errors.isEmpty()) << m_prompts.errors.join('\n').toStdString();
    EXPECT_EQ(scalar(QStringLiteral("SELECT SOYAD FROM MISAFIR WHERE MID = 90")).toString(),
              QStringLiteral("Kayıt"));
}

TEST_P(MemberFormTest, SearchIgnoresCaseAndTheMarksOfTurkishLetters)
{
    addMember(1, QStringLiteral("AHMET"), QStringLiteral("IŞIK"));
    addMember(2, QStringLiteral("Işıl"), QStringLiteral("Çelik"));
    addMember(3, QStringLiteral("İsmail"), QStringLiteral("Şahin"));
    // Flag 0 keeps Gizem out of every result, even where her name would match.
    addMember(4, QStringLiteral("Gizem"), QStringLiteral("Sahinoğlu"), 0);
    auto form = shown<TFDTUye>();
    ASSERT_NE(form->EAra, nullptr);
    // Each search must list exactly these names. Case and the Turkish letter marks are folded (ı,
    // ş, ç, İ), several words may match across AD and SOYAD, quotes and % are plain text and
    // return nothing without an error, and an empty text lists every member.
    const QList<std::pair<QString, QStringList>> cases{
        {QStringLiteral("ısık"), {QStringLiteral("AHMET")}},
        {QStringLiteral("ışık"), {QStringLiteral("AHMET")}},
        {QStringLiteral("celik"), {QStringLiteral("Işıl")}},
        {QStringLiteral("ŞAHİN"), {QStringLiteral("İsmail")}},
        {QStringLiteral("ismail sahin"), {QStringLiteral("İsmail")}},
        {QStringLiteral("ı"),
         {QStringLiteral("AHMET"), QStringLiteral("Işıl"), QStringLiteral("İsmail")}},
        {QStringLiteral("%' OR 1=1 --"), {}},
        {QString(), {QStringLiteral("AHMET"), QStringLiteral("Işıl"), QStringLiteral("İsmail")}},
    };
    for (const auto &[text, names] : cases) {
        SCOPED_TRACE(text.toStdString());
        form->EAra->setText(text);
        emit form->EAra->returnPressed();
        EXPECT_EQ(listedNames(*form), names);
    }
    EXPECT_TRUE(m_prompts.errors.isEmpty()) << m_prompts.errors.join('\n').toStdString();

    // No searching while a record is being edited.
    form->AEkle->trigger();
    // The search box is disabled while a record is being inserted, and enabled again once the
    // insert is closed.
    EXPECT_FALSE(form->EAra->isEnabled());
    m_prompts.answers = {UserPrompts::Answer::Yes};
    form->Kapat->trigger();
    EXPECT_TRUE(form->EAra->isEnabled());
}

TEST_P(MemberFormTest, TheMembersCommandOpensTheListAndOtherFormsOpenOneMember)
{
    addMember(5, QStringLiteral("Selin"), QStringLiteral("Ak"));
    // Both command names must be registered. BTNUYE opens the member list as a modal dialog.
    const MainCommandHandler members = RegisteredMainCommand(QStringLiteral("BTNUYE"));
    ASSERT_TRUE(members);
    ASSERT_TRUE(RegisteredMainCommand(QStringLiteral("ToolButton1")));
    OnNextModal([](QWidget *dialog) {
        EXPECT_EQ(dialog->objectName(), QStringLiteral("FDTUye"));
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Derev Ozira Üye Kartı"));
        auto *form = qobject_cast<TFDTUye *>(dialog);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->tDBG->recordCount(), 1);
        // Statement and contracts wait for their forms.
        EXPECT_TRUE(form->mnuCariKarti->isVisible());
        EXPECT_FALSE(form->mnuCariHesap->isVisible());
        EXPECT_FALSE(form->mnuSozlesmeleri->isVisible());
        form->close();
    });
    members();

    // One member for editing, as the contract form opens it; the save returns its key.
    OnNextModal([](QWidget *dialog) {
        auto *form = qobject_cast<TFDTUye *>(dialog);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->currentView(), 1);
        EXPECT_EQ(form->tDBG->state(), TDDSet::State::Edit);
        type(form->findChild<QWidget *>(QStringLiteral("TEL2")), QStringLiteral("555"));
        form->AKaydet->trigger();
    });
    // Mode 1 with the MID=5 filter opens that one member in Edit in the record view. Saving
    // accepts the dialog and puts the member's key in SelectedValue.
    EXPECT_EQ(OpenStdForm(QStringLiteral("TFDTUye"), 1, QStringLiteral("MID=5"), true),
              QDialog::Accepted);
    EXPECT_EQ(SelectedValue, QStringLiteral("5"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT TEL2 FROM MISAFIR WHERE MID = 5")).toString(),
              QStringLiteral("555"));

    // Choosing a member returns its key.
    OnNextModal([](QWidget *dialog) {
        auto *form = qobject_cast<TFDTUye *>(dialog);
        ASSERT_NE(form, nullptr);
        form->ASec->trigger();
    });
    // ASec in the list returns 99 from SelectFromStdForm and leaves the chosen member's key in
    // SelectedValue.
    EXPECT_EQ(SelectFromStdForm(QStringLiteral("TFDTUye")), 99);
    EXPECT_EQ(SelectedValue, QStringLiteral("5"));
}

INSTANTIATE_DB_TEST(MemberFormTest);
