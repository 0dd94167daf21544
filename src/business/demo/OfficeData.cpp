/*
 * Fills an empty office database with generated data inside one transaction. Property types,
 * rooms, staff, one agency and cash accounts are written first, then members, contracts and
 * invoices, then invoice lines, payment plan lines and account movements, and finally the id and
 * number counters are raised past what was written. Every new id starts one above the table's
 * maximum, read before any row is written. Each contract's facts are recomputed from its index in
 * every pass, so only member accounts and the contract-to-invoice map are kept, and the order of
 * steps in write must stay.
 */
#include "business/demo/OfficeData.h"

#include "business/contracts/ContractRules.h"
#include "business/demo/BulkInsert.h"
#include "business/demo/OfficeNames.h"
#include "business/plans/PaymentPlan.h"
#include "core/Money.h"
#include "core/db/SqlQuery.h"
#include "core/db/VorlindDB.h"

#include <QElapsedTimer>
#include <QHash>

#include <algorithm>
#include <vector>

namespace {

// A property type as written, kept so that rooms and contracts can take its room type, prices and
// down payment.
struct PropertyType
{
    int id = 0;
    QString name;
    QString roomType;
    double cashPrice = 0;
    double instalmentPrice = 0;
    double downPayment = 0;
};

// A room as written; contracts copy its number, block, floor and flat.
struct Room
{
    QString number;
    int block = 0;
    int floor = 0;
    int flat = 0;
};

// Instalments and Cash reach the default and both get ContractStatusSale.
int statusOf(DemoContractKind kind)
{
    switch (kind) {
    case DemoContractKind::Completed:
        return 1;
    case DemoContractKind::AtLawyer:
        return 2;
    case DemoContractKind::Cancelled:
        return ContractStatusCancelled;
    case DemoContractKind::Offer:
        return -2;
    case DemoContractKind::Waiting:
        return -3;
    default:
        return ContractStatusSale;
    }
}

// The sold kinds are the ones that get an invoice, an invoice line, plan lines and movements;
// Cancelled, Offer and Waiting get none of these.
bool isSold(DemoContractKind kind)
{
    return kind == DemoContractKind::Instalments || kind == DemoContractKind::Cash
           || kind == DemoContractKind::Completed || kind == DemoContractKind::AtLawyer;
}

// What one contract is made of; a function of its index, so that the passes over the tables
// (contracts, then invoices, then lines and movements: each refers to rows already written)
// agree without keeping every contract in memory.
struct ContractFacts
{
    int id = 0;
    int member = 0; // index of the member
    DemoContractKind kind = DemoContractKind::Instalments;
    // The sale date, which is also the invoice date and the movements' KTARIH.
    QDate date;
    int type = 0; // index of the property type
    int room = 0; // index of the room
    int staff = 0;
    bool agency = false;
    double price = 0;
    int counter = 0; // the value of the contract and file number counters
    // Read from m_invoiceOfContract, so it stays 0 until writeContracts fills the map, and it is
    // always 0 for unsold kinds.
    int invoiceId = 0;
    int invoiceNumber = 0;
    int cashAccount = 0; // index of the cash desk or bank
};

class OfficeWriter
{
public:
    // A valid options.today fixes the date that every generated date is computed from; otherwise
    // the current date is used.
    OfficeWriter(TVorlindDB &db, const OfficeSize &size, const OfficeDataOptions &options)
        : m_db(db)
        , m_size(size)
        , m_options(options)
        , m_today(options.today.isValid() ? options.today : QDate::currentDate())
    {
    }

    bool write();
    QString error() const { return m_error; }
    const OfficeDataCounts &counts() const { return m_counts; }

private:
    bool fail(const QString &error)
    {
        m_error = error;
        return false;
    }
    bool fail(const BulkInsert &insert) { return fail(insert.error()); }
    // Does nothing when no callback was given.
    void progress(const QString &step, int percent) const
    {
        if (m_options.progress)
            m_options.progress(step, percent);
    }
    // Midnight of `date` as the backend binds it, made once per day: the generator binds a few
    // thousand days millions of times.
    QVariant day(const QDate &date)
    {
        auto found = m_days.constFind(date);
        if (found == m_days.cend())
            found = m_days.insert(date, BindValue(m_db, QDateTime(date, QTime(0, 0))));
        return *found;
    }
    bool readStart();
    int maxOf(const QString &table, const QString &key);
    int counterValue(const QString &name);
    bool raiseCounter(const QString &name, int next);

    bool writePropertyTypes();
    bool writeRooms();
    bool writeStaffAndAgency();
    bool writeCashAccounts();
    bool writeMembers();
    bool writeContracts();
    bool writeInvoices();
    bool writePlans();
    bool raiseCounters();

