/*
 * Runs the member card over the MISAFIR table, limited to rows with DEREVOZIRA = 1, and links each
 * member to a current account in KPM_CARI. New rows and every save set DEREVOZIRA to 1, and each
 * save checks VATNO, the birth date and the e-mail through the problem mark. After a save the row
 * is read again, since the database may have given it an account, and the account lookup is
 * reloaded when it lacks that account's title. The account actions first write the member's
 * pending edits, asking what to do when the account was cleared. Creating an account and linking
 * it happen in one transaction.
 */
#include "business/members/ui/DTUye.h"

#include "business/members/MemberAccount.h"
#include "business/shared/ListSearch.h"
#include "business/shared/ui/FieldProblemMark.h"
#include "business/shared/ui/ListSearchBox.h"
#include "core/Prompts.h"
#include "core/SDM.h"
#include "core/Translate.h"
#include "core/db/Statements.h"
#include "core/db/VorlindDB.h"
#include "stdforms/ui/FormOpeners.h"
#include "stdforms/ui/FormRegistry.h"

namespace {

// Used as the set's filter, so guests that are not members never appear in the list.
const QString kMemberFilter = QStringLiteral("DEREVOZIRA=1");

// The values a rule refuses: identity number, e-mail, birth date.
const QList<FieldRule> &memberRules()
{
    // VATNO holds the TC kimlik number here and follows those rules. The list's order decides
    // which problem is reported first.
    static const QList<FieldRule> rules{{QStringLiteral("VATNO"), FieldRuleKind::TcKimlikNo},
                                        {QStringLiteral("DOGUMTARIHI"), FieldRuleKind::BirthDate},
                                        {QStringLiteral("EMAIL"), FieldRuleKind::Email}};
    return rules;
}

// Accounts are many (one per member): their titles are read by key and searched on the server.
std::shared_ptr<LookupList> accountList()
{
    // Each title is read by its CARIID, and search runs against UNVANI on the server.
    return LookupList::OnServer(QStringLiteral("KPM_CARI"), QStringLiteral("CARIID"),
                                QStringLiteral("UNVANI"),
                                FoldedLookupSearch(QStringLiteral("UNVANI")));
}

int idOf(const QVariant &value)
{
    // NULL and 0 both come out as 0, so callers test for "no account" or "no member" with a single
    // comparison.
    return value.isNull() ? 0 : value.toInt();
}

} // namespace

TFDTUye::TFDTUye(QWidget *parent)
    : TFStdDev(parent)
    , m_mark(new FieldProblemMark(this))
{
    setWindowTitle(QStringLiteral("Derev Ozira Üye Kartı"));
    resize(1200, 740);
    tDBG->eTableName = QStringLiteral("MISAFIR");
    tDBG->eFilter = kMemberFilter;
    // LCARI stays null until buildRecordPage creates it; the afterPost hook checks for null.
    LCARI = nullptr;
    // buildList must run first: the record page's account lookup uses the list of the grid's last
    // column.
    buildList();
    buildRecordPage();

    mnuCariKarti
        = addMenuItem(QString(), QStringLiteral("Cari Kartı"), [this] { CariKartiExecute(); });
    mnuCariKarti->setObjectName(QStringLiteral("mnuCariKarti"));
    mnuCariHesap
        = addMenuItem(QString(), QStringLiteral("Cari Hesap"), [this] { CariHesapExecute(); });
    mnuCariHesap->setObjectName(QStringLiteral("mnuCariHesap"));
    mnuSozlesmeleri
        = addMenuItem(QString(), QStringLiteral("Sözleşmeleri"), [this] { SozlesmeleriExecute(); });
    mnuSozlesmeleri->setObjectName(QStringLiteral("mnuSozlesmeleri"));
    // The statement and the contracts open once their forms are part of the program.
    mnuCariHesap->setVisible(IsFormClassRegistered(QStringLiteral("TFCARIDETAY")));
    mnuSozlesmeleri->setVisible(IsFormClassRegistered(QStringLiteral("TFDTSozlesme2")));

    // A new row starts as a member.
    tDBG->onNewRecord.add([](TDDSet &ds) { ds.setValue(QStringLiteral("DEREVOZIRA"), 1); });
    tDBG->beforePost.add([this](TDDSet &) { beforeMemberPost(); });
    // The trigger may have given the member an account and a web user: shown at once.
    tDBG->afterPost.add([this](TDDSet &ds) {
        // The row is reread so that a CARIID or web user set by the trigger shows at once.
        ds.RefreshRecord();
        const QVariant account = ds.value(QStringLiteral("CARIID"));
        // Only an account whose title the lookup does not know causes a reload, so ordinary saves
        // do not reread the account list.
        if (LCARI && !account.isNull() && LCARI->list()->textOf(account).isEmpty())
            LCARI->reloadList();
    });
}

