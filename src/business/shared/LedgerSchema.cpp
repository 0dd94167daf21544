/*
 * Produces the ledger's SQL for each backend and applies it. StatementViewBody fills the time
 * expression into the statement view's text, StatementIndexSql lists PostgreSQL's ordering
 * indexes, and LedgerFunctionSql writes each function's body or, on SQL Server, the statement that
 * creates it. CreateLedgerSchema runs these in order: first the view and its indexes on every
 * backend but SQL Server, then the three functions wherever their text is not empty.
 * LedgerFunctionCall gives the call text that queries use.
 */
#include "business/shared/LedgerSchema.h"

#include "core/Formats.h"
#include "core/SDM.h"
#include "core/dataset/TableCatalogue.h"
#include "core/db/Statements.h"
#include "core/schema/SchemaUpgrade.h"

namespace {

// The three parts read one table each and the names are joined once outside the union: with
// joins inside the parts PostgreSQL planned each part on its own and sorted a whole account's
// rows for every block. Every column has one type in all three parts (casts where a part has a
// literal or NULL), so SQLite reads the parts in index order and PostgreSQL merges them.
const char *const kStatementView = R"(
SELECT U.ISLEMTURU, U.KAYNAK, U.ISLEM, CAST(NULL AS INTEGER) AS CIGRUPID,
  CAST(NULL AS INTEGER) AS GRUPID, C.CGRUBU AS GRUPADI, U.CARIID, C.KODU AS CARIKODU,
  C.UNVANI AS CARIUNVANI, C.TIP AS CARITIP, C.CGRUBU, U.CARIID2, C2.KODU AS CARIKODU2,
  C2.UNVANI AS CARIUNVANI2, C2.TIP AS CARITIP2, U.TARIH, U.CARIISLID, U.VADE, U.ACIKLAMA,
  U.EVRAKNO, U.ISLTUR, U.BORC, U.ALACAK, U.DBORC, U.DALACAK, U.DOVIZ, U.FATCOUNTER, U.BABSNET,
  U.BORDROID, U.KAPANAN, U.ODEMEID, U.SUBEID, S.SUBEKODU, S.SUBEADI, U.OZELKOD, U.OZELKOD2,
  U.DURUM, U.KAPANAN AS ODENEN, U.MUHFC, CAST(NULL AS VARCHAR(10)) AS FISNO, U.MASMERID,
  CAST(NULL AS VARCHAR(40)) AS MMKODU, CAST(NULL AS VARCHAR(50)) AS MASMERADI, U.GERCEKLESTI,
  U.ISLEMNO, U.KYAPAN, U.KTARIH, U.ILKTARIH, U.SAAT, U.MODUL, U.GIRISCIKIS, U.KAYITID, U.YON
FROM (
SELECT CAST('CARIISL' AS VARCHAR(10)) AS ISLEMTURU, CAST('CARIISL' AS VARCHAR(9)) AS KAYNAK,
  CAST('HAREKET' AS VARCHAR(15)) AS ISLEM, I.CARIID, I.CARIID2, I.TARIH, I.CARIISLID, I.VADE,
  I.ACIKLAMA, I.EVRAKNO, CAST(COALESCE(I.ISLTUR, '') AS VARCHAR(20)) AS ISLTUR,
  COALESCE(I.BORC, 0) AS BORC, COALESCE(I.ALACAK, 0) AS ALACAK, COALESCE(I.DBORC, 0) AS DBORC,
  COALESCE(I.DALACAK, 0) AS DALACAK, I.DOVIZ, I.FATCOUNTER,
  COALESCE(I.BORC, 0) - COALESCE(I.ALACAK, 0) AS BABSNET, I.BORDROID, I.KAPANAN, I.ODEMEID,
  I.SUBEID, I.OZELKOD, CAST(NULL AS VARCHAR(20)) AS OZELKOD2, I.DURUM, I.MUHFC, I.MASMERID,
  I.GERCEKLESTI, I.ISLEMNO, I.KYAPAN, I.KTARIH, I.ILKTARIH, CAST(NULL AS VARCHAR(5)) AS SAAT,
  I.MODUL,
  CAST(CASE WHEN COALESCE(I.BORC, 0) > 0 THEN 'GIRIS' ELSE 'CIKIS' END AS VARCHAR(5))
    AS GIRISCIKIS,
  I.CARIISLID AS KAYITID, CAST(0 AS INTEGER) AS YON
FROM CARIISL I
UNION ALL
SELECT CAST('CARIISL2' AS VARCHAR(10)), CAST('CARIISL' AS VARCHAR(9)),
  CAST('KARSI HAREKET' AS VARCHAR(15)), I.CARIID2, I.CARIID, I.TARIH, I.CARIISLID, I.VADE,
  I.ACIKLAMA, I.EVRAKNO, CAST(COALESCE(I.ISLTUR, '') AS VARCHAR(20)), COALESCE(I.ALACAK, 0),
  COALESCE(I.BORC, 0), COALESCE(I.DALACAK, 0), COALESCE(I.DBORC, 0), I.DOVIZ, I.FATCOUNTER,
  COALESCE(I.ALACAK, 0) - COALESCE(I.BORC, 0), I.BORDROID, I.KAPANAN, I.ODEMEID, I.SUBEID,
  I.OZELKOD, CAST(NULL AS VARCHAR(20)), I.DURUM, I.MUHFC, I.MASMERID, I.GERCEKLESTI,
  I.ISLEMNO, I.KYAPAN, I.KTARIH, I.ILKTARIH, CAST(NULL AS VARCHAR(5)), I.MODUL,
  CAST(CASE WHEN COALESCE(I.ALACAK, 0) > 0 THEN 'GIRIS' ELSE 'CIKIS' END AS VARCHAR(5)),
  I.CARIISLID, CAST(1 AS INTEGER)
FROM CARIISL I
WHERE I.CARIID2 IS NOT NULL AND I.CARIID2 <> 0
UNION ALL
SELECT CAST('FATURA' AS VARCHAR(10)), CAST('FATURA' AS VARCHAR(9)),
  CAST(COALESCE(F.TURADI, 'FATURA') AS VARCHAR(15)), F.CARIID, F.CARIID2, F.TARIH,
  CAST(-F.FATID AS INTEGER), F.VADE, F.ACIKLAMA, F.FATNO, CAST('FATURA' AS VARCHAR(20)),
  CASE WHEN F.TUR = 1 THEN 0 ELSE COALESCE(F.GTOPLAM, 0) END,
  CASE WHEN F.TUR = 1 THEN COALESCE(F.GTOPLAM, 0) ELSE 0 END,
  CASE WHEN F.TUR = 1 THEN 0 ELSE COALESCE(F.DOVIZTUTAR, F.GTOPLAM, 0) END,
  CASE WHEN F.TUR = 1 THEN COALESCE(F.DOVIZTUTAR, F.GTOPLAM, 0) ELSE 0 END,
  F.DOVIZKODU, F.FATID,
  CASE WHEN F.TUR = 1 THEN -COALESCE(F.GTOPLAM, 0) ELSE COALESCE(F.GTOPLAM, 0) END,
  CAST(NULL AS INTEGER), F.KAPANAN, CAST(NULL AS INTEGER), F.SUBEID, F.OZELKOD1, F.OZELKOD2,
  CAST(NULL AS INTEGER), CAST(NULL AS INTEGER), F.MASMERID, CAST(1 AS INTEGER),
  CAST(NULL AS INTEGER), CAST(NULL AS VARCHAR(15)), F.KTARIH, F.TARIH,
  CAST(%1 AS VARCHAR(5)), F.MODUL,
  CAST(CASE WHEN F.TUR = 1 THEN 'CIKIS' ELSE 'GIRIS' END AS VARCHAR(5)),
  F.FATID, CAST(2 AS INTEGER)
FROM FATURA F
WHERE COALESCE(F.FIPTAL, 0) <> 1) U
  LEFT JOIN KPM_CARI C ON C.CARIID = U.CARIID
  LEFT JOIN KPM_CARI C2 ON C2.CARIID = U.CARIID2
  LEFT JOIN SUBELER S ON S.SUBEID = U.SUBEID)";

