#include "business/accounts/ui/AccountForms.h"

#include "business/accounts/ui/CARIDETAY.h"
#include "business/accounts/ui/KPMCARI.h"
#include "program/shell/MainCommandRegistry.h"
#include "business/accounts/ui/OdemeAl.h"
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
