/*
 * Tests the secret rules as a whole. It checks which column names and setting keys count as
 * passwords, and how secrets are masked in SQL and error texts. It also covers what audit rows
 * keep, how a hashing result is checked before it is stored, and how grids show secret cells. The
 * last test shows that a failing log insert leaves its surrounding transaction able to commit.
 */
#include "core/Secrets.h"
#include "core/Audit.h"
#include "core/DataSetFixture.h"
#include "core/PasswordHash.h"
#include "core/dataset/DataSetModel.h"
#include "core/db/Statements.h"

#include <gtest/gtest.h>

TEST(Secrets, OneListOfSecretColumnsAndPasswordSettings)
{
    // Matching ignores case, as "sifresi" shows. Names that only begin like a secret, such as
    // PASSPORTNO, SIFRELI or KEYNAME, must not match.
    for (const char *column :
         {"SIFRESI", "sifresi", "PASS", "PASSWORD", "WEBPASSWORD", "WEBSIFRESI", "PAROLA", "PWD"})
        EXPECT_TRUE(IsSecretColumn(QString::fromLatin1(column))) << column;
    for (const char *column : {"KODU", "PASSPORTNO", "SIFRELI", "VALUESTR", "KEYNAME"})
        EXPECT_FALSE(IsSecretColumn(QString::fromLatin1(column))) << column;
    // Setting keys are UTF-8 with Turkish letters, so they go through fromUtf8 while column names
    // use fromLatin1.
    for (const char *key :
         {"Sistem Şifresi", "Raporlama Şifresi", "Rapor Tasarıma Giriş Şifresi", "Geçici Şifre",
          "Uye Web Ilk Sifresi", "SMS Şifre", "İnternetten Güncelleme Şifreniz", "Ftp Password"})
        EXPECT_TRUE(IsPasswordSetting(QString::fromUtf8(key))) << key;
    // A key that merely contains "Şifreli" is not a password setting, so that setting's value
    // stays readable.
    for (const char *key :
         {"Form Tasarımını Kaydet Şifreli", "Zaman Asimi Suresi", "Erisimleri izle"})
        EXPECT_FALSE(IsPasswordSetting(QString::fromUtf8(key))) << key;
}

TEST(Secrets, StatementAndErrorTextsLoseTheSecretsTheyCarry)
{
    // Each case pairs an input with the exact text expected after masking; an unchanged pair means
    // nothing may be masked.
    struct Case
    {
        const char *text;
        const char *masked;
    } cases[] = {
        {"UPDATE [USER] SET SIFRESI = 'gizli' WHERE KODU = 'ALI'",
         "UPDATE [USER] SET SIFRESI = '********' WHERE KODU = 'ALI'"},
        {"SELECT 1 FROM STDUSERS WHERE password<>'a''b'",
         "SELECT 1 FROM STDUSERS WHERE password<>'********'"},
        {"null value in column \"kodu\"\nDETAIL:  Failing row contains (5, null, "
         "$argon2id$v=19$x).",
         "null value in column \"kodu\"\nDETAIL:  Failing row contains (********)."},
        {"UPDATE MISAFIR SET PASSPORTNO = 'TR1'", "UPDATE MISAFIR SET PASSPORTNO = 'TR1'"},
    };
    // In the second case the doubled quote in 'a''b' is read as one literal, so the whole of it
    // becomes eight asterisks. In the third, the row list after "Failing row contains" carries a
    // hash and is replaced as a whole.
    for (const Case &c : cases)
        EXPECT_EQ(MaskSecretsInText(QString::fromLatin1(c.text)), QString::fromLatin1(c.masked));
}

// A password setting of CONFIG stays out of its audit row; other settings are written.
TEST(Secrets, AuditRowsOfConfigurationRowsLeaveOutPasswords)
{
    // Builds the four fields of a CONFIG row with an old and a new value. KEYNAME decides whether
    // VALUESTR is treated as a password.
    auto configRow = [](const char *key, const char *oldValue, const char *newValue) {
        return QList<AuditField>{{QStringLiteral("CONFIGID"), FieldKind::Integer, 4, 4},
                                 {QStringLiteral("SECTIONSTR"), FieldKind::String,
                                  QStringLiteral("Sistem"), QStringLiteral("Sistem")},
                                 {QStringLiteral("KEYNAME"), FieldKind::String,
                                  QString::fromUtf8(key), QString::fromUtf8(key)},
                                 {QStringLiteral("VALUESTR"), FieldKind::String,
                                  QString::fromLatin1(oldValue), QString::fromLatin1(newValue)}};
    };
    // The row for a password setting is still produced with content and change texts, but neither
    // may hold the hash values.
    const auto password
        = PostAuditRow(configRow("Raporlama Şifresi", "$argon2id$eski", "$argon2id$yeni"), true);
    ASSERT_TRUE(password.has_value()) << "the change itself is recorded";
    EXPECT_FALSE(password->content.contains(QStringLiteral("argon2")));
    EXPECT_FALSE(password->change.contains(QStringLiteral("argon2")));
    // DeleteAuditRow gives its row directly, not as an optional, and its content must not carry
    // the password value either.
    EXPECT_FALSE(DeleteAuditRow(configRow("Sistem Şifresi", "x", "gizli"))
                     .content.contains(QStringLiteral("gizli")));
    const auto setting = PostAuditRow(configRow("Zaman Asimi Suresi", "300", "600"), true);
    ASSERT_TRUE(setting.has_value());
    // A plain setting keeps its change in the form COLUMN:old->new, here VALUESTR:300->600.
    EXPECT_TRUE(setting->change.contains(QStringLiteral("VALUESTR:300->600")));
}

