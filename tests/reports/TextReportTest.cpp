/*
 * Tests PrintTextReport, which finds a layout file in the Tsr program folder, expands it over the
 * given data sets and sends the lines to one output chosen by OutputKind. The fixture installs
 * RecordingOutputs through SetTextReportOutputs, fixes the program date, turns off the
 * listed-count setting and builds the SATIS table. TearDown clears the outputs, the date override
 * and the report session again. Layouts are written per test with writeLayout, so each file name
 * in the tests refers to a file the test itself created, except where a missing file is the point.
 */
#include "reports/TextReport.h"
#include "reports/DefaultLayouts.h"
#include "reports/ExportFiles.h"
#include "reports/PrinterCodes.h"
#include "reports/ReportSession.h"
#include "support/DbFixture.h"
#include "support/QtPrinters.h"

#include "core/Formats.h"
#include "core/dataset/DDSet.h"
#include "core/db/Statements.h"
#include "core/settings/Config.h"
#include "core/settings/Paths.h"

#include <QFile>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Records what the report sent where.
class RecordingOutputs : public TextReportOutputs
{
public:
    QString screenCaption;
    QStringList screen;
    QStringList textFile;
    QStringList raw;
    PageHeadings rawHeadings;
    QString rawPrinter;
    QString edited;
    // Every override increments calls, so a test can check that exactly one output, or none, was
    // used.
    int calls = 0;

    void showOnScreen(const QString &caption, const QStringList &lines) override
    {
        ++calls;
        screenCaption = caption;
        screen = lines;
    }
    void saveTextFile(const QStringList &lines) override
    {
        ++calls;
        textFile = lines;
    }
    void printRaw(const QStringList &lines, const PageHeadings &headings,
                  const QString &printer) override
    {
        ++calls;
        raw = lines;
        rawHeadings = headings;
        rawPrinter = printer;
    }
    void openLayoutForEditing(const QString &path) override
    {
        ++calls;
        edited = path;
    }
};

void writeLayout(const QString &name, const QString &text)
{
    QFile file(ProgramFolder(QStringLiteral("Tsr")) + name);
    // A failed open ends only this helper, not the calling test, but the failure is still
    // recorded.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text.toUtf8());
}

class TextReportTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        ResetReportSession();
        SetTextReportOutputs(&m_outputs);
        SetProgramDateOverride(QDate(2011, 3, 25));
        WriteStationConfig(QStringLiteral("Rapor Ciktisi"),
                           QStringLiteral("Listelenen Kismi Yazsin"), QStringLiteral("0"));
        exec(QStringLiteral(
            "CREATE TABLE SATIS (KODU VARCHAR(10), ADI VARCHAR(30), TUTAR NUMERIC(19,4), "
            "TARIH TIMESTAMP)"));
        const QVariantList rows[] = {
            {QStringLiteral("A"), QStringLiteral("Çiçek"), 10.25,
             QDateTime(QDate(2011, 3, 1), QTime(0, 0))},
            {QStringLiteral("B"), QStringLiteral("Şeker"), 20.5,
             QDateTime(QDate(2011, 3, 25), QTime(0, 0))},
            {QStringLiteral("C"), QStringLiteral("Gül"), 5.0,
             QDateTime(QDate(2011, 4, 1), QTime(0, 0))},
        };
        for (const QVariantList &row : rows)
            exec(QStringLiteral("INSERT INTO SATIS (KODU, ADI, TUTAR, TARIH) VALUES (?, ?, ?, ?)"),
                 row);
        m_set = std::make_unique<TDDSet>();
        m_set->setCommandText(QStringLiteral("SELECT KODU, ADI, TUTAR FROM SATIS ORDER BY KODU"));
        ASSERT_TRUE(m_set->open());
    }
    void TearDown() override
    {
        SetTextReportOutputs(nullptr);
        SetProgramDateOverride(QDate());
        m_set.reset();
        ResetReportSession();
        DbTest::TearDown();
    }

    RecordingOutputs m_outputs;
    std::unique_ptr<TDDSet> m_set;
};

