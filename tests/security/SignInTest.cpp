/*
 * Drives sign-in, password change, named passwords, lock dates and the wrong-try throttle against
 * a test database. The fixture writes USER rows directly, and each test then checks the session
 * state that SignIn leaves behind: m_sdm's user, holder and password fields, the global UserLevel,
 * and the language globals. Prompts are answered from m_prompts queues and recorded there, so
 * tests assert on the infos, errors and questions shown. The throttle test uses no database and
 * runs outside the parameterised fixture.
 */
#include "core/settings/Config.h"
#include "core/Formats.h"
#include "core/PasswordHash.h"
#include "core/Session.h"
#include "security/LockDate.h"
#include "security/Passwords.h"
#include "security/SignIn.h"
#include "support/DbFixture.h"

class SignInTest : public DbTest
{
protected:
    // An empty password is bound as a typed NULL string, so the row has no password at all rather
    // than an empty one. The name is the code followed by " Adı", and isGroup sets YGRUBU to 1.
    void addUser(const QString &code, const QString &password, const QString &group, int level,
                 bool isGroup = false)
    {
        exec(QStringLiteral("INSERT INTO [USER] (KODU, ADI, SIFRESI, GRUBU, YETKISI, YGRUBU) "
                            "VALUES (?, ?, ?, ?, ?, ?)"),
             {code, code + QStringLiteral(" Adı"), password.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(password),
              group, level, isGroup ? 1 : 0});
    }
    QString storedPassword(const QString &code)
    {
        // A NULL password comes back as an empty string.
        return scalar(QStringLiteral("SELECT SIFRESI FROM [USER] WHERE KODU = ?"), {code}).toString();
    }
};

