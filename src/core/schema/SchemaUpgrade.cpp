/*
 * Idempotent schema steps run on the program's main connection. Each step first looks up a marker
 * in the configuration, refuses names that are not plain identifiers, runs its statements, then
 * checks the catalogue; only when the object is found is the marker written, so a failed step is
 * tried again next time. Statement errors are shown only when the station's technical-messages
 * switch is on or a caller asks for them. RunStartupSchemaSteps applies the fixed set of views,
 * tables and keys in order.
 */
#include "core/schema/SchemaUpgrade.h"

#include "core/Formats.h"
#include "core/Prompts.h"
#include "core/SDM.h"
#include "core/Translate.h"
#include "core/db/SqlQuery.h"
#include "core/db/Statements.h"
#include "core/schema/SetupDatabase.h"
#include "core/schema/TurkishOrderSchema.h"
#include "core/settings/Config.h"

namespace {

bool markerDone(const QString &section, const QString &key)
{
    // A marker counts as done only when its value is exactly "1"; a missing entry reads as "0".
    return ReadConfig(section, key, QStringLiteral("0")) == QLatin1String("1");
}

void markDone(const QString &section, const QString &key)
{
    WriteConfig(section, key, QStringLiteral("1"));
}

// Runs a statement in the error mode of the station switch, or with errors reported.
bool runStep(const QString &sql, bool reportErrors = false)
{
    if (sql.isEmpty())
        return true;
    // An empty statement counts as success without touching the database.
    return reportErrors || TechnicalMessagesOn() ? RunSQL(sql) : RunSQLQuiet(sql);
}

bool runSteps(const QStringList &statements)
{
    bool ok = true;
    for (const QString &sql : statements)
        ok = runStep(sql) && ok;
    return ok;
}

bool catalogueFinds(const QString &sql)
{
    SqlQuery query(*FSDM->DB);
    // True only when the query succeeds and returns at least one row; a failed query reads as not
    // found.
    return query.exec(sql) && query.next();
}

const SqlDialect &dialect()
{
    return FSDM->DB->dialect();
}

// Names from the program only; anything else is refused before it reaches a statement.
bool plainNames(std::initializer_list<QString> names)
{
    for (const QString &name : names) {
        if (!SqlDialect::isPlainIdentifier(name)) {
            // The first refused name is shown on the status line and ends the check.
            SetStatusText(QStringLiteral("Geçersiz nesne adı: ") + name, 0);
            return false;
        }
    }
    return true;
}

QString currentUser()
{
    // Without a data module the version comment carries an empty user.
    return FSDM ? FSDM->User : QString();
}

ColumnDef text(const char *name, int size, bool notNull = false)
{
    return {QString::fromLatin1(name), ColumnType::Text, size, notNull};
}

ColumnDef integer(const char *name, bool notNull = false)
{
    return {QString::fromLatin1(name), ColumnType::Integer, 0, notNull};
}

ColumnDef tinyInt(const char *name)
{
    return {QString::fromLatin1(name), ColumnType::TinyInt};
}

ColumnDef identity(const char *name)
{
    // An identity column is always an integer and not null.
    return {QString::fromLatin1(name), ColumnType::Integer, 0, true, true};
}

} // namespace

QString TriggerMarkerKey(const QString &trigger, const QString &version)
{
    // For example trigger STOK_LOG and version 3 give "STOK_LOG 3 Trigger Olusturuldu".
    return trigger + QLatin1Char(' ') + version + QLatin1String(" Trigger Olusturuldu");
}

QString ObjectMarkerKey(const QString &object, const QString &version)
{
    return object + QLatin1Char(' ') + version + QLatin1String(" Olusturuldu");
}

QString RunOnceMarkerKey(const QString &step, const QString &version)
{
    // For example step X and version 2 give "X 2.Kez Yapildi".
    return step + QLatin1Char(' ') + version + QLatin1String(".Kez Yapildi");
}

