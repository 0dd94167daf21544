/*
 * Tests the raw text print path in layers. PaginateRawLines splits a line list into pages, ending
 * each page with a form feed and repeating the heading lines after each break. RawJobBytes encodes
 * lines into code-page bytes with CRLF endings. TTranPrn sends a prepared file to an IppStandIn
 * server as one raw job and fires its event callbacks. PrintLinesRaw joins these with the
 * station's settings and is run on both database backends. Each server-backed test starts its own
 * IppStandIn and checks only the jobs that server received.
 */
#include "IppStandIn.h"

#include "reports/PrinterCodes.h"
#include "reports/RawPrint.h"
#include "reports/TranPrn.h"
#include "support/DbFixture.h"
#include "support/QtPrinters.h"

#include "core/settings/Config.h"
#include "core/settings/Paths.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Tests find page ends by a line ending in this character, so it is built with PrinterCode to
// match what the paginator appends.
const QChar kFormFeed = PrinterCode(12);

// 120 lines; line 6 underlines the column titles of line 5.
QStringList reportOf120Lines()
{
    QStringList lines;
    for (int i = 0; i < 120; ++i)
        lines.append(QStringLiteral("satir %1").arg(i));
    lines[5] = QStringLiteral(" Kodu  Adı");
    lines[6] = QStringLiteral(" ----- -----");
    return lines;
}

// Returns the index of every line ending in a form feed, including the lone form feed that closes
// a job.
QList<qsizetype> formFeedLines(const QStringList &lines)
{
    QList<qsizetype> found;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines.at(i).endsWith(kFormFeed))
            found.append(i);
    }
    return found;
}

TEST(RawPrintTest, PagesBreakWithTheHeadingsRepeated)
{
    // Worked through: rows 0..54 (55 lines) make page one, with the form feed on satir 54. From
    // row 55, satir k sits at row k+2 until the break on row 108 (satir 106). After that it sits
    // at k+4, so satir 119 lands on row 123 and the closing form feed on row 124.
    RawPrintSettings settings;
    settings.linesPerPage = 55;
    const QStringList job = PaginateRawLines(reportOf120Lines(), {}, settings);
    // The condensed start on the first line, 2 heading lines after each of the 2 breaks, and
    // the last line with its form feed.
    ASSERT_EQ(job.size(), 120 + 4 + 1);
    // The condensed code is appended to the first line rather than given its own row, so it adds
    // nothing to the size.
    EXPECT_EQ(job.first(), QStringLiteral("satir 0") + PrinterCode(15));
    // Breaks fall on every multiple of 54 in the growing list.
    EXPECT_EQ(formFeedLines(job), (QList<qsizetype>{54, 108, 124}));
    EXPECT_EQ(job.at(54), QStringLiteral("satir 54") + kFormFeed);
    EXPECT_EQ(job.mid(55, 3),
              (QStringList{QStringLiteral(" Kodu  Adı"), QStringLiteral(" ----- -----"),
                           QStringLiteral("satir 55")}));
    EXPECT_EQ(job.at(108), QStringLiteral("satir 106") + kFormFeed);
    EXPECT_EQ(job.mid(109, 2),
              (QStringList{QStringLiteral(" Kodu  Adı"), QStringLiteral(" ----- -----")}));
    // The final form feed stands alone as a line, which is the +1 in the size.
    EXPECT_EQ(job.last(), QString(kFormFeed));
}

TEST(RawPrintTest, ShortPageLengthsMeanNoBreaks)
{
    // Page lengths of 0, 1 and 2 give no breaks. With the condensed start and the final form feed
    // turned off, the output must equal the input exactly.
    for (const int lines : {0, 1, 2}) {
        RawPrintSettings settings;
        settings.linesPerPage = lines;
        settings.condensedStart = false;
        settings.formFeedAtEnd = false;
        const QStringList job = PaginateRawLines(reportOf120Lines(), {}, settings);
        EXPECT_EQ(job, reportOf120Lines()) << lines;
    }
    // Headings given by the report win over the ones the job would find.
    RawPrintSettings settings;
    settings.linesPerPage = 10;
    settings.condensedStart = false;
    const QStringList job = PaginateRawLines(
        reportOf120Lines(), {QStringLiteral("B1"), QStringLiteral("B2")}, settings);
    EXPECT_EQ(job.mid(9, 3), (QStringList{QStringLiteral("satir 9") + kFormFeed,
                                          QStringLiteral("B1"), QStringLiteral("B2")}));
    // An empty report yields an empty job, with no form feed even though formFeedAtEnd is still at
    // its default.
    EXPECT_TRUE(PaginateRawLines({}, {}, settings).isEmpty());
}

