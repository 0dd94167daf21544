/*
 * Edits the host's report design in place and keeps three views of it in step: a tree of pages,
 * nested bands, objects, styles, variables and queries; a property table with a text box for the
 * chosen node; and a preview laid out from m_host. Every tree item stores an index into m_nodes,
 * the flat list of DesignNode paths that buildTree() refills, and m_current is the node every edit
 * acts on. Edits go through the DesignEditing functions, then changed() marks the design modified,
 * rebuilds the tree only when its shape changed, and restarts a 400 ms single-shot timer that
 * calls refreshPreview(). m_filling is set while widgets are filled from code, so their change
 * signals are not taken as user edits.
 */
#include "reports/ui/ReportDesigner.h"

#include "reports/ReportHost.h"
#include "reports/engine/DesignXml.h"
#include "reports/ui/ReportPageView.h"

#include "core/Prompts.h"
#include "core/settings/Paths.h"
#include "stdforms/ui/DialogLook.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QShowEvent>
#include <QSplitter>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Item data role holding the node's position in m_nodes; addNode() writes it, and select() and the
// tree's change handler read it back.
constexpr int kNodeRole = Qt::UserRole + 1;

struct BandChoice
{
    BandKind kind;
    const char *caption;
};
// Entries of the Bant Ekle menu in this order; each action's object name is ABant_ followed by
// BandKindName of its kind.
constexpr BandChoice kBandChoices[] = {
    {BandKind::ReportTitle, "Rapor Başlığı"}, {BandKind::PageHeader, "Sayfa Başlığı"},
    {BandKind::MasterData, "Ana Veri"},       {BandKind::Header, "Sütun Başlığı"},
    {BandKind::GroupHeader, "Grup Başlığı"},  {BandKind::GroupFooter, "Grup Altı"},
    {BandKind::DetailData, "Detay Veri"},     {BandKind::Footer, "Veri Altı"},
    {BandKind::ReportSummary, "Rapor Özeti"}, {BandKind::PageFooter, "Sayfa Altı"},
};

} // namespace

