/*
 * Widget tests for the text report windows, run once per database backend through
 * INSTANTIATE_DB_TEST. TFCikti shows a report's lines with page-break marks, copies selected
 * lines, prints the raw lines to a printer, and prints on pages through a QPrinter whose PDF is
 * read back with the pdftotext and pdfinfo tools. IppStandIn serves printer names and collects raw
 * jobs. Modal dialogs block the call that opens them, so each test registers its handler with
 * OnNextModal or ClickOnNextModal before that call. Station settings are written with
 * WriteStationConfig before the window is built, and the report session is reset around every test
 * so no state carries over.
 */
#include "IppStandIn.h"
#include "XlsxReader.h"

#include <gtest/gtest.h>

#include "ModalDriver.h"

#include "reports/ExportFiles.h"
#include "reports/PrinterCodes.h"
#include "reports/ReportSession.h"
#include "reports/TextReport.h"
#include "reports/ui/ChoiceDialogs.h"
#include "reports/ui/Cikti.h"
#include "reports/ui/DosCikti.h"
#include "reports/ui/PrnComboBox.h"
#include "reports/ui/PrnSetup.h"
#include "reports/ui/ReportTextView.h"
#include "reports/ui/ReportWindows.h"
#include "support/DbFixture.h"
#include "support/QtPrinters.h"

#include "core/Session.h"
#include "core/settings/Config.h"
#include "core/settings/Paths.h"
#include "core/settings/StartupSettings.h"
#include "stdforms/ui/StdDev.h"

#include <QAction>
#include <QButtonGroup>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>

namespace {

// Runs pdftotext with "-" as output so the text arrives on stdout, with "-layout" by default to
// keep columns. It waits up to 30 seconds; if the tool cannot run, the text is empty and the
// checks fail instead of crashing.
QString pdfText(const QString &path, const QStringList &options = {QStringLiteral("-layout")})
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), options + QStringList{path, QStringLiteral("-")});
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Returns pdfinfo's "Page size:" line, or an empty string if there is none. Tests match width
// before height, so "842 x 595" is the landscape form of "595 x 842".
QString pdfPageSize(const QString &path)
{
    QProcess process;
    process.start(QStringLiteral("pdfinfo"), {path});
    process.waitForFinished(30000);
    for (const QString &line :
         QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("Page size:")))
            return line;
    }
    return {};
}

// A report of `count` lines under a heading and its underline.
QStringList reportLines(int count, int width = 40)
{
    // The heading starts with two printer codes, which the window hides (VisibleLines) but raw
    // printing keeps. The underline is " ----- " plus width - 7 dashes, so it is exactly `width`
    // long: 150 for the wide test, whose landscape question quotes 150. With 3 heading lines,
    // reportLines(45) has 48 lines and reportLines(117) has 120.
    QStringList lines
        = {QString(PrinterCode(27)) + PrinterCode(15) + QStringLiteral(" Satış Listesi"),
           QStringLiteral(" Kodu  Adı"),
           QStringLiteral(" ----- ") + QString(width - 7, QLatin1Char('-'))};
    for (int i = 1; i <= count; ++i)
        lines.append(QStringLiteral(" %1 Çalışan %2").arg(i, 5).arg(i));
    return lines;
}

class ReportWindowTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // Returns before touching the report session when the database fixture failed or skipped.
        if (HasFatalFailure() || IsSkipped())
            return;
        ResetReportSession();
        RegisterReportWindows();
    }
    void TearDown() override
    {
        // Clears the text-report output hook and resets the session, so a later test starts
        // without either.
        SetTextReportOutputs(nullptr);
        ResetReportSession();
        DbTest::TearDown();
    }
};

