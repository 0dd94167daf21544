/*
 * Holds the rules of the payment dialog as free functions: writing and reading the filter that
 * selects one CARIISL movement, filling a new movement's defaults or proposing it as the payment
 * of an open invoice, checking the typed values, and saving the row. They share no state; each
 * works only on the data set, database or values it is given. InvoiceOpenBalance asks the database
 * for the invoice's open amount, and SavePayment numbers, rounds and posts the movement inside one
 * transaction, rolling back on any refusal.
 */
#include "business/accounts/PaymentEntry.h"

#include "business/accounts/Balances.h"
#include "core/Formats.h"
#include "core/Money.h"
#include "core/Translate.h"
#include "core/dataset/DDSet.h"
#include "core/dataset/SaveTransaction.h"
#include "core/db/Counters.h"
#include "core/db/SqlQuery.h"
#include "core/db/Statements.h"
#include "core/db/VorlindDB.h"

#include <QRegularExpression>

#include <utility>

namespace {

// The counter drawn for EVRAKNO when a saved movement has none.
const QString kDocumentCounter = QStringLiteral("ODEMEALEVRAKNO");
// ACIKLAMA is cut to this many characters.
constexpr int kDescriptionSize = 100;

// An account counts as missing when it is null, blank or converts to 0; for example "abc" converts
// to 0 and counts as missing.
bool noAccount(const QVariant &account)
{
    return account.isNull() || account.toString().trimmed().isEmpty() || account.toInt() == 0;
}

} // namespace

// For example 42 gives "CARIISLID=042", which PaymentMovementId reads back as 42.
QString PaymentFilterFor(int movementId)
{
    return QStringLiteral("CARIISLID=0") + QString::number(movementId);
}

