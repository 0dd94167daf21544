/*
 * Covers how startup settles which database to open: from Database.ini in the data folder, from
 * command-line parameters, or by creating a starter SQLite database on first run. It also covers
 * building ODBC and descriptive connection text and routing status-bar text. StartupSettingsTest
 * gives each test a fresh session and a temporary data folder with the data files installed and no
 * parameters. Results are read back from the globals that ReadDatabaseSettings fills (Backend,
 * DatabaseName, ServerName, LoginName, LoginPassword) and from the ini through iniValue.
 */
#include "core/settings/ConnectionSettings.h"
#include "core/Prompts.h"
#include "core/Session.h"
#include "core/db/VorlindDB.h"
#include "core/settings/DataFiles.h"
#include "core/settings/DatabaseIni.h"
#include "core/settings/IniFile.h"
#include "core/settings/Paths.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

class StartupSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // ResetSession clears state left by earlier tests before the data folder is pointed at
        // this test's temporary directory.
        ResetSession();
        SetDataFolder(m_home.path());
        InstallDataFiles();
        SetCommandLineParameters({});
    }
    void TearDown() override
    {
        // The command-line parameters, the dialog opener and the session are process-wide, so they
        // are cleared again before the next test.
        SetCommandLineParameters({});
        SetDatabaseDialogOpener(nullptr);
        ResetSession();
    }
    QString iniValue(const QString &section, const QString &key)
    {
        IniFile ini(DatabaseIniPath());
        ini.load();
        // The "<absent>" marker keeps a missing key apart from one stored empty, a difference the
        // numeric password test depends on.
        return ini.value(section, key).value_or(QStringLiteral("<absent>"));
    }
    void touch(const QString &relative)
    {
        // Creates an empty file under the program's DB folder; QFile closes it when it goes out of
        // scope.
        QFile file(ProgramFolder(QStringLiteral("DB")) + relative);
        file.open(QIODevice::WriteOnly);
    }

    QTemporaryDir m_home;
};

namespace {

QStringList g_status;
// Stores each call as "panel:text", so both the order and the panel of every status update can be
// compared.
void recordStatus(const QString &text, int panel)
{
    g_status.append(QString::number(panel) + QLatin1Char(':') + text);
}

} // namespace

TEST_F(StartupSettingsTest, FirstStartWritesEveryKeyAndCreatesTheStarterDatabase)
{
    // With no Database.ini, startup defaults to SQLite and creates the starter database file.
    const DatabaseSettingsResult result = ReadDatabaseSettings();
    ASSERT_EQ(result.outcome, SettingsOutcome::Ready) << result.message.toStdString();
    EXPECT_EQ(Backend, DatabaseBackend::SQLite);
    EXPECT_TRUE(QFileInfo::exists(DatabaseName));
    EXPECT_EQ(QFileInfo(DatabaseName).fileName(), QStringLiteral("DUZIDAVUR.db"));

    const QString params = QStringLiteral("SQL Server Params");
    // The server keys are written even though the chosen backend is SQLite, with the login
    // defaulting to SA.
    const QList<std::pair<QString, QString>> keys = {
        {QStringLiteral("Database"), QStringLiteral("Database Type")},
        {QStringLiteral("Database"), QStringLiteral("SQL Server 2000")},
        {params, QStringLiteral("Server Name")},
        {params, QStringLiteral("Login Name")},
        {params, QStringLiteral("Pswd Encrypted")},
        {params, QStringLiteral("Numeric Pswd Encrypted")},
        {params, QStringLiteral("Database Name")},
        {QStringLiteral("DerevOzira"), QStringLiteral("Veri Tabanı Dosyası")},
        {QStringLiteral("Otel"), QStringLiteral("Program Tarihi Gece Raporu Alınca Değişsin")},
        {QStringLiteral("Rapor Tasarim"), QStringLiteral("Raporda Standart Unvan2")},
    };
    for (const auto &[section, key] : keys)
        EXPECT_NE(iniValue(section, key), QStringLiteral("<absent>")) << key.toStdString();
    EXPECT_EQ(iniValue(params, QStringLiteral("Login Name")), QStringLiteral("SA"));
    EXPECT_EQ(iniValue(QStringLiteral("Database"), QStringLiteral("Database Type")), QStringLiteral("SQLite"));

    // A second start finds the file and changes nothing.
    const QByteArray before = [] { QFile f(DatabaseIniPath()); f.open(QIODevice::ReadOnly); return f.readAll(); }();
    ASSERT_EQ(ReadDatabaseSettings().outcome, SettingsOutcome::Ready);
    QFile after(DatabaseIniPath());
    after.open(QIODevice::ReadOnly);
    EXPECT_EQ(after.readAll(), before);
}

