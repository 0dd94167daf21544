/*
 * Drives the staff form against a database fixture. SetUp seeds three staff, four members and four
 * contracts, and each test opens TFDTPersonel and acts through its actions and editors. Dialogs
 * the form opens modally are handled by callbacks queued with OnNextModal before the action that
 * opens them. Answers to questions are queued in m_prompts ahead of the action that asks. The
 * errors, questions and infos it collected are read back afterwards.
 */
#include "MemberFixture.h"

#include "ModalDriver.h"

#include "business/members/ui/DTPersonel.h"
#include "business/members/ui/DTUye.h"
#include "business/shared/ui/FieldProblemMark.h"
#include "core/PasswordHash.h"
#include "stdforms/ui/FormOpeners.h"

#include <QTabWidget>

class StaffFormTest : public MemberFormsTest
{
protected:
    void SetUp() override
    {
        MemberFormsTest::SetUp();
        // Seeding only runs when the base fixture has a usable database.
        if (IsSkipped() || HasFatalFailure())
            return;
        addStaff(1, QStringLiteral("Oya"), QStringLiteral("Satıcı"));
        addStaff(2, QStringLiteral("Umut"), QStringLiteral("Danışman"));
        addStaff(3, QStringLiteral("Yeni"), QStringLiteral("Eleman"));
        addMember(11, QStringLiteral("Birinci"), QStringLiteral("Üye"));
        addMember(12, QStringLiteral("İkinci"), QStringLiteral("Üye"));
        addMember(13, QStringLiteral("Üçüncü"), QStringLiteral("Üye"));
        addMember(14, QStringLiteral("Dördüncü"), QStringLiteral("Üye"));
        // Contracts 1 to 3 tie members 11 and 12 to staff 1, and member 12 has two of them.
        // Contract 4 ties member 13 to staff 2. Staff 3 and member 14 have none.
        addContract(1, 11, 1, QStringLiteral("101"));
        addContract(2, 12, 1, QStringLiteral("102"));
        addContract(3, 12, 1, QStringLiteral("103"));
        addContract(4, 13, 2, QStringLiteral("104"));
    }
};

TEST_P(StaffFormTest, MyMembersListsOnlyTheMembersTheSalespersonSoldTo)
{
    auto form = shown<TFDTPersonel>();
    // Member 12 must appear once despite its two contracts, and staff 3 must get an empty list
    // rather than every member.
    const QList<std::pair<int, QList<int>>> cases{{1, {11, 12}}, {2, {13}}, {3, {}}};
    for (const auto &[staff, members] : cases) {
        SCOPED_TRACE(staff);
        ASSERT_TRUE(form->tDBG->locate(QStringLiteral("ID"), staff));
        // The callback is queued before the menu is triggered, because the list opens as a modal
        // dialog. It collects the MID of every row in that list.
        OnNextModal([members](QWidget *dialog) {
            auto *list = qobject_cast<TFDTUye *>(dialog);
            ASSERT_NE(list, nullptr);
            QList<int> shown;
            TDDSet &ds = *list->tDBG;
            for (int row = 0; row < ds.recordCount(); ++row)
                shown.append(
                    ds.rowValue(row, ds.fieldByName(QStringLiteral("MID"))->index()).toInt());
            // Sorting lets the comparison ignore the list's row order.
            std::sort(shown.begin(), shown.end());
            EXPECT_EQ(shown, members);
            // Closing the list lets the trigger return, so the next case can run.
            list->close();
        });
        form->mnuUyelerim->trigger();
    }
    // Kept hidden, because the contracts form it would open is not available yet.
    EXPECT_FALSE(form->mnuSozlesmeler->isVisible()) << "contracts wait for their form";

    // In selection mode, ASec on the row with ID 2 makes SelectFromStdForm return 99 and leaves
    // the chosen ID, as text, in SelectedValue.
    OnNextModal([](QWidget *dialog) {
        auto *list = qobject_cast<TFDTPersonel *>(dialog);
        ASSERT_NE(list, nullptr);
        ASSERT_TRUE(list->tDBG->locate(QStringLiteral("ID"), 2));
        list->ASec->trigger();
    });
    EXPECT_EQ(SelectFromStdForm(QStringLiteral("TFDTPersonel")), 99);
    EXPECT_EQ(SelectedValue, QStringLiteral("2"));
}

