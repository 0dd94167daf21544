/*
 * Implements a general data form with three views. A QTabWidget with its tab bar hidden switches
 * between a list grid bound to tDBG, a record page that subclasses fill with data-aware editors
 * (optionally with a line grid RDBD), and a detail grid DBD. Toolbar actions run their work
 * through runGuarded, which turns a caught stop into an error message and refreshes action states.
 * updateActions derives the enable states from the list dataset's state, the current view and the
 * rights read in Yetkilendirme. FormShow runs once, on the first non-spontaneous show, to open the
 * list, prune unused pages and pick the starting view; closing asks closeQuery once, then
 * closeData posts or cancels pending edits and closes the datasets.
 */
#include "stdforms/ui/StdDev.h"

#include "core/Prompts.h"
#include "core/SDM.h"
#include "core/Session.h"
#include "core/Translate.h"
#include "core/dataset/BackgroundCount.h"
#include "core/dataset/CatchStop.h"
#include "core/dataset/TableFromFields.h"
#include "core/db/Statements.h"
#include "core/db/WaitCursor.h"
#include "stdforms/ui/DateBox.h"
#include "stdforms/ui/DialogLook.h"
#include "stdforms/ui/GridFilterBox.h"
#include "stdforms/ui/StdFormTools.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

QString SelectedValue;

namespace {

// Decoded once for every window (each form shows the same few dozen).
QIcon stdIcon(const QString &name)
{
    // An empty name gives a null QIcon instead of a lookup of a resource path with no name in it.
    if (name.isEmpty())
        return {};
    // Function-local cache: each name is built from its resource path once and copied out
    // afterwards. A name with no matching resource is cached as well, as an icon that draws
    // nothing.
    static QHash<QString, QIcon> icons;
    auto found = icons.constFind(name);
    if (found == icons.cend())
        found = icons.insert(name, QIcon(QStringLiteral(":/stdforms/icons/%1-24.png").arg(name)));
    return *found;
}

// The navigator's arrows, drawn in the caption band's blue (the icon theme's arrows are grey
// and look disabled).
QIcon navigationIcon(int direction, bool toEnd)
{
    QPixmap pixmap(20, 20);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // The same blue as the left end of the caption band's gradient in buildBars.
    painter.setBrush(QColor(0x2f, 0x5d, 0x8a));
    // A backward arrow mirrors the painter around the pixmap's vertical centre line: translate to
    // x=20, then flip x, so x becomes 20-x. For example, the tip at (15,10) lands at (5,10).
    if (direction < 0)
        painter.translate(20, 0), painter.scale(-1, 1);
    const QPolygonF arrow{QPointF(6, 4), QPointF(15, 10), QPointF(6, 16)};
    painter.drawPolygon(arrow);
    // The stop bar spans x 15 to 17.5, just past the tip, so the first and last arrows show an end
    // line. Mirrored, it lands at x 2.5 to 5.
    if (toEnd)
        painter.drawRect(QRectF(15, 4, 2.5, 12));
    return QIcon(pixmap);
}

QWidget *panel(const QString &name, QWidget *parent)
{
    auto *w = new QWidget(parent);
    w->setObjectName(name);
    return w;
}

// A vertical layout on `widget` with the given margins on every side but the given top.
QVBoxLayout *column(QWidget *widget, int margin, int top)
{
    auto *layout = new QVBoxLayout(widget);
    layout->setContentsMargins(margin, top, margin, margin);
    return layout;
}

} // namespace

// Views are built first, then actions, then bars. buildActions connects to DBG and GFilterBox from
// buildViews, and buildBars places the actions buildActions made. After that the list dataset's
// hooks and the grids' signals are wired.
TFStdDev::TFStdDev(QWidget *parent)
    : TFormML(parent)
    , tDBG(new TDDSet(this))
    , dsDBG(new TDataSource(tDBG, this))
    , TDBD(new TDDSet(this))
    , dsDBD(new TDataSource(TDBD, this))
{
    setObjectName(QStringLiteral("FStdDev"));
    setWindowTitle(QStringLiteral("FStdDev"));
    setWindowFlags(Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    resize(789, 535);
    tDBG->setObjectName(QStringLiteral("tDBG"));
    dsDBG->setObjectName(QStringLiteral("dsDBG"));
    TDBD->setObjectName(QStringLiteral("TDBD"));
    dsDBD->setObjectName(QStringLiteral("dsDBD"));
    tDBG->firstBlockRows = 50; // a screenful on a tall screen; the rest as the list scrolls
    // The navigation, counting, rights and close code below all read the list through tGrid.
    tGrid = tDBG;
    buildViews();
    buildActions();
    buildBars();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // setMenuBar puts the menu bar above every other row of the layout. It stays hidden until
    // addMenuItem gives it an item.
    layout->setMenuBar(StdMenu);
    layout->addWidget(BMBarCaption);
    layout->addWidget(BMBarSmlStd);
    layout->addWidget(PStdT);
    layout->addWidget(PC, 1);
    layout->addWidget(BMBarDBNav);
    layout->addWidget(SBar);

    // Moving to another record refreshes the position counter and the enabled actions.
    connect(dsDBG, &TDataSource::recordChanged, this, [this] {
        RecordNoShow();
        updateActions();
    });
    connect(dsDBG, &TDataSource::stateChanged, this, [this] {
        updateStateText();
        updateActions();
    });
    connect(DBG, &DataGrid::failed, this, [](const QString &text) { Prompts().showError(text); });
    // Activating a row picks it when in selection mode and ASec is enabled. Otherwise it opens the
    // row for editing when AYenile is enabled; with both disabled nothing happens.
    connect(DBG, &DataGrid::rowActivated, this, [this] {
        if (SecModu && ASec->isEnabled())
            runGuarded([this] { ASecExecute(); });
        else if (AYenile->isEnabled())
            runGuarded([this] { AYenileExecute(); });
    });
    // The grid's lastColumnEnter signal starts a new record, but only while AEkle is enabled.
    connect(DBG, &DataGrid::lastColumnEnter, this, [this] {
        if (AEkle->isEnabled())
            runGuarded([this] { AEkleExecute(); });
    });
    connect(DBG, &DataGrid::currentRowChanged, this, [this] { RecordNoShow(); });
    // The post errors of the list: a primary key clash offers to repair the table's counter.
    m_hooks.append(tDBG->onPostError.add(
        [](TDDSet &ds, const SqlFailure &failure) { ds.RepairCounter(failure); }));
    // After every open the server count is unknown (-1). countRows is queued, so it runs once the
    // open has returned to the event loop.
    m_hooks.append(tDBG->afterOpen.add([this](TDDSet &) {
        m_serverRows = -1;
        ++m_countGeneration; // a count of the list read before is not this one's
        QTimer::singleShot(0, this, &TFStdDev::countRows);
    }));
    // A post that pushes the loaded rows past the known server count raises that count, so the
    // counter never shows fewer rows than are loaded. An unknown count (-1) stays unknown.
    m_hooks.append(tDBG->afterPost.add([this](TDDSet &ds) {
        if (m_serverRows >= 0 && ds.loadedRowCount() > m_serverRows)
            m_serverRows = ds.loadedRowCount();
    }));
    // IslemMode marks a delete in progress from beforeDelete until afterDelete clears it.
    m_hooks.append(tDBG->beforeDelete.add([this](TDDSet &) { IslemMode = QStringLiteral("SIL"); }));
    m_hooks.append(tDBG->afterDelete.add([this](TDDSet &) {
        IslemMode.clear();
        // Only a known, positive count is lowered: -1 means unknown, and 0 cannot go lower.
        if (m_serverRows > 0)
            --m_serverRows;
    }));
    m_hooks.append(tDBG->afterCancel.add([this](TDDSet &) { CancelBatch_DigerDetayTablolar(); }));
    // A save or delete that was undone gives the rows back: they are counted again.
    m_hooks.append(tDBG->afterRestore.add(
        [this](TDDSet &) { QTimer::singleShot(0, this, &TFStdDev::countRows); }));

    // The record detail: lines are typed into RDBD while the record is edited.
    RDBD->installEventFilter(this);
    connect(RDBD, &DataGrid::failed, this, [](const QString &text) { Prompts().showError(text); });
    connect(RDBD, &DataGrid::lastColumnEnter, this,
            [this] { runGuarded([this] { appendLine(); }); });
    // Focus entering RDBD from outside calls enterRecordDetail with the widget it came from. Moves
    // between RDBD's own children do not count.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *now) {
        auto inDetail = [this](QWidget *w) { return w && (w == RDBD || RDBD->isAncestorOf(w)); };
        if (inDetail(now) && !inDetail(old))
            enterRecordDetail(old);
    });
    // The list is not open yet, so record-dependent actions and navigation start disabled.
    updateActions();
}

