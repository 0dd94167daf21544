/*
 * Builds the user editor on the USER rows chosen by UserRowsFilter. It has a record page of user
 * fields, a group row whose edit and lookup both bind GRUBU, and a flag box. The group button and
 * the password command both work on the current row of tDBG. The password is written by USERID
 * straight through StoreUserPassword, not through the data set, so the record must not be in edit
 * when it is given.
 */
#include "security/ui/UserSimple.h"

#include "core/Prompts.h"
#include "core/SDM.h"
#include "core/Translate.h"
#include "core/db/SqlQuery.h"
#include "core/db/Statements.h"
#include "security/Passwords.h"
#include "security/UserRules.h"
#include "security/ui/UpperCaseEdit.h"
#include "security/ui/UserEditorParts.h"
#include "stdforms/ui/FormOpeners.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>

namespace {

// The language codes of the setup database; none when it cannot be read.
QStringList languageCodes()
{
    // Returns an empty list when FSDM, its DBSetup or the query fails, so the language combo
    // simply offers no choices. Each code is trimmed and upper-cased.
    QStringList codes;
    if (!FSDM || !FSDM->DBSetup)
        return codes;
    SqlQuery query(*FSDM->DBSetup);
    if (!query.exec(QStringLiteral("SELECT LANGCODE FROM LANGCODE ORDER BY LANGCODE")))
        return codes;
    while (query.next())
        codes.append(query.value(0).toString().trimmed().toUpper());
    return codes;
}

} // namespace

TFUserSimple::TFUserSimple(QWidget *parent)
    : TFStdDev(parent)
{
    setWindowTitle(QStringLiteral("Kullanıcı Tanımları"));
    resize(900, 620);
    PrepareUserDataSet(*this, UserRowsFilter(), QStringLiteral("GRUBU"));
    ZorunluAlan = QStringLiteral("KODU,");
    // New rows are users (YGRUBU 0), the opposite of the group editor.
    tDBG->onNewRecord.add([](TDDSet &ds) {
        if (TField *group = ds.findField(QStringLiteral("YGRUBU")))
            group->setValue(0);
    });
    DBG->setColumns({GridColumn::text(QStringLiteral("KODU"), QStringLiteral("Kodu"), 90),
                     GridColumn::text(QStringLiteral("ADI"), QStringLiteral("Adı"), 180),
                     GridColumn::text(QStringLiteral("GOREVI"), QStringLiteral("Görevi"), 110),
                     GridColumn::text(QStringLiteral("DEPT"), QStringLiteral("Departman"), 110),
                     GridColumn::text(QStringLiteral("YETKISI"), QStringLiteral("Yetkisi"), 60),
                     GridColumn::text(QStringLiteral("DIL"), QStringLiteral("Dil"), 50),
                     GridColumn::text(QStringLiteral("GRUBU"), QStringLiteral("Grubu"), 90),
                     GridColumn::lookupOf(QStringLiteral("GRUPADI"), QStringLiteral("Grup Adı"),
                                          GroupNameList(), 160),
                     GridColumn::text(QStringLiteral("SKODU"), QStringLiteral("Şubeler"), 100)});
    BlockPrinting(*this);
    buildRecordPage();
    mnuSifreVer
        = addMenuItem(QString(), QStringLiteral("Şifre Ver"), [this] { SifreVerExecute(); });
    mnuSifreVer->setObjectName(QStringLiteral("mnuSifreVer"));
}

void TFUserSimple::buildRecordPage()
{
    EKODU = addText(QStringLiteral("&Kodu"), QStringLiteral("KODU"));
    EKODU->setObjectName(QStringLiteral("EKODU"));
    EKODU->setMaxLength(15);
    KeepUpperCase(EKODU);
    addText(QStringLiteral("&Adı"), QStringLiteral("ADI"))->setMaxLength(30);
    addText(QStringLiteral("&Görevi"), QStringLiteral("GOREVI"))->setMaxLength(15);
    addText(QStringLiteral("&Departman"), QStringLiteral("DEPT"))->setMaxLength(15);
    TDBComboBox *level
        = addCombo(QStringLiteral("&Yetkisi"), QStringLiteral("YETKISI"), LevelChoices(), true);
    level->setObjectName(QStringLiteral("CBYETKISI"));
    level->setMinimumWidth(0);
    level->setFixedWidth(70);
    addCombo(QStringLiteral("D&il"), QStringLiteral("DIL"), languageCodes())
        ->setObjectName(QStringLiteral("CBDIL"));

    // The group: its code, its name looked up from it, and the button that opens or chooses it.
    auto *groupRow = new QWidget(Panel3);
    auto *groupLayout = new QHBoxLayout(groupRow);
    groupLayout->setContentsMargins(0, 0, 0, 0);
    // EGRUBU and LGRUPADI bind the same GRUBU field. Typing a code changes the name shown, and
    // choosing a name writes its code.
    EGRUBU = new TDBEdit(dsDBG, QStringLiteral("GRUBU"), groupRow);
    EGRUBU->setObjectName(QStringLiteral("EGRUBU"));
    EGRUBU->setMaxLength(15);
    EGRUBU->setFixedWidth(110);
    KeepUpperCase(EGRUBU);
    LGRUPADI = new TDBLookupCombo(dsDBG, QStringLiteral("GRUBU"), GroupNameList(), groupRow);
    LGRUPADI->setObjectName(QStringLiteral("LGRUPADI"));
    LGRUPADI->setMinimumWidth(200);
    LGRUPADI->link()->setCaption(QStringLiteral("Grup Adı"));
    BtnGrup = new QPushButton(QStringLiteral("Grup"), groupRow);
    BtnGrup->setObjectName(QStringLiteral("BtnGrup"));
    groupLayout->addWidget(EGRUBU);
    groupLayout->addWidget(LGRUPADI, 1);
    groupLayout->addWidget(BtnGrup);
    EGRUBU->link()->setCaption(QStringLiteral("Grubu"));
    addEditor(QStringLiteral("G&rubu"), groupRow);
    // The click runs through runGuarded because BtnGrupClick can raise stops, for example from
    // RequireRight.
    connect(BtnGrup, &QPushButton::clicked, this,
            [this] { runGuarded([this] { BtnGrupClick(); }); });

    addText(QStringLiteral("Şu&beler"), QStringLiteral("SKODU"))->setMaxLength(50);
    // Entered as a number field with "0" given as its default text.
    addNumber(QStringLiteral("SubeID"), QStringLiteral("SUBEID"), QStringLiteral("0"));

    QList<ModuleColumn> flags{{QStringLiteral("YGRUBU"), QStringLiteral("YetkiGrubudur")},
                              {QStringLiteral("RAPORLAR"), QStringLiteral("Raporlama İzni")}};
    // YetkiGrubudur and Raporlama İzni come first, then the shared access flags, in one box.
    flags += AccessFlagColumns();
    QGroupBox *box = AddFlagBox(*this, Panel3, QStringLiteral("İzinler"), flags, 4);
    box->setObjectName(QStringLiteral("GBIzinler"));
    addEditor(QString(), box, 2);
}

