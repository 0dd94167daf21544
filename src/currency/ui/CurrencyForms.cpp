/*
 * Makes the three currency windows creatable by name through the form registry, each under the
 * same text as its class name.
 */
#include "currency/ui/CurrencyForms.h"

#include "currency/ui/KurGir2.h"
#include "currency/ui/KurOku.h"
#include "currency/ui/YTLCevir.h"
#include "stdforms/ui/FormRegistry.h"

void RegisterCurrencyForms()
{
    RegisterFormClass<TFKurGir2>(QStringLiteral("TFKurGir2"));
    RegisterFormClass<TFKurOku>(QStringLiteral("TFKurOku"));
    RegisterFormClass<TFYTLCevir>(QStringLiteral("TFYTLCevir"));
}
