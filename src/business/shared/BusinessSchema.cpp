/*
 * Describes the business module's schema and composes its SQL as text: fourteen tables built from
 * small column helpers, one-time column steps, five views, two contract number indexes, the
 * contract status seed, the SPREADID counter routine, the member trigger on MISAFIR and the
 * invoice totals update. Only CreateBusinessTable runs anything, through RunSQL and RunSQLQuiet on
 * the dialect of FSDM->DB; every other function returns text for its caller to run. Each call
 * chooses its backend form from the SqlDialect: SQL Server texts use ISNULL and +, the others
 * COALESCE and ||. The SQL Server and PostgreSQL trigger bodies call SPREADID, and the SQL Server
 * SPREADID updates the STDIDS view, so these have to exist before the trigger fires.
 */
#include "business/shared/BusinessSchema.h"

#include "core/SDM.h"
#include "core/db/Statements.h"
#include "core/schema/SchemaUpgrade.h"

namespace {

// Each helper brace-initialises a ColumnDef in the order name, type, size, not-null. Fields a
// helper leaves out keep the struct's defaults, and only identity also sets the fifth field to
// true.
ColumnDef text(const char *name, int size, bool notNull = false)
{
    return {QString::fromLatin1(name), ColumnType::Text, size, notNull};
}
ColumnDef integer(const char *name, bool notNull = false)
{
    return {QString::fromLatin1(name), ColumnType::Integer, 0, notNull};
}
ColumnDef memo(const char *name)
{
    return {QString::fromLatin1(name), ColumnType::Memo};
}
ColumnDef number(const char *name)
{
    return {QString::fromLatin1(name), ColumnType::Float};
}
ColumnDef money(const char *name)
{
    return {QString::fromLatin1(name), ColumnType::Money};
}
ColumnDef date(const char *name)
{
    return {QString::fromLatin1(name), ColumnType::DateTime};
}
ColumnDef identity(const char *name)
{
    return {QString::fromLatin1(name), ColumnType::Integer, 0, true, true};
}

// Builds nullable integer columns in the order given, so the list order becomes the column order.
QList<ColumnDef> integers(std::initializer_list<const char *> names)
{
    QList<ColumnDef> columns;
    for (const char *name : names)
        columns.append(integer(name));
    return columns;
}

// Only SQL Server is singled out; every other backend gets the COALESCE and || forms of the texts
// that use this test.
bool isSqlServer(const SqlDialect &dialect)
{
    return dialect.backend() == DatabaseBackend::SqlServer;
}

} // namespace