bool TechnicalMessagesOn()
{
    return ReadStationConfig(QStringLiteral("Database Islemleri"),
                             QStringLiteral("Teknik Hata Mesajlarini Uyar"), QStringLiteral("0"))
           == QLatin1String("1");
}

QString VersionComment(const QString &version, const QString &user, const QDateTime &at,
                       bool procedure)
{
    QString safeUser;
    for (const QChar c : user) {
        if (c.isLetterOrNumber() || c == QLatin1Char(' ') || c == QLatin1Char('.')
            || c == QLatin1Char('-') || c == QLatin1Char('_'))
            safeUser += c;
    }
    // Procedures get one space before "Created by", other objects two; the text is appended to the
    // object's body.
    return QStringLiteral("\r\n\r\n/* Ver No:") + version
           + (procedure ? QStringLiteral(" Created by ") : QStringLiteral("  Created by "))
           + safeUser + QStringLiteral(" at ") + DateTimeText(at) + QStringLiteral(" */");
}

bool EnsureTrigger(const QString &version, const QString &suffix, const QString &table,
                   const QStringList &events, const QString &body)
{
    // The trigger is named table_suffix, and its marker carries that name and the version.
    const QString name = table + QLatin1Char('_') + suffix;
    const QString key = TriggerMarkerKey(name, version);
    if (markerDone(UpgradeSection, key))
        return true;
    if (!plainNames({table, suffix}))
        return false;
    const TriggerDdl ddl = dialect().triggerDdl(
        name, table, events, body + VersionComment(version, currentUser(), CurrentDateTime()));
    // Drop and create results are ignored; success is decided by finding every object the dialect
    // reports as making up the trigger.
    runSteps(ddl.drop);
    runSteps(ddl.create);
    for (const QString &object : ddl.names) {
        if (!catalogueFinds(dialect().triggerExistsSql(object)))
            return false;
    }
    markDone(UpgradeSection, key);
    return true;
}

bool EnsureView(const QString &version, const QString &view, const QString &body, bool dropFirst,
                bool reportErrors)
{
    const QString key = ObjectMarkerKey(view, version);
    if (markerDone(UpgradeSection, key))
        return true;
    if (!plainNames({view}))
        return false;
    // The drop runs quietly and its result is ignored.
    if (dropFirst)
        RunSQLQuiet(dialect().dropViewSql(view));
    const QString comment = VersionComment(version, currentUser(), CurrentDateTime());
    // The create's result is not checked; only finding the view in the catalogue sets the marker.
    runStep(dialect().createViewSql(view, body + comment), reportErrors);
    if (!catalogueFinds(dialect().viewExistsSql(view)))
        return false;
    markDone(UpgradeSection, key);
    return true;
}

bool EnsureProcedure(const QString &version, const QString &procedure, const QString &body,
                     bool dropFirst, bool reportErrors)
{
    // Backends without stored routines treat the step as done and write no marker.
    if (!dialect().supportsStoredRoutines())
        return true;
    const QString key = ObjectMarkerKey(procedure, version);
    if (markerDone(UpgradeSection, key))
        return true;
    if (!plainNames({procedure}))
        return false;
    if (dropFirst)
        RunSQLQuiet(dialect().dropRoutineSql(procedure));
    const QString comment = VersionComment(version, currentUser(), CurrentDateTime(), true);
    runStep(dialect().createRoutineSql(procedure, body + comment), reportErrors);
    if (!catalogueFinds(dialect().routineExistsSql(procedure)))
        return false;
    markDone(UpgradeSection, key);
    return true;
}

bool RunOnce(const QString &version, const QString &step, const QString &statement)
{
    const QString key = RunOnceMarkerKey(step, version);
    if (markerDone(UpgradeSection, key))
        return true;
    // The box waits for a click: only for someone who asked for technical messages and can
    // see it, never on an unattended start.
    if (TechnicalMessagesOn() && WindowSystemPresent())
        Prompts().showPlain(statement);
    // The marker is written only after the statement succeeds; a failure leaves it to run again
    // next time.
    if (!runStep(statement))
        return false;
    markDone(UpgradeSection, key);
    return true;
}

