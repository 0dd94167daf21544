/*
 * Turns the raw bytes of an FTP folder listing into FtpEntry values. ParseFtpListing splits the
 * text into lines and sends each to the MLSD reader, or, for LIST output, to the DOS reader when
 * the line starts with a digit and to the Unix reader otherwise. Lines a reader rejects are
 * dropped, as are entries named "", "." or "..". The readers share no state; the only outside
 * input is the date used to place Unix lines that give no year.
 */
#include "core/net/FtpListing.h"

#include <QRegularExpression>
#include <QStringList>

#include <optional>

namespace {

bool skipped(const QString &name)
{
    return name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..");
}

std::optional<FtpEntry> machineEntry(const QString &line)
{
    // The name is everything after the first space, so "type=file;size=12; my notes.txt" keeps the
    // name "my notes.txt" with its inner space.
    const qsizetype space = line.indexOf(QLatin1Char(' '));
    if (space < 0)
        return std::nullopt;
    FtpEntry entry;
    entry.name = line.mid(space + 1);
    const QStringList facts = line.left(space).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    if (facts.isEmpty())
        return std::nullopt;
    for (const QString &fact : facts) {
        const qsizetype equals = fact.indexOf(QLatin1Char('='));
        // A fact without "=" or with an empty key rejects the whole line.
        if (equals <= 0)
            return std::nullopt;
        const QString key = fact.left(equals).toLower();
        const QString value = fact.mid(equals + 1);
        if (key == QLatin1String("type")) {
            const QString type = value.toLower();
            // cdir and pdir describe the listed folder and its parent, which are not entries.
            if (type == QLatin1String("cdir") || type == QLatin1String("pdir"))
                return std::nullopt;
            entry.isFolder = type == QLatin1String("dir");
        } else if (key == QLatin1String("size")) {
            bool ok = false;
            const qint64 size = value.toLongLong(&ok);
            // A size that is not a number leaves size at -1.
            if (ok)
                entry.size = size;
        } else if (key == QLatin1String("modify")) {
            // left(14) drops fractional seconds, so "20240101120000.123" gives 2024-01-01
            // 12:00:00, marked as UTC.
            const QDateTime at
                = QDateTime::fromString(value.left(14), QStringLiteral("yyyyMMddHHmmss"));
            if (at.isValid())
                entry.modified = QDateTime(at.date(), at.time(), Qt::UTC);
        }
    }
    return entry;
}

int monthNumber(const QString &name)
{
    static const QStringList months{"jan", "feb", "mar", "apr", "may", "jun",
                                    "jul", "aug", "sep", "oct", "nov", "dec"};
    // An unknown name gives -1 + 1 = 0, an invalid month, so the date later comes out invalid and
    // is cleared.
    return int(months.indexOf(name.toLower())) + 1;
}

std::optional<FtpEntry> unixEntry(const QString &line, const QDate &today)
{
    // Groups: 1 type letter, 2 size, 3 month, 4 day, 5 time or year, 6 name; the owner and group
    // columns may be one or two words.
    static const QRegularExpression pattern(QStringLiteral(
        R"(^([\-dlbcps])\S{9}\S*\s+\d+\s+(?:\S+\s+){1,2}(\d+)\s+([A-Za-z]{3})\s+(\d{1,2})\s+)"
        R"((\d{1,2}:\d{2}|\d{4})\s(.+)$)"));
    const QRegularExpressionMatch m = pattern.match(line);
    if (!m.hasMatch())
        return std::nullopt;
    FtpEntry entry;
    entry.isFolder = m.captured(1) == QLatin1String("d");
    entry.size = m.captured(2).toLongLong();
    entry.name = m.captured(6).trimmed();
    // A symlink shows as "name -> target"; only the part before the arrow is kept.
    if (m.captured(1) == QLatin1String("l")) {
        const qsizetype arrow = entry.name.indexOf(QLatin1String(" -> "));
        if (arrow >= 0)
            entry.name = entry.name.left(arrow);
    }
    const int month = monthNumber(m.captured(3));
    const int day = m.captured(4).toInt();
    const QString yearOrTime = m.captured(5);
    if (yearOrTime.contains(QLatin1Char(':'))) {
        // Trace with today 2024-03-10: "Dec 31 12:00" gives 2024-12-31, later than 2024-03-11, so
        // it becomes 2023-12-31. A date up to one day ahead stays in this year. "Feb 29" in a
        // non-leap year gives an invalid date, which is cleared below.
        QDate date(today.year(), month, day);
        // Without a year the listing means the last twelve months.
        if (date.isValid() && date > today.addDays(1))
            date = date.addYears(-1);
        // Unlike MLSD, these times carry no zone and are taken as local time.
        entry.modified = QDateTime(date, QTime::fromString(yearOrTime, QStringLiteral("H:mm")));
    } else {
        entry.modified = QDateTime(QDate(yearOrTime.toInt(), month, day), QTime(0, 0));
    }
    if (!entry.modified.isValid())
        entry.modified = {};
    return entry;
}

std::optional<FtpEntry> dosEntry(const QString &line)
{
    // Groups: 1 month, 2 day, 3 year, 4 hour, 5 minute, 6 AM or PM, 7 "<DIR>" or size, 8 name.
    static const QRegularExpression pattern(QStringLiteral(
        R"(^(\d{2})-(\d{2})-(\d{2}|\d{4})\s+(\d{1,2}):(\d{2})\s*([AaPp][Mm])?\s+(<DIR>|\d+)\s+(.+)$)"));
    const QRegularExpressionMatch m = pattern.match(line);
    if (!m.hasMatch())
        return std::nullopt;
    FtpEntry entry;
    entry.isFolder = m.captured(7) == QLatin1String("<DIR>");
    if (!entry.isFolder)
        entry.size = m.captured(7).toLongLong();
    entry.name = m.captured(8).trimmed();
    int year = m.captured(3).toInt();
    // Two-digit years: "24" gives 2024, "85" gives 1985.
    if (m.captured(3).size() == 2)
        year += year < 70 ? 2000 : 1900;
    int hour = m.captured(4).toInt();
    const QString half = m.captured(6).toUpper();
    // "09:05PM" gives 21:05, "12:30AM" gives 00:30; without AM or PM the hour is kept as a 24-hour
    // value.
    if (half == QLatin1String("PM") && hour < 12)
        hour += 12;
    else if (half == QLatin1String("AM") && hour == 12)
        hour = 0;
    entry.modified = QDateTime(QDate(year, m.captured(1).toInt(), m.captured(2).toInt()),
                               QTime(hour, m.captured(5).toInt()));
    if (!entry.modified.isValid())
        entry.modified = {};
    return entry;
}

} // namespace

QList<FtpEntry> ParseFtpListing(const QByteArray &listing, bool machineFormat, const QDate &today)
{
    QList<FtpEntry> entries;
    const QString text = QString::fromUtf8(listing);
    for (QString line : text.split(QLatin1Char('\n'))) {
        // CRLF line ends leave a "\r" after splitting on "\n"; it is cut off.
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.trimmed().isEmpty())
            continue;
        std::optional<FtpEntry> entry;
        // front() is safe here because blank lines were skipped. A LIST line starting with a space
        // goes to the Unix reader, whose pattern rejects it.
        if (machineFormat)
            entry = machineEntry(line);
        else if (line.front().isDigit())
            entry = dosEntry(line);
        else
            entry = unixEntry(line, today);
        if (entry && !skipped(entry->name))
            entries.append(*entry);
    }
    return entries;
}
