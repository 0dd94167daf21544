/*
 * Holds the contract form's command handlers. The choosing handlers open another form, read
 * SelectedValue once it closes, and write the chosen key into tDBG through editRecord, which puts
 * a shown contract into edit. The member and salesperson handlers call namesChanged after the form
 * closes, so the lookups read the names again. Balance, statement and invoice handlers work on the
 * member account from memberAccount() and the database from connection(). UyeSecExecute puts the
 * member marking and the field change inside one RunSaveTransaction over tDBG.
 */
#include "business/contracts/ui/DTSozlesme2.h"

#include "business/contracts/ContractData.h"
#include "business/contracts/ContractInvoice.h"
#include "business/contracts/ContractRules.h"
#include "core/Money.h"
#include "core/Prompts.h"
#include "core/SDM.h"
#include "core/Session.h"
#include "core/Translate.h"
#include "core/dataset/SaveTransaction.h"
#include "core/db/Statements.h"
#include "security/Passwords.h"
#include "stdforms/ui/FormOpeners.h"
#include "stdforms/ui/FormRegistry.h"

#include <QLineEdit>

// The commands of the contract form: the member, the salesperson, the room, the invoice, the
// balance, the statement, the form's settings and deleting.

namespace {

// Null gives an empty string and any other value its integer text. For example, 42 gives "42",
// used in filters such as "MID=42".
QString keyText(const QVariant &value)
{
    return value.isNull() ? QString() : QString::number(value.toInt());
}

} // namespace

// Returns true when already editing. Returns false when YetkiYenile is false, when the dataset is
// closed or empty, or when edit() fails without an error. A failure that carries an error is
// thrown instead.
bool TFDTSozlesme2::editRecord()
{
    if (dsDBG->isEditing())
        return true;
    if (!YetkiYenile || !tDBG->isActive() || tDBG->isEmpty())
        return false;
    if (!tDBG->edit()) {
        if (tDBG->lastError().failed())
            throw EException(tDBG->lastError().text);
        return false;
    }
    return true;
}

void TFDTSozlesme2::namesChanged(const QString &editor)
{
    // The names are read again by key for the record and the rows on screen.
    if (auto *combo = Panel3->findChild<TDBLookupCombo *>(editor))
        combo->reloadList();
    // Repaints the list so its lookup columns show the names read again.
    DBG->viewport()->update();
}

QVariant TFDTSozlesme2::memberAccount() const
{
    // Maps the contract's UYEID to the member's account. This throws when no database is
    // available.
    return MemberAccountOf(connection(), tDBG->value(QStringLiteral("UYEID")));
}

void TFDTSozlesme2::UyeSecExecute()
{
    const int result = SelectFromStdForm(QStringLiteral("TFDTUye"));
    const QString chosen = SelectedValue.trimmed();
    namesChanged(QStringLiteral("UYEADI"));
    // This check comes after namesChanged, so names refresh even when nothing was chosen. These
    // handlers treat 99 as the result of a choice.
    if (result != 99 || chosen.isEmpty())
        return;
    TVorlindDB &db = connection();
    const QVariant member = chosen.toInt();
    // Read before editRecord changes the state. It decides whether to post inside the transaction
    // and whether to edit again afterwards.
    const bool browsing = !dsDBG->isEditing();
    // A refused confirmation, a failed marking or a record that cannot be edited each throws
    // before UYEID is set.
    RunSaveTransaction(db, {tDBG}, [&] {
        if (!IsMarkedMember(db, member)) {
            if (!AskConfirm(TranslateText(QStringLiteral(
                    "Seçilen Kişi Derev Ozira Üyesi olarak işaretlenektir. Emin misiniz?"))))
                throw EException(TranslateText(
                    QStringLiteral("Derev Ozira üyesi olarak işaretlenmeden seçilemez.")));
            QString error;
            if (!MarkAsMember(db, member, &error))
                throw EException(error);
        }
        if (!editRecord())
            throw EAbort();
        tDBG->setValue(QStringLiteral("UYEID"), member);
        // A contract that was only shown is saved with its member at once; one being typed is
        // saved with the rest.
        if (browsing && !tDBG->post())
            throw EException(tDBG->lastError().text);
    });
    // After the post the contract is browsing, so it is put back into edit for the user.
    if (browsing)
        editRecord();
}

