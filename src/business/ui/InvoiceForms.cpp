/*
 * Registers TFDTFatura by name and makes main command ToolButton5 open it as a standard form.
 */
#include "business/ui/InvoiceForms.h"

#include "business/ui/DTFatura.h"
#include "business/ui/MainCommandRegistry.h"
#include "stdforms/ui/FormOpeners.h"
#include "stdforms/ui/FormRegistry.h"

void RegisterInvoiceForms()
{
    RegisterFormClass<TFDTFatura>(QStringLiteral("TFDTFatura"));
    RegisterMainCommand(QStringLiteral("ToolButton5"),
                        [] { OpenStdForm(QStringLiteral("TFDTFatura"), 0, QString(), false); });
}
