#pragma once

#include <QString>

// Values read from the configuration while the shared data module is created; the windows,
// lists and exports that use them read them from here.
struct StartupSettings
{
    bool excelBackgroundColours = true;
    int listOutputKind = 0;
    QString menuFile;
    bool gridRowsBold = true;
    bool gridFontSizeChanges = true;
    int gridFontSize = 9;
    QString localCurrencyCode = QStringLiteral("TL");
    QString mainCurrency = QStringLiteral("TL");
    bool reportsShowSql = false;
    bool auditLogOfOldForms = true;
    bool trialBalanceByDifference = false;
    bool previewsLocked = true;
    int amountDecimals = 2;
    bool gridContentBold = false;
    bool foreignKeyCorrectionScreen = false;
    bool turkishGridTexts = true;
    QString reportSecondTitle;
};

extern StartupSettings Startup;

// Reads every value above from CONFIG and Database.ini.
void ReadStartupSettings();
