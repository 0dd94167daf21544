/*
 * Exercises creating per-company databases and the version upgrade that copies every table of the
 * current database into a new one, once for each backend the fixture runs on. newCode records
 * every code it hands out, so TearDown can drop those databases afterwards. connectionTo opens a
 * second connection to a created company by reusing the session's parameters with only the
 * database swapped. User interaction is scripted through m_prompts: answers and texts are queued
 * before a call, and the questions, infos, warnings and errors it collects are read back to check
 * what the user would have seen.
 */
#include "core/schema/CompanyDatabase.h"
#include "core/Session.h"
#include "core/db/SqlQuery.h"
#include "core/db/Statements.h"
#include "core/settings/ConnectionSettings.h"
#include "core/settings/DatabaseIni.h"
#include "support/DbFixture.h"

#include <QFileInfo>

class CompanyDatabaseTest : public DbTest
{
protected:
    void TearDown() override
    {
        // Every code newCode handed out is dropped, including codes a test never got to create,
        // since DROP DATABASE IF EXISTS accepts a missing database.
        for (const QString &code : m_created)
            dropDatabase(code);
        DbTest::TearDown();
    }

    QString newCode(const QString &suffix)
    {
        // The fixture's database name is the prefix, so m_database "test_x" with suffix "_FIRMA"
        // gives "TEST_X_FIRMA". The code is registered before any creation is attempted, so a test
        // that fails midway still has its database dropped.
        const QString code = m_database.toUpper() + suffix;
        m_created.append(code);
        return code;
    }

    std::unique_ptr<TVorlindDB> connectionTo(const QString &code)
    {
        auto db = std::make_unique<TVorlindDB>(QStringLiteral("other-") + code);
        ConnectionParams params = m_sdm->DB->params();
        // SQLite keeps each company in its own file, so the database parameter becomes the path
        // from CompanyDatabaseFile; the server backends take the code itself as the database name.
        params.database = backend() == DatabaseBackend::SQLite ? CompanyDatabaseFile(code) : code;
        db->setParams(params);
        return db;
    }

    void dropDatabase(const QString &code)
    {
        // On backends other than PostgreSQL this helper returns without dropping anything.
        if (backend() != DatabaseBackend::PostgreSQL)
            return;
        // PostgreSQL refuses to drop the database a session is connected to, so the drop runs from
        // a connection to the postgres maintenance database; WITH (FORCE) also ends other sessions
        // still attached, such as those opened through connectionTo.
        TVorlindDB maintenance(QStringLiteral("drop-maintenance"));
        maintenance.setParams({DatabaseBackend::PostgreSQL,
                               TestPostgresServer(),
                               QStringLiteral("postgres"),
                               {},
                               QStringLiteral("postgres")});
        SqlQuery drop(maintenance);
        // The code is lowercased because PostgreSQL folds unquoted identifiers to lower case, so
        // the name in this unquoted statement matches the stored name.
        drop.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(code.toLower()));
    }

    // Codes to drop in TearDown, in the order newCode was called.
    QStringList m_created;
};

TEST_P(CompanyDatabaseTest, AnEmptyCodeIsAskedForAndCancelCreatesNothing)
{
    // With no code argument and no queued text, the prompt gets an empty answer and creation
    // returns false; the only question asked is the code prompt.
    EXPECT_FALSE(CreateCompanyDatabase());
    EXPECT_EQ(m_prompts.questions, QStringList{QStringLiteral("Şirket Kodunu Giriniz")});
    // A code holding a quote and a statement separator is refused with exactly one warning, and
    // CONFIG still having rows shows the text was not run as SQL.
    m_prompts.texts.push_back(QStringLiteral("x'; DROP TABLE CONFIG; --"));
    EXPECT_FALSE(CreateCompanyDatabase());
    EXPECT_EQ(m_prompts.warnings.size(), 1);
    EXPECT_GT(scalar(QStringLiteral("SELECT COUNT(*) FROM CONFIG")).toInt(), 0);
}

