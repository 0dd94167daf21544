/*
 * Runs the schema upgrade steps against each database backend, using the DbTest fixture and
 * INSTANTIATE_DB_TEST. Each step (RunOnce, EnsureView, EnsureColumn, EnsureTrigger,
 * EnsureProcedure) writes a marker row into CONFIG. The marker's key is built from the object name
 * and a version, as in "Deneme Adimi 1.Kez Yapildi" or "VW_TEST 2 Olusturuldu". The value is "1"
 * after success and "0" after failure, and a step with a "1" marker is skipped. restart() clears
 * the config cache and opens a new session, which runs the startup upgrade again the way the next
 * program start would. Messages go through m_prompts, and statement boxes need the
 * technical-messages switch and a window system. A second suite compares SQL Server texts built
 * without a connection.
 */
#include "core/schema/SchemaUpgrade.h"
#include "core/db/SqlQuery.h"
#include "core/schema/SetupDatabase.h"
#include "core/settings/Config.h"
#include "core/settings/ConnectionSettings.h"
#include "support/DbFixture.h"

#include <QDateTime>
#include <QFile>

class SchemaUpgradeTest : public DbTest
{
protected:
    void TearDown() override
    {
        // Tests force the window-system answer, so it is reset before the base teardown, leaving
        // later tests with the default detection.
        SetWindowSystemPresent(std::nullopt);
        DbTest::TearDown();
    }

    bool exists(const QString &sql)
    {
        SqlQuery query(*m_sdm->DB);
        // True only when the query runs and returns at least one row, so a query that fails counts
        // as "does not exist".
        return query.exec(sql) && query.next();
    }
    bool viewExists(const QString &view)
    {
        // The existence query is backend-specific, so it comes from the connection's dialect.
        return exists(m_sdm->DB->dialect().viewExistsSql(view));
    }
    // Returns an empty string when no marker row exists, which the procedure test relies on for
    // SQLite.
    QString marker(const QString &section, const QString &key)
    {
        return scalar(QStringLiteral(
                          "SELECT VALUESTR FROM CONFIG WHERE SECTIONSTR = ? AND KEYNAME = ?"),
                      {section, key})
            .toString();
    }
    // What the next start of the program sees: markers read from the table again.
    void restart()
    {
        // The cache is cleared first so that the new session reads markers from the table; a
        // marker row deleted by hand would otherwise still be seen.
        m_sdm->ConfigCacheClear();
        m_sdm->createSession();
    }
    void technicalMessages(bool on)
    {
        // The switch is a station setting stored as "1" or "0".
        WriteStationConfig(QStringLiteral("Database Islemleri"),
                           QStringLiteral("Teknik Hata Mesajlarini Uyar"),
                           on ? QStringLiteral("1") : QStringLiteral("0"));
    }
};

