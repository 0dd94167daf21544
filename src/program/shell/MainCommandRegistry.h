#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QWidget;

// What the main window's commands run. Later windows register their openers here by command
// name (MainCommands.h); the matching menu item or tool button is enabled from then on.
using MainCommandHandler = std::function<void()>;
// An empty handler unregisters the command.
void RegisterMainCommand(const QString &name, MainCommandHandler handler);
MainCommandHandler RegisteredMainCommand(const QString &name);

// Runs a report file of the report folder with its version; enables the "Raporlar" items and
// "Raporlama".
using MenuReportRunner = std::function<void(const QString &fileName, const QString &version)>;
void SetMenuReportRunner(MenuReportRunner runner);
MenuReportRunner CurrentMenuReportRunner();

// Sign-in seam: the main window calls the handler on its first show and for "Sisteme Giriş" /
// "Sistemden Çıkış"; false ends the program. Without one the window opens without sign-in.
using SignInHandler = std::function<bool(QWidget *mainWindow)>;
void SetSignInHandler(SignInHandler handler);
SignInHandler CurrentSignInHandler();

// Tells the main window that a handler came or went.
class MainCommandNotifier : public QObject
{
    Q_OBJECT
signals:
    void changed();
};
MainCommandNotifier *MainCommandsNotifier();
