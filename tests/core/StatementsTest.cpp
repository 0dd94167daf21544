/*
 * Tests the shared statement helpers against each test database. It covers how SELECT texts and
 * slow statements are recognised, where failures are reported and logged, and what each helper
 * returns on failure. It also covers lookups, script batches, the LOG table rows and the statement
 * file log. The StatementsTest fixture adds readers for the error log file and a writer for script
 * files in the program folder. Several tests turn on a global switch, run one statement and turn
 * the switch off again so later tests are unaffected.
 */
#include "core/settings/Config.h"
#include "core/Formats.h"
#include "core/db/SqlQuery.h"
#include "core/db/Statements.h"
#include "core/settings/IniFile.h"
#include "core/settings/Paths.h"
#include "support/DbFixture.h"

#include <QFile>
#include <QTextStream>

TEST(StatementText, SelectIsRecognisedByItsFirstThreeCharacters)
{
    struct Case { const char *sql; bool select; };
    // A text counts as a SELECT only if uppercase "SELECT" starts within its first three
    // characters. One or two leading spaces or a newline pass, as at index 1 and 2. Three spaces
    // put it at index 3 and fail, and lowercase or a nested SELECT never counts.
    const Case cases[] = {{"SELECT 1", true},          {" SELECT 1", true},     {"\nSELECT 1", true},
                          {"  SELECT 1", true},        {"   SELECT 1", false},  {"select 1", false},
                          {"UPDATE X SET A=(SELECT 1)", false}, {"", false}};
    for (const Case &c : cases)
        EXPECT_EQ(IsSelectText(QString::fromLatin1(c.sql)), c.select) << c.sql;
}

TEST(StatementText, SlowMeansLongerThanTheThreshold)
{
    // The comparison is strict, so a duration equal to the threshold is not slow.
    EXPECT_FALSE(IsSlowStatement(3.0, 3.0));
    EXPECT_TRUE(IsSlowStatement(3.001, 3.0));
    EXPECT_FALSE(IsSlowStatement(0.5, 3.0));
}

TEST(StatementText, RaiseStopCarriesItsTextOrTheDefault)
{
    // Without a text, RaiseStop throws an EException carrying the default message checked below.
    try {
        RaiseStop();
        FAIL();
    } catch (const EException &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Program Akışı Durduruldu"));
    }
    EXPECT_THROW(RaiseStop(QStringLiteral("Dur")), EException);
}

class StatementsTest : public DbTest
{
protected:
    QString errorLog()
    {
        // Returns an empty text when the log file does not exist yet, so a test can check for
        // absence.
        QFile file(ProgramFolder(QStringLiteral("Errors")) + QStringLiteral("ErrorLog.Txt"));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll());
    }
    void writeScript(const QString &name, const QString &text)
    {
        QFile file(ProgramFolder(QString()) + name);
        // A failed open ends only this helper, not the calling test.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
    }
};

TEST_P(StatementsTest, FailingSelectIsReportedTwiceAndLogged)
{
    EXPECT_FALSE(RunSQL(QStringLiteral("SELECT * FROM NO_SUCH_TABLE")));
    // A failing SELECT gives two error prompts. The first is the second one prefixed with "Query
    // Calismadi : ".
    ASSERT_EQ(m_prompts.errors.size(), 2);
    EXPECT_TRUE(m_prompts.errors.at(0).startsWith(QLatin1String("Query Calismadi : ")));
    EXPECT_EQ(QStringLiteral("Query Calismadi : ") + m_prompts.errors.at(1), m_prompts.errors.at(0));
    QString logged = m_prompts.errors.at(1);
    // Line breaks in the error are written to the log as spaces, so the logged text is compared
    // after the same replacement.
    logged.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    EXPECT_TRUE(errorLog().contains(logged));
}

