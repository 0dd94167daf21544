/*
 * Writes a data set, or any ReportRows, to an .xlsx workbook through libxlsxwriter, or hands it to
 * the CSV export when the station asks for that. The two public export calls read the Excel
 * settings and pass to exportWorkbook. exportWorkbook checks the data set, fills a WorkbookLayout,
 * shows the wait form and calls WriteWorkbook. WriteWorkbook picks the columns, then writes the
 * heading rows, column titles, data and sum row strictly top to bottom. Last, it closes the
 * workbook under a ".part" name and renames it onto the target. The formats come from makeFormats
 * for each workbook and belong to that workbook.
 */
#include "reports/SpreadsheetExport.h"

#include "reports/ExportFiles.h"
#include "reports/ReportRows.h"
#include "reports/ReportSession.h"

#include "core/Formats.h"
#include "core/Prompts.h"
#include "core/Secrets.h"
#include "core/Translate.h"
#include "core/dataset/DDSet.h"
#include "core/db/Statements.h"
#include "core/db/WaitCursor.h"
#include "core/settings/Config.h"
#include "core/settings/StartupSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <xlsxwriter.h>

#include <algorithm>
#include <vector>

namespace {

// Colours as the desktop's BGR numbers are written: 8404992 is dark blue, 13434879 light
// yellow, 4194432 purple, 8388608 navy.
constexpr lxw_color_t kTitleBackground = 0x004080;
constexpr lxw_color_t kDataBackground = 0xFFFFCC;
constexpr lxw_color_t kSumBackground = 0x800040;
constexpr lxw_color_t kNavy = 0x000080;
constexpr lxw_color_t kWhite = 0xFFFFFF;
constexpr lxw_color_t kBlack = 0x000000;

// Format handles added to one workbook by makeFormats; they are valid only until that workbook is
// closed.
struct Formats
{
    lxw_format *small = nullptr;
    lxw_format *smallRight = nullptr;
    lxw_format *title = nullptr;
    lxw_format *columnTitle = nullptr;
    lxw_format *text = nullptr;
    lxw_format *number = nullptr;
    lxw_format *date = nullptr;
    lxw_format *dateTime = nullptr;
    lxw_format *sum = nullptr;
};

// Every format starts as Arial at the given size. With colours off, the column title and sum cells
// get a white background with black text, and data cells a white background.
Formats makeFormats(lxw_workbook *book, bool colours)
{
    auto format = [book](const char *font, double size) {
        lxw_format *f = workbook_add_format(book);
        format_set_font_name(f, font);
        format_set_font_size(f, size);
        return f;
    };
    // On white backgrounds the white title texts would vanish; they turn black there.
    const lxw_color_t onDark = colours ? kWhite : kBlack;
    Formats f;
    f.small = format("Arial", 8);
    f.smallRight = format("Arial", 8);
    format_set_align(f.smallRight, LXW_ALIGN_RIGHT);
    f.title = format("Arial", 14);
    format_set_font_color(f.title, kNavy);
    format_set_align(f.title, LXW_ALIGN_CENTER);
    f.columnTitle = format("Arial", 10);
    format_set_bold(f.columnTitle);
    format_set_font_color(f.columnTitle, onDark);
    format_set_bg_color(f.columnTitle, colours ? kTitleBackground : kWhite);
    format_set_border(f.columnTitle, LXW_BORDER_THIN);
    // All data formats share the background and hairline border; text and number are separate
    // handles without a number format, and the two date formats add a day.month.year display.
    auto data = [&](const char *numberFormat) {
        lxw_format *d = format("Arial", 8);
        format_set_bg_color(d, colours ? kDataBackground : kWhite);
        format_set_border(d, LXW_BORDER_HAIR);
        if (numberFormat)
            format_set_num_format(d, numberFormat);
        return d;
    };
    f.text = data(nullptr);
    f.number = data(nullptr);
    f.date = data("dd.mm.yyyy");
    f.dateTime = data("dd.mm.yyyy hh:mm:ss");
    f.sum = format("Arial", 11);
    format_set_bold(f.sum);
    format_set_font_color(f.sum, onDark);
    format_set_bg_color(f.sum, colours ? kSumBackground : kWhite);
    format_set_border(f.sum, LXW_BORDER_DOUBLE);
    return f;
}

// Only whole seconds reach the cell: 14:05:07.900 is written as 14:05:07.
lxw_datetime excelDateTime(const QDateTime &value)
{
    const QDate d = value.date();
    const QTime t = value.time();
    return {d.year(), d.month(), d.day(), t.hour(), t.minute(), double(t.second())};
}

QByteArray utf8(const QString &text)
{
    return text.toUtf8();
}

// Spreadsheet cells hold at most 32767 characters.
QByteArray cellText(const QString &text)
{
    // The cut counts QString units, so a 40000-character value keeps its first 32767 characters.
    return utf8(text.left(32767));
}

// A workbook of the data set in "EXPORT", named after the list (or "TEST" when Excel stays
// closed), opened unless it stays closed.
void exportWorkbook(TDDSet *dataSet, const QString &name, const QString &sheet,
                    bool visibleFieldsOnly, bool keepClosed)
{
    // A null or closed data set stops the export before a path is built or the wait form appears.
    if (!dataSet || !dataSet->isActive())
        RaiseStop(TranslateText(QStringLiteral("Gönderilecek Kayıt Yok ! ")));
    WorkbookLayout layout;
    layout.sheetName = sheet;
    layout.title = name;
    layout.companyTitle = CompanyTitleText;
    layout.now = QDateTime::currentDateTime();
    layout.visibleFieldsOnly = visibleFieldsOnly;
    layout.backgroundColours = Startup.excelBackgroundColours;
    // Kept closed, the file name is always TEST; otherwise it is the list name with the characters
    // WorksheetName removes taken out.
    const QString path = ExportPath(keepClosed ? QStringLiteral("TEST") : WorksheetName(name),
                                    QStringLiteral(".xlsx"));
    WaitCursor cursor;
    ShowWaitForm(TranslateText(QStringLiteral("Excel dosyası hazırlanıyor...")));
    DataSetRows rows(dataSet);
    QString error;
    bool written = false;
    // The wait form is hidden both when the write throws and when it returns, before any
    // RaiseStop, so an error never leaves it on screen.
    try {
        written = WriteWorkbook(rows, path, layout, &error);
    } catch (...) {
        HideWaitForm();
        throw;
    }
    HideWaitForm();
    if (!written)
        RaiseStop(error);
    if (!keepClosed)
        OpenExportedFile(path);
}

} // namespace

