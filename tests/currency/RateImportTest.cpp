/*
 * Exercises the import window, which reads a day's published rate page from the local test site
 * m_site and shows each currency's four rates in line edits. On transfer, after a confirmation, it
 * stores computed rates in DOVIZISL. The helpers mirror the user's steps: open and prepare the
 * window, pick a day and read it, or answer Yes and transfer. Tests then check the edits, the
 * status label LMesaj, the requests the site received, the messages the prompts caught and the
 * stored rows. Values written with WriteConfig choose the rate kind, the commission, the rounding
 * and the page address.
 */
#include "CurrencyFixture.h"

#include "core/net/HttpClient.h"
#include "currency/ui/KurOku.h"
#include "currency/ui/PageView.h"
#include "stdforms/ui/FormOpeners.h"

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>

class RateImportTest : public CurrencyTest
{
protected:
    std::unique_ptr<TFKurOku> openedImport()
    {
        auto form = std::make_unique<TFKurOku>();
        // prepare reads today's page before the window shows. A failure is reported with its error
        // text, but the window is still shown and returned.
        EXPECT_TRUE(form->prepare()) << form->lastError().toStdString();
        form->show();
        QApplication::processEvents();
        return form;
    }
    static QStringList texts(const QList<QLineEdit *> &edits)
    {
        QStringList list;
        for (const QLineEdit *edit : edits)
            list.append(edit->text());
        return list;
    }
    void readDay(TFKurOku &form, const QDate &day)
    {
        form.dtp1->setDate(day);
        form.BtnOku->click();
    }
    void transfer(TFKurOku &form)
    {
        // The answer is queued before the click because the transfer asks for confirmation first.
        m_prompts.answers = {UserPrompts::Answer::Yes};
        form.BtnAktar->click();
    }
    QString currencyName(const QString &code)
    {
        return scalar(QStringLiteral("SELECT ADI FROM DOVIZ WHERE KODU = ?"), {code}).toString();
    }
};

TEST_P(RateImportTest, OpeningReadsTodaysPageIntoTheEdits)
{
    auto form = openedImport();
    EXPECT_EQ(form->pageDate(), today());
    EXPECT_EQ(form->dtp1->date(), today());
    EXPECT_EQ(texts(form->ratesOf(QStringLiteral("USD"))),
              (QStringList{QStringLiteral("30.1234"), QStringLiteral("30.1777"),
                           QStringLiteral("30.1023"), QStringLiteral("30.2986")}));
    EXPECT_EQ(texts(form->ratesOf(QStringLiteral("NOK"))).first(), QStringLiteral("2.8876"));
    // Each edit's name pairs a currency letter with a rate column number.
    for (const char *edit : {"u1", "s4", "e2", "f3", "g1", "k4", "n2"})
        EXPECT_NE(form->findChild<QLineEdit *>(QLatin1String(edit)), nullptr) << edit;
    EXPECT_TRUE(form->Web->toPlainText().contains(QStringLiteral("1 İNGİLİZ STERLİNİ")));
    EXPECT_EQ(form->LMesaj->text(), QStringLiteral("16.01.2024 tarihli kurlar okundu."));
    // The euro's rates need a currency to be stored under.
    EXPECT_EQ(scalar(QStringLiteral("SELECT TCMBKODU FROM DOVIZ WHERE KODU = 'EURO'")).toString(),
              QStringLiteral("EUR"));
    ASSERT_EQ(m_site->requests().size(), 1);
    // Opening sends exactly one request, for today's page.
    EXPECT_EQ(m_site->requests().first().target, QByteArray("/kurlar/today.html"));
}