bool RunOnce(const QString &version, const QString &step, const std::function<bool()> &work)
{
    const QString key = RunOnceMarkerKey(step, version);
    if (markerDone(UpgradeSection, key))
        return true;
    // work decides success; when it returns false no marker is written.
    if (!work())
        return false;
    markDone(UpgradeSection, key);
    return true;
}

bool RunOnceAddColumns(const QString &version, const QString &step, const QString &table,
                       const QList<ColumnDef> &columns, const QString &sqlServerText)
{
    // The whole check runs once per step and version: names are validated, only missing columns
    // are added, and each is checked afterwards.
    return RunOnce(version, step, [&] {
        if (!plainNames({table}))
            return false;
        QList<ColumnDef> missing;
        for (const ColumnDef &column : columns) {
            if (!plainNames({column.name}))
                return false;
            if (!ColumnExists(table, column.name))
                missing.append(column);
        }
        if (missing.isEmpty())
            return true;
        // The caller's SQL Server text is used only when every listed column is missing; if some
        // already exist, the dialect adds just the missing ones.
        const bool whole = missing.size() == columns.size() && !sqlServerText.isEmpty()
                           && dialect().backend() == DatabaseBackend::SqlServer;
        runSteps(whole ? QStringList{sqlServerText} : dialect().addColumnsSql(table, missing));
        for (const ColumnDef &column : missing) {
            if (!ColumnExists(table, column.name))
                return false;
        }
        return true;
    });
}

bool EnsureTable(const QString &table, const QString &key, const QList<ColumnDef> &columns)
{
    // Table markers live in their own section, keyed by the table name alone, with no version.
    const QString marker = table + QLatin1String(" Olusturuldu");
    if (markerDone(NewTablesSection, marker))
        return true;
    if (!plainNames({table, key}))
        return false;
    // The key name goes to the dialect with the columns; success is judged by the table existing,
    // not by the statements' results.
    runSteps(dialect().createTableSql(table, key, columns));
    if (!TableExists(table))
        return false;
    markDone(NewTablesSection, marker);
    return true;
}

QStringList EnsureColumnSql(const SqlDialect &dialect, const QString &table,
                            const ColumnDef &column)
{
    // SQL Server gets one guarded statement that adds the column only when the catalogue lacks it.
    if (dialect.backend() == DatabaseBackend::SqlServer) {
        return {QStringLiteral("IF NOT EXISTS (") + dialect.columnExistsSql(table, column.name)
                + QStringLiteral(") ") + QStringLiteral(" ALTER TABLE [") + table
                + QStringLiteral("] ADD ") + column.name + QLatin1Char(' ')
                + dialect.columnType(column.type, column.size)};
    }
    return dialect.addColumnsSql(table, {column});
}

bool EnsureColumn(const QString &table, const ColumnDef &column)
{
    const QString marker = table + QLatin1Char(' ') + column.name + QLatin1String(" Eklendi");
    if (markerDone(NewColumnsSection, marker))
        return true;
    if (!plainNames({table, column.name}))
        return false;
    // On SQL Server the guarded statement checks existence itself; other backends check here
    // before adding.
    if (dialect().backend() == DatabaseBackend::SqlServer || !ColumnExists(table, column.name))
        runSteps(EnsureColumnSql(dialect(), table, column));
    if (!ColumnExists(table, column.name))
        return false;
    markDone(NewColumnsSection, marker);
    return true;
}