// With no users at all, any code signs in as S. S and the group GENEL are created, so the table
// holds two rows, GENEL with YGRUBU 1. The level becomes 7 and one info prompt is shown. The audit
// user code starts with "S (".
TEST_P(SignInTest, AnEmptyUserTableCreatesGenelAndSAndSignsInS)
{
    const SignInOutcome outcome = SignIn(QStringLiteral("HERHANGI"), QString(), QString());
    ASSERT_TRUE(outcome.ok) << outcome.message.toStdString();
    EXPECT_EQ(m_sdm->User, QStringLiteral("S"));
    EXPECT_EQ(m_sdm->UserG, QStringLiteral("GENEL"));
    EXPECT_EQ(UserLevel, 7);
    EXPECT_EQ(m_prompts.infos.size(), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM [USER]")).toInt(), 2);
    EXPECT_EQ(scalar(QStringLiteral("SELECT YGRUBU FROM [USER] WHERE KODU = 'GENEL'")).toInt(), 1);
    EXPECT_TRUE(m_sdm->SignedIn);
    EXPECT_TRUE(m_sdm->DB->eUserCode.startsWith(QLatin1String("S (")));
}

TEST_P(SignInTest, RefusesWrongCodesPasswordsAndGroupRows)
{
    addUser(QStringLiteral("GENEL"), QString(), QString(), 5, true);
    addUser(QStringLiteral("ALI"), *HashPassword(QStringLiteral("GIZLI")), QStringLiteral("GENEL"),
            1);
    struct Case { const char *code; const char *password; SignInField field; };
    // An empty code, an unknown code and a group row are all refused on the code field. A
    // wrong-case password ("gizli" for "GIZLI") or an empty one is refused on the password field,
    // so passwords are compared case-sensitively.
    const Case cases[] = {{"", "", SignInField::Code},
                          {"VELI", "", SignInField::Code},
                          {"GENEL", "", SignInField::Code},
                          {"ALI", "gizli", SignInField::Password},
                          {"ALI", "", SignInField::Password}};
    for (const Case &c : cases) {
        const SignInOutcome outcome = SignIn(QString::fromUtf8(c.code), QString::fromUtf8(c.password), QString());
        EXPECT_FALSE(outcome.ok) << c.code;
        EXPECT_EQ(outcome.field, c.field) << c.code;
        EXPECT_FALSE(outcome.message.isEmpty());
        EXPECT_FALSE(m_sdm->SignedIn);
    }
}

TEST_P(SignInTest, TheGroupsLevelCountsAndAMissingGroupGivesZero)
{
    addUser(QStringLiteral("SATIS"), QString(), QString(), 4, true);
    addUser(QStringLiteral("ALI"), QString(), QStringLiteral("SATIS"), 9);
    addUser(QStringLiteral("VELI"), QString(), QStringLiteral("YOKGRUP"), 9);
    addUser(QStringLiteral("AYSE"), QString(), QString(), 3);
    struct Case { const char *code; const char *holder; int level; };
    // ALI has level 9 but belongs to SATIS, so the group's level 4 applies and SATIS becomes the
    // holder. VELI's group does not exist, so the level is 0 while the holder is still YOKGRUP.
    // AYSE has no group, so she holds her own rights at her own level 3.
    const Case cases[] = {{"ALI", "SATIS", 4}, {"VELI", "YOKGRUP", 0}, {"AYSE", "AYSE", 3}};
    for (const Case &c : cases) {
        ASSERT_TRUE(SignIn(QString::fromUtf8(c.code), QString(), QString()).ok) << c.code;
        EXPECT_EQ(m_sdm->UserG, QString::fromUtf8(c.holder));
        EXPECT_EQ(UserLevel, c.level) << c.code;
    }
}

// The plain stored value is accepted once and then rewritten as a hash. The session keeps that
// hash in UserSifre, the same password signs in again against the hash, and a different case still
// fails.
TEST_P(SignInTest, AnOldPlainPasswordIsAcceptedOnceThenStoredAsAHash)
{
    addUser(QStringLiteral("ALI"), QStringLiteral("ESKI"), QString(), 3);
    ASSERT_TRUE(SignIn(QStringLiteral("ALI"), QStringLiteral("ESKI"), QString()).ok);
    const QString stored = storedPassword(QStringLiteral("ALI"));
    EXPECT_TRUE(IsPasswordHash(stored));
    EXPECT_FALSE(stored.contains(QLatin1String("ESKI")));
    EXPECT_EQ(m_sdm->UserSifre, stored);
    EXPECT_TRUE(SignIn(QStringLiteral("ALI"), QStringLiteral("ESKI"), QString()).ok);
    EXPECT_FALSE(SignIn(QStringLiteral("ALI"), QStringLiteral("eski"), QString()).ok);
}

TEST_P(SignInTest, LanguageChoiceAndTurkishAliases)
{
    addUser(QStringLiteral("ALI"), QString(), QString(), 3);
    // "TURKISH", "TR" and an empty choice all select Turkish, with no translation. "EN" turns
    // translation on, switches the report folder to RPR_en and records EN on the connection.
    for (const char *language : {"TURKISH", "TR", ""}) {
        ASSERT_TRUE(SignIn(QStringLiteral("ALI"), QString(), QString::fromLatin1(language)).ok);
        EXPECT_EQ(LanguageCode, QStringLiteral("tr"));
        EXPECT_FALSE(TranslationActive);
    }
    ASSERT_TRUE(SignIn(QStringLiteral("ALI"), QString(), QStringLiteral("EN")).ok);
    EXPECT_TRUE(TranslationActive);
    EXPECT_EQ(RprFolder, QStringLiteral("RPR_en"));
    EXPECT_EQ(m_sdm->DB->eUserLang, QStringLiteral("EN"));
}

// The second sign-in, after PrepareSignIn, must reuse ALI's access row rather than add one. The
// row ends with status A, and ALI is remembered as the last user code.
TEST_P(SignInTest, AccessRowIsKeptOnePerUser)
{
    addUser(QStringLiteral("ALI"), QString(), QString(), 3);
    ASSERT_TRUE(SignIn(QStringLiteral("ALI"), QString(), QString()).ok);
    PrepareSignIn();
    ASSERT_TRUE(SignIn(QStringLiteral("ALI"), QString(), QString()).ok);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM ERISIM")).toInt(), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT STATU FROM ERISIM")).toString(), QStringLiteral("A"));
    EXPECT_EQ(LastUserCode(), QStringLiteral("ALI"));
}

