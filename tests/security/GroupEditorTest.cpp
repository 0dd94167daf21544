/*
 * Tests the group editor TFUserGrup against a test database. It covers adding every module listed
 * in the users config file to a group, giving and taking all rights of a line, saving a new group
 * before its modules, and the entry-permission box. Each test sets up groups, right rows and
 * config through fixture helpers and drives the form through its actions. It then checks the USERD
 * rows, the recorded prompts and the rights checks that read those rows.
 */
#include "UserEditorFixture.h"

#include "core/settings/Config.h"
#include "security/Rights.h"
#include "security/ui/UserGrup.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>

class GroupEditorTest : public UserEditorTest
{
protected:
    // Opens the form, moves to the group's record and triggers AGor, after which the form is
    // expected on view 1. These checks are nonfatal, so the caller still gets the form.
    std::unique_ptr<TFUserGrup> groupOnRecord(const QString &code)
    {
        auto form = shown<TFUserGrup>();
        EXPECT_TRUE(form->tDBG->locate(QStringLiteral("KODU"), code));
        form->AGor->trigger();
        EXPECT_EQ(form->currentView(), 1);
        return form;
    }
};

TEST_P(GroupEditorTest, AllModulesFollowTheGroupsLevelAndARerunAddsNothing)
{
    addGroup(QStringLiteral("SATIS"), 2);
    // A row the group has already, stored in other letters, is the same form.
    addRight(1, QStringLiteral("SATIS"), QStringLiteral("ÜYE KARTI"), 0);
    writeUsersCfg({QStringLiteral("Üye Kartı"), QStringLiteral("Kontratlar"),
                   QStringLiteral("Kullanıcı Tanımları")});
    auto form = shown<TFUserGrup>();
    ASSERT_TRUE(form->tDBG->locate(QStringLiteral("KODU"), QStringLiteral("SATIS")));

    // Only the two forms the group lacks are added, each with a Menu row: 4 new rows and 5 in all.
    // The "ÜYE KARTI" row is kept as stored.
    form->mnuTumModulleriEkle->trigger();
    ASSERT_TRUE(m_prompts.errors.isEmpty()) << errors().toStdString();
    EXPECT_EQ(
        formsOf(QStringLiteral("SATIS")),
        QStringList({QStringLiteral("Kontratlar"), QStringLiteral("Kontratlar Menu"),
                     QStringLiteral("Kullanıcı Tanımları"),
                     QStringLiteral("Kullanıcı Tanımları Menu"), QStringLiteral("ÜYE KARTI")}));
    // These are the expected flags of a level-2 group, one per entry of RightFlagColumns in that
    // order. The Menu row gets 1 in every column.
    const QStringList expected{"1", "1", "0", "0", "1", "1", "1", "1", "1"};
    for (int i = 0; i < RightFlagColumns().size(); ++i) {
        const QString column = RightFlagColumns().at(i);
        EXPECT_EQ(flagOf(QStringLiteral("SATIS"), QStringLiteral("Kontratlar"), column).toString(),
                  expected.at(i))
            << column.toStdString();
        EXPECT_EQ(
            flagOf(QStringLiteral("SATIS"), QStringLiteral("Kontratlar Menu"), column).toInt(), 1)
            << column.toStdString();
    }
    EXPECT_EQ(m_prompts.infos.last(), QStringLiteral("4 Yetki Satırı Eklendi"));

    // A second run finds every form present, so the count stays at 5.
    form->mnuTumModulleriEkle->trigger();
    EXPECT_EQ(count(QStringLiteral("USERD")), 5);
    EXPECT_EQ(m_prompts.infos.last(), QStringLiteral("0 Yetki Satırı Eklendi"));

    // The rows do what they say: the group may add contracts but not change them.
    UserLevel = 9;
    EXPECT_TRUE(
        HasFormRight(QStringLiteral("SATIS"), QStringLiteral("Kontratlar"), FormRight::Ekle));
    EXPECT_FALSE(
        HasFormRight(QStringLiteral("SATIS"), QStringLiteral("Kontratlar"), FormRight::Yenile));
}

