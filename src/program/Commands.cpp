/*
 * Connects the main menu's password change, database choice and version upgrade, along with the
 * global sign-in and menu-report hooks, to functions in other subsystems. The wrappers here show a
 * thrown EException as a message, and a refused sign-in after a database change ends the program.
 */
#include "program/Commands.h"

#include "core/Prompts.h"
#include "core/SessionStatus.h"
#include "core/db/Statements.h"
#include "core/schema/CompanyDatabase.h"
#include "core/ui/DatabaseDialog.h"
#include "program/shell/MainCommandRegistry.h"
#include "reports/ReportRunning.h"
#include "security/Passwords.h"
#include "security/SignIn.h"
#include "security/ui/AdminCommands.h"
#include "security/ui/Login.h"

#include <QCoreApplication>
#include <QPointer>
#include <QWidget>

namespace {

// A cancelled choice changes nothing. After a new database is chosen, the current user is
// rechecked; if that fails, sign-in runs, and declining it ends the application with code 0.
void chooseDatabase(QWidget *mainWindow)
{
    if (!OpenDatabaseChoice())
        return;
    if (!RecheckSessionUser() && !RunSignIn(mainWindow))
        QCoreApplication::exit(0);
}

void upgradeVersion()
{
    // Needs the system password. A stop from the upgrade is shown as information, and the session
    // status is shown either way.
    if (!AskSystemPassword())
        return;
    try {
        UpgradeVersion();
    } catch (const EException &stop) {
        ShowInfo(stop.message());
    }
    ShowSessionStatus();
}

// A menu report; a stop is shown, as the standard form shows its own.
void openMenuReport(const QString &fileName, const QString &version)
{
    try {
        OpenMenuReport(fileName, version);
    } catch (const EException &stop) {
        ShowError(stop.message());
    }
}

} // namespace

void RegisterProgramCommands(QWidget *mainWindow)
{
    // QPointer turns null if the main window is destroyed, so a later database choice gets null,
    // not a dangling pointer.
    QPointer<QWidget> window(mainWindow);
    SetSignInHandler(RunSignIn);
    SetMenuReportRunner(openMenuReport);
    RegisterAdminForms();
    RegisterMainCommand(QStringLiteral("mnuSifreDegistirme"), OpenPasswordChange);
    RegisterMainCommand(QStringLiteral("mnuDatabaseSec"), [window] { chooseDatabase(window); });
    RegisterMainCommand(QStringLiteral("mnuVersiyonYenile"), upgradeVersion);
}
