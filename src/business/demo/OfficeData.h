#pragma once

#include <QDate>
#include <QString>

#include <functional>

class TVorlindDB;

// Realistic data of a sales office, written as the program's own windows would write it: a few
// property types, two blocks of rooms, sales staff, an agency, cash desks and a bank, members
// (each with the current account the member trigger makes), their contracts in every status,
// the sale invoices with their lines and totals, the payment plans and their transfer into
// planned movements, the collections due until today realised, and the counters raised past
// every number used, so that the program goes on numbering after them.
//
// The same generator fills the demo company (small sizes) and the benchmarks' databases (up to
// the ten-year sizes of a large office). Everything is written in one transaction with
// multi-row INSERTs prepared once and run again with bound values: all or nothing.

struct OfficeSize
{
    int members = 20;
    int contracts = 24;   // the first ones one per member, the others to members who buy again
    int instalments = 24; // per instalment sale
    int years = 3;        // contracts are dated within this many years before today
    int propertyTypes = 4;
    int roomsPerBlock = 12; // rooms of each of the two blocks
    int salesStaff = 4;

    // The demo company: twenty members.
    static OfficeSize demo();
    // An office after ten years with `members` members: 1.25 contracts a member, 52 instalments.
    static OfficeSize tenYears(int members);
};

struct OfficeDataCounts
{
    qint64 members = 0;
    qint64 contracts = 0;
    qint64 invoices = 0;
    qint64 planLines = 0;
    qint64 movements = 0;
    qint64 realised = 0;
    double milliseconds = 0;
};

struct OfficeDataResult
{
    bool ok = false;
    bool refused = false; // the database has members already; nothing was written
    QString error;        // the Turkish reason when not ok
    OfficeDataCounts counts;
};

struct OfficeDataOptions
{
    QDate today;                            // default: the calendar's today
    QString userCode = QStringLiteral("S"); // KYAPAN of the movements
    int userId = 1;                         // KYAPANID and EKLEYENID
    int branchId = 1;                       // SUBEID
    // Told which step runs ("Üyeler", "Sözleşmeler"...) and how far the whole work is (0-100).
    std::function<void(const QString &step, int percent)> progress;
};

// Fills `db`, a company database whose business tables exist. Refuses (`refused`, nothing
// written) when the database has members already.
OfficeDataResult GenerateOfficeData(TVorlindDB &db, const OfficeSize &size,
                                    const OfficeDataOptions &options = {});

// The number of members (MISAFIR rows with DEREVOZIRA = 1); -1 when it cannot be read.
qint64 MemberCountOf(TVorlindDB &db);

// "Veritabanında üye kayıtları var; örnek veriler yalnızca üyesi olmayan bir veritabanına
// yazılır."
QString DatabaseHasMembersText();

// The statuses of DTKONTRATDURUM the generator gives its contracts, in the order of the cycle.
// Cancelled contracts, offers and waiting contracts have neither invoice nor plan.
enum class DemoContractKind { Instalments, Cash, Completed, AtLawyer, Cancelled, Offer, Waiting };
DemoContractKind ContractKindOfMember(int memberIndex);
