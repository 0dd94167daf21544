/*
 * Holds the contract rules that need no database. These are the numbering text and its reverse,
 * the choice of price column, and the commission and invoice arithmetic on RoundMoney and Decimal.
 * They also include the required-field check and the translated messages. The required-field check
 * reads values through a lookup function, so it works on a data set's current values or on
 * anything else.
 */
#include "business/contracts/ContractRules.h"

#include "core/Money.h"
#include "core/Translate.h"

#include <algorithm>
#include <cmath>

QString ContractNumberText(QChar prefix, int counterValue)
{
    // 'S' and 51 give "S10051".
    return prefix + QString::number(counterValue + 10000);
}

std::optional<int> ContractNumberCounterValue(QChar prefix, const QString &number)
{
    const QString text = number.trimmed();
    // Needs the prefix followed by at least one more character.
    if (text.size() < 2 || text.front() != prefix)
        return std::nullopt;
    bool ok = false;
    const int value = text.mid(1).toInt(&ok);
    // toInt alone would accept "-7". Requiring every character after the prefix to be a digit
    // rejects "S-7".
    const bool digitsOnly
        = std::all_of(text.begin() + 1, text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    // toInt fails on a digit run too long for int, which gives nullopt. Values of 10000 or less
    // also give nullopt, so "S10000" and "S9999" are rejected.
    if (!ok || !digitsOnly || value <= 10000)
        return std::nullopt;
    return value - 10000;
}

QString PriceColumn(int saleKind)
{
    // Any kind other than cash, including unknown ones such as 2 or -1, uses the instalment price.
    return saleKind != SaleKindCash ? QStringLiteral("TAKSITLIFIYATI")
                                    : QStringLiteral("PESINFIYATI");
}

std::optional<double> AgencyCommission(double price, double rate)
{
    // Only an exact 0 is skipped; a negative rate gives a negative commission.
    if (rate == 0)
        return std::nullopt;
    return RoundMoney(price * rate / 100);
}

SaleInvoiceAmounts SaleInvoiceAmountsOf(double price)
{
    SaleInvoiceAmounts amounts;
    amounts.gross = RoundMoney(price);
    // 10 000 / 1.08 = 9259.259…, which rounds to 9259.26.
    amounts.net = RoundMoney(amounts.gross / (1 + SaleVatRate / 100));
    // The difference of two cent amounts, taken in decimals (not on the binary difference).
    amounts.vat = (Decimal::fromDouble(amounts.gross) - Decimal::fromDouble(amounts.net))
                      .rounded(2, Decimal::Rounding::HalfUp)
                      .toDouble();
    return amounts;
}

bool IsCancellationReasonTooShort(const QString &reason)
{
    return reason.trimmed().size() < MinimumCancellationReason;
}

std::optional<FieldProblem>
FirstContractProblem(const std::function<QVariant(const QString &field)> &valueOf)
{
    const auto missingKey = [](const QVariant &value) {
        // A key is missing when it is NULL, blank, or converts to 0; text that is not a number
        // converts to 0 and so counts as missing.
        return value.isNull() || value.toString().trimmed().isEmpty() || value.toInt() == 0;
    };
    if (missingKey(valueOf(QStringLiteral("UYEID"))))
        return FieldProblem{QStringLiteral("UYEID"),
                            TranslateText(QStringLiteral("Sözleşmenin üyesini seçiniz."))};
    if (missingKey(valueOf(QStringLiteral("DTODATIPID"))))
        return FieldProblem{QStringLiteral("DTODATIPID"),
                            TranslateText(QStringLiteral("Devre mülk tipini seçiniz."))};
    const QVariant price = valueOf(QStringLiteral("SATISFIYAT"));
    // The price is rounded by RoundMoney first, so a price that rounds to 0 is refused as well.
    if (price.isNull() || !(RoundMoney(price.toDouble()) > 0))
        return FieldProblem{
            QStringLiteral("SATISFIYAT"),
            TranslateText(QStringLiteral("Satış fiyatı sıfırdan büyük olmalıdır."))};
    return std::nullopt;
}

QString CancellationInvoiceText()
{
    return TranslateText(
        QStringLiteral("Cari kayda ait fatura bulunduğu için Sözleşme iptal edilemez."));
}

QString CancellationMovementsText()
{
    return TranslateText(
        QStringLiteral("Cari kayda ait kasa işlemleri bulunduğu için Sözleşme iptal edilemez."));
}

QString CancellationReasonText()
{
    return TranslateText(
        QStringLiteral("En az 10 karakterlik bir İptal Açıklaması girilmesi zorunludur."));
}

QString DeletionForbiddenText()
{
    return TranslateText(QStringLiteral("Sözleşme silinemez. İptal etmelisiniz."));
}

QString DeletionInvoiceText()
{
    return TranslateText(
        QStringLiteral("Cari kayda ait fatura bulunduğu için Sözleşme silinemez."));
}

QString DeletionMovementsText()
{
    return TranslateText(
        QStringLiteral("Cari kayda ait kasa işlemleri bulunduğu için Sözleşme silinemez."));
}

QString NoMemberAccountText()
{
    return TranslateText(QStringLiteral("Önce Cari Kart Açınız."));
}

QString NoSalePriceText()
{
    return TranslateText(QStringLiteral("Önce Satış Fiyatını Giriniz."));
}

QString RoomMissingText(const QString &room)
{
    return TranslateText(QStringLiteral("Bu numarada bir oda yok: %1")).arg(room);
}
