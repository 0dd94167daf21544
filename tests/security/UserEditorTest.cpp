/*
 * Exercises TFUserSimple and the rules it shares with a bare user dataset. It covers what must
 * never show a password, how passwords are given and removed through prompts, defaults for new
 * users, deleting a user together with its rights rows, and choosing or opening the user's group.
 * Prompt answers and texts are queued in m_prompts before each action, because each action reads
 * them in order. referToUser adds a row that references the user, which makes deleting that user
 * fail so the tests can check that nothing is half deleted.
 */
#include "UserEditorFixture.h"

#include "core/PasswordHash.h"
#include "core/dataset/DDSet.h"
#include "security/SignIn.h"
#include "security/UserRules.h"
#include "security/ui/UserGrup.h"
#include "security/ui/UserSimple.h"
#include "stdforms/ui/FormOpeners.h"

#include <QPushButton>

class UserSimpleTest : public UserEditorTest
{
protected:
    QString storedPassword(const QString &code)
    {
        return scalar(QStringLiteral("SELECT SIFRESI FROM [USER] WHERE KODU = ?"), {code})
            .toString();
    }
    // A row that refers to the user, so that the user's row cannot be deleted.
    void referToUser(const QString &code)
    {
        // Creates the table, so it can be called only once per test.
        exec(QStringLiteral("CREATE TABLE KULLANICIBAG (ID INTEGER PRIMARY KEY, "
                            "USERID INTEGER REFERENCES [USER] (USERID))"));
        exec(QStringLiteral("INSERT INTO KULLANICIBAG (ID, USERID) SELECT 1, USERID FROM [USER] "
                            "WHERE KODU = ?"),
             {code});
    }
};

TEST_P(UserSimpleTest, ThePasswordIsNeitherReadNorCopiedNorPrinted)
{
    addUser(QStringLiteral("ALI"));
    exec(QStringLiteral("UPDATE [USER] SET SIFRESI = ? WHERE KODU = 'ALI'"),
         {*HashPassword(QStringLiteral("GIZLI"))});
    addGroup(QStringLiteral("SATIS"), 3);
    auto form = shown<TFUserSimple>();
    // SATIS is a group row and is not listed, leaving only ALI.
    ASSERT_EQ(form->tDBG->recordCount(), 1) << "groups are not listed";
    EXPECT_EQ(form->tDBG->findField(QStringLiteral("SIFRESI")), nullptr);
    EXPECT_EQ(form->DBG->columnOf(QStringLiteral("SIFRESI")), -1);

    // Copying starts an insert with ALI's values. The retyped code "veli" is stored upper-cased
    // the Turkish way, and the copy has no password.
    form->ACogalt->trigger();
    ASSERT_EQ(form->tDBG->state(), TDDSet::State::Insert);
    EXPECT_EQ(form->tDBG->value(QStringLiteral("KODU")).toString(), QStringLiteral("ALI"));
    form->EKODU->clear();
    QTest::keyClicks(form->EKODU, QStringLiteral("veli"));
    form->AKaydet->trigger();
    ASSERT_TRUE(m_prompts.errors.isEmpty()) << errors().toStdString();
    const QString veli = QStringLiteral("VELİ"); // typed in upper case the Turkish way
    EXPECT_EQ(count(QStringLiteral("[USER]"), QStringLiteral("KODU = ?"), {veli}), 1);
    EXPECT_TRUE(storedPassword(veli).isEmpty());

    // Both actions stay visible, but each only shows the refusal info.
    for (QAction *print : {form->AYazdir, form->AListele}) {
        EXPECT_TRUE(print->isVisible());
        print->trigger();
        EXPECT_EQ(m_prompts.infos.last(),
                  QStringLiteral("Güvenlik Açısından Bu Bilgiler Yazdırılamaz"));
    }
}

TEST_P(UserSimpleTest, GivingAPasswordStoresItsHashForTheSignIn)
{
    addUser(QStringLiteral("ALI"));
    auto form = shown<TFUserSimple>();

    // Two different entries: nothing is stored.
    m_prompts.texts = {QStringLiteral("gizli"), QStringLiteral("GIZLİ")};
    form->mnuSifreVer->trigger();
    ASSERT_EQ(m_prompts.errors.size(), 1);
    EXPECT_EQ(m_prompts.errors.last(),
              QStringLiteral("Kontrol Amacıyla Girdiğiniz Yeni Şifre Yanlış; Lütfen Düzeltiniz."));
    EXPECT_TRUE(storedPassword(QStringLiteral("ALI")).isEmpty());

    // Typed in small letters, kept as the sign-in field types it.
    m_prompts.texts = {QStringLiteral("gizli"), QStringLiteral("GİZLİ")};
    form->mnuSifreVer->trigger();
    ASSERT_EQ(m_prompts.errors.size(), 1) << errors().toStdString();
    const QString stored = storedPassword(QStringLiteral("ALI"));
    EXPECT_TRUE(IsPasswordHash(stored));
    // The hash is of the upper-cased text, so signing in with the lower-case form fails.
    EXPECT_FALSE(SignIn(QStringLiteral("ALI"), QStringLiteral("gizli"), QString()).ok);
    EXPECT_TRUE(SignIn(QStringLiteral("ALI"), QStringLiteral("GİZLİ"), QString()).ok);

    // An empty password removes it, once confirmed.
    m_prompts.texts = {QString(), QString()};
    // An empty pair with no Yes queued leaves the hash in place. With Yes it is cleared, and the
    // error count stays at one, from the first mismatch.
    form->mnuSifreVer->trigger();
    EXPECT_EQ(storedPassword(QStringLiteral("ALI")), stored);
    m_prompts.texts = {QString(), QString()};
    m_prompts.answers = {UserPrompts::Answer::Yes};
    form->mnuSifreVer->trigger();
    EXPECT_TRUE(storedPassword(QStringLiteral("ALI")).isEmpty());
    EXPECT_TRUE(m_prompts.errors.size() == 1) << errors().toStdString();
}

