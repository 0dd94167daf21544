/*
 * Checks how form and menu rights are decided. Captions are folded into keys, so Turkish letters
 * and letter case do not matter. Without a USERD row the global UserLevel decides each right; a
 * row for the holder overrides the level either way. The batched HasFormRights and HasMenuRights
 * must answer exactly as the single calls do while reading fewer rows. UserLevel, NoRightMessage
 * and the static id in grant outlive a single case, so each test sets the level it relies on.
 */
#include "security/Rights.h"
#include "core/Session.h"
#include "core/db/SqlQuery.h"
#include "core/db/Statements.h"
#include "support/DbFixture.h"

TEST(RightsKey, FoldsTheTwelveTurkishLettersThenAsciiUpperCase)
{
    struct Case
    {
        const char *caption;
        const char *key;
    };
    const Case cases[] = {{"Cari Hesap Detayı", "CARI HESAP DETAYI"},
                          {"Çek İşlemleri", "CEK ISLEMLERI"},
                          {"Özel Öğeler", "OZEL OGELER"},
                          {"Şube Ğüç", "SUBE GUC"},
                          {"Sözleşme", "SOZLESME"}};
    for (const Case &c : cases)
        EXPECT_EQ(FormKey(QString::fromUtf8(c.caption)), QString::fromUtf8(c.key)) << c.caption;
    EXPECT_EQ(MenuKey(QStringLiteral("Üyeler")), QStringLiteral("UYELER MENU"));
}

class RightsTest : public DbTest
{
protected:
    // Sets only the named flag column and leaves the others NULL. The column name is spliced into
    // the SQL, so it must be a real USERD column. The static id keeps USERDID unique across every
    // call in the process, including later tests and parameterisations.
    void grant(const QString &holder, const QString &form, const QString &column, int value)
    {
        static int id = 0;
        exec(QStringLiteral("INSERT INTO USERD (USERDID, KODU, FORM, %1) VALUES (?, ?, ?, ?)")
                 .arg(column),
             {++id, holder, form, value});
    }
};

TEST_P(RightsTest, WithoutARowTheLevelDecides)
{
    struct Case
    {
        FormRight right;
        int level;
        bool allowed;
    };
    // No rows exist, so these are the level thresholds. Liste is refused at 0 and allowed at 1;
    // Ekle needs 2; Yenile and Sec need 3; Sil needs 4. Yazdir is allowed at 2, and Menu is still
    // refused at 1.
    const Case cases[] = {
        {FormRight::Liste, 0, false}, {FormRight::Liste, 1, true},   {FormRight::Ekle, 1, false},
        {FormRight::Ekle, 2, true},   {FormRight::Yenile, 2, false}, {FormRight::Yenile, 3, true},
        {FormRight::Sec, 2, false},   {FormRight::Sec, 3, true},     {FormRight::Sil, 3, false},
        {FormRight::Sil, 4, true},    {FormRight::Yazdir, 2, true},  {FormRight::Menu, 1, false},
    };
    for (const Case &c : cases) {
        UserLevel = c.level;
        EXPECT_EQ(HasFormRight(QStringLiteral("GENEL"), QStringLiteral("Üyeler"), c.right),
                  c.allowed)
            << RightColumn(c.right).toStdString() << " level " << c.level;
    }
}

// SATIS's row sets LISTE to 0, which refuses even at level 9, while MUHASEBE has no row and gets
// level 9's answer. At level 0, MUHASEBE's row stored as "Uyeler" with -1 grants: -1 counts as a
// grant, and "Uyeler" matches "Üyeler" once folded.
TEST_P(RightsTest, TheHoldersRowDecidesEvenAgainstAHighLevel)
{
    UserLevel = 9;
    grant(QStringLiteral("SATIS"), QStringLiteral("ÜYELER"), QStringLiteral("LISTE"), 0);
    EXPECT_FALSE(ListRight(QStringLiteral("SATIS"), QStringLiteral("Üyeler")));
    EXPECT_TRUE(ListRight(QStringLiteral("MUHASEBE"), QStringLiteral("Üyeler")));
    UserLevel = 0;
    grant(QStringLiteral("MUHASEBE"), QStringLiteral("Uyeler"), QStringLiteral("LISTE"), -1);
    EXPECT_TRUE(ListRight(QStringLiteral("MUHASEBE"), QStringLiteral("Üyeler")));
}

// Both captions fold to SOZLESMELER, so two rows apply to the same form. The refusing row is
// written first, yet the grant still decides.
TEST_P(RightsTest, AGrantAmongDuplicateRowsWins)
{
    UserLevel = 0;
    grant(QStringLiteral("G"), QStringLiteral("Sözleşmeler"), QStringLiteral("YENILE"), 0);
    grant(QStringLiteral("G"), QStringLiteral("SOZLESMELER"), QStringLiteral("YENILE"), 1);
    EXPECT_TRUE(UpdateRight(QStringLiteral("G"), QStringLiteral("Sözleşmeler")));
}

TEST_P(RightsTest, CaptionsMatchWhateverTheCaseAndTurkishLetters)
{
    // Level 9 alone would allow everything, so each refusal here can only come from a matching
    // row. "Ödeme Listesi" has no row, so level 9 allows it.
    UserLevel = 9;
    grant(QStringLiteral("G"), QStringLiteral("cari hesap detayi"), QStringLiteral("SEC"), 0);
    grant(QStringLiteral("G"), QStringLiteral("ÖDEME PLANI"), QStringLiteral("SEC"), 0);
    EXPECT_FALSE(SelectRight(QStringLiteral("G"), QStringLiteral("Cari Hesap Detayı")));
    EXPECT_FALSE(SelectRight(QStringLiteral("G"), QStringLiteral("Ödeme Planı")));
    EXPECT_TRUE(SelectRight(QStringLiteral("G"), QStringLiteral("Ödeme Listesi")));
}

