/*
 * Converts dates to and from the configuration's day numbers and reads a branch's lock date.
 * LockDate drops the cached value and reads the setting, with yesterday as the default; a readable
 * number becomes the date. When the read reports failure, the user is asked to confirm; if they
 * do, yesterday is logged and written as the new lock date.
 */
#include "security/LockDate.h"

#include "core/Formats.h"
#include "core/Prompts.h"
#include "core/SDM.h"
#include "core/Translate.h"
#include "core/db/Statements.h"
#include "core/settings/Config.h"
#include "core/settings/HostInfo.h"

namespace {
// Day 0 is 30 December 1899, so 1 January 1900 is day 2.
const QDate kDayZero(1899, 12, 30);
}

int DayNumber(const QDate &date)
{
    return static_cast<int>(kDayZero.daysTo(date));
}

QDate DateOfDayNumber(int number)
{
    return kDayZero.addDays(number);
}

QDate LockDate(int branchId)
{
    const QString section = QStringLiteral("Sistem");
    const QString key = branchId == -1
                            ? QStringLiteral("Kilit Tarihi")
                            : QStringLiteral("Kilit Tarihi ( SubeID=%1 )").arg(branchId);
    const QDate yesterday = ProgramDate().addDays(-1);
    // The cached entry is dropped so that the read reflects the stored value.
    FSDM->ConfigCacheRemove(section, key);
    bool failed = false;
    const QString stored = ReadConfig(section, key, QString::number(DayNumber(yesterday)), QString(), &failed);
    if (!failed) {
        bool ok = false;
        const int number = stored.trimmed().toInt(&ok);
        // Text that is not a number gives yesterday, without writing it.
        return ok ? DateOfDayNumber(number) : yesterday;
    }
    const QString question = key + QLatin1Char(' ') + ShortDateText(yesterday)
                             + QStringLiteral(" (Kilit Tarihi değiştiriliyor. ONAYLIYOR MUSUNUZ)");
    // A refusal returns day 0, 30 December 1899, and writes nothing.
    if (!Prompts().askConfirm(TranslateText(question)))
        return DateOfDayNumber(0);
    WriteLogRow(QStringLiteral("CONFIG"), QStringLiteral("KİLİT2"), QStringLiteral("KİLİT2"),
                FSDM->User + QStringLiteral("-(") + ComputerName()
                    + QStringLiteral(") SubeID=%1 Kilit Tarihi Değiştirildi.").arg(branchId)
                    + QStringLiteral("Eski:okunamadi Yeni:") + ShortDateText(yesterday));
    WriteConfig(section, key, QString::number(DayNumber(yesterday)));
    return yesterday;
}
