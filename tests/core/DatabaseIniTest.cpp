/*
 * Tests how database settings are kept in Database.ini under a data folder made fresh for each
 * test: the reversible digit scramble for passwords, reads whose default gets written back, and
 * the move of old password keys into a sealed key. SetUp points the data folder at a new temporary
 * directory, so each fixture test starts without Database.ini. writeIni plants raw file text.
 * stored reads one key of the SQL Server Params section back through IniFile and gives "<absent>"
 * for a missing key, so an empty value and a missing one stay apart.
 */
#include "core/settings/DatabaseIni.h"
#include "core/settings/IniFile.h"
#include "core/settings/Paths.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

class DatabaseIniTest : public ::testing::Test
{
protected:
    // SetUp has to run before any call that resolves DatabaseIniPath, because the tests expect
    // that path to lie under the temporary home.
    void SetUp() override { SetDataFolder(m_home.path()); }

    void writeIni(const QByteArray &text)
    {
        QFile file(m_home.filePath(QStringLiteral("Database.ini")));
        file.open(QIODevice::WriteOnly);
        file.write(text);
    }
    QString stored(const QString &key)
    {
        IniFile ini(DatabaseIniPath());
        ini.load();
        return ini.value(QStringLiteral("SQL Server Params"), key).value_or(QStringLiteral("<absent>"));
    }

    // QTemporaryDir removes the folder and its contents when the fixture is destroyed.
    QTemporaryDir m_home;
};

TEST(PasswordScramble, RoundTripsAndPutsTheLastCharacterFirst)
{
    const int offset = 20;
    // Each character becomes a fixed-width group of digits, so two characters give six digits. The
    // round trips cover punctuation and non-Latin-1 letters, and an empty password encodes to
    // empty text.
    EXPECT_EQ(EncodePassword(QStringLiteral("AB"), offset), QStringLiteral("046045"));
    for (const QString &plain : {QStringLiteral("sa"), QStringLiteral("Pa;ss}w0rd"), QStringLiteral("ÇĞİ")})
        EXPECT_EQ(DecodePassword(EncodePassword(plain, offset), offset), plain);
    EXPECT_EQ(EncodePassword(QString(), offset), QString());
}

TEST(PasswordScramble, IgnoresTheDigitsAfterTheLastFullGroup)
{
    const int offset = 20;
    // Seven and eight digits both decode only the two full groups of the six-digit "AB" code. Two
    // digits make no full group and give an empty password.
    EXPECT_EQ(DecodePassword(QStringLiteral("0460451"), offset), QStringLiteral("AB"));
    EXPECT_EQ(DecodePassword(QStringLiteral("04604512"), offset), QStringLiteral("AB"));
    EXPECT_EQ(DecodePassword(QStringLiteral("04"), offset), QString());
}

TEST_F(DatabaseIniTest, ReadWritesTheDefaultOnceAndKeepsAnEmptyValue)
{
    // The first read finds no key, so it returns "first" and stores it. The second read therefore
    // returns the stored "first" and not its own default. A value written as empty then counts as
    // present and is returned in place of "x".
    EXPECT_EQ(ReadDatabaseIni(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("first")),
              QStringLiteral("first"));
    EXPECT_EQ(ReadDatabaseIni(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("second")),
              QStringLiteral("first"));
    WriteDatabaseIni(QStringLiteral("S"), QStringLiteral("K"), QString());
    EXPECT_EQ(ReadDatabaseIni(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("x")), QString());
}

TEST_F(DatabaseIniTest, AnUnreadableFileGivesTheDefaultAndIsNotTouched)
{
    writeIni("[S]\nK=v\n");
    const QString path = m_home.filePath(QStringLiteral("Database.ini"));
    // With every permission cleared, an ordinary user cannot open the file, but an account that
    // reads any file still can; the test is skipped in that case.
    QFile::setPermissions(path, QFileDevice::Permissions());
    if (QFile(path).open(QIODevice::ReadOnly))
        GTEST_SKIP() << "running with rights that read any file";
    // A read of a missing key in a file that cannot be read must give the default without
    // rewriting the file. The bytes checked afterwards must still match the planted text.
    EXPECT_EQ(ReadDatabaseIni(QStringLiteral("S"), QStringLiteral("Other"), QStringLiteral("d")),
              QStringLiteral("d"));
    // Owner rights are given back only so the test can read the bytes again.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    EXPECT_EQ(file.readAll(), QByteArray("[S]\nK=v\n"));
}

TEST_F(DatabaseIniTest, NumericPasswordIsSealedAndBothOldKeysRemainEmpty)
{
    // An empty old key sits next to a numeric one. The read takes the numeric value, stores it
    // under Pswd Sealed with an "s1:" prefix, and blanks both old keys instead of removing them.
    writeIni("[SQL Server Params]\nPswd Encrypted=\nNumeric Pswd Encrypted=12345678\n");
    EXPECT_EQ(ReadStoredPassword(), QStringLiteral("12345678"));
    EXPECT_EQ(stored(QStringLiteral("Pswd Encrypted")), QString());
    EXPECT_EQ(stored(QStringLiteral("Numeric Pswd Encrypted")), QString());
    EXPECT_TRUE(stored(QStringLiteral("Pswd Sealed")).startsWith(QLatin1String("s1:")));
    EXPECT_FALSE(stored(QStringLiteral("Pswd Sealed")).contains(QLatin1String("12345678")));
    // The second read can only come from the sealed key, since both old keys are now empty.
    EXPECT_EQ(ReadStoredPassword(), QStringLiteral("12345678"));
}

TEST_F(DatabaseIniTest, OldScrambledPasswordIsReadOnceThenKeptSealed)
{
    // The offset stored as Pswd Offset has to match the 20 used to scramble, or the first read
    // could not recover the plain text.
    writeIni("[SQL Server Params]\nPswd Offset=20\nPswd Encrypted=" + EncodePassword(QStringLiteral("gizli;1"), 20).toLatin1()
             + "\n");
    EXPECT_EQ(ReadStoredPassword(), QStringLiteral("gizli;1"));
    EXPECT_EQ(stored(QStringLiteral("Pswd Encrypted")), QString());
    EXPECT_EQ(ReadStoredPassword(), QStringLiteral("gizli;1"));
    QFile file(DatabaseIniPath());
    file.open(QIODevice::ReadOnly);
    // The whole file is searched, not just the old key, so the plain password must appear nowhere
    // in Database.ini.
    EXPECT_FALSE(file.readAll().contains("gizli"));
    // Sealing leaves a key file in Private under the data folder, and it must not be readable by
    // group or others.
    const QString key = m_home.filePath(QStringLiteral("Private/secret.key"));
    EXPECT_EQ(QFileInfo(key).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
              QFileDevice::Permissions());
}

TEST_F(DatabaseIniTest, IniFilesOfTheDataFolderReplaceEmptyNamesWithXXX)
{
    // The first argument picks an INI file of the data folder. An empty section or key name is
    // stored as XXX, so reading back with XXX finds the value.
    WriteIniFile(QStringLiteral("Rapor"), QString(), QString(), QStringLiteral("v"));
    EXPECT_EQ(ReadIniFile(QStringLiteral("Rapor"), QStringLiteral("XXX"), QStringLiteral("XXX"), QString()),
              QStringLiteral("v"));
}
