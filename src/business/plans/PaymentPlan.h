#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

class TVorlindDB;

// A contract's payment plan: its lines (DTKONTRATODEMEPLAN) and their transfer into planned
// movements of the member's account (CARIISL, GERCEKLESTI 0).
//
// Every amount is kept in whole kuruş. A line stands for TAKSIT payments of TUTAR each, one a
// month from its TARIH. When the rest of the price after the down payment does not divide into
// N equal amounts of whole kuruş, the plan has a line of N - 1 payments of the amount rounded
// down to the kuruş and a last line of one payment of what remains, one month after the last of
// the others: 80 000 in 52 gives 51 x 1 538.46 and 1 x 1 538.54, and the lines add up to the
// price exactly.

// Kinds of plan lines (TURU).
constexpr int PlanLineDownPayment = 0;
constexpr int PlanLineInstalments = 1;

struct PlanLine
{
    int kind = PlanLineInstalments;
    QDate date;          // TARIH, the first payment
    int instalments = 1; // TAKSIT
    double amount = 0;   // TUTAR, each payment
    QString currency = QStringLiteral("TL");
    double rate = 1;      // KUR to the local currency
    QVariant cashAccount; // KASAID, the cash desk or bank that collects it
    QString text;         // ACIKLAMA
};

// What a new plan is made of.
struct PlanRequest
{
    bool instalmentSale = false; // TAKSITSAYI not 0
    double price = 0;            // SATISFIYAT
    double downPayment = 0;      // PESINAT of the property type
    int instalments = 52;        // "DT Standart Taksit Sayısı"; 0 or less gives 1
    QDate today;
    QVariant cashAccount;
    QString contractNo;
};

// The lines of a new plan: a cash sale is one line of the whole price due today; an instalment
// sale is the down payment due today (left out when it is 0) and the instalments from one month
// later, in kuruş as above. Nullopt with the Turkish reason in `error` for a price that is not
// above 0, a down payment below 0 or above the price, or a missing cash or bank account.
std::optional<QList<PlanLine>> NewPlanLines(const PlanRequest &request, QString *error);

// The total of a plan's lines (TAKSIT x TUTAR each) in kuruş.
long long PlanTotalCents(const QList<PlanLine> &lines);
long long ToCents(double amount);

// Why a line may not be kept: an amount below 0, fewer than one instalment, no date, no cash or
// bank account, a rate not above 0. Empty when it may.
QString PlanLineProblem(const PlanLine &line);

// A new line typed into the plan grid: an instalment line one month from today (the day clamped
// to the month's end) when the contract has lines, else a down payment today; TAKSIT the
// configured count for instalments (`standardInstalments`), else 1; TL at rate 1.
PlanLine NewPlanLineDefaults(bool contractHasLines, const QDate &today, int standardInstalments,
                             const QVariant &cashAccount);

// One planned movement of the transfer.
struct PlannedMovement
{
    QDate date;           // TARIH and VADE
    QString text;         // ACIKLAMA
    QString documentNo;   // EVRAKNO: "<contract> k/N"
    double credit = 0;    // ALACAK = TUTAR x KUR, to the kuruş
    double foreign = 0;   // DALACAK = TUTAR
    QString currency;     // DOVIZ
    QVariant cashAccount; // CARIID2
};
// The movements of the lines, in their order: for every line TAKSIT movements, the k-th one
// `k - 1` months after the line's date (31 January gives 28/29 February and 31 March), numbered
// "k/TAKSIT"; the text counts down payment lines and instalment lines apart
// ("S10001 nolu Satış Kontratının 1. Taksit Ödemesi").
QList<PlannedMovement> PlannedMovementsOf(const QString &contractNo, const QList<PlanLine> &lines);

// The contract whose plan is transferred.
struct PlanTransfer
{
    int contractId = 0;
    QString contractNo;
    QVariant invoiceId;     // FATCOUNTER
    QVariant memberAccount; // CARIID
    QString userCode;       // KYAPAN
    int userId = 0;         // KYAPANID: the list of own rows asks for it
    QVariant branchId;      // SUBEID
    QDate today;            // KTARIH
};

// The contract's plan lines in their order (TARIH, PLANID); nullopt with `error` when they cannot
// be read.
std::optional<QList<PlanLine>> ReadPlanLines(TVorlindDB &db, int contractId, QString *error);
// The contract has plan lines (false when they cannot be read).
bool HasPlanLines(TVorlindDB &db, int contractId);

// Why the plan of `transfer` may not be transferred: no lines, a plan transferred already (a
// credit recorded for the contract), a line that is not valid, a member without an account.
// Empty when it may.
QString PlanTransferRefusal(TVorlindDB &db, const PlanTransfer &transfer,
                            const QList<PlanLine> &lines);

// Writes the movements of the plan in one transaction with one prepared INSERT, after checking
// again, inside it, that nothing was transferred meanwhile: all rows or none. False with the
// reason in `error`.
bool TransferPlan(TVorlindDB &db, const PlanTransfer &transfer, const QList<PlanLine> &lines,
                  QString *error);

// Writes the lines of a new plan for `contractId` in one transaction; false with `error`.
bool WritePlanLines(TVorlindDB &db, int contractId, const QList<PlanLine> &lines, QString *error);

// Messages.
QString PlanExistsText();      // "Ödeme Planına Daha Önce Giriş Yapılmış !"
QString NoPlanLinesText();     // "Lütfen Önce Ödeme Planını Oluşturunuz!"
QString PlanTransferredText(); // a plan was transferred already