// Each entry gives the table name, the key column and the columns in creation order. Only
// DTKONTRATODEMEPLAN has an identity key (PLANID); every other key is a not-null integer.
// DTPERSONEL already holds CARIID and STDUSERID, which LaterColumnSteps also adds. A step adds
// only missing columns, so a table created here gets nothing from those steps.
QList<BusinessTable> BusinessTables()
{
    return {
        {QStringLiteral("DTARACLAR"),
         QStringLiteral("ID"),
         {integer("ID", true), date("TARIH"), integer("KOR"), integer("DANISMAN"),
          text("PLAKA", 50), integer("FIS"), text("TUR", 50), money("TUTAR"),
          integer("ODEMEDURUMU"), integer("MISAFIRSAYISI"), integer("SOZLESMESAYISI"),
          integer("KAHVALTI"), integer("YEMEK"), text("ILI", 50), text("ILCESI", 50),
          text("SOFOR", 50), integer("YOLCU")}},
        {QStringLiteral("DTKONTRATODEMEPLAN"),
         QStringLiteral("PLANID"),
         {identity("PLANID"), integer("KONTRATID"), integer("TURU"), date("TARIH"),
          integer("TAKSIT"), money("TUTAR"), text("DOVIZ", 5), number("KUR"), integer("KASAID"),
          text("ACIKLAMA", 50)}},
        {QStringLiteral("DTKONTRATNOTLAR"),
         QStringLiteral("ID"),
         {integer("ID", true), integer("SIRKETID"), integer("KONTRATID"), integer("EKLEYENID"),
          date("TARIH"), memo("MESAJ")}},
        {QStringLiteral("DTKONTRATDURUM"),
         QStringLiteral("DURUMID"),
         {integer("DURUMID", true), text("DURUM", 15)}},
        {QStringLiteral("DTULKE"), QStringLiteral("ID"), {integer("ID", true), text("ADI", 50)}},
        {QStringLiteral("DTILLER"),
         QStringLiteral("ID"),
         {integer("ID", true), integer("PLAKA"), text("ADI", 50), integer("ULKEID")}},
        {QStringLiteral("DTILCELER"),
         QStringLiteral("ID"),
         {integer("ID", true), text("ADI", 50), integer("ILID")}},
        {QStringLiteral("DTMAHALLELER"),
         QStringLiteral("ID"),
         {integer("ID", true), text("ADI", 50), integer("ILCEID"), integer("ILID")}},
        {QStringLiteral("DTILETISIM"),
         QStringLiteral("ID"),
         {integer("ID", true), date("TARIH"), text("DEPARTMAN", 50), text("TEMSILCI", 50),
          text("ADI", 150), text("TELEFON", 50), text("KONU", 250), memo("ICERIK"),
          integer("SILME"), text("IPADRES", 150)}},
        {QStringLiteral("DTPRIMLER"),
         QStringLiteral("ID"),
         {integer("ID", true), integer("GOREVI"), integer("DTODATIPID"), integer("SIRKETID", true),
          number("PRIM"), money("LIMITI")}},
        {QStringLiteral("DTODATIP"),
         QStringLiteral("ID"),
         {integer("ID", true), text("ADI", 50), money("PESINFIYATI"), money("TAKSITLIFIYATI"),
          integer("SIRKETID"), money("PESINAT"), integer("HISSESAYI"), number("PRIM"),
          text("ODATIP", 15)}},
        {QStringLiteral("DTGOREVLER"),
         QStringLiteral("ID"),
         {integer("ID", true), text("ADI", 50), integer("TUR"), integer("SIRA")}},
        {QStringLiteral("DTPRIMKATEGORI"),
         QStringLiteral("ID"),
         {integer("ID", true), text("ADI", 50), integer("AKTIF"), integer("OZEL")}},
        {QStringLiteral("DTPERSONEL"),
         QStringLiteral("ID"),
         {integer("ID", true),
          text("AD", 50),
          text("SOYAD", 50),
          text("BABAADI", 50),
          text("MEDENIDURUM", 15),
          text("ESADI", 50),
          integer("COCUKSAYISI"),
          date("DOGUMTARIHI"),
          date("EVLILIKTARIHI"),
          text("TCKIMLIKNO", 11),
          memo("ADRES"),
          text("EVTEL", 50),
          text("CEPTEL1", 50),
          text("CEPTEL2", 50),
          text("CEPTEL33", 50),
          text("EMAIL", 50),
          text("BANKAHESAPNO", 50),
          text("BANKASUBE", 50),
          text("SUBEKODU", 50),
          text("IBAN", 50),
          text("FOTOGRAF", 250),
          text("NUFUSCUZDANI", 50),
          integer("YETKI"),
          text("USERNAME", 50),
          text("PASS", 200),
          text("NUFUSSERI", 50),
          text("NUFUSSERINO", 50),
          text("ANNEADI", 50),
          text("DOGUMYERI", 50),
          text("NUFUSKAYITILI", 50),
          text("NUFUSKAYITILCE", 50),
          text("NUFUSKAYITMAHALLE", 50),
          text("NUFUSCILTNO", 50),
          text("NUFUSAILESIRANO", 50),
          text("NUFUSSIRANO", 50),
          integer("KOD"),
          integer("BAGLIOLDUGU"),
          integer("GOREVI"),
          integer("PROGRAM"),
          integer("GKOR"),
          integer("KOR"),
          integer("BOLKOR"),
          integer("BOLMUD"),
          integer("ILSATMUD"),
          integer("YONDAN"),
          integer("LIDDAN"),
          integer("DANISMAN"),
          integer("ASISTANDANISMAN"),
          integer("KANGRUBU"),
          text("ULKE", 50),
          text("VERILISTARIHI", 50),
          integer("BIRIM"),
          integer("PASIF"),
          integer("ONAY"),
          date("TARIH"),
          integer("GIRIS"),
          text("KARTNO", 50),
          integer("PUANI"),
          integer("ALDIGI"),
          integer("CEZASI"),
          integer("GKORYRD"),
          integer("PROKOR"),
          integer("YONKUR"),
          integer("PUAN1"),
          integer("PUAN2"),
          integer("PUAN3"),
          integer("PUAN4"),
          integer("PUAN5"),
          integer("PUAN6"),
          integer("PUAN7"),
          integer("PUAN8"),
          integer("PUANTOPLAM"),
          integer("CARIID"),
          integer("STDUSERID")}},
    };
}

// An existing table returns true at once and is never compared with the definition, so new columns
// reach it only through column steps. The first statement from the dialect goes through RunSQL and
// the rest through RunSQLQuiet. value(0) yields an empty string if no statement comes back.
// TableExists is asked again, so a failed create reports false.
bool CreateBusinessTable(const BusinessTable &table)
{
    if (TableExists(table.name))
        return true;
    const QStringList statements
        = FSDM->DB->dialect().createTableSql(table.name, table.key, table.columns);
    RunSQL(statements.value(0));
    for (qsizetype i = 1; i < statements.size(); ++i)
        RunSQLQuiet(statements.at(i));
    return TableExists(table.name);
}