    ContractFacts contractOf(int index);
    int memberOfContract(int index) const;
    bool realised(const ContractFacts &contract, int movement, const QDate &due) const;

    TVorlindDB &m_db;
    OfficeSize m_size;
    OfficeDataOptions m_options;
    QDate m_today;
    QString m_error;
    OfficeDataCounts m_counts;

    // First new id of each table, one above its maximum when the run began. m_agency is the single
    // agency's id, and m_nextAccount is consumed by the cash accounts.
    int m_firstType = 0;
    int m_firstStaff = 0;
    int m_agency = 0;
    int m_firstMember = 0;
    int m_firstContract = 0;
    int m_firstInvoice = 0;
    // Contract and file numbers both start from the larger of their two counters.
    int m_firstContractCounter = 1;
    int m_firstInvoiceNumber = 1;
    // One past the last invoice id and number handed out; these become the counters' new values.
    int m_nextInvoice = 0;
    int m_nextInvoiceNumber = 0;
    int m_nextAccount = 0;
    QList<PropertyType> m_types;
    QList<Room> m_rooms;
    QList<int> m_cashAccounts; // two cash desks and a bank
    // Each member's current account, indexed by member, as the member trigger set it.
    std::vector<int> m_memberAccounts;
    std::vector<int> m_invoiceOfContract; // by contract index; 0: none
    QHash<QDate, QVariant> m_days;
};

int OfficeWriter::maxOf(const QString &table, const QString &key)
{
    SqlQuery query(m_db);
    // An empty table gives NULL, which reads as 0, so its first new id is 1. A return of -1 with
    // m_error set means the query failed.
    if (!query.exec(QStringLiteral("SELECT MAX(%1) FROM %2").arg(key, table)) || !query.next()) {
        m_error = query.failure().text;
        return -1;
    }
    return query.value(0).toInt();
}

int OfficeWriter::counterValue(const QString &name)
{
    SqlQuery query(m_db);
    if (!query.exec(QStringLiteral("SELECT SIRANO FROM SAYACLAR WHERE TABLENAME = ?"), {name})) {
        m_error = query.failure().text;
        return -1;
    }
    // A missing row or a NULL reads as 1, and stored values below 1 are raised to 1.
    return query.next() && !query.value(0).isNull() ? std::max(1, query.value(0).toInt()) : 1;
}

bool OfficeWriter::raiseCounter(const QString &name, int next)
{
    SqlQuery query(m_db);
    if (!query.exec(QStringLiteral("SELECT SIRANO FROM SAYACLAR WHERE TABLENAME = ?"), {name}))
        return fail(query.failure().text);
    // With no row yet, a new row is inserted with the value. finish closes the SELECT before the
    // same query runs the INSERT.
    if (!query.next()) {
        query.finish();
        return query.exec(QStringLiteral("INSERT INTO SAYACLAR (TABLENAME, SIRANO) VALUES (?, ?)"),
                          {name, next})
               || fail(query.failure().text);
    }
    // Counters are only ever raised: a stored value already at or past next is left as it is.
    if (query.value(0).toInt() >= next)
        return true;
    query.finish();
    return query.exec(QStringLiteral("UPDATE SAYACLAR SET SIRANO = ? WHERE TABLENAME = ?"),
                      {next, name})
           || fail(query.failure().text);
}

bool OfficeWriter::readStart()
{
    // All lookups run even after one fails, and readStart reports failure through m_error, which
    // holds the latest failure's text.
    const auto next = [this](const QString &table, const QString &key) {
        const int max = maxOf(table, key);
        return max < 0 ? -1 : max + 1;
    };
    m_firstType = next(QStringLiteral("DTODATIP"), QStringLiteral("ID"));
    m_firstStaff = next(QStringLiteral("DTPERSONEL"), QStringLiteral("ID"));
    m_agency = next(QStringLiteral("ACENTA"), QStringLiteral("ACENTAID"));
    m_nextAccount = next(QStringLiteral("KPM_CARI"), QStringLiteral("CARIID"));
    m_firstMember = next(QStringLiteral("MISAFIR"), QStringLiteral("MID"));
    m_firstContract = next(QStringLiteral("DTKONTRAT2"), QStringLiteral("KONTRATID"));
    m_firstInvoice = next(QStringLiteral("FATURA"), QStringLiteral("FATID"));
    // A failed counter read gives -1 but also sets m_error, so readStart fails instead of using
    // it.
    m_firstContractCounter
        = std::max(counterValue(ContractNumberCounter), counterValue(FileNumberCounter));
    m_firstInvoiceNumber = counterValue(QStringLiteral("Genel Fatura No"));
    return m_error.isEmpty();
}

bool OfficeWriter::writePropertyTypes()
{
    BulkInsert insert(m_db, QStringLiteral("DTODATIP"),
                      {QStringLiteral("ID"), QStringLiteral("ADI"), QStringLiteral("PESINFIYATI"),
                       QStringLiteral("TAKSITLIFIYATI"), QStringLiteral("PESINAT"),
                       QStringLiteral("HISSESAYI"), QStringLiteral("ODATIP")});
    // At least one type is written even when the size asks for none, because rooms and contracts
    // pick types by index modulo the count.
    for (int i = 0; i < std::max(1, m_size.propertyTypes); ++i) {
        const PropertyTypeName name = PropertyTypeNameOf(i);
        PropertyType type{m_firstType + i, name.name, name.roomType, 0, 0, 0};
        // Type 0 costs 60000 in cash, 72000 in instalments and 10000 down. Each following type
        // adds 15000, 18000 and 2500 to these.
        type.cashPrice = 60000 + 15000 * i;
        type.instalmentPrice = RoundMoney(type.cashPrice * 1.2);
        type.downPayment = 10000 + 2500 * i;
        m_types.append(type);
        if (!insert.add({type.id, type.name, type.cashPrice, type.instalmentPrice, type.downPayment,
                         35, type.roomType}))
            return fail(insert);
    }
    return insert.finish() || fail(insert);
}

bool OfficeWriter::writeRooms()
{
    BulkInsert insert(m_db, QStringLiteral("ODALAR"),
                      {QStringLiteral("ODANO"), QStringLiteral("ODATIPI"), QStringLiteral("BLOK"),
                       QStringLiteral("KAT"), QStringLiteral("BINA"), QStringLiteral("KONUMU"),
                       QStringLiteral("MANZARA"), QStringLiteral("DAIRENO"), QStringLiteral("X1"),
                       QStringLiteral("Y1")});
    const int perFloor = 10;
    // Blocks A and B use the same numbering, so m_rooms ends with twice roomsPerBlock rooms, block
    // A first.
    for (int block = 1; block <= 2; ++block) {
        const QString building = block == 1 ? QStringLiteral("A") : QStringLiteral("B");
        for (int i = 0; i < std::max(1, m_size.roomsPerBlock); ++i) {
            // Rooms are laid out ten to a floor. i = 0 gives A101, i = 9 gives A110 and i = 10
            // gives A201 on floor 2, while the flat number simply runs on as i + 1.
            Room room{building + QString::number((i / perFloor + 1) * 100 + i % perFloor + 1),
                      block, i / perFloor + 1, i + 1};
            m_rooms.append(room);
            // Room types cycle through m_types, which must already be filled.
            const PropertyType &type = m_types.at(i % m_types.size());
            if (!insert.add({room.number, type.roomType, block, room.floor, building,
                             block == 1 ? QStringLiteral("Ön") : QStringLiteral("Arka"),
                             i % 2 ? QStringLiteral("Deniz") : QStringLiteral("Bahçe"), room.flat,
                             i % perFloor, room.floor}))
                return fail(insert);
        }
    }
    return insert.finish() || fail(insert);
}

bool OfficeWriter::writeStaffAndAgency()
{
    BulkInsert staff(m_db, QStringLiteral("DTPERSONEL"),
                     {QStringLiteral("ID"), QStringLiteral("AD"), QStringLiteral("SOYAD"),
                      QStringLiteral("TCKIMLIKNO"), QStringLiteral("CEPTEL1"),
                      QStringLiteral("EMAIL"), QStringLiteral("TARIH"), QStringLiteral("PASIF")});
    for (int i = 0; i < std::max(1, m_size.salesStaff); ++i) {
        // Staff names come from seeds 1000 and up, and identity numbers from 500000 and up. Hire
        // dates start m_size.years before today and step 17 days apart.
        const PersonName name = PersonNameOf(1000 + i);
        if (!staff.add({m_firstStaff + i, name.first, name.last, TcKimlikNoOf(500000 + i),
                        PhoneNumberOf(7000 + i), EmailOf(name, QStringLiteral("ofis.example")),
                        day(m_today.addYears(-m_size.years).addDays(i * 17)), 0}))
            return fail(staff);
    }
    if (!staff.finish())
        return fail(staff);
    SqlQuery query(m_db);
    // The single agency row, coded ACN followed by its id.
    return query.exec(QStringLiteral("INSERT INTO ACENTA (ACENTAID, KODU, UNVANI, DEREVOZIRA) "
                                     "VALUES (?, ?, ?, 1)"),
                      {m_agency, QStringLiteral("ACN") + QString::number(m_agency),
                       QStringLiteral("Güneş Turizm Seyahat Acentası")})
           || fail(query.failure().text);
}

bool OfficeWriter::writeCashAccounts()
{
    BulkInsert insert(m_db, QStringLiteral("KPM_CARI"),
                      {QStringLiteral("CARIID"), QStringLiteral("KODU"), QStringLiteral("TIP"),
                       QStringLiteral("UNVANI"), QStringLiteral("DOVIZ")});
    const QList<QStringList> accounts{
        {QStringLiteral("KASA"), QStringLiteral("Merkez Kasa")},
        {QStringLiteral("KASA"), QStringLiteral("Satış Ofisi Kasası")},
        {QStringLiteral("BANKA"), QStringLiteral("Ziraat Bankası Merkez Şube")}};
    for (const QStringList &account : accounts) {
        // Codes number the accounts by their place in the list: KASA1, KASA2, BANKA3.
        const int id = m_nextAccount++;
        m_cashAccounts.append(id);
        if (!insert.add({id, account.at(0) + QString::number(m_cashAccounts.size()), account.at(0),
                         account.at(1), QStringLiteral("TL")}))
            return fail(insert);
    }
    return insert.finish() || fail(insert);
}

bool OfficeWriter::writeMembers()
{
    // The 16 columns would allow 1875 rows a batch, but 200 is asked for.
    BulkInsert insert(m_db, QStringLiteral("MISAFIR"),
                      {QStringLiteral("MID"), QStringLiteral("AD"), QStringLiteral("SOYAD"),
                       QStringLiteral("CINSIYETI"), QStringLiteral("UYRUK"),
                       QStringLiteral("ADRES1"), QStringLiteral("SEHIR"), QStringLiteral("ULKE"),
                       QStringLiteral("TEL1"), QStringLiteral("TEL2"), QStringLiteral("EMAIL"),
                       QStringLiteral("VATNO"), QStringLiteral("DOGUMTARIHI"),
                       QStringLiteral("DEREVOZIRA"), QStringLiteral("EKLEYENID"),
                       QStringLiteral("EKLEMETARIH")},
                      200);
    for (int m = 0; m < m_size.members; ++m) {
        const PersonName name = PersonNameOf(m);
        // Birth dates fall within 18000 days after 1950-01-01, scattered by 7919, so member 1 is
        // born 7919 days after that day. Join dates fall within the last 365 days.
        if (!insert.add({m_firstMember + m, name.first, name.last,
                         name.female ? QStringLiteral("K") : QStringLiteral("E"),
                         QStringLiteral("TC"), AddressOf(m), CityOf(m), QStringLiteral("Türkiye"),
                         PhoneNumberOf(2 * m), PhoneNumberOf(2 * m + 1),
                         EmailOf(name, QStringLiteral("example.com")), TcKimlikNoOf(m),
                         day(QDate(1950, 1, 1).addDays((m * 7919) % 18000)), 1, m_options.userId,
                         day(m_today.addDays(-(m % 365)))}))
            return fail(insert);
        // Every 2000 members, progress moves from 5 towards 15 percent.
        if (m > 0 && m % 2000 == 0)
            progress(QStringLiteral("Üyeler"), 5 + 10 * m / std::max(1, m_size.members));
    }
    if (!insert.finish())
        return fail(insert);
    m_counts.members = insert.rowsWritten();
    // The member trigger gave every member its current account.
    m_memberAccounts.assign(m_size.members, 0);
    SqlQuery query(m_db);
    // Accounts are read back by MID and mapped to member indexes. Rows outside this run's id range
    // are skipped, and any member still at 0 fails the run.
    if (!query.exec(QStringLiteral("SELECT MID, CARIID FROM MISAFIR WHERE MID >= ?"),
                    {m_firstMember}))
        return fail(query.failure().text);
    while (query.next()) {
        const int index = query.value(0).toInt() - m_firstMember;
        if (index >= 0 && index < m_size.members)
            m_memberAccounts[index] = query.value(1).toInt();
    }
    if (std::count(m_memberAccounts.begin(), m_memberAccounts.end(), 0) > 0)
        return fail(QStringLiteral("Üyelerin cari hesapları açılamadı."));
    return true;
}

int OfficeWriter::memberOfContract(int index) const
{
    // The first contracts go one to each member in member order, so contract i belongs to member
    // i.
    if (index < m_size.members)
        return index;
    // A second contract goes to a member whose first one is an instalment sale, so that no
    // cancelled contract's member has invoices.
    const int k = index - m_size.members;
    // Extra contract k takes members 0–3, 10–13, 20–23 and so on, so k = 4 gives member 10. span
    // rounds the member count down to tens, with a minimum of 10, and wraps: with 25 members, k =
    // 8 wraps to 0. A result past the last member falls back to member 0.
    const int span = std::max(10, m_size.members - m_size.members % 10);
    const int member = (k / 4 * 10 + k % 4) % span;
    return member < m_size.members ? member : 0;
}

ContractFacts OfficeWriter::contractOf(int index)
{
    ContractFacts c;
    c.id = m_firstContract + index;
    c.member = memberOfContract(index);
    c.kind
        = index < m_size.members ? ContractKindOfMember(c.member) : DemoContractKind::Instalments;
    const int spread = std::max(1, m_size.years * 365);
    // A multiplicative hash scatters sale dates over the office's years, giving r between 0 and
    // years × 365 − 1 days back.
    const int r = int((quint64(index) * 2654435761u) % quint64(spread));
    switch (c.kind) {
    case DemoContractKind::Completed:
        // Completed sales lie between instalments + 2 and instalments + 25 months back.
        c.date = m_today.addMonths(-(m_size.instalments + 2 + index % 24));
        break;
    case DemoContractKind::AtLawyer:
        // Lawyer cases are at least eight months old, plus up to spread − 241 further days.
        c.date = m_today.addMonths(-8).addDays(-(r % std::max(1, spread - 240)));
        break;
    default:
        c.date = m_today.addDays(-r);
    }
    // Type, room, staff and cash account cycle with the index, and every third contract, index 0
    // included, goes through the agency.
    c.type = index % m_types.size();
    c.room = index % m_rooms.size();
    c.staff = index % std::max(1, m_size.salesStaff);
    c.agency = index % 3 == 0;
    const PropertyType &type = m_types.at(c.type);
    c.price = c.kind == DemoContractKind::Cash ? type.cashPrice : type.instalmentPrice;
    c.counter = m_firstContractCounter + index;
    c.cashAccount = index % m_cashAccounts.size();
    c.invoiceId = m_invoiceOfContract.empty() ? 0 : m_invoiceOfContract[index];
    return c;
}

bool OfficeWriter::writeContracts()
{
    BulkInsert insert(m_db, QStringLiteral("DTKONTRAT2"),
                      {QStringLiteral("KONTRATID"),
                       QStringLiteral("UYEID"),
                       QStringLiteral("KONTRATNO"),
                       QStringLiteral("DOSYANO"),
                       QStringLiteral("KONTRATTARIH"),
                       QStringLiteral("KTARIHI"),
                       QStringLiteral("KYAPANID"),
                       QStringLiteral("SATICIID"),
                       QStringLiteral("DTODATIPID"),
                       QStringLiteral("SATISFIYAT"),
                       QStringLiteral("TAKSITSAYI"),
                       QStringLiteral("SATISDOVIZ"),
                       QStringLiteral("ACENTAID"),
                       QStringLiteral("ACKOMORAN"),
                       QStringLiteral("ACKOMTUTAR"),
                       QStringLiteral("FATID"),
                       QStringLiteral("DURUMID"),
                       QStringLiteral("IPTAL"),
                       QStringLiteral("IPTALACIKLAMASI"),
                       QStringLiteral("RCIUYE"),
                       QStringLiteral("ODANO"),
                       QStringLiteral("BLOK"),
                       QStringLiteral("KAT"),
                       QStringLiteral("DAIRENO")});
    // Invoice ids are assigned before any contract row is written, because each contract row
    // carries its FATID. Only sold contracts get one, consecutively in contract order from
    // m_firstInvoice, which leaves m_nextInvoice one past the last.
    m_invoiceOfContract.assign(m_size.contracts, 0);
    m_nextInvoice = m_firstInvoice;
    for (int i = 0; i < m_size.contracts; ++i) {
        if (isSold(contractOf(i).kind))
            m_invoiceOfContract[i] = m_nextInvoice++;
    }
    for (int i = 0; i < m_size.contracts; ++i) {
        const ContractFacts c = contractOf(i);
        const Room &room = m_rooms.at(c.room);
        const bool cancelled = c.kind == DemoContractKind::Cancelled;
        // A default QVariant binds NULL for the agency and invoice columns a contract lacks.
        const QVariant none;
        if (!insert.add(
                {c.id,
                 m_firstMember + c.member,
                 ContractNumberText(QLatin1Char('S'), c.counter),
                 ContractNumberText(QLatin1Char('D'), c.counter),
                 day(c.date),
                 day(c.date),
                 m_options.userId,
                 m_firstStaff + c.staff,
                 m_types.at(c.type).id,
                 c.price,
                 c.kind == DemoContractKind::Cash ? SaleKindCash : SaleKindInstalments,
                 QStringLiteral("TL"),
                 c.agency ? QVariant(m_agency) : none,
                 c.agency ? QVariant(5.0) : none,
                 c.agency ? QVariant(*AgencyCommission(c.price, 5)) : none,
                 c.invoiceId ? QVariant(c.invoiceId) : none,
                 statusOf(c.kind),
                 cancelled ? 1 : 0,
                 cancelled ? QVariant(QStringLiteral("Üyenin isteğiyle iptal edildi")) : none,
                 0,
                 room.number,
                 room.block,
                 room.floor,
                 room.flat}))
            return fail(insert);
    }
    if (!insert.finish())
        return fail(insert);
    m_counts.contracts = insert.rowsWritten();
    return true;
}

bool OfficeWriter::writeInvoices()
{
    BulkInsert insert(m_db, QStringLiteral("FATURA"),
                      {QStringLiteral("FATID"), QStringLiteral("FATNO"), QStringLiteral("TARIH"),
                       QStringLiteral("CARIID"), QStringLiteral("UNVANI"), QStringLiteral("TUR"),
                       QStringLiteral("TURADI"), QStringLiteral("SUBEID"),
                       QStringLiteral("ACIKLAMA"), QStringLiteral("DOVIZKODU"),
                       QStringLiteral("DOVIZKURU"), QStringLiteral("DOVIZTUTAR"),
                       QStringLiteral("TOPLAM"), QStringLiteral("SIND"), QStringLiteral("KDV"),
                       QStringLiteral("GTOPLAM"), QStringLiteral("FIPTAL")});
    // Invoice numbers follow the same contract order as the invoice ids, so the nth invoice id
    // gets the nth number.
    m_nextInvoiceNumber = m_firstInvoiceNumber;
    for (int i = 0; i < m_size.contracts; ++i) {
        const ContractFacts c = contractOf(i);
        if (!c.invoiceId)
            continue;
        const SaleInvoiceAmounts amounts = SaleInvoiceAmountsOf(c.price);
        const QString member = PersonNameOf(c.member).full();
        if (!insert.add({c.invoiceId, QString::number(m_nextInvoiceNumber++), day(c.date),
                         m_memberAccounts[c.member], member, -1, QStringLiteral("SATIŞ"),
                         m_options.branchId, member + QStringLiteral(" SATIŞ BEDELI"),
                         QStringLiteral("TL"), 1, amounts.gross, amounts.net, 0, amounts.vat,
                         amounts.gross, 0}))
            return fail(insert);
    }
    if (!insert.finish())
        return fail(insert);
    m_counts.invoices = insert.rowsWritten();
    return true;
}

bool OfficeWriter::realised(const ContractFacts &contract, int movement, const QDate &due) const
{
    // Nothing due after today is realised, whatever the kind.
    if (due > m_today)
        return false;
    switch (contract.kind) {
    case DemoContractKind::AtLawyer:
        // Lawyer cases have only their first three planned movements realised.
        return movement < 3;
    // For example, member 3 with a payment due one month ago has not paid, while member 3 at three
    // months ago, or member 2 at any past date, has paid.
    case DemoContractKind::Instalments:
        // Every fourth member is late with what fell due in the last two months.
        return contract.member % 4 != 3 || due < m_today.addMonths(-2);
    default:
        // Cash and completed sales have every past movement realised.
        return true;
    }
}

bool OfficeWriter::writePlans()
{
    BulkInsert lines(m_db, QStringLiteral("FATISL"),
                     {QStringLiteral("FATID"), QStringLiteral("STOKID"), QStringLiteral("ACIKLAMA"),
                      QStringLiteral("ADET"), QStringLiteral("FADET"), QStringLiteral("BFIYAT"),
                      QStringLiteral("FBFIYAT"), QStringLiteral("ARATOPLAM"),
                      QStringLiteral("KDV")});
    BulkInsert plan(m_db, QStringLiteral("DTKONTRATODEMEPLAN"),
                    {QStringLiteral("KONTRATID"), QStringLiteral("TURU"), QStringLiteral("TARIH"),
                     QStringLiteral("TAKSIT"), QStringLiteral("TUTAR"), QStringLiteral("DOVIZ"),
                     QStringLiteral("KUR"), QStringLiteral("KASAID"), QStringLiteral("ACIKLAMA")});
    BulkInsert movements(
        m_db, QStringLiteral("CARIISL"),
        {QStringLiteral("FATCOUNTER"),  QStringLiteral("CARIID"),    QStringLiteral("TARIH"),
         QStringLiteral("VADE"),        QStringLiteral("ACIKLAMA"),  QStringLiteral("EVRAKNO"),
         QStringLiteral("ISLTUR"),      QStringLiteral("BORC"),      QStringLiteral("ALACAK"),
         QStringLiteral("DBORC"),       QStringLiteral("DALACAK"),   QStringLiteral("DOVIZ"),
         QStringLiteral("CARIID2"),     QStringLiteral("ISLEMNO"),   QStringLiteral("DURUM"),
         QStringLiteral("KTARIH"),      QStringLiteral("KYAPAN"),    QStringLiteral("SUBEID"),
         QStringLiteral("GERCEKLESTI"), QStringLiteral("KONTRATID"), QStringLiteral("KYAPANID")});
    // One pass writes all three tables for each sold contract, each through its own BulkInsert, so
    // their batches fill and flush independently.
    for (int i = 0; i < m_size.contracts; ++i) {
        const ContractFacts c = contractOf(i);
        if (!c.invoiceId)
            continue;
        const SaleInvoiceAmounts amounts = SaleInvoiceAmountsOf(c.price);
        const QString member = PersonNameOf(c.member).full();
        // One invoice line per invoice, for the net amount at the sale VAT rate.
        if (!lines.add({c.invoiceId, -1, member + QStringLiteral(" SATIŞ BEDELI"), 1, 1,
                        amounts.net, amounts.net, amounts.net, SaleVatRate}))
            return fail(lines);
        const QString number = ContractNumberText(QLatin1Char('S'), c.counter);
        PlanRequest request;
        // Cash sales ask for a plan without instalments. The down payment comes from the property
        // type, and the plan is dated on the sale day.
        request.instalmentSale = c.kind != DemoContractKind::Cash;
        request.price = c.price;
        request.downPayment = m_types.at(c.type).downPayment;
        request.instalments = m_size.instalments;
        request.today = c.date;
        request.cashAccount = m_cashAccounts.at(c.cashAccount);
        request.contractNo = number;
        QString error;
        const std::optional<QList<PlanLine>> planLines = NewPlanLines(request, &error);
        // A plan that cannot be built fails the run, with the contract number put before the error
        // text.
        if (!planLines)
            return fail(number + QStringLiteral(": ") + error);
        for (const PlanLine &l : *planLines) {
            if (!plan.add({c.id, l.kind, day(l.date), l.instalments, RoundMoney(l.amount),
                           l.currency, l.rate, l.cashAccount, l.text}))
                return fail(plan);
        }
        const QList<PlannedMovement> planned = PlannedMovementsOf(number, *planLines);
        for (int k = 0; k < planned.size(); ++k) {
            const PlannedMovement &m = planned.at(k);
            // k is the movement's place in the plan, which realised uses for lawyer cases. Each
            // realised movement adds one to the count.
            const bool done = realised(c, k, m.date);
            m_counts.realised += done;
            // Movements are tied to the invoice id through FATCOUNTER and to the member's account.
            // Only the credit side is filled, and GERCEKLESTI stores the realised flag.
            if (!movements.add({c.invoiceId,
                                m_memberAccounts[c.member],
                                day(m.date),
                                day(m.date),
                                m.text,
                                m.documentNo,
                                QString(),
                                0,
                                m.credit,
                                0,
                                m.foreign,
                                m.currency,
                                m.cashAccount,
                                1,
                                0,
                                day(c.date),
                                m_options.userCode,
                                m_options.branchId,
                                done ? 1 : 0,
                                c.id,
                                m_options.userId}))
                return fail(movements);
        }
        // Every 1000 contracts, progress moves from 30 towards 95 percent.
        if (i > 0 && i % 1000 == 0)
            progress(QStringLiteral("Ödeme planları"), 30 + 65 * i / m_size.contracts);
    }
    // The finishes stop at the first failure, so later inserts keep their leftovers unwritten. The
    // error reported comes from the first insert that holds one, in the order lines, plan,
    // movements.
    if (!lines.finish() || !plan.finish() || !movements.finish())
        return fail(!lines.error().isEmpty() ? lines
                                             : (!plan.error().isEmpty() ? plan : movements));
    m_counts.planLines = plan.rowsWritten();
    m_counts.movements = movements.rowsWritten();
    return true;
}

bool OfficeWriter::raiseCounters()
{
    // Each counter is set to one past the last id or number this run used.
    const QList<std::pair<QString, int>> counters{
        {QStringLiteral("DTODATIP"), m_firstType + int(m_types.size())},
        {QStringLiteral("DTPERSONEL"), m_firstStaff + std::max(1, m_size.salesStaff)},
        {QStringLiteral("ACENTA"), m_agency + 1},
        {QStringLiteral("MISAFIR"), m_firstMember + m_size.members},
        {QStringLiteral("DTKONTRAT2"), m_firstContract + m_size.contracts},
        {QStringLiteral("FATURA"), m_nextInvoice},
        {ContractNumberCounter, m_firstContractCounter + m_size.contracts},
        {FileNumberCounter, m_firstContractCounter + m_size.contracts},
        {QStringLiteral("Genel Fatura No"), m_nextInvoiceNumber}};
    for (const auto &[name, next] : counters) {
        if (!raiseCounter(name, next))
            return false;
    }
    // The accounts the member trigger made are above the cash desks and the bank.
    const int accounts = maxOf(QStringLiteral("KPM_CARI"), QStringLiteral("CARIID"));
    // A failed MAX read gives -1 and ends the step with m_error set.
    return accounts >= 0 && raiseCounter(QStringLiteral("KPM_CARI"), accounts + 1);
}

bool OfficeWriter::write()
{
    // A negative count means the count query failed.
    const qint64 members = MemberCountOf(m_db);
    if (members < 0)
        return fail(QStringLiteral("Üye sayısı okunamadı."));
    // Existing members stop the run with no error text, which GenerateOfficeData reads as a
    // refusal.
    if (members > 0)
        return false;
    progress(QStringLiteral("Tanımlar"), 0);
    // readStart must run first, because every writer builds its ids from the starting values it
    // reads.
    if (!readStart() || !writePropertyTypes() || !writeRooms() || !writeStaffAndAgency()
        || !writeCashAccounts())
        return false;
    progress(QStringLiteral("Üyeler"), 5);
    if (!writeMembers())
        return false;
    progress(QStringLiteral("Sözleşmeler"), 15);
    if (!writeContracts())
        return false;
    progress(QStringLiteral("Faturalar"), 25);
    if (!writeInvoices())
        return false;
    progress(QStringLiteral("Ödeme planları"), 30);
    if (!writePlans() || !raiseCounters())
        return false;
    progress(QStringLiteral("Kayıt"), 98);
    return true;
}

} // namespace

