/*
 * Fills the global Startup record, and a few other globals, from configuration reads in one pass.
 * Each read passes a section, a key and a default; the report second title alone comes from
 * Database.ini through ReadDatabaseIni, which writes the default in when the key is absent. The
 * struct's own initial values hold only until this function runs.
 */
#include "core/settings/StartupSettings.h"

#include "core/settings/Config.h"
#include "core/settings/DatabaseIni.h"
#include "core/settings/HostInfo.h"
#include "core/settings/Paths.h"
#include "core/SDM.h"
#include "core/Session.h"

#include <QLocale>

StartupSettings Startup;

void ReadStartupSettings()
{
    const QString sistem = QStringLiteral("Sistem");
    Startup.excelBackgroundColours = ReadConfigSwitch(QStringLiteral("Excel"),
                                                      QStringLiteral("Excelde Background Renkleri Kullan"), true);
    bool ok = false;
    // The stored text must be a whole number; anything else, an empty value included, falls back
    // to 0.
    Startup.listOutputKind = ReadStationConfig(
        QStringLiteral("Printer"),
        QStringLiteral("Listeden Çıktı Türü (0:EkranI 1:EkranII 2:Excel 3:Dosya 5:XML 9:Yazici)"),
        QStringLiteral("0")).toInt(&ok);
    if (!ok)
        Startup.listOutputKind = 0;
    const bool menuByUser = ReadConfigSwitch(
        QStringLiteral("Menu"), QStringLiteral("Kullanıcı Tanımlı Raporlar Network User Name Gore"), false);
    // The menu file is named after the user when the switch is on, else after the computer;
    // CleanFileName keeps it inside MNU, so computer "PC1" gives MNU/PC1.MNU and an empty name
    // gives MNU/_.MNU.
    Startup.menuFile = ProgramFolder(QStringLiteral("MNU"))
                       + CleanFileName(menuByUser ? FSDM->WindowsUserName : ComputerName())
                       + QLatin1String(".MNU");
    Startup.gridRowsBold = ReadConfigSwitch(QStringLiteral("Gorunum"), QStringLiteral("Std Formda Koyu Yazi"), true);
    Startup.gridFontSizeChanges = ReadConfigSwitch(QStringLiteral("Gorunum"),
                                                   QStringLiteral("Std Formda Yazi Buyuklugu Degissin"), true);
    Startup.gridFontSize = ReadConfigInt(QStringLiteral("Gorunum"), QStringLiteral("Std Formda Yazi Fontu"), 9);
    // Upper-casing follows Turkish rules, so a stored "tl" becomes "TL" and an "i" becomes "İ".
    Startup.localCurrencyCode = QLocale(QLocale::Turkish).toUpper(
        ReadConfig(QStringLiteral("TL"), QStringLiteral("TL Kodu"), QStringLiteral("TL")));
    Startup.mainCurrency = ReadConfig(QStringLiteral("TL"), QStringLiteral("Ana Para Birimi"), QStringLiteral("TL"));

    Startup.reportsShowSql = ReadConfigSwitch(QStringLiteral("Rapor Tasarım"),
                                              QStringLiteral("Raporlarken SQL i Filitreleri ile Birlikte Göster"), false);
    NoRightMessage = ReadConfig(sistem, QStringLiteral("Ozel Yetkiniz Yok Mesajı"), QString());
    // The flag is set true before its own key is read, so that read runs with the setting on.
    KeepConfigInMemory = true;
    KeepConfigInMemory = ReadConfigSwitch(sistem, QStringLiteral("Parametreleri Hafızada Tut"), true);
    // StandardListSize is kept as text, "1000" when the key is absent.
    StandardListSize = ReadConfig(QStringLiteral("DataSet"), QStringLiteral("Listelerde Std Kayit Sayisi"),
                                  QStringLiteral("1000"));
    Startup.auditLogOfOldForms = ReadConfigSwitch(sistem, QStringLiteral("Log Tutma Aktif"), true);
    FormNameRecording = ReadConfigSwitch(sistem, QStringLiteral("Form Adı Kaydet Modu"), false);
    Startup.trialBalanceByDifference = ReadConfigSwitch(
        QStringLiteral("Genel Tanimlar"), QStringLiteral("Mizanda Bakiye Sutunlarini Fark Alarak Hesapla"), false);
    Startup.previewsLocked = ReadConfigSwitch(QStringLiteral("Rapor Tasarim"),
                                              QStringLiteral("Ekran Ciktisina Mudahale Edilemesin"), true);
    Startup.amountDecimals = ReadConfigInt(QStringLiteral("TL"), QStringLiteral("TL Std Kusurat"), 2);
    TabbedForms = ReadConfigSwitch(sistem, QStringLiteral("MDI Sistem Std Olarak Aktif"), true);
    Startup.gridContentBold = ReadConfigSwitch(sistem, QStringLiteral("Ekranda Listeler Koyu Formatta Gorunsun"), false);
    Startup.foreignKeyCorrectionScreen = ReadConfigSwitch(
        QStringLiteral("Onburo Indexleri"),
        QStringLiteral("Iliskisel veritabani (Foreign Key) hatalarinin tumunde Duzeltme Ekrani Gelsin"), false);
    Startup.turkishGridTexts = ReadConfigSwitch(QStringLiteral("Genel"), QStringLiteral("Formlarda Turkce Aktif"), true);
    // Unlike the reads above, this value lives in Database.ini, the settings file read before any
    // database is reached.
    Startup.reportSecondTitle = ReadDatabaseIni(QStringLiteral("Rapor Tasarim"),
                                                QStringLiteral("Raporda Standart Unvan2"), QString());
}