bool onSqlServer(const SqlDialect &dialect)
{
    return dialect.backend() == DatabaseBackend::SqlServer;
}

// CASE <month> WHEN 1 THEN '...' ... END with the names `name` gives.
QString monthCase(const QString &month, QString (*name)(int))
{
    // For month "@AY" this builds "CASE @AY WHEN 1 THEN <name(1)> ... WHEN 12 THEN <name(12)>
    // END", each name quoted by stringLiteral. With no ELSE, a month outside 1 to 12 gives NULL.
    QString text = QStringLiteral("CASE ") + month;
    for (int m = 1; m <= 12; ++m)
        text += QStringLiteral(" WHEN %1 THEN ").arg(m) + SqlDialect::stringLiteral(name(m));
    return text + QStringLiteral(" END");
}

} // namespace

QString StatementViewBody(const SqlDialect &dialect)
{
    // The invoice part's SAAT column is the hours and minutes of F.SAAT. PostgreSQL uses to_char
    // and every other backend uses strftime, which SQLite has; CreateLedgerSchema never builds the
    // view on SQL Server.
    const QString time = dialect.backend() == DatabaseBackend::PostgreSQL
                             ? QStringLiteral("to_char(F.SAAT, 'HH24:MI')")
                             : QStringLiteral("strftime('%H:%M', F.SAAT)");
    // trimmed drops the raw string's leading newline, and arg fills the single %1 marker in the
    // invoice part.
    return QString::fromLatin1(kStatementView).trimmed().arg(time);
}