TFStdDev::~TFStdDev() = default;

// Building ---------------------------------------------------------------------------------

void TFStdDev::buildViews()
{
    PC = new QTabWidget(this);
    PC->setObjectName(QStringLiteral("PC"));
    // The tab bar is hidden: pages change only through showView, never by the user clicking tabs.
    PC->tabBar()->hide();
    PC->setDocumentMode(true);

    TSG = panel(QStringLiteral("TSG"), PC);
    auto *listLayout = new QVBoxLayout(TSG);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->setSpacing(0);
    Panel1 = panel(QStringLiteral("Panel1"), TSG);
    auto *panel1Layout = new QVBoxLayout(Panel1);
    panel1Layout->setContentsMargins(4, 4, 4, 0);
    Panel2 = panel(QStringLiteral("Panel2"), Panel1);
    QVBoxLayout *panel2Layout = column(Panel2, 0, 0);
    cxStdGrid = panel(QStringLiteral("cxStdGrid"), Panel2);
    QVBoxLayout *gridLayout = column(cxStdGrid, 0, 0);
    DBG = new DataGrid(cxStdGrid);
    DBG->setDataSet(tDBG);
    DBG->setFilterRowVisible(true);
    gridLayout->addWidget(DBG);
    panel2Layout->addWidget(cxStdGrid);
    GFilterBox = new GridFilterBox(DBG, Panel2);
    panel2Layout->addWidget(GFilterBox);
    panel1Layout->addWidget(Panel2, 1);
    TabG = new QTabBar(Panel1);
    TabG->setObjectName(QStringLiteral("TabG"));
    TabG->setShape(QTabBar::RoundedSouth);
    TabG->setExpanding(false);
    TabG->hide();
    // Switching TabG runs TabGChange guarded, so a stop there is reported instead of leaving the
    // signal.
    connect(TabG, &QTabBar::currentChanged, this,
            [this](int index) { runGuarded([this, index] { TabGChange(index); }); });
    panel1Layout->addWidget(TabG);
    GBAlt = new QGroupBox(Panel1);
    GBAlt->setObjectName(QStringLiteral("GBAlt"));
    LCount = new QLabel(GBAlt);
    LCount->setObjectName(QStringLiteral("LCount"));
    GBAlt->hide();
    panel1Layout->addWidget(GBAlt);
    listLayout->addWidget(Panel1);

    TSR = panel(QStringLiteral("TSR"), PC);
    auto *recordLayoutBox = new QVBoxLayout(TSR);
    recordLayoutBox->setContentsMargins(0, 0, 0, 0);
    recordLayoutBox->setSpacing(0);
    // The record page scrolls, so a long column of editors does not force the window taller.
    auto *scroll = new QScrollArea(TSR);
    scroll->setObjectName(QStringLiteral("Panel3Scroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // Panel3 is the widget recordLayout lays the editors out on.
    Panel3 = panel(QStringLiteral("Panel3"), scroll);
    scroll->setWidget(Panel3);
    recordLayoutBox->addWidget(scroll, 1);
    cxStdRGrid = panel(QStringLiteral("cxStdRGrid"), TSR);
    auto *rGridLayout = new QVBoxLayout(cxStdRGrid);
    rGridLayout->setContentsMargins(4, 0, 4, 4);
    RDBD = new DataGrid(cxStdRGrid);
    RDBD->setObjectName(QStringLiteral("RDBD"));
    rGridLayout->addWidget(RDBD);
    // Hidden until prunePages finds a line dataset set on RDBD.
    cxStdRGrid->hide();
    recordLayoutBox->addWidget(cxStdRGrid, 1);
    PAltToplam = panel(QStringLiteral("PAltToplam"), TSR);
    PAltToplam->hide();
    recordLayoutBox->addWidget(PAltToplam);
    Panel5 = panel(QStringLiteral("Panel5"), TSR);
    Panel5->hide();
    recordLayoutBox->addWidget(Panel5);

    TSD = panel(QStringLiteral("TSD"), PC);
    QVBoxLayout *detailLayout = column(TSD, 4, 4);
    Panel7 = panel(QStringLiteral("Panel7"), TSD);
    QVBoxLayout *panel7Layout = column(Panel7, 0, 0);
    cxStdDGrid = panel(QStringLiteral("cxStdDGrid"), Panel7);
    QVBoxLayout *dGridLayout = column(cxStdDGrid, 0, 0);
    DBD = new DataGrid(cxStdDGrid);
    DBD->setObjectName(QStringLiteral("DBD"));
    dGridLayout->addWidget(DBD);
    panel7Layout->addWidget(cxStdDGrid);
    detailLayout->addWidget(Panel7);

    // currentView compares pages, not tab indexes, so removing tabs in prunePages does not shift
    // its list 0, record 1, detail 2 numbering.
    PC->addTab(TSG, QStringLiteral("Liste"));
    PC->addTab(TSR, QStringLiteral("Kayit"));
    PC->addTab(TSD, QStringLiteral("Detay"));
    connect(PC, &QTabWidget::currentChanged, this, [this] { updateActions(); });
}

QAction *TFStdDev::action(const QString &name, const QString &caption, const QString &icon)
{
    auto *a = new QAction(stdIcon(icon), caption, this);
    a->setObjectName(name);
    // WidgetWithChildrenShortcut keeps shortcuts local to this form, so two open forms do not both
    // answer Ctrl+K.
    a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // The action is added to the form itself, so its shortcut works even when it sits on no
    // visible toolbar.
    addAction(a);
    return a;
}

void TFStdDev::buildActions()
{
    AEkle = action(QStringLiteral("AEkle"), QStringLiteral("&Ekle "), QStringLiteral("list-add"));
    AYenile = action(QStringLiteral("AYenile"), QStringLiteral("&Yenile"),
                     QStringLiteral("accessories-text-editor"));
    AGor = action(QStringLiteral("AGor"), QStringLiteral("Gör"), QStringLiteral("edit-find"));
    ASil = action(QStringLiteral("ASil"), QStringLiteral("&Sil"), QStringLiteral("edit-delete"));
    ASec = action(QStringLiteral("ASec"), QStringLiteral("Se&ç"), QStringLiteral("emblem-default"));
    ACogalt
        = action(QStringLiteral("ACogalt"), QStringLiteral("Ç&oğalt"), QStringLiteral("edit-copy"));
    ADetay = action(QStringLiteral("ADetay"), QStringLiteral("&Detay"),
                    QStringLiteral("format-justify-fill"));
    AYazdir = action(QStringLiteral("AYazdir"), QStringLiteral("Ya&zdır"),
                     QStringLiteral("document-print"));
    AListele = action(QStringLiteral("AListele"), QStringLiteral("&Listele"),
                      QStringLiteral("document-print-preview"));
    AFilitre = action(QStringLiteral("AFilitre"), QStringLiteral("&Filitrele"));
    Kapat
        = action(QStringLiteral("Kapat"), QStringLiteral("Kapa&t"), QStringLiteral("window-close"));
    AKaydet = action(QStringLiteral("AKaydet"), QStringLiteral("&Kaydet"),
                     QStringLiteral("document-save"));
    AOnceki = action(QStringLiteral("AOnceki"), QStringLiteral("Önceki"));
    AOnceki->setIcon(navigationIcon(-1, false));
    ASonraki = action(QStringLiteral("ASonraki"), QStringLiteral("Sonraki"));
    ASonraki->setIcon(navigationIcon(1, false));
    AIlkKayit = action(QStringLiteral("AIlkKayit"), QStringLiteral("Ilk Kayit"));
    AIlkKayit->setIcon(navigationIcon(-1, true));
    ASonKayit = action(QStringLiteral("ASonKayit"), QStringLiteral("Son Kayit"));
    ASonKayit->setIcon(navigationIcon(1, true));
    ADgeri = action(QStringLiteral("ADgeri"), QStringLiteral("Geri"));
    ADgeri->setIcon(navigationIcon(-1, false));
    ADYenile = action(QStringLiteral("ADYenile"), QStringLiteral("Yenile"));
    ADYazdir = action(QStringLiteral("ADYazdir"), QStringLiteral("Yazdyr"));
    ARecSatirSil = action(QStringLiteral("ARecSatirSil"), QStringLiteral("Satyr Sil"),
                          QStringLiteral("edit-delete"));
    AKayitGecmisi = action(QStringLiteral("AKayitGecmisi"), QStringLiteral("Kayıt Geçmişi"));
    btnKaydetYeni = action(QStringLiteral("btnKaydetYeni"), QStringLiteral("Kaydet Yeni"),
                           QStringLiteral("document-new"));
    btnKaydetYeni->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_K));
    btnFormKapat = action(QStringLiteral("btnFormKapat"), QStringLiteral("Form Kapat"));
    btnFormKapat->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F4));

    // bind wires an action to a member function. The enabled state is checked again at trigger
    // time, so a trigger that reaches a disabled action does nothing, and the work runs through
    // runGuarded.
    auto bind = [this](QAction *a, void (TFStdDev::*work)()) {
        connect(a, &QAction::triggered, this, [this, a, work] {
            if (a->isEnabled())
                runGuarded([this, work] { (this->*work)(); });
        });
    };
    bind(AEkle, &TFStdDev::AEkleExecute);
    bind(AYenile, &TFStdDev::AYenileExecute);
    bind(AGor, &TFStdDev::AGorExecute);
    bind(ASil, &TFStdDev::ASilExecute);
    bind(ASec, &TFStdDev::ASecExecute);
    bind(ACogalt, &TFStdDev::ACogaltExecute);
    bind(ADetay, &TFStdDev::ADetayExecute);
    bind(Kapat, &TFStdDev::KapatExecute);
    bind(AKaydet, &TFStdDev::AKaydetExecute);
    bind(ADgeri, &TFStdDev::ADgeriExecute);
    bind(btnKaydetYeni, &TFStdDev::KaydetYeniExecute);
    // Filtering is wired by hand: it has no enabled check, and on the detail view it reads the
    // detail again instead of filtering the list.
    connect(AFilitre, &QAction::triggered, this, [this] {
        runGuarded([this] {
            // On the detail view the detail is read again.
            if (currentView() == 2 && tDetay)
                tDetay->CloseOpen();
            else
                Filitrele();
        });
    });
    AGFilitre = action(QStringLiteral("AGFilitre"), QStringLiteral("Ek Filitre"),
                       QStringLiteral("edit-find"));
    AGFilitre->setCheckable(true);
    AGFilitre->setToolTip(QStringLiteral("Süzgeç çubuğunu her zaman gösterir"));
    connect(AGFilitre, &QAction::toggled, this,
            [this](bool on) { GFilterBox->setAlwaysShown(on); });
    connect(DBG, &DataGrid::filterChanged, this,
            [this] { runGuarded([this] { GridFilterChanged(); }); });
    // The four navigation actions share one handler, which passes the triggering action to
    // navigate.
    for (QAction *a : {AIlkKayit, AOnceki, ASonraki, ASonKayit}) {
        connect(a, &QAction::triggered, this, [this, a] {
            if (a->isEnabled())
                runGuarded([this, a] { navigate(a); });
        });
    }
    connect(ADYenile, &QAction::triggered, this, [this] {
        if (tDetay && tDetay->isActive())
            runGuarded([this] { tDetay->CloseOpen(); });
    });
    // ADYazdir simply fires AYazdir, so both run the same print work.
    connect(ADYazdir, &QAction::triggered, AYazdir, &QAction::trigger);
    connect(ARecSatirSil, &QAction::triggered, this, [this] {
        runGuarded([this] {
            // Nothing is deleted without an open, non-empty line set.
            if (!tRec || !tRec->isActive() || tRec->isEmpty())
                return;
            // A failed delete turns into an exception only when lastError reports a failure. A
            // refused confirm or a successful delete ends quietly, and the thrown EException is
            // left to the surrounding runGuarded.
            if (Prompts().askConfirm(
                    TranslateText(QStringLiteral("Seçili Satır Silinecektir ; Emin misiniz ?")))
                && !tRec->deleteRecord() && tRec->lastError().failed())
                throw EException(tRec->lastError().text);
        });
    });
    // Ctrl+F4 closes the form only from the list view; on other views it does nothing.
    connect(btnFormKapat, &QAction::triggered, this, [this] {
        if (currentView() == 0)
            close();
    });
    // Actions whose windows belong to later parts of the program stay hidden until those
    // parts install them (StdFormTools.h).
    for (QAction *a : {AYazdir, AListele, AKayitGecmisi, ADYazdir})
        InstallStdFormTool(this, a);
    buildLanguageActions();
}