TFReportDesigner::TFReportDesigner(ReportHost &host, QWidget *parent)
    : TFormML(parent)
    , m_host(host)
{
    setObjectName(QStringLiteral("FRaporTasarimi"));
    setWindowFlags(Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    resize(1280, 800);

    auto *toolBar = new QToolBar(this);
    toolBar->setObjectName(QStringLiteral("ToolBar"));
    toolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Makes a toolbar action with an object name, shortcut and optional icon, connects it to the
    // given callable and returns it; an empty QKeySequence leaves the action without a shortcut.
    auto add = [this, toolBar](const char *name, const QString &caption, const QKeySequence &key,
                               auto slot, const QIcon &icon = QIcon()) {
        auto *action = new QAction(icon, caption, this);
        action->setObjectName(QString::fromLatin1(name));
        action->setShortcut(key);
        connect(action, &QAction::triggered, this, slot);
        toolBar->addAction(action);
        return action;
    };
    AKaydet = add(
        "AKaydet", QStringLiteral("Kaydet"), QKeySequence::Save, [this] { save(); },
        DialogIcon(DialogIconKind::Save));
    AFarkliKaydet = add("AFarkliKaydet", QStringLiteral("Farklı Kaydet"), QKeySequence(),
                        [this] { saveAs(); });
    toolBar->addSeparator();
    MnuBant = new QMenu(QStringLiteral("Bant Ekle"), this);
    MnuBant->setObjectName(QStringLiteral("MnuBant"));
    for (const BandChoice &choice : kBandChoices) {
        QAction *action = MnuBant->addAction(QString::fromUtf8(choice.caption));
        action->setObjectName(QStringLiteral("ABant_") + BandKindName(choice.kind));
        const BandKind kind = choice.kind;
        connect(action, &QAction::triggered, this, [this, kind] { addBand(kind); });
    }
    MnuNesne = new QMenu(QStringLiteral("Nesne Ekle"), this);
    MnuNesne->setObjectName(QStringLiteral("MnuNesne"));
    const QList<QPair<QString, QString>> items
        = {{QStringLiteral("text"), QStringLiteral("Metin")},
           {QStringLiteral("picture"), QStringLiteral("Resim")},
           {QStringLiteral("line"), QStringLiteral("Çizgi")},
           {QStringLiteral("rect"), QStringLiteral("Dikdörtgen")}};
    for (const auto &[type, caption] : items) {
        QAction *action = MnuNesne->addAction(caption);
        action->setObjectName(QStringLiteral("ANesne_") + type);
        connect(action, &QAction::triggered, this, [this, type] { addItem(type); });
    }
    for (QMenu *menu : {MnuBant, MnuNesne}) {
        auto *button = new QToolButton(toolBar);
        button->setText(menu->title());
        button->setMenu(menu);
        button->setPopupMode(QToolButton::InstantPopup);
        toolBar->addWidget(button);
    }
    // select() runs before the new style is in the tree, so it only sets m_current and fills the
    // table; changed(true) then rebuilds the tree and highlights it. The variable and query
    // actions follow the same order.
    add("AStil", QStringLiteral("Stil"), QKeySequence(), [this] {
        select(AddDesignStyle(m_host.design));
        changed(true);
    });
    add("ADegisken", QStringLiteral("Değişken"), QKeySequence(), [this] {
        select(AddDesignVariable(m_host.design));
        changed(true);
    });
    add("ASorgu", QStringLiteral("Sorgu"), QKeySequence(), [this] {
        select(AddDesignQuery(m_host.design));
        changed(true);
    });
    toolBar->addSeparator();
    ASil = add("ASil", QStringLiteral("Sil"), QKeySequence(), [this] { removeCurrent(); });
    AYukari = add("AYukari", QStringLiteral("Yukarı"), QKeySequence(Qt::CTRL | Qt::Key_Up),
                  [this] { moveCurrent(-1); });
    AAsagi = add("AAsagi", QStringLiteral("Aşağı"), QKeySequence(Qt::CTRL | Qt::Key_Down),
                 [this] { moveCurrent(1); });
    toolBar->addSeparator();
    AOnizle = add(
        "AOnizle", QStringLiteral("Önizleme"), QKeySequence(Qt::Key_F5),
        [this] { refreshPreview(); }, DialogIcon(DialogIconKind::Preview));
    AKapat = add(
        "AKapat", QStringLiteral("Kapat"), QKeySequence(), [this] { close(); },
        DialogIcon(DialogIconKind::Close));

    TreeDesign = new QTreeWidget(this);
    TreeDesign->setObjectName(QStringLiteral("TreeDesign"));
    TreeDesign->setHeaderLabel(QStringLiteral("Bantlar ve Nesneler"));
    TreeDesign->setMinimumWidth(260);
    // Only user moves in the tree change m_current: while m_filling is set (clearing, rebuilding,
    // selecting from code) the handler returns. An index outside m_nodes yields a default
    // DesignNode.
    connect(TreeDesign, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
        if (!item || m_filling)
            return;
        m_current = m_nodes.value(item->data(0, kNodeRole).toInt());
        showProperties();
    });

    Onizleme = new ReportPageView(this);
    Onizleme->setObjectName(QStringLiteral("Onizleme"));
    LHata = new QLabel(this);
    LHata->setObjectName(QStringLiteral("LHata"));
    LHata->setWordWrap(true);
    LHata->setStyleSheet(QStringLiteral("color: #a0141e; padding: 4px;"));
    LHata->hide();
    auto *middle = new QWidget(this);
    auto *middleLayout = new QVBoxLayout(middle);
    middleLayout->setContentsMargins(0, 0, 0, 0);
    middleLayout->addWidget(Onizleme, 1);
    middleLayout->addWidget(LHata);

    Ozellikler = new QTableWidget(0, 2, this);
    Ozellikler->setObjectName(QStringLiteral("Ozellikler"));
    Ozellikler->setHorizontalHeaderLabels({QStringLiteral("Özellik"), QStringLiteral("Değer")});
    Ozellikler->horizontalHeader()->setStretchLastSection(true);
    Ozellikler->verticalHeader()->hide();
    Ozellikler->setMinimumWidth(280);
    connect(Ozellikler, &QTableWidget::cellChanged, this, &TFReportDesigner::propertyEdited);
    auto *contentLabel = new QLabel(QStringLiteral("İçerik ([alan], [SUM(...)], SQL):"), this);
    contentLabel->setObjectName(QStringLiteral("LIcerik"));
    MIcerik = new QPlainTextEdit(this);
    MIcerik->setObjectName(QStringLiteral("MIcerik"));
    QFont fixed(QStringLiteral("DejaVu Sans Mono"));
    fixed.setStyleHint(QFont::Monospace);
    MIcerik->setFont(fixed);
    connect(MIcerik, &QPlainTextEdit::textChanged, this, &TFReportDesigner::contentEdited);
    auto *right = new QWidget(this);
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addWidget(Ozellikler, 3);
    rightLayout->addWidget(contentLabel);
    rightLayout->addWidget(MIcerik, 2);

    auto *splitter = new QSplitter(this);
    splitter->addWidget(TreeDesign);
    splitter->addWidget(middle);
    splitter->addWidget(right);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({280, 680, 320});

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolBar);
    layout->addWidget(splitter, 1);

    // Single-shot and restarted by every changed(), so a burst of edits lays the report out once,
    // 400 ms after the last one.
    m_previewTimer = new QTimer(this);
    m_previewTimer->setSingleShot(true);
    m_previewTimer->setInterval(400);
    connect(m_previewTimer, &QTimer::timeout, this, &TFReportDesigner::refreshPreview);

    // The tree and the first select() need a page 0, so a design with no pages gets one before
    // anything is shown.
    if (m_host.design.pages.isEmpty())
        AddDesignPage(m_host.design);
    buildTree();
    select({DesignNode::Kind::Page, 0, {}, -1});
    updateTitle();
    // Laid out at once rather than through the timer, so the window opens with a preview or an
    // error text.
    refreshPreview();
}