TEST_P(ReportWindowTest, TheOutputWindowShowsTheTextWithItsPageBreaks)
{
    WriteStationConfig(QStringLiteral("Printer"), QStringLiteral("Windows Çıktısında Satır Sayısı"),
                       QStringLiteral("20"));
    const QStringList lines = reportLines(45);
    TFCikti window(QStringLiteral("SATIS.RPR"), lines);
    window.show();
    QApplication::processEvents();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("SATIS.RPR"));
    EXPECT_EQ(window.ESS->value(), 20);
    EXPECT_EQ(window.MEdit, nullptr);
    EXPECT_EQ(window.M->lines(), VisibleLines(lines));
    EXPECT_EQ(window.M->pageStarts(), (QList<int>{20, 40}));
    // The dashed line is drawn where page 2 starts.
    const int y = window.M->lineTop(20);
    const QImage shot = window.M->viewport()->grab().toImage();
    bool dashed = false;
    // Scans the row of the page-2 boundary and one row on each side for any pixel of the break
    // colour. The bounds keep the rows inside the grabbed image.
    for (int row = std::max(0, y - 1); row <= y + 1 && row < shot.height(); ++row) {
        for (int x = 0; x < shot.width(); ++x)
            dashed = dashed || shot.pixelColor(x, row) == QColor(0x4a, 0x7f, 0xb0);
    }
    EXPECT_TRUE(dashed);
    // Lines are selected with the keyboard and copied.
    window.M->setFocus();
    // Ctrl+Home goes to the first line and Shift+Down extends the selection to the second, so
    // Ctrl+C copies two visible lines joined by a newline.
    QTest::keyClick(window.M, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(window.M, Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(window.M, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(),
              VisibleLines(lines).mid(0, 2).join(QLatin1Char('\n')));
    // Raw printing sends the report's own lines, printer codes included.
    EXPECT_EQ(window.currentLines(), lines);
    // The function keys work: F9 closes.
    window.activateWindow();
    // The key reaches the window only once it is active, so the test waits before pressing F9.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(window.M, Qt::Key_F9);
    EXPECT_FALSE(window.isVisible());
}

TEST_P(ReportWindowTest, AnEditableOutputWindowPrintsWhatWasTyped)
{
    // The flag is read while the window is built, so it is lowered only around the constructor and
    // restored for later tests.
    Startup.previewsLocked = false;
    TFCikti window(QStringLiteral("SATIS.RPR"), reportLines(3));
    Startup.previewsLocked = true;
    window.show();
    ASSERT_NE(window.MEdit, nullptr);
    EXPECT_FALSE(window.M->isVisible());
    // Before any typing, currentLines still returns the original lines with their codes. After
    // typing, it comes from the editor's visible text, which is why the first line then lacks the
    // codes.
    EXPECT_EQ(window.currentLines(), reportLines(3));
    window.MEdit->appendPlainText(QStringLiteral("ek"));
    EXPECT_EQ(window.currentLines().first(), QStringLiteral(" Satış Listesi"));
    EXPECT_EQ(window.currentLines().last(), QStringLiteral("ek"));
}

TEST_P(ReportWindowTest, PagePrintingToPdf)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("rapor.pdf"));
    WriteStationConfig(QStringLiteral("Printer"), QStringLiteral("Windows Çıktısında Satır Sayısı"),
                       QStringLiteral("50"));
    TFCikti window(QStringLiteral("SATIS.RPR"), reportLines(117));
    window.show();
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    ASSERT_TRUE(window.printOnPages(printer));
    const QString text = pdfText(path);
    // pdftotext ends every page with a form feed; SkipEmptyParts drops the empty piece after the
    // last one.
    const QStringList pages = text.split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    // 120 lines, 50 to a page.
    ASSERT_EQ(pages.size(), 3) << text.toStdString();
    EXPECT_TRUE(pages.at(0).contains(QStringLiteral("Satış Listesi")));
    EXPECT_TRUE(pages.at(0).contains(QStringLiteral("Sayfa : 1")));
    EXPECT_TRUE(pages.at(1).contains(QStringLiteral("Sayfa : 2")));
    EXPECT_TRUE(pages.at(2).contains(QStringLiteral("Sayfa : 3")));
    // Each later page starts with the column headings.
    EXPECT_TRUE(pages.at(1).trimmed().startsWith(QStringLiteral("Kodu")));
    EXPECT_TRUE(pages.at(2).trimmed().startsWith(QStringLiteral("Kodu")));
    EXPECT_TRUE(pages.at(1).contains(QStringLiteral("48 Çalışan 48")));
    EXPECT_TRUE(pages.at(2).contains(QStringLiteral("117 Çalışan 117")));
    EXPECT_FALSE(text.contains(PrinterCode(27)));
    EXPECT_TRUE(m_prompts.questions.isEmpty());
    EXPECT_TRUE(pdfPageSize(path).contains(QStringLiteral("595 x 842")));
}