TEST(Secrets, AHashingFailureGivesNoValueToStore)
{
    // With the default hasher, a real hash is produced and passes IsPasswordHash.
    EXPECT_TRUE(IsPasswordHash(HashPassword(QStringLiteral("GIZLI")).value_or(QString())));
    // Each made-up output fails the hash check: an empty text, a bare prefix with nothing after
    // it, and the plain password. HashPassword therefore returns no value rather than something
    // that would be stored.
    for (const char *made : {"", "$argon2id$", "GIZLI"}) {
        SetPasswordHasher([made](const QString &) { return QString::fromLatin1(made); });
        EXPECT_FALSE(HashPassword(QStringLiteral("GIZLI")).has_value()) << made;
    }
    // Passing nullptr restores the default hasher, so later tests hash normally again.
    SetPasswordHasher(nullptr);
    EXPECT_TRUE(HashPassword(QStringLiteral("GIZLI")).has_value());
}

class SecretsDbTest : public DataSetTest
{
};

// Grids (and what reads a data set's model) show secrets masked and never give them for
// editing: password columns always, the values of password settings in CONFIG.
TEST_P(SecretsDbTest, ListsShowSecretsMasked)
{
    // Rows are ordered by CONFIGID, so model rows 0, 1 and 2 follow this insert order.
    exec(QStringLiteral("INSERT INTO CONFIG (PROGNAME, SECTIONSTR, KEYNAME, VALUESTR) VALUES "
                        "('P', 'Sistem', 'Sistem Şifresi', '$argon2id$gizli'), "
                        "('P', 'Sistem', 'Zaman Asimi Suresi', '300'), "
                        "('P', 'Sistem', 'Geçici Şifre', '')"));
    TDDSet ds;
    ds.eTableName = QStringLiteral("CONFIG");
    ds.eFilter = QStringLiteral("PROGNAME = 'P'");
    ds.eOrder = QStringLiteral("CONFIGID");
    ASSERT_TRUE(ds.open()) << ds.lastError().text.toStdString();
    DataSetModel model(&ds);
    const int value = ds.fieldByName(QStringLiteral("VALUESTR"))->index();
    ASSERT_EQ(model.rowCount(), 3);
    // The display role shows MaskedSecret while the edit role gives an empty text. An editor
    // therefore never receives the stored hash.
    EXPECT_EQ(model.index(0, value).data().toString(), MaskedSecret);
    EXPECT_EQ(model.index(0, value).data(Qt::EditRole).toString(), QString());
    EXPECT_EQ(model.index(1, value).data().toString(), QStringLiteral("300"));
    // An empty password value shows as empty rather than masked, so the grid still tells set and
    // unset apart.
    EXPECT_EQ(model.index(2, value).data().toString(), QString()) << "no password set";

    // A password column is masked whatever its table; no setting key is involved here.
    exec(QStringLiteral("INSERT INTO [USER] (KODU, SIFRESI) VALUES ('ALI', '$argon2id$x')"));
    TDDSet users;
    users.eTableName = QStringLiteral("USER");
    ASSERT_TRUE(users.open());
    DataSetModel userModel(&users);
    const int password = users.fieldByName(QStringLiteral("SIFRESI"))->index();
    EXPECT_EQ(userModel.index(0, password).data().toString(), MaskedSecret);
}

// An audit row that fails inside a transaction is shown, and the transaction still commits:
// on PostgreSQL a failed statement would otherwise end it.
TEST_P(SecretsDbTest, AFailedLogRowNeverUndoesTheWorkAroundIt)
{
    // Renaming LOG makes the insert inside WriteLogRow fail while the transaction is open.
    m_sdm->User = QStringLiteral("S");
    exec(QStringLiteral("ALTER TABLE LOG RENAME TO LOG_YOK"));
    {
        Transaction transaction(*m_sdm->DB);
        exec(QStringLiteral("INSERT INTO SAYACLAR (TABLENAME, SIRANO) VALUES ('A', 1)"));
        WriteLogRow(QStringLiteral("USER"), QStringLiteral("1"), QStringLiteral("YENILE"),
                    QStringLiteral("BP : deneme"));
        exec(QStringLiteral("INSERT INTO SAYACLAR (TABLENAME, SIRANO) VALUES ('B', 1)"));
        // The commit succeeds only if the failed log statement left the transaction usable, so the
        // inserts before and after it both survive.
        EXPECT_TRUE(transaction.commit());
    }
    // Exactly one plain prompt reports the failed log row; no error prompt is counted here.
    EXPECT_EQ(m_prompts.plains.size(), 1) << "the failed log row is shown";
    EXPECT_EQ(count(QStringLiteral("SAYACLAR"), QStringLiteral("TABLENAME IN ('A', 'B')")), 2);
}

INSTANTIATE_DB_TEST(SecretsDbTest);