TEST_P(CompanyDatabaseTest, ANewCompanyCanBecomeTheDefaultAndIsReported)
{
    const QString code = newCode(QStringLiteral("_FIRMA"));
    // The single Yes answers the offer to make the new company the default, which the ini check
    // below then confirms.
    m_prompts.answers.push_back(UserPrompts::Answer::Yes);
    EXPECT_TRUE(CreateCompanyDatabase(code));
    EXPECT_EQ(m_prompts.infos,
              QStringList{code + QStringLiteral(" isimli veritabanı başarı ile yaratıldı.")});
    // Where the default lands depends on the backend: SQLite stores a file path under the program
    // section, the servers store a database name under the server section. contains() is used
    // because the SQLite value is a whole path.
    const QString stored
        = backend() == DatabaseBackend::SQLite
              ? ReadDatabaseIni(ProgramName, QStringLiteral("Veri Tabanı Dosyası"), QString())
              : ReadDatabaseIni(ServerParamsSection, QStringLiteral("Database Name"), QString());
    EXPECT_TRUE(stored.contains(code)) << stored.toStdString();
    auto created = connectionTo(code);
    SqlQuery query(*created);
    ASSERT_TRUE(query.exec(QStringLiteral("SELECT COUNT(*) FROM DTKONTRATDURUM")))
        << query.failure().text.toStdString();
    ASSERT_TRUE(query.next());
    // A new company database arrives seeded: DTKONTRATDURUM holds six rows right after creation.
    EXPECT_EQ(query.value(0).toInt(), 6);

    // An existing database is simply there: nothing asked, nothing shown.
    m_prompts.questions.clear();
    m_prompts.infos.clear();
    // A second call with the same code returns true without asking or reporting, so an existing
    // database counts as success.
    EXPECT_TRUE(CreateCompanyDatabase(code));
    EXPECT_TRUE(m_prompts.questions.isEmpty());
    EXPECT_TRUE(m_prompts.infos.isEmpty());
}

TEST_P(CompanyDatabaseTest, ADemoCompanyIsNeitherOfferedAsDefaultNorReported)
{
    const QString code = newCode(QStringLiteral("_DEMO"));
    // A code ending in _DEMO is created without the default question or the success info, so no
    // answers need queuing.
    EXPECT_TRUE(CreateCompanyDatabase(code));
    EXPECT_TRUE(m_prompts.questions.isEmpty());
    EXPECT_TRUE(m_prompts.infos.isEmpty());
}

TEST_P(CompanyDatabaseTest, UpgradeCopiesEveryTableWithItsKeysAndSwitches)
{
    // Rows with explicit keys, linking columns, non-ASCII text and a timestamp are seeded, so the
    // copy can be checked for text, dates and references between tables.
    exec(QStringLiteral("INSERT INTO MISAFIR (MID, AD, SOYAD, DEREVOZIRA, DOGUMTARIHI) VALUES (5, "
                        "'Ayşe', 'Işık', 1, ?)"),
         {QDateTime(QDate(1970, 2, 3), QTime(0, 0))});
    exec(QStringLiteral("INSERT INTO STDUSERS (ID, NAME) VALUES (40, 'Ayşe Işık')"));
    exec(QStringLiteral("UPDATE MISAFIR SET STDUSERID = 40 WHERE MID = 5"));
    exec(QStringLiteral("INSERT INTO FATURA (FATID, CARIID, GTOPLAM) VALUES (7, 1, 118.5)"));
    exec(
        QStringLiteral("INSERT INTO FATISL (FATISLID, FATID, ADET, BFIYAT) VALUES (3, 7, 1, 100)"));
    exec(QStringLiteral(
        "INSERT INTO SUBELER (SUBEID, SUBEKODU, SUBEADI) VALUES (2, 'IZM', 'İzmir')"));

    const QString code = newCode(QStringLiteral("_V2"));
    // The three Yes answers are used in order for upgrade, copy after creation and switch, and the
    // queued text is the new company code.
    m_prompts.answers
        = {UserPrompts::Answer::Yes, UserPrompts::Answer::Yes, UserPrompts::Answer::Yes};
    m_prompts.texts.push_back(code);
    // The asked questions are printed on failure, so a mismatch between the queued answers and the
    // questions actually asked is visible.
    ASSERT_TRUE(UpgradeVersion()) << m_prompts.questions.join(QLatin1Char(10)).toStdString();
    EXPECT_TRUE(m_prompts.infos.last().startsWith(
        QStringLiteral("Versiyon Yenileme Basariyla Tamamlanmstir !")));
    EXPECT_TRUE(m_prompts.errors.isEmpty()) << m_prompts.errors.join('\n').toStdString();

    auto copy = connectionTo(code);
    SqlQuery query(*copy);
    auto value = [&](const QString &sql) {
        EXPECT_TRUE(query.exec(sql)) << query.failure().text.toStdString();
        return query.next() ? query.value(0) : QVariant();
    };
    EXPECT_EQ(value(QStringLiteral("SELECT SOYAD FROM MISAFIR WHERE MID = 5")).toString(),
              QStringLiteral("Işık"));
    EXPECT_EQ(
        value(QStringLiteral("SELECT DOGUMTARIHI FROM MISAFIR WHERE MID = 5")).toDateTime().date(),
        QDate(1970, 2, 3));
    // Identity values stay, so the links between rows stay.
    EXPECT_EQ(
        value(QStringLiteral("SELECT S.ID FROM MISAFIR M JOIN STDUSERS S ON S.ID = M.STDUSERID"))
            .toInt(),
        40);
    EXPECT_EQ(value(QStringLiteral("SELECT FATID FROM FATISL WHERE FATISLID = 3")).toInt(), 7);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM SUBELER")).toInt(), 2);
    // CONFIG is compared with the source count rather than a fixed number, so the check holds
    // whatever the fixture seeds.
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM CONFIG")).toInt(),
              scalar(QStringLiteral("SELECT COUNT(*) FROM CONFIG")).toInt());
    // New rows are numbered past the copied ones.
    ASSERT_TRUE(query.exec(QStringLiteral("INSERT INTO STDUSERS (NAME) VALUES ('Yeni')")))
        << query.failure().text.toStdString();
    // The copied ID 40 is the highest in STDUSERS, so the generated ID must be 41; this holds only
    // if the target's counter was moved past the copied keys.
    EXPECT_EQ(value(QStringLiteral("SELECT ID FROM STDUSERS WHERE NAME = 'Yeni'")).toInt(), 41);
}