// The fixture's first start has already run the startup steps. A step whose marker is "1" is
// skipped even when its object is gone, and deleting only the marker row is enough to make the
// step run again.
TEST_P(SchemaUpgradeTest, FirstStartCreatesTheStartupObjectsAndTheNextStartRunsNoStep)
{
    EXPECT_TRUE(viewExists(QStringLiteral("LOGLISTESI")));
    for (const char *table : {"ERISIM", "FORMLAR", "FORMDETAY", "TDMENU", "TDCONNSTR"})
        EXPECT_TRUE(TableExists(QString::fromLatin1(table))) << table;
    EXPECT_EQ(marker(UpgradeSection, QStringLiteral("LOGLISTESI 2 Olusturuldu")),
              QStringLiteral("1"));
    EXPECT_EQ(marker(NewTablesSection, QStringLiteral("TDMENU Olusturuldu")), QStringLiteral("1"));
    EXPECT_TRUE(m_prompts.allMessages().isEmpty())
        << m_prompts.allMessages().join('\n').toStdString();

    // A step already done is not run again: the dropped view stays away, and with technical
    // messages on and a screen present nothing is shown.
    exec(QStringLiteral("DROP VIEW LOGLISTESI"));
    technicalMessages(true);
    SetWindowSystemPresent(true);
    restart();
    EXPECT_FALSE(viewExists(QStringLiteral("LOGLISTESI")));
    EXPECT_TRUE(m_prompts.allMessages().isEmpty())
        << m_prompts.allMessages().join('\n').toStdString();

    // Deleting the marker row runs the step again at the next start.
    exec(QStringLiteral("DELETE FROM CONFIG WHERE KEYNAME = 'LOGLISTESI 2 Olusturuldu'"));
    restart();
    EXPECT_TRUE(viewExists(QStringLiteral("LOGLISTESI")));
    // USER and TABLE are reserved words, hence the brackets.
    exec(QStringLiteral(
        "INSERT INTO LOG ([USER], [TABLE], ISLEM) VALUES ('ALI', 'MISAFIR', 'EKLE')"));
    // The view exposes LOG's USER column as KULLANICI and its TABLE column as TABLOADI.
    EXPECT_EQ(scalar(QStringLiteral("SELECT KULLANICI FROM LOGLISTESI WHERE TABLOADI = 'MISAFIR'"))
                  .toString(),
              QStringLiteral("ALI"));
}

// With version "1" repeated, the second EnsureView is skipped and the view still returns 1.
// Raising the version to "2" gives a new marker key, so the view is recreated and returns 2.
TEST_P(SchemaUpgradeTest, RaisingAViewVersionCreatesItOnceMore)
{
    const QString view = QStringLiteral("VW_TEST");
    EXPECT_TRUE(
        EnsureView(QStringLiteral("1"), view, QStringLiteral("SELECT 1 AS A"), true, false));
    EXPECT_TRUE(
        EnsureView(QStringLiteral("1"), view, QStringLiteral("SELECT 2 AS A"), true, false));
    EXPECT_EQ(scalar(QStringLiteral("SELECT A FROM VW_TEST")).toInt(), 1);
    EXPECT_TRUE(
        EnsureView(QStringLiteral("2"), view, QStringLiteral("SELECT 2 AS A"), true, false));
    EXPECT_EQ(scalar(QStringLiteral("SELECT A FROM VW_TEST")).toInt(), 2);
    EXPECT_EQ(marker(UpgradeSection, QStringLiteral("VW_TEST 2 Olusturuldu")), QStringLiteral("1"));
}

// A failing statement writes marker "0", not "1", so the same version runs again once the table
// exists. A repeat with that version is then skipped, giving a count of 1. Version "2" runs again,
// giving a count of 2.
TEST_P(SchemaUpgradeTest, AFailedStepIsNotMarkedAndRunsAgain)
{
    const QString step = QStringLiteral("Deneme Adimi");
    EXPECT_FALSE(RunOnce(QStringLiteral("1"), step,
                         QStringLiteral("INSERT INTO NO_SUCH_TABLE (A) VALUES (1)")));
    EXPECT_EQ(marker(UpgradeSection, QStringLiteral("Deneme Adimi 1.Kez Yapildi")),
              QStringLiteral("0"));
    // Quiet mode: the failure reached no message box.
    EXPECT_TRUE(m_prompts.allMessages().isEmpty());

    exec(QStringLiteral("CREATE TABLE NO_SUCH_TABLE (A INTEGER)"));
    EXPECT_TRUE(RunOnce(QStringLiteral("1"), step,
                        QStringLiteral("INSERT INTO NO_SUCH_TABLE (A) VALUES (1)")));
    EXPECT_TRUE(RunOnce(QStringLiteral("1"), step,
                        QStringLiteral("INSERT INTO NO_SUCH_TABLE (A) VALUES (1)")));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM NO_SUCH_TABLE")).toInt(), 1);
    EXPECT_TRUE(RunOnce(QStringLiteral("2"), step,
                        QStringLiteral("INSERT INTO NO_SUCH_TABLE (A) VALUES (2)")));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM NO_SUCH_TABLE")).toInt(), 2);
}

