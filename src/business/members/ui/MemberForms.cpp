#include "business/members/ui/MemberForms.h"

#include "business/rooms/ui/DTODADURUM.h"
#include "business/members/ui/DTPersonel.h"
#include "business/members/ui/DTUye.h"
#include "program/shell/MainCommandRegistry.h"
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
