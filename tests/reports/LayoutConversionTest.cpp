/*
 * Tests the conversion of a text list layout into a report design: ParseListLayout reads widths,
 * captions, formats, totals and a group mark from the layout lines, and BuildConvertedDesign turns
 * the result into bands and items of the default design. The last test prints a layout file
 * against a database table through PrintTextReport, checks the shown text, the group and grand
 * totals and the design files written, and checks that a missing layout stops with its path.
 */
#include "ReportTestSupport.h"
#include "support/DbFixture.h"
#include "support/QtPrinters.h"

#include "reports/ReportRunning.h"
#include "reports/ReportSession.h"
#include "reports/TextReport.h"
#include "reports/engine/DefaultDesign.h"
#include "reports/engine/LayoutConversion.h"

#include "core/dataset/DDSet.h"
#include "core/db/Statements.h"
#include "core/settings/Paths.h"

#include <QFile>
#include <QFileInfo>

namespace {

// A detail line of fields of these widths (brackets included), with a caption line above.
QStringList layoutOfWidths(const QList<int> &widths, const QString &firstMark = QString())
{
    // Each field takes exactly its width: the name is padded to width minus 2 for the brackets and
    // the caption to the full width, and both lines start with one character, so captions and
    // fields line up. With widths {10, 10} and "^" the detail is "{[^F0     ][F1      ]}".
    QString captions;
    QString detail = QStringLiteral("{");
    for (int i = 0; i < widths.size(); ++i) {
        const QString name = (i == 0 ? firstMark : QString()) + QStringLiteral("F%1").arg(i);
        detail += QLatin1Char('[') + name.leftJustified(widths.at(i) - 2, QLatin1Char(' '))
                  + QLatin1Char(']');
        captions += QStringLiteral("C%1").arg(i).leftJustified(widths.at(i), QLatin1Char(' '));
    }
    detail += QLatin1Char('}');
    return {QStringLiteral("  SATIŞ LİSTESİ"), QLatin1Char(' ') + captions, QString(), detail};
}

TEST(LayoutConversionTest, WideLayoutsTurnTheirPageAndGroupsNeedAMark)
{
    // The two cases straddle the point where the page turns.
    struct Case
    {
        QList<int> widths;
        bool landscape;
    } cases[] = {
        {{40, 40, 59}, false}, // 139 characters stay portrait
        {{40, 40, 60}, true},  // 140 turn to landscape
    };
    for (const Case &c : cases) {
        const ConvertedLayout layout = ParseListLayout(layoutOfWidths(c.widths), {});
        int total = 0;
        for (int w : c.widths)
            total += w;
        EXPECT_EQ(layout.totalWidth, total);
        EXPECT_EQ(layout.landscape(), c.landscape) << total;
        // The expected scale is 718 for portrait or 1060 for landscape, less 6, divided by the
        // character total, e.g. 712 / 139 for the first case and 1054 / 140 for the second.
        EXPECT_DOUBLE_EQ(layout.scale(), ((c.landscape ? 1060.0 : 718.0) - 3 * 2) / total);
        DesignDocument design = DefaultReportDesign();
        QString error;
        ASSERT_TRUE(BuildConvertedDesign(design, layout, {}, &error)) << error.toStdString();
        EXPECT_EQ(design.pages.first().landscape(), c.landscape);
        // No "^": the group bands are gone; the footer stays.
        const ReportBand *master = design.findBand(QStringLiteral("MasterData1"));
        ASSERT_NE(master, nullptr);
        for (const ReportBand &band : master->bands)
            EXPECT_NE(band.kind, BandKind::GroupHeader);
        EXPECT_EQ(design.findBand(QStringLiteral("GroupFooter1")), nullptr);
        EXPECT_NE(design.findBand(QStringLiteral("Footer1")), nullptr);
    }
    // "^" before the first field's name makes that field the group field.
    const ConvertedLayout grouped
        = ParseListLayout(layoutOfWidths({10, 10}, QStringLiteral("^")), {});
    EXPECT_EQ(grouped.groupField, QStringLiteral("F0"));
    DesignDocument design = DefaultReportDesign();
    QString error;
    ASSERT_TRUE(BuildConvertedDesign(design, grouped, {}, &error));
    ASSERT_NE(design.findBand(QStringLiteral("GroupHeader1")), nullptr);
    EXPECT_EQ(design.findBand(QStringLiteral("GroupHeader1"))->prop(QStringLiteral("condition")),
              QStringLiteral("frDB.\"F0\""));
    EXPECT_EQ(design.findItem(QStringLiteral("GMemo"))->prop(QStringLiteral("text")),
              QStringLiteral("[frDB.\"F0\"]"));
}

TEST(LayoutConversionTest, FieldsKeepTheirCaptionsFormatsAndTotals)
{
    // A title line with a date field, a spaced-out title, captions, a dash rule, a detail line
    // whose fields carry marks, then a ">" line and a closing line.
    const QStringList lines = {
        QStringLiteral(" Vorlind            Tarih : [BUGUN   ]"),
        QStringLiteral("           Ü Y E   L İ S T E S İ"),
        QStringLiteral(" Kodu    Adı Soyadı       Tutar       Adet   Saat   Kur"),
        QStringLiteral(" ------- ---------------- ----------- ------ ------ -------"),
        QStringLiteral("{[_KODU] [ADI:S        ] [$TUTAR   ] [+.01] [SAAT] [~3KUR]}"),
        QStringLiteral(">>>>>>>>>"),
        QStringLiteral(" RAPORU SONU"),
    };
    const ConvertedLayout layout
        = ParseListLayout(lines, {QStringLiteral("ID"), QStringLiteral("ADET")});
    // The title comes from the second line; the text of the first line before its date field lands
    // in Unvan1, as checked below.
    EXPECT_EQ(layout.title, QStringLiteral("Ü Y E   L İ S T E S İ"));
    ASSERT_EQ(layout.fields.size(), 6);
    struct Expected
    {
        const char *caption;
        const char *field;
        bool right;
        const char *format;
        bool total;
    } expected[] = {
        {"Kodu", "KODU", false, "", false},           {"Adı Soyadı", "ADI", false, "", false},
        {"Tutar", "TUTAR", true, "###,###.##", true}, {"Adet", "ADET", true, "###,###", true},
        {"Saat", "SAAT", false, "", false},           {"Kur", "KUR", true, "###,###.###", true},
    };
    for (int i = 0; i < 6; ++i) {
        const ConvertedField &f = layout.fields.at(i);
        EXPECT_EQ(f.caption, QString::fromUtf8(expected[i].caption)) << i;
        EXPECT_EQ(f.field, QString::fromUtf8(expected[i].field)) << i;
        EXPECT_EQ(f.alignRight, expected[i].right) << i;
        EXPECT_EQ(f.format, QString::fromUtf8(expected[i].format)) << i;
        EXPECT_EQ(f.total, expected[i].total) << i;
    }
    DesignDocument design = DefaultReportDesign();
    QString error;
    // Per the checks below, the first value fills Yetkili and the third follows the first line's
    // text in Unvan1.
    ASSERT_TRUE(BuildConvertedDesign(
        design, layout,
        {QStringLiteral("AHMET"), QStringLiteral("KODU: A"), QStringLiteral("Firma")}, &error));
    EXPECT_EQ(design.findItem(QStringLiteral("Memo1"))->prop(QStringLiteral("text")), layout.title);
    EXPECT_EQ(design.findItem(QStringLiteral("Yetkili"))->prop(QStringLiteral("text")),
              QStringLiteral("Yetkili:AHMET"));
    EXPECT_EQ(design.findItem(QStringLiteral("Unvan1"))->prop(QStringLiteral("text")),
              QStringLiteral("Vorlind \nFirma"));
    // Items are numbered from 1 by field position: Alan5 is SAAT, Alan3 is TUTAR with "###,###.##"
    // and Alan4 is ADET with "###,###".
    EXPECT_EQ(design.findItem(QStringLiteral("Alan5"))->prop(QStringLiteral("format")),
              QStringLiteral("HH:MM"));
    EXPECT_EQ(design.findItem(QStringLiteral("Alan3"))->prop(QStringLiteral("format")),
              QStringLiteral("%2.2f"));
    EXPECT_EQ(design.findItem(QStringLiteral("Alan4"))->prop(QStringLiteral("format")),
              QStringLiteral("%2.0f"));
    // Only totalled fields get a Toplam item, so KODU's Toplam1 does not exist.
    EXPECT_EQ(design.findItem(QStringLiteral("Toplam3"))->prop(QStringLiteral("text")),
              QStringLiteral("[SUM(<frDB.\"TUTAR\">,MasterData1)]"));
    EXPECT_EQ(design.findItem(QStringLiteral("Toplam1")), nullptr);

    // A layout without fields stops with a message instead of dividing by nothing.
    const ConvertedLayout empty
        = ParseListLayout({QStringLiteral(" LİSTE"), QStringLiteral("{}")}, {});
    EXPECT_EQ(empty.totalWidth, 0);
    EXPECT_FALSE(BuildConvertedDesign(design, empty, {}, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("alan bulunamadı")));
}

class LayoutConversionRunTest : public DbTest
{
};

TEST_P(LayoutConversionRunTest, EkranIIShowsTheListAndKeepsItsDesign)
{
    // The session and the runners are reset at the start and again at the end, so no other test
    // sees this test's runners or state.
    ResetReportSession();
    InstallReportRunners();
    RecordingReportWindows windows(m_home->path());
    exec(QStringLiteral(
        "CREATE TABLE URUN (GRUP VARCHAR(5), KODU VARCHAR(10), TUTAR NUMERIC(19,4))"));
    exec(QStringLiteral(
        "INSERT INTO URUN VALUES ('X', 'U1', 10.10), ('X', 'U2', 0.20), ('Y', 'U3', 5)"));
    TDDSet rows;
    rows.setCommandText(QStringLiteral("SELECT * FROM URUN ORDER BY GRUP, KODU"));
    ASSERT_TRUE(rows.open());
    // Written with CRLF line ends into the Tsr folder; "^" groups by GRUP and "$" totals TUTAR.
    QFile layout(ProgramFolder(QStringLiteral("Tsr")) + QStringLiteral("FUrun.Lst"));
    ASSERT_TRUE(layout.open(QIODevice::WriteOnly));
    layout.write(" ÜRÜN LİSTESİ\r\n Grup Kodu       Tutar\r\n ---- ---------- ----------\r\n"
                 "{[^GRUP] [KODU    ] [$TUTAR   ]}\r\n");
    layout.close();
    ReportTitleText = QStringLiteral("Ürünler");
    // With this output kind the test expects the report text to reach the recording windows.
    OutputKind() = 1;
    EXPECT_TRUE(PrintTextReport(QStringLiteral("FUrun.Lst"), &rows, &rows));
    ASSERT_EQ(windows.texts.size(), 1);
    const QString text = windows.texts.first();
    EXPECT_TRUE(text.contains(QStringLiteral("ÜRÜN LİSTESİ")));
    // Group X is 10.10 + 0.20 = 10.30; adding Y's 5 gives the grand total 15.30, printed with a
    // decimal comma.
    EXPECT_TRUE(text.contains(QStringLiteral("10,30"))); // group X
    EXPECT_TRUE(text.contains(QStringLiteral("15,30"))); // all
    // Printing converts the layout and writes both the list's own design and Sablon.FR3 into the
    // FR3 folder.
    EXPECT_TRUE(
        QFileInfo::exists(ProgramFolder(QStringLiteral("FR3")) + QStringLiteral("FUrun.FR3")));
    EXPECT_TRUE(
        QFileInfo::exists(ProgramFolder(QStringLiteral("FR3")) + QStringLiteral("Sablon.FR3")));
    // The title is used up by the print.
    EXPECT_TRUE(ReportTitleText.isEmpty());

    // A missing layout stops with its path.
    try {
        // The expected message starts with the full path in the Tsr folder.
        ConvertTextLayoutToFastReport(QStringLiteral("Yok.Lst"), &rows);
        ADD_FAILURE() << "a missing layout converted";
    } catch (const EException &stop) {
        EXPECT_EQ(stop.message(), ProgramFolder(QStringLiteral("Tsr"))
                                      + QStringLiteral("Yok.Lst Form Dosyasi Bulunamadi"));
    }
    // Clears the runners installed at the start.
    ReportRunners() = {};
    ResetReportSession();
}

INSTANTIATE_DB_TEST(LayoutConversionRunTest);

} // namespace