TEST_P(ReportWindowTest, WideReportsOfferLandscape)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("genis.pdf"));
    TFCikti window(QStringLiteral("GENIS"), reportLines(10, 150));
    window.show();
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    // Queued answers are used for the questions asked, and the questions asked are recorded for
    // the check below.
    m_prompts.answers = {UserPrompts::Answer::Yes};
    ASSERT_TRUE(window.printOnPages(printer));
    EXPECT_EQ(
        m_prompts.questions,
        QStringList{QStringLiteral("150 : Rapor genişliği çok fazla, yatay baskı yapılsın mı ?")});
    EXPECT_TRUE(pdfPageSize(path).contains(QStringLiteral("842 x 595")));
    // The longest line is printed whole.
    EXPECT_TRUE(pdfText(path, {QStringLiteral("-raw")}).contains(QString(142, QLatin1Char('-'))));
}

// The server reports four names but the box lists three, leaving out "Rendering Subsystem", and it
// selects the server's default.
TEST_P(ReportWindowTest, PrintersComeFromThePrintServer)
{
    IppStandIn server({QStringLiteral("Rendering Subsystem"), QStringLiteral("Epson_LX"),
                       QStringLiteral("Oki_320"), QStringLiteral("Oki_321")},
                      QStringLiteral("Oki_320"));
    ASSERT_TRUE(server.isListening());
    TPrnComboBox box;
    QStringList names;
    for (int i = 0; i < box.count(); ++i)
        names.append(box.itemText(i));
    EXPECT_EQ(names, (QStringList{QStringLiteral("Epson_LX"), QStringLiteral("Oki_320"),
                                  QStringLiteral("Oki_321")}));
    EXPECT_EQ(box.selectedPrinter(), QStringLiteral("Oki_320"));
    // With Oki_320 selected, "Oki" moves the selection to Oki_321. A name with no match returns
    // false.
    EXPECT_TRUE(box.selectPrinter(QStringLiteral("Oki")));
    EXPECT_EQ(box.selectedPrinter(), QStringLiteral("Oki_321"));
    EXPECT_FALSE(box.selectPrinter(QStringLiteral("HP")));

    // A known printer needs no dialog; another name asks.
    EXPECT_EQ(ChooseRawPrinter(QStringLiteral("Epson_LX"), nullptr), QStringLiteral("Epson_LX"));
    OnNextModal([](QWidget *dialog) {
        auto *choice = qobject_cast<TFDosCikti *>(dialog);
        ASSERT_NE(choice, nullptr);
        EXPECT_EQ(choice->windowTitle(), QStringLiteral("Yazici Seçimi"));
        choice->PCB->setCurrentIndex(0);
        choice->BtnYazdir->click();
    });
    EXPECT_EQ(ChooseRawPrinter(QStringLiteral("HP"), nullptr), QStringLiteral("Epson_LX"));
    ClickOnNextModal(QStringLiteral("BtnVazgec"));
    EXPECT_EQ(ChooseRawPrinter(QString(), nullptr), QString());
}

// With the narrow-text and page-break commands turned off, the job holds only the line: its two
// printer codes as raw bytes, the text as encoded for the printer, and CR LF.
TEST_P(ReportWindowTest, TextPrintingFromTheWindowSendsTheCodes)
{
    IppStandIn server({QStringLiteral("Epson_LX")}, QStringLiteral("Epson_LX"));
    ASSERT_TRUE(server.isListening());
    WriteStationConfig(QStringLiteral("Printer"),
                       QStringLiteral("DOS Çıktısında Dar Yazı Komutu Gönder"),
                       QStringLiteral("0"));
    WriteStationConfig(QStringLiteral("Printer"), QStringLiteral("Sayfa Sonu Komutu Gonder"),
                       QStringLiteral("0"));
    TFCikti window(QStringLiteral("SATIS.RPR"),
                   {QString(PrinterCode(27)) + PrinterCode(71) + QStringLiteral("Gül")});
    window.show();
    // Answers the printer choice that AText opens.
    ClickOnNextModal(QStringLiteral("BtnYazdir"));
    window.AText->trigger();
    ASSERT_EQ(server.jobs().size(), 1);
    EXPECT_EQ(server.jobs().first().data, QByteArray("\x1BGG\x81l\r\n"));
    EXPECT_TRUE(window.AText->isEnabled());
}

