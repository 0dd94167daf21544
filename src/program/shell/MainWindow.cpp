/*
 * The main window builds its actions, tool bar, menus, work area and status bar in the
 * constructor. It then becomes the global FMain, receives status text through SetStatusSink, and
 * refreshes its enabled commands on each registry change. The work area stacks the background
 * under the form tabs and shows the tabs only while one is open. The first show schedules sign-in,
 * and closing asks for confirmation unless endProgram set the flag.
 */
#include "program/shell/MainWindow.h"

#include "core/Prompts.h"
#include "core/SessionStatus.h"
#include "program/shell/MainBackground.h"
#include "program/shell/MainCommandRegistry.h"
#include "program/shell/MainSettings.h"
#include "stdforms/ui/FormCommandMenu.h"
#include "stdforms/ui/FormTabs.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QScreen>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTimer>

TFMain *FMain = nullptr;

namespace {
// Writes through FMain, so status text is dropped while no window exists; setStatusPanel ignores
// out-of-range panels.
void toStatusBar(const QString &text, int panel)
{
    if (FMain)
        FMain->setStatusPanel(panel, text);
}
} // namespace

TFMain::TFMain(QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("FMain"));
    setWindowTitle(MainWindowCaption(SupportPhoneSetting()));
    setWindowIcon(ProgramIcon());
    setMinimumSize(800, 560);
    m_vendorSite = VendorSiteSetting();

    // buildCommands must run first, because the tool bar and menus fetch their actions from
    // m_actions.
    buildCommands();
    buildToolBar();
    buildMenus();
    buildWorkArea();
    buildStatusBar();
    AddFormCommandActions(this);

    // FMain is set before the sink and ShowSessionStatus, so the first session line reaches the
    // panels.
    FMain = this;
    SetStatusSink(toStatusBar);
    connect(MainCommandsNotifier(), &MainCommandNotifier::changed, this,
            &TFMain::updateCommandStates);
    updateCommandStates();
    ShowSessionStatus();
}

TFMain::~TFMain()
{
    // Only the window registered as FMain clears the global hooks, so destroying another TFMain
    // leaves them in place.
    if (FMain == this) {
        SetStatusSink(nullptr);
        RegisterMainWindow(nullptr, nullptr);
        FMain = nullptr;
    }
}

void TFMain::buildWorkArea()
{
    m_workArea = new QStackedWidget(this);
    m_workArea->setObjectName(QStringLiteral("WorkArea"));
    auto *background = new MainBackground(m_workArea);
    auto *tabs = new FormTabWidget(m_workArea);
    m_workArea->addWidget(background);
    m_workArea->addWidget(tabs);
    // A count above 0 shows the tabs and 0 shows the picture; closing the last tab brings the
    // background back.
    connect(tabs, &FormTabWidget::countChanged, this, [this, background, tabs](int count) {
        m_workArea->setCurrentWidget(count > 0 ? static_cast<QWidget *>(tabs) : background);
    });
    setCentralWidget(m_workArea);
    RegisterMainWindow(this, tabs);
}

void TFMain::buildStatusBar()
{
    auto *bar = new QStatusBar(this);
    bar->setObjectName(QStringLiteral("SB"));
    bar->setSizeGripEnabled(false);
    bar->setStyleSheet(QStringLiteral(
        "#SB { background: #eef1f4; border-top: 1px solid #c3ccd6; }"
        " #SB::item { border: none; } #SBPanel0 { border-right: 1px solid #c3ccd6; }"));
    const QString hint = QStringLiteral("Yenilemek İçin Tıklayınız");
    bar->setToolTip(hint);
    // The filter sits on the bar and both labels, so a click on any part of the status bar
    // refreshes the session line.
    bar->installEventFilter(this);
    for (int i = 0; i < 2; ++i) {
        auto *panel = new QLabel(bar);
        panel->setObjectName(QStringLiteral("SBPanel%1").arg(i));
        panel->setToolTip(hint);
        panel->setContentsMargins(6, 2, 6, 2);
        panel->installEventFilter(this);
        // Panel 0 has a fixed 500 px width; panel 1 has stretch 1 and takes the rest.
        if (i == 0)
            panel->setFixedWidth(500);
        m_panels.append(panel);
        bar->addWidget(panel, i == 1 ? 1 : 0);
    }
    setStatusBar(bar);
}

void TFMain::setStatusPanel(int panel, const QString &text)
{
    if (panel < 0 || panel >= m_panels.size())
        return;
    m_panels.at(panel)->setText(text);
    // Repaints at once, so the text appears even while long work keeps the event loop from
    // running.
    m_panels.at(panel)->repaint();
}

QString TFMain::statusPanel(int panel) const
{
    return panel >= 0 && panel < m_panels.size() ? m_panels.at(panel)->text() : QString();
}

bool TFMain::eventFilter(QObject *watched, QEvent *event)
{
    // A mouse release on the bar or a panel is consumed and rewrites the session line.
    if (event->type() == QEvent::MouseButtonRelease
        && (watched == statusBar() || m_panels.contains(watched))) {
        ShowSessionStatus();
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void TFMain::showAtStart()
{
    if (QScreen *current = screen())
        setGeometry(current->availableGeometry());
    showMaximized();
}

void TFMain::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // Form command actions are refreshed on every show; sign-in runs only on the first.
    UpdateFormCommandActions(this);
    if (!m_firstShow)
        return;
    m_firstShow = false;
    // Sign in once the window is on the screen, from the event loop.
    QTimer::singleShot(0, this, [this] {
        if (!CurrentSignInHandler())
            return;
        if (signIn()) {
            while (QApplication::overrideCursor())
                QApplication::restoreOverrideCursor();
            showMaximized();
        }
    });
}

bool TFMain::signIn()
{
    const SignInHandler handler = CurrentSignInHandler();
    if (!handler)
        return true;
    // A handler returning false ends the program, and signIn reports false.
    if (handler(this))
        return true;
    endProgram();
    return false;
}

void TFMain::endProgram()
{
    // The flag is set before close(), so closeEvent accepts without asking.
    m_closeWithoutQuestion = true;
    close();
    QCoreApplication::quit();
}

void TFMain::closeEvent(QCloseEvent *event)
{
    if (m_closeWithoutQuestion
        || AskConfirm(QStringLiteral("Program Kapanacaktır; Emin misiniz ?")))
        event->accept();
    else
        event->ignore();
}
