/*
 * Registers the TFDTUye and TFDTPersonel form classes with the form registry, each under its own
 * class name.
 */
#include "business/members/ui/MemberForms.h"

#include "business/members/ui/DTPersonel.h"
#include "business/members/ui/DTUye.h"
#include "stdforms/ui/FormRegistry.h"

void RegisterMemberForms()
{
    RegisterFormClass<TFDTUye>(QStringLiteral("TFDTUye"));
    RegisterFormClass<TFDTPersonel>(QStringLiteral("TFDTPersonel"));
}