TEST_P(ReportWindowTest, TheSettingsDialogStoresTheStationsChoices)
{
    TFCikti window(QStringLiteral("SATIS.RPR"), reportLines(5));
    window.show();
    TFPrnSetup setup;
    setup.show();
    // These are the values the dialog shows when the station has nothing stored.
    EXPECT_EQ(setup.CBDosSatir->currentText(), QStringLiteral("55"));
    EXPECT_EQ(setup.EDarYazi->text(), QStringLiteral("027015"));
    setup.CBWinSatir->setCurrentText(QStringLiteral("60"));
    setup.CBWinFontSize->setCurrentText(QStringLiteral("11"));
    setup.CBDosSatir->setCurrentText(QStringLiteral("47"));
    setup.EDarYazi->clear();
    setup.CBKodSayfasi->setCurrentText(QStringLiteral("CP850"));
    setup.findChild<QRadioButton *>(QStringLiteral("RBCikti2"))->setChecked(true);
    setup.postButton()->click();
    EXPECT_EQ(setup.result(), QDialog::Accepted);
    const QString printer = QStringLiteral("Printer");
    EXPECT_EQ(
        ReadStationConfig(printer, QStringLiteral("Windows Çıktısında Satır Sayısı"), QString()),
        QStringLiteral("60"));
    EXPECT_EQ(ReadStationConfig(printer, QStringLiteral("DOS Çıktı Satır Sayısı"), QString()),
              QStringLiteral("47"));
    // Reading with "x" as the default proves the cleared field was stored as an empty value rather
    // than left absent.
    EXPECT_EQ(
        ReadStationConfig(printer, QStringLiteral("DOS Çıktı Dar Yazı Modu"), QStringLiteral("x")),
        QString());
    EXPECT_EQ(ReadStationConfig(printer, QStringLiteral("DOS Çıktısı Kod Sayfası"), QString()),
              QStringLiteral("CP850"));
    // Checking RBCikti2 makes the output kind 2.
    EXPECT_EQ(OutputKind(), 2);
    // The open output window takes the new page settings.
    EXPECT_EQ(window.ESS->value(), 60);
    EXPECT_EQ(window.EFB->value(), 11);
    EXPECT_EQ(window.M->linesPerPage(), 60);
}

// A standard form over a table of sales, for the list commands.
class TFSatisListe : public TFStdDev
{
public:
    // Lists table SATIS ordered by KODU with three columns, the ADI column hidden.
    TFSatisListe()
    {
        setObjectName(QStringLiteral("FSatisListesi"));
        setWindowTitle(QStringLiteral("Satış Listesi"));
        tDBG->eTableName = QStringLiteral("SATIS");
        tDBG->eOrder = QStringLiteral("KODU");
        DBG->setColumns(
            {GridColumn::text(QStringLiteral("KODU"), QStringLiteral("Kodu"), 48),
             GridColumn::number(QStringLiteral("TUTAR"), QStringLiteral("Tutar"), QString(), 96),
             GridColumn::text(QStringLiteral("ADI"), QStringLiteral("Adı"), 80).hidden()});
    }
};

