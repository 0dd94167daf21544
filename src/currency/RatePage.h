#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QUrl>

// The Central Bank's daily rate page: where it is, and how a currency's four published rates
// (forex buying, forex selling, banknote buying, banknote selling) are read from its text.

// The currencies read from the page, in the order of the import form.
inline const QStringList PageCurrencies{
    QStringLiteral("USD"), QStringLiteral("GBP"), QStringLiteral("EUR"), QStringLiteral("CHF"),
    QStringLiteral("DKK"), QStringLiteral("SEK"), QStringLiteral("NOK")};

// First columns (1-based) of the four rates in a currency's line, and their width.
struct RatePageLayout
{
    int start[4] = {39, 52, 68, 81};
    int width = 11;
};
// The "Kur Oku" settings; a value that is not a number from 1 to 1000 keeps its default.
RatePageLayout ReadRatePageLayout();

// Today's page ("Kur Oku", "TCMB Gunluk Kur Web Sayfasi"), and another day's page: the rate
// folder ("Kur Oku", "TCMB Kur Klasoru") + "yyyyMM/ddMMyyyy.html".
QUrl TodayRatePageUrl();
QUrl DatedRatePageUrl(const QDate &date);
// The page to read for `date`: today's page when it is `today`, else the dated one.
QUrl RatePageUrl(const QDate &date, const QDate &today);

// The four rate texts (trimmed) of `code` on the page: the line that starts at the first
// "code/TRY" (up to its line feed, else 100 characters) cut at the layout's columns. A code
// that is not on the page gives nothing (and `found` false).
struct PageRates
{
    QStringList texts{QString(), QString(), QString(), QString()};
    bool found = false;
};
PageRates RatesOnPage(const QString &page, const QString &code, const RatePageLayout &layout);