TEST_P(UserSimpleTest, ANewUserStartsAtLevelSevenAsAUser)
{
    auto form = shown<TFUserSimple>();
    // Adding switches to the detail view with focus on the code, with defaults of level 7 and
    // YGRUBU 0. Saving without a code raises one error. "ayse" is then stored as AYSE at level 7.
    form->AEkle->trigger();
    ASSERT_EQ(form->currentView(), 1);
    EXPECT_EQ(form->focusWidget(), form->EKODU);
    EXPECT_EQ(form->tDBG->value(QStringLiteral("YETKISI")).toInt(), 7);
    EXPECT_EQ(form->tDBG->value(QStringLiteral("YGRUBU")).toInt(), 0);
    form->AKaydet->trigger();
    EXPECT_EQ(m_prompts.errors.size(), 1) << "the code is mandatory";
    QTest::keyClicks(form->EKODU, QStringLiteral("ayse"));
    form->AKaydet->trigger();
    EXPECT_EQ(scalar(QStringLiteral("SELECT YETKISI FROM [USER] WHERE KODU = 'AYSE'")).toInt(), 7);
}

TEST_P(UserSimpleTest, DeletingAUserTakesItsRightsRowsOrNothing)
{
    struct Case
    {
        const char *code;
        UserPrompts::Answer rightsAnswer;
        bool referred;
        bool deleted;
        const char *error;
    };
    // Traced per case. ALI answers Yes to the rights question and loses the user and both rights
    // rows. VELI answers No, so nothing is deleted and the cancel message is shown. AYSE is
    // referenced, so the delete fails and both her rights rows stay.
    const Case cases[] = {
        {"ALI", UserPrompts::Answer::Yes, false, true, ""},
        {"VELI", UserPrompts::Answer::No, false, false, "İşlem iptal Edildi"},
        {"AYSE", UserPrompts::Answer::Yes, true, false, "Silinen kayıtla ilişkili"},
    };
    int id = 0;
    for (const Case &c : cases) {
        const QString code = QString::fromLatin1(c.code);
        addUser(code);
        addRight(++id, code, QStringLiteral("Üyeler"), 1);
        addRight(++id, code, QStringLiteral("Üyeler Menu"), 1);
    }
    addRight(++id, QStringLiteral("SATIS"), QStringLiteral("Üyeler"), 1);
    referToUser(QStringLiteral("AYSE"));

    for (const Case &c : cases) {
        const QString code = QString::fromLatin1(c.code);
        auto form = shown<TFUserSimple>();
        ASSERT_TRUE(form->tDBG->locate(QStringLiteral("KODU"), code));
        m_prompts.errors.clear();
        // The first Yes confirms the delete. The second answers the rights question, which must be
        // the last question asked.
        m_prompts.answers = {UserPrompts::Answer::Yes, c.rightsAnswer};
        form->ASil->trigger();
        EXPECT_EQ(m_prompts.questions.last(),
                  QStringLiteral("Kullanıcı Yetkileriyle Birlikte Silinecektir; Emin misiniz ?"));
        EXPECT_EQ(count(QStringLiteral("[USER]"), QStringLiteral("KODU = ?"), {code}),
                  c.deleted ? 0 : 1)
            << c.code;
        EXPECT_EQ(count(QStringLiteral("USERD"), QStringLiteral("KODU = ?"), {code}),
                  c.deleted ? 0 : 2)
            << c.code;
        if (c.deleted)
            EXPECT_TRUE(m_prompts.errors.isEmpty()) << errors().toStdString();
        else
            EXPECT_TRUE(errors().contains(QString::fromUtf8(c.error))) << errors().toStdString();
    }
    // Only the deleted user's rows go: SATIS's row survives every case.
    EXPECT_EQ(count(QStringLiteral("USERD"), QStringLiteral("KODU = 'SATIS'")), 1);
}