// Only the case with both the switch on and a screen present shows the statement as a plain
// message.
TEST_P(SchemaUpgradeTest, TheStatementBoxNeedsTheSwitchAndAScreen)
{
    const QString sql = QStringLiteral("UPDATE CONFIG SET VALUESTR = VALUESTR WHERE 1 = 0");
    struct Case
    {
        bool switchOn;
        bool screen;
        bool shown;
    };
    int version = 0;
    // Each case raises the version, so every RunOnce gets a fresh marker key and actually runs;
    // otherwise the second and third cases would be skipped.
    for (const Case &c :
         {Case{false, true, false}, Case{true, false, false}, Case{true, true, true}}) {
        technicalMessages(c.switchOn);
        SetWindowSystemPresent(c.screen);
        // Plain messages from the previous case are cleared so each case is compared alone.
        m_prompts.plains.clear();
        EXPECT_TRUE(RunOnce(QString::number(++version), QStringLiteral("Kutu"), sql));
        EXPECT_EQ(m_prompts.plains, c.shown ? QStringList{sql} : QStringList{}) << version;
    }
}

TEST_P(SchemaUpgradeTest, TechnicalMessagesShowAFailingStep)
{
    technicalMessages(true);
    // With the switch on, the failed statement produces exactly one error message.
    EXPECT_FALSE(RunOnce(QStringLiteral("1"), QStringLiteral("Hatali"),
                         QStringLiteral("DELETE FROM NO_SUCH_TABLE")));
    EXPECT_EQ(m_prompts.errors.size(), 1);
}

// EnsureTable makes the named column the primary key, so a second row with KODU 'A' fails as
// PrimaryKey. EnsureColumn adds a missing column and writes a marker such as "TEST_T ACIKLAMA
// Eklendi", and a column that already exists passes without a message. RunOnceAddColumns succeeds
// when some of its columns already exist, and a table name containing a space is rejected.
TEST_P(SchemaUpgradeTest, EnsureTableGivesTheKeyAndEnsureColumnAddsOnlyWhatIsMissing)
{
    const QList<ColumnDef> columns = {{QStringLiteral("KODU"), ColumnType::Text, 10, true},
                                      {QStringLiteral("TUTAR"), ColumnType::Money}};
    EXPECT_TRUE(EnsureTable(QStringLiteral("TEST_T"), QStringLiteral("KODU"), columns));
    exec(QStringLiteral("INSERT INTO TEST_T (KODU, TUTAR) VALUES ('A', 1.25)"));
    SqlQuery duplicate(*m_sdm->DB);
    EXPECT_FALSE(duplicate.exec(QStringLiteral("INSERT INTO TEST_T (KODU) VALUES ('A')")));
    EXPECT_EQ(duplicate.failure().kind, SqlErrorKind::PrimaryKey);

    const ColumnDef added{QStringLiteral("ACIKLAMA"), ColumnType::Text, 50};
    EXPECT_TRUE(EnsureColumn(QStringLiteral("TEST_T"), added));
    EXPECT_TRUE(ColumnExists(QStringLiteral("TEST_T"), QStringLiteral("ACIKLAMA")));
    EXPECT_EQ(marker(NewColumnsSection, QStringLiteral("TEST_T ACIKLAMA Eklendi")),
              QStringLiteral("1"));
    // A column that is there already (from the script) passes and is marked.
    EXPECT_TRUE(
        EnsureColumn(QStringLiteral("TEST_T"), {QStringLiteral("TUTAR"), ColumnType::Money}));
    EXPECT_TRUE(m_prompts.allMessages().isEmpty());

    EXPECT_TRUE(RunOnceAddColumns(QStringLiteral("1"), QStringLiteral("Alanlar"),
                                  QStringLiteral("TEST_T"),
                                  {added, {QStringLiteral("ADET"), ColumnType::Integer}}));
    EXPECT_TRUE(ColumnExists(QStringLiteral("TEST_T"), QStringLiteral("ADET")));
    EXPECT_FALSE(EnsureTable(QStringLiteral("BAD NAME"), QStringLiteral("KODU"), columns));
}