TEST_P(SignInTest, AuditSwitchOffLeavesNoUserCode)
{
    // With "Database LogTut Aktif" set to 0, the connection gets no audit user code.
    WriteConfig(QStringLiteral("Log"), QStringLiteral("Database LogTut Aktif"), QStringLiteral("0"));
    addUser(QStringLiteral("ALI"), QString(), QString(), 3);
    ASSERT_TRUE(SignIn(QStringLiteral("ALI"), QString(), QString()).ok);
    EXPECT_TRUE(m_sdm->DB->eUserCode.isEmpty());
}

// The temporary password is compared with the entered one: ALI's 123 equals the configured value
// and forces a change, while VELI's 456 does not.
TEST_P(SignInTest, TemporaryPasswordForcesAChange)
{
    WriteConfig(QStringLiteral("Sistem"), QStringLiteral("Geçici Şifre"), QStringLiteral("123"));
    addUser(QStringLiteral("ALI"), QStringLiteral("123"), QString(), 3);
    addUser(QStringLiteral("VELI"), QStringLiteral("456"), QString(), 3);
    EXPECT_TRUE(SignIn(QStringLiteral("ALI"), QStringLiteral("123"), QString()).mustChangePassword);
    EXPECT_FALSE(SignIn(QStringLiteral("VELI"), QStringLiteral("456"), QString()).mustChangePassword);
}

TEST_P(SignInTest, PasswordChangeChecksThenStoresAHashAndNoAuditOfThePassword)
{
    addUser(QStringLiteral("ALI"), *HashPassword(QStringLiteral("ESKI")), QString(), 3);
    ASSERT_TRUE(SignIn(QStringLiteral("ALI"), QStringLiteral("ESKI"), QString()).ok);
    struct Case { const char *code; const char *old; const char *fresh; const char *repeat; SignInField field; };
    // Traced per case: an empty code and an unknown code fail on the code field. A repeat that
    // differs from the new password, or a wrong old password, fails on the password field.
    const Case refused[] = {{"", "ESKI", "YENI", "YENI", SignInField::Code},
                            {"ALI", "ESKI", "YENI", "YENX", SignInField::Password},
                            {"YOK", "ESKI", "YENI", "YENI", SignInField::Code},
                            {"ALI", "YANLIS", "YENI", "YENI", SignInField::Password}};
    for (const Case &c : refused) {
        const PasswordChangeOutcome outcome = ChangePassword(QString::fromUtf8(c.code), QString::fromUtf8(c.old),
                                                             QString::fromUtf8(c.fresh), QString::fromUtf8(c.repeat));
        EXPECT_FALSE(outcome.changed);
        EXPECT_EQ(outcome.field, c.field) << c.code << c.old;
    }
    // The change is confirmed by a question. Answering No leaves it undone, and only Yes stores
    // the new hash.
    m_prompts.answers = {UserPrompts::Answer::No};
    EXPECT_FALSE(ChangePassword(QStringLiteral("ALI"), QStringLiteral("ESKI"), QStringLiteral("YENI"),
                                QStringLiteral("YENI")).changed);
    m_prompts.answers = {UserPrompts::Answer::Yes};
    EXPECT_TRUE(ChangePassword(QStringLiteral("ALI"), QStringLiteral("ESKI"), QStringLiteral("YENI"),
                               QStringLiteral("YENI")).changed);
    EXPECT_TRUE(CheckPassword(storedPassword(QStringLiteral("ALI")), QStringLiteral("YENI")).matches);
    // The USER audit row exists but must not contain the new password in clear.
    const QString audit = scalar(QStringLiteral("SELECT DEGISIKLIK FROM LOG WHERE [TABLE] = 'USER'")).toString();
    EXPECT_FALSE(audit.isEmpty());
    EXPECT_FALSE(audit.contains(QLatin1String("YENI")));
}