// The first step adds thirty-six columns to DTKONTRAT2 (DOSYANO, thirty-four integers, VEKALETNO)
// and carries an empty SQL Server text. DANISMAN and ASISTAN appear both here and in ALANLARI2;
// since a step adds only missing columns, ALANLARI2 adds nothing once this step has run.
QList<ColumnStep> ContractColumnSteps()
{
    QList<ColumnDef> contract = {text("DOSYANO", 50)};
    contract += integers({"DURUMID",       "EKLEYEN",    "GKOR",       "GKORYRD",   "PROKOR",
                          "YONKUR",        "LIDDAN",     "YONDAN",     "ILSATMUD",  "BOLMUD",
                          "BOLKOR",        "KOR",        "DANISMAN",   "ASISTAN",   "BLOK",
                          "KAT",           "DAIRENO",    "SIRKETID",   "IPTAL",     "GIRISONAYI",
                          "MUHASEBEONAYI", "PRIMONAYI",  "TAPUONAYI",  "HASARLI",   "SENET",
                          "BORCLU",        "TAPU",       "KILIT",      "MAILORDER", "BORCISLEM",
                          "ASL",           "SENETBANKA", "SENETKILIT", "VEKALET"});
    contract.append(text("VEKALETNO", 50));
    // Four of the five steps target this table. VW_DTODADURUM reads its IPTAL and DURUMID, and
    // also ODALAR.DTBLOKE from the second step, so these steps have to run before that view is
    // created.
    const QString contracts = QStringLiteral("DTKONTRAT2");
    return {
        {QStringLiteral("DTKONTRAT ALANLARI"), contracts, contract, QString()},
        {QStringLiteral("ODALARDTBLOKE"),
         QStringLiteral("ODALAR"),
         {integer("DTBLOKE")},
         QStringLiteral("ALTER TABLE ODALAR ADD DTBLOKE INT")},
        {QStringLiteral("DTKONTRAT ALANLARI2"),
         contracts,
         {integer("DANISMAN"), integer("ASISTAN")},
         QStringLiteral("ALTER TABLE DTKONTRAT2 ADD DANISMAN INT,ASISTAN INT")},
        {QStringLiteral("DTKONTRAT ALANLARI3"),
         contracts,
         {integer("DTODATIP")},
         QStringLiteral("ALTER TABLE DTKONTRAT2 ADD DTODATIP INT")},
        {QStringLiteral("DTKONTRAT ALANLARI4"),
         contracts,
         {integer("ISLEMONAY")},
         QStringLiteral("ALTER TABLE DTKONTRAT2 ADD ISLEMONAY INT")},
    };
}

// Each step adds one column. The member trigger reads and writes MISAFIR.STDUSERID, and
// VW_DTPERSONELLOOKUP reads DTPERSONEL.CARIID, so these steps have to precede the trigger and the
// views.
QList<ColumnStep> LaterColumnSteps()
{
    return {
        {QStringLiteral("CARIISLKONTRATID"),
         QStringLiteral("CARIISL"),
         {integer("KONTRATID")},
         QStringLiteral("ALTER TABLE CARIISL ADD  KONTRATID INT")},
        {QStringLiteral("CARIISLISIM"),
         QStringLiteral("CARIISL"),
         {text("ISIM", 100)},
         QStringLiteral("ALTER TABLE CARIISL ADD  ISIM NVARCHAR(100)")},
        {QStringLiteral("ODALARDAIRENO"),
         QStringLiteral("ODALAR"),
         {integer("DAIRENO")},
         QStringLiteral("ALTER TABLE ODALAR ADD  DAIRENO INT")},
        {QStringLiteral("CARIISLKYAPANID"),
         QStringLiteral("CARIISL"),
         {integer("KYAPANID")},
         QStringLiteral("ALTER TABLE CARIISL ADD KYAPANID INT")},
        {QStringLiteral("DTPERSONELCARIID"),
         QStringLiteral("DTPERSONEL"),
         {integer("CARIID")},
         QStringLiteral("ALTER TABLE DTPERSONEL ADD CARIID INT")},
        {QStringLiteral("DTPERSONELUSERID"),
         QStringLiteral("DTPERSONEL"),
         {integer("STDUSERID")},
         QStringLiteral("ALTER TABLE DTPERSONEL ADD STDUSERID INT")},
        {QStringLiteral("MISAFIRUSERID"),
         QStringLiteral("MISAFIR"),
         {integer("STDUSERID")},
         QStringLiteral("ALTER TABLE MISAFIR ADD STDUSERID INT")},
    };
}