TEST_P(RateImportTest, TheTransferStoresTheComputedRatesUnderThePagesDayOnce)
{
    auto form = openedImport();
    readDay(*form, QDate(2024, 1, 15));
    // Reading a chosen day requests that day's dated page instead of today's.
    EXPECT_EQ(m_site->requests().last().target, QByteArray("/kurlar/202401/15012024.html"));
    EXPECT_EQ(form->pageDate(), QDate(2024, 1, 15));
    // The rates belong to the page that was read, not to a date picked afterwards.
    form->dtp1->setDate(QDate(2024, 1, 20));
    transfer(*form);
    ASSERT_TRUE(m_prompts.errors.isEmpty()) << m_prompts.errors.join('\n').toStdString();
    ASSERT_EQ(m_prompts.questions.size(), 1);
    EXPECT_EQ(m_prompts.questions.first(),
              QStringLiteral("15.01.2024 Tarihli Kurlar Aktarılacaktır; Onaylayınız."));
    EXPECT_EQ(form->LMesaj->text(), QStringLiteral("15.01.2024 Tarihli Kurlar Aktarıldı."));

    const QDate day(2024, 1, 15);
    // Seven rows on the page's day, and none under the later picker date.
    EXPECT_EQ(rowsOn(day), 7);
    EXPECT_EQ(rowsOn(QDate(2024, 1, 20)), 0);
    // These match commission 3 at four places applied to this day's USD rate of 2.0000: 1.9417 for
    // buying, 2.06 for selling, and 2.0 unchanged in the last two columns.
    EXPECT_EQ(rateOn(day, QStringLiteral("USD"), QStringLiteral("KUR1")).toDouble(), 1.9417);
    EXPECT_EQ(rateOn(day, QStringLiteral("USD"), QStringLiteral("KUR2")).toDouble(), 2.06);
    EXPECT_EQ(rateOn(day, QStringLiteral("USD"), QStringLiteral("KUR3")).toDouble(), 2.0);
    EXPECT_EQ(rateOn(day, QStringLiteral("USD"), QStringLiteral("KUR4")).toDouble(), 2.0);
    EXPECT_EQ(rateOn(day, QStringLiteral("EURO"), QStringLiteral("KUR3")).toDouble(), 32.75);
    // Nothing is stored under the page's EUR code.
    EXPECT_EQ(rowsOn(day, QStringLiteral("EUR")), 0);
    EXPECT_EQ(currencyName(QStringLiteral("USD")), QStringLiteral("AMERIKAN DOLARI"));
    EXPECT_EQ(currencyName(QStringLiteral("NOK")), QStringLiteral("NORVEC KRONU"));

    // The same day again: nothing new, and the window says so.
    exec(QStringLiteral("UPDATE DOVIZISL SET KUR3 = 2.5 WHERE KODU = 'USD'"));
    transfer(*form);
    EXPECT_EQ(rowsOn(day), 7);
    EXPECT_EQ(rateOn(day, QStringLiteral("USD"), QStringLiteral("KUR3")).toDouble(), 2.5);
    EXPECT_EQ(form->LMesaj->text(),
              QStringLiteral("15.01.2024 tarihli kurlar zaten kayıtlı; yeni kur eklenmedi."));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM DOVIZ WHERE KODU = 'USD'")).toInt(), 1);
}

TEST_P(RateImportTest, SettingsChooseTheRateKindCommissionAndDecimals)
{
    // Commission 5, two places and rate kind 2 make the transfer take the second rate edit, the
    // selling rate, as the published value.
    WriteConfig(QStringLiteral("Kur"),
                QStringLiteral("Doviz Kurları Alıs ve Satis Komisyon Oranı Yuzdesi"),
                QStringLiteral("5"));
    WriteConfig(QStringLiteral("Kur"), QStringLiteral("Yuvarlama Virgulden Sonraki Basamak Sayisi"),
                QStringLiteral("2"));
    WriteConfig(QStringLiteral("Kur"),
                QStringLiteral("TCMB den Alinacak Kur Turu (1:Doviz Alis 2:Doviz Satis 3:Ef.Alis "
                               "4:Ef.Satis)"),
                QStringLiteral("2"));
    auto form = openedImport();
    transfer(*form);
    // USD's selling rate 30.1777: ÷ 1.05 = 28.7406..., × 1.05 = 31.686585.
    EXPECT_EQ(rateOn(today(), QStringLiteral("USD"), QStringLiteral("KUR1")).toDouble(), 28.74);
    EXPECT_EQ(rateOn(today(), QStringLiteral("USD"), QStringLiteral("KUR2")).toDouble(), 31.686585);
    EXPECT_EQ(rateOn(today(), QStringLiteral("USD"), QStringLiteral("KUR3")).toDouble(), 30.1777);

    // A commission out of its range imports nothing.
    WriteConfig(QStringLiteral("Kur"),
                QStringLiteral("Doviz Kurları Alıs ve Satis Komisyon Oranı Yuzdesi"),
                QStringLiteral("150"));
    // The out-of-range commission shows only at transfer: reading succeeds, then the transfer
    // raises one error and stores nothing for the day.
    readDay(*form, QDate(2024, 1, 15));
    transfer(*form);
    EXPECT_EQ(rowsOn(QDate(2024, 1, 15)), 0);
    ASSERT_EQ(m_prompts.errors.size(), 1);
    EXPECT_TRUE(m_prompts.errors.first().contains(QStringLiteral("komisyon")));
}

