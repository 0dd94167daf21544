/*
 * Provides the TranslationTest fixture and a screenshot helper. On PostgreSQL, SetUp creates a
 * uniquely named database, points the setup connection at it, creates the tables, runs the shipped
 * LANGSENT.sql script and resets the sentence counters. On either backend it then requires shipped
 * sentences to be present, installs run-time translation and resets the session. TearDown clears
 * the translation hooks, then drops the private database if one was made. The remaining helpers
 * query the setup database directly; storeTranslation writes through TranslationStore and
 * invalidates the translation cache so the next lookup reads the new row.
 */
#include "TranslationFixture.h"

#include "core/Session.h"
#include "core/Translate.h"
#include "core/db/SqlQuery.h"
#include "core/db/Statements.h"
#include "core/db/VorlindDB.h"
#include "core/schema/SetupDatabase.h"
#include "core/settings/ConnectionSettings.h"
#include "core/settings/Paths.h"
#include "translation/RuntimeTranslation.h"
#include "translation/TranslationStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QWidget>

namespace {
// Combined with the process id, e.g. pid 4321 on its third set-up gives "s_4321_3". The pid keeps
// concurrent processes apart and the counter keeps fixtures within one process apart.
int g_setupCounter = 0;
} // namespace

void SaveScreenshot(QWidget *window, const QString &name)
{
    const QString folder = qEnvironmentVariable("DEREVOZIRA_SCREENSHOTS");
    // Without the environment variable nothing is saved.
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    // Pending layout requests are handled first so the grab shows the laid-out widgets.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    window->grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

void TranslationTest::SetUp()
{
    DbTest::SetUp();
    if (HasFatalFailure() || IsSkipped())
        return;
    if (backend() == DatabaseBackend::PostgreSQL) {
        m_setupDatabase = QStringLiteral("s_%1_%2")
                              .arg(QCoreApplication::applicationPid())
                              .arg(++g_setupCounter);
        const auto maintenance = TestMaintenanceConnection(QStringLiteral("setup-maintenance"));
        for (const QString &sql : maintenance->dialect().createDatabaseSql(m_setupDatabase))
            ExecOn(*maintenance, sql);
        // Stops when creating the database produced a fatal failure.
        if (HasFatalFailure())
            return;
        const QString name = m_setupDatabase;
        // The connection is closed before its connect hook changes, so the next use reconnects to
        // the new database; the name is captured by value.
        m_sdm->DBSetup->close();
        m_sdm->DBSetup->beforeConnect = [name](TVorlindDB &db) { BuildConnectionString(db, name); };
        for (const QString &sql : SetupTablesSql(m_sdm->DBSetup->dialect()))
            setupExec(sql);
        ASSERT_EQ(RunScriptFile(FindFileIgnoringCase(ProgramFolder(QStringLiteral("LANG")),
                                                     QStringLiteral("LANGSENT.sql")),
                                m_sdm->DBSetup, false),
                  0);
        for (const QString &sql : SentenceCounterResetSql())
            setupExec(sql);
    }
    // On SQLite the shipped sentences must already be in the data folder's setup file.
    ASSERT_GT(setupCount(QStringLiteral("LANGSENT")), 0);
    InstallRuntimeTranslation();
    ResetTranslationSession();
}

void TranslationTest::TearDown()
{
    SetTextTranslator(nullptr);
    SetFormTranslator(nullptr);
    SetLanguageChangeHandler(nullptr);
    SetMachineLookup({});
    ResetTranslationSession();
    DbTest::TearDown();
    // m_setupDatabase is only set on PostgreSQL, so only then is a database dropped; WITH (FORCE)
    // ends any sessions still connected to it.
    if (!m_setupDatabase.isEmpty()) {
        const auto maintenance = TestMaintenanceConnection(QStringLiteral("setup-maintenance"));
        SqlQuery drop(*maintenance);
        drop.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_setupDatabase));
    }
}

void TranslationTest::speak(const QString &code)
{
    LanguageCode = code;
    // Translation is turned off only for the exact code "tr"; "EN" and "de" both turn it on.
    TranslationActive = code != QLatin1String("tr");
    ResetTranslationSession();
}

QVariant TranslationTest::setupScalar(const QString &sql, const QVariantList &binds)
{
    return ScalarOn(*m_sdm->DBSetup, sql, binds);
}

void TranslationTest::setupExec(const QString &sql, const QVariantList &binds)
{
    ExecOn(*m_sdm->DBSetup, sql, binds);
}

int TranslationTest::setupCount(const QString &table)
{
    return setupScalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt();
}

QString TranslationTest::storedTranslation(const QString &form, const QString &component,
                                           const QString &language, TranslationKind kind)
{
    SqlQuery query(*m_sdm->DBSetup);
    // Binds follow the placeholders in order; the kind is bound as its integer value for CTYPE.
    if (!query.exec(QStringLiteral("SELECT D.TRANSLATION FROM LANGSENTD D INNER JOIN LANGSENT S ON "
                                   "S.LANGSENTID = D.LANGSENTID WHERE S.FORMNAME = ? AND "
                                   "S.COMPNAME = ? AND D.LANGCODE = ? AND D.CTYPE = ?"),
                    {form, component, language, int(kind)})) {
        ADD_FAILURE() << query.failure().text.toStdString();
        return {};
    }
    return query.next() ? query.value(0).toString() : QStringLiteral("<none>");
}

QString TranslationTest::sentenceTranslation(const QString &key, const QString &language)
{
    // Free sentences are rows with empty form and component names; only kind 0 is read.
    const QVariant value = setupScalar(
        QStringLiteral("SELECT D.TRANSLATION FROM LANGSENTD D INNER JOIN LANGSENT S ON "
                       "S.LANGSENTID = D.LANGSENTID WHERE S.FORMNAME = '' AND S.COMPNAME = '' AND "
                       "S.LANGSENT = ? AND D.LANGCODE = ? AND D.CTYPE = 0"),
        {key, language});
    return value.isValid() ? value.toString() : QStringLiteral("<none>");
}

void TranslationTest::storeTranslation(const QString &form, const QString &component,
                                       const QString &source, const QString &language,
                                       const QString &translation, TranslationKind kind)
{
    TranslationStore store(*m_sdm->DBSetup);
    int id = 0;
    // ensureSentence finds or creates the sentence row and yields its id; a failed ASSERT returns
    // from this helper only.
    ASSERT_TRUE(store.ensureSentence(form, component, source, &id))
        << store.failure().text.toStdString();
    ASSERT_TRUE(store.setTranslation(id, language, kind, translation))
        << store.failure().text.toStdString();
    InvalidateTranslationCache();
}
