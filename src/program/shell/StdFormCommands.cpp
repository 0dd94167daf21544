/*
 * Registers the standard form classes, then binds three main-window command names to lambdas that
 * open the configuration table, the station configuration table and the ODALAR table list.
 */
#include "program/shell/StdFormCommands.h"

#include "program/shell/MainCommandRegistry.h"
#include "stdforms/ui/ConfigForm.h"
#include "stdforms/ui/FormOpeners.h"

void RegisterStandardFormCommands()
{
    RegisterStdFormClasses();
    RegisterMainCommand(QStringLiteral("mnuCalismaParametreleri"), [] { OpenConfigTable(); });
    RegisterMainCommand(QStringLiteral("mnuTerminalParemetreleri"),
                        [] { OpenStationConfigTable(); });
    RegisterMainCommand(QStringLiteral("mnuOdalar"),
                        [] { OpenTableList(QStringLiteral("ODALAR")); });
}
