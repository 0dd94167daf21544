/*
 * Builds the text of status panel 1 from the global session values and FSDM's user, then shows it.
 * Server sessions add the database name, a branch part and a server part. The id in that server
 * part comes from running the dialect's session-id query on DB. File sessions show the connection
 * server name instead, with no branch or id.
 */
#include "core/SessionStatus.h"

#include "core/settings/ConnectionSettings.h"
#include "core/Formats.h"
#include "core/Prompts.h"
#include "core/SDM.h"
#include "core/Session.h"
#include "core/db/SqlQuery.h"
#include "core/settings/StartupSettings.h"

namespace {

QString branchPart()
{
    // A branch list wins over a single branch name; with neither, the text says all branches.
    if (!BranchList.isEmpty())
        return QStringLiteral(" Branches : ") + BranchList;
    if (!BranchName.isEmpty())
        return QStringLiteral(" Branch : ") + BranchName + QLatin1Char(' ');
    return QStringLiteral(" All Branches ");
}

QString serverPart()
{
    QString id;
    const QString sql = FSDM->DB->dialect().sessionIdSql();
    // A dialect without a session-id query, or a query that fails or returns no row, leaves the id
    // empty: " <SQL srv:host pid:>".
    if (!sql.isEmpty()) {
        SqlQuery query(*FSDM->DB);
        if (query.exec(sql) && query.next())
            id = query.value(0).toString().trimmed();
    }
    return QStringLiteral(" <SQL srv:") + ServerName + QStringLiteral(" pid:") + id + QLatin1Char('>');
}

} // namespace

QString SessionStatusText()
{
    // Empty while no data module exists.
    if (!FSDM)
        return {};
    const QString head = ShortDateText(ProgramDate()) + QStringLiteral(" : ") + FSDM->User
                         + QStringLiteral(" (") + QString::number(UserLevel)
                         + QStringLiteral(") Logged In ");
    if (SqlServerMode)
        return head + DatabaseName + branchPart() + QLatin1Char(' ') + Startup.mainCurrency
               + QLatin1Char(' ') + LanguageCode + serverPart();
    return head + ConnectionServerName() + QLatin1Char(' ') + Startup.mainCurrency + QLatin1Char(' ')
           + LanguageCode;
}

void ShowSessionStatus()
{
    SetStatusText(SessionStatusText(), 1);
}
