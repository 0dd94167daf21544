/*
 * Registers the currency forms first, so "TFKurGir2" is known, then binds "mnuKurGirisi" to
 * opening it through OpenStdForm.
 */
#include "program/shell/CurrencyCommands.h"

#include "currency/ui/CurrencyForms.h"
#include "program/shell/MainCommandRegistry.h"
#include "stdforms/ui/FormOpeners.h"

void RegisterCurrencyCommands()
{
    RegisterCurrencyForms();
    RegisterMainCommand(QStringLiteral("mnuKurGirisi"),
                        [] { OpenStdForm(QStringLiteral("TFKurGir2"), 0, QString(), false); });
}
