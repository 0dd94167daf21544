#pragma once

#include "currency/ExchangeRate.h"

// The currency part's start-up step, run once the shared data module is connected (the local
// currency's row is ensured by the data module itself): the day key of DOVIZISL is created
// when missing, and the main currency's rate of today is read.
void RunCurrencyStartup();

// The main currency's ("TL", "Ana Para Birimi") standard rate of the working day, as read at
// start-up; 1 (not found) before.
RateAnswer MainCurrencyRate();
