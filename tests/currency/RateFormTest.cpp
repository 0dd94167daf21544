/*
 * Drives the daily rate entry form against a test database. Each test seeds rows with addRate,
 * opens the form over a date range and triggers menu actions or keys. It then checks the stored
 * rows through rowsOn and rateOn, and the texts the scripted prompts caught. Copying asks first
 * and acts only on a Yes answer. The date bar bounds the listed rows, and the main window's
 * registered command opens the form modally, from which the import window is reached.
 */
#include "CurrencyFixture.h"

#include "ModalDriver.h"

#include "currency/ui/KurGir2.h"
#include "currency/ui/KurOku.h"
#include "program/shell/CurrencyCommands.h"
#include "program/shell/MainCommandRegistry.h"
#include "stdforms/ui/FormOpeners.h"

#include <QDateEdit>
#include <QMenuBar>
#include <QTimer>

class RateFormTest : public CurrencyTest
{
protected:
    void TearDown() override
    {
        // Clears the command a test may have registered, so the next test starts without it.
        RegisterMainCommand(QStringLiteral("mnuKurGirisi"), {});
        CurrencyTest::TearDown();
    }
    std::unique_ptr<TFKurGir2> formOn(const QDate &first, const QDate &last)
    {
        auto form = shown<TFKurGir2>();
        form->SDTP1->setDate(first);
        form->SDTP2->setDate(last);
        // Filitrele applies the chosen range to the list before any test reads it.
        form->Filitrele();
        return form;
    }
    // The list's rows as "dd.MM KODU" in list order.
    static QStringList listed(TFKurGir2 &form)
    {
        QStringList rows;
        TDDSet &ds = *form.tDBG;
        // Field positions are looked up by name once, so each row can then be read by index.
        const int date = ds.fieldByName(QStringLiteral("TARIH"))->index();
        const int code = ds.fieldByName(QStringLiteral("KODU"))->index();
        for (int row = 0; row < ds.recordCount(); ++row)
            rows.append(ds.rowValue(row, date).toDate().toString(QStringLiteral("dd.MM")) + ' '
                        + ds.rowValue(row, code).toString());
        return rows;
    }
};

TEST_P(RateFormTest, F4CopiesToTheNextDayOnlyWhatItLacks)
{
    const QDate day(2024, 1, 10);
    addRate(day, QStringLiteral("USD"), 29.9);
    addRate(day, QStringLiteral("EURO"), 32.6);
    // A row without a currency code stays on its day and is not copied.
    addRate(day, QVariant(), 1.0);
    addRate(day.addDays(1), QStringLiteral("EURO"), 32.7);
    auto form = formOn(day, day.addDays(1));
    EXPECT_EQ(form->mnuYarinaKopyala->text(), QStringLiteral("F4 : Yarına Kopyala"));

    // The scripted No declines the copy, so the next day keeps only its own EURO row.
    m_prompts.answers = {UserPrompts::Answer::No};
    form->mnuYarinaKopyala->trigger();
    EXPECT_EQ(rowsOn(day.addDays(1)), 1);
    EXPECT_EQ(m_prompts.questions.first(),
              QStringLiteral("Kurlar Kopyalanacak. 10.01.2024 >> 11.01.2024 Emin misiniz?"));

    m_prompts.answers = {UserPrompts::Answer::Yes};
    form->activateWindow();
    QApplication::setActiveWindow(form.get());
    // The F4 key on the grid reaches the same action as the menu item, and the form must be active
    // to receive it.
    QTest::keyClick(form->DBG, Qt::Key_F4);
    ASSERT_TRUE(m_prompts.errors.isEmpty()) << m_prompts.errors.join('\n').toStdString();
    EXPECT_EQ(m_prompts.questions.size(), 2);
    // Only USD is copied. EURO already existed on the next day, so it keeps its own 32.7 rather
    // than the source day's 32.6.
    EXPECT_EQ(rowsOn(day.addDays(1)), 2);
    EXPECT_EQ(rateOn(day.addDays(1), QStringLiteral("USD"), QStringLiteral("KUR3")).toDouble(),
              29.9);
    EXPECT_EQ(rateOn(day.addDays(1), QStringLiteral("EURO"), QStringLiteral("KUR3")).toDouble(),
              32.7);
    EXPECT_EQ(m_prompts.infos.last(), QStringLiteral("1 döviz kuru kopyalandı."));
    EXPECT_EQ(listed(*form).mid(0, 2),
              (QStringList{QStringLiteral("11.01 EURO"), QStringLiteral("11.01 USD")}));
    // Five rows: the three on the source day, including the one without a code, and the two now on
    // the next day.
    EXPECT_EQ(listed(*form).size(), 5);
}