std::optional<int> PaymentMovementId(const QString &filter)
{
    // Anchored and case-insensitive, with spaces allowed around each part; at most 9 digits, so
    // toInt cannot overflow. For example "cariislid = 042" gives 42, while "CARIISLID=1 OR 1=1"
    // gives nullopt.
    static const QRegularExpression idFilter(
        QStringLiteral("^\\s*CARIISLID\\s*=\\s*(\\d{1,9})\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = idFilter.match(filter);
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1).toInt();
}

void SetNewPaymentDefaults(TDDSet &payment, const QDate &today, int userId, const QString &currency,
                           const QString &branchId)
{
    // All three dates are today at midnight.
    const QDateTime day(today, QTime(0, 0));
    payment.setValue(QStringLiteral("TARIH"), day);
    payment.setValue(QStringLiteral("ILKTARIH"), day);
    payment.setValue(QStringLiteral("KTARIH"), day);
    payment.setValue(QStringLiteral("KYAPAN"), QString::number(userId));
    // Who recorded a movement is known by KYAPANID on every path that writes one.
    if (payment.findField(QStringLiteral("KYAPANID")))
        payment.setValue(QStringLiteral("KYAPANID"), userId);
    payment.setValue(QStringLiteral("MODUL"), 256);
    payment.setValue(QStringLiteral("DOVIZ"), currency);
    payment.setValue(QStringLiteral("GERCEKLESTI"), 1);
    // SUBEID is set only when branchId is an integer; an empty or non-numeric id leaves the field
    // as it was.
    bool numeric = false;
    const int branch = branchId.toInt(&numeric);
    if (numeric)
        payment.setValue(QStringLiteral("SUBEID"), branch);
}

double InvoiceOpenBalance(TVorlindDB &db, const OpenInvoice &invoice)
{
    // -1 marks "no figure": no account, a failed query or a negative open sum all fall back to the
    // invoice's grand total, while a query that matches no rows gives 0.
    Decimal open = Decimal::fromInteger(-1);
    if (!noAccount(invoice.CARIID)) {
        SqlQuery query(db);
        const QString sql = QStringLiteral("SELECT ")
                            + MoneySumSql(db.dialect(), QStringLiteral("BORC-ALACAK"))
                            + QStringLiteral(" FROM QKPM_CARIISLEM WHERE FATCOUNTER = ? AND "
                                             "CARIID = ?");
        // Both values are bound; CARIID is passed as an integer.
        if (query.exec(sql, {invoice.FATID, invoice.CARIID.toInt()}) && query.next())
            open = MoneyOf(query.value(0));
        else
            ReportError(query.failure().text);
        query.finish();
    }
    if (open.sign() < 0)
        return invoice.GTOPLAM;
    // For example an invoice of 1000 with 400 paid gives 600 after RoundMoney; an overpaid one
    // (-50) gives its grand total instead.
    return RoundMoney(open.toDouble());
}

void ProposeInvoicePayment(TDDSet &payment, TVorlindDB &db, const OpenInvoice &invoice)
{
    const double open = InvoiceOpenBalance(db, invoice);
    // CARIID is left untouched when the invoice has no account.
    if (!noAccount(invoice.CARIID))
        payment.setValue(QStringLiteral("CARIID"), invoice.CARIID.toInt());
    payment.setValue(QStringLiteral("FATCOUNTER"), invoice.FATID);
    payment.setValue(QStringLiteral("ISLTUR"), QStringLiteral("KASA"));
    payment.setValue(QStringLiteral("ALACAK"), open);
    // The date follows "Nolu" with no space between them; the whole text is then cut to
    // kDescriptionSize.
    const QString description = invoice.FATNO + QStringLiteral(" Nolu")
                                + ShortDateText(invoice.TARIH)
                                + QStringLiteral(" Tarihli Fatura Ödemesi");
    payment.setValue(QStringLiteral("ACIKLAMA"), description.left(kDescriptionSize));
}

// The checks run in a fixed order and the first failure wins, so a missing date is reported before
// any account problem.
QString PaymentProblem(const PaymentInput &input, const QDate &today, const QDate &lockDate)
{
    if (!input.date.isValid())
        return TranslateText(QStringLiteral("Lütfen işlemin tarihini giriniz."));
    if (input.date < today && !input.realised)
        return TranslateText(QStringLiteral("Eski Tarihli İşlem Gerçekleşti olmalı."));
    if (input.date > today && input.realised)
        return TranslateText(QStringLiteral("Gelecek Tarihli İşlem Gerçekleşmiş Olamaz!"));
    // Editing is refused when the stored date lies before the lock, even if the new date would be
    // after it.
    if (lockDate.isValid() && input.storedDate.isValid() && input.storedDate < lockDate)
        return TranslateText(QStringLiteral("Kilitli döneme ait işlemler değiştirilemez."));
    if (lockDate.isValid() && input.date < lockDate)
        return TranslateText(QStringLiteral("Kilit tarihinden (%1) önceki bir tarihe işlem "
                                            "yapılamaz."))
            .arg(ShortDateText(lockDate));
    if (noAccount(input.account))
        return TranslateText(QStringLiteral("Lütfen cari hesabı seçiniz."));
    if (noAccount(input.counterAccount))
        return TranslateText(QStringLiteral("Lütfen karşı hesabı seçiniz."));
    // Compared as integers, so "5" and 5 count as the same account.
    if (input.account.toInt() == input.counterAccount.toInt())
        return TranslateText(QStringLiteral("Cari hesap ile karşı hesap aynı olamaz."));
    const Decimal credit = MoneyOf(input.credit);
    // A negative credit is always refused; a zero credit passes only when the debit is non-zero,
    // so credit 0 with debit 100 is accepted.
    if (credit.sign() < 0 || (credit.isZero() && MoneyOf(input.debit).isZero()))
        return TranslateText(QStringLiteral("Ödeme tutarı sıfırdan büyük olmalıdır."));
    return {};
}

// `error` is written on every failure path without a null check, so the caller must pass a valid
// pointer.
bool SavePayment(TDDSet &payment, const QString &localCurrency, QString *error)
{
    TVorlindDB &db = *payment.connection();
    TSaveTransaction save(db);
    if (!save.ok()) {
        *error = TranslateText(QStringLiteral("Veritabanı işlemi başlatılamadı"));
        return false;
    }
    save.enlist(payment);
    try {
        // Only a blank EVRAKNO gets a number; a typed one is kept.
        if (payment.value(QStringLiteral("EVRAKNO")).toString().trimmed().isEmpty()) {
            const CounterDraw draw = DrawCounter(db, kDocumentCounter);
            if (!draw.ok)
                throw EException(CounterErrorText(draw.error));
            payment.setValue(QStringLiteral("EVRAKNO"), QString::number(draw.value));
        }
        const QString currency = payment.value(QStringLiteral("DOVIZ")).toString().trimmed();
        // An empty currency counts as local, so DALACAK and DBORC are filled as well.
        const bool local = currency.isEmpty() || currency == localCurrency;
        // Each amount is rounded through RoundMoney and written back; a NULL amount is skipped and
        // its currency copy left as it was. For example 12.345 in local currency is stored rounded
        // in both ALACAK and DALACAK.
        for (const auto &[amount, inCurrency] :
             {std::pair{"ALACAK", "DALACAK"}, std::pair{"BORC", "DBORC"}}) {
            const QVariant value = payment.value(QLatin1String(amount));
            if (value.isNull())
                continue;
            const double rounded = RoundMoney(MoneyOf(value).toDouble());
            payment.setValue(QLatin1String(amount), rounded);
            if (local)
                payment.setValue(QLatin1String(inCurrency), rounded);
        }
        // A refused post throws to the shared catch, which rolls the transaction back.
        if (!payment.post())
            throw EException(payment.lastError().text);
        // A failed commit returns with its own message rather than going through the catch.
        if (!save.commit()) {
            *error = TranslateText(QStringLiteral("Ödeme kaydı tamamlanamadı (COMMIT)"));
            return false;
        }
    } catch (const EException &stop) {
        save.rollback();
        *error = stop.message();
        return false;
    }
    return true;
}