bool EnsureAccessTable()
{
    // This marker is fixed text in the upgrade section, not built by a key helper.
    const QString marker = QStringLiteral("ERISIM Tablosu 1Yaratildi");
    if (markerDone(UpgradeSection, marker))
        return true;
    for (const QString &sql : dialect().createTableSql(
             QStringLiteral("ERISIM"), QStringLiteral("ERISIMID"), AccessTableColumns()))
        RunSQLQuiet(sql);
    if (!TableExists(QStringLiteral("ERISIM")))
        return false;
    // The marker is written before the SQL Server key column is added, and that ALTER's result is
    // ignored, so it is attempted only on the run that first finds ERISIM.
    markDone(UpgradeSection, marker);
    // Old user tables of SQL Server had no key column; the others are created with it.
    if (dialect().backend() == DatabaseBackend::SqlServer)
        RunSQLQuiet(
            QStringLiteral("ALTER TABLE dbo.[USER] ADD USERID int NOT NULL IDENTITY (1, 1)"));
    return true;
}

QList<ColumnDef> FormTableColumns()
{
    return {text("FORMADI", 50, true),
            text("CAPTION", 50),
            tinyInt("WSTATE"),
            integer("MAXKAYIT"),
            text("LBASLIK", 50),
            text("KBASLIK", 50),
            text("DBASLIK", 50),
            integer("WIDTH"),
            integer("HEIGHT"),
            tinyInt("LGIRIS"),
            tinyInt("DGIRIS"),
            text("TARIHALANI", 15),
            text("TABALAN", 15),
            integer("TABGENISLIK"),
            text("TABSQL", 250),
            text("ETIKETLER", 255),
            text("TABS", 150),
            text("ETABLENAME", 50),
            text("ECOLUMNS", 100),
            text("EORDER", 15),
            {QStringLiteral("FSCRIPT"), ColumnType::Memo},
            text("ZORUNLUALAN", 100),
            integer("TASARIMAKTIF"),
            integer("KAYITSAYFASIAKTIF"),
            text("DETAYTABLO", 30),
            text("DETAYKEY", 30),
            text("MASTERKEY", 30),
            {QStringLiteral("SCRIPTEVENTS"), ColumnType::Memo},
            text("CLASSNAME", 50),
            integer("KAYITAKTIF"),
            text("EFILTER", 150),
            integer("ETIKETPASIF")};
}

QList<ColumnDef> FormDetailTableColumns()
{
    // FORMDETAYID is a required integer but not an identity, unlike the keys of the menu and
    // connection tables.
    return {integer("FORMDETAYID", true),
            text("FORMADI", 50, true),
            text("SAHIBI", 50),
            text("TABLOADI", 50),
            text("ALANADI", 50),
            text("ALANTIPI", 25),
            integer("ALANUZUNLUK"),
            text("ALANETIKETI", 100),
            integer("ETIKETUZAKLIGI"),
            integer("UST"),
            integer("SOL"),
            integer("YUKSEKLIK"),
            integer("GENISLIK"),
            {QStringLiteral("GORUNUR"), ColumnType::Bit},
            integer("SIRALAMA"),
            text("LTABLOSQL", 255),
            text("LLISTEALANI", 50),
            text("LKEYALANI", 50),
            text("SECIMLISTESI", 255),
            text("OBJEADI", 100),
            text("CLASSNAME", 100),
            text("PARENT", 100)};
}

QList<ColumnDef> MenuTableColumns()
{
    return {identity("MENUID"), text("FORMADI", 50), text("CAPTION", 200),
            integer("USTMENU"), text("TUR", 15),     text("KOMUT", 200)};
}

QList<ColumnDef> ConnectionTableColumns()
{
    return {identity("TDCONNSTRID"), text("DEFAULTSTR", 250), text("CONNSTR", 250), text("ADI", 50),
            text("DBNAME", 50)};
}

QList<ColumnDef> AccessTableColumns()
{
    return {identity("ERISIMID"),
            integer("USERID"),
            integer("SUBEID"),
            {QStringLiteral("TARIH"), ColumnType::DateTime},
            {QStringLiteral("SAAT"), ColumnType::DateTime},
            text("STATU", 1)};
}

