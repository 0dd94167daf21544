/*
 * Database helpers for the contract forms: single-value lookups on members, rooms and property
 * types, member account checks that refuse a cancellation or deletion, contract number drawing and
 * writing a sale invoice. Several reads go through lookupValue, which tells a failed query apart
 * from one that returned no row. Number drawing takes a counter value, checks the resulting number
 * is free in DTKONTRAT2 and, on a clash, moves the counter past the highest number in use before
 * trying again. WriteSaleInvoice draws two counters and writes the invoice head and its single
 * line inside one transaction.
 */
#include "business/contracts/ContractData.h"

#include "business/accounts/Balances.h"
#include "business/contracts/ContractRules.h"
#include "core/Money.h"
#include "core/Translate.h"
#include "core/db/Counters.h"
#include "core/db/SqlDialect.h"
#include "core/db/SqlQuery.h"
#include "core/db/VorlindDB.h"
#include "core/settings/Config.h"

#include <QDateTime>

#include <algorithm>

namespace {

// The first value of a one-row SELECT; `found` false when there is no row.
struct Lookup
{
    // False means the query failed and error holds its text; ok with found false means the query
    // ran but returned no row.
    bool ok = false;
    bool found = false;
    QVariant value;
    QString error;
};

Lookup lookupValue(TVorlindDB &db, const QString &sql, const QVariantList &binds)
{
    Lookup result;
    SqlQuery query(db);
    if (!query.exec(sql, binds)) {
        result.error = query.failure().text;
        return result;
    }
    result.ok = true;
    // Only the first row's first column is read; any further rows are ignored.
    if (query.next()) {
        result.found = true;
        result.value = query.value(0);
    }
    query.finish();
    return result;
}

// The member's account has rows in `table` (FATURA or CARIISL); an error text when the check
// cannot be run.
Lookup accountHasRows(TVorlindDB &db, const QString &table, const QString &keyColumn,
                      const QVariant &memberId)
{
    const SqlDialect &dialect = db.dialect();
    // The subquery finds the member's CARIID, and the dialect's top and limit clauses restrict the
    // read to one row; a member without an account finds no row.
    return lookupValue(
        db,
        QStringLiteral("SELECT %1%2 FROM %3 WHERE CARIID = (SELECT CARIID FROM MISAFIR "
                       "WHERE MID = ?)%4")
            .arg(dialect.topClause(1), keyColumn, table, dialect.limitClause(1)),
        {memberId});
}

QString checkFailedText(const QString &error)
{
    return TranslateText(QStringLiteral("Cari hesap kontrol edilemedi: ")) + error;
}

// Empty when the account has neither invoices nor movements; else `invoiceText` or
// `movementsText`.
QString accountActivity(TVorlindDB &db, const QVariant &memberId, const QString &invoiceText,
                        const QString &movementsText)
{
    // Invoices are checked before movements, so an account with both gets the invoice text; a
    // failed check returns its failure text at once.
    const QList<std::tuple<QString, QString, QString>> checks{
        {QStringLiteral("FATURA"), QStringLiteral("FATID"), invoiceText},
        {QStringLiteral("CARIISL"), QStringLiteral("CARIISLID"), movementsText}};
    for (const auto &[table, key, refusal] : checks) {
        const Lookup rows = accountHasRows(db, table, key, memberId);
        if (!rows.ok)
            return checkFailedText(rows.error);
        if (rows.found)
            return refusal;
    }
    return {};
}

// How many counter values DrawContractNumber tries before giving up.
constexpr int kNumberDrawAttempts = 3;

// The highest counter value among the numbers of `prefix` in DTKONTRAT2's column `field`.
std::optional<int> highestNumberValue(TVorlindDB &db, const QString &field, QChar prefix,
                                      QString *error)
{
    SqlQuery query(db);
    // Reads every number starting with the prefix; values ContractNumberCounterValue cannot read
    // are skipped, and with none readable the highest is 0.
    if (!query.exec(QStringLiteral("SELECT %1 FROM DTKONTRAT2 WHERE %1 LIKE ?").arg(field),
                    {QString(prefix) + QLatin1Char('%')})) {
        *error = query.failure().text;
        return std::nullopt;
    }
    int highest = 0;
    while (query.next()) {
        if (const std::optional<int> value
            = ContractNumberCounterValue(prefix, query.value(0).toString()))
            highest = std::max(highest, *value);
    }
    query.finish();
    return highest;
}

// A branch that reads as an integer after trimming is kept as that integer; anything else, null
// included, becomes 1. Example: " 7 " gives 7, "A" gives 1.
QVariant branchValue(const QVariant &branch)
{
    bool number = false;
    const int id = branch.toString().trimmed().toInt(&number);
    return number ? QVariant(id) : QVariant(1);
}

} // namespace

// Reads the price column for the sale kind; an unknown type, a null price or a failed query gives
// 0.
double PropertyTypePrice(TVorlindDB &db, const QVariant &typeId, int saleKind)
{
    const Lookup price = lookupValue(
        db, QStringLiteral("SELECT %1 FROM DTODATIP WHERE ID = ?").arg(PriceColumn(saleKind)),
        {typeId});
    return price.found && !price.value.isNull() ? price.value.toDouble() : 0;
}

