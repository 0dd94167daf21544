/*
 * Fills one header line of a text report. ExpandHeaderLine first turns printer-command tags into
 * printer codes with ReplacePrinterCommands. It then replaces each layout field on the result with
 * a keyword value or a field of the header rows' current row, formatted by the field's markers and
 * fitted to its width. Values read from data pass through PrintableValue, so they cannot carry
 * printer codes or line breaks.
 */
#include "reports/PrinterCodes.h"
#include "reports/ReportRows.h"
#include "reports/TextLayout.h"

#include "core/Formats.h"
#include "core/Money.h"

#include <algorithm>
#include <optional>

namespace {

const QString kUndefined = QStringLiteral("UNDEFINED");

void removeBlanks(QString &text)
{
    text.remove(QLatin1Char(' '));
}

// The hours and minutes of a time field: "HH:mm" of a date and time, else the five characters
// around the first ":" of its text.
QString timeText(const QVariant &value, FieldKind kind)
{
    if (kind == FieldKind::DateTime) {
        const QDateTime dt = value.toDateTime();
        return dt.isValid() ? dt.toString(QStringLiteral("HH:mm")) : QString();
    }
    const QString text = FieldText(value, kind);
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    // Example: "14:35:10" has its colon at 2, so mid(0, 5) gives "14:35"; a colon at 0 or 1 is
    // clamped to start at 0, and text with no colon is returned whole.
    return colon < 0 ? text : text.mid(std::max<qsizetype>(0, colon - 2), 5);
}

struct HeaderValue
{
    QString text;
    bool numeric = false;
    bool currency = false;
    Decimal number;
};

// Keys match exactly, except UNVAN1 and VORLIND, which ignore case. "BUGUN+7" gives the program
// date plus seven days and "BUGUN+-3" three days before it. A suffix that is not a number falls
// through and, like any unknown key, gives nullopt, so the caller reads a header field instead.
std::optional<QString> keywordValue(const QString &key, const TextReportContext &context)
{
    if (key == QLatin1String("PYETKILI"))
        return context.userCode;
    if (key == QLatin1String("GTARIH"))
        return ShortDateText(context.now.date());
    if (key == QLatin1String("BUGUN"))
        return ShortDateText(context.programDate);
    if (key.startsWith(QLatin1String("BUGUN+"))) {
        bool ok = false;
        const int days = key.mid(6).toInt(&ok);
        if (ok)
            return ShortDateText(context.programDate.addDays(days));
    }
    if (key == QLatin1String("FILITRE"))
        return QString();
    if (key.compare(QLatin1String("UNVAN1"), Qt::CaseInsensitive) == 0)
        return context.companyTitle;
    if (key == QLatin1String("UNVAN2"))
        return context.secondTitle;
    if (key == QLatin1String("BUSAAT"))
        return ShortTimeText(context.now.time());
    if (key.compare(QLatin1String("VORLIND"), Qt::CaseInsensitive) == 0)
        return context.vorlindTitle;
    return std::nullopt;
}

// A key ".3" reads field 3 by position and a name without a dot is looked up by name. Any other
// key, a null header or an index out of range gives UNDEFINED. Fields read by position never get
// the time or words formatting.
HeaderValue fieldValue(const QString &key, ReportRows *header, bool words)
{
    HeaderValue result;
    int index = -1;
    bool byNumber = false;
    if (header && key.startsWith(QLatin1Char('.'))) {
        bool ok = false;
        index = key.mid(1).toInt(&ok);
        byNumber = ok;
        if (!ok || index >= header->fieldCount())
            index = -1;
    } else if (header && !key.contains(QLatin1Char('.'))) {
        index = header->fieldIndex(key);
    }
    if (index < 0) {
        result.text = kUndefined;
        return result;
    }
    const int row = header->currentRow();
    const QVariant value = row >= 0 ? header->value(row, index) : QVariant();
    const FieldKind kind = header->fieldKind(index);
    result.numeric = kind == FieldKind::Float || kind == FieldKind::Money;
    // Only Float and Money fields can be currency: Money always, Float when a '$' or euro sign is
    // left in the key.
    result.currency = result.numeric
                      && (kind == FieldKind::Money || key.contains(QLatin1Char('$'))
                          || key.contains(QChar(0x20AC)));
    result.number = ReportNumber(value);
    if (!byNumber && (key.contains(QLatin1String("SAAT")) || key.contains(QLatin1String("TIME")))) {
        result.text = timeText(value, kind);
        result.numeric = false;
    } else if (!byNumber && words) {
        result.text = AmountInWords(result.number.toDouble());
        result.numeric = false;
    } else {
        result.text = FieldText(value, kind);
    }
    result.text = PrintableValue(result.text);
    return result;
}

} // namespace