void TFDTSozlesme2::KartAcExecute()
{
    // The member key is read only when a record exists or one is being typed; otherwise it stays
    // null.
    const QVariant member = tDBG->isActive() && (dsDBG->isEditing() || !tDBG->isEmpty())
                                ? tDBG->value(QStringLiteral("UYEID"))
                                : QVariant();
    // A member of 0 counts as none, the same as null, and leads to the new-member path below.
    if (!member.isNull() && member.toInt() != 0) {
        OpenStdForm(QStringLiteral("TFDTUye"), 1, QStringLiteral("MID=") + keyText(member), true);
        namesChanged(QStringLiteral("UYEADI"));
        return;
    }
    const int result = OpenStdForm(QStringLiteral("TFDTUye"), -1, QString(), true);
    const QString chosen = SelectedValue.trimmed();
    namesChanged(QStringLiteral("UYEADI"));
    // Unlike the choosing forms, here a result of 1 counts. UYEID is filled only when a key came
    // back and the contract can be edited.
    if (result == 1 && !chosen.isEmpty() && editRecord())
        tDBG->setValue(QStringLiteral("UYEID"), chosen.toInt());
}

bool TFDTSozlesme2::chooseInto(const QString &field, const QString &key)
{
    if (key.isEmpty() || !editRecord())
        return false;
    tDBG->setValue(field, key);
    return true;
}

void TFDTSozlesme2::SaticiSecExecute()
{
    const bool chosen = SelectFromStdForm(QStringLiteral("TFDTPersonel")) == 99;
    const QString key = SelectedValue.trimmed();
    // Names are refreshed whether or not a salesperson was chosen.
    namesChanged(QStringLiteral("SATICI"));
    if (chosen)
        chooseInto(QStringLiteral("SATICIID"), key);
}

void TFDTSozlesme2::OdaSecExecute()
{
    // The room number goes into ODANO as text, and no names are refreshed.
    if (SelectFromStdForm(QStringLiteral("TFDTODADURUM")) == 99)
        chooseInto(QStringLiteral("ODANO"), SelectedValue.trimmed());
}

void TFDTSozlesme2::FaturaKesExecute()
{
    dsDBG->updateRecord();
    const int invoice = IssueContractInvoice(*tDBG);
    // A result of 0 means no invoice was issued, so neither the balance nor the invoice form is
    // touched.
    if (invoice == 0)
        return;
    showBalance();
    // The invoice form opens only when its class is registered, but the balance is refreshed
    // either way.
    if (IsFormClassRegistered(QStringLiteral("TFDTFatura")))
        OpenStdForm(QStringLiteral("TFDTFatura"), 1,
                    QStringLiteral("FATID=0") + QString::number(invoice), true);
}

void TFDTSozlesme2::showBalance()
{
    const std::optional<double> balance
        = ContractBalance(connection(), memberAccount(), tDBG->value(QStringLiteral("KONTRATID")));
    // A missing balance becomes an error rather than being shown as zero.
    if (!balance)
        throw EException(TranslateText(QStringLiteral("Bakiye okunamadı")));
    BAKIYE->setText(FormatBalanceBA(2, *balance));
}

void TFDTSozlesme2::BakiyeExecute()
{
    // A new contract being typed passes the check even while the dataset is empty.
    if (!tDBG->isActive() || (tDBG->isEmpty() && !dsDBG->isEditing()))
        throw EException(TranslateText(QStringLiteral("Kayıt Yok!")));
    showBalance();
}

void TFDTSozlesme2::EkstreExecute()
{
    // Returns without a message when the statement form is missing or there is no contract.
    if (!IsFormClassRegistered(QStringLiteral("TFCARIDETAY")) || !tDBG->isActive()
        || (tDBG->isEmpty() && !dsDBG->isEditing()))
        return;
    OpenStdForm(QStringLiteral("TFCARIDETAY"), 0,
                QStringLiteral("CARIID=0") + keyText(memberAccount()), true);
}

void TFDTSozlesme2::FormCalismaParametreleriExecute()
{
    if (!AskSystemPassword())
        return;
    // The filter keeps this program's settings whose section contains "Derev Ozira", with both
    // values passed through SQLQuote. The cache is then cleared so changed settings are read
    // again.
    OpenStdForm(QStringLiteral("TFConfig"), 0,
                QStringLiteral("PROGNAME=") + SQLQuote(ProgramName)
                    + QStringLiteral(" AND SECTIONSTR LIKE ")
                    + SQLQuote(QStringLiteral("%Derev Ozira%")),
                true);
    if (FSDM)
        FSDM->ConfigCacheClear();
}

void TFDTSozlesme2::ASilExecute()
{
    // Only a contract actually shown is checked; with no record, control goes straight to the
    // standard delete.
    if (tDBG->isActive() && !tDBG->isEmpty() && ContractDeletionForbidden())
        throw EException(DeletionForbiddenText());
    TFStdDev::ASilExecute();
}
