/*
 * Keeps the registries in file-scope globals: command handlers by name, one report runner and one
 * sign-in handler. Each setter emits the notifier's changed signal, so the main window can
 * recompute which actions are enabled.
 */
#include "program/shell/MainCommandRegistry.h"

#include <QHash>

namespace {
QHash<QString, MainCommandHandler> g_mainCommands;
MenuReportRunner g_reportRunner;
SignInHandler g_signIn;
} // namespace

MainCommandNotifier *MainCommandsNotifier()
{
    // A function-local static, created on first use, so registrations made before any window
    // exists still have a notifier to emit on.
    static MainCommandNotifier notifier;
    return &notifier;
}

void RegisterMainCommand(const QString &name, MainCommandHandler handler)
{
    // Registering a name again replaces its handler; an empty handler removes the name.
    if (handler)
        g_mainCommands.insert(name, std::move(handler));
    else
        g_mainCommands.remove(name);
    emit MainCommandsNotifier()->changed();
}

MainCommandHandler RegisteredMainCommand(const QString &name)
{
    // Unknown names give an empty std::function, which callers test as false.
    return g_mainCommands.value(name);
}

void SetMenuReportRunner(MenuReportRunner runner)
{
    g_reportRunner = std::move(runner);
    emit MainCommandsNotifier()->changed();
}

MenuReportRunner CurrentMenuReportRunner()
{
    return g_reportRunner;
}

void SetSignInHandler(SignInHandler handler)
{
    g_signIn = std::move(handler);
    emit MainCommandsNotifier()->changed();
}

SignInHandler CurrentSignInHandler()
{
    return g_signIn;
}