QString ReplacePrinterCommands(const QString &line, const TextReportContext &context)
{
    QString result = line;
    qsizetype from = 0;
    while (true) {
        const qsizetype open = result.indexOf(QLatin1Char('<'), from);
        if (open < 0)
            break;
        const qsizetype close = result.indexOf(QLatin1Char('>'), open + 1);
        if (close < 0)
            break;
        QString digits = result.mid(open + 1, close - open - 1);
        removeBlanks(digits);
        QString codes;
        for (qsizetype k = 0; k < digits.size(); k += 3) {
            bool ok = false;
            const int code = digits.mid(k, 3).toInt(&ok);
            // Each group must be exactly three digits of at most 255. On the first bad group the
            // message is shown, the codes read before it are kept and the whole tag is still
            // blanked.
            if (!ok || digits.mid(k, 3).size() != 3 || code > 255
                || !std::all_of(digits.begin() + k, digits.begin() + k + 3,
                                [](QChar c) { return c.isDigit(); })) {
                if (context.showInfo)
                    context.showInfo(QStringLiteral(
                        "Yazıcı Komutları Hatalı; Formatı <027015> Şeklinde Olmalı"));
                break;
            }
            codes += PrinterCode(code);
        }
        // The tag's columns stay as blanks with the codes inserted before them, so once
        // VisibleText drops the codes the columns are where the layout put them. "AB<027>CD"
        // becomes "AB", code 27, five blanks and "CD", and the search resumes after the blanks.
        result.replace(open, close - open + 1, QString(close - open + 1, QLatin1Char(' ')));
        result.insert(open, codes);
        from = close + 1 + codes.size();
    }
    return result;
}

QString ExpandHeaderLine(const QString &line, ReportRows *header, const TextReportContext &context)
{
    QString result = ReplacePrinterCommands(line, context);
    int lineDecimals = 0; // of the last right-aligned field on the line
    for (const LayoutField &place : FindLayoutFields(result)) {
        QString field = result.mid(place.start, place.width);
        field[0] = QLatin1Char(' ');
        field[field.size() - 1] = QLatin1Char(' ');
        const int exponent = TakeMillionMarks(field);
        bool right = false;
        bool centre = false;
        bool words = false;
        int decimals = 0;
        const QChar marker = field.size() > 2 ? field.at(1) : QChar();
        // The marker after the opening character picks the layout: % spells the amount in words, >
        // right-aligns with no decimals, ~ right-aligns using the digit after it as decimals (2
        // without one), $ and euro right-align with 2, and : centres.
        if (marker == QLatin1Char('%')) {
            words = true;
        } else if (marker == QLatin1Char('>') || marker == QLatin1Char('~')
                   || marker == QLatin1Char('$') || marker == QChar(0x20AC)) {
            right = true;
            if (marker == QLatin1Char('~')) {
                const QChar digit = field.size() > 3 ? field.at(2) : QChar();
                decimals = digit.isDigit() ? digit.digitValue() : 2;
                if (digit.isDigit())
                    field[2] = QLatin1Char(' ');
            } else if (marker != QLatin1Char('>')) {
                decimals = 2;
            }
            // Numeric fields further along the line that have no right-align marker use these
            // decimals.
            lineDecimals = decimals;
        } else if (marker == QLatin1Char(':')) {
            centre = true;
        }
        if (words || right || centre)
            field[1] = QLatin1Char(' ');
        RemoveTypeSuffix(field);
        removeBlanks(field);

        QString text;
        // Keywords win, so a header field that has a keyword's name is never read.
        if (const std::optional<QString> keyword = keywordValue(field, context)) {
            text = *keyword;
        } else {
            const HeaderValue value = fieldValue(field, header, words);
            text = value.text;
            if (value.numeric) {
                int places = right ? decimals : lineDecimals;
                if (value.currency && places == 0)
                    places = 2;
                text = value.number.shifted(exponent).toText(places);
            }
        }
        const CellAlign align = right    ? CellAlign::Right
                                : centre ? CellAlign::Centre
                                         : CellAlign::Left;
        // The places found on the line later on stay correct only while FitCell returns exactly
        // place.width characters.
        result.replace(place.start, place.width, FitCell(text, place.width, align));
    }
    return result;
}