// Returns the same five views in the same order for both branches, each with a version string next
// to its body. VW_DTODADURUM lists every room; the LEFT OUTER JOIN keeps rooms whose ODATIPI
// matches no DTODATIP row. TOPLAM falls back to 35 shares and KALAN = TOPLAM - DTBLOKE - SATILAN.
// Example: no room type, DTBLOKE 2 and five counted contracts give TOPLAM 35 and KALAN 28. SATILAN
// counts only contracts with DURUMID 0 or more, so the negative statuses of ContractStatusSql
// never hold a share.
QList<BusinessView> BusinessViews(const SqlDialect &dialect)
{
    // Picks the null function spliced as %1 into the room status text, and which of the two lists
    // is returned.
    const bool sqlServer = isSqlServer(dialect);
    // A NULL flag counts as 0: a contract whose IPTAL was never set is sold, not free.
    const QString roomStatus
        = QStringLiteral(
              "SELECT ODANO,ODATIPI,BLOK,KAT,KONUMU,MANZARA,X1,Y1,TOPLAM,DTBLOKE,SATILAN,"
              "TOPLAM-%1(DTBLOKE,0)-%1(SATILAN,0) AS KALAN FROM  (SELECT "
              "ODANO,ODATIPI,BLOK,KAT,KONUMU,"
              "MANZARA,%1(HISSESAYI,35) AS TOPLAM,DTBLOKE,%1(X1,0) AS X1,%1(Y1,0) AS Y1, (SELECT "
              "COUNT(*) "
              "FROM DTKONTRAT2 WHERE DURUMID>=0 AND %1(IPTAL,0)=0 AND "
              "DTKONTRAT2.ODANO=ODALAR.ODANO) AS "
              "SATILAN  FROM ODALAR LEFT OUTER JOIN DTODATIP ON ODALAR.ODATIPI=DTODATIP.ODATIP) "
              "TBL")
              .arg(sqlServer ? QStringLiteral("ISNULL") : QStringLiteral("COALESCE"));
    // Views carry no ORDER BY: the lists order their own queries.
    const QString cashAndBanks = QStringLiteral(
        "SELECT CARIID,UNVANI,KODU FROM [KPM_CARI] WHERE ( (TIP IN ('KASA','BANKA')) )");
    // STDIDS exposes SAYACLAR.SIRANO as LASTID, and the SQL Server SPREADID updates the counter
    // through this view. The lookups build ADSOYAD from AD, SOYAD and a bracketed number, and each
    // part is null-wrapped, so no single NULL column turns the whole name NULL.
    if (sqlServer) {
        return {
            {QStringLiteral("STDIDS"), QStringLiteral("1"),
             QStringLiteral("SELECT TABLENAME, SIRANO AS LASTID FROM dbo.SAYACLAR")},
            {QStringLiteral("VW_DTUYELOOKUP"), QStringLiteral("3"),
             QStringLiteral(
                 "SELECT MID,ISNULL(AD,'')+' '+ISNULL(SOYAD,'')+' ('+ISNULL(VATNO,'')+')' AS "
                 "ADSOYAD, CARIID FROM MISAFIR WHERE ISNULL(DEREVOZIRA,0)=1")},
            {QStringLiteral("VW_DTPERSONELLOOKUP"), QStringLiteral("3"),
             QStringLiteral(
                 "SELECT ID,ISNULL(AD,'')+' '+ISNULL(SOYAD,'')+' ('+ISNULL(TCKIMLIKNO,'')+')' AS "
                 "ADSOYAD, CARIID FROM DTPERSONEL ")},
            {QStringLiteral("VW_DTKASABANKA"), QStringLiteral("2"), cashAndBanks},
            {QStringLiteral("VW_DTODADURUM"), QStringLiteral("8"), roomStatus},
        };
    }
    // The same views with || concatenation. Example: AD 'A', SOYAD NULL and VATNO '7' give 'A
    // (7)'. SAYACLAR is named without a schema here.
    return {
        {QStringLiteral("STDIDS"), QStringLiteral("1"),
         QStringLiteral("SELECT TABLENAME, SIRANO AS LASTID FROM SAYACLAR")},
        {QStringLiteral("VW_DTUYELOOKUP"), QStringLiteral("3"),
         QStringLiteral("SELECT MID,COALESCE(AD,'')||' '||COALESCE(SOYAD,'')||' "
                        "('||COALESCE(VATNO,'')||')' AS "
                        "ADSOYAD, CARIID FROM MISAFIR WHERE COALESCE(DEREVOZIRA,0)=1")},
        {QStringLiteral("VW_DTPERSONELLOOKUP"), QStringLiteral("3"),
         QStringLiteral("SELECT ID,COALESCE(AD,'')||' '||COALESCE(SOYAD,'')||' "
                        "('||COALESCE(TCKIMLIKNO,'')||')' AS "
                        "ADSOYAD, CARIID FROM DTPERSONEL ")},
        {QStringLiteral("VW_DTKASABANKA"), QStringLiteral("2"), cashAndBanks},
        {QStringLiteral("VW_DTODADURUM"), QStringLiteral("8"), roomStatus},
    };
}

