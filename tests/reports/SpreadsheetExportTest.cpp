/*
 * Checks the spreadsheet and CSV exports of a data set by reading back the files they write. The
 * name helpers are tested on their own. The fixture builds the EXPTEST table with quoted,
 * multi-line, empty and password values and opens a TDDSet over it. It also replaces the
 * exported-file opener with a recorder, so no program is launched and each test can see which
 * paths would have been opened. Each export is read back from the EXPORT program folder, through
 * ReadFirstSheet or QFile, and compared cell by cell or byte by byte.
 */
#include "XlsxReader.h"

#include "reports/ExportFiles.h"
#include "reports/SpreadsheetExport.h"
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

TEST(SpreadsheetNamesTest, ColumnLetters)
{
    // Each case pairs a one-based column number with its letters. Numbers below 1 clamp to "A" and
    // numbers above 702 clamp to "ZZ", so the helper never yields more than two letters. Worked
    // example: 30 = 1×26 + 4 gives "A" then "D", so "AD"; 53 = 2×26 + 1 gives "BA".
    const struct
    {
        int column;
        const char *letters;
    } cases[] = {{-3, "A"},  {0, "A"},   {1, "A"},   {26, "Z"},   {27, "AA"},  {30, "AD"},
                 {52, "AZ"}, {53, "BA"}, {78, "BZ"}, {702, "ZZ"}, {703, "ZZ"}, {5000, "ZZ"}};
    // The column number is streamed into each failure message so a failing case can be told apart.
    for (const auto &c : cases)
        EXPECT_EQ(ExcelColumnLetters(c.column), QString::fromLatin1(c.letters)) << c.column;
}

TEST(SpreadsheetNamesTest, WorksheetAndFileNames)
{
    // The brackets, quotes, colon, comma, question mark, star and slashes are all dropped, but the
    // spaces around them stay. That is why the result ends in a blank and still holds single
    // blanks where the punctuation was.
    EXPECT_EQ(WorksheetName(QStringLiteral("Üye (Liste): 'A', \"B\" [x]? */\\")),
              QStringLiteral("Üye Liste A B x "));
    // Sheet names are cut to 30 characters: "Çok uzun bir rapor adı ki otuz" is exactly 30 long.
    EXPECT_EQ(WorksheetName(QStringLiteral("Çok uzun bir rapor adı ki otuz karakteri aşar")),
              QStringLiteral("Çok uzun bir rapor adı ki otuz"));
    EXPECT_EQ(ExportBaseName(QStringLiteral("F101.rpr")), QStringLiteral("F101"));
    // The base name loses its folders and its extension and is upper-cased with plain ASCII
    // letters, so "Liste" becomes "LISTE" and a relative path cannot steer the file out of the
    // export folder.
    EXPECT_EQ(ExportBaseName(QStringLiteral("../../etc/Liste.xls")), QStringLiteral("LISTE"));
}

class SpreadsheetExportTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // When the database base class skipped or failed, the table must not be created; gtest
        // then does not run the test body either.
        if (HasFatalFailure() || IsSkipped())
            return;
        exec(QStringLiteral(
            "CREATE TABLE EXPTEST (ID INTEGER, ADI VARCHAR(40), TUTAR NUMERIC(19,4), "
            "TARIH TIMESTAMP, SIFRESI VARCHAR(20))"));
        // Row 3 has nulls in every column but ID and TUTAR, so that empty cells and the sum over a
        // mix of values can be checked. SIFRESI holds a value that must never appear in any
        // export.
        const QVariantList rows[] = {
            {1, QStringLiteral("Ali \"Kaptan\""), 0.1, QDateTime(QDate(2011, 3, 25), QTime(0, 0)),
             QStringLiteral("gizli")},
            {2, QStringLiteral("Ayşe; Fatma\nİkinci satır"), 0.2,
             QDateTime(QDate(2011, 3, 26), QTime(9, 30)), QStringLiteral("gizli")},
            {3, QVariant(), 1250.555, QVariant(), QVariant()},
        };
        for (const QVariantList &row : rows)
            exec(QStringLiteral(
                     "INSERT INTO EXPTEST (ID, ADI, TUTAR, TARIH, SIFRESI) VALUES (?, ?, ?, ?, ?)"),
                 row);
        m_set = std::make_unique<TDDSet>();
        m_set->setCommandText(
            QStringLiteral("SELECT ID, ADI, TUTAR, TARIH, SIFRESI FROM EXPTEST ORDER BY ID"));
        // A fatal failure here keeps the test body from running on a data set that is not open.
        ASSERT_TRUE(m_set->open()) << m_set->lastError().text.toStdString();
        // The recorder captures this fixture, so TearDown clears it before the fixture is
        // destroyed.
        SetExportedFileOpener([this](const QString &path) { m_opened.append(path); });
    }
    void TearDown() override
    {
        SetExportedFileOpener(nullptr);
        m_set.reset();
        DbTest::TearDown();
    }

    std::unique_ptr<TDDSet> m_set;
    QStringList m_opened;
};

