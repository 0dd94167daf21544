#pragma once

#include <QString>
#include <QUrl>

// Installation values of the main window, kept in CONFIG (section "Sistem").
QString VendorSiteSetting();
QString SupportPhoneSetting();

// "Vorlind Derev Ozira" and, when there is one, the support telephone in parentheses.
QString MainWindowCaption(const QString &supportPhone);
// The web address as a link the browser may open: http or https only, else empty.
QUrl VendorSiteUrl(const QString &address);