TEST_P(StatementsTest, FailingStatementReportsWithItsTextAndReturnsNeutral)
{
    EXPECT_FALSE(RunSQL(QStringLiteral("DELETE FROM NO_SUCH_TABLE")));
    ASSERT_EQ(m_prompts.errors.size(), 1);
    // The prompt for a non-SELECT ends with a space and the statement text.
    EXPECT_TRUE(m_prompts.errors.first().endsWith(QLatin1String(" DELETE FROM NO_SUCH_TABLE")));
    // On failure each helper returns a neutral value: count 0, an empty text or false. RunSQL2
    // throws instead.
    EXPECT_EQ(ExecSQLCount(QStringLiteral("UPDATE NO_SUCH_TABLE SET A = 1")), 0);
    EXPECT_EQ(SQLLookup(QStringLiteral("SELECT X FROM NO_SUCH_TABLE")), QString());
    EXPECT_FALSE(SQLExists(QStringLiteral("SELECT X FROM NO_SUCH_TABLE")));
    EXPECT_THROW(RunSQL2(QStringLiteral("DELETE FROM NO_SUCH_TABLE")), EException);
    // A later statement still runs, so a failure leaves the connection usable.
    EXPECT_TRUE(RunSQL(QStringLiteral("SELECT COUNT(*) FROM CONFIG")));
}

TEST_P(StatementsTest, ErrorSwitchesDecideWhereErrorsGo)
{
    // "Error Mesajlarini Goster" controls prompting and "Error Mesajlarini Kaydet" controls
    // writing to the error log. With both at 0 the error goes nowhere.
    WriteConfig(QStringLiteral("Error Handling"), QStringLiteral("Error Mesajlarini Goster"), QStringLiteral("0"));
    WriteConfig(QStringLiteral("Error Handling"), QStringLiteral("Error Mesajlarini Kaydet"), QStringLiteral("0"));
    ReportError(QStringLiteral("kaybolur"));
    EXPECT_TRUE(m_prompts.errors.isEmpty());
    EXPECT_FALSE(errorLog().contains(QLatin1String("kaybolur")));
    // With saving back on but showing still off, the error reaches the file only.
    WriteConfig(QStringLiteral("Error Handling"), QStringLiteral("Error Mesajlarini Kaydet"), QStringLiteral("1"));
    ReportError(QStringLiteral("kaydedilir"));
    EXPECT_TRUE(m_prompts.errors.isEmpty());
    EXPECT_TRUE(errorLog().contains(QLatin1String("kaydedilir")));
}

TEST_P(StatementsTest, ErrorsNeverShowThePassword)
{
    // Any occurrence of the login password is removed from both the prompt and the logged text. It
    // is cleared right after the call so other tests run without it.
    LoginPassword = QStringLiteral("Gizli123");
    ReportError(QStringLiteral("login failed for Gizli123"));
    LoginPassword.clear();
    ASSERT_EQ(m_prompts.errors.size(), 1);
    EXPECT_FALSE(m_prompts.errors.first().contains(QLatin1String("Gizli123")));
    EXPECT_FALSE(errorLog().contains(QLatin1String("Gizli123")));
}

TEST_P(StatementsTest, LookupsGiveFirstValueOrNeutral)
{
    exec(QStringLiteral("INSERT INTO SAYACLAR (TABLENAME, SIRANO) VALUES (?, ?)"), {QStringLiteral("A"), 7});
    exec(QStringLiteral("INSERT INTO SAYACLAR (TABLENAME, SIRANO) VALUES (?, NULL)"), {QStringLiteral("B")});
    EXPECT_EQ(SQLLookupInt(QStringLiteral("SELECT SIRANO FROM SAYACLAR WHERE TABLENAME = ?"), {QStringLiteral("A")}), 7);
    // A NULL value and a query with no row both give the neutral 0, as SQLLookupFloat shows with
    // 0.0.
    EXPECT_EQ(SQLLookupInt(QStringLiteral("SELECT SIRANO FROM SAYACLAR WHERE TABLENAME = ?"), {QStringLiteral("B")}), 0);
    EXPECT_EQ(SQLLookupFloat(QStringLiteral("SELECT SIRANO FROM SAYACLAR WHERE TABLENAME = 'Z'")), 0.0);
    EXPECT_EQ(SQLLookup(QStringLiteral("SELECT SIRANO FROM SAYACLAR WHERE TABLENAME = 'A'")), QStringLiteral("7"));
    EXPECT_TRUE(SQLExists(QStringLiteral("SELECT 1 FROM SAYACLAR WHERE SIRANO = ?"), {7}));
    EXPECT_FALSE(SQLExistsQuiet(QStringLiteral("SELECT 1 FROM SAYACLAR WHERE SIRANO = ?"), {8}));
    // ExecSQLCount returns the affected row count, here both inserted rows.
    EXPECT_EQ(ExecSQLCount(QStringLiteral("UPDATE SAYACLAR SET SIRANO = 1")), 2);
}