void TFStdDev::buildBars()
{
    StdMenu = new QMenuBar(this);
    StdMenu->setObjectName(QStringLiteral("StdMenu"));
    // With the native menu bar off, the menu stays inside the form's layout even on platforms that
    // have a global menu bar.
    StdMenu->setNativeMenuBar(false);
    StdMenu->hide();

    BMBarCaption = new QToolBar(QStringLiteral("Form Baslik"), this);
    BMBarCaption->setObjectName(QStringLiteral("BMBarCaption"));
    BMBarCaption->setMovable(false);
    BMBarCaption->setAttribute(Qt::WA_StyledBackground);
    BMBarCaption->setStyleSheet(QStringLiteral(
        "#BMBarCaption { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #2f5d8a,"
        " stop:1 #4a7fb0); border: none; padding: 2px; } #BMBarCaption QLabel { color: white; }"));
    mnuFormCaption = new QLabel(QStringLiteral("Form Name"), BMBarCaption);
    mnuFormCaption->setObjectName(QStringLiteral("mnuFormCaption"));
    mnuFormCaption->setAlignment(Qt::AlignCenter);
    QFont captionFont = mnuFormCaption->font();
    captionFont.setBold(true);
    // The caption is a quarter larger than the label's font; for example, 10 pt becomes 12.5 pt.
    captionFont.setPointSizeF(captionFont.pointSizeF() * 1.25);
    mnuFormCaption->setFont(captionFont);
    mnuFormCaption->setMinimumHeight(28);
    KeepOwnDoubleClick(mnuFormCaption);
    BMBarCaption->addWidget(mnuFormCaption);
    mnuFormCaption->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);

    BMBarSmlStd = new QToolBar(QStringLiteral("Standart (Küçük)"), this);
    BMBarSmlStd->setObjectName(QStringLiteral("BMBarSmlStd"));
    BMBarSmlStd->setMovable(false);
    BMBarSmlStd->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    BMBarSmlStd->setIconSize(QSize(20, 20));
    BMBarSmlStd->addActions({AEkle, AYenile, AGor, ASil});
    BMBarSmlStd->addSeparator();
    BMBarSmlStd->addAction(ASec);
    BMBarSmlStd->addSeparator();
    BMBarSmlStd->addActions({ACogalt, ADetay});
    // The separator before the print group is kept so it can be hidden below when neither print
    // action shows.
    QAction *printGroup = BMBarSmlStd->addSeparator();
    BMBarSmlStd->addActions({AYazdir, AListele});
    pMnuAraclar = new QMenu(QStringLiteral("Araçlar"), this);
    pMnuAraclar->setObjectName(QStringLiteral("pMnuAraclar"));
    PMnuListele = new QMenu(QStringLiteral("Listele"), this);
    PMnuListele->setObjectName(QStringLiteral("PMnuListele"));
    QAction *araclar = BMBarSmlStd->addAction(QStringLiteral("Araçlar"));
    araclar->setObjectName(QStringLiteral("Araclar"));
    araclar->setMenu(pMnuAraclar);
    // Hidden while no tool is installed in it (StdFormTools.h).
    araclar->setVisible(false);
    // InstantPopup opens the tools menu on the first click, since the action has no work of its
    // own to run.
    if (auto *button = qobject_cast<QToolButton *>(BMBarSmlStd->widgetForAction(araclar)))
        button->setPopupMode(QToolButton::InstantPopup);
    QAction *toolsGroup = BMBarSmlStd->addSeparator();
    BMBarSmlStd->addActions({AKaydet, btnKaydetYeni, Kapat});
    // This runs before the separator checks below, which read the visibility these calls leave
    // behind.
    buildDesignActions();
    AddStdFormToolsMenu(this, pMnuAraclar, araclar);
    // Groups whose actions are all hidden leave no empty separator behind.
    printGroup->setVisible(AYazdir->isVisible() || AListele->isVisible());
    toolsGroup->setVisible(araclar->isVisible());

    buildBranchBox();
    PStdT = panel(QStringLiteral("PStdT"), this);
    buildDateBar();

    BMBarDBNav = new QToolBar(QStringLiteral("Gezgin"), this);
    BMBarDBNav->setObjectName(QStringLiteral("BMBarDBNav"));
    BMBarDBNav->setMovable(false);
    BMBarDBNav->setIconSize(QSize(16, 16));
    BMBarDBNav->addActions({AIlkKayit, AOnceki});
    mnuRecInfo = new QLabel(QStringLiteral("0/0"), BMBarDBNav);
    mnuRecInfo->setObjectName(QStringLiteral("mnuRecInfo"));
    mnuRecInfo->setMinimumWidth(110);
    mnuRecInfo->setAlignment(Qt::AlignCenter);
    KeepOwnDoubleClick(mnuRecInfo);
    BMBarDBNav->addWidget(mnuRecInfo);
    BMBarDBNav->addActions({ASonraki, ASonKayit});
    BMBarDBNav->addSeparator();
    BMBarDBNav->addActions({ADgeri, ARecSatirSil});
    BMBarDBNav->addSeparator();
    BMBarDBNav->addAction(AGFilitre);

    SBar = new QStatusBar(this);
    SBar->setObjectName(QStringLiteral("SBar"));
    SBar->setSizeGripEnabled(false);
    // The status bar starts hidden, though updateStateText still writes the state text into it.
    SBar->hide();
}

