/*
 * Ensures the rate day key, then reads the main currency's rate on the program date once and keeps
 * it for MainCurrencyRate.
 */
#include "currency/CurrencyStartup.h"

#include "core/Formats.h"
#include "core/settings/StartupSettings.h"
#include "currency/DailyRates.h"

namespace {
RateAnswer g_mainCurrencyRate;
} // namespace

void RunCurrencyStartup()
{
    EnsureRateDayKey();
    g_mainCurrencyRate = FindExchangeRate(Startup.mainCurrency, QString(), ProgramDate());
}

RateAnswer MainCurrencyRate()
{
    return g_mainCurrencyRate;
}
