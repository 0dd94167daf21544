/*
 * Reads the vendor web address and the support telephone from section "Sistem" of the
 * configuration, trimmed of spaces. It turns them into the window caption and into a link the
 * browser may open.
 */
#include "program/shell/MainSettings.h"

#include "core/settings/Config.h"

QString VendorSiteSetting()
{
    return ReadConfig(QStringLiteral("Sistem"), QStringLiteral("Firma Web Adresi"), QString())
        .trimmed();
}

QString SupportPhoneSetting()
{
    return ReadConfig(QStringLiteral("Sistem"), QStringLiteral("Destek Telefonu"), QString())
        .trimmed();
}

QString MainWindowCaption(const QString &supportPhone)
{
    const QString name = QStringLiteral("Vorlind Derev Ozira");
    // For example, phone "123" gives "Vorlind Derev Ozira (123)"; an empty phone gives the name
    // alone.
    return supportPhone.isEmpty() ? name
                                  : name + QStringLiteral(" (") + supportPhone + QLatin1Char(')');
}

QUrl VendorSiteUrl(const QString &address)
{
    if (address.trimmed().isEmpty())
        return {};
    const QUrl url = QUrl::fromUserInput(address.trimmed());
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QStringLiteral("http") && scheme != QStringLiteral("https")))
        return {};
    return url;
}
