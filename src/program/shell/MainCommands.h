#pragma once

#include <QKeySequence>
#include <QList>
#include <QString>
#include <QStringList>

// The main window's commands as data: the tool bar and the main menu are built from these
// tables. A command is enabled when something can run it: the window itself (closing, the web
// site, the training video), the report runner (the "Raporlar" items and "Raporlama"), the
// sign-in handler, or an opener registered for it (MainCommandRegistry.h).
struct MainCommand
{
    QString name; // objectName of the action and of its tool button
    QString caption;
    QString icon; // resource path; empty for none
    QKeySequence shortcut;
    QString reportFile; // a report of the "Raporlar" menu (run with the version "1.0")
    bool hidden = false;
};

struct MainMenuEntry
{
    enum Kind { Command, Separator, Submenu };
    Kind kind = Command;
    QString name;                 // the command, or the submenu's objectName
    QString caption;              // submenu caption
    QList<MainMenuEntry> entries; // submenu entries
};

const QList<MainCommand> &MainCommands();
const MainCommand *FindMainCommand(const QString &name);
// Tool bar buttons, left to right.
const QStringList &ToolBarCommandNames();
// The menu bar: one Submenu entry per menu, in display order.
const QList<MainMenuEntry> &MainMenuBar();

// Commands the window carries out itself.
inline const QString CmdExitButton = QStringLiteral("tbntHalklaIliskiler");
inline const QString CmdExitMenu = QStringLiteral("mnuCikis");
inline const QString CmdSignIn = QStringLiteral("mnuSistemeGiris");
inline const QString CmdSignOut = QStringLiteral("mnuSistemdenCikis");
inline const QString CmdWebSite = QStringLiteral("mnuWebSitesi");
inline const QString CmdSupport = QStringLiteral("mnuTanitimDestek");
inline const QString CmdTrainingVideo = QStringLiteral("mnuEgitimVideosu");
inline const QString CmdReportPicker = QStringLiteral("mnuRaporlama");
