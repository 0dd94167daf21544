/*
 * Registers TFDTFatura in the form registry under its own class name.
 */
#include "business/invoices/ui/InvoiceForms.h"

#include "business/invoices/ui/DTFatura.h"
#include "stdforms/ui/FormRegistry.h"

void RegisterInvoiceForms()
{
    RegisterFormClass<TFDTFatura>(QStringLiteral("TFDTFatura"));
}