TEST_P(SpreadsheetExportTest, ThirtyFieldsPutTheHeadingBlockInColumnAD)
{
    QStringList columns;
    for (int i = 1; i <= 30; ++i)
        columns.append(QStringLiteral("%1 AS C%2").arg(i).arg(i, 2, 10, QLatin1Char('0')));
    TDDSet wide;
    wide.setCommandText(QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")));
    ASSERT_TRUE(wide.open());
    // The time is taken before the export, so the date written in the heading block can be
    // compared with it.
    const QDateTime before = QDateTime::currentDateTime();
    ExportListToExcel(&wide, QStringLiteral("  Üye (Liste): 2011  "));
    // The file name is the trimmed, upper-cased title without its punctuation, while the sheet
    // name below keeps the outer blanks and drops only the forbidden characters.
    const QString path
        = ProgramFolder(QStringLiteral("EXPORT")) + QStringLiteral("ÜYE LISTE 2011.xlsx");
    EXPECT_EQ(m_opened, QStringList{path});
    const XlsxSheet sheet = ReadFirstSheet(path);
    ASSERT_TRUE(sheet.ok);
    EXPECT_EQ(sheet.name, QStringLiteral("  Üye Liste 2011  "));
    // The heading block sits on rows 1 to 3, with the fixed text in A1 and the date and time in
    // the last column. The title is merged across all exported columns in row 3, field names are
    // in row 5 and data starts in row 6.
    EXPECT_EQ(sheet.cells.value(QStringLiteral("A1")), QStringLiteral("Vorlind"));
    EXPECT_EQ(sheet.cells.value(QStringLiteral("AD1")), ShortDateText(before.date()));
    // Only the length of the time cell is checked, because its value changes from run to run.
    EXPECT_EQ(sheet.cells.value(QStringLiteral("AD2")).size(), 8);
    EXPECT_EQ(sheet.merges, QStringList{QStringLiteral("A3:AD3")});
    EXPECT_EQ(sheet.cells.value(QStringLiteral("A3")), QStringLiteral("Üye (Liste): 2011"));
    EXPECT_EQ(sheet.cells.value(QStringLiteral("A5")), QStringLiteral("C01"));
    EXPECT_EQ(sheet.cells.value(QStringLiteral("AD5")), QStringLiteral("C30"));
    EXPECT_EQ(sheet.cells.value(QStringLiteral("AD6")), QStringLiteral("30"));
    // With a single data row the sum row follows straight after it, so the formula spans only AD6.
    EXPECT_EQ(sheet.formulas.value(QStringLiteral("AD7")), QStringLiteral("SUM(AD6:AD6)"));
}

TEST_P(SpreadsheetExportTest, CellsAndTheSumRowOfTheVisibleFields)
{
    // Hiding ID moves ADI to column A and leaves three exported columns, A to C.
    m_set->findField(QStringLiteral("ID"))->visible = false;
    ExportListToExcel(m_set.get(), QStringLiteral("Liste"));
    const XlsxSheet sheet
        = ReadFirstSheet(ProgramFolder(QStringLiteral("EXPORT")) + QStringLiteral("LISTE.xlsx"));
    ASSERT_TRUE(sheet.ok);
    // Hidden fields and passwords stay out: ADI, TUTAR, TARIH in A to C.
    EXPECT_EQ(sheet.cells.value(QStringLiteral("A5")), QStringLiteral("ADI"));
    EXPECT_EQ(sheet.cells.value(QStringLiteral("C5")), QStringLiteral("TARIH"));
    EXPECT_FALSE(sheet.cells.contains(QStringLiteral("D5")));
    EXPECT_EQ(sheet.cells.value(QStringLiteral("C1")), ShortDateText(QDate::currentDate()));
    EXPECT_EQ(sheet.merges, QStringList{QStringLiteral("A3:C3")});
    EXPECT_EQ(sheet.cells.value(QStringLiteral("A6")), QStringLiteral("Ali \"Kaptan\""));
    EXPECT_EQ(sheet.cells.value(QStringLiteral("A7")), QStringLiteral("Ayşe; Fatma\nİkinci satır"));
    // The null ADI of row 3 leaves no cell at all, rather than an empty text cell.
    EXPECT_FALSE(sheet.cells.contains(QStringLiteral("A8")));
    EXPECT_EQ(sheet.cells.value(QStringLiteral("B6")).toDouble(), 0.1);
    // Dates are dates (days since 1900), not texts.
    EXPECT_EQ(sheet.cells.value(QStringLiteral("C6")), QStringLiteral("40627"));
    // 2011-03-26 is day 40628, and 09:30 adds 9.5/24 of a day.
    EXPECT_DOUBLE_EQ(sheet.cells.value(QStringLiteral("C7")).toDouble(), 40628.0 + 9.5 / 24);
    // The sum row: the exact sum under the number column, a formula Excel keeps up to date.
    EXPECT_EQ(sheet.formulas.value(QStringLiteral("B9")), QStringLiteral("SUM(B6:B8)"));
    // The cached value is 0.1 + 0.2 + 1250.555 = 1250.855, so the file shows the total even before
    // any recalculation.
    EXPECT_EQ(sheet.cells.value(QStringLiteral("B9")).toDouble(), 1250.855);
    EXPECT_FALSE(sheet.formulas.contains(QStringLiteral("A9")));
    // Three data rows in 6 to 8 plus the sum row give 9 rows in all.
    EXPECT_EQ(sheet.rowCount, 9);
}

TEST_P(SpreadsheetExportTest, StationSettingsChooseTheFile)
{
    // With this station setting the list export is saved without calling the opener, and the file
    // comes out as TEST.xlsx rather than LISTE.xlsx.
    WriteStationConfig(QStringLiteral("Excel"), QStringLiteral("Exceli acmadan kaydet"),
                       QStringLiteral("1"));
    ExportListToExcel(m_set.get(), QStringLiteral("Liste"));
    EXPECT_TRUE(m_opened.isEmpty());
    EXPECT_TRUE(
        ReadFirstSheet(ProgramFolder(QStringLiteral("EXPORT")) + QStringLiteral("TEST.xlsx")).ok);

    // The data set export: every field but the password, on the sheet "Vorlind".
    m_set->findField(QStringLiteral("ID"))->visible = false;
    ExportDataSetToExcel(m_set.get(), QStringLiteral("Detay"));
    const XlsxSheet sheet
        = ReadFirstSheet(ProgramFolder(QStringLiteral("EXPORT")) + QStringLiteral("DETAY.xlsx"));
    ASSERT_TRUE(sheet.ok);
    EXPECT_EQ(sheet.name, QStringLiteral("Vorlind"));
    EXPECT_EQ(sheet.cells.value(QStringLiteral("A5")), QStringLiteral("ID"));
    // Unlike the list export, the data set export keeps the hidden ID column. Four columns are
    // exported (ID, ADI, TUTAR, TARIH), so the title merge ends in D.
    EXPECT_EQ(sheet.merges, QStringList{QStringLiteral("A3:D3")});

    TDDSet closed;
    // A data set that was never opened, or no data set at all, is refused with EException rather
    // than producing an empty file.
    EXPECT_THROW(ExportDataSetToExcel(&closed, QStringLiteral("Detay")), EException);
    EXPECT_THROW(ExportListToExcel(nullptr, QStringLiteral("Detay")), EException);
}

TEST_P(SpreadsheetExportTest, CsvFromTheCurrentRowWithQuotesDoubled)
{
    WriteStationConfig(QStringLiteral("Excel"), QStringLiteral("CSV formatinda kaydet"),
                       QStringLiteral("1"));
    // Row 1 is the second row, and the CSV export starts at the current row, so the Ali row does
    // not appear.
    ASSERT_TRUE(m_set->setCurrentRow(1));
    ExportListToExcel(m_set.get(), QStringLiteral("F101.rpr"));
    QFile file(ProgramFolder(QStringLiteral("EXPORT")) + QStringLiteral("F101.csv"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Every field is quoted and followed by a semicolon, including the last one, and each line
    // ends in CRLF. Embedded semicolons and line breaks stay inside the quotes. Numbers use a
    // decimal comma, dates use dd.MM.yyyy hh:mm:ss, nulls become empty quotes, and the fixed
    // leading bytes come before the text. SIFRESI is left out.
    const QByteArray expected
        = QByteArray("\xEF\xBB\xBF")
          + QStringLiteral(
                "\"ID\";\"ADI\";\"TUTAR\";\"TARIH\";\r\n"
                "\"2\";\"Ayşe; Fatma\nİkinci satır\";\"0,2\";\"26.03.2011 09:30:00\";\r\n"
                "\"3\";\"\";\"1250,555\";\"\";\r\n")
                .toUtf8();
    EXPECT_EQ(file.readAll(), expected);
    EXPECT_TRUE(m_opened.isEmpty());

    // This setting makes the CSV export call the opener with the path it wrote.
    WriteStationConfig(QStringLiteral("Excel"), QStringLiteral("CSV formatini Open Office ile ac"),
                       QStringLiteral("1"));
    ASSERT_TRUE(m_set->setCurrentRow(0));
    const QString path = ExportListToCsv(QStringLiteral("Liste"), m_set.get());
    EXPECT_EQ(m_opened, QStringList{path});
    QFile all(path);
    ASSERT_TRUE(all.open(QIODevice::ReadOnly));
    // A quote inside a value is doubled: Ali "Kaptan" becomes "Ali ""Kaptan""".
    EXPECT_TRUE(all.readAll().contains("\"Ali \"\"Kaptan\"\"\";"));
}

// The configuration's password settings hold hashes: an export of the configuration rows gives
// their other values but not those.
TEST_P(SpreadsheetExportTest, PasswordSettingsStayOutOfExports)
{
    WriteConfig(QStringLiteral("Sistem"), QStringLiteral("Sistem Şifresi"),
                QStringLiteral("$argon2id$v=19$m=65536,t=2,p=1$gizlihash"));
    WriteConfig(QStringLiteral("Raporlar"), QStringLiteral("Zaman Asimi Suresi"),
                QStringLiteral("777"));
    TDDSet config;
    // The data set is opened by table name, without a statement, so every CONFIG row and column is
    // exported.
    config.eTableName = QStringLiteral("CONFIG");
    ASSERT_TRUE(config.open());
    QFile file(ExportListToCsv(QStringLiteral("Ayarlar"), &config));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_TRUE(text.contains("777"));
    EXPECT_TRUE(text.contains(QStringLiteral("Sistem Şifresi").toUtf8()));
    // The password setting's name still appears, but its stored hash value does not.
    EXPECT_FALSE(text.contains("gizlihash"));
}

INSTANTIATE_DB_TEST(SpreadsheetExportTest);

} // namespace