OfficeSize OfficeSize::demo()
{
    // The default OfficeSize values are the demo sizes.
    return {};
}

OfficeSize OfficeSize::tenYears(int members)
{
    OfficeSize size;
    size.members = members;
    // For example, 10000 members give 12500 contracts, a quarter of the members holding a second
    // one. Rooms per block become max(12, 12500 / 35 / 2 + 1) = 179, and staff become max(4, 5) =
    // 5.
    size.contracts = members + members / 4;
    size.instalments = 52;
    size.years = 10;
    size.propertyTypes = 8;
    // 35 weeks a room: enough rooms for every contract.
    size.roomsPerBlock = std::max(12, size.contracts / 35 / 2 + 1);
    size.salesStaff = std::max(4, members / 2000);
    return size;
}

DemoContractKind ContractKindOfMember(int memberIndex)
{
    // Kinds go by the member's last digit: 0–3 instalments, 4 cash, 5–6 completed, 7 at the
    // lawyer, 9 waiting. Digit 8 alternates by the tens digit, so member 8 is cancelled and member
    // 18 is an offer.
    switch (memberIndex % 10) {
    case 4:
        return DemoContractKind::Cash;
    case 5:
    case 6:
        return DemoContractKind::Completed;
    case 7:
        return DemoContractKind::AtLawyer;
    case 8:
        return (memberIndex / 10) % 2 ? DemoContractKind::Offer : DemoContractKind::Cancelled;
    case 9:
        return DemoContractKind::Waiting;
    default:
        return DemoContractKind::Instalments;
    }
}