TEST_P(StatementsTest, RunSqlLeavesTheRowsOfItsSelectOnTheSharedQuery)
{
    exec(QStringLiteral("INSERT INTO SAYACLAR (TABLENAME, SIRANO) VALUES ('A', 1)"));
    // RunSQL leaves its result on the shared query m_sdm->q, so the caller can step through the
    // rows afterwards. The lowercase name lookup shows the column name is matched without regard
    // to case.
    ASSERT_TRUE(RunSQL(QStringLiteral("SELECT TABLENAME, SIRANO FROM SAYACLAR")));
    ASSERT_TRUE(m_sdm->q.next());
    EXPECT_EQ(m_sdm->q.value(QStringLiteral("sirano")).toInt(), 1);
}

TEST_P(StatementsTest, ScriptRunsEveryBatchIncludingTheOneAfterTheLastGo)
{
    // The script has three batches. The first inserts A and B. The second fails and is closed by
    // the line starting with GOTO. The third follows with no closing GO and has NAME_X replaced by
    // C.
    writeScript(QStringLiteral("t.sql"),
                QStringLiteral("INSERT INTO SAYACLAR (TABLENAME, SIRANO) VALUES ('A', 1);\n"
                               "INSERT INTO SAYACLAR (TABLENAME, SIRANO) VALUES ('B', 2);\n"
                               "GO\n"
                               "INSERT INTO NO_SUCH_TABLE VALUES (1)\n"
                               "GOTO ends a batch too\n"
                               "INSERT INTO SAYACLAR (TABLENAME, SIRANO) VALUES ('NAME_X', 3)\n"));
    QStringList errors;
    // Only the middle batch fails, so one failure is counted and one error collected, and no plain
    // prompt appears with this call. Rows A, B and C are all present afterwards.
    const int failures = RunScriptFile(ProgramFolder(QString()) + QStringLiteral("t.sql"), m_sdm->DB, false,
                                       {{QStringLiteral("NAME_X"), QStringLiteral("C")}}, &errors);
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(errors.size(), 1);
    EXPECT_TRUE(m_prompts.plains.isEmpty());
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM SAYACLAR")).toInt(), 3);
    EXPECT_EQ(scalar(QStringLiteral("SELECT SIRANO FROM SAYACLAR WHERE TABLENAME = 'C'")).toInt(), 3);
}

TEST_P(StatementsTest, ListsTableNames)
{
    QStringList names;
    ListTableNames(m_sdm->DB, names);
    for (const char *table : {"CONFIG", "LOG", "SAYACLAR", "USER"})
        EXPECT_TRUE(names.contains(QLatin1String(table))) << table;
}