// A failed query and an unknown room both give no value.
std::optional<RoomPlace> FindRoom(TVorlindDB &db, const QString &room)
{
    SqlQuery query(db);
    if (!query.exec(QStringLiteral("SELECT BLOK, KAT, DAIRENO FROM ODALAR WHERE ODANO = ?"), {room})
        || !query.next())
        return std::nullopt;
    RoomPlace place{query.value(0), query.value(1), query.value(2)};
    query.finish();
    return place;
}

QVariant MemberAccountOf(TVorlindDB &db, const QVariant &memberId)
{
    const Lookup account
        = lookupValue(db, QStringLiteral("SELECT CARIID FROM MISAFIR WHERE MID = ?"), {memberId});
    // An unknown member, a null account and account 0 all give a null QVariant, so callers see one
    // no-account case.
    if (!account.found || account.value.isNull() || account.value.toInt() == 0)
        return {};
    return account.value.toInt();
}

QString MemberDisplayName(TVorlindDB &db, const QVariant &memberId)
{
    // An unknown member or a failed query gives an empty name.
    return lookupValue(db, QStringLiteral("SELECT ADSOYAD FROM VW_DTUYELOOKUP WHERE MID = ?"),
                       {memberId})
        .value.toString();
}

bool IsMarkedMember(TVorlindDB &db, const QVariant &memberId)
{
    // True only when the member exists with DEREVOZIRA = 1; a failed query reads as false.
    return lookupValue(db,
                       QStringLiteral("SELECT MID FROM MISAFIR WHERE DEREVOZIRA = 1 AND MID = ?"),
                       {memberId})
        .found;
}

bool MarkAsMember(TVorlindDB &db, const QVariant &memberId, QString *error)
{
    SqlQuery query(db);
    // An UPDATE that touches no row, as for an unknown member, still returns true.
    if (query.exec(QStringLiteral("UPDATE MISAFIR SET DEREVOZIRA = 1 WHERE MID = ?"), {memberId}))
        return true;
    *error = query.failure().text;
    return false;
}

ContractNumberDraw DrawContractNumber(TVorlindDB &db, const QString &field, const QString &counter,
                                      QChar prefix)
{
    ContractNumberDraw result;
    // The field name is put into the SQL text, so anything but a plain identifier is refused
    // before any counter is drawn.
    if (!SqlDialect::isPlainIdentifier(field)) {
        result.error = CounterErrorText(QStringLiteral("Geçersiz alan adı: ") + field);
        return result;
    }
    // Each attempt draws the next counter value and checks its number against DTKONTRAT2. Example:
    // the counter gives 5 but numbers up to 12 with this prefix exist; 5 is held, so SAYACLAR is
    // set to 13 where its SIRANO is at most 12, and the next attempt draws again from the moved
    // counter.
    for (int attempt = 0; attempt < kNumberDrawAttempts; ++attempt) {
        const CounterDraw draw = DrawCounter(db, counter);
        if (!draw.ok) {
            result.error = CounterErrorText(draw.error);
            return result;
        }
        const QString number = ContractNumberText(prefix, draw.value);
        const Lookup held
            = lookupValue(db,
                          QStringLiteral("SELECT %1%2 FROM DTKONTRAT2 WHERE %2 = ?%3")
                              .arg(db.dialect().topClause(1), field, db.dialect().limitClause(1)),
                          {number});
        if (!held.ok) {
            result.error = CounterErrorText(held.error);
            return result;
        }
        if (!held.found) {
            result.number = number;
            return result;
        }
        QString error;
        const std::optional<int> highest = highestNumberValue(db, field, prefix, &error);
        SqlQuery query(db);
        // The update only raises the counter: SIRANO <= highest leaves a counter already beyond
        // the numbers in use as it is.
        if (!highest
            || !query.exec(QStringLiteral("UPDATE SAYACLAR SET SIRANO = ? WHERE TABLENAME = ? "
                                          "AND SIRANO <= ?"),
                           {*highest + 1, counter, *highest})) {
            // Reports the update's failure when the highest value was read, else the failure of
            // that read.
            result.error = CounterErrorText(highest ? query.failure().text : error);
            return result;
        }
    }
    // Reached after every attempt found its number already held.
    result.error = CounterErrorText(QStringLiteral("Boş numara bulunamadı"));
    return result;
}

// Account activity is checked first, so a member with invoices or movements is refused on that
// even when the reason is also too short.
QString CancellationRefusal(TVorlindDB &db, const QVariant &memberId, const QString &reason)
{
    const QString activity
        = accountActivity(db, memberId, CancellationInvoiceText(), CancellationMovementsText());
    if (!activity.isEmpty())
        return activity;
    return IsCancellationReasonTooShort(reason) ? CancellationReasonText() : QString();
}