TEST(RawPrintTest, JobBytesAreInTheCodePage)
{
    // Under the default code page each Turkish letter becomes one byte and the printer codes pass
    // through unchanged. A character the code page lacks, the euro sign here, becomes '?'.
    RawPrintSettings settings;
    const QByteArray bytes
        = RawJobBytes({QStringLiteral("ğĞıİşŞçÇöÖüÜ"),
                       QString(PrinterCode(27)) + PrinterCode(71) + QStringLiteral("€x")},
                      settings);
    const QByteArray expected("\xA7\xA6\x8D\x98\x9F\x9E\x87\x80\x94\x99\x81\x9A\r\n"
                              "\x1B\x47?x\r\n");
    // Comparing hex dumps makes a failure show which byte differs.
    EXPECT_EQ(bytes.toHex(' '), expected.toHex(' '));
    // Changing only the code page changes the bytes produced for the same letters.
    settings.codepage = "CP1254";
    EXPECT_EQ(RawJobBytes({QStringLiteral("ğş")}, settings), QByteArray("\xF0\xFE\r\n"));
}

class TranPrnTest : public ::testing::Test
{
protected:
    // Writes m_bytes to job.txt in a fresh temporary directory before each test, so every test
    // prints the same file.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_file = m_dir.filePath(QStringLiteral("job.txt"));
        QFile file(m_file);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(m_bytes);
    }

    QTemporaryDir m_dir;
    QString m_file;
    // The 9 control and text bytes plus 10000 'x' make a 10009-byte file, the count the byte-read
    // callback must reach.
    const QByteArray m_bytes = QByteArray("\x0F"
                                          "abc\r\n\x0C\r\n",
                                          9)
                               + QByteArray(10000, 'x');
};

TEST_F(TranPrnTest, TheFileGoesAsOneRawJob)
{
    // The server's default printer is Oki, so the job landing on Epson_LX shows that PrinterName
    // is used rather than the default.
    IppStandIn server({QStringLiteral("Epson_LX"), QStringLiteral("Oki")}, QStringLiteral("Oki"));
    ASSERT_TRUE(server.isListening());
    TTranPrn printer;
    printer.FileName = m_file;
    printer.PrinterName = QStringLiteral("Epson_LX");
    printer.DocumentName = QStringLiteral("Döküm");
    QStringList events;
    int bytesRead = 0;
    printer.OnBeforePrint = [&](TTranPrn &) { events.append(QStringLiteral("before")); };
    printer.OnAfterPrint = [&](TTranPrn &) { events.append(QStringLiteral("after")); };
    // Fires once per byte read from the file.
    printer.OnAfterReadByte = [&](TTranPrn &) { ++bytesRead; };
    ASSERT_TRUE(printer.Print()) << printer.lastError().toStdString();
    EXPECT_EQ(events, (QStringList{QStringLiteral("before"), QStringLiteral("after")}));
    EXPECT_EQ(bytesRead, m_bytes.size());
    const QList<IppStandIn::Job> jobs = server.jobs();
    ASSERT_EQ(jobs.size(), 1);
    EXPECT_EQ(jobs.first().printer, QStringLiteral("Epson_LX"));
    EXPECT_EQ(jobs.first().title, QStringLiteral("Döküm"));
    // The raw format tells the server to pass the bytes through unchanged, which the data
    // comparison below relies on.
    EXPECT_EQ(jobs.first().format, QStringLiteral("application/vnd.cups-raw"));
    EXPECT_EQ(jobs.first().data, m_bytes);
}

TEST_F(TranPrnTest, FailuresGoToTheirEvents)
{
    IppStandIn server({QStringLiteral("Epson_LX")}, QString());
    ASSERT_TRUE(server.isListening());
    QStringList reported;
    TTranPrn printer;
    printer.DefaultMessage = false;
    printer.FileName = m_file;
    printer.OnOpenPrinterError
        = [&](TTranPrn &p) { reported.append(QStringLiteral("printer ") + p.lastError()); };
    printer.OnOpenFileError
        = [&](TTranPrn &p) { reported.append(QStringLiteral("file ") + p.lastError()); };
    printer.OnWritePrinterError
        = [&](TTranPrn &p) { reported.append(QStringLiteral("write ") + p.lastError()); };

    // An unknown printer name fails at the OpenPrinter stage.
    printer.PrinterName = QStringLiteral("Yok");
    EXPECT_FALSE(printer.Print());
    printer.PrinterName = QStringLiteral("Epson_LX");
    // With the printer found but the file missing, the job already created on the server is
    // cancelled, hence one cancelled job.
    printer.FileName = m_dir.filePath(QStringLiteral("missing.txt"));
    EXPECT_FALSE(printer.Print());
    EXPECT_EQ(server.cancelledJobs(), 1);
    printer.FileName = m_file;
    // The server refusing the document makes the failure surface at the EndDocPrinter stage.
    server.refuseDocuments(true);
    EXPECT_FALSE(printer.Print());
    // Exactly three reports means each failure fired one event and no other.
    ASSERT_EQ(reported.size(), 3);
    EXPECT_TRUE(reported.at(0).startsWith(QStringLiteral("printer Error:OpenPrinter!")))
        << reported.at(0).toStdString();
    EXPECT_TRUE(reported.at(1).startsWith(QStringLiteral("file Error:OpenFile!")))
        << reported.at(1).toStdString();
    EXPECT_TRUE(reported.at(2).startsWith(QStringLiteral("write Error:EndDocPrinter!")))
        << reported.at(2).toStdString();
}

