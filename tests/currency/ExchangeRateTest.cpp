/*
 * Tests the exchange rate lookup and its answer when no rate exists. It covers which of the four
 * rate columns is read, how a day's rows are chosen, what a failed read gives, the start-up step
 * that keys the days and reads the main currency rate, and the SQL Server form of that key. A
 * lookup that finds nothing answers 1 and reports this through its found flag.
 */
#include "CurrencyFixture.h"

#include "core/db/SqlDialect.h"
#include "core/settings/StartupSettings.h"
#include "currency/CurrencyStartup.h"
#include "currency/ExchangeRate.h"

class ExchangeRateTest : public CurrencyTest
{
};

TEST_P(ExchangeRateTest, NothingStoredGivesOneAndSaysSo)
{
    const QDate day(2024, 1, 10);
    addRate(day.addDays(-1), QStringLiteral("USD"), 29.5);
    addRate(day, QStringLiteral("EURO"), 32.1);
    const struct
    {
        const char *code;
        double rate;
        bool found;
    } cases[] = {{"USD", 1.0, false}, {"EURO", 32.1, true}, {"", 1.0, true}, {"TL", 1.0, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code);
        // The flag starts at the opposite of the expected value, so each case proves the lookup
        // wrote it.
        bool found = !c.found;
        EXPECT_DOUBLE_EQ(ExchangeRate(QLatin1String(c.code), QString(), day, &found), c.rate);
        EXPECT_EQ(found, c.found);
    }
    EXPECT_TRUE(m_prompts.errors.isEmpty());
}

TEST_P(ExchangeRateTest, TheColumnIsOneOfTheFourWhateverTheCallerWrites)
{
    const QDate day(2024, 1, 10);
    addRate(QDateTime(day, QTime(0, 0)), QStringLiteral("USD"), 1.1, 1.2, 1.3, 1.4);
    WriteConfig(QStringLiteral("Sistem"), QStringLiteral("Standart Kur Tipi"),
                QStringLiteral("KUR2"));
    const struct
    {
        const char *column;
        double rate;
    } cases[] = {{"", 1.3},    {"kur1", 1.1}, {"KUR4", 1.4},
                 {"ABC", 1.2}, {"KUR9", 1.2}, {"KUR1 AS X FROM CONFIG --", 1.2}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.column);
        EXPECT_DOUBLE_EQ(ExchangeRate(QStringLiteral("USD"), QLatin1String(c.column), day), c.rate);
    }
    // A setting that names no column falls back to the Central Bank's rate.
    WriteConfig(QStringLiteral("Sistem"), QStringLiteral("Standart Kur Tipi"),
                QStringLiteral("KUR1;DELETE FROM DOVIZISL"));
    // A setting that is not exactly one column name falls back to KUR3. The table keeps its single
    // row afterwards.
    EXPECT_EQ(RateColumnFor(QStringLiteral("ABC")), QStringLiteral("KUR3"));
    EXPECT_DOUBLE_EQ(ExchangeRate(QStringLiteral("USD"), QStringLiteral("ABC"), day), 1.3);
    EXPECT_EQ(rowsOn(day), 1);
}

TEST_P(ExchangeRateTest, ADayCoversItsTimesAndItsFirstRowDecides)
{
    const QDate day(2024, 1, 10);
    addRate(QDateTime(day, QTime(14, 30)), QStringLiteral("USD"), 5, 5, 5, 5);
    addRate(QDateTime(day, QTime(0, 0)), QStringLiteral("USD"), 6, 6, 6, 6);
    addRate(QDateTime(day.addDays(1), QTime(0, 0)), QStringLiteral("USD"), 7, 7, 7, 7);
    addRate(QDateTime(day, QTime(9, 0)), QStringLiteral("GBP"), 0, 0, 0, 0);
    exec(QStringLiteral("INSERT INTO DOVIZISL (TARIH, KODU) VALUES (?, ?)"),
         {QDateTime(day, QTime(9, 0)), QStringLiteral("CHF")});
    // The 14:30 row was inserted first and gives 5, so the first inserted row of the day wins over
    // the earlier time of day.
    EXPECT_DOUBLE_EQ(ExchangeRate(QStringLiteral("USD"), QString(), day), 5.0);
    EXPECT_DOUBLE_EQ(ExchangeRate(QStringLiteral("USD"), QString(), day.addDays(1)), 7.0);
    // A zero rate and NULL rates both count as no rate, giving 1 and not found.
    for (const char *code : {"GBP", "CHF"}) {
        bool found = true;
        EXPECT_DOUBLE_EQ(ExchangeRate(QLatin1String(code), QString(), day, &found), 1.0) << code;
        EXPECT_FALSE(found) << code;
    }
}

TEST_P(ExchangeRateTest, AFailedReadIsReportedAndAnswersOne)
{
    // With the table gone the read fails; the answer is 1, not found, with exactly one error
    // prompt.
    exec(QStringLiteral("DROP TABLE DOVIZISL"));
    const RateAnswer answer = FindExchangeRate(QStringLiteral("USD"), QString(), today());
    EXPECT_DOUBLE_EQ(answer.rate, 1.0);
    EXPECT_FALSE(answer.found);
    EXPECT_EQ(m_prompts.errors.size(), 1);
}

TEST_P(ExchangeRateTest, StartUpKeysTheDaysAndReadsTheMainCurrency)
{
    WriteConfig(QStringLiteral("TL"), QStringLiteral("Ana Para Birimi"), QStringLiteral("USD"));
    Startup.mainCurrency = QStringLiteral("USD");
    addRate(today(), QStringLiteral("USD"), 30.25);
    RunCurrencyStartup();
    EXPECT_DOUBLE_EQ(MainCurrencyRate().rate, 30.25);
    EXPECT_TRUE(MainCurrencyRate().found);

    // One row per currency and moment: a second one is refused by the database itself.
    SqlQuery insert(*m_sdm->DB);
    EXPECT_FALSE(
        insert.exec(QStringLiteral("INSERT INTO DOVIZISL (TARIH, KODU, KUR3) VALUES (?, ?, ?)"),
                    {QDateTime(today(), QTime(0, 0)), QStringLiteral("USD"), 31.0}));
    EXPECT_EQ(rowsOn(today(), QStringLiteral("USD")), 1);
    // Rows without a currency are not held by the key.
    for (int i = 0; i < 2; ++i)
        exec(QStringLiteral("INSERT INTO DOVIZISL (TARIH, KUR3) VALUES (?, ?)"),
             {QDateTime(today(), QTime(0, 0)), 1.0});
}

INSTANTIATE_DB_TEST(ExchangeRateTest);

TEST(RateDayKey, SqlServerKeepsItsOwnStatement)
{
    const auto dialect = CreateDialect(DatabaseBackend::SqlServer);
    // The SQL Server statement checks sysindexes before creating the index. It keys only rows
    // where both TARIH and KODU are set.
    EXPECT_EQ(
        RateDayKeySql(*dialect),
        QStringLiteral("IF NOT EXISTS (SELECT name FROM sysindexes WHERE name = "
                       "'UX_DOVIZISL_TARIH_KODU') CREATE UNIQUE INDEX UX_DOVIZISL_TARIH_KODU ON "
                       "DOVIZISL (TARIH, KODU) WHERE TARIH IS NOT NULL AND KODU IS NOT NULL"));
}