void TFReportDesigner::updateTitle()
{
    // A design with no path shows (yeni) instead of a file name; the title ends in " *" while
    // m_modified is set.
    const QString file = m_host.designPath.isEmpty() ? QStringLiteral("(yeni)")
                                                     : QFileInfo(m_host.designPath).fileName();
    setWindowTitle(QStringLiteral("Rapor Tasarımı - ") + file
                   + (m_modified ? QStringLiteral(" *") : QString()));
}

QTreeWidgetItem *TFReportDesigner::addNode(QTreeWidgetItem *parent, const DesignNode &node)
{
    auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(TreeDesign);
    item->setText(0, NodeCaption(m_host.design, node));
    // The stored index is the node's position in m_nodes because it is read before the append:
    // after buildTree() clears the list, the first node gets 0, the next 1, and so on.
    item->setData(0, kNodeRole, int(m_nodes.size()));
    m_nodes.append(node);
    return item;
}

// Adds a band node, then its objects, then its nested bands recursively. Children copy the band's
// path: an object keeps the bands path with kind Item and its own index, a nested band appends its
// position, so the second band inside band {0} on page 1 becomes {Band, 1, {0, 1}, -1}.
void TFReportDesigner::addBandNodes(QTreeWidgetItem *parent, const DesignNode &bandNode)
{
    QTreeWidgetItem *item = addNode(parent, bandNode);
    const ReportBand *band = DesignBand(m_host.design, bandNode);
    // When the path names no band, the node stays in the tree without children.
    if (!band)
        return;
    for (int i = 0; i < band->items.size(); ++i) {
        DesignNode child = bandNode;
        child.kind = DesignNode::Kind::Item;
        child.index = i;
        addNode(item, child);
    }
    for (int i = 0; i < band->bands.size(); ++i) {
        DesignNode child = bandNode;
        child.bands.append(i);
        addBandNodes(item, child);
    }
}