TEST_P(RightsTest, AnEmptyHolderNeverGetsARowsGrant)
{
    UserLevel = 9;
    grant(QStringLiteral(""), QStringLiteral("Üyeler"), QStringLiteral("LISTE"), 1);
    // The stored row has an empty KODU and grants LISTE, yet an empty holder is refused, even at
    // level 9.
    EXPECT_FALSE(ListRight(QString(), QStringLiteral("Üyeler")));
}

TEST_P(RightsTest, NoRightMessageReplacesTheBuiltText)
{
    // The flag chooses the Turkish-letter wording ("Kullanıcının", "Açma") or its ASCII form. Once
    // NoRightMessage is set, it replaces the built sentence whole and is what LastNoRightMessage
    // returns.
    EXPECT_EQ(NoRightText(QStringLiteral("G"), QStringLiteral("Üyeler"), true),
              QStringLiteral("G Kodlu Grup veya Kullanıcının Üyeler Formunu Açma Yetkisi Yok"));
    EXPECT_EQ(NoRightText(QStringLiteral("G"), QStringLiteral("Üyeler"), false),
              QStringLiteral("G Kodlu Grup veya Kullanicinin Üyeler Formunu Acma Yetkisi Yok"));
    NoRightMessage = QStringLiteral("Yöneticinize başvurunuz");
    EXPECT_EQ(NoRightText(QStringLiteral("G"), QStringLiteral("Üyeler"), true), NoRightMessage);
    EXPECT_EQ(LastNoRightMessage(), NoRightMessage);
}

TEST_P(RightsTest, TheRightsOfAFormAreReadAtOnceAndAnswerAsEachAlone)
{
    // Static so that the capture-less hook lambda can reach the counter.
    static int statements = 0;
    const auto holders = {QStringLiteral("G"), QStringLiteral("DIGER"), QString()};
    const QList<FormRight> rights{FormRight::Liste,     FormRight::Ekle,  FormRight::Yenile,
                                  FormRight::Sil,       FormRight::Sec,   FormRight::Cogalt,
                                  FormRight::Yazdir,    FormRight::Detay, FormRight::Rapor,
                                  FormRight::SecAction, FormRight::Menu};
    // Three spellings of the caption all fold to one form. SIL -1 grants and YAZDIR 0 refuses. The
    // "Sözleşmeler Menu" row is the menu's row, and the empty holder's row must never apply.
    grant(QStringLiteral("G"), QStringLiteral("Sözleşmeler"), QStringLiteral("EKLE"), 1);
    grant(QStringLiteral("G"), QStringLiteral("SOZLESMELER"), QStringLiteral("SIL"), -1);
    grant(QStringLiteral("G"), QStringLiteral("sözleşmeler"), QStringLiteral("YAZDIR"), 0);
    grant(QStringLiteral("G"), QStringLiteral("Sözleşmeler Menu"), QStringLiteral("LISTE"), 1);
    grant(QStringLiteral(""), QStringLiteral("Sözleşmeler"), QStringLiteral("DETAY"), 1);
    // Levels 0, 2 and 9 let the rows be compared against refusing, partial and full level answers.
    for (const int level : {0, 2, 9}) {
        UserLevel = level;
        for (const QString &holder : holders) {
            // The single answers are gathered before the counting hook is installed, so only the
            // batched calls are counted.
            QList<bool> alone;
            for (const FormRight right : rights)
                alone.append(HasFormRight(holder, QStringLiteral("Sözleşmeler"), right));
            QList<bool> menuAlone;
            for (const FormRight right : rights)
                menuAlone.append(HasMenuRight(holder, QStringLiteral("Sözleşmeler"), right));
            statements = 0;
            FileStatementLog = true;
            SetStatementLogHooks([](TVorlindDB &, const QString &, double) { ++statements; },
                                 nullptr);
            const QList<bool> together
                = HasFormRights(holder, QStringLiteral("Sözleşmeler"), rights);
            const int formStatements = statements;
            const QList<bool> menuTogether
                = HasMenuRights(holder, QStringLiteral("Sözleşmeler"), rights);
            FileStatementLog = false;
            InstallStatementLogs();
            EXPECT_EQ(together, alone) << holder.toStdString() << " level " << level;
            EXPECT_EQ(menuTogether, menuAlone) << holder.toStdString() << " level " << level;
            // The batched form call reads two rows, and HasMenuRights then adds exactly one
            // statement, for three in all.
            EXPECT_EQ(formStatements, 2) << "the form's row and its menu's row";
            EXPECT_EQ(statements, 3);
        }
    }
    UserLevel = 0;
    // At level 0 only the rows can grant. Ekle (1) and Sil (-1) are true and Yazdir (0) is false.
    // Menu is true because the menu row grants LISTE, although level alone refuses Menu.
    EXPECT_EQ(HasFormRights(QStringLiteral("G"), QStringLiteral("Sözleşmeler"),
                            {FormRight::Ekle, FormRight::Sil, FormRight::Yazdir, FormRight::Menu}),
              QList<bool>({true, true, false, true}));
}

INSTANTIATE_DB_TEST(RightsTest);
