/*
 * Builds a sales contract's payment plan in whole cents, checks and stores its lines in
 * DTKONTRATODEMEPLAN, reads them back, and transfers them into CARIISL. NewPlanLines splits the
 * price into a down payment and monthly instalment lines, putting any leftover cents on a separate
 * last line so the parts add up exactly. PlannedMovementsOf expands each stored line into one
 * movement per instalment. TransferPlan repeats PlanTransferRefusal's checks inside RunExclusively
 * and inserts those movements. The message helpers at the end are shared with the checks.
 */
#include "business/plans/PaymentPlan.h"

#include "business/contracts/ContractRules.h"
#include "core/Money.h"
#include "core/Translate.h"
#include "core/db/SqlQuery.h"
#include "core/db/VorlindDB.h"

#include <QDateTime>

#include <cmath>

namespace {

QDateTime midnight(const QDate &date)
{
    return QDateTime(date, QTime(0, 0));
}

// 12345 cents give 123.45.
double fromCents(long long cents)
{
    return static_cast<double>(cents) / 100.0;
}

// Builds one generated line; rate and currency are not set here and keep PlanLine's defaults.
PlanLine line(int kind, const QDate &date, int instalments, long long cents,
              const PlanRequest &request, const QString &text)
{
    PlanLine l;
    l.kind = kind;
    l.date = date;
    l.instalments = instalments;
    l.amount = fromCents(cents);
    l.cashAccount = request.cashAccount;
    l.text = text;
    return l;
}

// A null account or an id of 0 both count as no account chosen.
bool hasAccount(const QVariant &account)
{
    return !account.isNull() && account.toInt() != 0;
}

// The 15 placeholders follow TransferPlan's bind order; the other columns get fixed values.
// GERCEKLESTI is written as 0, the same column RealiseMovements later sets to 1. The cash or bank
// account goes in CARIID2 and the amount in ALACAK.
const char *const kInsertMovement
    = "INSERT INTO CARIISL (FATCOUNTER, CARIID, TARIH, VADE, ACIKLAMA, EVRAKNO, ISLTUR, BORC, "
      "ALACAK, DBORC, DALACAK, DOVIZ, CARIID2, ISLEMNO, DURUM, KTARIH, KYAPAN, SUBEID, "
      "GERCEKLESTI, KONTRATID, KYAPANID) VALUES (?, ?, ?, ?, ?, ?, '', 0, ?, 0, ?, ?, ?, 1, 0, ?, "
      "?, ?, 0, ?, ?)";

// The credit already recorded for the contract; nullopt when it cannot be read.
std::optional<double> transferredCredit(TVorlindDB &db, int contractId, QString *error)
{
    SqlQuery query(db);
    if (!query.exec(QStringLiteral("SELECT SUM(ALACAK) FROM CARIISL WHERE ALACAK > 0 AND "
                                   "KONTRATID = ?"),
                    {contractId})
        || !query.next()) {
        *error = query.failure().text;
        return std::nullopt;
    }
    const double credit = query.value(0).toDouble();
    query.finish();
    return credit;
}

} // namespace

long long ToCents(double amount)
{
    // llround after RoundMoney keeps a product such as 1233.9999… from being cut to 1233: 12.34
    // gives 1234.
    return std::llround(RoundMoney(amount) * 100.0);
}

long long PlanTotalCents(const QList<PlanLine> &lines)
{
    long long total = 0;
    for (const PlanLine &l : lines)
        total += static_cast<long long>(l.instalments) * ToCents(l.amount);
    return total;
}

