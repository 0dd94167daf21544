/*
 * Builds the form list window: a list of the FORMLAR rows with a tabbed record page of editors
 * bound to them, and a detail list of the current form's FORMDETAY rows tied by FORMADI. PageRows
 * lays out label and editor pairs on a page in up to two columns. The list's new rows get starting
 * values through the data set's new record hook. A button in the detail band deletes every
 * FORMDETAY row of the current form after a confirmation and reopens the detail.
 */
#include "stdforms/ui/FormList.h"

#include "core/Prompts.h"
#include "core/Session.h"
#include "core/Translate.h"
#include "core/db/SqlQuery.h"
#include "core/db/Statements.h"
#include "core/db/VorlindDB.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <tuple>
#include <type_traits>

namespace {

// Rows of a label and an editor on a page, in one or two columns (side 0 left, 1 right); each
// side keeps its own row heights.
class PageRows
{
public:
    // The page's layout holds the side columns side by side, with wide spacing between them.
    explicit PageRows(QWidget *page)
        : m_sides(new QHBoxLayout(page))
    {
        m_sides->setContentsMargins(12, 10, 12, 10);
        m_sides->setSpacing(24);
    }

    // The label becomes the editor's buddy, so its & mnemonic focuses the editor, and is named "L"
    // plus the editor's name. The editor's link caption is the label without & and outer spaces:
    // "&Form " gives "Form". Memo labels sit at the top of their row since memos are tall.
    template <typename Editor> Editor *add(const QString &label, Editor *editor, int side = 0)
    {
        auto *caption = new QLabel(label, editor->parentWidget());
        caption->setObjectName(QStringLiteral("L") + editor->objectName());
        caption->setBuddy(editor);
        editor->link()->setCaption(QString(label).remove(QLatin1Char('&')).trimmed());
        QGridLayout *grid = gridOf(side);
        // m_rows holds two counters, so side must be 0 or 1; each side counts its own rows.
        const int row = m_rows[side]++;
        const Qt::Alignment captionAt
            = std::is_same_v<Editor, TDBMemo> ? Qt::AlignTop : Qt::AlignVCenter;
        grid->addWidget(caption, row, 0, Qt::AlignRight | captionAt);
        grid->addWidget(editor, row, 1);
        return editor;
    }
    void addWide(QWidget *widget, int side = 0)
    {
        gridOf(side)->addWidget(widget, m_rows[side]++, 1);
    }

private:
    // Grids are made on demand up to the side asked for, so adding to side 1 first also makes an
    // empty left column.
    QGridLayout *gridOf(int side)
    {
        while (m_grids.size() <= side) {
            auto *column = new QVBoxLayout;
            auto *grid = new QGridLayout;
            // (a nested layout would take the sides' wide spacing)
            grid->setHorizontalSpacing(8);
            grid->setVerticalSpacing(6);
            // The editor column takes the spare width, and the stretch under the grid keeps the
            // rows at the top.
            grid->setColumnStretch(1, 1);
            column->addLayout(grid);
            column->addStretch(1);
            m_sides->addLayout(column, 1);
            m_grids.append(grid);
        }
        return m_grids.at(side);
    }

    QHBoxLayout *m_sides;
    QList<QGridLayout *> m_grids;
    int m_rows[2] = {0, 0};
};

} // namespace

