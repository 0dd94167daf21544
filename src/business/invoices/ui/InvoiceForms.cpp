#include "business/invoices/ui/InvoiceForms.h"

#include "business/invoices/ui/DTFatura.h"
#include "program/shell/MainCommandRegistry.h"
#include "stdforms/ui/FormOpeners.h"
#include "stdforms/ui/FormRegistry.h"

void RegisterInvoiceForms()
{
    RegisterFormClass<TFDTFatura>(QStringLiteral("TFDTFatura"));
    RegisterMainCommand(QStringLiteral("ToolButton5"),
                        [] { OpenStdForm(QStringLiteral("TFDTFatura"), 0, QString(), false); });
}