TEST_P(GroupEditorTest, AllModulesWithoutLevelFlagsLeaveTheRightsEmpty)
{
    // With this setting at "0", rows are added without level flags. Every flag column stays null,
    // and ListRight refuses even at UserLevel 9.
    WriteConfig(QStringLiteral("Yetkilendirme"),
                QStringLiteral("Hakların Sil haric hepsi TRUE gelsin"), QStringLiteral("0"));
    addGroup(QStringLiteral("SATIS"), 5);
    writeUsersCfg({QStringLiteral("Kontratlar")});
    auto form = shown<TFUserGrup>();
    form->mnuTumModulleriEkle->trigger();
    ASSERT_TRUE(m_prompts.errors.isEmpty()) << errors().toStdString();
    for (const QString &column : RightFlagColumns())
        EXPECT_TRUE(flagOf(QStringLiteral("SATIS"), QStringLiteral("Kontratlar"), column).isNull())
            << column.toStdString();
    UserLevel = 9;
    EXPECT_FALSE(ListRight(QStringLiteral("SATIS"), QStringLiteral("Kontratlar")));
}

TEST_P(GroupEditorTest, AllModulesWithoutTheListFileOrWithARefusedRowAddNothing)
{
    addGroup(QStringLiteral("SATIS"), 3);
    auto form = shown<TFUserGrup>();
    // Without the list file, the action stops with exactly one error.
    form->mnuTumModulleriEkle->trigger();
    ASSERT_EQ(m_prompts.errors.size(), 1);
    EXPECT_EQ(m_prompts.errors.last(),
              QStringLiteral("Modül Tanımlama Dosyası Users.Cfg Bulunamıyor, Çalışma "
                             "Parametrelerinden Form Adı Kaydet Modunu Aktif hale getiriniz."));

    // The counter hands out a key another row holds: the third row is refused, and the two
    // before it are taken back with it.
    writeUsersCfg({QStringLiteral("Üyeler"), QStringLiteral("Kontratlar")});
    exec(QStringLiteral("INSERT INTO SAYACLAR (TABLENAME, SIRANO) VALUES ('USERD', 10)"));
    addRight(12, QStringLiteral("BASKA"), QStringLiteral("Faturalar"), 1);
    form->mnuTumModulleriEkle->trigger();
    // The count is cumulative: errors holds the earlier message and this rollback message.
    ASSERT_EQ(m_prompts.errors.size(), 2);
    EXPECT_TRUE(m_prompts.errors.last().startsWith(
        QStringLiteral("Modüller eklenemedi; hiçbir satır eklenmedi : ")))
        << m_prompts.errors.last().toStdString();
    // No SATIS row remains and the counter is back at 10, so the rows and the counter steps were
    // taken back together.
    EXPECT_EQ(count(QStringLiteral("USERD"), QStringLiteral("KODU = 'SATIS'")), 0);
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT SIRANO FROM SAYACLAR WHERE TABLENAME = 'USERD'")).toInt(),
        10);
}

TEST_P(GroupEditorTest, ANewGroupIsSavedBeforeItsModulesAreAdded)
{
    writeUsersCfg({QStringLiteral("Üyeler")});
    auto form = shown<TFUserGrup>();
    form->AEkle->trigger();
    // A new record starts with YGRUBU 1 and YETKISI 7.
    EXPECT_EQ(form->tDBG->value(QStringLiteral("YGRUBU")).toInt(), 1);
    EXPECT_EQ(form->tDBG->value(QStringLiteral("YETKISI")).toInt(), 7);
    // The code is typed in lower case, but the saved row is expected under MUHASEBE.
    QTest::keyClicks(form->findChild<QLineEdit *>(QStringLiteral("EKODU")),
                     QStringLiteral("muhasebe"));
    // Yes is the one answer the action needs. With it, the group is saved in [USER] and then gets
    // its two rows, as the checks below show.
    m_prompts.answers = {UserPrompts::Answer::Yes};
    form->mnuTumModulleriEkle->trigger();
    ASSERT_TRUE(m_prompts.errors.isEmpty()) << errors().toStdString();
    EXPECT_EQ(count(QStringLiteral("[USER]"), QStringLiteral("KODU = 'MUHASEBE' AND YGRUBU = 1")),
              1);
    EXPECT_EQ(formsOf(QStringLiteral("MUHASEBE")),
              QStringList({QStringLiteral("Üyeler"), QStringLiteral("Üyeler Menu")}));
    EXPECT_EQ(form->currentView(), 1);
    EXPECT_EQ(form->tYetkiler->recordCount(), 2) << "the lines on screen show the new rows";
}