// Subclass helpers --------------------------------------------------------------------------

QGridLayout *TFStdDev::recordLayout()
{
    // The layout is created on first use, so a form with no editors leaves Panel3 without a
    // layout.
    if (!m_recordLayout) {
        m_recordLayout = new QGridLayout(Panel3);
        m_recordLayout->setContentsMargins(16, 14, 16, 14);
        m_recordLayout->setHorizontalSpacing(10);
        m_recordLayout->setVerticalSpacing(7);
        // Column 1, holding the editors, takes the spare width; labels in column 0 stay at their
        // own size.
        m_recordLayout->setColumnStretch(1, 1);
        // A stretch on a far row pushes the editor rows to the top. Row 1000 stays empty while
        // fewer editors are added, so it soaks up the spare height below them.
        m_recordLayout->setRowStretch(1000, 1);
    }
    return m_recordLayout;
}

QWidget *TFStdDev::addEditor(const QString &label, QWidget *editor, int span)
{
    QGridLayout *layout = recordLayout();
    // Each call takes the next grid row, with or without a label. m_editorRows also tells
    // hasRecordPage that editors exist.
    const int row = m_editorRows++;
    if (!label.isEmpty()) {
        auto *caption = new QLabel(label, Panel3);
        // The label is named after its editor with an L prefix; for example, an editor named
        // "Edit1" gets a label named "LEdit1".
        caption->setObjectName(QStringLiteral("L") + editor->objectName());
        caption->setBuddy(editor);
        layout->addWidget(caption, row, 0, Qt::AlignRight | Qt::AlignVCenter);
        // When the editor has a direct FieldLink child, its caption is the label without '&' and
        // '*', trimmed. For example, "&Name *" becomes "Name".
        if (auto *link = editor->findChild<FieldLink *>(QString(), Qt::FindDirectChildrenOnly))
            link->setCaption(
                QString(label).remove(QLatin1Char('&')).remove(QLatin1Char('*')).trimmed());
    }
    // An editor spanning several columns fills its cells; a single-column one keeps its own width
    // on the left.
    layout->addWidget(editor, row, 1, 1, span, span > 1 ? Qt::Alignment() : Qt::AlignLeft);
    editor->setParent(Panel3);
    return editor;
}