void TFReportDesigner::buildTree()
{
    // While clear() and expandAll() run, Qt may change the current item; m_filling makes the
    // change handler leave m_current alone.
    m_filling = true;
    TreeDesign->clear();
    m_nodes.clear();
    const DesignDocument &design = m_host.design;
    for (int p = 0; p < design.pages.size(); ++p) {
        QTreeWidgetItem *page = addNode(nullptr, {DesignNode::Kind::Page, p, {}, -1});
        for (int b = 0; b < design.pages.at(p).bands.size(); ++b)
            addBandNodes(page, {DesignNode::Kind::Band, p, {b}, -1});
    }
    // Styles, variables and queries hang under three top-level list nodes after the pages; they
    // belong to no page, so page is -1 and each element's position goes into index.
    const struct
    {
        DesignNode::Kind list;
        DesignNode::Kind element;
        int count;
    } lists[]
        = {{DesignNode::Kind::Styles, DesignNode::Kind::Style, int(design.styles.size())},
           {DesignNode::Kind::Variables, DesignNode::Kind::Variable, int(design.variables.size())},
           {DesignNode::Kind::Queries, DesignNode::Kind::Query, int(design.queries.size())}};
    for (const auto &entry : lists) {
        QTreeWidgetItem *list = addNode(nullptr, {entry.list, -1, {}, -1});
        for (int i = 0; i < entry.count; ++i)
            addNode(list, {entry.element, -1, {}, i});
    }
    TreeDesign->expandAll();
    m_filling = false;
}

void TFReportDesigner::select(const DesignNode &node)
{
    m_current = node;
    // The node may not be in the tree yet (a style just added, before the rebuild); then only
    // m_current and the table change.
    const int index = m_nodes.indexOf(node);
    if (index >= 0) {
        // Items are matched by the index stored under kNodeRole, not by caption, so every item is
        // searched; m_filling keeps the change handler from running showProperties() a second
        // time.
        const QList<QTreeWidgetItem *> all
            = TreeDesign->findItems(QStringLiteral("*"), Qt::MatchWildcard | Qt::MatchRecursive);
        for (QTreeWidgetItem *item : all) {
            if (item->data(0, kNodeRole).toInt() == index) {
                m_filling = true;
                TreeDesign->setCurrentItem(item);
                m_filling = false;
                break;
            }
        }
    }
    showProperties();
}

void TFReportDesigner::showProperties()
{
    // Filling the table and text box emits cellChanged, currentTextChanged and textChanged; with
    // m_filling set, those handlers ignore them.
    m_filling = true;
    const QStringList properties = DesignProperties(m_host.design, m_current);
    Ozellikler->clearContents();
    Ozellikler->setRowCount(int(properties.size()));
    for (int row = 0; row < properties.size(); ++row) {
        const QString &property = properties.at(row);
        auto *name = new QTableWidgetItem(property);
        // The name cell is enabled but not editable; propertyEdited() and setProperty() find rows
        // by this text.
        name->setFlags(Qt::ItemIsEnabled);
        Ozellikler->setItem(row, 0, name);
        const QString value = NodeProperty(m_host.design, m_current, property);
        const QStringList choices = DesignPropertyChoices(m_host.design, property);
        // Properties without choices are plain cells whose edits reach propertyEdited(); those
        // with choices get a combo box that calls setProperty() directly.
        if (choices.isEmpty()) {
            Ozellikler->setItem(row, 1, new QTableWidgetItem(value));
            continue;
        }
        auto *combo = new QComboBox(Ozellikler);
        combo->setObjectName(QStringLiteral("CB_") + property);
        combo->addItems(choices);
        // A stored value outside the list is added as an extra entry, so the combo shows it
        // instead of leaving its first choice current.
        if (!choices.contains(value))
            combo->addItem(value);
        combo->setCurrentText(value);
        connect(combo, &QComboBox::currentTextChanged, this, [this, property](const QString &text) {
            if (!m_filling)
                setProperty(property, text);
        });
        Ozellikler->setCellWidget(row, 1, combo);
    }
    // Nodes that take no text get an empty, disabled text box.
    const bool hasContent = NodeHasContent(m_current, m_host.design);
    MIcerik->setEnabled(hasContent);
    MIcerik->setPlainText(hasContent ? NodeContent(m_host.design, m_current) : QString());
    m_filling = false;
}

void TFReportDesigner::propertyEdited(int row, int column)
{
    // Only the value column is editable, and changes made while filling are skipped.
    if (m_filling || column != 1)
        return;
    const QTableWidgetItem *name = Ozellikler->item(row, 0);
    const QTableWidgetItem *value = Ozellikler->item(row, 1);
    if (name && value)
        setProperty(name->text(), value->text());
}