TFFormList::TFFormList(QWidget *parent)
    : TFStdDev(parent)
    , tFormDetay(new TDDSet(this))
{
    setObjectName(QStringLiteral("FFormList"));
    setWindowTitle(QStringLiteral("Form Listesi"));
    resize(860, 620);
    tDBG->eTableName = QStringLiteral("FORMLAR");
    // The list reads FORMLAR ordered by FORMADI.
    tDBG->eOrder = QStringLiteral("FORMADI");
    DBG->setColumns(
        {GridColumn::text(QStringLiteral("FORMADI"), QStringLiteral("Form Adı"), 160),
         GridColumn::text(QStringLiteral("CAPTION"), QStringLiteral("Formun Başlığı"), 220),
         GridColumn::text(QStringLiteral("LBASLIK"), QStringLiteral("Liste Başlığı"), 200),
         GridColumn::text(QStringLiteral("MAXKAYIT"), QStringLiteral("Max Kayıt Sayısı")),
         GridColumn::text(QStringLiteral("TARIHALANI"), QStringLiteral("Tarih Alanı")),
         GridColumn::text(QStringLiteral("TABALAN"), QStringLiteral("Grup Alanı"))});
    // A new row made here.
    tDBG->onNewRecord.add([](TDDSet &ds) {
        ds.setValue(QStringLiteral("CLASSNAME"), QStringLiteral("TFStdDev"));
        // A new row takes StandardListSize when it is positive, else 1000; a non-numeric setting
        // counts as 0.
        ds.setValue(QStringLiteral("MAXKAYIT"),
                    StandardListSize.toInt() > 0 ? StandardListSize.toInt() : 1000);
        ds.setValue(QStringLiteral("TASARIMAKTIF"), 1);
    });
    ZorunluAlan = QStringLiteral("FORMADI,");

    auto *outer = new QVBoxLayout(Panel3);
    outer->setContentsMargins(6, 6, 6, 6);
    PCFormList = new QTabWidget(Panel3);
    PCFormList->setObjectName(QStringLiteral("PCFormList"));
    outer->addWidget(PCFormList);

    QWidget *general = page(QStringLiteral("TSGenel"), QStringLiteral("Genel"));
    PageRows rows(general);
    rows.add(QStringLiteral("Form Adı"), new TDBEdit(dsDBG, QStringLiteral("FORMADI"), general));
    rows.add(QStringLiteral("Formun Başlığı"),
             new TDBEdit(dsDBG, QStringLiteral("CAPTION"), general));
    // The size choice is a fixed two-row list from an SQL union, keyed by KODU and showing ADI.
    rows.add(QStringLiteral("Form Büyüklüğü"),
             new TDBLookupCombo(dsDBG, QStringLiteral("WSTATE"),
                                std::make_shared<LookupList>(
                                    QStringLiteral("SELECT 1 AS KODU, 'Normal' AS ADI UNION "
                                                   "SELECT 2, 'Maximum'"),
                                    QStringLiteral("KODU"), QStringLiteral("ADI")),
                                general));
    rows.add(QStringLiteral("Max Kayıt Sayısı"),
             new TDBNumberEdit(dsDBG, QStringLiteral("MAXKAYIT"), general));
    rows.add(QStringLiteral("Liste Başlığı"),
             new TDBEdit(dsDBG, QStringLiteral("LBASLIK"), general));
    rows.add(QStringLiteral("Kayıt Başlığı"),
             new TDBEdit(dsDBG, QStringLiteral("KBASLIK"), general));
    rows.add(QStringLiteral("Detay Başlığı"),
             new TDBEdit(dsDBG, QStringLiteral("DBASLIK"), general));
    rows.add(QStringLiteral("Açılıştaki Tarih Alanı"),
             new TDBEdit(dsDBG, QStringLiteral("TARIHALANI"), general));
    rows.add(QStringLiteral("Zorunlu Alanlar"),
             new TDBEdit(dsDBG, QStringLiteral("ZORUNLUALAN"), general));
    rows.add(QStringLiteral("Değişen Etiketler"),
             new TDBEdit(dsDBG, QStringLiteral("ETIKETLER"), general));
    // Rows given side 1 go into the right column.
    rows.add(QStringLiteral("Grup Alanı"), new TDBEdit(dsDBG, QStringLiteral("TABALAN"), general),
             1);
    rows.add(QStringLiteral("Grup Genişliği"),
             new TDBNumberEdit(dsDBG, QStringLiteral("TABGENISLIK"), general), 1);
    rows.add(QStringLiteral("Grup SQl"), new TDBEdit(dsDBG, QStringLiteral("TABSQL"), general), 1);
    rows.add(QStringLiteral("Gruplar"), new TDBMemo(dsDBG, QStringLiteral("TABS"), general), 1)
        ->setMaximumHeight(70);
    rows.add(QStringLiteral("Filtresi"), new TDBEdit(dsDBG, QStringLiteral("EFILTER"), general), 1);
    rows.add(QStringLiteral("Alanları"), new TDBEdit(dsDBG, QStringLiteral("ECOLUMNS"), general),
             1);
    rows.add(QStringLiteral("Sıralaması"), new TDBEdit(dsDBG, QStringLiteral("EORDER"), general),
             1);
    const struct
    {
        QString caption;
        const char *field;
        bool prohibition;
    } boxes[] = {{QStringLiteral("Listeden Giriş Yapılamasın"), "LGIRIS", true},
                 {QStringLiteral("Detay Listeden Giriş Yapılamasın"), "DGIRIS", true},
                 {QStringLiteral("Etiket Pasif"), "ETIKETPASIF", false},
                 {QStringLiteral("Tasarım Aktif"), "TASARIMAKTIF", false},
                 {QStringLiteral("Kayıt Sayfası Aktif"), "KAYITSAYFASIAKTIF", false}};
    for (const auto &box : boxes) {
        auto *check = new TDBCheckBox(box.caption, dsDBG, QLatin1String(box.field), general);
        check->link()->setCaption(box.caption);
        // The boxes marked as prohibitions are inverted; the others follow their fields directly.
        check->setInverted(box.prohibition);
        rows.addWide(check, 1);
    }

    // Each pair of a tab and a single memo filling it comes from one tuple, bound by name, caption
    // and field.
    for (const auto &[name, caption, field] :
         {std::tuple{"TSKodlar", "Kodlar", "FSCRIPT"},
          std::tuple{"TSMetodlar", "Metodlar", "SCRIPTEVENTS"}}) {
        QWidget *memoPage = page(QLatin1String(name), QLatin1String(caption));
        auto *memoLayout = new QVBoxLayout(memoPage);
        memoLayout->addWidget(new TDBMemo(dsDBG, QLatin1String(field), memoPage));
    }
    QWidget *detail = page(QStringLiteral("TSDetayTablo"), QStringLiteral("Detay Tablo"));
    PageRows detailRows(detail);
    detailRows.add(QStringLiteral("Table Adı"),
                   new TDBEdit(dsDBG, QStringLiteral("ETABLENAME"), detail));
    detailRows.add(QStringLiteral("Detay Tablo"),
                   new TDBEdit(dsDBG, QStringLiteral("DETAYTABLO"), detail));
    detailRows.add(QStringLiteral("İlişkisel Alanlar (Detay)"),
                   new TDBEdit(dsDBG, QStringLiteral("DETAYKEY"), detail));
    detailRows.add(QStringLiteral("İlişkisel Alanlar (Ana)"),
                   new TDBEdit(dsDBG, QStringLiteral("MASTERKEY"), detail));

    // The forms' per-control rows, in the detail view.
    tFormDetay->setObjectName(QStringLiteral("tFormDetay"));
    tFormDetay->eTableName = QStringLiteral("FORMDETAY");
    tFormDetay->eOrder = QStringLiteral("FORMDETAYID");
    // Tied by FORMADI, the detail set follows the current form row of the list.
    tFormDetay->setMasterLink(tDBG, QStringLiteral("FORMADI"), QStringLiteral("FORMADI"));
    setDetail(tFormDetay);
    BtnDetaySil = new QPushButton(QStringLiteral("Tüm Tasarlanan Alanları Sil"), Panel7);
    BtnDetaySil->setObjectName(QStringLiteral("BtnDetaySil"));
    // Not auto-default, so focusing this button does not make it the button that Enter presses.
    BtnDetaySil->setAutoDefault(false);
    Panel7->layout()->addWidget(BtnDetaySil);
    connect(BtnDetaySil, &QPushButton::clicked, this,
            [this] { runGuarded([this] { DetaySilExecute(); }); });
}

// Tabs are added in call order, so the pages appear in the order the constructor makes them.
QWidget *TFFormList::page(const QString &name, const QString &caption)
{
    auto *w = new QWidget(PCFormList);
    w->setObjectName(name);
    PCFormList->addTab(w, caption);
    return w;
}

void TFFormList::DetaySilExecute()
{
    // Needs an open list with a current row, since its FORMADI picks the rows to delete.
    if (!tDBG->isActive() || tDBG->isEmpty())
        throw EException(TranslateText(QStringLiteral("Kayıt Yok!")));
    if (!Prompts().askConfirm(
            TranslateText(QStringLiteral("Tüm Tasarlanan Alanlar Silinecektir ; Emin misiniz ?"))))
        return;
    SqlQuery query(*tDBG->connection());
    // The form name is passed as a bound parameter; a failed delete throws with the query's text,
    // so the detail is left unread.
    if (!query.exec(QStringLiteral("DELETE FROM FORMDETAY WHERE FORMADI = ?"),
                    {tDBG->value(QStringLiteral("FORMADI"))}))
        throw EException(query.failure().text);
    // Reopening the detail makes it show the now empty set; a closed detail is left closed.
    if (tFormDetay->isActive())
        tFormDetay->CloseOpen();
}