TEST_P(TextReportTest, TheLayoutsStatementRunsWithTheFilterConditions)
{
    // The layout starts with a byte-order mark and uses CRLF line ends, yet the first printed line
    // carries neither. The file is found although the name is given in lower case, and the caption
    // keeps the name as given.
    writeLayout(QStringLiteral("SATIS.RPR"),
                QString(QChar(0xFEFF))
                    + QStringLiteral(
                        "Satışlar [BUGUN   ]\r\n"
                        ">>>>>>>>>>>>>>> satırlar\r\n"
                        "SELECT KODU, ADI, TUTAR FROM SATIS WHERE TARIH<=BUGUN ORDER BY KODU\r\n"
                        "{[KODU] [ADI    ] [~2TUTAR ]}\r\n"));
    // The filter is combined with the statement's own condition, where BUGUN stands for the
    // program date.
    ReportFilterConditions = QStringLiteral("KODU<>'A'");
    EXPECT_TRUE(PrintTextReport(QStringLiteral("satis.rpr"), m_set.get(), m_set.get()));
    EXPECT_EQ(m_outputs.calls, 1);
    EXPECT_EQ(m_outputs.screenCaption, QStringLiteral("satis.rpr"));
    // Only B passes both the statement's condition (up to the program date) and the filter's.
    EXPECT_EQ(m_outputs.screen,
              (QStringList{QStringLiteral("Satışlar 25.03.2011"),
                           QStringLiteral(" B      Şeker          20,50 "),
                           QStringLiteral(" ============================"),
                           QStringLiteral("                       20,50 "), QStringLiteral(" ")}));
    ASSERT_NE(ReportStatementDataSet(), nullptr);
    EXPECT_EQ(ReportStatementDataSet()->recordCount(), 1);
}

TEST_P(TextReportTest, AFailingStatementStopsTheReport)
{
    writeLayout(QStringLiteral("BOZUK.RPR"),
                QStringLiteral(">>>>>>>>>>>>>>>\nSELECT * FROM YOKTABLO\n{[KODU]}\n"));
    // A statement naming a table that does not exist throws before any output is called.
    EXPECT_THROW(PrintTextReport(QStringLiteral("BOZUK.RPR"), m_set.get(), m_set.get()),
                 EException);
    EXPECT_EQ(m_outputs.calls, 0);
}

TEST_P(TextReportTest, AMissingLayoutStopsWithItsPath)
{
    try {
        PrintTextReport(QStringLiteral("YOK.LST"), m_set.get(), m_set.get());
        FAIL() << "no stop";
    } catch (const EException &stop) {
        // The message carries the full path that was tried, so the user can see where the layout
        // was expected.
        EXPECT_EQ(stop.message(), ProgramFolder(QStringLiteral("Tsr"))
                                      + QStringLiteral("YOK.LST Form Dosyasi Bulunamadi"));
    }
    // A name cannot reach outside the report folder.
    writeLayout(QStringLiteral("ICERDE.LST"), QStringLiteral("x\n"));
    // The path does lead to a file that exists, but any name with folder parts is refused.
    EXPECT_THROW(PrintTextReport(QStringLiteral("../Tsr/ICERDE.LST"), m_set.get(), m_set.get()),
                 EException);
}

TEST_P(TextReportTest, RecordLayoutsGoToTheScreen)
{
    writeLayout(QStringLiteral("FUYE.Rpf"),
                QStringLiteral("Kodu : [KODU ]  Tutar : [~2TUTAR  ]\n"));
    m_set->setCurrentRow(1);
    // A record layout ignores output kind 3 and goes to the screen, and the kind is reset to 0
    // afterwards.
    OutputKind() = 3;
    EXPECT_TRUE(PrintTextReport(QStringLiteral("FUYE.Rpf"), m_set.get(), m_set.get()));
    EXPECT_EQ(OutputKind(), 0);
    EXPECT_EQ(m_outputs.screen, QStringList{QStringLiteral("Kodu : B        Tutar :       20,50")});
    // Raw printing stays raw.
    OutputKind() = 9;
    EXPECT_TRUE(PrintTextReport(QStringLiteral("FUYE.Rpf"), m_set.get(), m_set.get(),
                                QStringLiteral("Epson")));
    EXPECT_EQ(m_outputs.rawPrinter, QStringLiteral("Epson"));
    EXPECT_EQ(m_outputs.raw, m_outputs.screen);
}

