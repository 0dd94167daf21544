/*
 * Builds the shared data module: three named connections, seven query objects that all run on DB,
 * the global FSDM pointer to the live instance, and a configuration cache keyed by section and
 * key. The constructor wires the connection hooks before anything opens. initialize opens DB and
 * then reads the outcome of the database settings dialog, which is turned into either cancelled or
 * an error. Only after a successful open does it run createSession, which fills the session
 * values, folders and schema steps and sets SessionCreated last.
 */
#include "core/SDM.h"

#include "core/settings/ConnectionSettings.h"
#include "core/Formats.h"
#include "core/settings/HostInfo.h"
#include "core/schema/SchemaUpgrade.h"
#include "core/settings/Paths.h"
#include "core/Session.h"
#include "core/settings/StartupSettings.h"
#include "core/db/Statements.h"

TFSDM *FSDM = nullptr;

namespace {
QString cacheKey(const QString &section, const QString &key)
{
    // Section and key are joined by one space, so ("Stock", "Limit") is stored as "Stock Limit".
    return section + QLatin1Char(' ') + key;
}
} // namespace

TFSDM::TFSDM(QObject *parent)
    : QObject(parent)
    , DB(new TVorlindDB(QStringLiteral("DB"), this))
    , DBSetup(new TVorlindDB(QStringLiteral("DBSetup"), this))
    , ADOdb(new TVorlindDB(QStringLiteral("ADOdb"), this))
    , q(*DB)
    , q2(*DB)
    , q3(*DB)
    , q5(*DB)
    , qL(*DB)
    , qRapor(*DB)
    , qRapor2(*DB)
{
    setObjectName(QStringLiteral("FSDM"));
    UseCachedLocalTimeZone();
    // DB builds its connection from the stored connection settings each time it connects, while
    // DBSetup connects to the setup database name instead.
    DB->beforeConnect = ApplyConnectionSettings;
    DBSetup->beforeConnect = [](TVorlindDB &db) { BuildConnectionString(db, SetupDatabaseName()); };
    DBSetup->commandTimeout = 0;
    FSDM = this;
    InstallStatementLogs();
}

TFSDM::~TFSDM()
{
    // FSDM is cleared only while it still points here, so destroying an older instance does not
    // clear a newer one.
    if (FSDM == this)
        FSDM = nullptr;
}

bool TFSDM::initialize(QString *error, bool *cancelled)
{
    if (cancelled)
        *cancelled = false;
    QString openError;
    // The open result is kept but checked last: a cancelled or failed settings dialog decides the
    // outcome first, even though the open also failed then.
    const bool opened = DB->open(&openError);
    const DatabaseSettingsResult &settings = LastDatabaseSettings();
    if (settings.outcome == SettingsOutcome::Cancelled) {
        if (cancelled)
            *cancelled = true;
        return false;
    }
    if (settings.outcome == SettingsOutcome::Failed) {
        *error = settings.message;
        return false;
    }
    if (!opened) {
        *error = ScrubSecrets(openError);
        return false;
    }
    createSession();
    return true;
}

void TFSDM::createSession()
{
    StandardListSize = QStringLiteral("1000");
    UserLevel = 0;
    WindowsUserName = OsUserName();
    QString hostError;
    // A failed lookup leaves both host values empty rather than half filled.
    if (!HostNameAndAddress(&HostName, &HostAddress, &hostError)) {
        HostName.clear();
        HostAddress.clear();
    }
    ReadStartupSettings();
    EnsureLocalCurrency(Startup.localCurrencyCode);
    // An empty language falls back to Turkish; any other code turns translation on, e.g. "en"
    // gives TranslationActive true.
    if (LanguageCode.isEmpty())
        LanguageCode = QStringLiteral("tr");
    TranslationActive = LanguageCode != QLatin1String("tr");
    ProgramFolder(QStringLiteral("RPR"));
    ProgramFolder(QStringLiteral("TSR"));
    EnsureUserFolder(QString());
    RunStartupSchemaSteps();
    ReadStatementLogSettings();
    SessionCreated = true;
}

bool TFSDM::ConfigCacheFind(const QString &section, const QString &key, QString *value) const
{
    const auto it = m_configCache.constFind(cacheKey(section, key));
    if (it == m_configCache.constEnd())
        return false;
    *value = it.value();
    return true;
}

void TFSDM::ConfigCacheAdd(const QString &section, const QString &key, const QString &value)
{
    const QString name = cacheKey(section, key);
    // The first value is kept: a second add for the same section and key is ignored, so call
    // remove first to replace a value.
    if (!m_configCache.contains(name))
        m_configCache.insert(name, value);
}

void TFSDM::ConfigCacheRemove(const QString &section, const QString &key)
{
    m_configCache.remove(cacheKey(section, key));
}

void TFSDM::ConfigCacheClear()
{
    m_configCache.clear();
}