void TFDTUye::buildList()
{
    const std::shared_ptr<LookupList> accounts = accountList();
    DBG->setColumns({GridColumn::text(QStringLiteral("MID"), QStringLiteral("Üye No"), 70),
                     GridColumn::text(QStringLiteral("AD"), QStringLiteral("Üye Adı"), 150),
                     GridColumn::text(QStringLiteral("SOYAD"), QStringLiteral("Soyadı"), 150),
                     GridColumn::text(QStringLiteral("VATNO"), QStringLiteral("TC KimlikNo"), 110),
                     GridColumn::text(QStringLiteral("TEL2"), QStringLiteral("Cep"), 120),
                     GridColumn::text(QStringLiteral("TEL1"), QStringLiteral("Telefon"), 120),
                     GridColumn::text(QStringLiteral("EMAIL"), QStringLiteral("EMail"), 230),
                     GridColumn::text(QStringLiteral("SEHIR"), QStringLiteral("Şehir"), 110),
                     GridColumn::text(QStringLiteral("UYRUK"), QStringLiteral("Uyruk"), 60),
                     GridColumn::lookupOf(QStringLiteral("CARIID"), QStringLiteral("Cari Hesap"),
                                          accounts, 200)});
    // Each time the set opens, AD, SOYAD and VATNO get these display labels. A field the set does
    // not have is skipped.
    tDBG->afterOpen.add([](TDDSet &ds) {
        const QList<std::pair<const char *, QString>> labels{
            {"AD", QStringLiteral("Üye Adı")},
            {"SOYAD", QStringLiteral("Soyadı")},
            {"VATNO", QStringLiteral("TC KimlikNo")}};
        for (const auto &[name, label] : labels) {
            if (TField *f = ds.findField(QLatin1String(name)))
                f->displayLabel = label;
        }
    });
    if (FSDM && FSDM->DB) {
        const SqlDialect &dialect = FSDM->DB->dialect();
        // The search covers the full name built by the dialect, VATNO and the mobile number TEL2.
        EAra = InstallListSearch(
            this,
            {FullNameExpression(dialect, QStringLiteral("AD"), QStringLiteral("SOYAD")),
             QStringLiteral("VATNO"), QStringLiteral("TEL2")},
            QStringLiteral("Ad soyad, TC kimlik no, cep"));
    } else {
        // Without an open database there is no search box, and EAra stays null.
        EAra = nullptr;
    }
}

// Saving ----------------------------------------------------------------------------------

void TFDTUye::AKaydetExecute()
{
    // Editor values are moved into the record first, so the CARIID comparison sees what is on
    // screen.
    dsDBG->updateRecord();
    // A Cancel answer throws EAbort from here, so the base save never runs.
    if (dsDBG->isEditing())
        confirmClearedAccount();
    TFStdDev::AKaydetExecute();
}

void TFDTUye::beforeMemberPost()
{
    // A guest saved here is a member, whatever its check box says.
    tDBG->setValue(QStringLiteral("DEREVOZIRA"), 1);
    // The rules are checked after the flag is set, on the values about to be written.
    m_mark->check(memberRules());
}