// The whole raw path with the station's settings, on both backends.
class RawPrintJobTest : public DbTest
{
};

TEST_P(RawPrintJobTest, PrintLinesRawSendsTheCodePageBytesAndKeepsTheFile)
{
    IppStandIn server({QStringLiteral("Epson_LX")}, QString());
    ASSERT_TRUE(server.isListening());
    // A line count of 0 turns page breaks off, so the expected bytes are the two encoded lines and
    // the closing form feed. The first line carries the same code the first test expects.
    WriteStationConfig(QStringLiteral("Printer"), QStringLiteral("DOS Çıktı Satır Sayısı"),
                       QStringLiteral("0"));
    const QStringList lines = {QStringLiteral("Çalışan Öğrenci"), QStringLiteral("İş ğüş")};
    ASSERT_TRUE(PrintLinesRaw(lines, {}, QStringLiteral("Epson_LX")));
    const QByteArray expected("\x80"
                              "al\x8D\x9F"
                              "an \x99\xA7renci\x0F\r\n"
                              "\x98\x9F \xA7\x81\x9F\r\n"
                              "\x0C\r\n");
    ASSERT_EQ(server.jobs().size(), 1);
    EXPECT_EQ(server.jobs().first().data.toHex(' '), expected.toHex(' '));
    // The sent bytes are also kept on disk as Temp/Dokum0.Txt.
    QFile kept(ProgramFolder(QStringLiteral("Temp")) + QStringLiteral("Dokum0.Txt"));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), expected);
    EXPECT_TRUE(m_prompts.errors.isEmpty());
}

TEST_P(RawPrintJobTest, AFailedJobIsShownWithItsFile)
{
    IppStandIn server({QStringLiteral("Epson_LX")}, QString());
    ASSERT_TRUE(server.isListening());
    // Başka is not on the server, so the one error prompt must name the OpenPrinter failure and
    // the kept file's path, and the file must stay.
    EXPECT_FALSE(PrintLinesRaw({QStringLiteral("x")}, {}, QStringLiteral("Başka")));
    ASSERT_EQ(m_prompts.errors.size(), 1);
    EXPECT_TRUE(m_prompts.errors.first().contains(QStringLiteral("Error:OpenPrinter!")));
    const QString file = ProgramFolder(QStringLiteral("Temp")) + QStringLiteral("Dokum0.Txt");
    EXPECT_TRUE(m_prompts.errors.first().contains(file));
    EXPECT_TRUE(QFile::exists(file));
}

TEST_P(RawPrintJobTest, OneJobAtATime)
{
    IppStandIn server({QStringLiteral("Epson_LX")}, QString());
    ASSERT_TRUE(server.isListening());
    bool secondSent = true;
    bool tried = false;
    // TranPrn1 returns the same object on each call. The hook tries a second print during the
    // first job's first byte, while RawPrintBusy is true.
    TranPrn1().OnAfterReadByte = [&](TTranPrn &) {
        if (tried)
            return;
        tried = true;
        EXPECT_TRUE(RawPrintBusy());
        secondSent = PrintLinesRaw({QStringLiteral("ikinci")}, {}, QStringLiteral("Epson_LX"));
    };
    EXPECT_TRUE(PrintLinesRaw({QStringLiteral("birinci")}, {}, QStringLiteral("Epson_LX")));
    // The hook is cleared because TranPrn1 outlives this test and would otherwise fire in later
    // ones.
    TranPrn1().OnAfterReadByte = nullptr;
    // The refused second print returns false, leaves one job on the server and gives exactly one
    // warning.
    EXPECT_FALSE(secondSent);
    EXPECT_FALSE(RawPrintBusy());
    EXPECT_EQ(server.jobs().size(), 1);
    EXPECT_EQ(m_prompts.warnings.size(), 1);
}

// Runs each RawPrintJobTest case once per database backend.
INSTANTIATE_DB_TEST(RawPrintJobTest);

} // namespace