TDBEdit *TFStdDev::addText(const QString &label, const QString &field)
{
    // Each editor built by these helpers is bound to dsDBG, so the record page edits the list's
    // current row.
    auto *edit = new TDBEdit(dsDBG, field, Panel3);
    edit->setMinimumWidth(260);
    addEditor(label, edit);
    return edit;
}

TDBNumberEdit *TFStdDev::addNumber(const QString &label, const QString &field,
                                   const QString &displayFormat)
{
    auto *edit = new TDBNumberEdit(dsDBG, field, Panel3, displayFormat);
    edit->setFixedWidth(130);
    addEditor(label, edit);
    return edit;
}

TDBMoneyEdit *TFStdDev::addMoney(const QString &label, const QString &field)
{
    auto *edit = new TDBMoneyEdit(dsDBG, field, Panel3);
    edit->setFixedWidth(130);
    addEditor(label, edit);
    return edit;
}

TDBDateEdit *TFStdDev::addDate(const QString &label, const QString &field)
{
    auto *edit = new TDBDateEdit(dsDBG, field, Panel3);
    edit->setFixedWidth(130);
    addEditor(label, edit);
    return edit;
}

TDBCheckBox *TFStdDev::addCheck(const QString &caption, const QString &field, int checkedValue)
{
    auto *box = new TDBCheckBox(caption, dsDBG, field, Panel3, checkedValue);
    // A check box carries its own caption, so it gets no side label. Its FieldLink caption is set
    // here, without the '&'.
    box->link()->setCaption(QString(caption).remove(QLatin1Char('&')));
    addEditor(QString(), box);
    return box;
}

TDBMemo *TFStdDev::addMemo(const QString &label, const QString &field)
{
    auto *memo = new TDBMemo(dsDBG, field, Panel3);
    memo->setMinimumHeight(80);
    addEditor(label, memo, 1);
    return memo;
}

TDBComboBox *TFStdDev::addCombo(const QString &label, const QString &field,
                                const QStringList &items, bool listOnly)
{
    auto *combo = new TDBComboBox(dsDBG, field, items, Panel3, listOnly);
    combo->setMinimumWidth(200);
    addEditor(label, combo);
    return combo;
}

TDBLookupCombo *TFStdDev::addLookup(const QString &label, const QString &keyField,
                                    std::shared_ptr<LookupList> list)
{
    auto *combo = new TDBLookupCombo(dsDBG, keyField, std::move(list), Panel3);
    combo->setMinimumWidth(260);
    addEditor(label, combo);
    return combo;
}

void TFStdDev::setRecordDetail(TDDSet *detail)
{
    // The line set is switched to batch updates. A null detail just detaches RDBD and clears tRec.
    if (detail)
        detail->eBatchUpdates = true;
    RDBD->setDataSet(detail);
    tRec = detail;
}

void TFStdDev::addDetailTable(TDDSet *table)
{
    // Null and already-listed tables are ignored, so each table is kept once.
    if (table && !m_detailTables.contains(table))
        m_detailTables.append(table);
}

void TFStdDev::setDetail(TDDSet *detail)
{
    DBD->setDataSet(detail);
    tDetay = detail;
}

QAction *TFStdDev::addMenuItem(const QString &menu, const QString &caption,
                               std::function<void()> handler)
{
    QAction *item = nullptr;
    // An empty menu name puts the item straight on the menu bar.
    if (menu.isEmpty()) {
        item = StdMenu->addAction(caption);
    } else {
        QMenu *target = nullptr;
        // Submenus are matched by text; when several match, the last one wins.
        for (QAction *a : StdMenu->actions()) {
            if (a->menu() && a->text() == menu)
                target = a->menu();
        }
        if (!target)
            target = StdMenu->addMenu(menu);
        item = target->addAction(caption);
    }
    // The handler is moved into the lambda and run guarded, so a stop inside it becomes an error
    // message.
    connect(item, &QAction::triggered, this,
            [this, handler = std::move(handler)] { runGuarded(handler); });
    // An item's index in m_menuItems is the index Yetkilendirme matches against StdMenuRights, so
    // the order of addMenuItem calls matters.
    m_menuItems.append(item);
    // The menu bar, hidden at build time, appears once it holds an item.
    StdMenu->show();
    return item;
}

