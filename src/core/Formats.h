#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

// The working date: today, unless a test or a setting fixes it.
QDate ProgramDate();
void SetProgramDateOverride(const QDate &date); // an invalid date clears the override
QDateTime CurrentDateTime();                    // now, on the working date's clock

// Short texts as the Turkish desktop writes them: "25.03.2011", "14:03:22".
QString ShortDateText(const QDate &date);
QString ShortTimeText(const QTime &time);
QString DateTimeText(const QDateTime &value);

// The Turkish name of a month ("Ocak" for 1), and the same behind its two-digit number
// ("01-Ocak"), which sorts in calendar order; empty outside 1 to 12.
QString TurkishMonthName(int month);
QString NumberedMonthName(int month);

// The twelve Turkish letters replaced by their ASCII counterparts (ç->c, Ç->C, ş->s, Ş->S, ı->i,
// İ->I, ğ->g, Ğ->G, ü->u, Ü->U, ö->o, Ö->O); everything else stays.
QString FoldTurkish(const QString &text);

QDate MonthStart(const QDate &date);
QDate MonthEnd(const QDate &date);
QDate YearStart(const QDate &date);
QDate YearEnd(const QDate &date);

// Points TZ at the system's zone file when it is unset, so that the C library stops checking
// that file on every local date conversion (reading a list converts every date it shows).
void UseCachedLocalTimeZone();
