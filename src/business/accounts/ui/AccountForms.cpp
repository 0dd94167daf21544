/*
 * Registers the three account windows with the form registry under their class names, so each can
 * be opened by name.
 */
#include "business/accounts/ui/AccountForms.h"

#include "business/accounts/ui/CARIDETAY.h"
#include "business/accounts/ui/KPMCARI.h"
#include "business/accounts/ui/OdemeAl.h"
#include "stdforms/ui/FormRegistry.h"

void RegisterAccountForms()
{
    RegisterFormClass<TFKPMCARI>(QStringLiteral("TFKPMCARI"));
    RegisterFormClass<TFCARIDETAY>(QStringLiteral("TFCARIDETAY"));
    RegisterFormClass<TFOdemeAl>(QStringLiteral("TFOdemeAl"));
}
