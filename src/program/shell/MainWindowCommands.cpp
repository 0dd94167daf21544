/*
 * Implements TFMain's command side. One QAction per MainCommands entry is owned by and added to
 * the window, and the tool bar and menus reuse these actions by name. commandAvailable decides
 * each command's state, updateCommandStates applies it on every registry change, and runCommand
 * checks it again before dispatching. Dispatch tries the window's own commands, then the report
 * picker, then report files, then registered handlers.
 */
#include "core/Prompts.h"
#include "core/settings/Paths.h"
#include "program/shell/MainCommandRegistry.h"
#include "program/shell/MainCommands.h"
#include "program/shell/MainSettings.h"
#include "program/shell/MainWindow.h"

#include <QAction>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>

void TFMain::buildCommands()
{
    for (const MainCommand &info : MainCommands()) {
        auto *action = new QAction(info.caption, this);
        action->setObjectName(info.name);
        if (!info.icon.isEmpty())
            action->setIcon(QIcon(info.icon));
        if (!info.shortcut.isEmpty())
            action->setShortcut(info.shortcut);
        // Hidden commands still get an action and routing; they are only not shown.
        action->setVisible(!info.hidden);
        const QString name = info.name;
        // The name is captured, not the handler, so the handler is looked up at trigger time and
        // later registrations take effect.
        connect(action, &QAction::triggered, this, [this, name] { runCommand(name); });
        addAction(action);
        m_actions.insert(name, action);
    }
}

QAction *TFMain::command(const QString &name) const
{
    return m_actions.value(name);
}

void TFMain::buildToolBar()
{
    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName(QStringLiteral("TBMain"));
    m_toolBar->setMovable(false);
    m_toolBar->setFloatable(false);
    m_toolBar->setIconSize(QSize(40, 40));
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_toolBar->setContextMenuPolicy(Qt::PreventContextMenu);
    m_toolBar->setAttribute(Qt::WA_StyledBackground);
    m_toolBar->setStyleSheet(QStringLiteral(
        "#TBMain { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #fbfcfd,"
        " stop:1 #e8edf2); border: none; border-bottom: 1px solid #c3ccd6; padding: 4px 6px;"
        " spacing: 4px; }"
        "#TBMain QToolButton { border: 1px solid transparent; border-radius: 6px; padding: 4px; }"
        "#TBMain QToolButton:hover { background: #dde8f3; border-color: #a9c2dc; }"
        "#TBMain QToolButton:pressed { background: #c9dbee; }"
        "#TBMain QToolButton:disabled { color: #8c96a0; }"));
    for (const QString &name : ToolBarCommandNames()) {
        if (name == CmdExitButton)
            m_toolBar->addSeparator();
        QAction *action = m_actions.value(name);
        m_toolBar->addAction(action);
        // widgetForAction gives the tool button, which is named after the command so it can be
        // found by name.
        QWidget *button = m_toolBar->widgetForAction(action);
        button->setObjectName(name);
        button->setMinimumSize(77, 76);
    }
    addToolBar(Qt::TopToolBarArea, m_toolBar);
}

void TFMain::buildMenus()
{
    QMenuBar *bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu"));
    for (const MainMenuEntry &menuEntry : MainMenuBar()) {
        QMenu *menu = bar->addMenu(menuEntry.caption);
        menu->setObjectName(menuEntry.name);
        addMenuEntries(menu, menuEntry.entries);
    }
}

void TFMain::addMenuEntries(QMenu *menu, const QList<MainMenuEntry> &entries)
{
    for (const MainMenuEntry &entry : entries) {
        switch (entry.kind) {
        case MainMenuEntry::Command:
            menu->addAction(m_actions.value(entry.name));
            break;
        case MainMenuEntry::Separator:
            menu->addSeparator();
            break;
        case MainMenuEntry::Submenu: {
            QMenu *submenu = menu->addMenu(entry.caption);
            submenu->setObjectName(entry.name);
            addMenuEntries(submenu, entry.entries);
            break;
        }
        }
    }
}

bool TFMain::commandAvailable(const QString &name) const
{
    // Exit and the training video are always enabled; the video file is checked only when run.
    if (name == CmdExitButton || name == CmdExitMenu || name == CmdTrainingVideo)
        return true;
    // The web site and support commands both need a valid http or https address, so an empty
    // setting disables them.
    if (name == CmdWebSite || name == CmdSupport)
        return !VendorSiteUrl(m_vendorSite).isEmpty();
    if (name == CmdSignIn || name == CmdSignOut)
        return bool(CurrentSignInHandler());
    const MainCommand *info = FindMainCommand(name);
    // Report items and the picker depend only on the report runner. They are tested before
    // registered handlers, so a handler under a report name is never consulted.
    if (name == CmdReportPicker || (info && !info->reportFile.isEmpty()))
        return bool(CurrentMenuReportRunner());
    return bool(RegisteredMainCommand(name));
}

void TFMain::updateCommandStates()
{
    for (auto it = m_actions.cbegin(); it != m_actions.cend(); ++it)
        it.value()->setEnabled(commandAvailable(it.key()));
}

void TFMain::runCommand(const QString &name)
{
    // Checked again here, so a trigger arriving after a handler or runner was removed does
    // nothing.
    if (!commandAvailable(name))
        return;
    if (name == CmdExitButton || name == CmdExitMenu) {
        close();
    } else if (name == CmdWebSite || name == CmdSupport) {
        openVendorSite();
    } else if (name == CmdTrainingVideo) {
        openTrainingVideo();
    } else if (name == CmdSignIn || name == CmdSignOut) {
        signIn();
    } else if (name == CmdReportPicker) {
        pickReport();
    } else if (const MainCommand *info = FindMainCommand(name);
               info && !info->reportFile.isEmpty()) {
        // Menu reports always run with the version "1.0".
        CurrentMenuReportRunner()(info->reportFile, QStringLiteral("1.0"));
    } else if (const MainCommandHandler handler = RegisteredMainCommand(name)) {
        handler();
    }
}

void TFMain::openVendorSite()
{
    const QUrl url = VendorSiteUrl(m_vendorSite);
    if (!QDesktopServices::openUrl(url))
        ShowWarning(QStringLiteral("Web sitesi açılamadı: ") + url.toString());
}

void TFMain::openTrainingVideo()
{
    // Both the "VIDEO" folder and the page are found ignoring case. Existence is checked first, so
    // a missing file gives its own warning before any open is tried.
    const QString folder = FindFileIgnoringCase(DataFolder(), QStringLiteral("VIDEO"));
    const QString path = FindFileIgnoringCase(folder, QStringLiteral("DOVAVORU.HTML"));
    if (!QFileInfo::exists(path)) {
        ShowWarning(QStringLiteral("Eğitim videosu bulunamadı: ") + path);
        return;
    }
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        ShowWarning(QStringLiteral("Eğitim videosu açılamadı: ") + path);
}

void TFMain::pickReport()
{
    const QString folder = ProgramFolder(QStringLiteral("RPR"));
    QFileDialog dialog(this, QStringLiteral("Raporlama"), folder, QStringLiteral("RAPORLAR (*)"));
    dialog.setObjectName(QStringLiteral("OpenDialog"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    // Qt's own dialog is used, named "OpenDialog"; it starts in the program's RPR folder and lists
    // all files.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    // The runner is fetched again after the modal dialog, since it may have been removed
    // meanwhile. It receives only the file name, as menu reports do.
    if (const MenuReportRunner runner = CurrentMenuReportRunner())
        runner(QFileInfo(dialog.selectedFiles().constFirst()).fileName(), QStringLiteral("1.0"));
}