void TFReportDesigner::setProperty(const QString &property, const QString &value)
{
    // The design changes first; the table and the tree caption are then brought in line with it.
    SetNodeProperty(m_host.design, m_current, property, value);
    // A change made elsewhere than in the table shows there too.
    m_filling = true;
    // With m_filling set, the combo's currentTextChanged and the cell's cellChanged do not call
    // setProperty() again; a cell is only rewritten when its text differs.
    for (int row = 0; row < Ozellikler->rowCount(); ++row) {
        if (Ozellikler->item(row, 0) && Ozellikler->item(row, 0)->text() == property) {
            if (auto *combo = qobject_cast<QComboBox *>(Ozellikler->cellWidget(row, 1)))
                combo->setCurrentText(value);
            else if (QTableWidgetItem *cell = Ozellikler->item(row, 1);
                     cell && cell->text() != value)
                cell->setText(value);
        }
    }
    m_filling = false;
    // The caption may depend on the setting, so the current tree item is renamed in place;
    // changed(false) then skips the rebuild and only marks the design and restarts the timer.
    if (QTreeWidgetItem *item = TreeDesign->currentItem())
        item->setText(0, NodeCaption(m_host.design, m_current));
    changed(false);
}

void TFReportDesigner::contentEdited()
{
    // Ignored while filling and for nodes that take no text, so setPlainText() in showProperties()
    // never writes back into the design.
    if (m_filling || !NodeHasContent(m_current, m_host.design))
        return;
    SetNodeContent(m_host.design, m_current, MIcerik->toPlainText());
    if (QTreeWidgetItem *item = TreeDesign->currentItem())
        item->setText(0, NodeCaption(m_host.design, m_current));
    changed(false);
}

void TFReportDesigner::changed(bool structure)
{
    m_modified = true;
    updateTitle();
    // Structural changes (adds, removals, moves) refill m_nodes, so the old tree indices no longer
    // hold; m_current is kept and select() finds and highlights it in the new tree.
    if (structure) {
        const DesignNode keep = m_current;
        buildTree();
        select(keep);
    }
    m_previewTimer->start();
}

void TFReportDesigner::refreshPreview()
{
    // Stops a pending timer so a manual refresh is not followed by a second layout.
    m_previewTimer->stop();
    // The view holds no report while prepare() runs; when prepare fails it stays empty and LHata
    // shows the error below it.
    Onizleme->setReport(nullptr);
    QString error;
    if (!m_host.prepare(&error)) {
        LHata->setText(error);
        LHata->show();
        return;
    }
    LHata->hide();
    const int page = Onizleme->page();
    Onizleme->setReport(m_host.prepared());
    Onizleme->setPage(page);
}

void TFReportDesigner::addBand(BandKind kind)
{
    QString error;
    // AddDesignBand reports a failure by filling error, and nothing changes then. On success the
    // new band becomes m_current, so changed(true) selects it in the rebuilt tree.
    const DesignNode added = AddDesignBand(m_host.design, m_current, kind, &error);
    if (!error.isEmpty()) {
        ShowWarning(error);
        return;
    }
    m_current = added;
    changed(true);
}

void TFReportDesigner::addItem(const QString &type)
{
    QString error;
    // Same rule as addBand(): a non-empty error leaves the design and the selection as they were.
    const DesignNode added = AddDesignItem(m_host.design, m_current, type, &error);
    if (!error.isEmpty()) {
        ShowWarning(error);
        return;
    }
    m_current = added;
    changed(true);
}

void TFReportDesigner::removeCurrent()
{
    if (!RemoveDesignNode(m_host.design, m_current))
        return;
    // Picks what to select after the removal: an object gives way to its band (index reset to -1),
    // a nested band to its parent, for example {2, 1} to {2}, and anything else to its page.
    // Styles, variables and queries have page -1, which qMax turns into page 0.
    DesignNode parent = m_current;
    if (parent.kind == DesignNode::Kind::Item) {
        parent.kind = DesignNode::Kind::Band;
        parent.index = -1;
    } else if (parent.kind == DesignNode::Kind::Band && parent.bands.size() > 1) {
        parent.bands.removeLast();
    } else {
        parent = {DesignNode::Kind::Page, qMax(0, parent.page), {}, -1};
    }
    m_current = parent;
    changed(true);
}