// An account cleared with "X" stays in the books without its member once the trigger gives
// the member a new one: the user decides.
void TFDTUye::confirmClearedAccount()
{
    // Only an edited existing row has an old account to lose; a new row is never asked.
    if (tDBG->state() != TDDSet::State::Edit)
        return;
    const QVariant before = tDBG->oldValue(QStringLiteral("CARIID"));
    // Asks only when the row had an account and now has none, e.g. old 120 and new NULL. Replacing
    // one account with another is not asked.
    if (idOf(before) == 0 || idOf(tDBG->value(QStringLiteral("CARIID"))) != 0)
        return;
    // With no title for the old account, there is nothing to name, and the save goes on without a
    // question.
    const QString title = AccountTitle(*tDBG->connection(), before);
    if (title.isEmpty())
        return;
    const QString question
        = TranslateText(QStringLiteral("Üyenin cari hesabını kaldırdınız. Kaydedince üyeye yeni "
                                       "bir cari hesap açılacak; eski cari hesap (%1) üyesiz "
                                       "kalacaktır.\n\nEvet: yeni cari hesap açılsın\n"
                                       "Hayır: eski cari hesap kalsın\nİptal: kaydetme"))
              .arg(title);
    // Yes keeps the field cleared so a new account is opened on save. No puts the old id back.
    // Cancel throws EAbort, which stops the save.
    switch (Prompts().askYesNoCancel(question)) {
    case UserPrompts::Answer::Yes:
        return;
    case UserPrompts::Answer::No:
        tDBG->setValue(QStringLiteral("CARIID"), before);
        return;
    case UserPrompts::Answer::Cancel:
        throw EAbort();
    }
}

// The account work needs the member's row as it is on the screen.
void TFDTUye::saveBeforeAccountWork()
{
    // With nothing being edited there is nothing to write, and the account work uses the row as
    // stored.
    if (!dsDBG->isEditing())
        return;
    dsDBG->updateRecord();
    // Runs the same steps as a save (ZorunluAlanKontrol, the cleared-account question, then post).
    // A failed post throws its error text, so the account action stops before touching the
    // account.
    ZorunluAlanKontrol();
    confirmClearedAccount();
    if (!tDBG->post())
        throw EException(tDBG->lastError().text);
}

// Account ---------------------------------------------------------------------------------

void TFDTUye::openAccountCard(int accountId)
{
    // The account cards come with their own form; until then the account shows in "Cari Hesap".
    if (IsFormClassRegistered(QStringLiteral("TFKPMCARI")))
        OpenStdForm(QStringLiteral("TFKPMCARI"), 1,
                    QStringLiteral("CARIID=0") + QString::number(accountId), true);
}

void TFDTUye::CariKartiExecute()
{
    // An empty set passes only while a new record is being edited; saveBeforeAccountWork then
    // writes that record.
    if (!tDBG->isActive() || (tDBG->isEmpty() && !dsDBG->isEditing()))
        throw EException(TranslateText(QStringLiteral("Kayıt Yok!")));
    saveBeforeAccountWork();
    // Read after the save, so the value reflects what the trigger may have set.
    const int current = idOf(tDBG->value(QStringLiteral("CARIID")));
    if (current != 0) {
        openAccountCard(current);
        return;
    }
    // Declining leaves the member without an account and opens nothing.
    if (!AskConfirm(TranslateText(QStringLiteral("Cari Kartı Yok Açılsın mı ?"))))
        return;
    TVorlindDB &db = *tDBG->connection();
    // CreateMemberAccount, the edit and the post all run inside this transaction, so the account
    // and the member's CARIID are committed together.
    Transaction transaction(db);
    // E.g. member MID 7 gets a new account with some id, say 120. CARIID becomes 120, the row is
    // posted, and after the commit the card opens with "CARIID=0120".
    const AccountCreation created
        = CreateMemberAccount(db, tDBG->value(QStringLiteral("MID")).toInt());
    if (!created.ok())
        throw EException(TranslateText(QStringLiteral("Cari hesap açılamadı: ")) + created.error);
    // The member gets the account only together with it.
    if (!tDBG->edit())
        throw EException(tDBG->lastError().text);
    tDBG->setValue(QStringLiteral("CARIID"), created.accountId);
    // A failed post cancels the edit so the row does not stay in edit state, and it throws before
    // any commit.
    if (!tDBG->post()) {
        const QString error = tDBG->lastError().text;
        tDBG->cancel();
        throw EException(error);
    }
    // After a failed commit, the row is reread so the screen does not keep a CARIID that was never
    // committed.
    if (!transaction.commit()) {
        tDBG->RefreshRecord();
        throw EException(TranslateText(QStringLiteral("Cari hesap açılamadı (COMMIT)")));
    }
    // The lookup is reloaded so the new account's title shows in LCARI.
    LCARI->reloadList();
    openAccountCard(created.accountId);
}