QStringList StatementIndexSql(const SqlDialect &dialect)
{
    // Only PostgreSQL gets these; an empty list makes CreateLedgerSchema skip the step.
    if (dialect.backend() != DatabaseBackend::PostgreSQL)
        return {};
    // Each index ends in the columns one side of the statement is ordered by: the account, TARIH,
    // then the row's id. The new indexes are created before the two-column ones are dropped, so an
    // index on the account column exists throughout. IF EXISTS and IF NOT EXISTS let the list run
    // again without errors.
    return {
        QStringLiteral("CREATE INDEX IF NOT EXISTS IX_CARIISL_CARIID_SIRA ON CARIISL "
                       "(CARIID, TARIH, CARIISLID)"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS IX_CARIISL_CARIID2_SIRA ON CARIISL "
                       "(CARIID2, TARIH, CARIISLID)"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS IX_FATURA_CARIID_SIRA ON FATURA "
                       "(CARIID, TARIH, FATID)"),
        QStringLiteral("DROP INDEX IF EXISTS IX_CARIISL_CARIID"),
        QStringLiteral("DROP INDEX IF EXISTS IX_CARIISL_CARIID2"),
        QStringLiteral("DROP INDEX IF EXISTS IX_FATURA_CARIID"),
    };
}

QString LedgerFunctionSql(const SqlDialect &dialect, const QString &function)
{
    // Any function other than MonthNameFunction takes numbered names; for the money function the
    // name is never used.
    const bool money = function == MoneyRoundFunction;
    QString (*name)(int) = function == MonthNameFunction ? TurkishMonthName : NumberedMonthName;
    switch (dialect.backend()) {
    case DatabaseBackend::SQLite:
        // An empty text, which CreateLedgerSchema skips.
        return {};
    case DatabaseBackend::PostgreSQL:
        // A double's decimal text decides (1.135 is a half): it is read as NUMERIC first.
        if (money)
            return QStringLiteral("(X DOUBLE PRECISION) RETURNS NUMERIC LANGUAGE SQL IMMUTABLE AS "
                                  "$body$ SELECT ROUND(FLOOR(CAST(X AS NUMERIC) * 100 + 0.5) / "
                                  "100, 2) $body$");
        // The month arrives as NUMERIC and is cast to INTEGER before the CASE.
        return QStringLiteral("(AY NUMERIC) RETURNS VARCHAR LANGUAGE SQL IMMUTABLE AS $body$ "
                              "SELECT CAST(")
               + monthCase(QStringLiteral("CAST(AY AS INTEGER)"), name)
               + QStringLiteral(" AS VARCHAR) $body$");
    case DatabaseBackend::SqlServer:
        break;
    }
    // The function is created only when OBJECT_ID finds none, so an existing function of that name
    // is left as it is.
    const QString head = QStringLiteral("IF OBJECT_ID(N'dbo.") + function
                         + QStringLiteral("') IS NULL EXEC('CREATE FUNCTION dbo.") + function;
    QString body;
    if (money)
        body = QStringLiteral("(@X FLOAT) RETURNS FLOAT AS BEGIN RETURN "
                              "FLOOR(CAST(STR(@X, 38, 10) AS DECIMAL(38, 10)) * 100 + 0.5) / 100 "
                              "END");
    else
        body = QStringLiteral("(@AY INT) RETURNS NVARCHAR(20) AS BEGIN RETURN ")
               + monthCase(QStringLiteral("@AY"), name) + QStringLiteral(" END");
    // The body sits inside the EXEC('...') literal, so each quote is doubled: 'Ocak' becomes
    // ''Ocak''.
    body.replace(QLatin1Char('\''), QLatin1String("''"));
    return head + body + QStringLiteral("')");
}

QString LedgerFunctionCall(const SqlDialect &dialect, const QString &function,
                           const QString &argument)
{
    // On PostgreSQL, a call with MoneyRoundFunction and "X" gives "PARAYUVARLA(X)"; on SQL Server
    // the dbo. prefix is added.
    return (onSqlServer(dialect) ? QStringLiteral("dbo.") : QString()) + function + QLatin1Char('(')
           + argument + QLatin1Char(')');
}

void CreateLedgerSchema()
{
    const SqlDialect &dialect = FSDM->DB->dialect();
    // On SQL Server the view and its indexes are not touched; only the functions below are.
    if (!onSqlServer(dialect)) {
        EnsureView(StatementViewVersion, StatementView, StatementViewBody(dialect), true, false);
        // The statement's set-up asks the catalogue whether the view has its row key.
        ForgetTableInfo(*FSDM->DB, StatementView);
        const QStringList indexes = StatementIndexSql(dialect);
        if (!indexes.isEmpty())
            RunOnce(StatementViewVersion, QStringLiteral("Cari Ekstre Siralama"), [&] {
                for (const QString &statement : indexes) {
                    if (!RunSQLQuiet(statement))
                        return false;
                }
                return true;
            });
    }
    // Each function's text comes from LedgerFunctionSql. SQLite's empty texts are skipped, SQL
    // Server's create statements run through RunOnce, and PostgreSQL's bodies go to
    // EnsureProcedure under the function's name.
    for (const QString &function : {MoneyRoundFunction, MonthNameFunction, NumberedMonthFunction}) {
        const QString text = LedgerFunctionSql(dialect, function);
        if (text.isEmpty())
            continue;
        if (onSqlServer(dialect))
            RunOnce(LedgerFunctionVersion, function, text);
        else
            EnsureProcedure(LedgerFunctionVersion, function, text, true, false);
    }
}