// Yields two statements, for KONTRATNO and then DOSYANO, each named IX_DTKONTRAT2_ plus the
// column, e.g. IX_DTKONTRAT2_DOSYANO ON DTKONTRAT2 (DOSYANO). SQL Server guards CREATE INDEX by
// looking the name up in sys.indexes; the others use CREATE INDEX IF NOT EXISTS. Either way the
// statement can run again without error once the index exists.
QStringList ContractNumberIndexSql(const SqlDialect &dialect)
{
    QStringList statements;
    for (const QString &column : {QStringLiteral("KONTRATNO"), QStringLiteral("DOSYANO")}) {
        const QString index = QStringLiteral("IX_DTKONTRAT2_") + column;
        const QString target = QStringLiteral("%1 ON DTKONTRAT2 (%2)").arg(index, column);
        statements.append(dialect.backend() == DatabaseBackend::SqlServer
                              ? QStringLiteral("IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE "
                                               "name = '%1') CREATE INDEX %2")
                                    .arg(index, target)
                              : QStringLiteral("CREATE INDEX IF NOT EXISTS ") + target);
    }
    return statements;
}

// Inserts the six statuses from a UNION ALL derived table and skips each DURUMID already stored,
// so existing rows keep their text and the statement can be run repeatedly. VW_DTODADURUM counts
// statuses 0 to 2 as sold and -1 to -3 as not sold.
QString ContractStatusSql()
{
    return QStringLiteral(
        "INSERT INTO DTKONTRATDURUM (DURUMID, DURUM) SELECT D.DURUMID, D.DURUM FROM ("
        "SELECT 0 AS DURUMID, 'SATIŞ' AS DURUM UNION ALL SELECT 1, 'TAMAMLANDI' UNION ALL "
        "SELECT 2, 'AVUKATTA' UNION ALL SELECT -1, 'İPTAL' UNION ALL SELECT -2, 'TEKLİF' UNION ALL "
        "SELECT -3, 'BEKLEMEDE') D WHERE NOT EXISTS (SELECT 1 FROM DTKONTRATDURUM K "
        "WHERE K.DURUMID = D.DURUMID)");
}

// Both texts return the stored counter value and store that value plus one; a missing or NULL
// value counts as 1, so a new counter first yields 1. PostgreSQL example: SIRANO 7 becomes 8 and
// RETURNING gives 7, while a first call inserts 2 and gives 1. ON CONFLICT (TABLENAME) needs a
// unique index or key on that column. The text starts at the parameter list; the CREATE keyword
// and the routine name are not part of it.
QString SpreadIdBody(const SqlDialect &dialect)
{
    // SQL Server: the UPDATE assigns the incremented value to @NEWID and LASTID together, so
    // LASTID 7 becomes 8 and @NEWID ends as 7. With no row, @@ROWCOUNT is 0, 2 is stored and 1 is
    // returned. UPDLOCK with HOLDLOCK keeps the row, or the range where it would be, locked until
    // the transaction ends.
    if (isSqlServer(dialect)) {
        return QStringLiteral("@TNAME NVARCHAR(255), @NEWID INT OUTPUT\r\n"
                              "AS\r\n"
                              "BEGIN\r\n"
                              "  SET NOCOUNT ON\r\n"
                              "  UPDATE STDIDS WITH (UPDLOCK, HOLDLOCK) SET @NEWID = LASTID = "
                              "ISNULL(LASTID, 1) + 1\r\n"
                              "    WHERE TABLENAME = @TNAME\r\n"
                              "  IF @@ROWCOUNT = 0\r\n"
                              "  BEGIN\r\n"
                              "    SET @NEWID = 2\r\n"
                              "    INSERT INTO STDIDS (TABLENAME, LASTID) VALUES (@TNAME, 2)\r\n"
                              "  END\r\n"
                              "  SET @NEWID = @NEWID - 1\r\n"
                              "END");
    }
    // PostgreSQL: one atomic statement; returns the stored value and stores the next.
    return QStringLiteral(
        "(TNAME VARCHAR) RETURNS INTEGER LANGUAGE plpgsql AS $body$\n"
        "DECLARE\n"
        "  DRAWN INTEGER;\n"
        "BEGIN\n"
        "  INSERT INTO SAYACLAR (TABLENAME, SIRANO) VALUES (TNAME, 2)\n"
        "    ON CONFLICT (TABLENAME) DO UPDATE SET SIRANO = COALESCE(SAYACLAR.SIRANO, 1) + 1\n"
        "    RETURNING SIRANO - 1 INTO DRAWN;\n"
        "  RETURN DRAWN;\n"
        "END\n"
        "$body$");
}

