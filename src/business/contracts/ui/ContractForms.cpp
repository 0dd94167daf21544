/*
 * Makes the contract form class creatable by its name through the form registry.
 */
#include "business/contracts/ui/ContractForms.h"

#include "business/contracts/ui/DTSozlesme2.h"
#include "stdforms/ui/FormRegistry.h"

void RegisterContractForms()
{
    RegisterFormClass<TFDTSozlesme2>(QStringLiteral("TFDTSozlesme2"));
}