TEST_P(RateImportTest, ACurrencyMissingFromThePageIsLeftOut)
{
    auto form = openedImport();
    readDay(*form, QDate(2024, 1, 14));
    // A currency absent from the page leaves its four edits empty and is named at the end of the
    // status text.
    EXPECT_EQ(texts(form->ratesOf(QStringLiteral("NOK"))),
              (QStringList{QString(), QString(), QString(), QString()}));
    EXPECT_EQ(texts(form->ratesOf(QStringLiteral("USD"))).first(), QStringLiteral("2.0000"));
    EXPECT_TRUE(form->LMesaj->text().endsWith(QStringLiteral("Sayfada olmayan: NOK")))
        << form->LMesaj->text().toStdString();
    transfer(*form);
    // Six rows: every currency except the missing NOK.
    EXPECT_EQ(rowsOn(QDate(2024, 1, 14)), 6);
    EXPECT_EQ(rowsOn(QDate(2024, 1, 14), QStringLiteral("NOK")), 0);
}

TEST_P(RateImportTest, AWindows1254PageReadsLikeAnyOther)
{
    auto form = openedImport();
    readDay(*form, QDate(2024, 1, 13));
    // The page's Turkish capitals come through the Windows-1254 decoding intact.
    EXPECT_TRUE(form->Web->toPlainText().contains(QStringLiteral("1 İSVİÇRE FRANGI")))
        << form->Web->toPlainText().toStdString();
    EXPECT_EQ(texts(form->ratesOf(QStringLiteral("CHF"))).at(3), QStringLiteral("35.1777"));
    transfer(*form);
    EXPECT_EQ(rateOn(QDate(2024, 1, 13), QStringLiteral("CHF"), QStringLiteral("KUR3")).toDouble(),
              34.9);
}

TEST_P(RateImportTest, AnUnreadablePageImportsNothingAndSaysSo)
{
    // The second day's page is served as whitespace only, and the check after the loop expects
    // that to be reported as an empty page.
    m_site->serve("/kurlar/202401/12012024.html", {200, "text/html", "  \n"});
    auto form = openedImport();
    for (const QDate &day : {QDate(2024, 1, 11), QDate(2024, 1, 12)}) {
        SCOPED_TRACE(day.toString().toStdString());
        // The prompt lists are cleared each round, so the counts below concern only this day.
        m_prompts.errors.clear();
        m_prompts.questions.clear();
        m_prompts.infos.clear();
        readDay(*form, day);
        ASSERT_EQ(m_prompts.errors.size(), 1);
        EXPECT_TRUE(m_prompts.errors.first().startsWith(QStringLiteral("Kur sayfası okunamadı: ")))
            << m_prompts.errors.first().toStdString();
        // The same error text also appears in the status label.
        EXPECT_EQ(form->LMesaj->text(), m_prompts.errors.first());
        // Today's rates are gone: they must not be stored as the unread day's.
        EXPECT_EQ(texts(form->ratesOf(QStringLiteral("USD"))),
                  (QStringList{QString(), QString(), QString(), QString()}));
        EXPECT_FALSE(form->pageDate().isValid());

        transfer(*form);
        // With no page date, the transfer asks nothing and only informs the user, so no rows are
        // written.
        EXPECT_TRUE(m_prompts.questions.isEmpty());
        EXPECT_EQ(m_prompts.infos,
                  QStringList{QStringLiteral("Aktarılacak kur yok; önce kurları okuyunuz.")});
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM DOVIZISL")).toInt(), 0);
    }
    // After the loop the remaining error is the second day's, which reports the blank page.
    EXPECT_TRUE(m_prompts.errors.first().contains(QStringLiteral("sayfa boş")));
}

