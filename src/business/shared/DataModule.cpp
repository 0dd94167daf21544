/*
 * Sets up the business side of the database when the program starts and keeps the values the
 * business windows share. Constructing TFDM registers it in FDM and, once FSDM exists, runs
 * createSchema, which reads the standard branch and then applies the tables, one-time column and
 * index steps, the SPREADID procedure, the member trigger, the views, the ledger schema, the main
 * cash desk and the Turkish sort indexes in a fixed order. The cash desk's account id is drawn
 * from the KPM_CARI row of SAYACLAR, and its check and insert run under RunExclusively.
 * RecomputeInvoiceTotals runs one InvoiceTotalsSql statement for a numeric invoice id.
 */
#include "business/shared/DataModule.h"

#include "business/shared/BusinessSchema.h"
#include "business/shared/LedgerSchema.h"
#include "core/PasswordHash.h"
#include "core/SDM.h"
#include "core/Session.h"
#include "core/db/SqlQuery.h"
#include "core/db/Statements.h"
#include "core/schema/SchemaUpgrade.h"
#include "core/schema/TurkishOrderSchema.h"
#include "core/settings/Config.h"

// Points at the live module only while it exists: the constructor sets it and the destructor
// resets it only if it still points at the instance being destroyed.
TFDM *FDM = nullptr;
QString StandardBranchId;
QString PaymentFilter;

namespace {

void readStandardBranch()
{
    // The user's branch is the setting's fallback only when it is positive. With BranchId 3 and no
    // setting the result is "3". With BranchId 0 it is empty and becomes "1" below, as does a
    // setting of only spaces, because the value is trimmed.
    const QString userBranch = FSDM->BranchId > 0 ? QString::number(FSDM->BranchId) : QString();
    StandardBranchId
        = ReadConfig(BusinessSection, QStringLiteral("Onburo Icin Standart Sube ID"), userBranch)
              .trimmed();
    if (StandardBranchId.isEmpty())
        StandardBranchId = QStringLiteral("1");
}

// The initial web password is kept only as a hash: a clear value stored before the settings
// grid hashed what is typed into it is replaced by its hash at the next start.
void hashWebPasswordSetting()
{
    const QString stored = ReadConfig(BusinessSection, WebPasswordKey, QString());
    // An empty setting or one that is already a hash needs nothing, so running this at every start
    // rewrites a value at most once.
    if (stored.isEmpty() || IsPasswordHash(stored))
        return;
    // When hashing fails, the clear value stays stored and the error is reported, so the next
    // start tries again.
    if (const std::optional<QString> hash = HashPassword(stored))
        WriteConfig(BusinessSection, WebPasswordKey, *hash);
    else
        ReportError(WebPasswordKey + QStringLiteral(": ") + PasswordHashFailedText());
}

// The next current-account id, never one that is already taken: the counter row starts past
// the highest account id.
int drawAccountId(TVorlindDB &db)
{
    SqlQuery query(db);
    // Seeds the counter only when its row is missing, at one past the highest CARIID (accounts up
    // to 7 give 8). When the row is present, the insert adds nothing and a counter already in use
    // keeps its value.
    if (!query.exec(QStringLiteral(
            "INSERT INTO SAYACLAR (TABLENAME, SIRANO) SELECT 'KPM_CARI', "
            "(SELECT COALESCE(MAX(CARIID), 0) + 1 FROM KPM_CARI) "
            "WHERE NOT EXISTS (SELECT 1 FROM SAYACLAR WHERE TABLENAME = 'KPM_CARI')")))
        return 0;
    // Any failure returns 0, which callers take as no id; EnsureMainCashDesk then inserts nothing.
    if (!query.exec(db.dialect().incrementReturningSql(QStringLiteral("SAYACLAR"),
                                                       QStringLiteral("SIRANO"),
                                                       QStringLiteral("TABLENAME = 'KPM_CARI'")))
        || !query.next())
        return 0;
    // The value read back is taken less one: a counter returning 9 gives the id 8.
    return query.value(0).toInt() - 1;
}

} // namespace

