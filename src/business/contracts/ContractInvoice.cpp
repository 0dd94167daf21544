/*
 * Issues the sale invoice of the contract row the data set is on. A FATID already stored is
 * returned as it is. Otherwise the function finds a connection, the member's account and a price,
 * and asks the user. It then has WriteSaleInvoice write the invoice and posts the new FATID to the
 * contract, both inside one RunSaveTransaction. The data set must be active and either on a row or
 * inserting one.
 */
#include "business/contracts/ContractInvoice.h"

#include "business/contracts/ContractData.h"
#include "business/contracts/ContractRules.h"
#include "business/shared/DataModule.h"
#include "core/Formats.h"
#include "core/Prompts.h"
#include "core/SDM.h"
#include "core/Translate.h"
#include "core/dataset/SaveTransaction.h"
#include "core/db/Statements.h"

#include <cmath>

int IssueContractInvoice(TDDSet &contracts)
{
    // An empty data set is accepted only while a new row is being inserted, because the values
    // read below come from that row.
    if (!contracts.isActive()
        || (contracts.isEmpty() && contracts.state() != TDDSet::State::Insert))
        throw EException(TranslateText(QStringLiteral("Kayıt Yok!")));
    const QVariant current = contracts.value(QStringLiteral("FATID"));
    // NULL or 0 means there is no invoice yet. Any other id is returned without writing anything,
    // so calling this twice never makes a second invoice.
    if (!current.isNull() && current.toInt() != 0)
        return current.toInt();
    // The data set's own connection comes first, then the global FSDM database.
    TVorlindDB *db = contracts.connection() ? contracts.connection() : (FSDM ? FSDM->DB : nullptr);
    if (!db)
        throw EException(TranslateText(QStringLiteral("Veritabanı bağlantısı yok")));
    const QVariant member = contracts.value(QStringLiteral("UYEID"));
    const QVariant account = MemberAccountOf(*db, member);
    if (account.isNull())
        throw EException(NoMemberAccountText());
    const double price = contracts.value(QStringLiteral("SATISFIYAT")).toDouble();
    // The price is rounded to whole units before the test, so 0.4 counts as no price while 0.5
    // rounds to 1 and passes.
    if (std::round(price) <= 0)
        throw EException(NoSalePriceText());
    // Declining returns 0 before anything has been written.
    if (!Prompts().askConfirm(TranslateText(QStringLiteral("Faturası Yok Hazırlansın mı ?"))))
        return 0;

    SaleInvoiceRequest request;
    request.accountId = account;
    request.price = price;
    request.currency = contracts.value(QStringLiteral("SATISDOVIZ")).toString();
    request.memberName = MemberDisplayName(*db, member);
    request.branchId = StandardBranchId;
    request.today = ProgramDate();

    // Taken before the transaction, because the post inside it changes the state.
    const bool wasEditing = contracts.state() != TDDSet::State::Browse;
    RunSaveTransaction(*db, {&contracts}, [&] {
        const SaleInvoice invoice = WriteSaleInvoice(*db, request);
        if (!invoice.ok())
            throw EException(TranslateText(QStringLiteral("Fatura yazılamadı: ")) + invoice.error);
        // A browsing row is put into edit so FATID can be set. A row already in edit or insert is
        // posted with what was typed.
        if (contracts.state() == TDDSet::State::Browse && !contracts.edit())
            throw EException(contracts.lastError().text);
        contracts.setValue(QStringLiteral("FATID"), invoice.invoiceId);
        if (!contracts.post())
            throw EException(contracts.lastError().text);
    });
    // A contract that was being edited stays in edit.
    if (wasEditing)
        contracts.edit();
    // Read back from the row, since the invoice value exists only inside the transaction body.
    return contracts.value(QStringLiteral("FATID")).toInt();
}