TEST_P(StatementsTest, LogRowLosesQuotesAndIsCut)
{
    // The user name is stored shortened, starting with its first five letters followed by "(".
    m_sdm->User = QStringLiteral("KULLANICI");
    // Single and double quotes are dropped from the change text, and the text is cut to 100
    // characters. "O'Brien \"silindi\" " plus 200 x's becomes "OBrien silindi " and then x's up to
    // 100.
    WriteLogRow(QStringLiteral("MISAFIR"), QStringLiteral("42"), QStringLiteral("SILME ISLEMI"),
                QStringLiteral("O'Brien \"silindi\" ") + QString(200, QLatin1Char('x')));
    SqlQuery query(*m_sdm->DB);
    ASSERT_TRUE(query.exec(QStringLiteral("SELECT [USER], ISLEM, [TABLE], KAYITNO, DEGISIKLIK FROM LOG")));
    ASSERT_TRUE(query.next());
    EXPECT_TRUE(query.value(0).toString().startsWith(QLatin1String("KULLA(")));
    EXPECT_EQ(query.value(1).toString(), QStringLiteral("SILME ISLEMI"));
    EXPECT_EQ(query.value(3).toString(), QStringLiteral("42"));
    const QString text = query.value(4).toString();
    EXPECT_EQ(text.size(), 100);
    EXPECT_TRUE(text.startsWith(QLatin1String("OBrien silindi x")));
}

TEST_P(StatementsTest, SlowStatementsAreWrittenToTheLog)
{
    LongStatementLog = true;
    // A threshold of -1 makes every statement count as slow, so this single SELECT is logged.
    LongStatementThreshold = -1;
    m_sdm->DB->eUserCode = QStringLiteral("ALI (pc)");
    exec(QStringLiteral("SELECT 'it''s' FROM SAYACLAR"));
    LongStatementLog = false;
    SqlQuery query(*m_sdm->DB);
    ASSERT_TRUE(query.exec(QStringLiteral("SELECT ISLEM, [TABLE], ICERIK1, DEGISIKLIK FROM LOG")));
    ASSERT_TRUE(query.next());
    EXPECT_EQ(query.value(0).toString(), QStringLiteral("SQLTEST"));
    EXPECT_EQ(query.value(1).toString(), QStringLiteral("UZUNZAMAN"));
    // Single quotes in the logged statement become double quotes, so 'it''s' is stored as "it""s".
    EXPECT_EQ(query.value(2).toString(), QStringLiteral("SELECT \"it\"\"s\" FROM SAYACLAR"));
    EXPECT_TRUE(query.value(3).toString().startsWith(QLatin1String("Sure (sn): ")));
    EXPECT_FALSE(query.next()) << "the log insert itself is not logged";
}

TEST_P(StatementsTest, StatementFileLogWritesTheDaysFile)
{
    FileStatementLog = true;
    exec(QStringLiteral("SELECT COUNT(*) FROM SAYACLAR"));
    FileStatementLog = false;
    // The file is named SQL plus the short form of the program date. Each logged statement is one
    // key of its "Liste" section.
    IniFile log(ProgramFolder(QStringLiteral("Actions")) + QStringLiteral("SQL") + ShortDateText(ProgramDate()));
    ASSERT_TRUE(log.load());
    const QStringList keys = log.keys(QStringLiteral("Liste"));
    ASSERT_EQ(keys.size(), 1);
    EXPECT_TRUE(log.value(QStringLiteral("Liste"), keys.first())->contains(QLatin1String("SELECT COUNT(*) FROM SAYACLAR")));
}

TEST_P(StatementsTest, DroppedServerConnectionIsReopenedOnce)
{
    // Only a server backend has a session that can be ended from outside.
    if (backend() != DatabaseBackend::PostgreSQL)
        GTEST_SKIP() << "a file database has no server session to lose";
    endServerSession();
    // After the session is ended, RunSQL reconnects and runs the insert without reporting an
    // error.
    EXPECT_TRUE(RunSQL(QStringLiteral("INSERT INTO SAYACLAR (TABLENAME, SIRANO) VALUES ('R', 1)")));
    EXPECT_TRUE(m_prompts.errors.isEmpty());
    EXPECT_EQ(scalar(QStringLiteral("SELECT SIRANO FROM SAYACLAR WHERE TABLENAME = 'R'")).toInt(), 1);
}

INSTANTIATE_DB_TEST(StatementsTest);