// Two-letter names count 26 per first letter and have no zero digit, so a multiple of 26 borrows
// one from the first letter: 52 gives 1 and 26, "AZ"; 53 gives 2 and 1, "BA"; 702 gives 26 and 26,
// "ZZ".
QString ExcelColumnLetters(int column)
{
    auto letter = [](int number) { return QChar(char16_t(u'A' + number - 1)); };
    if (column <= 0)
        return QStringLiteral("A");
    if (column >= 703)
        return QStringLiteral("ZZ");
    if (column <= 26)
        return QString(letter(column));
    const int first = column % 26 == 0 ? column / 26 - 1 : column / 26;
    const int second = column % 26 == 0 ? 26 : column % 26;
    return QString(letter(first)) + letter(second);
}

QString WorksheetName(const QString &name)
{
    QString sheet = name;
    // Each listed character is removed wherever it appears, then at most 30 characters are kept;
    // "Sales (2)" becomes "Sales 2".
    for (const QChar c : QStringLiteral(",\\/*[]?():\"'"))
        sheet.remove(c);
    return sheet.left(30);
}

bool WriteWorkbook(ReportRows &rows, const QString &path, const WorkbookLayout &layout,
                   QString *error)
{
    // fields maps each sheet column to a field index. With visibleFieldsOnly off, hidden fields
    // are included too. Columns IsSecretColumn flags are left out in every case.
    std::vector<int> fields;
    for (int f = 0; f < rows.fieldCount(); ++f) {
        if ((!layout.visibleFieldsOnly || rows.fieldVisible(f))
            && !IsSecretColumn(rows.fieldName(f)))
            fields.push_back(f);
    }
    // The workbook is built under "<path>.part", and libxlsxwriter's constant-memory temporary
    // files go to the same folder as the target.
    const QString temporary = path + QStringLiteral(".part");
    const QByteArray temporaryName = QFile::encodeName(temporary);
    const QByteArray tmpdir = QFile::encodeName(QFileInfo(path).absolutePath());
    lxw_workbook_options options = {};
    options.constant_memory = LXW_TRUE;
    options.tmpdir = const_cast<char *>(tmpdir.constData());
    lxw_workbook *book = workbook_new_opt(temporaryName.constData(), &options);
    if (!book) {
        *error = path + QStringLiteral(": dosya oluşturulamadı.");
        return false;
    }
    // An empty sheet name uses "Vorlind"; a name the library refuses is retried once with the same
    // fallback.
    const QByteArray sheetName
        = utf8(layout.sheetName.isEmpty() ? QStringLiteral("Vorlind") : layout.sheetName);
    lxw_worksheet *sheet = workbook_add_worksheet(book, sheetName.constData());
    if (!sheet) // a name Excel refuses
        sheet = workbook_add_worksheet(book, "Vorlind");
    const Formats f = makeFormats(book, layout.backgroundColours);
    // At least one column is assumed. With no fields, last is 0, so the date, the time and the
    // merge are skipped, leaving A1, A2 and an unmerged title in A3.
    const int columns = std::max<int>(int(fields.size()), 1);
    const lxw_col_t last = lxw_col_t(columns - 1);

    // Rows go out in order: each row is written to disk once the next one starts.
    worksheet_set_row(sheet, 0, LXW_DEF_ROW_HEIGHT, f.small);
    worksheet_write_string(sheet, 0, 0, "Vorlind", f.small);
    if (last > 0)
        worksheet_write_string(sheet, 0, last, utf8(ShortDateText(layout.now.date())).constData(),
                               f.smallRight);
    worksheet_set_row(sheet, 1, LXW_DEF_ROW_HEIGHT, f.small);
    worksheet_write_string(sheet, 1, 0, cellText(layout.companyTitle).constData(), f.small);
    if (last > 0)
        worksheet_write_string(sheet, 1, last, utf8(ShortTimeText(layout.now.time())).constData(),
                               f.smallRight);
    const QByteArray title = cellText(layout.title.trimmed());
    worksheet_set_row(sheet, 2, 20, nullptr);
    if (last > 0)
        worksheet_merge_range(sheet, 2, 0, 2, last, title.constData(), f.title);
    else
        worksheet_write_string(sheet, 2, 0, title.constData(), f.title);

    // Per-column state: widths start at 8 and grow with the widest value seen; sums accumulate in
    // Decimal; numeric decides both how cells are written and whether the sum row gets a formula.
    std::vector<int> widths(fields.size(), 8);
    std::vector<Decimal> sums(fields.size());
    std::vector<bool> numeric(fields.size());
    for (size_t c = 0; c < fields.size(); ++c) {
        const QString name = rows.fieldName(fields[c]);
        worksheet_write_string(sheet, 4, lxw_col_t(c), utf8(name).constData(), f.columnTitle);
        // A 10-character field name makes the column at least 12 wide.
        widths[c] = std::max<int>(widths[c], int(name.size()) + 2);
        numeric[c] = IsReportNumberKind(rows.fieldKind(fields[c]));
    }
    lxw_row_t excelRow = 5;
    for (int row = 0; rows.hasRow(row); ++row, ++excelRow) {
        for (size_t c = 0; c < fields.size(); ++c) {
            const QVariant value = rows.value(row, fields[c]);
            const FieldKind kind = rows.fieldKind(fields[c]);
            const lxw_col_t col = lxw_col_t(c);
            // A null value leaves a formatted blank cell and adds nothing to the sum.
            if (value.isNull()) {
                worksheet_write_blank(sheet, excelRow, col, f.text);
                continue;
            }
            // Number columns go through ReportNumber whatever the value's type. The width counts
            // the number's text with two decimals, plus 2.
            if (numeric[c]) {
                const Decimal number = ReportNumber(value);
                sums[c] += number;
                worksheet_write_number(sheet, excelRow, col, number.toDouble(), f.number);
                widths[c] = std::max<int>(widths[c], int(number.toText(2, true).size()) + 2);
                continue;
            }
            // A date-time becomes a real spreadsheet date only when conversion succeeds and gives
            // a valid value; otherwise it falls through to plain text. A value at midnight uses
            // the date-only format and width 12; any other time uses the full format and width 20.
            if (kind == FieldKind::DateTime) {
                QVariant converted;
                if (ConvertFieldValue(value, kind, &converted)
                    && converted.toDateTime().isValid()) {
                    const QDateTime dt = converted.toDateTime();
                    lxw_datetime when = excelDateTime(dt);
                    const bool withTime = dt.time() != QTime(0, 0);
                    worksheet_write_datetime(sheet, excelRow, col, &when,
                                             withTime ? f.dateTime : f.date);
                    widths[c] = std::max(widths[c], withTime ? 20 : 12);
                    continue;
                }
            }
            const QString text = FieldText(value, kind);
            worksheet_write_string(sheet, excelRow, col, cellText(text).constData(), f.text);
            // Text widths are capped at 60 so one long value cannot make a column wider than that;
            // the cell still holds up to 32767 characters.
            widths[c] = std::max<int>(widths[c], std::min<int>(int(text.size()) + 2, 60));
        }
    }
    // excelRow is now the row just below the data; with no data rows it is still 5, directly under
    // the column titles.
    const lxw_row_t lastDataRow = excelRow - 1;
    for (size_t c = 0; c < fields.size(); ++c) {
        const lxw_col_t col = lxw_col_t(c);
        if (!numeric[c]) {
            worksheet_write_blank(sheet, excelRow, col, f.sum);
            continue;
        }
        const QString letters = ExcelColumnLetters(int(c) + 1);
        // The formula uses 1-based sheet rows. Data starts at zero-based row 5, which is sheet row
        // 6, so with three data rows lastDataRow is 7 and column A gets =SUM(A6:A8). With no data
        // rows the formula is =0. The Decimal sum is stored as the cached result, so the total
        // shows before any recalculation.
        const QByteArray formula
            = excelRow > 5
                  ? utf8(QStringLiteral("=SUM(%1%2:%1%3)").arg(letters).arg(6).arg(lastDataRow + 1))
                  : QByteArrayLiteral("=0");
        worksheet_write_formula_num(sheet, excelRow, col, formula.constData(), f.sum,
                                    sums[c].toDouble());
    }
    for (size_t c = 0; c < fields.size(); ++c)
        worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), widths[c], nullptr);

    // The file is produced only on close; if that fails, the partial file is removed and the
    // library's message is returned.
    const lxw_error result = workbook_close(book);
    if (result != LXW_NO_ERROR) {
        QFile::remove(temporary);
        *error = path + QStringLiteral(": ") + QString::fromUtf8(lxw_strerror(result));
        return false;
    }
    // The old file is removed first because QFile::rename does not replace an existing file. If
    // the old file could not be removed, the rename fails and the new workbook is discarded.
    QFile::remove(path);
    if (!QFile::rename(temporary, path)) {
        QFile::remove(temporary);
        *error = path + QStringLiteral(": dosya yazılamadı (açık olabilir).");
        return false;
    }
    return true;
}