TEST_P(TextReportTest, OutputKindsOfOtherLayouts)
{
    writeLayout(QStringLiteral("LISTE.TXT"),
                QStringLiteral("<027015>Liste\n Kodu\n ----\n{[KODU]}\n"));
    OutputKind() = 3;
    // Kind 3 writes a text file, in which the 8-character code span is kept as 8 blanks without
    // the codes.
    PrintTextReport(QStringLiteral("LISTE.TXT"), m_set.get(), m_set.get());
    // Files never get the printer codes.
    EXPECT_EQ(m_outputs.textFile.first(), QStringLiteral("        Liste"));
    // Indices 0 to 2 are the title and the two heading lines, so the rows start at 3.
    EXPECT_EQ(m_outputs.textFile.mid(3, 3),
              (QStringList{QStringLiteral(" A      "), QStringLiteral(" B      "),
                           QStringLiteral(" C      ")}));

    OutputKind() = 9;
    PrintTextReport(QStringLiteral("LISTE.TXT"), m_set.get(), m_set.get());
    EXPECT_EQ(m_outputs.raw.first(),
              QString(PrinterCode(27)) + PrinterCode(15) + QStringLiteral("        Liste"));
    EXPECT_EQ(m_outputs.rawHeadings.line1, QStringLiteral(" Kodu"));
    EXPECT_EQ(m_outputs.rawHeadings.line2, QStringLiteral(" ----"));
    EXPECT_EQ(LastTextReportHeadings.line2, QStringLiteral(" ----"));

    // Kind 5 writes an XML packet of the whole data set, field list and rows, with TUTAR in
    // decimal-comma form. The layout's own markers are not used for it.
    OutputKind() = 5;
    PrintTextReport(QStringLiteral("LISTE.TXT"), m_set.get(), m_set.get());
    QFile xml(ProgramFolder(QStringLiteral("EXPORT")) + QStringLiteral("XMLDosya.XML"));
    ASSERT_TRUE(xml.open(QIODevice::ReadOnly));
    const QByteArray packet = xml.readAll();
    EXPECT_TRUE(packet.contains("<FIELD attrname=\"TUTAR\" fieldtype=\"float\"/>"))
        << packet.constData();
    EXPECT_TRUE(packet.contains("<ROW KODU=\"B\" ADI=\"Şeker\" TUTAR=\"20,5\"/>"))
        << packet.constData();
}

TEST_P(TextReportTest, ListLayoutsOpenForEditingOrGoToASpreadsheet)
{
    writeLayout(QStringLiteral("FUYE.Lst"), QStringLiteral("{[KODU]}\n"));
    OutputKind() = 4;
    // Kind 4 opens the layout for editing and reports that nothing was printed.
    EXPECT_FALSE(PrintTextReport(QStringLiteral("FUYE.Lst"), m_set.get(), m_set.get()));
    EXPECT_EQ(m_outputs.edited, ProgramFolder(QStringLiteral("Tsr")) + QStringLiteral("FUYE.Lst"));

    QStringList opened;
    SetExportedFileOpener([&opened](const QString &path) { opened.append(path); });
    OutputKind() = 2;
    // A menu report goes to the spreadsheet without reading its layout.
    EXPECT_TRUE(PrintTextReport(QStringLiteral("F101.rpr"), m_set.get(), m_set.get()));
    SetExportedFileOpener(nullptr);
    EXPECT_EQ(opened,
              QStringList{ProgramFolder(QStringLiteral("EXPORT")) + QStringLiteral("F101.xlsx")});
}