qint64 MemberCountOf(TVorlindDB &db)
{
    SqlQuery query(db);
    // Only rows with DEREVOZIRA = 1 are counted, and every generated member is written with 1, so
    // a finished run counts its own members.
    if (!query.exec(QStringLiteral("SELECT COUNT(*) FROM MISAFIR WHERE DEREVOZIRA = 1"))
        || !query.next())
        return -1;
    return query.value(0).toLongLong();
}

QString DatabaseHasMembersText()
{
    return QStringLiteral("Veritabanında üye kayıtları var; örnek veriler yalnızca üyesi olmayan "
                          "bir veritabanına yazılır.");
}

OfficeDataResult GenerateOfficeData(TVorlindDB &db, const OfficeSize &size,
                                    const OfficeDataOptions &options)
{
    OfficeDataResult result;
    QElapsedTimer timer;
    timer.start();
    // All writing happens inside this transaction, and every failure returns before the commit.
    Transaction transaction(db, true);
    if (!transaction.ok()) {
        result.error = QStringLiteral("Veritabanı işlemi başlatılamadı");
        return result;
    }
    OfficeWriter writer(db, size, options);
    if (!writer.write()) {
        result.error = writer.error();
        // A failure without error text, as write gives when members exist, is marked refused and
        // given the members message.
        result.refused = result.error.isEmpty();
        if (result.refused)
            result.error = DatabaseHasMembersText();
        return result;
    }
    if (!transaction.commit()) {
        result.error = QStringLiteral("Örnek veriler kaydedilemedi (COMMIT)");
        return result;
    }
    result.ok = true;
    result.counts = writer.counts();
    // The time covers the whole run including the commit, converted to milliseconds from the
    // nanosecond count.
    result.counts.milliseconds = timer.nsecsElapsed() / 1e6;
    // The final 100 percent is reported only after a successful commit.
    if (options.progress)
        options.progress(QStringLiteral("Kayıt"), 100);
    return result;
}
