/*
 * Carries out the operations a worker process runs by name: a plan transfer, an invoice saved
 * through the invoice window, a payment through the payment dialog's checks, and a station that
 * repeats whole sales until a deadline. Each operation returns false and puts the reason in error.
 * sellOnce chains a contract, its invoice, a plan and its transfer, a payment and a second
 * invoice, and stops at the first step that fails. RunStation repeats sellOnce and adds the
 * results into StationTotals, which the worker prints for the test.
 */
#include "WorkerOperations.h"

#include "WorkerSession.h"

#include "business/accounts/PaymentEntry.h"
#include "business/contracts/ContractData.h"
#include "business/contracts/ContractInvoice.h"
#include "business/contracts/ContractRecord.h"
#include "business/invoices/ui/DTFatura.h"
#include "business/plans/PaymentPlan.h"
#include "business/shared/DataModule.h"
#include "core/Formats.h"
#include "core/SDM.h"
#include "core/dataset/CatchStop.h"
#include "core/dataset/DDSet.h"
#include "core/db/VorlindDB.h"
#include "core/settings/StartupSettings.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QRandomGenerator>

namespace {

QString userCode()
{
    // With no FSDM the user code is empty and the user id is 0.
    return FSDM ? FSDM->User : QString();
}

int userId()
{
    return FSDM ? FSDM->UserID : 0;
}

bool transferPlan(TVorlindDB &db, int contract, const QString &number, const QVariant &account,
                  QString *error)
{
    const auto lines = ReadPlanLines(db, contract, error);
    // When reading the plan lines fails, the error has already been filled in by ReadPlanLines.
    if (!lines)
        return false;
    PlanTransfer transfer;
    transfer.contractId = contract;
    transfer.contractNo = number;
    transfer.memberAccount = account;
    transfer.userCode = userCode();
    transfer.userId = userId();
    transfer.branchId = StandardBranchId;
    transfer.today = ProgramDate();
    // The refusal is checked before anything is written. A non-empty refusal becomes the error and
    // no rows are written.
    if (const QString refusal = PlanTransferRefusal(db, transfer, *lines); !refusal.isEmpty()) {
        *error = refusal;
        return false;
    }
    return TransferPlan(db, transfer, *lines, error);
}

// The payment dialog's checks and save on a new movement.
bool savePayment(TVorlindDB &db, const QVariant &account, const QVariant &cash, double amount,
                 const QString &text, QString *error)
{
    TDDSet payment;
    payment.setConnection(&db);
    payment.eTableName = QStringLiteral("CARIISL");
    // A one-row limit and the filter 1=0 open an empty result, so append starts a new row without
    // loading any.
    payment.eTop = QStringLiteral("1");
    payment.eFilter = QStringLiteral("1=0");
    if (!payment.open() || !payment.append()) {
        *error = payment.lastError().text;
        return false;
    }
    SetNewPaymentDefaults(payment, ProgramDate(), userId(), Startup.mainCurrency, StandardBranchId);
    payment.setValue(QStringLiteral("CARIID"), account);
    payment.setValue(QStringLiteral("CARIID2"), cash);
    payment.setValue(QStringLiteral("ISLTUR"), QStringLiteral("KASA"));
    payment.setValue(QStringLiteral("ALACAK"), amount);
    payment.setValue(QStringLiteral("ACIKLAMA"), text);
    // The dialog's check runs on its own input, separate from the dataset values.
    PaymentInput input;
    input.account = account;
    input.counterAccount = cash;
    input.credit = amount;
    input.date = ProgramDate();
    *error = PaymentProblem(input, ProgramDate(), QDate());
    // An empty problem text means the payment was accepted. SavePayment runs only then, and it may
    // replace the error with its own.
    return error->isEmpty() && SavePayment(payment, Startup.mainCurrency, error);
}

} // namespace

bool RunPlanTransfer(TVorlindDB &db, const QVariantMap &values, QString *error)
{
    return transferPlan(db, values.value(QStringLiteral("contract")).toInt(),
                        values.value(QStringLiteral("contractNo")).toString(),
                        values.value(QStringLiteral("account")), error);
}

bool RunInvoiceSave(const QVariantMap &values, const WorkerPrompts &prompts, QString *error,
                    double *grandTotal)
{
    TFDTFatura form;
    form.show();
    // Showing the form and processing events lets it set itself up before the first action.
    QApplication::processEvents();
    // The station reuses the same prompts for many sales, so only prompts raised after this point
    // count against this save.
    const qsizetype before = prompts.errors.size();
    form.AEkle->trigger();
    form.tDBG->setValue(QStringLiteral("CARIID"), values.value(QStringLiteral("account")));
    const int lines = values.value(QStringLiteral("lines")).toInt();
    for (int i = 1; i <= lines; ++i) {
        TDDSet &line = *form.tFatIsl;
        if (!line.append()) {
            *error = line.lastError().text;
            return false;
        }
        line.setValue(QStringLiteral("ACIKLAMA"), QStringLiteral("Satır %1").arg(i));
        // Line i has quantity i and unit price 100·i + 0.25; with three lines the subtotal is
        // 1401.50.
        line.setValue(QStringLiteral("ADET"), i);
        line.setValue(QStringLiteral("BFIYAT"), 100 * i + 0.25);
        line.setValue(QStringLiteral("KDV"), 18);
        // CatchStop turns the thrown EException into false, with its text in error.
        if (!CatchStop(
                [&] {
                    if (!line.post())
                        throw EException(line.lastError().text);
                },
                error))
            return false;
    }
    form.AKaydet->trigger();
    // No new error prompt means the save went through; the grand total is then read as the window
    // shows it.
    if (prompts.errors.size() == before) {
        if (grandTotal)
            *grandTotal = form.tDBG->value(QStringLiteral("GTOPLAM")).toDouble();
        return true;
    }
    *error = prompts.errors.mid(before).join(QLatin1Char('\n'));
    return false;
}

