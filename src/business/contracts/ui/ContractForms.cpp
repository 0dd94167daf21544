#include "business/contracts/ui/ContractForms.h"

#include "business/contracts/ui/DTSozlesme2.h"
#include "program/shell/MainCommandRegistry.h"
#include "stdforms/ui/FormOpeners.h"
#include "stdforms/ui/FormRegistry.h"

void RegisterContractForms()
{
    RegisterFormClass<TFDTSozlesme2>(QStringLiteral("TFDTSozlesme2"));
    RegisterMainCommand(QStringLiteral("Btnodeme"),
                        [] { OpenStdForm(QStringLiteral("TFDTSozlesme2"), 0, QString(), false); });
}