// Showing -----------------------------------------------------------------------------------

void TFStdDev::showEvent(QShowEvent *event)
{
    TFormML::showEvent(event);
    // m_shown makes FormShow run once per form, on its first program-requested show; later shows
    // and window-system shows skip it.
    if (event->spontaneous() || m_shown)
        return;
    m_shown = true;
    runGuarded([this] { FormShow(); });
}

void TFStdDev::FormShow()
{
    ReadFormValues();
    applyInitialDateRange();
    fillTabs();
    BESubeler->setText(BranchList);
    // Missing captions fall back to the window title, and the record and detail captions copy the
    // list's. For example, with nothing set and the title "Items", all three read "Items".
    if (CTSG.isEmpty())
        CTSG = windowTitle();
    if (CTSR.isEmpty())
        CTSR = CTSG;
    if (CTSD.isEmpty())
        CTSD = CTSG;
    // The list's starting filter is stored only if no original filter was stored before.
    if (OrgEFilter.isEmpty())
        OrgEFilter = tGrid->eFilter;
    ZorunluAlanlar = SplitMandatoryFields(ZorunluAlan);
    // The list is opened only when it is closed and has a table name or command text.
    if (!tGrid->isActive() && (!tGrid->eTableName.isEmpty() || !tGrid->commandText().isEmpty())) {
        // The wait cursor lasts to the end of this block, that is, while the list opens.
        WaitCursor wait;
        // A list that cannot be read is said; the form still opens.
        runGuarded([this] { openList(); });
    }
    restoreColumnLayouts();
    prunePages();
    Secildi = false;
    // Rights follow the designed caption, whatever language the form shows.
    Yetkilendirme(FSDM ? FSDM->UserG : QString(), DesignText(this, windowTitle()));
    // AP picks the starting view. 1 opens the record page in auto-edit, 2 opens the detail page if
    // there is one, and anything else shows the list.
    if (AP == 1) {
        dsDBG->AutoEdit = true;
        RecordShow();
    } else if (AP == 2 && hasDetailPage()) {
        ADetayExecute();
    } else {
        showView(TSG);
        DBG->setFocus();
        // If no row is current, the first row is selected in the first visible column.
        // logicalIndex(0) maps visual position 0 to the model column, which differs once columns
        // have been moved.
        if (!DBG->currentIndex().isValid() && DBG->model() && DBG->model()->rowCount() > 0)
            DBG->setCurrentIndex(DBG->model()->index(0, DBG->horizontalHeader()->logicalIndex(0)));
    }
    updateStateText();
    RecordNoShow();
    updateActions();
}

void TFStdDev::openList()
{
    Filitrele();
}

void TFStdDev::prunePages()
{
    // indexOf is asked again before each removal, because removing a tab shifts the indexes after
    // it.
    if (!hasDetailPage() && PC->indexOf(TSD) >= 0)
        PC->removeTab(PC->indexOf(TSD));
    if (!hasRecordPage() && PC->indexOf(TSR) >= 0)
        PC->removeTab(PC->indexOf(TSR));
    // The line grid shows only when a line dataset has been set on RDBD.
    cxStdRGrid->setVisible(RDBD->dataSet() != nullptr);
    // Without a record page the list grid is where records are typed.
    if (editsInList()) {
        DBG->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                             | QAbstractItemView::AnyKeyPressed);
    }
    ADetay->setVisible(hasDetailPage());
    ADgeri->setVisible(hasDetailPage());
    ARecSatirSil->setVisible(RDBD->dataSet() != nullptr);
}

bool TFStdDev::hasRecordPage() const
{
    // Any one is enough: the flag, an editor added through addEditor, any widget placed in Panel3
    // by other means, or a line dataset on RDBD.
    return KayitSayfasiAktif || m_editorRows > 0 || !Panel3->findChildren<QWidget *>().isEmpty()
           || RDBD->dataSet() != nullptr;
}

bool TFStdDev::hasDetailPage() const
{
    // Either a dataset on DBD or a non-empty DETAYTABLO makes a detail page.
    return DBD->dataSet() != nullptr || !DETAYTABLO.isEmpty();
}

int TFStdDev::currentView() const
{
    QWidget *page = PC->currentWidget();
    // Maps by page, not tab index. Any other page, and no page at all, count as the list (0).
    return page == TSR ? 1 : page == TSD ? 2 : 0;
}

void TFStdDev::showView(QWidget *page)
{
    // A page already removed by prunePages is ignored and the current page stays. PCChange still
    // runs to refresh the bars.
    if (PC->indexOf(page) >= 0)
        PC->setCurrentWidget(page);
    PCChange();
}

void TFStdDev::PCChange()
{
    const int view = currentView();
    // The date bar belongs to the list and the detail.
    PStdT->setVisible(TarihFiltresiAktif && view != 1);
    AGFilitre->setVisible(view == 0);
    // The detail set is open only while the detail view shows, so it is read again each time the
    // view returns there.
    if (tDetay) {
        if (view == 2 && !tDetay->isActive())
            tDetay->open();
        else if (view != 2 && tDetay->isActive())
            tDetay->close();
    }
    // The line set opens on the record view. Leaving that view closes it only when it is browsing
    // with nothing pending, so unsent lines survive a trip to the list.
    if (tRec) {
        if (view == 1 && !tRec->isActive())
            tRec->open();
        else if (view != 1 && tRec->isActive() && tRec->state() == TDDSet::State::Browse
                 && !tRec->hasPendingUpdates())
            tRec->close();
    }
    if (view == 0)
        mnuFormCaption->setText(CTSG);
    else if (view == 1)
        mnuFormCaption->setText(CTSR.isEmpty() ? CTSG : expandedDetailCaption());
    else
        mnuFormCaption->setText(expandedDetailCaption());
    updateActions();
}

QString TFStdDev::expandedDetailCaption() const
{
    // Field values come from the list's current row. A name with no active field, or a closed
    // list, gives nullopt, and ExpandDetailCaption decides what to do with it.
    return ExpandDetailCaption(CTSD, [this](const QString &name) -> std::optional<QString> {
        const TField *f = tGrid->isActive() ? tGrid->findField(name) : nullptr;
        if (!f || !f->isActive())
            return std::nullopt;
        return f->asString();
    });
}

