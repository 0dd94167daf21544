/*
 * Turns report lines into a raw printer job. The station settings are read, the lines paginated
 * with form feeds and repeated headings, encoded byte by byte in the code page, written to a temp
 * file and handed to TranPrn1. g_busy lets PrintLinesRaw send only one job at a time, and each
 * return after it is set clears it.
 */
#include "reports/RawPrint.h"

#include "reports/PrinterCodes.h"
#include "reports/TranPrn.h"

#include "core/Prompts.h"
#include "core/Translate.h"
#include "core/db/WaitCursor.h"
#include "core/settings/Config.h"
#include "core/settings/Paths.h"

#include <QFile>

namespace {

bool g_busy = false;

bool isHeadingUnderline(const QString &line)
{
    const QString visible = VisibleText(line);
    // Codes are removed first, so a printer code between the dashes does not hide an underline.
    return visible.contains(QLatin1String("-- --")) || visible.contains(QLatin1String("--  --"));
}

// "Temp/Dokum<n>.Txt" with the smallest n whose file can be written.
QString writePrintFile(const QByteArray &bytes, QString *error)
{
    const QString folder = ProgramFolder(QStringLiteral("Temp"));
    for (int n = 0; n < 1000; ++n) {
        QFile file(folder + QStringLiteral("Dokum%1.Txt").arg(n));
        // A file that cannot be opened is skipped for the next number; a failed write ends the
        // search with that file's error.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            continue;
        if (file.write(bytes) == bytes.size() && file.flush())
            return file.fileName();
        *error = file.fileName() + QStringLiteral(": ") + file.errorString();
        return {};
    }
    *error = folder + QStringLiteral(": yazdırma dosyası oluşturulamadı.");
    return {};
}

} // namespace

RawPrintSettings ReadRawPrintSettings()
{
    const QString section = QStringLiteral("Printer");
    RawPrintSettings settings;
    settings.condensedStart
        = ReadStationConfig(section, QStringLiteral("DOS Çıktısında Dar Yazı Komutu Gönder"),
                            QStringLiteral("1"))
          == QLatin1String("1");
    bool ok = false;
    settings.linesPerPage
        = ReadStationConfig(section, QStringLiteral("DOS Çıktı Satır Sayısı"), QStringLiteral("55"))
              .trimmed()
              .toInt(&ok);
    // A count that is not a number becomes 0, which turns page breaks off.
    if (!ok)
        settings.linesPerPage = 0;
    settings.formFeedAtEnd = ReadStationConfig(section, QStringLiteral("Sayfa Sonu Komutu Gonder"),
                                               QStringLiteral("1"))
                             == QLatin1String("1");
    const QString codepage = ReadStationConfig(section, QStringLiteral("DOS Çıktısı Kod Sayfası"),
                                               QStringLiteral("CP857"))
                                 .trimmed();
    // An empty setting falls back to CP857; an unknown page is replaced later, in RawJobBytes.
    settings.codepage = codepage.isEmpty() ? QByteArrayLiteral("CP857") : codepage.toLatin1();
    return settings;
}

QStringList PaginateRawLines(QStringList lines, PageHeadings headings,
                             const RawPrintSettings &settings)
{
    if (lines.isEmpty())
        return lines;
    if (settings.condensedStart)
        lines[0] += PrinterCode(15);
    const int page = settings.linesPerPage;
    bool known = headings.known();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // The underline is looked for before the break test, so a heading found on a break line is
        // already repeated there; once headings are known, no later line is tested.
        if (!known && i > 2 && isHeadingUnderline(lines.at(i))) {
            headings = {lines.at(i - 1), lines.at(i)};
            known = true;
        }
        if (page >= 3 && i != 0 && i % (page - 1) == 0 && i != lines.size() - 1) {
            lines[i] += PrinterCode(12);
            if (known) {
                lines.insert(i + 1, headings.line1);
                lines.insert(i + 2, headings.line2);
            }
        }
    }
    if (settings.formFeedAtEnd)
        lines.append(QString(PrinterCode(12)));
    return lines;
}

QByteArray RawJobBytes(const QStringList &lines, const RawPrintSettings &settings)
{
    CodepageEncoder encoder(settings.codepage);
    if (!encoder.isValid())
        encoder = CodepageEncoder("CP857");
    QByteArray bytes;
    for (const QString &line : lines) {
        bytes += encoder.encode(line);
        bytes += "\r\n";
    }
    return bytes;
}

bool PrintLinesRaw(const QStringList &lines, const PageHeadings &headings,
                   const QString &printerName)
{
    if (lines.isEmpty())
        return false;
    if (g_busy) {
        ShowWarning(QStringLiteral("Bir yazdırma işi gönderiliyor; bitmesini bekleyiniz."));
        return false;
    }
    g_busy = true;
    const RawPrintSettings settings = ReadRawPrintSettings();
    const QByteArray bytes = RawJobBytes(PaginateRawLines(lines, headings, settings), settings);
    QString error;
    const QString path = writePrintFile(bytes, &error);
    if (path.isEmpty()) {
        g_busy = false;
        ShowError(error);
        return false;
    }
    TTranPrn &printer = TranPrn1();
    printer.FileName = path;
    printer.PrinterName = printerName;
    bool sent = false;
    {
        WaitCursor cursor;
        sent = printer.Print();
    }
    g_busy = false;
    if (!sent)
        ShowError(TranslateText(QStringLiteral("Yazıcıya gönderilemedi:")) + QLatin1Char('\n')
                  + printer.lastError() + QLatin1Char('\n')
                  + TranslateText(QStringLiteral("Yazdırma dosyası:")) + QLatin1Char(' ') + path);
    return sent;
}

bool RawPrintBusy()
{
    return g_busy;
}
