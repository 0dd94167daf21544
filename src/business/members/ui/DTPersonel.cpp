/*
 * Runs the sales staff list and record form over DTPERSONEL. The list reads every column but PASS,
 * and its two lookup lists (staff, roles) are the same objects the record page's editors use.
 * Before a save, the problem mark checks the identity number, birth date and e-mail, and the typed
 * password is copied out of the box. After the row is written, the password is hashed and stored
 * by a separate UPDATE, and a new salesperson is added to the superior lookups. The password box
 * is enabled only while the record is edited, and it is cleared whenever it is not.
 */
#include "business/members/ui/DTPersonel.h"

#include "business/shared/BusinessSchema.h"
#include "business/shared/ListSearch.h"
#include "business/shared/ui/FieldProblemMark.h"
#include "business/shared/ui/ListSearchBox.h"
#include "core/PasswordHash.h"
#include "core/SDM.h"
#include "core/db/SqlQuery.h"
#include "core/db/Statements.h"
#include "core/db/VorlindDB.h"
#include "stdforms/ui/FormOpeners.h"
#include "stdforms/ui/FormRegistry.h"

#include <QLineEdit>

namespace {

// Skipped by ListColumns, so the hash never enters the list. Only storePassword writes this
// column.
const QString kPasswordColumn = QStringLiteral("PASS");

// The order of these rules decides which problem is reported first when several fields break their
// rules.
const QList<FieldRule> &staffRules()
{
    static const QList<FieldRule> rules{{QStringLiteral("TCKIMLIKNO"), FieldRuleKind::TcKimlikNo},
                                        {QStringLiteral("DOGUMTARIHI"), FieldRuleKind::BirthDate},
                                        {QStringLiteral("EMAIL"), FieldRuleKind::Email}};
    return rules;
}

// Gives the current row's ID as decimal text for the filters of the menu jumps, e.g. ID 42 gives
// "42". It is empty when the set is closed, has no rows or ID is NULL.
QString currentId(const TDDSet &ds)
{
    if (!ds.isActive() || ds.isEmpty())
        return {};
    const QVariant id = ds.value(QStringLiteral("ID"));
    return id.isNull() ? QString() : QString::number(id.toInt());
}

} // namespace

QStringList TFDTPersonel::ListColumns()
{
    // Collects the DTPERSONEL columns in schema order with PASS left out, then appends the
    // upgrade-step columns. The contains() check keeps a column that is in both from being listed
    // twice.
    QStringList columns;
    for (const BusinessTable &table : BusinessTables()) {
        if (table.name != QLatin1String("DTPERSONEL"))
            continue;
        for (const ColumnDef &column : table.columns) {
            if (column.name != kPasswordColumn)
                columns.append(column.name);
        }
    }
    // Added to older tables by the upgrade steps.
    for (const ColumnStep &step : LaterColumnSteps()) {
        if (step.table != QLatin1String("DTPERSONEL"))
            continue;
        for (const ColumnDef &column : step.columns) {
            if (!columns.contains(column.name))
                columns.append(column.name);
        }
    }
    return columns;
}