TEST_P(SchemaUpgradeTest, TriggersAreCreatedOnceAndRunForEveryRow)
{
    exec(QStringLiteral("CREATE TABLE TRG_T (ID INTEGER PRIMARY KEY, B INTEGER)"));
    exec(QStringLiteral("CREATE TABLE TRG_LOG (ID INTEGER)"));
    // SQLite takes the bare statement as the trigger body, while the other backends get a block
    // that ends with RETURN NULL.
    const QString body
        = backend() == DatabaseBackend::SQLite
              ? QStringLiteral("INSERT INTO TRG_LOG (ID) VALUES (NEW.ID);")
              : QStringLiteral("BEGIN INSERT INTO TRG_LOG (ID) VALUES (NEW.ID); RETURN NULL; END;");
    // The marker key joins table and trigger name: "TRG_T_KAYDET 1 Trigger Olusturuldu".
    EXPECT_TRUE(EnsureTrigger(QStringLiteral("1"), QStringLiteral("KAYDET"),
                              QStringLiteral("TRG_T"),
                              {QStringLiteral("INSERT"), QStringLiteral("UPDATE")}, body));
    EXPECT_EQ(marker(UpgradeSection, QStringLiteral("TRG_T_KAYDET 1 Trigger Olusturuldu")),
              QStringLiteral("1"));
    exec(QStringLiteral("INSERT INTO TRG_T (ID, B) SELECT 1, 0 UNION ALL SELECT 2, 0"));
    exec(QStringLiteral("UPDATE TRG_T SET B = 1 WHERE ID = 2"));
    // The trigger fires for each row: 2 rows from the insert plus 1 from the update gives 3.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM TRG_LOG")).toInt(), 3);
    // A trigger that cannot be created keeps its marker at "0".
    EXPECT_FALSE(EnsureTrigger(QStringLiteral("1"), QStringLiteral("BOZUK"),
                               QStringLiteral("TRG_T"), {QStringLiteral("INSERT")},
                               QStringLiteral("NOT SQL AT ALL")));
    EXPECT_EQ(marker(UpgradeSection, QStringLiteral("TRG_T_BOZUK 1 Trigger Olusturuldu")),
              QStringLiteral("0"));
}

// On SQLite, EnsureProcedure returns true but writes no marker at all. On other backends the
// procedure is created and callable, so 41 gives 42.
TEST_P(SchemaUpgradeTest, ProceduresExistOnlyWhereTheBackendKeepsThem)
{
    const QString body
        = QStringLiteral("(X INTEGER) RETURNS INTEGER LANGUAGE SQL AS $body$ SELECT X + 1 $body$");
    EXPECT_TRUE(
        EnsureProcedure(QStringLiteral("1"), QStringLiteral("ARTI_BIR"), body, true, false));
    if (backend() == DatabaseBackend::SQLite) {
        EXPECT_EQ(marker(UpgradeSection, QStringLiteral("ARTI_BIR 1 Olusturuldu")), QString());
        return;
    }
    EXPECT_EQ(scalar(QStringLiteral("SELECT ARTI_BIR(41)")).toInt(), 42);
}

TEST_P(SchemaUpgradeTest, TheLocalCurrencyRowIsAddedOnce)
{
    exec(QStringLiteral("DELETE FROM DOVIZ"));
    // The second call must add nothing. The row for "TL" gets the name checked below.
    EnsureLocalCurrency(QStringLiteral("TL"));
    EnsureLocalCurrency(QStringLiteral("TL"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM DOVIZ")).toInt(), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT ADI FROM DOVIZ WHERE KODU = 'TL'")).toString(),
              QStringLiteral("TURK LIRASI"));
}