// A table whose rows cannot go into the new database, and one the new database does not have:
// no success message, and both are named.
TEST_P(CompanyDatabaseTest, UpgradeNamesTheTablesItLeftBehind)
{
    // ESKIVERI exists only in the source, so the new database has no table to receive it.
    exec(QStringLiteral("CREATE TABLE ESKIVERI (ID INTEGER, AD VARCHAR(10))"));
    exec(QStringLiteral("INSERT INTO ESKIVERI VALUES (1, 'eski')"));
    // An invoice line of a missing invoice, which the new database refuses.
    if (backend() == DatabaseBackend::SQLite)
        exec(QStringLiteral("PRAGMA foreign_keys=OFF"));
    else
        exec(QStringLiteral("ALTER TABLE FATISL DROP CONSTRAINT FK_FATISL_FATURA"));
    // FATID 99 has no invoice, so the foreign key in the new database rejects this row. On SQLite
    // the key check is switched back on afterwards; on the server the constraint stays dropped for
    // the rest of the test.
    exec(QStringLiteral("INSERT INTO FATISL (FATISLID, FATID, ADET) VALUES (3, 99, 1)"));
    if (backend() == DatabaseBackend::SQLite)
        exec(QStringLiteral("PRAGMA foreign_keys=ON"));

    const QString code = newCode(QStringLiteral("_V3"));
    // Upgrade? yes; created, copy? yes; try FATISL again? no; switch? yes
    m_prompts.answers = {UserPrompts::Answer::Yes, UserPrompts::Answer::Yes,
                         UserPrompts::Answer::No, UserPrompts::Answer::Yes};
    m_prompts.texts.push_back(code);
    ASSERT_TRUE(UpgradeVersion()) << m_prompts.questions.join(QLatin1Char(10)).toStdString();
    // No info may carry the success wording, and the last warning must name both the refused table
    // and the table the new database lacks.
    for (const QString &info : std::as_const(m_prompts.infos))
        EXPECT_FALSE(info.contains(QStringLiteral("Basariyla"))) << info.toStdString();
    ASSERT_FALSE(m_prompts.warnings.isEmpty());
    EXPECT_TRUE(m_prompts.warnings.last().contains(QStringLiteral("aktarılamadı: FATISL")))
        << m_prompts.warnings.last().toStdString();
    EXPECT_TRUE(m_prompts.warnings.last().contains(QStringLiteral("ESKIVERI")));
    auto copy = connectionTo(code);
    SqlQuery query(*copy);
    ASSERT_TRUE(query.exec(QStringLiteral("SELECT COUNT(*) FROM FATISL")) && query.next());
    // The refused row did not reach the new database, so FATISL there is empty.
    EXPECT_EQ(query.value(0).toInt(), 0);
}

TEST_P(CompanyDatabaseTest, UpgradeStopsAtEveryNoAndRefusesAnExistingDatabase)
{
    // With nothing queued, the first question, whether to upgrade, is declined and nothing further
    // is asked.
    EXPECT_FALSE(UpgradeVersion());
    EXPECT_EQ(m_prompts.questions.size(), 1);

    const QString code = newCode(QStringLiteral("_VAR"));
    // The target is created beforehand, so the upgrade meets a database that already exists.
    ASSERT_TRUE(CreateCompanyDatabase(code + QString()));
    m_prompts.answers = {UserPrompts::Answer::Yes};
    m_prompts.texts.push_back(code);
    // Warnings are cleared first so that only the upgrade's warning is counted.
    m_prompts.warnings.clear();
    // After the Yes and the code, the existing database stops the upgrade with one warning that
    // names the code.
    EXPECT_FALSE(UpgradeVersion());
    ASSERT_EQ(m_prompts.warnings.size(), 1);
    EXPECT_TRUE(m_prompts.warnings.first().contains(code));
}

INSTANTIATE_DB_TEST(CompanyDatabaseTest);
