/*
 * Builds the rate page addresses and cuts rates out of the page text, reading the "Kur Oku"
 * settings on each call. The layout from ReadRatePageLayout is what RatesOnPage uses to slice a
 * currency's line into four texts.
 */
#include "currency/RatePage.h"

#include "core/settings/Config.h"

namespace {

const QString PageSection = QStringLiteral("Kur Oku");

int layoutValue(const QString &key, int defaultValue)
{
    bool ok = false;
    const int value
        = ReadConfig(PageSection, key, QString::number(defaultValue)).trimmed().toInt(&ok);
    return ok && value >= 1 && value <= 1000 ? value : defaultValue;
}

// An address setting left empty names no page: the default stands in for it.
QString addressSetting(const QString &key, const QString &defaultValue)
{
    const QString value = ReadConfig(PageSection, key, defaultValue).trimmed();
    return value.isEmpty() ? defaultValue : value;
}

QString withSlash(QString folder)
{
    // The folder setting may be written with or without its final slash; one is added when it is
    // missing.
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

} // namespace

RatePageLayout ReadRatePageLayout()
{
    RatePageLayout layout;
    for (int i = 0; i < 4; ++i)
        layout.start[i]
            = layoutValue(QStringLiteral("Kur %1 Baslangic").arg(i + 1), layout.start[i]);
    layout.width = layoutValue(QStringLiteral("Kur Karakter Sayisi"), layout.width);
    return layout;
}

QUrl TodayRatePageUrl()
{
    return QUrl(addressSetting(QStringLiteral("TCMB Gunluk Kur Web Sayfasi"),
                               QStringLiteral("https://www.tcmb.gov.tr/kurlar/today.html")));
}

QUrl DatedRatePageUrl(const QDate &date)
{
    const QString folder = withSlash(addressSetting(
        QStringLiteral("TCMB Kur Klasoru"), QStringLiteral("https://www.tcmb.gov.tr/kurlar/")));
    // The path is a folder for the year and month, then a file named by day, month and year, all
    // zero-padded.
    return QUrl(folder + date.toString(QStringLiteral("yyyyMM")) + QLatin1Char('/')
                + date.toString(QStringLiteral("ddMMyyyy")) + QStringLiteral(".html"));
}

QUrl RatePageUrl(const QDate &date, const QDate &today)
{
    return date == today ? TodayRatePageUrl() : DatedRatePageUrl(date);
}

PageRates RatesOnPage(const QString &page, const QString &code, const RatePageLayout &layout)
{
    PageRates rates;
    const qsizetype at = page.indexOf(code + QStringLiteral("/TRY"));
    // An empty code would still find "/TRY", so it is refused after the search.
    if (code.isEmpty() || at < 0)
        return rates;
    rates.found = true;
    // 200 characters are taken and leading blanks trimmed, then the line is cut at its line feed
    // so the next currency's text is left out.
    QString line = page.mid(at, 200).trimmed();
    const qsizetype lineEnd = line.indexOf(QLatin1Char('\n'));
    line = lineEnd >= 0 ? line.left(lineEnd) : line.left(100);
    for (int i = 0; i < 4; ++i)
        rates.texts[i] = line.mid(layout.start[i] - 1, layout.width).trimmed();
    return rates;
}