TEST_P(StaffFormTest, ThePasswordIsStoredAsAHashAndNeverListedOrAudited)
{
    m_sdm->DB->eUserCode = QStringLiteral("TEST (makine)");
    auto form = shown<TFDTPersonel>();
    // The PASS column is neither a field of the form's dataset nor a grid column, so the hash
    // never reaches the list.
    EXPECT_EQ(form->tDBG->findField(QStringLiteral("PASS")), nullptr);
    EXPECT_EQ(form->DBG->columnOf(QStringLiteral("PASS")), -1);
    EXPECT_EQ(form->PASS->echoMode(), QLineEdit::Password);
    // The password editor is disabled while browsing and is enabled once a record is inserted
    // (checked further down).
    EXPECT_FALSE(form->PASS->isEnabled());

    form->AEkle->trigger();
    ASSERT_EQ(form->currentView(), 1);
    const int id = form->tDBG->value(QStringLiteral("ID")).toInt();
    // The new ID must be above the three seeded staff.
    EXPECT_GT(id, 3);
    type(editor(form.get(), "AD"), QStringLiteral("Şule"));
    type(editor(form.get(), "TCKIMLIKNO"), QStringLiteral("35551257542"));
    EXPECT_TRUE(form->PASS->isEnabled());
    type(form->PASS, QStringLiteral("Gizli.123"));
    form->AKaydet->trigger();
    // Joining the errors prints them all if the save was refused.
    ASSERT_TRUE(m_prompts.errors.isEmpty()) << m_prompts.errors.join('\n').toStdString();
    // The typed password is cleared after the save, so it does not stay in the editor.
    EXPECT_TRUE(form->PASS->text().isEmpty());

    const QString stored
        = scalar(QStringLiteral("SELECT PASS FROM DTPERSONEL WHERE ID = ?"), {id}).toString();
    // The stored text is a hash, and CheckPassword confirms it matches what was typed.
    EXPECT_TRUE(IsPasswordHash(stored)) << stored.toStdString();
    EXPECT_TRUE(CheckPassword(stored, QStringLiteral("Gizli.123")).matches);
    // The insert is audited exactly once; the row is found through the new name.
    EXPECT_EQ(count(QStringLiteral("LOG"),
                    QStringLiteral("[TABLE] = 'DTPERSONEL' AND ICERIK1 "
                                   "LIKE ?"),
                    {QStringLiteral("%Şule%")}),
              1);
    // No audit row mentions the field or carries hash text, in either the content or the change
    // column.
    EXPECT_EQ(
        count(QStringLiteral("LOG"), QStringLiteral("ICERIK1 LIKE '%PASS%' OR ICERIK1 LIKE "
                                                    "'%argon2%' OR DEGISIKLIK LIKE '%PASS%'")),
        0);

    // A change without a new password keeps the stored one; a cancelled one is not stored
    // (asked first, as any change).
    form->AYenile->trigger();
    // Saving without typing a password must keep the stored hash unchanged.
    type(editor(form.get(), "SOYAD"), QStringLiteral("Kara"));
    form->AKaydet->trigger();
    EXPECT_EQ(scalar(QStringLiteral("SELECT PASS FROM DTPERSONEL WHERE ID = ?"), {id}).toString(),
              stored);
    form->AYenile->trigger();
    type(form->PASS, QStringLiteral("Baska"));
    // Answering No to the close question keeps the record in Edit state, with the typed password
    // still there.
    m_prompts.answers = {UserPrompts::Answer::No};
    form->Kapat->trigger();
    EXPECT_EQ(form->tDBG->state(), TDDSet::State::Edit);
    EXPECT_EQ(form->PASS->text(), QStringLiteral("Baska"));
    m_prompts.answers = {UserPrompts::Answer::Yes};
    form->Kapat->trigger();
    // Over the whole test, only the two close attempts asked a question; the saves asked none.
    EXPECT_EQ(m_prompts.questions.size(), 2);
    EXPECT_TRUE(form->PASS->text().isEmpty());
    EXPECT_EQ(scalar(QStringLiteral("SELECT PASS FROM DTPERSONEL WHERE ID = ?"), {id}).toString(),
              stored);

    // A wrong identity number is refused on the staff form too.
    form->AYenile->trigger();
    QWidget *tc = editor(form.get(), "TCKIMLIKNO");
    // Ten digits: one short of a valid identity number.
    type(tc, QStringLiteral("3555125754"));
    // Moving to another tab shows that the refusal brings the form back to the tab holding the
    // faulty editor.
    form->PCPersonel->setCurrentIndex(2);
    form->AKaydet->trigger();
    // Exactly one error, because the earlier saves raised none.
    ASSERT_EQ(m_prompts.errors.size(), 1);
    EXPECT_EQ(m_prompts.errors.last(), TcKimlikProblemText(TcKimlikProblem::WrongLength));
    EXPECT_EQ(form->problemMark()->markedEditor(), tc);
    EXPECT_EQ(form->PCPersonel->currentIndex(), 0);
}

INSTANTIATE_DB_TEST(StaffFormTest);