// The setup database is a separate connection with 8 languages and a sentence counter kept at the
// highest LANGSENTID plus 10 (for example, 500 gives 510). A key on LANGSENTD rejects copies of
// its existing rows.
TEST_P(SchemaUpgradeTest, TheSetupDatabaseHasItsLanguagesSentencesAndCounter)
{
    TVorlindDB &setup = *m_sdm->DBSetup;
    auto setupScalar = [&](const QString &sql) {
        // Runs on the setup connection, unlike the fixture's scalar, which uses the main database.
        SqlQuery query(setup);
        EXPECT_TRUE(query.exec(sql)) << query.failure().text.toStdString();
        return query.next() ? query.value(0) : QVariant();
    };
    EXPECT_EQ(setupScalar(QStringLiteral("SELECT COUNT(*) FROM LANGCODE")).toInt(), 8);
    EXPECT_EQ(setupScalar(QStringLiteral("SELECT LANGNAME FROM LANGCODE WHERE LANGCODE = 'DE'"))
                  .toString(),
              QStringLiteral("DEUTSCH"));
    const int highest = setupScalar(QStringLiteral("SELECT MAX(LANGSENTID) FROM LANGSENT")).toInt();
    EXPECT_GT(highest, 0);
    EXPECT_EQ(
        setupScalar(QStringLiteral("SELECT SIRANO FROM SAYACLAR WHERE TABLENAME = 'LANGSENT'"))
            .toInt(),
        highest + 10);
    SqlQuery duplicate(setup);
    EXPECT_FALSE(
        duplicate.exec(QStringLiteral("INSERT INTO LANGSENTD (LANGSENTID, LANGCODE, CTYPE) "
                                      "SELECT LANGSENTID, LANGCODE, CTYPE FROM LANGSENTD")));

    if (backend() != DatabaseBackend::SQLite)
        return;
    // A missing setup file is made again at the next start.
    setup.close();
    ASSERT_TRUE(QFile::remove(SetupDatabaseName()));
    restart();
    EXPECT_EQ(setupScalar(QStringLiteral("SELECT COUNT(*) FROM LANGCODE")).toInt(), 8);
    EXPECT_TRUE(m_prompts.allMessages().isEmpty());
}

// Instantiates every TEST_P above once for each backend the macro lists.
INSTANTIATE_DB_TEST(SchemaUpgradeTest);

