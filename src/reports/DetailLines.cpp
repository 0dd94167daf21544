/*
 * Expands a text report's detail line, a template between "{" and "}" holding bracketed fields,
 * into output lines for every row of a ReportRows, with group and subgroup headings and totals and
 * a closing report totals line. DetailExpander parses the template's fields once in its
 * constructor and resolves data fields against the rows on the first row. readRow then fills the
 * fields in column order through fieldValue, which also adds numbers into the report, group and
 * subgroup total arrays. closeGroup and closeSubgroup print the totals of the block being left and
 * restart its array; totalsLine and split shape every totals line, and an "é" outside the fields
 * splits each output line into several.
 */
#include "reports/PrinterCodes.h"
#include "reports/ReportRows.h"
#include "reports/TextLayout.h"

#include "core/Money.h"
#include "core/Secrets.h"
#include "core/Translate.h"
#include "core/db/Statements.h"

#include <QDateTime>
#include <QSet>

#include <algorithm>
#include <vector>

namespace {

// Data reads a row column; RowNumber shows the count of printed rows; Calculated combines two
// columns of the same row; RunningDifference subtracts the totals of two columns.
enum class DetailKind { Data, RowNumber, Calculated, RunningDifference };

// One field of the detail template, read once per run.
struct DetailField
{
    LayoutField place;
    QChar marker; // the character right after "["
    DetailKind kind = DetailKind::Data;
    // A change of a group field's text between rows starts a new group ("^" marker); a subgroup
    // field ("_") does the same one level down.
    bool group = false;
    bool subgroup = false;
    bool totalled = false; // "+", "~", "$", "€": shown in totals lines
    bool balance = false;  // a calculated column with "BA": " (B)", " (-)", " (A)"
    CellAlign align = CellAlign::Left;
    int decimals = 0;       // in rows
    int totalDecimals = -1; // fixed by "~" or "$"/"€"; -1: decided when the totals line is made
    int exponent = 0;       // "*M" 6, "/M" -6
    int columnA = 0;
    int columnB = 0;
    QChar operation;
    // Data fields
    QString name;
    // Index into the rows' fields, set by resolveFields; it is -1 before that and for missing or
    // secret fields, which print empty.
    int index = -1;
    bool missing = false;
    bool numeric = false;
    bool currency = false;
    bool time = false;
};

const QChar kEuro(0x20AC);

bool isCalculated(const DetailField &field)
{
    return field.kind == DetailKind::Calculated || field.kind == DetailKind::RunningDifference;
}

// Two characters from at, trimmed; anything that is not a number, including a position past the
// end, gives 0.
int twoDigits(const QString &text, qsizetype at)
{
    bool ok = false;
    const int value = text.mid(at, 2).trimmed().toInt(&ok);
    return ok ? value : 0;
}

// Parses one bracketed field: position 1 is the marker, position 2 may be "#" or "&", and the
// brackets, million marks and a recognised marker are blanked before a data field's name is taken
// from what is left, spaces removed.
DetailField readTemplateField(const QString &templ, const LayoutField &place)
{
    DetailField field;
    field.place = place;
    QString text = templ.mid(place.start, place.width);
    field.marker = text.size() > 2 ? text.at(1) : QChar();
    const QChar second = text.size() > 3 ? text.at(2) : QChar();
    text[0] = QLatin1Char(' ');
    text[text.size() - 1] = QLatin1Char(' ');
    field.exponent = TakeMillionMarks(text);
    if (second == QLatin1Char('#'))
        field.kind = DetailKind::RowNumber;
    // With no million marks, "[>&01+02]" has "01" at 3, "+" at 5 and "02" at 6, a Calculated field
    // adding columns 1 and 2; "[>&&01-02]" reads its columns at 4 and 7, so the character at 6 is
    // ignored.
    if (second == QLatin1Char('&')) {
        if (text.size() > 3 && text.at(3) == QLatin1Char('&')) {
            field.kind = DetailKind::RunningDifference;
            field.columnA = twoDigits(text, 4);
            field.columnB = twoDigits(text, 7);
        } else {
            field.kind = DetailKind::Calculated;
            field.columnA = twoDigits(text, 3);
            field.operation = text.size() > 5 ? text.at(5) : QChar();
            field.columnB = twoDigits(text, 6);
        }
        field.balance = text.contains(QLatin1String("BA"));
    }
    const QChar marker = field.marker;
    // Reads a digit at position 2 and blanks it so it stays out of the name; -1 when there is
    // none.
    auto digitAfterMarker = [&text]() -> int {
        const QChar digit = text.size() > 3 ? text.at(2) : QChar();
        if (!digit.isDigit())
            return -1;
        text[2] = QLatin1Char(' ');
        return digit.digitValue();
    };
    if (marker == QLatin1Char('^')) {
        field.group = true;
    } else if (marker == QLatin1Char('_')) {
        field.subgroup = true;
    } else if (marker == QLatin1Char('~')) {
        const int digit = digitAfterMarker();
        field.decimals = std::max(digit, 0);
        field.totalDecimals = digit < 0 ? 2 : digit;
        field.totalled = true;
        field.align = CellAlign::Right;
    } else if (marker == QLatin1Char('|')) {
        field.decimals = std::max(digitAfterMarker(), 0);
        field.align = CellAlign::Right;
    } else if (marker == QLatin1Char('$') || marker == kEuro) {
        field.decimals = 2;
        field.totalDecimals = 2;
        field.totalled = true;
        field.align = CellAlign::Right;
    } else if (marker == QLatin1Char('+')) {
        field.totalled = true;
        field.align = CellAlign::Right;
    } else if (marker == QLatin1Char('>')) {
        field.align = CellAlign::Right;
    } else if (marker == QLatin1Char(':')) {
        field.align = CellAlign::Centre;
    }
    if (isCalculated(field) && marker != QLatin1Char('|'))
        field.decimals = 2;
    // The marker is blanked only after it has been read, so it never becomes part of a data
    // field's name.
    if (QStringLiteral("^_~|$>+:").contains(marker) || marker == kEuro)
        text[1] = QLatin1Char(' ');
    if (field.kind == DetailKind::Data) {
        RemoveTypeSuffix(text);
        text.remove(QLatin1Char(' '));
        field.name = text;
        // A name containing "SAAT" or "TIME" makes a time field, which fieldValue prints as text
        // and resolveFields never marks numeric.
        field.time = text.contains(QLatin1String("SAAT")) || text.contains(QLatin1String("TIME"));
    }
    return field;
}

// Layouts of the trial balance and the journal: their number columns add up only on rows of
// three-character account codes, and never into subgroups.
bool isLedgerLayout(const QString &name)
{
    static const QSet<QString> names
        = {QStringLiteral("FMIZAN.LST"),  QStringLiteral("FMIZAN0.LST"),
           QStringLiteral("FMIZAN1.LST"), QStringLiteral("FMIZANKUM0.LST"),
           QStringLiteral("FMIZAN2.LST"), QStringLiteral("FMIZAN3.LST"),
           QStringLiteral("FMIZANX.LST"), QStringLiteral("FMUHFISI.RPF"),
           QStringLiteral("YEVDEF.RPR")};
    return names.contains(name);
}

// Layouts whose report totals run() can rebalance when trialBalanceByDifference is set; m_name is
// upper-cased, so these names match in any case.
bool isTrialBalanceLayout(const QString &name)
{
    static const QSet<QString> names
        = {QStringLiteral("FMIZAN.LST"), QStringLiteral("FMIZAN2.LST"),
           QStringLiteral("FMIZANKUM0.LST"), QStringLiteral("FMIZAN3.LST"),
           QStringLiteral("FMIZANX.LST")};
    return names.contains(name);
}

QString balanceSuffix(const Decimal &value)
{
    return value.sign() > 0   ? QStringLiteral(" (B)")
           : value.sign() < 0 ? QStringLiteral(" (A)")
                              : QStringLiteral(" (-)");
}

// Holds the parsed template and the running state of one expansion; ExpandDetailLine builds one,
// runs it once and has it write into the caller's list.
class DetailExpander
{
public:
    DetailExpander(const QString &detail, ReportRows *rows, const TextReportContext &context,
                   QStringList &out);
    void run();

private:
    enum class TotalsKind { Group, Subgroup, Report };
    enum class SubgroupClose { Full, WithoutHeading, WithoutTotals };

