/*
 * Checks small rules behind the standard dialogs, form labels and main-window settings. Each rule
 * is a plain function from values to a result, so no widgets or database are needed. Most cases
 * are tables of inputs and expected outputs, and the input is streamed into the failure message to
 * show which case broke.
 */
#include "stdforms/DialogRules.h"
#include "program/shell/MainSettings.h"
#include "stdforms/FormHooks.h"
#include "stdforms/LabelEntries.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

TEST(DialogRules, MessageFormGrowsThirtyPixelsPerFiftyCharacters)
{
    const struct
    {
        int length;
        int increase;
    } cases[] = {{0, 0}, {49, 0}, {50, 30}, {99, 30}, {120, 60}, {150, 90}};
    // The increase grows in whole steps of 50 characters: 49 characters give 0, 50 and 99 give 30,
    // 120 gives two steps or 60, and 150 gives three steps or 90.
    for (const auto &c : cases)
        EXPECT_EQ(MessageHeightIncrease(QString(c.length, QLatin1Char('a'))), c.increase)
            << c.length;
}

TEST(DialogRules, BalloonDefaultsToTheLowerRightOfTheMainWindow)
{
    const QSize window(1000, 700);
    // -1 asks for the default, and each coordinate is handled on its own: an x of 10 is kept while
    // y still takes the default 600.
    EXPECT_EQ(BalloonPosition(-1, -1, window), QPoint(780, 600));
    EXPECT_EQ(BalloonPosition(10, -1, window), QPoint(10, 600));
    EXPECT_EQ(BalloonPosition(-1, 20, window), QPoint(780, 20));
    // Zero is a real position and is kept, so only -1 asks for the default.
    EXPECT_EQ(BalloonPosition(0, 0, window), QPoint(0, 0));
}

TEST(DialogRules, BalloonKindsByTurkishName)
{
    EXPECT_EQ(BalloonKindFromText(QStringLiteral("Bilgi")), BalloonKind::Info);
    EXPECT_EQ(BalloonKindFromText(QStringLiteral("Uyarı")), BalloonKind::Warning);
    EXPECT_EQ(BalloonKindFromText(QStringLiteral("Hata")), BalloonKind::Error);
    EXPECT_EQ(BalloonKindFromText(QStringLiteral("Soru")), BalloonKind::Question);
    // Names must match with their Turkish letters. Uyari spelled with a dotted i is not Uyarı, so
    // it falls back to Plain, as empty text does.
    EXPECT_EQ(BalloonKindFromText(QStringLiteral("Uyari")), BalloonKind::Plain);
    EXPECT_EQ(BalloonKindFromText(QString()), BalloonKind::Plain);
}

TEST(LabelEntries, ReplacesOnlyTheEntryOfTheControl)
{
    const struct
    {
        const char *entries;
        const char *control;
        const char *text;
        const char *expected;
    } cases[] = {
        {"", "Label3", "Telefon", "Label3=Telefon;"},
        {"Label3=Tel;", "Label3", "Telefon", "Label3=Telefon;"},
        {"Label1=Adı;Label3=Tel;Label4=Faks;", "Label3", "Telefon",
         "Label1=Adı;Label4=Faks;Label3=Telefon;"},
        // "Label1" is not "Label10", nor the end of "XLabel1".
        {"Label10=On;XLabel1=X;", "Label1", "Bir", "Label10=On;XLabel1=X;Label1=Bir;"},
        // A duplicate left by older versions goes too; an entry without ";" ends the text.
        {"Label1=a;Label2=b;Label1=c", "Label1", "d", "Label2=b;Label1=d;"},
    };
    // Entries are name=text; pairs. In every case the new entry goes at the end, and the other
    // entries keep their order.
    for (const auto &c : cases) {
        EXPECT_EQ(ReplaceLabelEntry(QString::fromUtf8(c.entries), QString::fromLatin1(c.control),
                                    QString::fromUtf8(c.text)),
                  QString::fromUtf8(c.expected))
            << c.entries;
    }
}

TEST(LabelEntries, TranslationModeOnlyOutsideTurkishAndWhenSwitchedOn)
{
    // The language code is compared without regard to case. The switch counts as on only for 1, so
    // 0 or empty text leaves translation off.
    EXPECT_FALSE(LabelTranslationMode(QStringLiteral("tr"), QStringLiteral("1")));
    EXPECT_FALSE(LabelTranslationMode(QStringLiteral("TR"), QStringLiteral("1")));
    EXPECT_TRUE(LabelTranslationMode(QStringLiteral("en"), QStringLiteral("1")));
    EXPECT_FALSE(LabelTranslationMode(QStringLiteral("en"), QStringLiteral("0")));
    EXPECT_FALSE(LabelTranslationMode(QStringLiteral("de"), QString()));
}

TEST(MainSettings, CaptionShowsTheSupportPhoneWhenSet)
{
    EXPECT_EQ(MainWindowCaption(QString()), QStringLiteral("Vorlind Derev Ozira"));
    // A phone number that is set is added in parentheses after the caption.
    EXPECT_EQ(MainWindowCaption(QStringLiteral("0212 000 00 00")),
              QStringLiteral("Vorlind Derev Ozira (0212 000 00 00)"));
}

TEST(MainSettings, VendorSiteOpensOnlyWebAddresses)
{
    EXPECT_EQ(VendorSiteUrl(QStringLiteral("www.example.com")).toString(),
              QStringLiteral("http://www.example.com"));
    EXPECT_EQ(VendorSiteUrl(QStringLiteral("https://example.com/destek")).toString(),
              QStringLiteral("https://example.com/destek"));
    EXPECT_TRUE(VendorSiteUrl(QString()).isEmpty());
    // Other schemes and local paths give an empty URL, so there is nothing to open.
    EXPECT_TRUE(VendorSiteUrl(QStringLiteral("file:///etc/passwd")).isEmpty());
    EXPECT_TRUE(VendorSiteUrl(QStringLiteral("/usr/bin/xterm")).isEmpty());
}
