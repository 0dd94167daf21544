/*
 * Registers three account form classes by name with the form registry so they can be created by
 * name, and binds main command ToolButton10 to open TFKPMCARI through OpenStdForm.
 */
#include "business/ui/AccountForms.h"

#include "business/ui/CARIDETAY.h"
#include "business/ui/KPMCARI.h"
#include "business/ui/MainCommandRegistry.h"
#include "business/ui/OdemeAl.h"
#include "stdforms/ui/FormOpeners.h"
#include "stdforms/ui/FormRegistry.h"

void RegisterAccountForms()
{
    RegisterFormClass<TFKPMCARI>(QStringLiteral("TFKPMCARI"));
    RegisterFormClass<TFCARIDETAY>(QStringLiteral("TFCARIDETAY"));
    RegisterFormClass<TFOdemeAl>(QStringLiteral("TFOdemeAl"));
    RegisterMainCommand(QStringLiteral("ToolButton10"),
                        [] { OpenStdForm(QStringLiteral("TFKPMCARI"), 0, QString(), false); });
}
