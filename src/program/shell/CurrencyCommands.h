#pragma once

// Registers the currency windows and the main window's command that opens the daily rates:
// "Kur Girişi" (mnuKurGirisi) opens "TFKurGir2" on its list, as a tab where forms open as tabs.
void RegisterCurrencyCommands();
