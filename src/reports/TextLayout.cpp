/*
 * Implements the text layout helpers: finding bracketed fields, fitting values into fixed columns,
 * and handling the million marks and type suffixes of field texts. ExpandTextLayout walks the
 * layout once, top to bottom. It sends header lines to ExpandHeaderLine and each detail line to
 * ExpandDetailLine with the current row set. A query marker replaces that row set for every detail
 * line after it.
 */
#include "reports/TextLayout.h"

QList<LayoutField> FindLayoutFields(const QString &line)
{
    QList<LayoutField> fields;
    qsizetype from = 0;
    // An unclosed "[" ends the search, so "[A] [B" gives one field. A "[" inside a field belongs
    // to it: "[A[B]" is one field at 0 with width 5.
    while (true) {
        const qsizetype open = line.indexOf(QLatin1Char('['), from);
        if (open < 0)
            break;
        const qsizetype close = line.indexOf(QLatin1Char(']'), open + 1);
        if (close < 0)
            break;
        fields.append({open, close - open + 1});
        from = close + 1;
    }
    return fields;
}

QString FitCell(const QString &value, qsizetype width, CellAlign align)
{
    QString cell = value.left(width);
    cell.replace(QLatin1Char('['), QLatin1Char(' ')).replace(QLatin1Char(']'), QLatin1Char(' '));
    // Right puts all spare columns on the left. Centre puts the rounded-up half there, and the
    // final padding adds the rest on the right: width 7 with 4 characters gives 2 blanks left and
    // 1 right.
    const qsizetype missing = width - cell.size();
    if (align == CellAlign::Right)
        cell.prepend(QString(missing, QLatin1Char(' ')));
    else if (align == CellAlign::Centre)
        cell.prepend(QString((missing + 1) / 2, QLatin1Char(' ')));
    if (cell.size() < width)
        cell += QString(width - cell.size(), QLatin1Char(' '));
    return cell;
}

int TakeMillionMarks(QString &field)
{
    int exponent = 0;
    // Each mark becomes two blanks, so the field keeps its width and columns; when both marks
    // appear, the result is -6.
    if (field.contains(QLatin1String("*M"))) {
        exponent = 6;
        field.replace(QLatin1String("*M"), QLatin1String("  "));
    }
    if (field.contains(QLatin1String("/M"))) {
        exponent = -6;
        field.replace(QLatin1String("/M"), QLatin1String("  "));
    }
    return exponent;
}

void RemoveTypeSuffix(QString &field)
{
    const qsizetype colon = field.indexOf(QLatin1Char(':'));
    // Removes the colon and the character after it; a colon in the last position removes only
    // itself.
    if (colon >= 0)
        field.remove(colon, 2);
}

QString RightAligned(const QString &text, qsizetype width)
{
    return text.size() >= width ? text : QString(width - text.size(), QLatin1Char(' ')) + text;
}

TextReportText ExpandTextLayout(const QStringList &layout, ReportRows *header, ReportRows *rows,
                                const TextReportContext &context)
{
    TextReportText result;
    QStringList &out = result.lines;
    const QString name = context.layoutName.toUpper();
    ReportRows *rowSet = rows;
    for (qsizetype i = 0; i < layout.size(); ++i) {
        const QString &line = layout.at(i);
        if (IsQueryMarkerLine(line)) {
            // The marker and the statement under it leave the output; the statement's rows
            // become the row data set.
            if (++i < layout.size() && context.runStatement)
                rowSet = context.runStatement(layout.at(i));
            continue;
        }
        if (!IsDetailLine(line)) {
            out.append(ExpandHeaderLine(line, header, context));
            continue;
        }
        // The two lines written just before the detail line become the page headings, taken before
        // the conditions lines are inserted.
        const qsizetype count = out.size();
        result.headings.line1 = count >= 2 ? out.at(count - 2) : QString();
        result.headings.line2 = count >= 1 ? out.at(count - 1) : QString();
        const QString conditions = context.conditionsText.trimmed();
        if ((name.contains(QLatin1String(".RPR")) || name.contains(QLatin1String(".LST")))
            && !conditions.isEmpty()) {
            // For ".RPR" and ".LST" layouts, the conditions go above the last two output lines,
            // followed by a blank line. They start with one blank and keep as many characters as
            // there are columns before the "}": with "}" at index 40, they keep 40 characters.
            const qsizetype width = line.indexOf(QLatin1Char('}')) + 1;
            const qsizetype at = std::max<qsizetype>(0, count - 2);
            out.insert(at, QLatin1Char(' ') + conditions.left(std::max<qsizetype>(0, width - 1)));
            out.insert(at + 1, QString());
        }
        ExpandDetailLine(line, rowSet, context, out);
    }
    return result;
}
