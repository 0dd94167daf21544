/*
 * Builds the group editor on the USER rows chosen by GroupRowsFilter. It has a record page of
 * group fields and flag boxes, and a detail set of USERD rights rows linked to the current group
 * by KODU. The constructor's order matters: the cached USER table info is dropped before
 * PrepareUserDataSet reads the columns, and buildRecordPage must create GBGirisIzinleri and both
 * labels before showModuleSwitches sets them. Each rights command checks a right and its
 * preconditions first, and raises a stop on any failure, so nothing after a failed step runs.
 */
#include "security/ui/UserGrup.h"

#include "core/Prompts.h"
#include "core/SDM.h"
#include "core/Translate.h"
#include "core/dataset/TableCatalogue.h"
#include "core/db/Statements.h"
#include "core/db/WaitCursor.h"
#include "core/settings/Config.h"
#include "security/ModulePermissions.h"
#include "security/RightsRows.h"
#include "security/UserRules.h"
#include "security/ui/UpperCaseEdit.h"
#include "security/ui/UserEditorParts.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// The flags of the programs' menus that a group may reach.
const QList<ModuleColumn> &menuAccessFlags()
{
    // Built once, on the first call. The order here is the order in which the flags reach
    // AddFlagBox.
    static const QList<ModuleColumn> flags{
        {QStringLiteral("STOK"), QStringLiteral("Stok")},
        {QStringLiteral("SANTRAL"), QStringLiteral("Santral")},
        {QStringLiteral("RAPORLAR"), QStringLiteral("Raporlar")},
        {QStringLiteral("SATINALMA"), QStringLiteral("Satınalma")},
        {QStringLiteral("KPMGIRISIZNI"), QStringLiteral("Kpm Giriş İzni")},
        {QStringLiteral("TEKNIK"), QStringLiteral("Teknik")},
        {QStringLiteral("SATIS"), QStringLiteral("Satış")},
    };
    return flags;
}

// The entry permissions, each beside its program's level column.
struct EntryFlag
{
    ModuleColumn flag;
    // The column edited by the level combo beside this flag. It is bound only when m_levelsShown
    // is true.
    QString levelColumn;
};
const QList<EntryFlag> &entryFlags()
{
    // Five entries at two per row fill rows 0 to 2, so the last row holds only PERSONEL...
    // MUHASEBE at index 4 sits alone in row 2.
    static const QList<EntryFlag> flags{
        {{QStringLiteral("ONBURO"), QStringLiteral("Önbüro")}, QStringLiteral("YETKISIOTEL")},
        {{QStringLiteral("POS"), QStringLiteral("POS")}, QStringLiteral("YETKISIPOS")},
        {{QStringLiteral("KPM"), QStringLiteral("Kpm")}, QStringLiteral("YETKISIKPM")},
        {{QStringLiteral("PERSONEL"), QStringLiteral("Personel")},
         QStringLiteral("YETKISIPERSONEL")},
        {{QStringLiteral("MUHASEBE"), QStringLiteral("Muhasebe")},
         QStringLiteral("YETKISIMUHASEBE")},
    };
    return flags;
}

// Shown when RecordedFormNames gives no list at all. An empty list does not lead here.
QString moduleFileMissingText()
{
    return TranslateText(QStringLiteral(
        "Modül Tanımlama Dosyası Users.Cfg Bulunamıyor, Çalışma Parametrelerinden Form Adı "
        "Kaydet Modunu Aktif hale getiriniz."));
}

} // namespace

