/*
 * Tests IniFile, which loads an INI file into sections and keys, answers lookups with an optional
 * value and writes the file back with save. Lookups ignore case in section and key names, while a
 * key keeps the spelling it was first written with. An empty value differs from a missing key, and
 * comments and unrecognised lines survive a rewrite. A file that is not valid UTF-8 is read as
 * CP1254, and line breaks in a value cannot create new sections.
 */
#include "core/Codepage.h"
#include "core/settings/IniFile.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

// Writes the bytes unchanged as Test.ini and returns its path for IniFile to load.
QString writeFile(const QTemporaryDir &dir, const QByteArray &bytes)
{
    const QString path = dir.filePath(QStringLiteral("Test.ini"));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return path;
}

} // namespace

TEST(IniFile, KeysWithSpacesAndTurkishLettersStayAsWritten)
{
    QTemporaryDir dir;
    IniFile ini(dir.filePath(QStringLiteral("Database.ini")));
    // load succeeds on a file that does not exist yet and starts empty.
    ASSERT_TRUE(ini.load());
    ini.setValue(QStringLiteral("DerevOzira"), QStringLiteral("Veri Tabanı Dosyası"), QStringLiteral("DB/A.db"));
    ini.setValue(QStringLiteral("Otel"), QStringLiteral("Program Tarihi Gece Raporu Alınca Değişsin"),
                 QStringLiteral("1"));
    ASSERT_TRUE(ini.save());

    IniFile again(ini.path());
    ASSERT_TRUE(again.load());
    // The section is looked up in lower case, and the key with spaces and the dotless ı matches as
    // written.
    EXPECT_EQ(again.value(QStringLiteral("derevozira"), QStringLiteral("Veri Tabanı Dosyası")),
              QStringLiteral("DB/A.db"));
    EXPECT_EQ(again.keys(QStringLiteral("Otel")),
              QStringList{QStringLiteral("Program Tarihi Gece Raporu Alınca Değişsin")});
}

TEST(IniFile, EmptyValueIsNotAbsent)
{
    QTemporaryDir dir;
    IniFile ini(writeFile(dir, "[S]\r\nEmpty=\r\n"));
    ASSERT_TRUE(ini.load());
    ASSERT_TRUE(ini.value(QStringLiteral("S"), QStringLiteral("Empty")).has_value());
    EXPECT_TRUE(ini.value(QStringLiteral("S"), QStringLiteral("Empty"))->isEmpty());
    EXPECT_FALSE(ini.value(QStringLiteral("S"), QStringLiteral("Missing")).has_value());
}

TEST(IniFile, KeepsCommentsAndUnknownLinesAndUpdatesInPlace)
{
    QTemporaryDir dir;
    const QString path = writeFile(dir, "; comment\n[A]\nx=1\nnot a key line\n\n[B]\ny=2\n");
    IniFile ini(path);
    ASSERT_TRUE(ini.load());
    ini.setValue(QStringLiteral("A"), QStringLiteral("X"), QStringLiteral("9"));
    ini.setValue(QStringLiteral("A"), QStringLiteral("z"), QStringLiteral("3"));
    ASSERT_TRUE(ini.save());
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    // Setting X rewrites the existing x line in place with its old spelling. The new key z goes
    // after the last line of section A, before the blank line. Every line is written back with
    // CRLF, though the input used LF.
    EXPECT_EQ(file.readAll(),
              QByteArray("; comment\r\n[A]\r\nx=9\r\nnot a key line\r\nz=3\r\n\r\n[B]\r\ny=2\r\n"));
}

TEST(IniFile, ReadsCp1254WhenNotUtf8)
{
    QTemporaryDir dir;
    // The bytes are checked to be non-empty so that a failed encoding cannot pass as an empty
    // file.
    const QByteArray cp1254 = EncodeCodepage(QStringLiteral("[Şube]\r\nAdı=İstanbul Güneşli\r\n"), "CP1254");
    ASSERT_FALSE(cp1254.isEmpty());
    IniFile ini(writeFile(dir, cp1254));
    ASSERT_TRUE(ini.load());
    // The Turkish letters in CP1254 bytes are not valid UTF-8, so load has to fall back to that
    // codepage to read them.
    EXPECT_EQ(ini.value(QStringLiteral("Şube"), QStringLiteral("Adı")), QStringLiteral("İstanbul Güneşli"));
}

TEST(IniFile, LineBreaksInValuesCannotStartNewKeys)
{
    QTemporaryDir dir;
    IniFile ini(dir.filePath(QStringLiteral("x.ini")));
    // The value holds a section header and a key line after its line breaks. On reload only
    // section S may exist.
    ini.setValue(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("a\n[Evil]\nb=1"));
    ASSERT_TRUE(ini.save());
    IniFile again(ini.path());
    ASSERT_TRUE(again.load());
    EXPECT_EQ(again.sections(), QStringList{QStringLiteral("S")});
}