// Returns one body per backend. Each copies the guest's name, MID and contact columns into a new
// account, and creates a web user with the code 'xxx'. The password subquery yields NULL when no
// matching CONFIG value starts with $argon2id$, and MAX picks one value when several match. The
// LIKE wildcard % is followed by a quote, so arg() leaves it alone; stringLiteral quotes the
// program name, section and key.
QString MemberTriggerBody(const SqlDialect &dialect, const QString &programName)
{
    // The hashed initial web password; a value that is not a hash is never copied.
    const QString password
        = QStringLiteral(
              "(SELECT MAX(VALUESTR) FROM CONFIG WHERE PROGNAME = %1 AND SECTIONSTR = %2 AND "
              "KEYNAME = %3 AND VALUESTR LIKE '$argon2id$%')")
              .arg(SqlDialect::stringLiteral(programName),
                   SqlDialect::stringLiteral(BusinessSection),
                   SqlDialect::stringLiteral(WebPasswordKey));
    // Fourteen target columns; every insert below supplies fourteen values in this order, so KODU
    // receives MID and TCKIMLIKNO receives VATNO. Keep both lists in step when adding a column.
    const QString columns
        = QStringLiteral("TIP, CARIID, UNVANI, KODU, ADRES1, ADRES2, SEHIR, TEL1, TEL2, "
                         "FAX, EMAIL, VD, VDNO, TCKIMLIKNO");
    switch (dialect.backend()) {
    // Inserted may hold many rows, so a local fast-forward cursor handles them one at a time.
    // SPREADID is drawn again while the drawn id is already a CARIID. The new STDUSERS row's key
    // comes from SCOPE_IDENTITY().
    case DatabaseBackend::SqlServer:
        return QStringLiteral(
                   "\r\nSET NOCOUNT ON\r\n"
                   "DECLARE @MID INT, @CARIID INT, @USERID INT, @NEWID INT\r\n"
                   "DECLARE YENILER CURSOR LOCAL FAST_FORWARD FOR SELECT MID, CARIID, STDUSERID "
                   "FROM Inserted\r\n"
                   "OPEN YENILER\r\n"
                   "FETCH NEXT FROM YENILER INTO @MID, @CARIID, @USERID\r\n"
                   "WHILE @@FETCH_STATUS = 0\r\n"
                   "BEGIN\r\n"
                   "  IF NOT EXISTS (SELECT 1 FROM KPM_CARI WHERE CARIID = @CARIID)\r\n"
                   "  BEGIN\r\n"
                   "    EXEC SPREADID 'KPM_CARI', @NEWID OUTPUT\r\n"
                   "    WHILE EXISTS (SELECT 1 FROM KPM_CARI WHERE CARIID = @NEWID)\r\n"
                   "      EXEC SPREADID 'KPM_CARI', @NEWID OUTPUT\r\n"
                   "    INSERT INTO CARI (%1)\r\n"
                   "      SELECT 'CARI', @NEWID, ISNULL(AD,'')+' '+ISNULL(SOYAD,''), MID, ADRES1, "
                   "ADRES2, SEHIR,\r\n"
                   "        TEL1, TEL2, FAX, EMAIL, VD, VDNO, VATNO FROM MISAFIR WHERE MID = "
                   "@MID\r\n"
                   "    UPDATE MISAFIR SET CARIID = @NEWID WHERE MID = @MID\r\n"
                   "  END\r\n"
                   "  IF NOT EXISTS (SELECT 1 FROM STDUSERS WHERE ID = @USERID)\r\n"
                   "  BEGIN\r\n"
                   "    INSERT INTO STDUSERS (NAME, CODE, PASSWORD, GROUPID, LANG, STATUS, "
                   "EMAIL)\r\n"
                   "      SELECT ISNULL(AD,'')+' '+ISNULL(SOYAD,''), 'xxx', %2, 1, 'TR', 1, "
                   "EMAIL\r\n"
                   "      FROM MISAFIR WHERE MID = @MID\r\n"
                   "    UPDATE MISAFIR SET STDUSERID = SCOPE_IDENTITY() WHERE MID = @MID\r\n"
                   "  END\r\n"
                   "  FETCH NEXT FROM YENILER INTO @MID, @CARIID, @USERID\r\n"
                   "END\r\n"
                   "CLOSE YENILER\r\n"
                   "DEALLOCATE YENILER")
            .arg(columns, password);
    // NEWCARI and NEWUSER start as NULL in plpgsql, so the final UPDATE runs only when this row
    // produced an account or a user. MID is cast to VARCHAR for KODU.
    case DatabaseBackend::PostgreSQL:
        // A row trigger; the one UPDATE at the end sets both keys, so the trigger it fires again
        // finds both and does nothing.
        return QStringLiteral(
                   "DECLARE\n"
                   "  NEWCARI INTEGER;\n"
                   "  NEWUSER INTEGER;\n"
                   "BEGIN\n"
                   "  IF NOT EXISTS (SELECT 1 FROM KPM_CARI WHERE CARIID = NEW.CARIID) THEN\n"
                   "    LOOP\n"
                   "      NEWCARI := SPREADID('KPM_CARI');\n"
                   "      EXIT WHEN NOT EXISTS (SELECT 1 FROM KPM_CARI WHERE CARIID = NEWCARI);\n"
                   "    END LOOP;\n"
                   "    INSERT INTO KPM_CARI (%1)\n"
                   "      VALUES ('CARI', NEWCARI, COALESCE(NEW.AD,'') || ' ' || "
                   "COALESCE(NEW.SOYAD,''),\n"
                   "        CAST(NEW.MID AS VARCHAR), NEW.ADRES1, NEW.ADRES2, NEW.SEHIR, NEW.TEL1, "
                   "NEW.TEL2,\n"
                   "        NEW.FAX, NEW.EMAIL, NEW.VD, NEW.VDNO, NEW.VATNO);\n"
                   "  END IF;\n"
                   "  IF NOT EXISTS (SELECT 1 FROM STDUSERS WHERE ID = NEW.STDUSERID) THEN\n"
                   "    INSERT INTO STDUSERS (NAME, CODE, PASSWORD, GROUPID, LANG, STATUS, EMAIL)\n"
                   "      VALUES (COALESCE(NEW.AD,'') || ' ' || COALESCE(NEW.SOYAD,''), 'xxx', %2, "
                   "1, 'TR', 1,\n"
                   "        NEW.EMAIL)\n"
                   "      RETURNING ID INTO NEWUSER;\n"
                   "  END IF;\n"
                   "  IF NEWCARI IS NOT NULL OR NEWUSER IS NOT NULL THEN\n"
                   "    UPDATE MISAFIR SET CARIID = COALESCE(NEWCARI, CARIID), STDUSERID = "
                   "COALESCE(NEWUSER, STDUSERID)\n"
                   "      WHERE MID = NEW.MID;\n"
                   "  END IF;\n"
                   "  RETURN NULL;\n"
                   "END;")
            .arg(columns, password);
    // SQLite leaves the switch, and the text after it is also what any backend value not listed
    // here gets.
    case DatabaseBackend::SQLite:
        break;
    }
    // SQLite: one trigger per event, run for every row. The counter row is seeded past the
    // highest account id, so a drawn id is always free; the one UPDATE at the end sets both keys.
    const QString noAccount
        = QStringLiteral("NOT EXISTS (SELECT 1 FROM KPM_CARI WHERE CARIID = NEW.CARIID)");
    const QString noUser
        = QStringLiteral("NOT EXISTS (SELECT 1 FROM STDUSERS WHERE ID = NEW.STDUSERID)");
    // The id to assign is the counter minus one, read after the UPDATE below has advanced it. It
    // is read twice, for the KPM_CARI insert and for the MISAFIR update, and the counter does not
    // change in between.
    const QString drawn
        = QStringLiteral("(SELECT SIRANO - 1 FROM SAYACLAR WHERE TABLENAME = 'KPM_CARI')");
    // Every statement is guarded by the no-account or no-user test, so a guest that has both is
    // left unchanged. Example: SIRANO 5 with highest CARIID 9 becomes MAX(5, 10) + 1 = 11, giving
    // id 10. An empty KPM_CARI with a fresh counter row of 1 gives 2 and id 1. The STDUSERS insert
    // follows the KPM_CARI insert, so last_insert_rowid() holds the new user's rowid.
    return QStringLiteral(
               "INSERT OR IGNORE INTO SAYACLAR (TABLENAME, SIRANO) SELECT 'KPM_CARI', 1 WHERE %1;\n"
               "UPDATE SAYACLAR SET SIRANO = MAX(COALESCE(SIRANO, 1),\n"
               "    (SELECT COALESCE(MAX(CARIID), 0) + 1 FROM KPM_CARI)) + 1\n"
               "  WHERE TABLENAME = 'KPM_CARI' AND %1;\n"
               "INSERT INTO KPM_CARI (%3)\n"
               "  SELECT 'CARI', %4, COALESCE(NEW.AD,'') || ' ' || COALESCE(NEW.SOYAD,''), "
               "NEW.MID,\n"
               "    NEW.ADRES1, NEW.ADRES2, NEW.SEHIR, NEW.TEL1, NEW.TEL2, NEW.FAX, NEW.EMAIL, "
               "NEW.VD,\n"
               "    NEW.VDNO, NEW.VATNO\n"
               "  WHERE %1;\n"
               "INSERT INTO STDUSERS (NAME, CODE, PASSWORD, GROUPID, LANG, STATUS, EMAIL)\n"
               "  SELECT COALESCE(NEW.AD,'') || ' ' || COALESCE(NEW.SOYAD,''), 'xxx', %5, 1, 'TR', "
               "1, NEW.EMAIL\n"
               "  WHERE %2;\n"
               "UPDATE MISAFIR SET\n"
               "  CARIID = CASE WHEN %1 THEN %4 ELSE CARIID END,\n"
               "  STDUSERID = CASE WHEN %2 THEN last_insert_rowid() ELSE STDUSERID END\n"
               "  WHERE MID = NEW.MID AND (%1 OR %2);")
        .arg(noAccount, noUser, columns, drawn, password);
}