bool TableExists(const QString &table)
{
    return catalogueFinds(dialect().tableExistsSql(table));
}

bool ColumnExists(const QString &table, const QString &column)
{
    return catalogueFinds(dialect().columnExistsSql(table, column));
}

void EnsureLocalCurrency(const QString &code)
{
    // An empty code adds nothing; a failed lookup also adds nothing.
    if (code.isEmpty())
        return;
    SqlQuery query(*FSDM->DB);
    if (!query.exec(QStringLiteral("SELECT KODU FROM DOVIZ WHERE KODU = ?"), {code})
        || query.next())
        return;
    // Only the first five characters of the code are stored in KODU.
    RunSQLQuiet(QStringLiteral("INSERT INTO DOVIZ (KODU, ADI) VALUES (?, ?)"),
                {code.left(5), QStringLiteral("TURK LIRASI")});
}

QString CreateIndexIfMissingSql(const SqlDialect &dialect, const QString &index,
                                const QString &table, const QString &columns, bool unique)
{
    const QString create
        = unique ? QStringLiteral("CREATE UNIQUE INDEX ") : QStringLiteral("CREATE INDEX ");
    // SQL Server looks the index name up in sysindexes first; other backends use CREATE INDEX IF
    // NOT EXISTS, e.g. CREATE UNIQUE INDEX IF NOT EXISTS UX_USER_KODU ON [USER] (KODU).
    if (dialect.backend() == DatabaseBackend::SqlServer)
        return QStringLiteral("IF NOT EXISTS (SELECT name FROM sysindexes WHERE name = %1) ")
                   .arg(SqlDialect::stringLiteral(index))
               + create + QStringLiteral("%1 ON %2 (%3)").arg(index, table, columns);
    return create + QStringLiteral("IF NOT EXISTS %1 ON %2 (%3)").arg(index, table, columns);
}

void EnsureUniqueUserKeys()
{
    // Both indexes run quietly; if existing rows hold duplicate values the unique index is not
    // created and nothing is reported.
    RunSQLQuiet(CreateIndexIfMissingSql(dialect(), QStringLiteral("UX_USER_KODU"),
                                        QStringLiteral("[USER]"), QStringLiteral("KODU"), true));
    RunSQLQuiet(CreateIndexIfMissingSql(dialect(), QStringLiteral("UX_ERISIM_USERID"),
                                        QStringLiteral("ERISIM"), QStringLiteral("USERID"), true));
}

void RunStartupSchemaSteps()
{
    QString error;
    // A failure here is reported but does not stop the later steps.
    if (!RemoveSqliteCollations(*FSDM->DB, &error))
        ReportError(TranslateText(QStringLiteral("Veritabanı dosyası SQLite araçlarının "
                                                 "okuyacağı biçime getirilemedi"))
                    + QStringLiteral(" : ") + error);
    // Each step's result is ignored here; a marker-based step that failed keeps no marker and runs
    // again at the next start.
    EnsureView(
        QStringLiteral("2"), QStringLiteral("LOGLISTESI"),
        QStringLiteral(" SELECT LOGID,TARIH,SAAT,[USER] AS KULLANICI,ISLEM,[TABLE] AS TABLOADI,"
                       "ICERIK1,KAYITNO,DEGISIKLIK FROM [LOG] "),
        true, false);
    EnsureAccessTable();
    EnsureUniqueUserKeys();
    EnsureSetupDatabase();
    EnsureTable(QStringLiteral("FORMLAR"), QStringLiteral("FORMADI"), FormTableColumns());
    EnsureTable(QStringLiteral("FORMDETAY"), QStringLiteral("FORMDETAYID"),
                FormDetailTableColumns());
    EnsureTable(QStringLiteral("TDMENU"), QStringLiteral("MENUID"), MenuTableColumns());
    EnsureTable(QStringLiteral("TDCONNSTR"), QStringLiteral("TDCONNSTRID"),
                ConnectionTableColumns());
}
