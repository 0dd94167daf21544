/*
 * Builds the rights editor on the USERD rows of one caption, copied from RightsEditFormCaption at
 * construction, so the opener must set it first. Each Filitrele rebuilds the list filter from the
 * row ids that FormRightsRowIds returns. The two add commands insert rows in the database and then
 * call Filitrele to show them. The row commands rewrite every right flag of the current row and
 * move to the next.
 */
#include "security/ui/YetkiTDev.h"

#include "core/Prompts.h"
#include "core/SDM.h"
#include "core/Translate.h"
#include "core/db/Statements.h"
#include "core/db/WaitCursor.h"
#include "security/RightsRows.h"
#include "security/ui/UserEditorParts.h"
#include "stdforms/FormHooks.h"
#include "stdforms/LookupList.h"

namespace {

TVorlindDB &connectionOf(const TDDSet &ds)
{
    // Falls back to FSDM->DB when the set has no connection of its own.
    return ds.connection() ? *ds.connection() : *FSDM->DB;
}

} // namespace

TFYetkiTDev::TFYetkiTDev(QWidget *parent)
    : TFStdDev(parent)
    , m_caption(RightsEditFormCaption)
{
    setWindowTitle(QStringLiteral("Yetki Tanımlama"));
    resize(1040, 560);
    CTSG = m_caption + QLatin1Char(' ') + TranslateText(QStringLiteral("Yetkileri"));
    tDBG->eTableName = QStringLiteral("USERD");
    // KODU is read a second time as GRUPADI, so the lookup column can turn the code into a name.
    tDBG->eColumns = (QStringList{QStringLiteral("USERDID"), QStringLiteral("KODU"),
                                  QStringLiteral("KODU AS GRUPADI"), QStringLiteral("FORM")}
                      + RightFlagColumns())
                         .join(QStringLiteral(", "));
    tDBG->eOrder = QStringLiteral("KODU");
    // Every new row is for the edited caption.
    tDBG->onNewRecord.add([this](TDDSet &ds) { ds.setValue(QStringLiteral("FORM"), m_caption); });
    // The looked-up name follows the code that was saved.
    tDBG->afterPost.add([](TDDSet &saved) { saved.RefreshRecord(); });

    // The lookup covers every USER row, users and groups alike, because a rights row's KODU can
    // name either.
    const auto holders
        = std::make_shared<LookupList>(QStringLiteral("SELECT KODU, ADI FROM [USER] ORDER BY ADI"),
                                       QStringLiteral("KODU"), QStringLiteral("ADI"));
    QList<GridColumn> columns{
        GridColumn::text(QStringLiteral("USERDID"), QString()).hidden(),
        GridColumn::text(QStringLiteral("KODU"), QStringLiteral("Grup Kodu"), 90),
        GridColumn::lookupOf(QStringLiteral("GRUPADI"), QStringLiteral("Grup Adı"), holders, 170),
        GridColumn::text(QStringLiteral("FORM"), QStringLiteral("Form Adı"), 220)};
    DBG->setColumns(columns + RightFlagGridColumns());

    mnuKullanicilariEkle = addMenuItem(QString(), QStringLiteral("Kullanıcıları Ekle"),
                                       [this] { KullanicilariEkleExecute(); });
    mnuKullanicilariEkle->setObjectName(QStringLiteral("mnuKullanicilariEkle"));
    mnuGruplariEkle = addMenuItem(QString(), QStringLiteral("Grupları Ekle"),
                                  [this] { GruplariEkleExecute(); });
    mnuGruplariEkle->setObjectName(QStringLiteral("mnuGruplariEkle"));
    mnuTumYetkileriVer = addMenuItem(QString(), QStringLiteral("Kullanıcıya Tüm Yetkileri Ver"),
                                     [this] { SetAllRightsOfRow(true); });
    mnuTumYetkileriVer->setObjectName(QStringLiteral("mnuTumYetkileriVer"));
    mnuTumYetkileriAl = addMenuItem(QString(), QStringLiteral("Kullanıcıdan Tüm Yetkileri Al"),
                                    [this] { SetAllRightsOfRow(false); });
    mnuTumYetkileriAl->setObjectName(QStringLiteral("mnuTumYetkileriAl"));
}

void TFYetkiTDev::Filitrele()
{
    QString error;
    const std::optional<QList<int>> ids = FormRightsRowIds(connectionOf(*tDBG), m_caption, &error);
    // A failed read gives RowIdFilter an empty list. The list is still refreshed, and only then is
    // the error raised.
    tDBG->eFilter = RowIdFilter(ids.value_or(QList<int>()));
    TFStdDev::Filitrele();
    if (!ids)
        RaiseStop(TranslateText(QStringLiteral("Yetkiler okunamadı")) + QStringLiteral(" : ")
                  + error);
}

void TFYetkiTDev::KullanicilariEkleExecute()
{
    addHolders(true);
}

void TFYetkiTDev::GruplariEkleExecute()
{
    addHolders(false);
}

void TFYetkiTDev::addHolders(bool users)
{
    RequireRight(YetkiEkle);
    if (!AskConfirm(
            users ? QStringLiteral("Listede Olmayan Kullanıcılar Eklenecektir; Emin misiniz ?")
                  : QStringLiteral("Listede Olmayan Gruplar Eklenecektir; Emin misiniz ?")))
        return;
    // Pending grid edits are settled before rows are inserted. A failure stops with the set's
    // error text.
    if (!tGrid->checkBrowseMode())
        RaiseStop(tGrid->lastError().text);
    RightsRowsAdded result;
    {
        WaitCursor wait;
        result = AddMissingHolders(connectionOf(*tDBG), m_caption,
                                   users ? RightsHolderKind::Users : RightsHolderKind::Groups);
    }
    if (!result.ok)
        RaiseStop(TranslateText(QStringLiteral("Yetkiler eklenemedi; hiçbir satır eklenmedi"))
                  + QStringLiteral(" : ") + result.error);
    // Reported as a stop after a successful call, naming the caption instead of the error text.
    if (!result.tooLong.isEmpty())
        RaiseStop(TranslateText(QStringLiteral("Form adı 50 karakteri aştığı için yetki eklenemez"))
                  + QStringLiteral(" : ") + m_caption);
    // Rereads the row ids, so the inserted rows appear in the list.
    Filitrele();
}

void TFYetkiTDev::SetAllRightsOfRow(bool granted)
{
    RequireRight(YetkiYenile);
    if (!tDBG->isActive() || tDBG->isEmpty())
        RaiseStop(TranslateText(granted
                                    ? QStringLiteral("Önce Grup ve Kullanıcıları Ekleyiniz...")
                                    : QStringLiteral("Önce Grup ve Kullaıcıları Ekleyiniz...")));
    DBG->commitOpenEditor();
    // A false from checkBrowseMode or edit stops only when an error was recorded. Otherwise the
    // command returns quietly.
    if (!tDBG->checkBrowseMode() || !tDBG->edit()) {
        if (tDBG->lastError().failed())
            RaiseStop(tDBG->lastError().text);
        return;
    }
    for (const QString &column : RightFlagColumns())
        tDBG->setValue(column, granted ? 1 : 0);
    if (!tDBG->post())
        RaiseStop(tDBG->lastError().text);
    // Moves on after the post, so repeated use walks down the rows.
    tDBG->next();
    DBG->selectCurrentRow();
}
