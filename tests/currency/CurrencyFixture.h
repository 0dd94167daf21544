/*
 * Prepares each currency test. It signs in an administrator, fixes the program date and ensures
 * the unique day key on DOVIZISL. It registers the currency forms and starts a local HTTP server
 * that serves rate pages from the fixture folder, then points the two "Kur Oku" settings at it.
 * Helpers insert and count DOVIZISL rows and show a form. TearDown undoes the registrations and
 * the date override and stops the server before the database fixture is torn down.
 */
#pragma once

#include "core/Formats.h"
#include "core/Session.h"
#include "core/db/SqlQuery.h"
#include "core/settings/Config.h"
#include "currency/DailyRates.h"
#include "currency/ui/CurrencyForms.h"
#include "stdforms/ui/FormRegistry.h"
#include "support/DbFixture.h"
#include "support/LocalHttpServer.h"
#include "support/QtPrinters.h"

#include <QApplication>
#include <QFile>

#include <memory>

// The working day is 16.01.2024. A stand-in of the Central Bank's site serves today's page and
// the pages of the 15th (all seven currencies), the 14th (no Norwegian krone) and the 13th (in
// CP1254); any other day is missing (404). The currency windows are registered and an
// administrator is signed in.
class CurrencyTest : public DbTest
{
protected:
    static QDate today() { return {2024, 1, 16}; }

    void SetUp() override
    {
        DbTest::SetUp();
        // A skipped or already failed database setup leaves nothing to configure.
        if (IsSkipped() || HasFatalFailure())
            return;
        UserLevel = 9;
        m_sdm->UserG = QStringLiteral("YONETIM");
        TabbedForms = false;
        SetProgramDateOverride(today());
        ASSERT_TRUE(EnsureRateDayKey());
        RegisterCurrencyForms();
        m_site = std::make_unique<LocalHttpServer>();
        servePage("/kurlar/today.html", "today.html", "text/html; charset=utf-8");
        servePage("/kurlar/202401/15012024.html", "15012024.html", "text/html; charset=utf-8");
        servePage("/kurlar/202401/14012024.html", "14012024-eksik.html", "text/html");
        servePage("/kurlar/202401/13012024.html", "13012024-cp1254.html", "text/html");
        WriteConfig(QStringLiteral("Kur Oku"), QStringLiteral("TCMB Gunluk Kur Web Sayfasi"),
                    m_site->url(QStringLiteral("/kurlar/today.html")));
        WriteConfig(QStringLiteral("Kur Oku"), QStringLiteral("TCMB Kur Klasoru"),
                    m_site->url(QStringLiteral("/kurlar")));
    }
    void TearDown() override
    {
        // Registering an empty entry for each currency form removes it, so later tests start
        // without these forms.
        for (const char *name : {"TFKurGir2", "TFKurOku", "TFYTLCevir"})
            RegisterFormClass(QLatin1String(name), {});
        SetProgramDateOverride(QDate());
        // The server is stopped before the base teardown, while the database fixture is still in
        // place.
        m_site.reset();
        DbTest::TearDown();
    }

    void servePage(const QByteArray &path, const QString &file, const QByteArray &type)
    {
        // Pages are read from the CURRENCY_FIXTURES folder; a missing file fails the test at this
        // point.
        QFile page(QStringLiteral(CURRENCY_FIXTURES "/") + file);
        ASSERT_TRUE(page.open(QIODevice::ReadOnly)) << file.toStdString();
        m_site->serve(path, {200, type, page.readAll()});
    }

    void addRate(const QDateTime &at, const QVariant &code, double kur1, double kur2, double kur3,
                 double kur4)
    {
        exec(QStringLiteral("INSERT INTO DOVIZISL (TARIH, KODU, KUR1, KUR2, KUR3, KUR4) "
                            "VALUES (?, ?, ?, ?, ?, ?)"),
             {at, code, kur1, kur2, kur3, kur4});
    }
    // Stores one rate at midnight of the day in all four rate columns.
    void addRate(const QDate &day, const QVariant &code, double rate)
    {
        addRate(QDateTime(day, QTime(0, 0)), code, rate, rate, rate, rate);
    }
    int rowsOn(const QDate &day, const QString &code = QString())
    {
        // The day is the half-open range from midnight to the next midnight, so rows at any time
        // of the day count.
        QString sql
            = QStringLiteral("SELECT COUNT(*) FROM DOVIZISL WHERE TARIH >= ? AND TARIH < ?");
        QVariantList binds{day, day.addDays(1)};
        if (!code.isEmpty()) {
            sql += QStringLiteral(" AND KODU = ?");
            binds.append(code);
        }
        return scalar(sql, binds).toInt();
    }
    QVariant rateOn(const QDate &day, const QString &code, const QString &column)
    {
        // When several rows fall on the day, the one with the lowest DOVIZISLID is returned.
        return scalar(QStringLiteral("SELECT %1 FROM DOVIZISL WHERE KODU = ? AND TARIH >= ? AND "
                                     "TARIH < ? ORDER BY DOVIZISLID")
                          .arg(column),
                      {code, day, day.addDays(1)});
    }

    template <typename Form> std::unique_ptr<Form> shown()
    {
        auto form = std::make_unique<Form>();
        form->show();
        // Processing events once lets the form handle its show before the test acts on it.
        QApplication::processEvents();
        return form;
    }

    std::unique_ptr<LocalHttpServer> m_site;
};
