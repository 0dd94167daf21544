/*
 * Holds the parts the user and group editors share over USER. The column list is read from the
 * table's structure without the secret columns, and the group code is added again for the name
 * lookup. PrepareUserDataSet points the form's data set at those columns and installs the USER
 * rules. The remaining helpers build boxes of record-bound check boxes, the level choices and the
 * rights grid columns. They also block printing and refuse work without a right.
 */
#include "security/ui/UserEditorParts.h"

#include "core/Prompts.h"
#include "core/SDM.h"
#include "core/Secrets.h"
#include "core/Translate.h"
#include "core/dataset/TableCatalogue.h"
#include "core/db/Statements.h"
#include "security/RightsRows.h"
#include "security/UserRules.h"
#include "stdforms/LookupList.h"
#include "stdforms/ui/StdDev.h"

#include <QAction>
#include <QGridLayout>
#include <QGroupBox>

QStringList UserEditorColumns(const QString &groupCodeColumn)
{
    QStringList columns{QStringLiteral("KODU")};
    // With no database connection, only KODU (and GRUPADI) are read.
    if (FSDM && FSDM->DB) {
        for (const QString &column : ReadTableInfo(*FSDM->DB, QStringLiteral("USER")).columns) {
            // KODU is already first; secret columns are never read.
            if (column != QLatin1String("KODU") && !IsSecretColumn(column))
                columns.append(column);
        }
    }
    // For example, "GRUBU" adds "GRUBU AS GRUPADI", which the group name lookup uses.
    if (!groupCodeColumn.isEmpty())
        columns.append(groupCodeColumn + QStringLiteral(" AS GRUPADI"));
    return columns;
}

std::shared_ptr<LookupList> GroupNameList()
{
    // USER is bracketed as a quoted identifier. The list holds only group rows, ordered by code.
    return std::make_shared<LookupList>(QStringLiteral("SELECT KODU, ADI FROM [USER] WHERE ")
                                            + GroupRowsFilter() + QStringLiteral(" ORDER BY KODU"),
                                        QStringLiteral("KODU"), QStringLiteral("ADI"));
}

void PrepareUserDataSet(TFStdDev &form, const QString &filter, const QString &groupCodeColumn)
{
    TDDSet &ds = *form.tDBG;
    ds.eTableName = QStringLiteral("USER");
    ds.eColumns = UserEditorColumns(groupCodeColumn).join(QStringLiteral(", "));
    ds.eFilter = filter;
    ds.eOrder = QStringLiteral("KODU");
    // Adds the starting level for new rows, and deletes that take the rights rows with them.
    InstallUserDataSetRules(ds);
    // The looked-up group name follows the code that was saved.
    ds.afterPost.add([](TDDSet &saved) { saved.RefreshRecord(); });
}

QGroupBox *AddFlagBox(TFStdDev &form, QWidget *parent, const QString &title,
                      const QList<ModuleColumn> &flags, int columns)
{
    auto *box = new QGroupBox(title, parent);
    auto *grid = new QGridLayout(box);
    grid->setHorizontalSpacing(18);
    for (int i = 0; i < flags.size(); ++i) {
        const ModuleColumn &flag = flags.at(i);
        auto *check = new TDBCheckBox(flag.label, form.dsDBG, flag.column, box);
        check->setObjectName(QStringLiteral("CB") + flag.column);
        check->link()->setCaption(flag.label);
        // Rows fill left to right: with 3 columns, the seventh flag (i = 6) lands at row 2, column
        // 0. `columns` must be above zero.
        grid->addWidget(check, i / columns, i % columns);
    }
    return box;
}

const QList<ModuleColumn> &AccessFlagColumns()
{
    static const QList<ModuleColumn> flags{
        {QStringLiteral("ONBURO"), QStringLiteral("Önbüro")},
        {QStringLiteral("STOK"), QStringLiteral("Stok")},
        {QStringLiteral("SANTRAL"), QStringLiteral("Santral")},
        {QStringLiteral("POS"), QStringLiteral("POS")},
        {QStringLiteral("MUHASEBE"), QStringLiteral("Muhasebe")},
        {QStringLiteral("PERSONEL"), QStringLiteral("Personel")},
        {QStringLiteral("KPMGIRISIZNI"), QStringLiteral("Kpm Giriş İzni")},
        {QStringLiteral("SATINALMA"), QStringLiteral("Satınalma")},
    };
    return flags;
}

QStringList LevelChoices()
{
    QStringList levels;
    // Eight entries, "0" to "7".
    for (int level = 0; level <= 7; ++level)
        levels.append(QString::number(level));
    return levels;
}

void BlockPrinting(TFStdDev &form)
{
    // (the detail's print runs "Yazdır")
    for (QAction *print : {form.AYazdir, form.AListele}) {
        // Removes only the handlers that have the form as receiver, then puts the refusal message
        // in their place.
        QObject::disconnect(print, &QAction::triggered, &form, nullptr);
        QObject::connect(print, &QAction::triggered, &form, [] {
            ShowInfo(QStringLiteral("Güvenlik Açısından Bu Bilgiler Yazdırılamaz"));
        });
    }
    // Both actions stay visible, so the refusal can be seen.
    form.AYazdir->setVisible(true);
    form.AListele->setVisible(true);
}

QList<GridColumn> RightFlagGridColumns()
{
    // The labels follow RightFlagColumns by position, so that list must keep this order and hold
    // no more than nine columns.
    static const char *const labels[]
        = {"Liste", "Ekle", "Yenile", "Sil", "Seç", "Çoğalt", "Yazdır", "Detay", "Listele"};
    QList<GridColumn> columns;
    const QStringList &flags = RightFlagColumns();
    for (int i = 0; i < flags.size(); ++i)
        columns.append(GridColumn::check(flags.at(i), QString::fromUtf8(labels[i])));
    return columns;
}

void RequireRight(bool allowed)
{
    // RaiseStop ends the work; an allowed holder returns here with nothing done.
    if (!allowed)
        RaiseStop(TranslateText(QStringLiteral("Bu İşlemi Yapmak İçin Yetkiniz Yok !")));
}