TEST_F(StartupSettingsTest, OldFileWithoutBackendKeyFollowsItsSqlServerSwitch)
{
    QFile file(m_home.filePath(QStringLiteral("Database.ini")));
    file.open(QIODevice::WriteOnly);
    // This file has no Database Type, so the SQL Server 2000 switch selects SqlServer; with an
    // empty server name the dialog opener is called, and its false return yields Cancelled.
    file.write("[Database]\r\nSQL Server 2000=1\r\n[SQL Server Params]\r\nServer Name=\r\n");
    file.close();
    bool dialogOpened = false;
    SetDatabaseDialogOpener([&] {
        dialogOpened = true;
        return false;
    });
    EXPECT_EQ(ReadDatabaseSettings().outcome, SettingsOutcome::Cancelled);
    EXPECT_TRUE(dialogOpened);
    EXPECT_EQ(Backend, DatabaseBackend::SqlServer);
}

TEST_F(StartupSettingsTest, UnknownBackendNameIsReportedAndTheFileKept)
{
    QFile file(m_home.filePath(QStringLiteral("Database.ini")));
    file.open(QIODevice::WriteOnly);
    file.write("[Database]\r\nDatabase Type=Oracle\r\n");
    file.close();
    // An unknown type fails with its name in the message, and the ini keeps the value as written.
    const DatabaseSettingsResult result = ReadDatabaseSettings();
    EXPECT_EQ(result.outcome, SettingsOutcome::Failed);
    EXPECT_TRUE(result.message.contains(QLatin1String("Oracle")));
    EXPECT_EQ(iniValue(QStringLiteral("Database"), QStringLiteral("Database Type")), QStringLiteral("Oracle"));
}

TEST_F(StartupSettingsTest, FileParameterInAnyCaseOpensTheSqliteFile)
{
    touch(QStringLiteral("Vorlind.MdB"));
    touch(QStringLiteral("sirket.db"));
    // A file parameter is matched to the existing file regardless of case and may be a bare name
    // inside the DB folder or a full path; DatabaseName takes the spelling on disk, so VORLIND.MDB
    // resolves to Vorlind.MdB.
    struct Case { QString parameter; QString expectedFile; };
    const QList<Case> cases = {
        {QStringLiteral("vorlind.mdb"), QStringLiteral("Vorlind.MdB")},
        {QStringLiteral("VORLIND.MDB"), QStringLiteral("Vorlind.MdB")},
        {QStringLiteral("sirket.db"), QStringLiteral("sirket.db")},
        {ProgramFolder(QStringLiteral("DB")) + QStringLiteral("sirket.db"), QStringLiteral("sirket.db")},
    };
    for (const Case &c : cases) {
        SetCommandLineParameters({c.parameter});
        const DatabaseSettingsResult result = ReadDatabaseSettings();
        ASSERT_EQ(result.outcome, SettingsOutcome::Ready) << c.parameter.toStdString();
        EXPECT_EQ(Backend, DatabaseBackend::SQLite);
        EXPECT_EQ(QFileInfo(DatabaseName).fileName(), c.expectedFile) << c.parameter.toStdString();
    }
    // When parameters are given, Database.ini is neither read nor created.
    EXPECT_FALSE(QFileInfo::exists(DatabaseIniPath())) << "Database.ini is not read with parameters";
}

TEST_F(StartupSettingsTest, MissingFileParameterFailsWithTheUsageMessage)
{
    SetCommandLineParameters({QStringLiteral("yok.mdb")});
    const DatabaseSettingsResult result = ReadDatabaseSettings();
    EXPECT_EQ(result.outcome, SettingsOutcome::Failed);
    // A file parameter that does not exist fails with the usage message.
    EXPECT_TRUE(result.message.startsWith(QLatin1String("Database db\\vorlind.mdb seklinde")));
}

TEST_F(StartupSettingsTest, FourParametersAreDatabaseServerLoginPassword)
{
    // Four parameters map in order to database, server, login and password and select SqlServer.
    // The second call passes the backend explicitly, and with only two parameters the login and
    // password stay empty.
    SetCommandLineParameters({QStringLiteral("OTEL"), QStringLiteral("srv"), QStringLiteral("sa"),
                              QStringLiteral("pw")});
    ASSERT_EQ(ReadDatabaseSettings().outcome, SettingsOutcome::Ready);
    EXPECT_EQ(Backend, DatabaseBackend::SqlServer);
    EXPECT_EQ(DatabaseName, QStringLiteral("OTEL"));
    EXPECT_EQ(ServerName, QStringLiteral("srv"));
    EXPECT_EQ(LoginName, QStringLiteral("sa"));
    EXPECT_EQ(LoginPassword, QStringLiteral("pw"));

    SetCommandLineParameters({QStringLiteral("OTEL"), QStringLiteral("srv")}, DatabaseBackend::PostgreSQL);
    ASSERT_EQ(ReadDatabaseSettings().outcome, SettingsOutcome::Ready);
    EXPECT_EQ(Backend, DatabaseBackend::PostgreSQL);
    EXPECT_EQ(LoginName, QString());
    EXPECT_EQ(LoginPassword, QString());
}