// Checks the price, down payment and account, then builds the lines. A sale not paid in
// instalments becomes one down-payment line for the full price, dated today. Otherwise it gets an
// optional down payment today, then the rest in monthly instalments from next month. Example:
// price 1000.00 and down 200.00 leave 80000 cents over 3 instalments, so each is 26666. Since 3 ×
// 26666 is 79998, the result is one line of 2 × 266.66 from month 1 and one line of 266.68 at
// month 3.
std::optional<QList<PlanLine>> NewPlanLines(const PlanRequest &request, QString *error)
{
    const long long price = ToCents(request.price);
    // The down payment is ignored, and so not checked, unless the sale is in instalments.
    const long long down = request.instalmentSale ? ToCents(request.downPayment) : 0;
    if (price <= 0) {
        *error = NoSalePriceText();
        return std::nullopt;
    }
    // A down payment equal to the price is allowed; it leaves rest 0, and only the down-payment
    // line is returned.
    if (down < 0 || down > price) {
        *error = TranslateText(
            QStringLiteral("Peşinat tutarı sıfırdan küçük ya da satış fiyatından büyük olamaz."));
        return std::nullopt;
    }
    if (!hasAccount(request.cashAccount)) {
        *error = TranslateText(QStringLiteral("Ödeme planı için kasa veya banka hesabı seçiniz."));
        return std::nullopt;
    }
    QList<PlanLine> lines;
    if (!request.instalmentSale) {
        lines.append(line(PlanLineDownPayment, request.today, 1, price, request,
                          request.contractNo + QStringLiteral(" NOLU KONTRAT ODEMESI ")));
        return lines;
    }
    const QString text = request.contractNo + QStringLiteral(" NOLU KONTRAT PESINATI ");
    if (down > 0)
        lines.append(line(PlanLineDownPayment, request.today, 1, down, request, text));
    const long long rest = price - down;
    if (rest == 0)
        return lines;
    // An instalment count of 0 or less is treated as 1.
    const int count = request.instalments > 0 ? request.instalments : 1;
    const long long each = rest / count;
    const QDate first = request.today.addMonths(1);
    // When rest is smaller than count in cents (rest 2, count 3), each is 0, so a single line
    // holds all of rest. An even split gives one line of count instalments.
    if (each == 0 || each * count == rest) {
        lines.append(line(PlanLineInstalments, first, each == 0 ? 1 : count,
                          each == 0 ? rest : each, request, text));
        return lines;
    }
    lines.append(line(PlanLineInstalments, first, count - 1, each, request, text));
    // The last line falls at month `count`, right after the count − 1 instalments that start at
    // month 1.
    lines.append(line(PlanLineInstalments, request.today.addMonths(count), 1,
                      rest - each * (count - 1), request, text));
    return lines;
}

// Returns only the first problem found. An amount of 0 passes, and the !(rate > 0) form also
// rejects a NaN rate.
QString PlanLineProblem(const PlanLine &l)
{
    if (!l.date.isValid())
        return TranslateText(QStringLiteral("Ödeme planı satırının tarihi geçerli değil."));
    if (l.instalments < 1)
        return TranslateText(QStringLiteral("Taksit sayısı en az 1 olmalıdır."));
    if (l.amount < 0)
        return TranslateText(QStringLiteral("Ödeme tutarı sıfırdan küçük olamaz."));
    if (!(l.rate > 0))
        return TranslateText(QStringLiteral("Kur sıfırdan büyük olmalıdır."));
    if (!hasAccount(l.cashAccount))
        return TranslateText(QStringLiteral("Ödeme planı satırında kasa veya banka seçilmemiş."));
    return {};
}

// A contract's first line defaults to a single down payment today; later lines default to the
// standard number of instalments from next month. The amount keeps PlanLine's default.
PlanLine NewPlanLineDefaults(bool contractHasLines, const QDate &today, int standardInstalments,
                             const QVariant &cashAccount)
{
    PlanLine l;
    l.kind = contractHasLines ? PlanLineInstalments : PlanLineDownPayment;
    l.date = contractHasLines ? today.addMonths(1) : today;
    l.instalments = contractHasLines ? standardInstalments : 1;
    l.cashAccount = cashAccount;
    return l;
}