void ExportListToExcel(TDDSet *dataSet, const QString &name)
{
    const QString sheet = WorksheetName(name);
    // The station's CSV switch is checked before every other Excel setting, and it needs exactly
    // "1".
    if (ReadStationConfig(QStringLiteral("Excel"), QStringLiteral("CSV formatinda kaydet"),
                          QStringLiteral("0"))
        == QLatin1String("1")) {
        ExportListToCsv(sheet, dataSet);
        return;
    }
    // Any value other than "0" keeps Excel closed.
    const bool hidden
        = ReadStationConfig(QStringLiteral("Excel"), QStringLiteral("Exceli acmadan kaydet"),
                            QStringLiteral("0"))
          != QLatin1String("0");
    exportWorkbook(dataSet, name, sheet, true, hidden);
}

void ExportDataSetToExcel(TDDSet *dataSet, const QString &name)
{
    // Reads the general configuration rather than the station one, under a differently spelled
    // key, and exports every field, hidden ones included.
    const bool hidden = ReadConfig(QStringLiteral("Excel"), QStringLiteral("Exceli Açmadan Kaydet"),
                                   QStringLiteral("0"))
                        != QLatin1String("0");
    exportWorkbook(dataSet, name, QStringLiteral("Vorlind"), false, hidden);
}
