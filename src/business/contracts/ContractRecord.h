#pragma once

#include <QDate>
#include <QString>
#include <QVariant>

#include <functional>

class TDDSet;

// The behaviour of a data set over DTKONTRAT2 (the contract form's record, or any other):
//
// - a new contract is dated today, recorded by the signed-in user, a sale (DURUMID 0), not
//   cancelled, in "TL";
// - choosing the property type or the sale kind prices it from the type (cash or instalment
//   price); a price or rate change computes the agency commission at a rate other than 0; a
//   room number fills the room's block, floor and flat;
// - every save needs a member, a property type and a price above zero, and a room that exists;
//   it numbers a contract without numbers ("S" / "D" + counter + 10000); turning the status to
//   cancelled (-1) is refused while the member's account has invoices or movements or the
//   reason is shorter than 10 characters, and marks the contract cancelled (IPTAL 1); leaving
//   that status clears the mark; later saves of a cancelled contract check nothing again;
// - deleting is refused by the setting, then by the account checks.
//
// Refusals stop the operation with EException (through `refuse`, which may first show the
// field), so the record stays in edit with everything typed.
struct ContractRecordOptions
{
    std::function<QDate()> today;            // default: the working date (ProgramDate)
    std::function<QVariant()> userId;        // default: the signed-in user's id
    std::function<bool()> deletionForbidden; // default: the setting (ContractDeletionForbidden)
    // Tells a refused field; must throw (default: EException with the message).
    std::function<void(const QString &field, const QString &message)> refuse;
};

void InstallContractRules(TDDSet &contracts, ContractRecordOptions options = {});

// A contract copied from another starts as a new sale: no numbers, no invoice, no cancellation,
// today's dates and the signed-in user as in InstallContractRules.
void ResetCopiedContract(TDDSet &contract, const ContractRecordOptions &options = {});
