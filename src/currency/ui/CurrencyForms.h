#pragma once

// Registers the currency windows by class name: the daily rates "TFKurGir2", the Central Bank
// import "TFKurOku" and the TL-YTL calculator "TFYTLCevir".
void RegisterCurrencyForms();
