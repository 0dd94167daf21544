/*
 * Gives the program one notion of "today" that a stored override can replace, and writes dates,
 * times and month names the Turkish way. ProgramDate and CurrentDateTime both read the single
 * file-level override set by SetProgramDateOverride, so setting it changes every caller at once.
 * The other functions are stateless helpers for text and for month or year bounds, plus a start-up
 * call that pins the C library's time zone setting.
 */
#include "core/Formats.h"

#include <QFileInfo>

#include <time.h>

namespace {
// Invalid by default, which means no override; passing an invalid date to the setter clears it
// again.
QDate g_programDateOverride;
}

QDate ProgramDate()
{
    return g_programDateOverride.isValid() ? g_programDateOverride : QDate::currentDate();
}

void SetProgramDateOverride(const QDate &date)
{
    g_programDateOverride = date;
}

QDateTime CurrentDateTime()
{
    const QDateTime now = QDateTime::currentDateTime();
    if (!g_programDateOverride.isValid())
        return now;
    // Only the date is replaced and the clock time stays real, so 14:03 on any day becomes 14:03
    // on the override date.
    return QDateTime(g_programDateOverride, now.time());
}

QString ShortDateText(const QDate &date)
{
    return date.toString(QStringLiteral("dd.MM.yyyy"));
}

QString TurkishMonthName(int month)
{
    // Indexed by month minus one, so month 1 takes the first entry.
    static const char *const names[] = {"Ocak",   "Şubat",   "Mart",  "Nisan", "Mayıs", "Haziran",
                                        "Temmuz", "Ağustos", "Eylül", "Ekim",  "Kasım", "Aralık"};
    if (month < 1 || month > 12)
        return {};
    return QString::fromUtf8(names[month - 1]);
}

QString NumberedMonthName(int month)
{
    const QString name = TurkishMonthName(month);
    if (name.isEmpty())
        return {};
    return QStringLiteral("%1-").arg(month, 2, 10, QLatin1Char('0')) + name;
}

QString ShortTimeText(const QTime &time)
{
    return time.toString(QStringLiteral("HH:mm:ss"));
}

QString DateTimeText(const QDateTime &value)
{
    return value.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
}

QString FoldTurkish(const QString &text)
{
    static const QString from = QStringLiteral("çÇşŞıİğĞüÜöÖ");
    static const QString to = QStringLiteral("cCsSiIgGuUoO");
    QString folded = text;
    for (QChar &c : folded) {
        // The two strings pair letters by position, so each letter found in `from` takes the
        // character at the same index in `to`.
        const qsizetype at = from.indexOf(c);
        if (at >= 0)
            c = to.at(at);
    }
    return folded;
}

QDate MonthStart(const QDate &date)
{
    return QDate(date.year(), date.month(), 1);
}

QDate MonthEnd(const QDate &date)
{
    return QDate(date.year(), date.month(), date.daysInMonth());
}

QDate YearStart(const QDate &date)
{
    return QDate(date.year(), 1, 1);
}

QDate YearEnd(const QDate &date)
{
    return QDate(date.year(), 12, 31);
}

void UseCachedLocalTimeZone()
{
    // An existing TZ is left alone, and so is a system that has no zone file.
    if (qEnvironmentVariableIsSet("TZ") || !QFileInfo::exists(QStringLiteral("/etc/localtime")))
        return;
    qputenv("TZ", ":/etc/localtime");
    // Makes the C library take up the new TZ now, before any later local conversion.
    tzset();
}