bool EnsureMainCashDesk(TVorlindDB &db)
{
    // The lambda's result is what this returns; the select and the insert share one query object.
    return RunExclusively(db, QStringLiteral("DEREVOZIRA_MERKEZ_KASA"), [&db] {
        SqlQuery query(db);
        if (!query.exec(QStringLiteral("SELECT 1 FROM KPM_CARI WHERE TIP = 'KASA'")))
            return false;
        if (query.next())
            return true; // another workstation was first
        // Ends the select's result so the same query can run the insert.
        query.finish();
        const int id = drawAccountId(db);
        // Short-circuits on a 0 id, so no row with CARIID 0 is written.
        return id > 0
               && query.exec(QStringLiteral("INSERT INTO KPM_CARI (CARIID, KODU, TIP, UNVANI, "
                                            "DOVIZ) VALUES (?, ?, ?, ?, ?)"),
                             {id, QStringLiteral("KASA"), QStringLiteral("KASA"),
                              QStringLiteral("MERKEZ KASA"), QStringLiteral("TL")});
    });
}

TFDM::TFDM(QObject *parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("FDM"));
    // Set before createSchema runs.
    FDM = this;
    // Without FSDM, no schema step runs here.
    if (FSDM)
        createSchema();
}

TFDM::~TFDM()
{
    // Resets the payment dialog's selection together with the module.
    PaymentFilter.clear();
    if (FDM == this)
        FDM = nullptr;
}

void TFDM::createSchema()
{
    const SqlDialect &dialect = FSDM->DB->dialect();
    const QString first = QStringLiteral("1");
    readStandardBranch();
    for (const BusinessTable &table : BusinessTables())
        CreateBusinessTable(table);
    // Every RunOnce step here is keyed by version "1" and its name.
    RunOnce(first, QStringLiteral("Kontrat Durumlari Ekle"), ContractStatusSql());
    for (const ColumnStep &step : ContractColumnSteps())
        RunOnceAddColumns(first, step.name, step.table, step.columns, step.sqlServerText);
    // Returns false for the step at the first index statement that fails, leaving the later
    // statements unrun.
    RunOnce(first, QStringLiteral("Kontrat Numara Indeksleri"), [&dialect] {
        for (const QString &statement : ContractNumberIndexSql(dialect)) {
            if (!RunSQLQuiet(statement))
                return false;
        }
        return true;
    });
    EnsureProcedure(SpreadIdVersion, QStringLiteral("SPREADID"), SpreadIdBody(dialect), true,
                    false);
    // The trigger reads MISAFIR.STDUSERID, which the later steps add to old databases.
    for (const ColumnStep &step : LaterColumnSteps())
        RunOnceAddColumns(first, step.name, step.table, step.columns, step.sqlServerText);
    hashWebPasswordSetting();
    EnsureTrigger(MemberTriggerVersion, MemberTriggerSuffix, MemberTriggerTable,
                  {QStringLiteral("INSERT"), QStringLiteral("UPDATE")},
                  MemberTriggerBody(dialect, ProgramName));
    for (const BusinessView &view : BusinessViews(dialect))
        EnsureView(view.version, view.name, view.body, true, false);
    CreateLedgerSchema();
    // Runs after the table steps, since it reads and writes KPM_CARI.
    RunOnce(first, QStringLiteral("Merkez Kasa Ekle"),
            [] { return EnsureMainCashDesk(*FSDM->DB); });
    // Lists sorted by name read these indexes in order (the member list is the guests with
    // DEREVOZIRA = 1).
    const QStringList members{QStringLiteral("DEREVOZIRA")};
    // The members list is passed to the two MISAFIR indexes but not to the KPM_CARI one.
    EnsureTurkishSortIndex(*FSDM->DB, QStringLiteral("IX_MISAFIR_SOYAD_TR"),
                           QStringLiteral("MISAFIR"), QStringLiteral("SOYAD"), members);
    EnsureTurkishSortIndex(*FSDM->DB, QStringLiteral("IX_MISAFIR_AD_TR"), QStringLiteral("MISAFIR"),
                           QStringLiteral("AD"), members);
    EnsureTurkishSortIndex(*FSDM->DB, QStringLiteral("IX_KPM_CARI_UNVANI_TR"),
                           QStringLiteral("KPM_CARI"), QStringLiteral("UNVANI"));
}

bool TFDM::RecomputeInvoiceTotals(const QString &invoiceId)
{
    bool ok = false;
    // The id is trimmed before parsing, so " 42 " is 42; "abc" or "-5" returns false before any
    // query runs.
    const qint64 id = invoiceId.trimmed().toLongLong(&ok);
    if (!ok || id < 0)
        return false;
    SqlQuery query(*FSDM->DB);
    if (!query.exec(InvoiceTotalsSql(FSDM->DB->dialect(), id))) {
        // A failed statement is reported with the query's own error text, and the method returns
        // false.
        ReportError(query.failure().text);
        return false;
    }
    return true;
}