TFUserGrup::TFUserGrup(QWidget *parent)
    : TFStdDev(parent)
    , tYetkiler(new TDDSet(this))
{
    setWindowTitle(QStringLiteral("Grup Tanımları"));
    resize(1040, 760);
    // The level columns are made before the list reads the table's columns.
    m_levelsShown = ModuleLevelsOn() && PrepareModuleLevelColumns();
    // Skipped when FSDM or its DB is null. Otherwise the cached column info of USER is dropped, so
    // the columns read next include any level columns just prepared.
    if (FSDM && FSDM->DB)
        ForgetTableInfo(*FSDM->DB, QStringLiteral("USER"));
    PrepareUserDataSet(*this, GroupRowsFilter(), QString());
    ZorunluAlan = QStringLiteral("KODU,");
    // Every new row here starts as a group (YGRUBU 1), while the user editor starts its rows at 0.
    // findField guards tables that lack the column.
    tDBG->onNewRecord.add([](TDDSet &ds) {
        if (TField *group = ds.findField(QStringLiteral("YGRUBU")))
            group->setValue(1);
    });
    DBG->setColumns({GridColumn::text(QStringLiteral("KODU"), QStringLiteral("Kodu"), 90),
                     GridColumn::text(QStringLiteral("ADI"), QStringLiteral("Adı"), 200),
                     GridColumn::text(QStringLiteral("YETKISI"), QStringLiteral("Yetkisi"), 60),
                     GridColumn::text(QStringLiteral("DEPT"), QStringLiteral("Departmanı"), 110),
                     GridColumn::text(QStringLiteral("SKODU"), QStringLiteral("ŞubeKodu"), 90),
                     GridColumn::check(QStringLiteral("YGRUBU"), QStringLiteral("Yetki Grubu")),
                     GridColumn::check(QStringLiteral("RAPORLAR"), QStringLiteral("Raporlar"))});
    // These three calls must stay in this order. showModuleSwitches uses the widgets
    // buildRecordPage creates, and would otherwise touch pointers not yet set.
    buildRecordPage();
    buildRightsLines();
    showModuleSwitches();
}

void TFUserGrup::buildRecordPage()
{
    TDBEdit *code = addText(QStringLiteral("Grup &Kodu"), QStringLiteral("KODU"));
    code->setObjectName(QStringLiteral("EKODU"));
    code->setMaxLength(15);
    KeepUpperCase(code);
    addText(QStringLiteral("Grup &Adı"), QStringLiteral("ADI"))->setMaxLength(30);
    TDBComboBox *level
        = addCombo(QStringLiteral("&Yetki Seviyesi (1 Liste,2 Ekle,3 Yenile, 4 Sil)"),
                   QStringLiteral("YETKISI"), LevelChoices(), true);
    level->setObjectName(QStringLiteral("CBYETKISI"));
    level->setMinimumWidth(0);
    level->setFixedWidth(70);
    addCheck(QStringLiteral("Yetki Grubudur"), QStringLiteral("YGRUBU"));

    auto *boxes = new QWidget(Panel3);
    auto *boxesLayout = new QHBoxLayout(boxes);
    boxesLayout->setContentsMargins(0, 4, 0, 0);
    QGroupBox *menu
        = AddFlagBox(*this, boxes, QStringLiteral("Menü Erişim İzinleri"), menuAccessFlags(), 3);
    menu->setObjectName(QStringLiteral("GBMenuIzinleri"));
    boxesLayout->addWidget(menu, 1, Qt::AlignTop);

    GBGirisIzinleri = new QGroupBox(boxes);
    GBGirisIzinleri->setObjectName(QStringLiteral("GBGirisIzinleri"));
    auto *entry = new QGridLayout(GBGirisIzinleri);
    entry->setHorizontalSpacing(12);
    // Two permissions a row, each with its level beside it.
    int index = 0;
    for (const EntryFlag &flag : entryFlags()) {
        // Worked example: index 0 goes to (0,0), 1 to (0,2), 2 to (1,0), 3 to (1,2) and 4 to
        // (2,0). The step of 2 in the column leaves column+1 free for the level combo.
        const int row = index / 2;
        const int column = (index % 2) * 2;
        ++index;
        auto *check = new TDBCheckBox(flag.flag.label, dsDBG, flag.flag.column, GBGirisIzinleri);
        check->setObjectName(QStringLiteral("CB") + flag.flag.column);
        check->link()->setCaption(flag.flag.label);
        entry->addWidget(check, row, column);
        // The level combos are added only when the level columns were prepared, so a combo is
        // never bound to a column the table lacks.
        if (m_levelsShown) {
            auto *level
                = new TDBComboBox(dsDBG, flag.levelColumn, LevelChoices(), GBGirisIzinleri, true);
            level->setFixedWidth(56);
            level->link()->setCaption(flag.flag.label + QStringLiteral(" Yetki Seviyesi"));
            entry->addWidget(level, row, column + 1);
        }
    }
    // (index + 1) / 2 rounds up. With five flags the labels start at row 3, below the half-filled
    // row 2, and each label spans all four grid columns.
    int row = (index + 1) / 2;
    LGirisSinirlamasi = new QLabel(QStringLiteral("Modül Bazında Giriş Sınırlaması Devrede Değil"),
                                   GBGirisIzinleri);
    LGirisSinirlamasi->setObjectName(QStringLiteral("LGirisSinirlamasi"));
    entry->addWidget(LGirisSinirlamasi, row++, 0, 1, 4);
    LYetkiSeviyesi
        = new QLabel(QStringLiteral("Modül Bazında Yetki Seviyesi Devrede Değil"), GBGirisIzinleri);
    LYetkiSeviyesi->setObjectName(QStringLiteral("LYetkiSeviyesi"));
    entry->addWidget(LYetkiSeviyesi, row, 0, 1, 4);
    boxesLayout->addWidget(GBGirisIzinleri, 1, Qt::AlignTop);
    addEditor(QString(), boxes, 2);
}