TEST_P(ReportWindowTest, StandardFormsListAndExportThroughTheReports)
{
    exec(QStringLiteral(
        "CREATE TABLE SATIS (KODU VARCHAR(10) NOT NULL PRIMARY KEY, ADI VARCHAR(30), "
        "TUTAR NUMERIC(19,4))"));
    exec(QStringLiteral(
        "INSERT INTO SATIS (KODU, ADI, TUTAR) VALUES ('A', 'Çiçek', 1500.5), ('B', 'Gül', 20)"));
    // This setting adds the "Listelenen" count line at the foot of the list.
    WriteStationConfig(QStringLiteral("Rapor Ciktisi"), QStringLiteral("Listelenen Kismi Yazsin"),
                       QStringLiteral("1"));
    // Set before the form is built; the test then expects the list action to be visible.
    UserLevel = 9;
    TFSatisListe form;
    form.show();
    ASSERT_TRUE(form.tDBG->isActive() || form.tDBG->open());
    QAction *list = form.findChild<QAction *>(QStringLiteral("AListele"));
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->isVisible());
    QStringList shown;
    // The output kind first ("Ekran I"), then the output window.
    OnNextModal([&shown](QWidget *dialog) {
        auto *kinds = qobject_cast<TFLCTuru *>(dialog);
        ASSERT_NE(kinds, nullptr);
        OnNextModal([&shown](QWidget *dialog) {
            auto *window = qobject_cast<TFCikti *>(dialog);
            ASSERT_NE(window, nullptr);
            shown = window->M->lines();
            window->close();
        });
        kinds->Choices->button(0)->click();
        kinds->BtnRaporla->click();
    });
    list->trigger();
    // The list file is named from the first eight characters of the form's object name
    // ("FSatisLi").
    EXPECT_TRUE(
        QFile::exists(ProgramFolder(QStringLiteral("Tsr")) + QStringLiteral("FSatisLi.Lst")));
    ASSERT_GE(shown.size(), 14);
    EXPECT_EQ(shown.at(4), QStringLiteral(" Satış Listesi"));
    // Widths from the form's columns (48 and 96 pixels); the hidden column stays out. In
    // Turkish the number column is right-aligned (">") and not totalled.
    EXPECT_EQ(shown.at(6), QStringLiteral(" Kodu   Tutar       "));
    EXPECT_EQ(shown.at(7), QStringLiteral(" ------ ------------"));
    // At 8 pixels per character, the 48- and 96-pixel columns are 6 and 12 characters wide,
    // matching the dash runs. With no format, 1500.5 shows rounded to the whole 1.501.
    EXPECT_EQ(shown.at(8), QStringLiteral(" A             1.501 "));
    EXPECT_EQ(shown.at(9), QStringLiteral(" B                20 "));
    EXPECT_EQ(shown.at(10), QStringLiteral(" ===================="));
    EXPECT_EQ(shown.at(13), QStringLiteral(" _______________"));
    EXPECT_EQ(shown.at(14), QStringLiteral(" Listelenen    2"));
    EXPECT_EQ(ReportTitleText, QStringLiteral("Satış Listesi"));

    // "Vorlind Excele Aktarım" sends the columns the grid shows, and then shows every field again.
    QStringList opened;
    // The exported workbook is recorded instead of opened, and the opener is reset after the
    // export.
    SetExportedFileOpener([&opened](const QString &path) { opened.append(path); });
    QAction *excel = form.findChild<QAction *>(QStringLiteral("AElExcel"));
    ASSERT_NE(excel, nullptr);
    excel->trigger();
    SetExportedFileOpener(nullptr);
    // The file name is the window title in capitals, in the EXPORT folder.
    const QString workbook
        = ProgramFolder(QStringLiteral("EXPORT")) + QStringLiteral("SATIŞ LISTESI.xlsx");
    EXPECT_EQ(opened, QStringList{workbook});
    const XlsxSheet sheet = ReadFirstSheet(workbook);
    EXPECT_EQ(sheet.cells.value(QStringLiteral("A5")), QStringLiteral("KODU"));
    EXPECT_EQ(sheet.cells.value(QStringLiteral("B5")), QStringLiteral("TUTAR"));
    // Headings sit on row 5 and only for visible columns, so C5 is absent. B8 holds 1500.5 + 20 =
    // 1520.5.
    EXPECT_FALSE(sheet.cells.contains(QStringLiteral("C5")));
    EXPECT_EQ(sheet.cells.value(QStringLiteral("B8")).toDouble(), 1520.5);
    // After the export the hidden field is visible again.
    EXPECT_TRUE(form.tDBG->findField(QStringLiteral("ADI"))->visible);
}

// Creates one instance of each TEST_P for every database the fixture provides.
INSTANTIATE_DB_TEST(ReportWindowTest);

} // namespace