TEST_P(GroupEditorTest, GivingAndTakingEveryRightOfALineIsSavedWithTheGroup)
{
    addGroup(QStringLiteral("SATIS"), 2);
    addRight(1, QStringLiteral("SATIS"), QStringLiteral("Kontratlar"), 0);
    addRight(2, QStringLiteral("SATIS"), QStringLiteral("Üyeler"), 1);
    auto form = groupOnRecord(QStringLiteral("SATIS"));
    ASSERT_EQ(form->tYetkiler->recordCount(), 2);
    ASSERT_TRUE(form->tYetkiler->locate(QStringLiteral("FORM"), QStringLiteral("Kontratlar")));

    // Gives every right on the current line, Kontratlar, and moves to the next line, so the
    // take-all below acts on Üyeler.
    form->mnuTumYetkileriVer->trigger();
    EXPECT_EQ(form->tYetkiler->value(QStringLiteral("FORM")).toString(), QStringLiteral("Üyeler"))
        << "the next line becomes current";
    form->mnuTumYetkileriKaldir->trigger();
    ASSERT_TRUE(m_prompts.errors.isEmpty()) << errors().toStdString();
    // Both changes stay in the form until AKaydet, so the stored SIL flag still reads 0.
    EXPECT_EQ(flagOf(QStringLiteral("SATIS"), QStringLiteral("Kontratlar"), QStringLiteral("SIL"))
                  .toInt(),
              0)
        << "nothing is written before the group is saved";

    form->AKaydet->trigger();
    ASSERT_TRUE(m_prompts.errors.isEmpty()) << errors().toStdString();
    for (const QString &column : RightFlagColumns()) {
        EXPECT_EQ(flagOf(QStringLiteral("SATIS"), QStringLiteral("Kontratlar"), column).toInt(), 1);
        EXPECT_EQ(flagOf(QStringLiteral("SATIS"), QStringLiteral("Üyeler"), column).toInt(), 0);
    }
}

TEST_P(GroupEditorTest, TheEntryBoxSaysItIsInactiveOnlyWhileTheRestrictionIsOff)
{
    struct Case
    {
        const char *restriction;
        const char *levels;
        const char *title;
    };
    // One case has both settings off and the other has both on. The title, label and combo-box
    // checks depend only on the restriction value.
    const Case cases[]
        = {{"0", "0", "Giriş İzinleri (Şuan AKTİF DEĞİLDİR)"}, {"1", "1", "Giriş İzinleri"}};
    addGroup(QStringLiteral("SATIS"), 3);
    for (const Case &c : cases) {
        WriteConfig(QStringLiteral("Yetkilendirme"),
                    QStringLiteral("Modul Bazinda Giris Sinirlamasi Devrede"),
                    QString::fromLatin1(c.restriction));
        WriteConfig(QStringLiteral("Yetkilendirme"),
                    QStringLiteral("Modul Bazinda Yetki Seviyeleri Devrede"),
                    QString::fromLatin1(c.levels));
        auto form = groupOnRecord(QStringLiteral("SATIS"));
        const bool on = c.restriction[0] == '1';
        EXPECT_EQ(form->GBGirisIzinleri->title(), QString::fromUtf8(c.title));
        EXPECT_EQ(form->LGirisSinirlamasi->isVisible(), !on);
        EXPECT_EQ(form->LYetkiSeviyesi->isVisible(), !on);
        // With the restriction on, the box holds 5 combo boxes. With it off, it holds none, and
        // the two labels show instead.
        EXPECT_EQ(form->GBGirisIzinleri->findChildren<QComboBox *>().size(), on ? 5 : 0);
    }
    // The level columns were made and filled from the group's level.
    EXPECT_EQ(scalar(QStringLiteral("SELECT YETKISIKPM FROM [USER] WHERE KODU = 'SATIS'")).toInt(),
              3);
}

INSTANTIATE_DB_TEST(GroupEditorTest);