void TFUserGrup::buildRightsLines()
{
    tYetkiler->setObjectName(QStringLiteral("tYetkiler"));
    tYetkiler->eTableName = QStringLiteral("USERD");
    // Gives "USERDID, KODU, FORM" followed by every right flag column, in the order
    // RightFlagColumns returns them.
    tYetkiler->eColumns
        = (QStringList{QStringLiteral("USERDID"), QStringLiteral("KODU"), QStringLiteral("FORM")}
           + RightFlagColumns())
              .join(QStringLiteral(", "));
    tYetkiler->eOrder = QStringLiteral("FORM");
    // The rights rows are those whose KODU equals the current group's KODU, so moving to another
    // group changes the lines shown.
    tYetkiler->setMasterLink(tDBG, QStringLiteral("KODU"), QStringLiteral("KODU"));
    setRecordDetail(tYetkiler);
    QList<GridColumn> columns{
        GridColumn::text(QStringLiteral("USERDID"), QString()).hidden(),
        GridColumn::text(QStringLiteral("KODU"), QStringLiteral("Kodu"), 80),
        GridColumn::text(QStringLiteral("FORM"), QStringLiteral("Form Adı"), 260)};
    // USERDID is kept as a hidden column, so the id stays in the grid's columns without being
    // shown.
    RDBD->setColumns(columns + RightFlagGridColumns());

    // The same QAction objects are later put on the toolbar. Each command therefore has one
    // action, whether it is reached from the menu or from the bar.
    mnuTumModulleriEkle
        = addMenuItem(QStringLiteral("Yetkiler"), QStringLiteral("Tüm Modülleri Ekle"),
                      [this] { TumModulleriEkleExecute(); });
    mnuTumModulleriEkle->setObjectName(QStringLiteral("mnuTumModulleriEkle"));
    mnuTumYetkileriVer = addMenuItem(QStringLiteral("Yetkiler"),
                                     QStringLiteral("Seçili Satıdaki Tüm  Yetkileri Ver"),
                                     [this] { SetAllRightsOfLine(true); });
    mnuTumYetkileriVer->setObjectName(QStringLiteral("mnuTumYetkileriVer"));
    mnuTumYetkileriKaldir = addMenuItem(QStringLiteral("Yetkiler"),
                                        QStringLiteral("Seçili Satıdaki Tüm Yetkileri Kaldır"),
                                        [this] { SetAllRightsOfLine(false); });
    mnuTumYetkileriKaldir->setObjectName(QStringLiteral("mnuTumYetkileriKaldir"));

    // The same commands above the lines they work on.
    auto *bar = new QToolBar(cxStdRGrid);
    bar->setObjectName(QStringLiteral("TBYetkiler"));
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    bar->addActions({mnuTumModulleriEkle, mnuTumYetkileriVer, mnuTumYetkileriKaldir});
    // The bar is placed at the top only when cxStdRGrid has a QVBoxLayout. Otherwise it stays a
    // child of cxStdRGrid, outside its layout.
    if (auto *layout = qobject_cast<QVBoxLayout *>(cxStdRGrid->layout()))
        layout->insertWidget(0, bar);
}

void TFUserGrup::showModuleSwitches()
{
    const bool restriction = ModuleEntryRestrictionOn();
    // The "not active" label shows only when the entry restriction is off, and the level label
    // only when no level combos were built.
    GBGirisIzinleri->setTitle(EntryPermissionsCaption(restriction));
    LGirisSinirlamasi->setVisible(!restriction);
    LYetkiSeviyesi->setVisible(!m_levelsShown);
}

void TFUserGrup::saveGroupInPlace()
{
    // After the save, the rights lines are reopened when view 1 is current and they were closed,
    // so they stay on screen.
    saveBeforeLeaving();
    if (currentView() == 1 && !tYetkiler->isActive())
        tYetkiler->open();
}