TEST_P(RateFormTest, F2CopiesTheChosenDayToTheWorkingDay)
{
    auto form = formOn(today(), today());
    // The chosen day is the working day itself, so there is nothing to copy from and an error is
    // shown.
    form->mnuBuguneKopyala->trigger();
    EXPECT_EQ(m_prompts.errors,
              QStringList{QStringLiteral("Kurları almak istediğiniz güne gidiniz!")});

    const QDate day(2024, 1, 12);
    // Two rows of a day: the first entered is the day's.
    addRate(QDateTime(day, QTime(15, 0)), QStringLiteral("USD"), 29.1, 29.2, 29.3, 29.4);
    // This midnight USD row is entered second, so the copy ignores it; the copied USD KUR2 of 29.2
    // confirms that.
    addRate(QDateTime(day, QTime(0, 0)), QStringLiteral("USD"), 28.0, 28.0, 28.0, 28.0);
    addRate(day, QStringLiteral("GBP"), 37.5);
    // A row without a currency on the working day stops nothing.
    addRate(today(), QVariant(), 1.0);
    form->SDTP1->setDate(day);
    m_prompts.errors.clear();
    form->mnuBuguneKopyala->trigger();
    ASSERT_TRUE(m_prompts.errors.isEmpty()) << m_prompts.errors.join('\n').toStdString();
    EXPECT_EQ(rowsOn(today()), 3);
    EXPECT_EQ(rateOn(today(), QStringLiteral("USD"), QStringLiteral("KUR2")).toDouble(), 29.2);
    EXPECT_EQ(rateOn(today(), QStringLiteral("GBP"), QStringLiteral("KUR1")).toDouble(), 37.5);
    EXPECT_EQ(m_prompts.infos.last(), QStringLiteral("2 döviz kuru kopyalandı."));

    form->mnuBuguneKopyala->trigger();
    // A second copy finds every currency already present and adds nothing.
    EXPECT_EQ(rowsOn(today()), 3);
    EXPECT_EQ(m_prompts.infos.last(),
              QStringLiteral("Kopyalanacak yeni kur yok; o günün kurları kayıtlı."));
}

TEST_P(RateFormTest, TheDateBarLimitsTheListAndNewRatesTakeTheWorkingDay)
{
    addRate(QDate(2024, 1, 9), QStringLiteral("USD"), 29.0);
    addRate(QDate(2024, 1, 10), QStringLiteral("USD"), 29.5);
    addRate(today(), QStringLiteral("USD"), 30.0);
    auto form = shown<TFKurGir2>();
    // The start date opens on the fixture's working day, so only that day's row is listed.
    EXPECT_EQ(form->SDTP1->date(), today());
    EXPECT_EQ(listed(*form), QStringList{QStringLiteral("16.01 USD")});
    form->SDTP1->setDate(QDate(2024, 1, 10));
    EXPECT_EQ(form->SDTP2->date(), today());
    // Moving the start past the end pushes the end along with it; moving the start earlier leaves
    // the end as it was.
    form->SDTP1->setDate(QDate(2024, 1, 20));
    EXPECT_EQ(form->SDTP2->date(), QDate(2024, 1, 20));
    form->SDTP1->setDate(QDate(2024, 1, 9));
    form->findChild<QPushButton *>(QStringLiteral("dxbbFilter"))->click();
    // The list runs from the newest day to the oldest.
    EXPECT_EQ(listed(*form), (QStringList{QStringLiteral("16.01 USD"), QStringLiteral("10.01 USD"),
                                          QStringLiteral("09.01 USD")}));

    form->AEkle->trigger();
    // A new row takes the working day, not the bar's start date.
    EXPECT_EQ(form->tDBG->value(QStringLiteral("TARIH")).toDate(), today());
    form->tDBG->setValue(QStringLiteral("KODU"), QStringLiteral("USD"));
    form->tDBG->setValue(QStringLiteral("KUR3"), 31.0);
    form->AKaydet->trigger();
    // A second USD row on the same day is refused with an error naming the day already stored,
    // while a different code saves normally.
    ASSERT_EQ(m_prompts.errors.size(), 1);
    EXPECT_EQ(m_prompts.errors.first(),
              QStringLiteral("Bu güne ait USD kuru zaten kayıtlı: 16.01.2024"));
    form->tDBG->setValue(QStringLiteral("KODU"), QStringLiteral("TL"));
    form->AKaydet->trigger();
    EXPECT_EQ(m_prompts.errors.size(), 1);
    EXPECT_EQ(rowsOn(today()), 2);
}

TEST_P(RateFormTest, TheMainWindowsCommandOpensTheFormAndF3TheImport)
{
    RegisterCurrencyCommands();
    const MainCommandHandler open = RegisteredMainCommand(QStringLiteral("mnuKurGirisi"));
    ASSERT_TRUE(open);
    bool sawImport = false;
    // The form runs modally inside open(), so its checks run in this callback while its event loop
    // is active.
    OnNextModal([&sawImport](QWidget *dialog) {
        auto *form = qobject_cast<TFKurGir2 *>(dialog);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->windowTitle(), QStringLiteral("Gunluk Kur Girisi"));
        EXPECT_FALSE(form->StdMenu->isHidden());
        // The import reads its page before it shows (timers run meanwhile): wait for it.
        auto *poll = new QTimer(form);
        QObject::connect(poll, &QTimer::timeout, [poll, &sawImport] {
            if (auto *import = qobject_cast<TFKurOku *>(QApplication::activeModalWidget());
                import && import->isVisible()) {
                poll->stop();
                sawImport = true;
                import->close();
            }
        });
        poll->start(10);
        form->mnuMerkezBankasindanAl->trigger();
        // The poll stops before the form closes; the timer is a child of the form and is deleted
        // with it.
        poll->stop();
        form->close();
    });
    open();
    EXPECT_TRUE(sawImport);
    EXPECT_TRUE(m_prompts.errors.isEmpty()) << m_prompts.errors.join('\n').toStdString();
}

INSTANTIATE_DB_TEST(RateFormTest);