void TFStdDev::RecordShow()
{
    if (hasRecordPage()) {
        showView(TSR);
        // The widget after Panel3 in the focus chain is tried first. The loop below runs as well
        // and, when it finds a focusable, enabled, visible non-label child, takes the focus.
        if (QWidget *first = Panel3->nextInFocusChain(); first && Panel3->isAncestorOf(first))
            first->setFocus(Qt::OtherFocusReason);
        for (QWidget *w : Panel3->findChildren<QWidget *>()) {
            if (w->focusPolicy() != Qt::NoFocus && w->isEnabled() && w->isVisibleTo(Panel3)
                && !qobject_cast<QLabel *>(w)) {
                w->setFocus(Qt::OtherFocusReason);
                break;
            }
        }
        return;
    }
    // Without a record page, records are edited in the list, so the list is shown with its current
    // row selected in the first visible column.
    showView(TSG);
    DBG->setFocus();
    const int row = tGrid->currentRow();
    if (row >= 0 && DBG->model())
        DBG->setCurrentIndex(DBG->model()->index(row, DBG->horizontalHeader()->logicalIndex(0)));
}

// State shown -------------------------------------------------------------------------------

void TFStdDev::RecordNoShow()
{
    const bool inserting = tGrid->state() == TDDSet::State::Insert;
    int rows = tGrid->isActive() ? tGrid->loadedRowCount() : 0;
    // While rows remain unfetched, the larger of the loaded and server counts is shown; an unknown
    // server count (-1) leaves the loaded count. Otherwise a row being inserted is already in the
    // buffer and is taken off. For example, 10 loaded with one inserting counts 9, plus the insert
    // flag.
    if (tGrid->isActive() && tGrid->canFetchMore())
        rows = qMax(rows, m_serverRows);
    else if (inserting)
        rows -= 1; // the new row is in the buffer already
    mnuRecInfo->setText(RecordCounterText(tGrid->currentRow(), rows, inserting));
}

void TFStdDev::countRows()
{
    if (!tGrid->isActive())
        return;
    // Each call takes a new generation. A background result that arrives after a newer call, or
    // after a reopen, is dropped in the callback.
    const int generation = ++m_countGeneration;
    const std::optional<RecordCountStatement> statement
        = tGrid->canFetchMore() && tGrid->connection() ? tGrid->recordCountStatement()
                                                       : std::nullopt;
    if (!statement) {
        m_serverRows = tGrid->canFetchMore() ? -1 : tGrid->loadedRowCount();
        RecordNoShow();
        return;
    }
    // A long list is counted off the window: it shows its rows meanwhile.
    CountInBackground(tGrid->connection()->params(), *statement, this,
                      [this, generation](int rows) {
                          // A result is kept only if its generation is still the latest and the
                          // list is still open.
                          if (generation != m_countGeneration || !tGrid->isActive())
                              return;
                          m_serverRows = rows;
                          RecordNoShow();
                      });
}

void TFStdDev::updateStateText()
{
    SBar->showMessage(TDataSource::StateText(dsDBG->state()));
}

void TFStdDev::updateActions()
{
    // The enable states are worked out afresh on each call from tGrid, the current view and the
    // Yetki flags; nothing is cached between calls.
    const TDDSet &ds = *tGrid;
    const bool active = ds.isActive();
    const bool editing = ds.state() == TDDSet::State::Edit || ds.state() == TDDSet::State::Insert;
    const bool browsing = active && !editing;
    // A record exists only on an open, non-empty list with a current row.
    const bool hasRecord = active && !ds.isEmpty() && ds.currentRow() >= 0;
    // The dataset's allowed update kinds narrow the rights further. For example, with ukModify
    // off, AYenile stays disabled even for a user who may edit.
    const auto kinds = ds.eAllowedUpdateKinds;
    AEkle->setEnabled(YetkiEkle && kinds.testFlag(TDDSet::ukInsert));
    AYenile->setEnabled(YetkiYenile && hasRecord && kinds.testFlag(TDDSet::ukModify) && browsing);
    ASil->setEnabled(YetkiSil && hasRecord && kinds.testFlag(TDDSet::ukDelete) && browsing);
    // In selection mode an empty list can be confirmed too (the choice is then empty).
    ASec->setEnabled(YetkiSec && browsing && (hasRecord || SecModu));
    ACogalt->setEnabled(YetkiCogalt && hasRecord && kinds.testFlag(TDDSet::ukInsert) && browsing);
    ADetay->setEnabled(YetkiDetay);
    AYazdir->setEnabled(YetkiYazdir);
    AListele->setEnabled(YetkiListele);
    // Save is on while a record is being edited, on the record view of a batch-updated list, or
    // while detail lines are unsent.
    AKaydet->setEnabled(editing || (ds.eBatchUpdates && currentView() == 1) || detailsUnsent());
    btnKaydetYeni->setEnabled(editing && currentView() == 1 && YetkiEkle);
    const int row = ds.currentRow();
    const bool atStart = !active || row <= 0;
    // The end counts as reached only at the last loaded row with nothing left to fetch. For
    // example, row 49 of 50 loaded still allows Next when more rows wait on the server.
    const bool atEnd = !active || (row >= ds.loadedRowCount() - 1 && !ds.canFetchMore());
    AOnceki->setEnabled(!atStart);
    AIlkKayit->setEnabled(!atStart);
    ASonraki->setEnabled(!atEnd);
    ASonKayit->setEnabled(!atEnd);
    ADgeri->setEnabled(currentView() == 2);
    // Without a record page the list grid is where records are typed, as the rights allow.
    DBG->setEditable(m_shown && editsInList()
                     && (YetkiYenile || (YetkiEkle && ds.state() == TDDSet::State::Insert)));
    // Lines are typed while their record is edited.
    RDBD->setEditable(tRec && editing && !dsDBG->isReadOnly());
}

// Rights ------------------------------------------------------------------------------------