void TFUserGrup::TumModulleriEkleExecute()
{
    // The add right is checked before anything is read or saved.
    RequireRight(YetkiEkle);
    const std::optional<QStringList> captions = RecordedFormNames();
    // A missing list stops the command. An empty list passes on to AddAllModules.
    if (!captions)
        RaiseStop(moduleFileMissingText());
    // There must be a current group, or a new one being entered: an empty set passes only while
    // dsDBG is editing.
    if (!tDBG->isActive() || (tDBG->isEmpty() && !dsDBG->isEditing()))
        RaiseStop(TranslateText(QStringLiteral("Kayıt Yok!")));
    // Rows are added in the database for the group's KODU, so unsaved input is saved first, after
    // confirmation. Declining leaves everything unchanged.
    if (hasUnsavedWork()) {
        if (!AskConfirm(QStringLiteral(
                "Girdiğiniz bilgiler kaydedilerek tüm modüller eklenecektir. Emin misiniz?")))
            return;
        saveGroupInPlace();
    }
    // Read after the save, so a new group's code and level are the saved values.
    const QString group = tDBG->value(QStringLiteral("KODU")).toString();
    const int level = tDBG->value(QStringLiteral("YETKISI")).toInt();
    // Only the exact value "1" turns this on. A missing entry reads as the default "1".
    const bool levelDecides
        = ReadConfig(QStringLiteral("Yetkilendirme"),
                     QStringLiteral("Hakların Sil haric hepsi TRUE gelsin"), QStringLiteral("1"))
          == QLatin1String("1");
    RightsRowsAdded result;
    {
        // The wait cursor lives only for this block, so it is gone before any stop or message is
        // shown.
        WaitCursor wait;
        // Uses the set's own connection, falling back to FSDM->DB when it has none.
        result = AddAllModules(tDBG->connection() ? *tDBG->connection() : *FSDM->DB, group, level,
                               *captions, levelDecides);
    }
    // The error text from AddAllModules follows " : " after the translated message.
    if (!result.ok)
        RaiseStop(TranslateText(QStringLiteral("Modüller eklenemedi; hiçbir satır eklenmedi"))
                  + QStringLiteral(" : ") + result.error);
    // The lines are reloaded only when the detail is open, so the new rows appear.
    if (tYetkiler->isActive())
        tYetkiler->CloseOpen();
    // Example: with 12 rows added and two captions too long, the text is "12 Yetki Satırı
    // Eklendi", then a second line listing the two names separated by ", ".
    QString text = QString::number(result.added) + QLatin1Char(' ')
                   + TranslateText(QStringLiteral("Yetki Satırı Eklendi"));
    if (!result.tooLong.isEmpty())
        text += QLatin1Char('\n')
                + TranslateText(QStringLiteral("Adı 50 karakteri aştığı için eklenmeyen formlar"))
                + QStringLiteral(" : ") + result.tooLong.join(QStringLiteral(", "));
    ShowInfo(text);
}

void TFUserGrup::SetAllRightsOfLine(bool granted)
{
    RequireRight(YetkiYenile);
    // View 1 must be current with its rights lines open. The command works on the line under the
    // cursor.
    if (currentView() != 1 || !tYetkiler->isActive())
        RaiseStop(TranslateText(QStringLiteral("Önce grubu açıp yetki satırını seçiniz.")));
    if (tYetkiler->isEmpty())
        RaiseStop(TranslateText(QStringLiteral("Kayıt Yok!")));
    // Commits a cell still being typed into the row before the flags are overwritten, so that
    // input is not lost.
    RDBD->commitOpenEditor();
    // The lines are saved with their group: the group is put into edit first.
    if (!dsDBG->isEditing() && !tDBG->edit() && tDBG->lastError().failed())
        RaiseStop(tDBG->lastError().text);
    if (!tYetkiler->edit() && tYetkiler->lastError().failed())
        RaiseStop(tYetkiler->lastError().text);
    for (const QString &column : RightFlagColumns())
        tYetkiler->setValue(column, granted ? 1 : 0);
    // The posted line stays pending with the group's changes. The group is left in edit so both
    // are saved together.
    if (!tYetkiler->post())
        RaiseStop(tYetkiler->lastError().text);
    // Moving to the next line lets repeated use of the command walk down the list.
    tYetkiler->next();
    RDBD->selectCurrentRow();
}