void TFReportDesigner::moveCurrent(int delta)
{
    // MoveDesignNode returns the node unchanged when it cannot move by delta; then the design is
    // not marked and the tree is not rebuilt.
    const DesignNode moved = MoveDesignNode(m_host.design, m_current, delta);
    if (moved == m_current)
        return;
    m_current = moved;
    changed(true);
}

bool TFReportDesigner::save()
{
    // With no path, saveAs() asks for one and calls save() again; m_modified is still set
    // afterwards when the dialog was cancelled or the save failed, so it decides the result.
    if (m_host.designPath.isEmpty()) {
        saveAs();
        return !m_modified;
    }
    QString error;
    // On failure the error is shown and the design stays marked modified.
    if (!m_host.save(&error)) {
        ShowError(error);
        return false;
    }
    m_modified = false;
    updateTitle();
    return true;
}

void TFReportDesigner::saveAs()
{
    // A new design starts in the program's FR3 folder, a saved one in its own folder.
    const QString folder = m_host.designPath.isEmpty()
                               ? ProgramFolder(QStringLiteral("FR3"))
                               : QFileInfo(m_host.designPath).absolutePath();
    QFileDialog dialog(this, QStringLiteral("Farklı Kaydet"), folder,
                       QStringLiteral("Rapor Tasarımları (*.FR3 *.fr3);;Tüm Dosyalar (*)"));
    dialog.setObjectName(QStringLiteral("SaveDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // A name typed without an extension gets .FR3.
    dialog.setDefaultSuffix(QStringLiteral("FR3"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString chosen = dialog.selectedFiles().constFirst();
    // Only the file name goes through CleanFileName; the chosen folder is kept as it is.
    const QString path = QFileInfo(chosen).absolutePath() + QLatin1Char('/')
                         + CleanFileName(QFileInfo(chosen).fileName());
    // save() writes to m_host.designPath, so the path is set first and put back when the save
    // fails.
    const QString previous = m_host.designPath;
    m_host.designPath = path;
    if (!save())
        m_host.designPath = previous;
}

bool TFReportDesigner::confirmLeave()
{
    if (!m_modified)
        return true;
    // On yes, leaving depends on the save succeeding.
    if (AskConfirm(QStringLiteral("Tasarımda kaydedilmemiş değişiklikler var; kaydedilsin mi?")))
        return save();
    // The run goes on with the design as it was saved.
    if (!m_host.designPath.isEmpty() && QFileInfo::exists(m_host.designPath)) {
        QString error;
        // Load errors are not shown; a design that was never saved has no file and keeps its edits
        // in memory.
        m_host.load(m_host.designPath, &error);
    }
    // Cleared on both paths, so a later reject() or close finds nothing unsaved and leaves without
    // asking again.
    m_modified = false;
    return true;
}

void TFReportDesigner::reject()
{
    // Rejecting the dialog asks the same question as closing the window; a failed save keeps it
    // open.
    if (confirmLeave())
        TFormML::reject();
}

void TFReportDesigner::closeEvent(QCloseEvent *event)
{
    // Ignoring the event keeps the window open when saving failed.
    if (!confirmLeave()) {
        event->ignore();
        return;
    }
    TFormML::closeEvent(event);
}

void TFReportDesigner::showEvent(QShowEvent *event)
{
    TFormML::showEvent(event);
    // fitWidth() runs only on the first show; later shows leave the view as it is.
    if (!m_fitted) {
        m_fitted = true;
        Onizleme->fitWidth();
    }
}

void TFReportDesigner::keyPressEvent(QKeyEvent *event)
{
    // Delete removes the chosen node only while the tree has focus; otherwise the key goes on to
    // TFormML.
    if (event->key() == Qt::Key_Delete && TreeDesign->hasFocus()) {
        removeCurrent();
        return;
    }
    TFormML::keyPressEvent(event);
}