TEST_P(SignInTest, NamedPasswordsAreHashedAtFirstUse)
{
    // With no password configured, AskPassword allows the action without asking anything.
    EXPECT_TRUE(AskPassword(QStringLiteral("Raporlama Şifresi")));
    EXPECT_TRUE(m_prompts.questions.isEmpty()) << "no password set: nothing is asked";

    // The system password is stored plain here. A wrong entry gets the refusal info, and the right
    // entry is accepted and rewritten as a hash. It is read back after ConfigCacheClear, and the
    // same entry then still matches the hash.
    WriteConfig(QStringLiteral("Sistem"), SystemPasswordName, QStringLiteral("KOK"));
    m_prompts.texts = {QStringLiteral("YANLIS")};
    EXPECT_FALSE(AskSystemPassword());
    EXPECT_EQ(m_prompts.infos.last(), QStringLiteral("Bu İşlemi Yapmak İçin Yetkiniz Yok !"));
    m_prompts.texts = {QStringLiteral("KOK")};
    EXPECT_TRUE(AskSystemPassword());
    m_sdm->ConfigCacheClear();
    EXPECT_TRUE(IsPasswordHash(ReadConfig(QStringLiteral("Sistem"), SystemPasswordName, QString())));
    m_prompts.texts = {QStringLiteral("KOK")};
    EXPECT_TRUE(AskSystemPassword());
    // No text is queued, so the prompt counts as cancelled and the answer is false.
    EXPECT_FALSE(AskSystemPassword()) << "cancelled prompt";
}

TEST_P(SignInTest, LockDateIsAStoredDayNumberOrYesterday)
{
    // The program date is fixed. With nothing stored, LockDate(-1) gives the day before it and
    // writes that day's number under "Kilit Tarihi". A branch reads its own key, "Kilit Tarihi (
    // SubeID=n )". A non-numeric value such as "dün" falls back to the day before. The override is
    // cleared at the end, so later tests see the real date.
    SetProgramDateOverride(QDate(2026, 12, 14));
    EXPECT_EQ(LockDate(-1), QDate(2026, 12, 13));
    EXPECT_EQ(ReadConfig(QStringLiteral("Sistem"), QStringLiteral("Kilit Tarihi"), QString()),
              QString::number(DayNumber(QDate(2026, 12, 13))));
    WriteConfig(QStringLiteral("Sistem"), QStringLiteral("Kilit Tarihi ( SubeID=3 )"),
                QString::number(DayNumber(QDate(2026, 1, 31))));
    EXPECT_EQ(LockDate(3), QDate(2026, 1, 31));
    WriteConfig(QStringLiteral("Sistem"), QStringLiteral("Kilit Tarihi ( SubeID=4 )"), QStringLiteral("dün"));
    EXPECT_EQ(LockDate(4), QDate(2026, 12, 13));
    SetProgramDateOverride(QDate());
}

INSTANTIATE_DB_TEST(SignInTest);

// Failures are counted per code. Four give no wait and the fifth gives WaitSeconds. VELI is
// unaffected, the wait is over once WaitSeconds have passed, and recordSuccess clears the count.
TEST(SignInThrottleTest, FiveWrongTriesInARowMakeTheNextWait)
{
    SignInThrottle throttle;
    const QDateTime t0(QDate(2026, 12, 14), QTime(9, 0));
    for (int i = 0; i < 4; ++i)
        throttle.recordFailure(QStringLiteral("ALI"), t0);
    EXPECT_EQ(throttle.secondsToWait(QStringLiteral("ALI"), t0), 0);
    throttle.recordFailure(QStringLiteral("ALI"), t0);
    EXPECT_EQ(throttle.secondsToWait(QStringLiteral("ALI"), t0), SignInThrottle::WaitSeconds);
    EXPECT_EQ(throttle.secondsToWait(QStringLiteral("VELI"), t0), 0);
    EXPECT_EQ(throttle.secondsToWait(QStringLiteral("ALI"), t0.addSecs(SignInThrottle::WaitSeconds)), 0);
    throttle.recordSuccess(QStringLiteral("ALI"));
    EXPECT_EQ(throttle.secondsToWait(QStringLiteral("ALI"), t0), 0);
}