    void resolveFields();
    void readRow(int row);
    QString fieldValue(int row, int column, Decimal *raw, bool *numeric);
    void closeGroup(bool atEnd, const QString &nextValue);
    void closeSubgroup(SubgroupClose mode, bool atEnd);
    QString totalsLine(const std::vector<Decimal> &totals, bool subtractRow, TotalsKind kind) const;
    QStringList split(const QString &line, qsizetype lastPartLimit = -1) const;
    QString boldCode(int code) const;

    const TextReportContext &m_context;
    ReportRows *m_rows;
    QStringList &m_out;
    QString m_name;
    QString m_template;
    qsizetype m_open = 0; // the column of "{"
    int m_minimumRows = 0;
    QList<qsizetype> m_splitColumns;
    std::vector<DetailField> m_fields;
    bool m_hasGroup = false;
    bool m_hasSubgroup = false;
    bool m_ledger = false;
    int m_fontField = -1;
    int m_codeField = -1;

    // Column arrays, indexed from 1 like the columns.
    std::vector<Decimal> m_rowValues, m_subgroupTotals, m_groupTotals, m_reportTotals;
    // Rows printed so far; it feeds the row numbers, the minimum-row padding and the listed count.
    int m_printed = 0;
    int m_groupRows = 0;
    int m_subgroupRows = 0;
    QString m_previousGroup;
    QString m_previousSubgroup;
    QString m_currentSubgroup;
    // Both flags hold the last value seen rather than one per column, and totalsLine applies them
    // to every totalled column without fixed decimals.
    bool m_lastNumericCurrency = false;
    bool m_lastFieldCalculated = false;
};

DetailExpander::DetailExpander(const QString &detail, ReportRows *rows,
                               const TextReportContext &context, QStringList &out)
    : m_context(context)
    , m_rows(rows)
    , m_out(out)
    , m_name(context.layoutName.toUpper())
{
    // Two characters after "}" give the minimum row count: "{...}20" adds blank lines after the
    // totals until 20 rows are reached; fewer characters or a non-number leave 0.
    const qsizetype close = detail.indexOf(QLatin1Char('}'));
    if (detail.size() - close - 1 >= 2) {
        bool ok = false;
        const int rowsWanted = detail.mid(close + 1, 2).toInt(&ok);
        m_minimumRows = ok ? rowsWanted : 0;
    }
    m_open = detail.indexOf(QLatin1Char('{'));
    // Braces become spaces, so field positions in the template are the output columns; m_open
    // keeps where "{" stood for the closing rule.
    m_template = detail.left(close + 1);
    m_template.replace(QLatin1Char('{'), QLatin1Char(' '))
        .replace(QLatin1Char('}'), QLatin1Char(' '));
    const QList<LayoutField> places = FindLayoutFields(m_template);
    for (const LayoutField &place : places)
        m_fields.push_back(readTemplateField(m_template, place));
    // Only the template's own "é" splits a line, never the same letter in data.
    for (qsizetype i = m_template.indexOf(QChar(0xE9)); i >= 0;
         i = m_template.indexOf(QChar(0xE9), i + 1)) {
        const bool inField = std::any_of(places.begin(), places.end(), [i](const LayoutField &f) {
            return i >= f.start && i < f.start + f.width;
        });
        if (!inField)
            m_splitColumns.append(i);
    }
    for (const DetailField &field : m_fields) {
        m_hasGroup = m_hasGroup || field.group;
        m_hasSubgroup = m_hasSubgroup || field.subgroup;
    }
    m_ledger = isLedgerLayout(m_name);
    // One slot more than the fields, so column numbers from 1 index the arrays directly; slot 0
    // stays zero.
    const size_t columns = m_fields.size() + 1;
    m_rowValues.assign(columns, {});
    m_subgroupTotals.assign(columns, {});
    m_groupTotals.assign(columns, {});
    m_reportTotals.assign(columns, {});
}

void DetailExpander::resolveFields()
{
    for (DetailField &field : m_fields) {
        if (field.kind != DetailKind::Data)
            continue;
        // ".N" picks the rows' field N by position, e.g. ".3" is field 3; an unparsable number or
        // one at or past fieldCount makes the field missing.
        if (field.name.startsWith(QLatin1Char('.'))) {
            bool ok = false;
            const int number = field.name.mid(1).toInt(&ok);
            field.index = ok && number < m_rows->fieldCount() ? number : -1;
        } else {
            field.index = m_rows->fieldIndex(field.name);
        }
        if (field.index < 0 || IsSecretColumn(m_rows->fieldName(field.index))) {
            field.index = -1;
            field.missing = true;
            // Missing names starting with "3" are skipped silently; others go to
            // continueWithoutField, and without that callback or on a false answer the expansion
            // stops with EException.
            if (field.name.startsWith(QLatin1Char('3')))
                continue;
            const bool goOn
                = m_context.continueWithoutField && m_context.continueWithoutField(field.name);
            if (!goOn)
                throw EException(field.name
                                 + TranslateText(QStringLiteral(" isimli alan bulunamadı")));
            continue;
        }
        const FieldKind kind = m_rows->fieldKind(field.index);
        field.numeric = IsReportNumberKind(kind) && !field.time;
        field.currency = field.numeric
                         && (kind == FieldKind::Money || field.name.contains(QLatin1Char('$'))
                             || field.name.contains(kEuro));
    }
    // The "Font" column marks bold rows only when the context asks for it; "KODU" is looked up
    // only for ledger layouts.
    m_fontField = m_context.boldByFontField ? m_rows->fieldIndex(QStringLiteral("Font")) : -1;
    m_codeField = m_ledger ? m_rows->fieldIndex(QStringLiteral("KODU")) : -1;
}

void DetailExpander::run()
{
    if (!m_rows) {
        m_out.append(QStringLiteral(" "));
        return;
    }
    for (int row = 0; m_rows->hasRow(row); ++row) {
        // Fields are resolved only once a row exists, so an empty row set never fails on a missing
        // field.
        if (row == 0)
            resolveFields();
        readRow(row);
    }
    // Row values are cleared before the final closes, so their subtract step removes nothing and
    // the last block's totals include the last row.
    std::fill(m_rowValues.begin(), m_rowValues.end(), Decimal());
    if (m_hasSubgroup && m_subgroupRows > 0)
        closeSubgroup(SubgroupClose::Full, true);
    closeGroup(true, QString());

    const qsizetype width = m_template.size();
    // Closing rule: with split columns it spans the first part; otherwise spaces cover up to the
    // "{" column and "=" fill the rest, e.g. width 40 with "{" at 2 gives 3 spaces and 37 "="
    // signs.
    if (!m_splitColumns.isEmpty()) {
        const qsizetype split = m_splitColumns.first();
        m_out.append(QLatin1Char(' ')
                     + QString(std::max<qsizetype>(split - 1, 0), QLatin1Char('=')));
    } else {
        const qsizetype open = std::clamp<qsizetype>(m_open, 0, width);
        m_out.append(QString(open + 1, QLatin1Char(' '))
                     + QString(std::max<qsizetype>(width - open - 1, 0), QLatin1Char('=')));
    }
    // Columns 5 and 6 get the net of columns 3 and 4 on its own side, e.g. 3 = 100 and 4 = 40 give
    // 5 = 60 and 6 = 0; the size check needs at least six fields.
    if (m_context.trialBalanceByDifference && isTrialBalanceLayout(m_name)
        && m_reportTotals.size() > 6) {
        const Decimal debit = m_reportTotals[3] - m_reportTotals[4];
        m_reportTotals[5] = std::max(Decimal(), debit);
        m_reportTotals[6] = std::max(Decimal(), -debit);
    }
    m_out.append(split(totalsLine(m_reportTotals, false, TotalsKind::Report)));
    for (int i = m_printed; i < m_minimumRows; ++i)
        m_out.append(QString());
    // Record layouts (".RPF") get no listed-count footer.
    if (m_context.printListedCount && !m_name.contains(QLatin1String(".RPF"))) {
        m_out.append(QStringLiteral(" "));
        m_out.append(QStringLiteral(" _______________"));
        m_out.append(TranslateText(QStringLiteral(" Listelenen"))
                     + RightAligned(QString::number(m_printed), 5));
    }
    m_out.append(QStringLiteral(" "));
}

void DetailExpander::readRow(int row)
{
    // Each row starts from zero row values, so Calculated fields see only this row's columns.
    std::fill(m_rowValues.begin(), m_rowValues.end(), Decimal());
    QString line = m_template;
    // Fields are filled left to right: a Calculated field sees values only of columns before it,
    // later ones still being zero, and a RunningDifference sees this row in the totals of earlier
    // columns only.
    for (size_t i = 0; i < m_fields.size(); ++i) {
        const DetailField &field = m_fields[i];
        const int column = int(i) + 1;
        Decimal raw;
        bool numeric = false;
        QString full = fieldValue(row, column, &raw, &numeric);
        // Numbers come back as empty text plus a raw value and are formatted here; currency and
        // calculated columns always use 2 decimals, and the raw value's sign picks the balance
        // suffix.
        if (numeric) {
            const int decimals = field.currency || isCalculated(field) ? 2 : field.decimals;
            full = raw.shifted(field.exponent).toText(decimals);
            if (field.balance)
                full += balanceSuffix(raw);
        }
        line.replace(field.place.start, field.place.width,
                     FitCell(full, field.place.width, field.align));
        // Earlier columns of this row are already in the totals, so closeGroup prints the old
        // totals minus this row's values and restarts the group from them. Clearing
        // m_previousSubgroup forces the subgroup heading below; m_previousGroup starts empty, so
        // the first row prints a heading but no totals.
        if (field.group && full != m_previousGroup) {
            if (m_hasSubgroup && m_subgroupRows > 0)
                closeSubgroup(SubgroupClose::WithoutHeading, false);
            closeGroup(false, full);
            if (m_hasSubgroup)
                m_previousSubgroup.clear();
            m_previousGroup = full;
        }
        if (field.subgroup)
            m_currentSubgroup = full;
    }
    // Subgroup changes are checked after all fields; right after a group break m_groupRows is 0,
    // so only the new heading is printed, the old subgroup having been closed above without one.
    if (m_hasSubgroup && m_currentSubgroup != m_previousSubgroup) {
        closeSubgroup(m_groupRows != 0 ? SubgroupClose::Full : SubgroupClose::WithoutTotals, false);
        m_previousSubgroup = m_currentSubgroup;
    }
    QStringList parts = split(line);
    // A row whose "Font" value is 1 gets the bold-on code before its first output part and
    // bold-off after its last.
    if (m_fontField >= 0 && m_rows->value(row, m_fontField).toInt() == 1) {
        parts.first().prepend(boldCode(m_context.boldOnCode));
        parts.last().append(boldCode(m_context.boldOffCode));
    }
    m_out.append(parts);
    // Counts rows, not output lines, even when "é" splits a row.
    ++m_printed;
    ++m_groupRows;
    ++m_subgroupRows;
}

QString DetailExpander::fieldValue(int row, int column, Decimal *raw, bool *numeric)
{
    const DetailField &field = m_fields[size_t(column - 1)];
    // Set for every field, so after a row it holds the status of the template's last field.
    m_lastFieldCalculated = isCalculated(field);
    auto valueOf = [this](int c) {
        return c >= 1 && c < int(m_rowValues.size()) ? m_rowValues[size_t(c)] : Decimal();
    };
    auto totalOf = [](const std::vector<Decimal> &totals, int c) {
        return c >= 1 && c < int(totals.size()) ? totals[size_t(c)] : Decimal();
    };
    switch (field.kind) {
    case DetailKind::RowNumber:
        return QString::number(m_printed + 1);
    // Uses this row's values of columns A and B; "*" and "/" go through double, and division by
    // zero or any other operation gives zero. The result enters all three totals like a data
    // number.
    case DetailKind::Calculated: {
        const Decimal a = valueOf(field.columnA);
        const Decimal b = valueOf(field.columnB);
        Decimal v;
        if (field.operation == QLatin1Char('+'))
            v = a + b;
        else if (field.operation == QLatin1Char('-'))
            v = a - b;
        else if (field.operation == QLatin1Char('*'))
            v = Decimal::fromDouble(a.toDouble() * b.toDouble());
        else if (field.operation == QLatin1Char('/') && !b.isZero())
            v = Decimal::fromDouble(a.toDouble() / b.toDouble());
        m_rowValues[size_t(column)] = v;
        m_reportTotals[size_t(column)] += v;
        m_groupTotals[size_t(column)] += v;
        m_subgroupTotals[size_t(column)] += v;
        *raw = v;
        *numeric = true;
        return {};
    }
    // Each total array gets total[A] minus total[B] in this column, e.g. report totals of 500 and
    // 200 show 300; the row shows the innermost level in use. Its row value stays zero, so group
    // closes subtract nothing for it.
    case DetailKind::RunningDifference:
        for (std::vector<Decimal> *totals : {&m_reportTotals, &m_groupTotals, &m_subgroupTotals})
            (*totals)[size_t(column)]
                = totalOf(*totals, field.columnA) - totalOf(*totals, field.columnB);
        *raw = m_hasSubgroup ? m_subgroupTotals[size_t(column)]
               : m_hasGroup  ? m_groupTotals[size_t(column)]
                             : m_reportTotals[size_t(column)];
        *numeric = true;
        return {};
    case DetailKind::Data:
        break;
    }
    if (field.index < 0)
        return {};
    const QVariant value = m_rows->value(row, field.index);
    const FieldKind kind = m_rows->fieldKind(field.index);
    // DateTime values print as hours and minutes only; invalid ones and other kinds keep
    // FieldText's text.
    if (field.time) {
        QString text = FieldText(value, kind);
        if (kind == FieldKind::DateTime && value.toDateTime().isValid())
            text = value.toDateTime().toString(QStringLiteral("HH:mm"));
        return PrintableValue(text);
    }
    if (!field.numeric)
        return PrintableValue(FieldText(value, kind));
    m_lastNumericCurrency = field.currency;
    *raw = ReportNumber(value);
    *numeric = true;
    // A null value still reaches readRow as numeric and is formatted from ReportNumber's result,
    // but adds to no total.
    if (value.isNull())
        return {};
    // Ledger numbers never enter m_rowValues, so Calculated fields see zero for them and group
    // closes subtract nothing.
    if (m_ledger) {
        if (m_codeField >= 0 && m_rows->value(row, m_codeField).toString().size() == 3) {
            m_reportTotals[size_t(column)] += *raw;
            m_groupTotals[size_t(column)] += *raw;
        }
        return {};
    }
    m_reportTotals[size_t(column)] += *raw;
    m_groupTotals[size_t(column)] += *raw;
    m_subgroupTotals[size_t(column)] += *raw;
    m_rowValues[size_t(column)] = *raw;
    return {};
}

void DetailExpander::closeGroup(bool atEnd, const QString &nextValue)
{
    const qsizetype width = m_template.size();
    // An empty previous group means none was open yet or its text was empty, so no totals are
    // printed.
    if (!m_previousGroup.isEmpty()) {
        const qsizetype end = m_splitColumns.isEmpty() ? width - 1 : m_splitColumns.first();
        m_out.append(QLatin1Char(' ') + QString(std::max<qsizetype>(end - 1, 0), QLatin1Char('_')));
        QString totals = totalsLine(m_groupTotals, true, TotalsKind::Group);
        // The first 12 characters of the totals line become " Adet : " and the row count
        // right-aligned in 4, so a totalled field there is overwritten; the last split part is cut
        // to 255 characters.
        totals = QStringLiteral(" Adet : ") + RightAligned(QString::number(m_groupRows), 4)
                 + totals.mid(12);
        m_out.append(split(totals, 255));
        m_out.append(QString());
    }
    if (!atEnd) {
        QString heading;
        // YEVDEF layouts show the bare value, bold when the context bolds by font field; others
        // prefix " Grup : ".
        if (m_name.contains(QLatin1String("YEVDEF"))) {
            heading = QLatin1Char(' ') + nextValue.left(std::max<qsizetype>(width - 4, 0));
            if (m_context.boldByFontField)
                heading
                    = boldCode(m_context.boldOnCode) + heading + boldCode(m_context.boldOffCode);
        } else {
            heading
                = QStringLiteral(" Grup : ") + nextValue.left(std::max<qsizetype>(width - 6, 0));
        }
        m_out.append(heading);
        // The dot rule matches the heading's length as VisibleText measures it, not counting the
        // bold codes added above.
        const qsizetype shown = VisibleText(heading).size();
        m_out.append(QLatin1Char(' ')
                     + QString(std::max<qsizetype>(shown - 1, 0), QLatin1Char('.')));
    }
    // Restarting from m_rowValues carries over this row's values read so far, which belong to the
    // new group; at the final close these are zero.
    m_groupTotals = m_rowValues;
    m_groupRows = 0;
}

void DetailExpander::closeSubgroup(SubgroupClose mode, bool atEnd)
{
    const qsizetype width = m_template.size();
    // WithoutTotals skips the totals; an empty previous subgroup means nothing was open.
    if (mode != SubgroupClose::WithoutTotals && !m_previousSubgroup.isEmpty()) {
        m_out.append(QStringLiteral("   ")
                     + QString(std::max<qsizetype>(width - 4, 0), QLatin1Char('.')));
        QString totals = totalsLine(m_subgroupTotals, true, TotalsKind::Subgroup);
        totals = QStringLiteral("   Adet:") + RightAligned(QString::number(m_subgroupRows), 4)
                 + totals.mid(12);
        m_out.append(split(totals));
        m_out.append(QString());
    }
    if (mode != SubgroupClose::WithoutHeading && !atEnd) {
        QString heading = QStringLiteral("   Alt Grup : ")
                          + m_currentSubgroup.left(std::max<qsizetype>(width - 6, 0));
        if (heading.size() < width - 1)
            heading += QString(width - 1 - heading.size(), QLatin1Char('.'));
        m_out.append(heading);
    }
    m_subgroupTotals = m_rowValues;
    m_subgroupRows = 0;
}

QString DetailExpander::totalsLine(const std::vector<Decimal> &totals, bool subtractRow,
                                   TotalsKind kind) const
{
    QString line = m_template;
    for (size_t i = 0; i < m_fields.size(); ++i) {
        const DetailField &field = m_fields[i];
        QString cell;
        if (field.totalled) {
            // Group and subgroup lines subtract this row's values, which belong to the next block;
            // the report line passes false.
            Decimal value = totals[i + 1];
            if (subtractRow)
                value -= m_rowValues[i + 1];
            int decimals = field.totalDecimals;
            // Without fixed decimals: 2 for balance columns outside subgroups, when the last
            // numeric data field read was currency, or in subgroups when the last field is
            // calculated; otherwise 0. Fields that are not totalled print blank.
            if (decimals < 0) {
                const bool two = (kind != TotalsKind::Subgroup && field.balance)
                                 || m_lastNumericCurrency
                                 || (kind == TotalsKind::Subgroup && m_lastFieldCalculated);
                decimals = two ? 2 : 0;
            }
            cell = value.shifted(field.exponent).toText(decimals);
            if (kind != TotalsKind::Subgroup && field.balance)
                cell += balanceSuffix(value);
        }
        line.replace(field.place.start, field.place.width,
                     FitCell(cell, field.place.width, CellAlign::Right));
    }
    return line;
}

// Cuts at each split column and drops the "é" column itself, e.g. column 40 on an 80-character
// line gives characters 0-39 and 41-79. Columns past the line's end are ignored, and lastPartLimit
// cuts the last part only when a split happened.
QStringList DetailExpander::split(const QString &line, qsizetype lastPartLimit) const
{
    QStringList parts;
    qsizetype from = 0;
    for (const qsizetype column : m_splitColumns) {
        if (column >= line.size())
            break;
        parts.append(line.mid(from, column - from));
        from = column + 1;
    }
    QString last = line.mid(from);
    if (!parts.isEmpty() && lastPartLimit >= 0)
        last.truncate(lastPartLimit);
    parts.append(last);
    return parts;
}

// Each code is sent as PrinterCode(27) followed by the configured code.
QString DetailExpander::boldCode(int code) const
{
    return QString(PrinterCode(27)) + PrinterCode(code);
}

} // namespace

// Appends the expanded lines to out; with null rows it appends a single " " line.
void ExpandDetailLine(const QString &detail, ReportRows *rows, const TextReportContext &context,
                      QStringList &out)
{
    DetailExpander(detail, rows, context, out).run();
}