void TFDTUye::CariHesapExecute()
{
    // account is 0 when the set is closed or the member has no account. In that case, or without
    // TFCARIDETAY, nothing opens.
    const int account = tDBG->isActive() ? idOf(tDBG->value(QStringLiteral("CARIID"))) : 0;
    if (account == 0 || !IsFormClassRegistered(QStringLiteral("TFCARIDETAY")))
        return;
    OpenStdForm(QStringLiteral("TFCARIDETAY"), 0,
                QStringLiteral("CARIID=0") + QString::number(account), true);
}

void TFDTUye::SozlesmeleriExecute()
{
    if (!tDBG->isActive() || !IsFormClassRegistered(QStringLiteral("TFDTSozlesme2")))
        return;
    // An empty set gives the filter "UYEID=0"; member 25 gives "UYEID=025".
    const QString member
        = tDBG->isEmpty() ? QString() : QString::number(idOf(tDBG->value(QStringLiteral("MID"))));
    OpenStdForm(QStringLiteral("TFDTSozlesme2"), 0, QStringLiteral("UYEID=0") + member, true);
}

void TFDTUye::CariSecExecute()
{
    int result = 0;
    // Uses the account form's selection when it is registered, otherwise a plain list of KPM_CARI
    // rows.
    if (IsFormClassRegistered(QStringLiteral("TFKPMCARI")))
        result = SelectFromStdForm(QStringLiteral("TFKPMCARI"));
    else
        result = OpenTableList(QStringLiteral("SELECT CARIID, KODU, UNVANI, TIP FROM KPM_CARI"),
                               QString(), QStringLiteral("Cari Hesaplar"));
    const QString chosen = SelectedValue;
    // The list is reloaded whatever the answer, so accounts added inside the picker get their
    // titles.
    LCARI->reloadList();
    // Only a result of 99 with a non-blank value links an account; anything else leaves CARIID as
    // it is.
    if (result != 99 || chosen.trimmed().isEmpty())
        return;
    // Outside edit state the row must first be opened for editing. If YetkiYenile is false or
    // edit() fails, the member stays unchanged.
    if (!dsDBG->isEditing() && (!YetkiYenile || !tDBG->edit()))
        return;
    // The value is trimmed before conversion, e.g. " 42 " becomes 42.
    tDBG->setValue(QStringLiteral("CARIID"), chosen.trimmed().toInt());
}

void TFDTUye::CariSilExecute()
{
    // With no row to act on, nothing happens.
    if (!tDBG->isActive() || (tDBG->isEmpty() && !dsDBG->isEditing()))
        return;
    if (!dsDBG->isEditing() && (!YetkiYenile || !tDBG->edit()))
        return;
    // Only the record's CARIID becomes NULL and nothing is asked here; confirmClearedAccount asks
    // when the record is saved.
    tDBG->setValue(QStringLiteral("CARIID"), QVariant());
}