void TFUserSimple::BtnGrupClick()
{
    // The code is read only when there is a current or new record. Trimming makes a code of spaces
    // count as no group.
    const QString group = tDBG->isActive() && (!tDBG->isEmpty() || dsDBG->isEditing())
                              ? tDBG->value(QStringLiteral("GRUBU")).toString().trimmed()
                              : QString();
    if (!group.isEmpty()) {
        // Opens the group editor on just that group, with the code quoted by SQLQuote. The name
        // list is reloaded afterwards, so a name changed there shows here.
        OpenStdForm(QStringLiteral("TFUserGrup"), 1, QStringLiteral("KODU=") + SQLQuote(group),
                    true);
        LGRUPADI->reloadList();
        return;
    }
    // Any result other than 99, or an empty choice, leaves the record untouched.
    if (SelectFromStdForm(QStringLiteral("TFUserGrup")) != 99 || SelectedValue.isEmpty())
        return;
    // A record in browse mode is put into edit, after the update right is checked, so the setValue
    // below has an edited record.
    if (!dsDBG->isEditing()) {
        RequireRight(YetkiYenile);
        AYenileExecute();
    }
    // Reloaded before the code is set, so a group created in the chooser is found by the lookup.
    LGRUPADI->reloadList();
    tDBG->setValue(QStringLiteral("GRUBU"), SelectedValue);
}

void TFUserSimple::SifreVerExecute()
{
    RequireRight(YetkiYenile);
    // The password is stored straight to the database by USERID, so unsaved edits must be saved
    // first.
    if (dsDBG->isEditing())
        RaiseStop(TranslateText(QStringLiteral("Şifre vermeden önce kaydı kaydediniz.")));
    if (!tDBG->isActive() || tDBG->isEmpty())
        RaiseStop(TranslateText(QStringLiteral("Kayıt Yok!")));
    const QString code = tDBG->value(QStringLiteral("KODU")).toString();
    QString password;
    QString repeat;
    // Both prompts are masked. Cancelling either one returns with nothing stored.
    if (!Prompts().askText(code + QStringLiteral(" : ")
                               + TranslateText(QStringLiteral("Yeni Şifre")),
                           QString(), &password, true)
        || !Prompts().askText(TranslateText(QStringLiteral("Yeni Şifre (Tekrar)")), QString(),
                              &repeat, true))
        return;
    // The sign-in field types in upper case: so is the password kept.
    password = UpperCaseText(password);
    // Both entries are upper-cased before comparing, so "abc" and "ABC" match.
    if (password != UpperCaseText(repeat))
        RaiseStop(TranslateText(
            QStringLiteral("Kontrol Amacıyla Girdiğiniz Yeni Şifre Yanlış; Lütfen Düzeltiniz.")));
    // An empty password removes the stored one, but only after confirmation.
    if (password.isEmpty()
        && !AskConfirm(QStringLiteral("Kullanıcının şifresi kaldırılacaktır; Emin misiniz ?")))
        return;
    const StoredPassword stored
        = StoreUserPassword(tDBG->connection() ? *tDBG->connection() : *FSDM->DB,
                            tDBG->value(QStringLiteral("USERID")).toInt(), password);
    if (!stored.ok)
        RaiseStop(TranslateText(QStringLiteral("Şifre kaydedilemedi")) + QStringLiteral(" : ")
                  + stored.error);
    // When the signed-in user changes their own password, the stored value is also kept in
    // FSDM->UserSifre.
    if (FSDM && code == FSDM->User)
        FSDM->UserSifre = stored.stored;
    ShowInfo(password.isEmpty() ? QStringLiteral("Kullanıcının şifresi kaldırıldı")
                                : QStringLiteral("Şifre kaydedildi"));
}