void TFStdDev::Yetkilendirme(const QString &userGroup, const QString &caption)
{
    // Every right starts granted and is narrowed only when RightsInForce, so with rights off the
    // actions follow the dataset state alone.
    YetkiEkle = YetkiYenile = YetkiSil = YetkiSec = YetkiCogalt = YetkiYazdir = YetkiListele
        = YetkiDetay = true;
    if (RightsInForce()) {
        SetStatusText(QStringLiteral("User : ") + userGroup + QStringLiteral("    Form : ")
                          + caption + QStringLiteral("  ve  ") + caption + QStringLiteral(" Menu "),
                      0);
        const StdFormRights rights = ReadStdFormRights(userGroup, caption);
        YetkiEkle = rights.ekle;
        YetkiYenile = rights.yenile;
        YetkiSil = rights.sil;
        YetkiSec = rights.sec;
        YetkiCogalt = rights.cogalt;
        YetkiYazdir = rights.yazdir;
        YetkiListele = rights.listele;
        YetkiDetay = rights.detay;
        // Menu rights are read for exactly as many items as were added, and applied by position.
        const QList<bool> menu = StdMenuRights(userGroup, caption, m_menuItems.size());
        for (int i = 0; i < m_menuItems.size(); ++i)
            m_menuItems.at(i)->setEnabled(menu.at(i));
    }
    // The data source becomes read-only only when the user may neither edit nor add.
    dsDBG->setReadOnly(!YetkiYenile && !YetkiEkle);
    updateActions();
}

// Closing and keys ----------------------------------------------------------------------------

bool TFStdDev::closeQuery()
{
    // The question is asked only when something would be lost: a record edited on the record view,
    // or unsent detail lines.
    if ((currentView() == 1 && dsDBG->isEditing()) || detailsUnsent()) {
        if (!Prompts().askConfirm(
                TranslateText(QStringLiteral("Kaydetmeden kapatıyorsunuz. Emin misiniz?"))))
            return false;
        // The user chose to leave without saving: neither the record nor its lines are written.
        cancelDetails();
        tGrid->cancel();
    }
    return true;
}

void TFStdDev::closeData()
{
    // m_closed keeps this from running twice, since both closeEvent and done call it.
    if (m_closed)
        return;
    m_closed = true;
    // A record still being edited is posted, not dropped. updateRecord first writes the editors'
    // pending values, then post; a stop or a failed post leaves the record unposted, with error
    // holding the text.
    if (dsDBG->isEditing()) {
        QString error;
        CatchStop(
            [&] {
                dsDBG->updateRecord();
                if (!tGrid->post())
                    error = tGrid->lastError().text;
            },
            &error);
        // If the list did not return to browse, the user is told the record was not saved and the
        // edit is cancelled, so closing never stops here.
        if (tGrid->state() != TDDSet::State::Browse) {
            Prompts().showInfo(error + QStringLiteral(" : Form Kapanacaktır ! Kayıt Yapılamadı."));
            runGuarded([this] { tGrid->cancel(); });
        }
    }
    // Each closing step is guarded on its own, so a failure in one still lets the next run.
    runGuarded([this] {
        cancelDetails();
        tGrid->close();
    });
    SetStatusText(QString(), 0);
    if (tDetay) {
        runGuarded([this] {
            tDetay->cancel();
            tDetay->close();
        });
    }
    SecModu = false;
}

bool TFStdDev::mayClose()
{
    // A hook that stops the cancel keeps the form open.
    bool allowed = false;
    // closeQuery runs guarded, so if it throws, allowed stays false and the form stays open.
    runGuarded([this, &allowed] { allowed = closeQuery(); });
    return allowed;
}

void TFStdDev::closeEvent(QCloseEvent *event)
{
    // m_leaveApproved means the question is asked once; after approval, a later close or done
    // passes straight through.
    if (!m_leaveApproved && !mayClose()) {
        event->ignore();
        return;
    }
    m_leaveApproved = true;
    closeData();
    TFormML::closeEvent(event);
}

void TFStdDev::done(int result)
{
    // A result of 99 skips the question, as does an earlier approval.
    if (!m_leaveApproved && result != 99 && !mayClose())
        return;
    m_leaveApproved = true;
    closeData();
    TFormML::done(result);
}

void TFStdDev::keyPressEvent(QKeyEvent *event)
{
    // The keypad flag is masked off, so Enter on the numeric keypad compares equal to NoModifier.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    const int key = event->key();
    if (key == Qt::Key_Escape && mods == Qt::NoModifier) {
        // Escape first cancels an edit in progress, or unsent lines on the record view. Otherwise
        // it closes the form from the list, or whenever AP is 1 or more; from the other views it
        // goes back to the list.
        if (dsDBG->isEditing() || (currentView() == 1 && detailsUnsent()))
            runGuarded([this] { BtnVazgecClick(); });
        else if (currentView() == 0 || AP >= 1)
            close();
        else
            runGuarded([this] { showView(TSG); });
        return;
    }
    // Ctrl+Insert on the record view runs KaydetYeniExecute, the same work as btnKaydetYeni.
    if (mods == Qt::ControlModifier && key == Qt::Key_Insert && currentView() == 1) {
        runGuarded([this] { KaydetYeniExecute(); });
        return;
    }
    if (mods == Qt::NoModifier && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
        QWidget *focus = focusWidget();
        // Item views, plain text editors and widgets whose parent is an item view keep Enter.
        // Elsewhere Enter moves to the next control, as Tab would.
        const bool keepsEnter
            = qobject_cast<QAbstractItemView *>(focus) || qobject_cast<QPlainTextEdit *>(focus)
              || (focus && qobject_cast<QAbstractItemView *>(focus->parentWidget()));
        if (!keepsEnter) {
            focusNextChild();
            return;
        }
        // The record counter is refreshed before the focused view gets Enter.
        RecordNoShow();
    }
    TFormML::keyPressEvent(event);
}

void TFStdDev::resizeEvent(QResizeEvent *event)
{
    TFormML::resizeEvent(event);
    // The caption leaves 260 px for the rest of the bar but never goes below 100 px. For example,
    // a 789 px window allows it at most 529 px.
    mnuFormCaption->setMaximumWidth(qMax(100, width() - 260));
}

bool TFStdDev::runGuarded(const std::function<void()> &work)
{
    QString error;
    // CatchStop returns true when the work finished. On a failure without text nothing is shown,
    // but the actions are still refreshed.
    if (CatchStop(work, &error))
        return true;
    if (!error.isEmpty())
        Prompts().showError(error);
    updateActions();
    return false;
}

bool TFStdDev::confirmDiscard()
{
    return Prompts().askWarning(
        TranslateText(QStringLiteral("Kaydetmeden Çıkıyorsunuz !")),
        TranslateText(QStringLiteral("Yaptığınız değişiklikler kaydedilmeyecek ! Emin misiniz ?")));
}

bool TFStdDev::eventFilter(QObject *watched, QEvent *event)
{
    // A key press on RDBD that recordDetailKey handles is consumed; every other event goes on to
    // the base filter.
    if (watched == RDBD && event->type() == QEvent::KeyPress
        && recordDetailKey(static_cast<QKeyEvent *>(event)))
        return true;
    return TFormML::eventFilter(watched, event);
}