TFDTPersonel::TFDTPersonel(QWidget *parent)
    : TFStdDev(parent)
    , m_mark(new FieldProblemMark(this))
{
    setWindowTitle(QStringLiteral("Satış Personelleri"));
    resize(1100, 700);
    tDBG->eTableName = QStringLiteral("DTPERSONEL");
    // tDBG reads only these names, joined as "ID,AD,SOYAD,...", so the password column never
    // reaches the data set.
    tDBG->eColumns = ListColumns().join(QLatin1Char(','));

    // The BAGLIOLDUGU grid column holds this list, and buildRecordPage reaches it through
    // DBG->columns(). The afterPost hook reloads it for both.
    const auto staff = std::make_shared<LookupList>(
        QStringLiteral("SELECT ID, ADSOYAD FROM VW_DTPERSONELLOOKUP ORDER BY ")
            + TurkishOrder(QStringLiteral("ADSOYAD")),
        QStringLiteral("ID"), QStringLiteral("ADSOYAD"));
    const auto roles = std::make_shared<LookupList>(
        QStringLiteral("SELECT ID, ADI FROM DTGOREVLER ORDER BY SIRA, ")
            + TurkishOrder(QStringLiteral("ADI")),
        QStringLiteral("ID"), QStringLiteral("ADI"));
    // buildRecordPage takes the staff and role lists from positions 7 and 6 of these columns. So
    // these columns must be set before it runs, and they must keep their places.
    DBG->setColumns(
        {GridColumn::text(QStringLiteral("ID"), QStringLiteral("No"), 60),
         GridColumn::text(QStringLiteral("AD"), QStringLiteral("Adı"), 140),
         GridColumn::text(QStringLiteral("SOYAD"), QStringLiteral("Soyadı"), 140),
         GridColumn::text(QStringLiteral("TCKIMLIKNO"), QStringLiteral("TC Kimlik No"), 110),
         GridColumn::text(QStringLiteral("CEPTEL1"), QStringLiteral("Cep Tel"), 120),
         GridColumn::text(QStringLiteral("EMAIL"), QStringLiteral("EMail"), 180),
         GridColumn::lookupOf(QStringLiteral("GOREVI"), QStringLiteral("Görevi"), roles, 140),
         GridColumn::lookupOf(QStringLiteral("BAGLIOLDUGU"), QStringLiteral("Bağlı Olduğu"), staff,
                              200),
         GridColumn::check(QStringLiteral("PASIF"), QStringLiteral("Pasif"))});
    // The full-name search expression needs the database dialect, so without an open database the
    // form has no search box.
    if (FSDM && FSDM->DB) {
        InstallListSearch(
            this,
            {FullNameExpression(FSDM->DB->dialect(), QStringLiteral("AD"), QStringLiteral("SOYAD")),
             QStringLiteral("TCKIMLIKNO"), QStringLiteral("CEPTEL1")},
            QStringLiteral("Ad soyad, TC kimlik no, cep"));
    }
    buildRecordPage();

    mnuUyelerim = addMenuItem(QString(), QStringLiteral("Üyelerim"), [this] { UyelerimExecute(); });
    mnuUyelerim->setObjectName(QStringLiteral("mnuUyelerim"));
    mnuSozlesmeler
        = addMenuItem(QString(), QStringLiteral("Sözleşmeler"), [this] { SozlesmelerExecute(); });
    mnuSozlesmeler->setObjectName(QStringLiteral("mnuSozlesmeler"));
    // The item is hidden when the contracts form is not registered. SozlesmelerExecute checks the
    // same thing again for a direct call.
    mnuSozlesmeler->setVisible(IsFormClassRegistered(QStringLiteral("TFDTSozlesme2")));

    tDBG->beforePost.add([this](TDDSet &) {
        m_mark->check(staffRules());
        // (the box empties when the record leaves edit state, before the row is written)
        m_typedPassword = PASS->text();
    });
    tDBG->afterPost.add([this, staff](TDDSet &ds) {
        // The row is already written at this point, so a new record's ID exists for
        // storePassword's UPDATE.
        storePassword();
        // A new salesperson is at once one of the superiors to choose from.
        if (staff->rowOf(ds.value(QStringLiteral("ID"))) < 0) {
            staff->reload();
            // Each lookup combo on the record page that holds this very list object is told to
            // reload. The combos are matched by comparing list pointers.
            for (TDBLookupCombo *combo : Panel3->findChildren<TDBLookupCombo *>()) {
                if (combo->list() == staff.get())
                    combo->reloadList();
            }
        }
    });
    // A typed password belongs to the record it was typed for.
    connect(dsDBG, &TDataSource::stateChanged, this, [this] {
        // A read-only set also keeps the box disabled, so no password can be typed for it.
        const bool editing = dsDBG->isEditing() && !dsDBG->isReadOnly();
        PASS->setEnabled(editing);
        if (!editing)
            PASS->clear();
    });
}

void TFDTPersonel::storePassword()
{
    // The password is copied and the member cleared before any work, so a failed hash or UPDATE
    // cannot leave it to be written on the next post.
    const QString typed = m_typedPassword;
    m_typedPassword.clear();
    // An empty box leaves the stored hash as it is; only typed text replaces it.
    if (typed.isEmpty())
        return;
    const std::optional<QString> hash = HashPassword(typed);
    if (!hash)
        throw EException(PasswordHashFailedText());
    // The ID is read from the row just posted. The hash goes in as a bound parameter next to it.
    const QVariant id = tDBG->value(QStringLiteral("ID"));
    SqlQuery update(*tDBG->connection());
    if (!update.exec(QStringLiteral("UPDATE DTPERSONEL SET PASS = ? WHERE ID = ?"), {*hash, id}))
        throw EException(QStringLiteral("Şifre kaydedilemedi: ") + update.failure().text);
}

void TFDTPersonel::BtnVazgecClick()
{
    // PASS is not a field of the record, so modified() stays false when only a password was typed.
    // This case gets the discard question, and a refusal keeps the edit going.
    if (!PASS->text().isEmpty() && !tDBG->modified()) {
        if (!confirmDiscard())
            return;
        PASS->clear();
    }
    TFStdDev::BtnVazgecClick();
}

void TFDTPersonel::UyelerimExecute()
{
    // The filter text is "SATICIID=0" followed by the ID, e.g. ID 42 gives "SATICIID=042". With no
    // current row it reads "SATICIID=0".
    OpenStdForm(QStringLiteral("TFDTUye"), 0,
                QStringLiteral("MID IN (SELECT UYEID FROM DTKONTRAT2 WHERE SATICIID=0")
                    + currentId(*tDBG) + QLatin1Char(')'),
                true);
}

void TFDTPersonel::SozlesmelerExecute()
{
    // The menu item is already hidden in this case; the check here covers a direct call.
    if (!IsFormClassRegistered(QStringLiteral("TFDTSozlesme2")))
        return;
    OpenStdForm(QStringLiteral("TFDTSozlesme2"), 0, QStringLiteral("SATICIID=0") + currentId(*tDBG),
                true);
}
