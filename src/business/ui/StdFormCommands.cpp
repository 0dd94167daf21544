/*
 * Registers the standard form classes, then binds three menu commands to the configuration table,
 * the per-station configuration table and the table list of ODALAR.
 */
#include "business/ui/StdFormCommands.h"

#include "business/ui/MainCommandRegistry.h"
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