TEST_P(RateImportTest, WithoutTodaysPageTheWindowDoesNotOpen)
{
    // The page address now points at a path the site does not serve, so prepare fails. Opening
    // through the rights check then returns Rejected and shows the HTTP status in a single error.
    WriteConfig(QStringLiteral("Kur Oku"), QStringLiteral("TCMB Gunluk Kur Web Sayfasi"),
                m_site->url(QStringLiteral("/kurlar/yok.html")));
    EXPECT_EQ(OpenFormWithRights(QStringLiteral("TFKurOku")), int(QDialog::Rejected));
    ASSERT_EQ(m_prompts.errors.size(), 1);
    EXPECT_TRUE(m_prompts.errors.first().contains(QStringLiteral("HTTP 404")))
        << m_prompts.errors.first().toStdString();
}

TEST_P(RateImportTest, TheRatesAreStoredAllOrNone)
{
    auto form = openedImport();
    // A typed rate that is no number stops everything before the question.
    form->findChild<QLineEdit *>(QStringLiteral("f1"))->setText(QStringLiteral("35,1x"));
    transfer(*form);
    EXPECT_TRUE(m_prompts.questions.isEmpty());
    ASSERT_EQ(m_prompts.errors.size(), 1);
    EXPECT_TRUE(m_prompts.errors.first().contains(QStringLiteral("CHF kuru")))
        << m_prompts.errors.first().toStdString();
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM DOVIZISL")).toInt(), 0);

    // The database refuses the Swiss franc (stored fourth): nothing of the others stays.
    form->findChild<QLineEdit *>(QStringLiteral("f1"))->setText(QStringLiteral("35,11"));
    // The trigger aborts only CHF inserts, so the database fails partway through a transfer. The
    // syntax differs per backend, and PostgreSQL needs a separate trigger function.
    if (backend() == DatabaseBackend::SQLite) {
        exec(QStringLiteral("CREATE TRIGGER T_DOVIZISL_RET BEFORE INSERT ON DOVIZISL "
                            "WHEN NEW.KODU = 'CHF' BEGIN SELECT RAISE(ABORT, 'ret'); END"));
    } else {
        exec(QStringLiteral("CREATE FUNCTION DOVIZISL_RET() RETURNS trigger AS $$ BEGIN "
                            "IF NEW.KODU = 'CHF' THEN RAISE EXCEPTION 'ret'; END IF; "
                            "RETURN NEW; END $$ LANGUAGE plpgsql"));
        exec(QStringLiteral("CREATE TRIGGER T_DOVIZISL_RET BEFORE INSERT ON DOVIZISL "
                            "FOR EACH ROW EXECUTE FUNCTION DOVIZISL_RET()"));
    }
    m_prompts.errors.clear();
    transfer(*form);
    ASSERT_EQ(m_prompts.errors.size(), 1);
    EXPECT_TRUE(m_prompts.errors.first().contains(QStringLiteral("CHF kuru kaydedilemedi")))
        << m_prompts.errors.first().toStdString();
    // Both the rate rows and the USD currency row written earlier in the same transfer are gone,
    // so the whole transfer was undone.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM DOVIZISL")).toInt(), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM DOVIZ WHERE KODU = 'USD'")).toInt(), 0);
}

INSTANTIATE_DB_TEST(RateImportTest);