TEST_P(TextReportTest, DefaultLayoutsAreWrittenOnce)
{
    // The third value is a width that is divided by 8 and then raised to fit the marker. 80 / 8
    // gives 10 for TUTAR, while 16 / 8 = 2 is raised to 10 for the date. SIFRESI is left out of
    // the layout.
    const QList<ListLayoutColumn> columns = {
        {QStringLiteral("KODU"), QStringLiteral("Kodu"), 40, FieldKind::String},
        {QStringLiteral("TUTAR"), QStringLiteral("Tutar"), 80, FieldKind::Float},
        {QStringLiteral("TARIH"), QStringLiteral("Tarih"), 16, FieldKind::DateTime},
        {QStringLiteral("SIFRESI"), QStringLiteral("Şifre"), 80, FieldKind::String},
    };
    CreateDefaultListLayout(columns, QStringLiteral("FUYE.Lst"), QStringLiteral("Üyeler"));
    const QString path = ProgramFolder(QStringLiteral("Tsr")) + QStringLiteral("FUYE.Lst");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList lines = ReadLayoutLines(file.readAll());
    file.close();
    ASSERT_EQ(lines.size(), 9);
    EXPECT_EQ(lines.at(0), QString());
    EXPECT_EQ(lines.at(1), QStringLiteral(" Vorlind Bilisim").leftJustified(87)
                               + QStringLiteral("Tarih : [BUGUN   ]"));
    // The second heading line is padded to 105 characters so the time marker lines up at its right
    // edge.
    EXPECT_EQ(lines.at(2).size(), 105);
    EXPECT_TRUE(lines.at(2).endsWith(QStringLiteral("] Saat  : [>BUSAAT ]")));
    EXPECT_TRUE(lines.at(3).startsWith(QStringLiteral(" [UNVAN2 ")));
    EXPECT_TRUE(lines.at(3).endsWith(QStringLiteral("] Yetki.: [PYETKILI]")));
    EXPECT_EQ(lines.at(4), QStringLiteral(" Üyeler"));
    // Widths: 40/8 = 5 raised to 6 for "KODU"; ">TUTAR" 10; "TARIH" at least 10. No password.
    EXPECT_EQ(lines.at(6), QStringLiteral(" Kodu   Tutar      Tarih     "));
    EXPECT_EQ(lines.at(7), QStringLiteral(" ------ ---------- ----------"));
    EXPECT_EQ(lines.at(8), QStringLiteral("{[KODU] [>TUTAR  ] [TARIH   ]}"));

    // It prints, and the user's own layout is never replaced.
    TDDSet dated;
    dated.setCommandText(QStringLiteral("SELECT KODU, TUTAR, TARIH FROM SATIS ORDER BY KODU"));
    ASSERT_TRUE(dated.open());
    OutputKind() = 0;
    EXPECT_TRUE(PrintTextReport(QStringLiteral("FUYE.Lst"), &dated, &dated));
    EXPECT_EQ(m_outputs.screen.at(1).right(10), QStringLiteral("25.03.2011"));
    // Row A's 10.25 prints as 10 because the default marker for a Float column has no decimals.
    EXPECT_EQ(m_outputs.screen.at(8), QStringLiteral(" A              10 01.03.2011 "));
    writeLayout(QStringLiteral("FUYE.Lst"), QStringLiteral("kendi\n"));
    // A second call finds the user's file and leaves it untouched.
    CreateDefaultListLayout(columns, QStringLiteral("FUYE.Lst"), QStringLiteral("Üyeler"));
    QFile own(path);
    ASSERT_TRUE(own.open(QIODevice::ReadOnly));
    EXPECT_EQ(own.readAll(), QByteArray("kendi\n"));

    // The record layout's name is cut to 8 characters, FSATISLA, and gets the .Rpf extension. It
    // has one "name : [field]" line per field of the data set.
    CreateDefaultRecordLayout(m_set.get(), QStringLiteral("FSATISLAR"));
    QFile record(ProgramFolder(QStringLiteral("Tsr")) + QStringLiteral("FSATISLA.Rpf"));
    ASSERT_TRUE(record.open(QIODevice::ReadOnly));
    EXPECT_EQ(ReadLayoutLines(record.readAll()),
              (QStringList{QStringLiteral("KODU       :        [KODU]"),
                           QStringLiteral("ADI       :        [ADI]"),
                           QStringLiteral("TUTAR       :        [TUTAR]")}));
}

INSTANTIATE_DB_TEST(TextReportTest);

} // namespace