// Builds one UPDATE that sets FATURA's four totals from sums over its FATISL lines. TOPLAM sums
// price times quantity, SIND the discounts, KDV the VAT on the net, and GTOPLAM the net plus VAT.
QString InvoiceTotalsSql(const SqlDialect &dialect, qint64 invoiceId)
{
    const bool sqlServer = isSqlServer(dialect);
    const QString nvl = sqlServer ? QStringLiteral("ISNULL") : QStringLiteral("COALESCE");
    // The id follows a literal 0 in the text: id 42 gives FATID=042, which compares as the number
    // 42.
    const QString id = QString::number(invoiceId);
    // A missing discount or VAT rate counts 0; an invoice without lines totals 0.
    const QString l = QStringLiteral("BFIYAT*ADET");
    // The second discount applies to what remains after the first. Example: BFIYAT 100, ADET 2,
    // SATIRIND 10 and SATIRIND2 5 give 200*10/100 + 200*90/100*5/100 = 20 + 9 = 29.
    const QString d
        = QStringLiteral("(BFIYAT*ADET*%1(SATIRIND,0)/100) +(BFIYAT*ADET*(100-%1(SATIRIND,0))/100)"
                         "*%1(SATIRIND2,0)/100")
              .arg(nvl);
    // The net of a line subtracts both discounts: the discount term is bracketed as a whole.
    const QString net = QStringLiteral("(") + l + QStringLiteral("-(") + d + QStringLiteral("))");
    // Continuing the example with KDV 18: net 200 - 29 = 171, VAT 171*18/100 = 30.78 and gross
    // 171*118/100 = 201.78.
    const QString v = net + QStringLiteral(" * %1(KDV,0)/100").arg(nvl);
    const QString g = net + QStringLiteral(" * (100+%1(KDV,0))/100").arg(nvl);
    // Produces e.g. COALESCE(SUM(BFIYAT*ADET),0), the form used for all four totals.
    const auto sum = [&](const QString &expr) {
        return nvl + QStringLiteral("(SUM(") + expr + QStringLiteral("),0)");
    };
    // T is a one-row derived table of the four sums, with each column named after the FATURA
    // column it sets.
    const QString totals
        = QStringLiteral("(SELECT ") + sum(l) + QStringLiteral(" AS TOPLAM, ") + sum(d)
          + QStringLiteral(" AS SIND, ") + sum(v) + QStringLiteral(" AS KDV,") + sum(g)
          + QStringLiteral(" AS GTOPLAM FROM FATISL WHERE FATID=0") + id + QStringLiteral(") ");
    const QString head = QStringLiteral(
        " UPDATE FATURA SET TOPLAM=T.TOPLAM , SIND=T.SIND,  KDV=T.KDV,  GTOPLAM=T.GTOPLAM FROM  ");
    // SQL Server names FATURA again in FROM and filters there; T has no FATID column, so the bare
    // FATID is FATURA's. The other backends' UPDATE ... FROM treats FATURA as the target and
    // filters it through FATURA.FATID.
    if (sqlServer)
        return head + totals + QStringLiteral(" T,FATURA WHERE FATID=0") + id;
    return head + totals + QStringLiteral(" T WHERE FATURA.FATID=0") + id;
}