TEST_F(StartupSettingsTest, InstanceServerTakesTheNumericPasswordAsItStands)
{
    QFile file(m_home.filePath(QStringLiteral("Database.ini")));
    file.open(QIODevice::WriteOnly);
    // The instance-style server name is accepted and the numeric password key is used exactly as
    // stored. After the first read the key is still present but empty, and a second read still
    // produces the same password.
    file.write("[Database]\r\nDatabase Type=SQL Server\r\n[SQL Server Params]\r\n"
               "Server Name=PC\\MORVASQL\r\nDatabase Name=OTEL\r\nPswd Encrypted=999\r\n"
               "Numeric Pswd Encrypted=31415926\r\n");
    file.close();
    ASSERT_EQ(ReadDatabaseSettings().outcome, SettingsOutcome::Ready);
    EXPECT_EQ(LoginPassword, QStringLiteral("31415926"));
    EXPECT_EQ(iniValue(QStringLiteral("SQL Server Params"), QStringLiteral("Numeric Pswd Encrypted")), QString());
    ASSERT_EQ(ReadDatabaseSettings().outcome, SettingsOutcome::Ready);
    EXPECT_EQ(LoginPassword, QStringLiteral("31415926"));
}

TEST(ConnectionText, OdbcValuesAreBracedSoSeparatorsInPasswordsWork)
{
    // A server given as host,port is split into SERVER and PORT. Values are braced and any closing
    // brace is doubled, so a;b}c becomes {a;b}}c} and its semicolon does not end the value. An
    // empty password leaves PWD out entirely.
    ConnectionParams params{DatabaseBackend::SqlServer, QStringLiteral("srv,1433"), QStringLiteral("sa"),
                            QStringLiteral("a;b}c"), QStringLiteral("OTEL")};
    const QString text = OdbcConnectionString(params);
    EXPECT_TRUE(text.contains(QLatin1String("SERVER={srv};PORT=1433")));
    EXPECT_TRUE(text.contains(QLatin1String("PWD={a;b}}c}")));
    params.password.clear();
    EXPECT_FALSE(OdbcConnectionString(params).contains(QLatin1String("PWD")));
}

TEST(ConnectionText, DescriptionNeverCarriesThePasswordAndNamesTheServer)
{
    // A connection without parameters describes itself as empty. With parameters the description
    // ends with a Data Source naming the server and leaves out the password. defaultDatabase gives
    // the database name, or for SQLite the file name of the path.
    TVorlindDB db(QStringLiteral("describe"));
    EXPECT_EQ(db.connectionString(), QString());
    db.setParams({DatabaseBackend::PostgreSQL, QStringLiteral("db.example:5433"), QStringLiteral("ofis"),
                  QStringLiteral("gizli"), QStringLiteral("DUZIDAVUR")});
    EXPECT_FALSE(db.connectionString().contains(QLatin1String("gizli")));
    EXPECT_TRUE(db.connectionString().endsWith(QLatin1String("Data Source=db.example:5433")));
    EXPECT_EQ(db.defaultDatabase(), QStringLiteral("DUZIDAVUR"));
    db.setParams({DatabaseBackend::SQLite, {}, {}, {}, QStringLiteral("/x/DB/A.db")});
    EXPECT_EQ(db.defaultDatabase(), QStringLiteral("A.db"));
}

TEST(StatusText, PanelZeroIsBlankWhileTranslating)
{
    g_status.clear();
    SetStatusSink(recordStatus);
    // While TranslationActive is set, panel 0 text reaches the sink blank and other panels pass
    // unchanged. Once the sink is set to nullptr, a status update is dropped without error, which
    // is why only three entries are recorded.
    TranslationActive = true;
    SetStatusText(QStringLiteral("mesaj"), 0);
    SetStatusText(QStringLiteral("oturum"), 1);
    TranslationActive = false;
    SetStatusText(QStringLiteral("mesaj"), 0);
    SetStatusSink(nullptr);
    SetStatusText(QStringLiteral("no window"), 0);
    EXPECT_EQ(g_status, (QStringList{QStringLiteral("0:"), QStringLiteral("1:oturum"), QStringLiteral("0:mesaj")}));
}
