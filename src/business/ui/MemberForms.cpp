/*
 * Registers the TFDTUye, TFDTODADURUM and TFDTPersonel form classes by name and binds two main
 * commands: BTNUYE opens TFDTUye and ToolButton1 opens TFDTPersonel, both through OpenStdForm with
 * the same arguments.
 */
#include "business/ui/MemberForms.h"

#include "business/ui/DTODADURUM.h"
#include "business/ui/DTPersonel.h"
#include "business/ui/DTUye.h"
#include "business/ui/MainCommandRegistry.h"
#include "stdforms/ui/FormOpeners.h"
#include "stdforms/ui/FormRegistry.h"

void RegisterMemberForms()
{
    RegisterFormClass<TFDTUye>(QStringLiteral("TFDTUye"));
    RegisterFormClass<TFDTODADURUM>(QStringLiteral("TFDTODADURUM"));
    RegisterFormClass<TFDTPersonel>(QStringLiteral("TFDTPersonel"));
    RegisterMainCommand(QStringLiteral("BTNUYE"),
                        [] { OpenStdForm(QStringLiteral("TFDTUye"), 0, QString(), false); });
    RegisterMainCommand(QStringLiteral("ToolButton1"),
                        [] { OpenStdForm(QStringLiteral("TFDTPersonel"), 0, QString(), false); });
}