bool RunPayment(TVorlindDB &db, const QVariantMap &values, QString *error)
{
    return savePayment(db, values.value(QStringLiteral("account")),
                       values.value(QStringLiteral("cash")),
                       values.value(QStringLiteral("amount")).toDouble(),
                       values.value(QStringLiteral("text")).toString(), error);
}

QString StationTotals::text() const
{
    // The worker prints this line after "totals" for the test to read.
    return QStringLiteral("contracts=%1 invoices=%2 invoiceCents=%3 transfers=%4 "
                          "transferCents=%5 payments=%6 paymentCents=%7 failures=%8")
        .arg(contracts)
        .arg(invoices)
        .arg(invoiceCents)
        .arg(transfers)
        .arg(transferCents)
        .arg(payments)
        .arg(paymentCents)
        .arg(failures.size());
}

namespace {

// One sale of the station: false with the reason when a step was refused (the steps before it
// stay, as they would at an office).
bool sellOnce(TVorlindDB &db, const QVariantMap &values, const WorkerPrompts &prompts,
              const QVariant &member, StationTotals *totals, QString *error)
{
    TDDSet contract;
    contract.setConnection(&db);
    contract.eTableName = QStringLiteral("DTKONTRAT2");
    contract.eFilter = QStringLiteral("1=0");
    // The contract rules take their date from ProgramDate, so a date given with "today" applies to
    // them as well.
    InstallContractRules(contract, {[] { return ProgramDate(); }, {}, {}, {}});
    if (!contract.open()) {
        *error = contract.lastError().text;
        return false;
    }
    int invoice = 0;
    const bool sold = CatchStop(
        [&] {
            if (!contract.append())
                throw EException(contract.lastError().text);
            contract.setValue(QStringLiteral("UYEID"), member);
            contract.setValue(QStringLiteral("TAKSITSAYI"), 1);
            contract.setValue(QStringLiteral("DTODATIPID"), values.value(QStringLiteral("type")));
            if (!contract.post())
                throw EException(contract.lastError().text);
            // The contract is counted once it is posted, even if its invoice then fails.
            ++totals->contracts;
            invoice = IssueContractInvoice(contract);
        },
        error);
    if (!sold)
        return false;
    // The price is read from the posted row; it is not set here.
    const double price = contract.value(QStringLiteral("SATISFIYAT")).toDouble();
    const QVariant account = MemberAccountOf(db, member);
    // An invoice number of 0 or less means no invoice was issued. The posted contract stays.
    if (invoice <= 0) {
        *error = QStringLiteral("no invoice");
        return false;
    }
    ++totals->invoices;
    totals->invoiceCents += ToCents(price);

    PlanRequest request;
    request.instalmentSale = true;
    request.price = price;
    request.downPayment = values.value(QStringLiteral("downPayment")).toDouble();
    request.instalments = values.value(QStringLiteral("instalments")).toInt();
    request.today = ProgramDate();
    request.cashAccount = values.value(QStringLiteral("cash"));
    request.contractNo = contract.value(QStringLiteral("KONTRATNO")).toString();
    // A failure at any of these steps stops the sale with its error, and the rows written by the
    // earlier steps stay.
    const auto lines = NewPlanLines(request, error);
    const int id = contract.value(QStringLiteral("KONTRATID")).toInt();
    if (!lines || !WritePlanLines(db, id, *lines, error)
        || !transferPlan(db, id, request.contractNo, account, error))
        return false;
    ++totals->transfers;
    totals->transferCents += PlanTotalCents(*lines);

    // The payment pays the amount of the last plan line.
    const double last = lines->constLast().amount;
    if (!savePayment(db, account, request.cashAccount, last,
                     request.contractNo + QStringLiteral(" ödemesi"), error))
        return false;
    ++totals->payments;
    totals->paymentCents += ToCents(last);

    // An invoice of two lines typed into the invoice window; its total as the window shows it.
    double shown = 0;
    // The second invoice goes to the member's account found above, not to the member id.
    if (!RunInvoiceSave({{QStringLiteral("account"), account}, {QStringLiteral("lines"), 2}},
                        prompts, error, &shown))
        return false;
    ++totals->invoices;
    totals->invoiceCents += ToCents(shown);
    return true;
}

} // namespace

StationTotals RunStation(TVorlindDB &db, const QVariantMap &values, const WorkerPrompts &prompts)
{
    StationTotals totals;
    const QStringList members
        = values.value(QStringLiteral("members")).toString().split(QLatin1Char(','));
    const QDeadlineTimer deadline(
        qint64(values.value(QStringLiteral("seconds")).toDouble() * 1000));
    // A failed sale does not stop the loop; its turn number is kept with its error.
    for (int turn = 0; !deadline.hasExpired(); ++turn) {
        const QString member
            = members.at(QRandomGenerator::global()->bounded(static_cast<int>(members.size())));
        QString error;
        if (!sellOnce(db, values, prompts, member.toInt(), &totals, &error))
            totals.failures.append(QStringLiteral("%1: %2").arg(turn).arg(error));
    }
    return totals;
}