// Down payments and instalments are numbered by separate counters in line order, so ReadPlanLines'
// ordering decides the numbers. A line with 3 instalments of 100 at rate 2 gives three movements,
// each with credit 200 and foreign amount 100, and document numbers "<contractNo> 1/3" to
// "<contractNo> 3/3".
QList<PlannedMovement> PlannedMovementsOf(const QString &contractNo, const QList<PlanLine> &lines)
{
    QList<PlannedMovement> movements;
    int downPayments = 0;
    int instalments = 0;
    for (const PlanLine &l : lines) {
        const bool down = l.kind == PlanLineDownPayment;
        const int n = down ? ++downPayments : ++instalments;
        const QString text
            = contractNo + QStringLiteral(" nolu Satış Kontratının ") + QString::number(n)
              + (down ? QStringLiteral(". Peşinat Ödemesi") : QStringLiteral(". Taksit Ödemesi"));
        for (int k = 1; k <= l.instalments; ++k) {
            PlannedMovement m;
            // Each date is computed from the line's own date, not from the previous movement, so a
            // plan starting on the 31st returns to the 31st after a shorter month;
            // QDate::addMonths clamps to the month's last day.
            m.date = l.date.addMonths(k - 1);
            m.text = text;
            m.documentNo = contractNo + QLatin1Char(' ') + QString::number(k) + QLatin1Char('/')
                           + QString::number(l.instalments);
            m.credit = RoundMoney(l.amount * l.rate);
            m.foreign = RoundMoney(l.amount);
            m.currency = l.currency;
            m.cashAccount = l.cashAccount;
            movements.append(m);
        }
    }
    return movements;
}

std::optional<QList<PlanLine>> ReadPlanLines(TVorlindDB &db, int contractId, QString *error)
{
    SqlQuery query(db);
    // Ordered by date, then PLANID, so lines on the same day keep their stored order.
    if (!query.exec(QStringLiteral("SELECT TURU, TARIH, TAKSIT, TUTAR, DOVIZ, KUR, KASAID, "
                                   "ACIKLAMA FROM DTKONTRATODEMEPLAN WHERE KONTRATID = ? "
                                   "ORDER BY TARIH, PLANID"),
                    {contractId})) {
        *error = query.failure().text;
        return std::nullopt;
    }
    QList<PlanLine> lines;
    while (query.next()) {
        PlanLine l;
        l.kind = query.value(0).toInt();
        // Only the date part is kept; the stored time is dropped.
        l.date = query.value(1).toDateTime().date();
        l.instalments = query.value(2).toInt();
        l.amount = query.value(3).toDouble();
        l.currency = query.value(4).toString();
        // A NULL KUR is read as rate 1.0, so the line passes PlanLineProblem's rate check.
        l.rate = query.value(5).isNull() ? 1.0 : query.value(5).toDouble();
        l.cashAccount = query.value(6);
        l.text = query.value(7).toString();
        lines.append(l);
    }
    query.finish();
    return lines;
}

bool HasPlanLines(TVorlindDB &db, int contractId)
{
    SqlQuery query(db);
    // A failed query also gives false, the same as a contract with no lines.
    const bool found = query.exec(QStringLiteral("SELECT 1 FROM DTKONTRATODEMEPLAN WHERE "
                                                 "KONTRATID = ?"),
                                  {contractId})
                       && query.next();
    query.finish();
    return found;
}

// Empty when the transfer may go ahead. The checks run in order: no lines, a read error (its
// database text is returned), credit already recorded for the contract, the first bad line, and a
// missing member account.
QString PlanTransferRefusal(TVorlindDB &db, const PlanTransfer &transfer,
                            const QList<PlanLine> &lines)
{
    if (lines.isEmpty())
        return NoPlanLinesText();
    QString error;
    const std::optional<double> credit = transferredCredit(db, transfer.contractId, &error);
    if (!credit)
        return error;
    if (*credit > 0)
        return PlanTransferredText();
    for (const PlanLine &l : lines) {
        const QString problem = PlanLineProblem(l);
        if (!problem.isEmpty())
            return problem;
    }
    if (!hasAccount(transfer.memberAccount))
        return NoMemberAccountText();
    return {};
}

