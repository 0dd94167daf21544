/*
 * Checks the sentence key and the language helpers. SentenceKey upper-cases text and folds Turkish
 * letters to ASCII, so case and spelling variants share one key. It also cuts the key to 255
 * characters. IsTurkishLanguage and IsTurkishLanguageName decide when no translation is needed.
 */
#include "core/Translate.h"
#include "translation/SentenceKey.h"

#include <gtest/gtest.h>

TEST(SentenceKey, TurkishLettersAndCaseShareOneKey)
{
    const struct
    {
        const char *text;
        const char *key;
    } cases[] = {
        {"Kayıt Yok!", "KAYIT YOK!"},
        {"KAYIT YOK!", "KAYIT YOK!"},
        {"kayit yok!", "KAYIT YOK!"},
        {"Şifre Değiştirme", "SIFRE DEGISTIRME"},
        {"İŞLEM ÇÖZÜLDÜ ğüşıöç", "ISLEM COZULDU GUSIOC"},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SentenceKey(QString::fromUtf8(c.text)), QString::fromUtf8(c.key)) << c.text;
}

TEST(SentenceKey, KeysAreCutToTheColumn)
{
    // 300 lower-case letters give a key of 255 upper-case ones.
    EXPECT_EQ(SentenceKey(QString(300, QLatin1Char('a'))), QString(255, QLatin1Char('A')));
}

TEST(SentenceKey, TurkishNeedsNoTranslationInAnyCase)
{
    // Any case, surrounding spaces and an empty code all count as Turkish.
    for (const char *code : {"tr", "TR", "Tr", " tr ", ""})
        EXPECT_TRUE(IsTurkishLanguage(QString::fromLatin1(code))) << code;
    for (const char *code : {"EN", "de", "ka"})
        EXPECT_FALSE(IsTurkishLanguage(QString::fromLatin1(code))) << code;
    // Stored codes are trimmed and upper-cased.
    EXPECT_EQ(StoredLanguageCode(QStringLiteral(" de ")), QStringLiteral("DE"));
}

TEST(SentenceKey, TheDesktopIsTurkishByItsLanguageOrCountryName)
{
    // Language or country names count as Turkish in either spelling and any case, while a name
    // like Turkmen does not.
    for (const char *name : {"Turkish Turkey", "Türkçe", "TÜRKİYE", "turkish", "Kurdish Türkiye"})
        EXPECT_TRUE(IsTurkishLanguageName(QString::fromUtf8(name))) << name;
    for (const char *name : {"English United States", "Deutsch", "", "Turkmen"})
        EXPECT_FALSE(IsTurkishLanguageName(QString::fromUtf8(name))) << name;
}