QString DeletionRefusal(TVorlindDB &db, const QVariant &memberId, bool forbiddenBySetting)
{
    // A setting forbidding deletion refuses before the database is read.
    if (forbiddenBySetting)
        return DeletionForbiddenText();
    return accountActivity(db, memberId, DeletionInvoiceText(), DeletionMovementsText());
}

bool ContractDeletionForbidden()
{
    bool failed = false;
    const QString value = ReadConfig(QStringLiteral("Derev Ozira Sozlesme"),
                                     QStringLiteral("Sozlesmeler Silinemez"), QStringLiteral("1"),
                                     QString(), &failed);
    // A setting that cannot be read keeps contracts.
    return failed || value == QLatin1String("1");
}

// Sums only the realised rows (null GERCEKLESTI counts as not realised) of the account whose
// movements belong to the contract, binding a null account as 0. BORC minus ALACAK is computed as
// decimals and rounded half up to two places before it becomes a double; a failed query or no row
// gives no value.
std::optional<double> ContractBalance(TVorlindDB &db, const QVariant &accountId,
                                      const QVariant &contractId)
{
    const SqlDialect &dialect = db.dialect();
    SqlQuery query(db);
    if (!query.exec(QStringLiteral("SELECT %1, %2 FROM QKPM_CARIISLEM WHERE COALESCE(GERCEKLESTI, "
                                   "0) = 1 AND CARIID = ? AND CARIISLID IN (SELECT CARIISLID "
                                   "FROM CARIISL WHERE KONTRATID = ?)")
                        .arg(MoneySumSql(dialect, QStringLiteral("BORC")),
                             MoneySumSql(dialect, QStringLiteral("ALACAK"))),
                    {accountId.isNull() ? QVariant(0) : accountId, contractId})
        || !query.next())
        return std::nullopt;
    const Decimal balance = MoneyOf(query.value(0)) - MoneyOf(query.value(1));
    query.finish();
    return balance.rounded(2, Decimal::Rounding::HalfUp).toDouble();
}

SaleInvoice WriteSaleInvoice(TVorlindDB &db, const SaleInvoiceRequest &request)
{
    SaleInvoice invoice;
    // The counter draws and both inserts run inside this transaction; every early return leaves
    // without reaching the commit.
    Transaction transaction(db);
    if (!transaction.ok()) {
        invoice.error = TranslateText(QStringLiteral("Veritabanı işlemi başlatılamadı"));
        return invoice;
    }
    // Two counters: the invoice number shown as FATNO and the FATID key of FATURA.
    const CounterDraw number = DrawCounter(db, QStringLiteral("Genel Fatura No"));
    const CounterDraw key = DrawCounter(db, QStringLiteral("FATURA"), QStringLiteral("FATURA"),
                                        QStringLiteral("FATID"));
    if (!number.ok || !key.ok) {
        // When both draws fail, the number's error is the one reported.
        invoice.error = CounterErrorText(number.ok ? key.error : number.error);
        return invoice;
    }
    // The head takes the gross amount as both DOVIZTUTAR and GTOPLAM and the net as TOPLAM; the
    // single line carries the net as its prices with a quantity of 1.
    const SaleInvoiceAmounts amounts = SaleInvoiceAmountsOf(request.price);
    // The text is cut to 250 characters for the head's ACIKLAMA and 200 for the line's; the member
    // name is cut to 100 for UNVANI.
    const QString text = request.memberName + QStringLiteral(" SATIŞ BEDELI");
    SqlQuery query(db);
    const bool written
        = query.exec(QStringLiteral("INSERT INTO FATURA (DOVIZTUTAR, DOVIZKODU, DOVIZKURU, TOPLAM, "
                                    "SIND, KDV, GTOPLAM, TARIH, FATNO, FATID, CARIID, UNVANI, "
                                    "TURADI, TUR, SUBEID, ACIKLAMA) VALUES (?, ?, 1, ?, 0, ?, ?, "
                                    "?, ?, ?, ?, ?, ?, -1, ?, ?)"),
                     {amounts.gross, request.currency, amounts.net, amounts.vat, amounts.gross,
                      QDateTime(request.today, QTime(0, 0)), QString::number(number.value),
                      key.value, request.accountId, request.memberName.left(100),
                      QStringLiteral("SATIŞ"), branchValue(request.branchId), text.left(250)})
          && query.exec(
              QStringLiteral("INSERT INTO FATISL (BFIYAT, ARATOPLAM, FBFIYAT, FATID, "
                             "STOKID, KDV, ADET, FADET, ACIKLAMA) VALUES (?, ?, ?, ?, "
                             "-1, ?, 1, 1, ?)"),
              {amounts.net, amounts.net, amounts.net, key.value, SaleVatRate, text.left(200)});
    if (!written) {
        invoice.error = query.failure().text;
        return invoice;
    }
    // The id and number are filled in only after the commit succeeds; on any error invoiceId stays
    // unset and the error text is set.
    if (!transaction.commit()) {
        invoice.error = TranslateText(QStringLiteral("Fatura kaydı tamamlanamadı (COMMIT)"));
        return invoice;
    }
    invoice.invoiceId = key.value;
    invoice.number = QString::number(number.value);
    return invoice;
}