// Texts of SQL Server, composed without a connection.
TEST(SchemaTexts, SqlServerStatementsKeepTheProgramsShape)
{
    // Comparisons are exact, so any change to spacing, tabs, case or brackets in the SQL Server
    // dialect breaks them. The table comes as two statements: a create guarded by an existence
    // check, then a statement adding the clustered primary key and a unique index on the same
    // column.
    const auto ms = CreateDialect(DatabaseBackend::SqlServer);
    EXPECT_EQ(
        EnsureColumnSql(*ms, QStringLiteral("CARIISL"),
                        {QStringLiteral("ISIM"), ColumnType::Text, 100}),
        QStringList{QStringLiteral(
            "IF NOT EXISTS (SELECT * FROM SYSCOLUMNS INNER JOIN SYSOBJECTS ON SYSOBJECTS.id = "
            "SYSCOLUMNS.id  WHERE SYSCOLUMNS.NAME = 'ISIM' AND SYSOBJECTS.name = 'CARIISL')  ALTER "
            "TABLE [CARIISL] ADD ISIM NVARCHAR(100)")});
    const QStringList table = ms->createTableSql(QStringLiteral("TDMENU"), QStringLiteral("MENUID"),
                                                 MenuTableColumns());
    ASSERT_EQ(table.size(), 2);
    EXPECT_TRUE(table.at(0).startsWith(QStringLiteral(
        "if not exists (select * from dbo.sysobjects where id = object_id(N'[dbo].[TDMENU]') and "
        "OBJECTPROPERTY(id, N'IsUserTable') = 1) CREATE TABLE [dbo].TDMENU ( MENUID INT "
        "IDENTITY(1,1) NOT NULL, "
        "FORMADI NVARCHAR(50), CAPTION NVARCHAR(200)")));
    EXPECT_TRUE(table.at(0).endsWith(QStringLiteral(") ON [PRIMARY]")));
    EXPECT_EQ(
        table.at(1),
        QStringLiteral("ALTER TABLE [dbo].[TDMENU] WITH NOCHECK ADD CONSTRAINT [PK_TDMENU] "
                       "PRIMARY KEY  CLUSTERED \t( [MENUID] )  ON [PRIMARY] ,\tCONSTRAINT "
                       "[IX_TDMENU] UNIQUE  NONCLUSTERED \t(\t\t[MENUID] \t)  ON [PRIMARY] "));
    // The trigger gives a guarded drop and a create with the events joined by ", ".
    const TriggerDdl trigger
        = ms->triggerDdl(QStringLiteral("MISAFIR_X"), QStringLiteral("MISAFIR"),
                         {QStringLiteral("INSERT"), QStringLiteral("UPDATE")}, QStringLiteral("B"));
    EXPECT_EQ(trigger.drop,
              QStringList{QStringLiteral(" IF EXISTS (SELECT name FROM sysobjects WHERE name = "
                                         "'MISAFIR_X' AND type = 'TR') DROP TRIGGER MISAFIR_X")});
    EXPECT_EQ(trigger.create, QStringList{QStringLiteral(
                                  " CREATE TRIGGER MISAFIR_X ON MISAFIR FOR INSERT, UPDATE AS B")});
    EXPECT_EQ(ms->dropViewSql(QStringLiteral("STDIDS")), QStringLiteral(" DROP VIEW STDIDS"));
    EXPECT_EQ(ms->createViewSql(QStringLiteral("STDIDS"), QStringLiteral("SELECT 1")),
              QStringLiteral(" CREATE VIEW STDIDS AS \r\nSELECT 1"));
    EXPECT_EQ(ms->dropRoutineSql(QStringLiteral("SPREADID")),
              QStringLiteral(" DROP PROCEDURE [dbo].[SPREADID]"));
    EXPECT_EQ(ms->createRoutineSql(QStringLiteral("SPREADID"), QStringLiteral("B")),
              QStringLiteral(" CREATE  PROCEDURE [dbo].[SPREADID]  \r\nB"));
    // QStringList::value returns an empty string for a missing index, so a shorter list fails the
    // comparison instead of crashing.
    EXPECT_EQ(SetupDatabaseCreationSql(*ms).value(2),
              QStringLiteral(
                  "ALTER  DATABASE [MORVASETUP] MODIFY FILE (NAME = MORVASETUP    , SIZE = 30MB, "
                  "FILEGROWTH = 10%)"));
    EXPECT_EQ(SentenceCounterResetSql().value(2),
              QStringLiteral(
                  "UPDATE SAYACLAR SET SIRANO = (SELECT MAX(LANGSENTID)+10 FROM LANGSENT) WHERE "
                  "TABLENAME = 'LANGSENT' "));
}

TEST(SchemaTexts, VersionCommentCannotEndEarly)
{
    const QDateTime at(QDate(2011, 3, 25), QTime(14, 3, 22));
    const QString comment = VersionComment(QStringLiteral("2"), QStringLiteral("ALİ*/ DROP"), at);
    EXPECT_TRUE(comment.startsWith(QStringLiteral("\r\n\r\n/* Ver No:2  Created by ALİ DROP at ")));
    EXPECT_EQ(comment.count(QStringLiteral("*/")), 1);
    EXPECT_TRUE(comment.endsWith(QStringLiteral(" */")));
    EXPECT_TRUE(VersionComment(QStringLiteral("2"), QStringLiteral("S"), at, true)
                    .contains(QStringLiteral(":2 Created by S")));
}