bool TransferPlan(TVorlindDB &db, const PlanTransfer &transfer, const QList<PlanLine> &lines,
                  QString *error)
{
    // The movements are built before the exclusive section, so only the repeated checks and the
    // inserts run inside it.
    const QList<PlannedMovement> movements = PlannedMovementsOf(transfer.contractNo, lines);
    SqlQuery insert(db); // freed after the transaction ended
    const auto work = [&] {
        // Another workstation may have transferred it since the checks.
        *error = PlanTransferRefusal(db, transfer, lines);
        if (!error->isEmpty())
            return false;
        if (!insert.prepare(QString::fromLatin1(kInsertMovement))) {
            *error = insert.failure().text;
            return false;
        }
        // Every movement gets the same recorded date (KTARIH), today at midnight; TARIH and VADE
        // both get the movement's due date.
        const QDateTime recorded = midnight(transfer.today);
        for (const PlannedMovement &m : movements) {
            const QDateTime due = midnight(m.date);
            // The binds follow the ? order of kInsertMovement; the credit goes in ALACAK and the
            // foreign amount in DALACAK.
            if (!insert.execPrepared({transfer.invoiceId, transfer.memberAccount, due, due, m.text,
                                      m.documentNo, m.credit, m.foreign, m.currency, m.cashAccount,
                                      recorded, transfer.userCode, transfer.branchId,
                                      transfer.contractId, transfer.userId})) {
                *error = insert.failure().text;
                return false;
            }
        }
        return true;
    };
    if (RunExclusively(db, QStringLiteral("ODEMEPLANIAKTAR"), work))
        return true;
    // A generic message is set only when the failure left no text of its own.
    if (error->isEmpty())
        *error = TranslateText(QStringLiteral("Ödeme planı cari hesaba aktarılamadı."));
    return false;
}

// Inserts only, all in one transaction; any lines the contract already has are left as they are.
// Amounts are rounded and descriptions cut to 50 characters before they are stored.
bool WritePlanLines(TVorlindDB &db, int contractId, const QList<PlanLine> &lines, QString *error)
{
    SqlQuery insert(db); // freed after the transaction ended
    Transaction transaction(db);
    if (!transaction.ok()) {
        *error = TranslateText(QStringLiteral("Veritabanı işlemi başlatılamadı"));
        return false;
    }
    if (!insert.prepare(QStringLiteral("INSERT INTO DTKONTRATODEMEPLAN (KONTRATID, TURU, TARIH, "
                                       "TAKSIT, TUTAR, DOVIZ, KUR, KASAID, ACIKLAMA) VALUES (?, "
                                       "?, ?, ?, ?, ?, ?, ?, ?)"))) {
        *error = insert.failure().text;
        return false;
    }
    for (const PlanLine &l : lines) {
        if (!insert.execPrepared({contractId, l.kind, midnight(l.date), l.instalments,
                                  RoundMoney(l.amount), l.currency, l.rate, l.cashAccount,
                                  l.text.left(50)})) {
            *error = insert.failure().text;
            return false;
        }
    }
    if (!transaction.commit()) {
        *error = TranslateText(QStringLiteral("Ödeme planı kaydedilemedi (COMMIT)"));
        return false;
    }
    return true;
}

QString PlanExistsText()
{
    return TranslateText(QStringLiteral("Ödeme Planına Daha Önce Giriş Yapılmış !"));
}

QString NoPlanLinesText()
{
    return TranslateText(QStringLiteral("Lütfen Önce Ödeme Planını Oluşturunuz!"));
}

// Returned by PlanTransferRefusal when credit has already been recorded for the contract.
QString PlanTransferredText()
{
    return TranslateText(QStringLiteral("Daha önce bir ödeme planı oluşturulmuş. \"Ekstre\" "
                                        "tuşundan değiştirebilirsiniz."));
}