TEST_P(UserSimpleTest, AUserDataSetDeletesRightsWithTheRowOutsideAForm)
{
    addUser(QStringLiteral("ALI"));
    addUser(QStringLiteral("AYSE"));
    addRight(1, QStringLiteral("ALI"), QStringLiteral("Üyeler"), 1);
    addRight(2, QStringLiteral("AYSE"), QStringLiteral("Üyeler"), 1);
    referToUser(QStringLiteral("AYSE"));
    TDDSet users;
    users.eTableName = QStringLiteral("USER");
    users.eColumns = QStringLiteral("KODU, USERID, YETKISI");
    users.eOrder = QStringLiteral("KODU");
    // The same rules installed on a plain dataset. Deleting the referenced AYSE fails with no open
    // transaction left and her rights row kept. Deleting ALI removes the user and the rights rows
    // together. insert defaults the level to 7, and cancel drops that row.
    InstallUserDataSetRules(users);
    ASSERT_TRUE(users.open()) << users.lastError().text.toStdString()
                              << users.composeSelect(m_sdm->DB->dialect()).toStdString();

    m_prompts.answers = {UserPrompts::Answer::Yes, UserPrompts::Answer::Yes};
    ASSERT_TRUE(users.locate(QStringLiteral("KODU"), QStringLiteral("AYSE")));
    EXPECT_FALSE(users.deleteRecord());
    EXPECT_FALSE(m_sdm->DB->inTransaction());
    EXPECT_EQ(count(QStringLiteral("USERD"), QStringLiteral("KODU = 'AYSE'")), 1);

    ASSERT_TRUE(users.locate(QStringLiteral("KODU"), QStringLiteral("ALI")));
    EXPECT_TRUE(users.deleteRecord()) << users.lastError().text.toStdString();
    EXPECT_FALSE(m_sdm->DB->inTransaction());
    EXPECT_EQ(count(QStringLiteral("[USER]"), QStringLiteral("KODU = 'ALI'")), 0);
    EXPECT_EQ(count(QStringLiteral("USERD"), QStringLiteral("KODU = 'ALI'")), 0);

    // A new row starts at level 7.
    ASSERT_TRUE(users.insert());
    EXPECT_EQ(users.value(QStringLiteral("YETKISI")).toInt(), 7);
    users.cancel();
}

TEST_P(UserSimpleTest, TheGroupButtonOpensTheGroupOrChoosesOne)
{
    addGroup(QStringLiteral("SATIS"), 3, QStringLiteral("Satış Ekibi"));
    addGroup(QStringLiteral("MUHASEBE"), 2);
    addUser(QStringLiteral("ALI"));
    auto form = shown<TFUserSimple>();
    ASSERT_TRUE(form->tDBG->locate(QStringLiteral("KODU"), QStringLiteral("ALI")));
    form->AGor->trigger();

    // The handler is registered before the click, because the group dialog is modal and the click
    // returns only after it closes. Without a group, the button opens the groups in choose mode,
    // listing only the two group rows.
    OnNextModal([](QWidget *dialog) {
        auto *groups = qobject_cast<TFUserGrup *>(dialog);
        ASSERT_NE(groups, nullptr);
        EXPECT_TRUE(groups->SecModu);
        EXPECT_EQ(groups->tDBG->recordCount(), 2) << "only groups are offered";
        ASSERT_TRUE(groups->tDBG->locate(QStringLiteral("KODU"), QStringLiteral("SATIS")));
        groups->ASec->trigger();
    });
    QTest::mouseClick(form->BtnGrup, Qt::LeftButton);
    ASSERT_TRUE(m_prompts.errors.isEmpty()) << errors().toStdString();
    // Choosing SATIS puts the user in edit and shows the group's name. After saving, GRUBU holds
    // the code SATIS, and the grid's GRUPADI column shows that code as well.
    EXPECT_EQ(form->tDBG->state(), TDDSet::State::Edit);
    EXPECT_EQ(form->LGRUPADI->currentText(), QStringLiteral("Satış Ekibi"));
    form->AKaydet->trigger();
    EXPECT_EQ(scalar(QStringLiteral("SELECT GRUBU FROM [USER] WHERE KODU = 'ALI'")).toString(),
              QStringLiteral("SATIS"));
    EXPECT_EQ(form->DBG->rowValue(form->tDBG->currentRow(), QStringLiteral("GRUPADI")).toString(),
              QStringLiteral("SATIS"));

    // With a group: that group opens on its record.
    form->AGor->trigger();
    // Now that ALI has a group, the button opens the group editor in its detail view on SATIS's
    // record rather than offering a choice.
    OnNextModal([](QWidget *dialog) {
        auto *groups = qobject_cast<TFUserGrup *>(dialog);
        ASSERT_NE(groups, nullptr);
        EXPECT_EQ(groups->currentView(), 1);
        EXPECT_EQ(groups->tDBG->value(QStringLiteral("KODU")).toString(), QStringLiteral("SATIS"));
        groups->Kapat->trigger();
    });
    QTest::mouseClick(form->BtnGrup, Qt::LeftButton);
    EXPECT_TRUE(m_prompts.errors.isEmpty()) << errors().toStdString();
}

INSTANTIATE_DB_TEST(UserSimpleTest);
