#pragma once

#include <QDate>
#include <QString>
#include <QVariant>

#include <optional>

class TVorlindDB;

// What a contract reads and writes around its own row: the property type's price, the room's
// place, the member's name and account, the checks on that account, the contract's balance
// and the sale invoice. Every value is bound; a statement that fails is reported in the result.

// The price of property type `typeId` for the sale kind (PriceColumn); 0 when the type has no
// row or no price.
double PropertyTypePrice(TVorlindDB &db, const QVariant &typeId, int saleKind);

// Where a room is: its block, floor and flat.
struct RoomPlace
{
    QVariant block;
    QVariant floor;
    QVariant flat;
};
// nullopt when there is no room with that number (or it cannot be read).
std::optional<RoomPlace> FindRoom(TVorlindDB &db, const QString &room);

// The member's current account (CARIID of MISAFIR); NULL when it has none.
QVariant MemberAccountOf(TVorlindDB &db, const QVariant &memberId);
// The member's name as the contract shows it (ADSOYAD of VW_DTUYELOOKUP); empty when the guest
// is not a member.
QString MemberDisplayName(TVorlindDB &db, const QVariant &memberId);
// The guest is marked as a member (DEREVOZIRA = 1).
bool IsMarkedMember(TVorlindDB &db, const QVariant &memberId);
// Marks the guest as a member; false with `error` when the row could not be written.
bool MarkAsMember(TVorlindDB &db, const QVariant &memberId, QString *error);

// A contract or file number no contract holds yet, or the error text that stopped the draw.
struct ContractNumberDraw
{
    QString number;
    QString error;
    bool ok() const { return !number.isEmpty(); }
};
// Draws `counter` and gives `prefix` + (value + 10000) for DTKONTRAT2's column `field`. A
// number already held by a contract (brought in from elsewhere) is not given again: the counter
// is moved past the highest number of that prefix in the column and drawn once more.
ContractNumberDraw DrawContractNumber(TVorlindDB &db, const QString &field, const QString &counter,
                                      QChar prefix);

// Why the contract of `memberId` cannot be cancelled, checked in this order: the member's
// account has an invoice, it has movements, the reason is shorter than 10 characters. Empty
// when it can. A check that cannot be run refuses with its error.
QString CancellationRefusal(TVorlindDB &db, const QVariant &memberId, const QString &reason);
// Why it cannot be deleted: the setting forbids it, the account has an invoice, movements.
QString DeletionRefusal(TVorlindDB &db, const QVariant &memberId, bool forbiddenBySetting);
// The setting "Derev Ozira Sozlesme" / "Sozlesmeler Silinemez" (default "1") forbids deleting.
bool ContractDeletionForbidden();

// The debit-minus-credit total of the member's realised movements that were planned for this
// contract, added exactly to the cent (0 when there are none); nullopt when it cannot be read.
std::optional<double> ContractBalance(TVorlindDB &db, const QVariant &accountId,
                                      const QVariant &contractId);

// The sale invoice of a contract: one header and one line of the price at 8 % VAT, with the
// totals (SaleInvoiceAmountsOf) written at once, so the invoice equals the price to the cent.
struct SaleInvoiceRequest
{
    QVariant accountId;
    double price = 0;
    QString currency;   // the contract's currency code
    QString memberName; // the title, and the text of the header and the line
    QVariant branchId;  // SUBEID
    QDate today;
};
struct SaleInvoice
{
    int invoiceId = 0;
    QString number; // FATNO
    QString error;
    bool ok() const { return invoiceId > 0; }
};
// Draws the number ("Genel Fatura No") and the key ("FATURA") and writes the header and its
// line in one transaction (inside the caller's, when one is open).
SaleInvoice WriteSaleInvoice(TVorlindDB &db, const SaleInvoiceRequest &request);
