/*
 * Keeps one process-wide table of tool handlers keyed by action name and a list of menu tools in
 * the order they were added. InstallStdFormTool shows a form's action only if its name has a
 * handler. AddStdFormToolsMenu creates one action per listed tool and installs it the same way.
 */
#include "stdforms/ui/StdFormTools.h"

#include "stdforms/ui/StdDev.h"

#include <QAction>
#include <QHash>
#include <QMenu>

namespace {

struct MenuTool
{
    QString name;
    QString caption;
};

QHash<QString, StdFormToolHandler> &toolHandlers()
{
    static QHash<QString, StdFormToolHandler> handlers;
    return handlers;
}

QList<MenuTool> &menuTools()
{
    static QList<MenuTool> tools;
    return tools;
}

} // namespace

void SetStdFormToolHandler(const QString &actionName, StdFormToolHandler handler)
{
    if (handler)
        toolHandlers().insert(actionName, std::move(handler));
    else
        toolHandlers().remove(actionName);
}

StdFormToolHandler StdFormToolHandlerFor(const QString &actionName)
{
    return toolHandlers().value(actionName);
}

void AddStdFormMenuTool(const QString &actionName, const QString &caption,
                        StdFormToolHandler handler)
{
    // Adding a name again first removes its old entry, so a tool is listed once, at the end; an
    // empty handler only removes it.
    menuTools().removeIf([&](const MenuTool &t) { return t.name == actionName; });
    if (handler)
        menuTools().append({actionName, caption});
    SetStdFormToolHandler(actionName, std::move(handler));
}

void InstallStdFormTool(TFStdDev *form, QAction *action)
{
    // Visibility is settled at install time; a handler registered later does not show an action
    // that is already hidden.
    const bool installed = bool(StdFormToolHandlerFor(action->objectName()));
    action->setVisible(installed);
    if (!installed)
        return;
    QObject::connect(action, &QAction::triggered, form, [form, action] {
        // The handler is looked up again on each trigger, so a replacement is followed and a
        // removed handler makes the action do nothing.
        if (const StdFormToolHandler handler = StdFormToolHandlerFor(action->objectName()))
            form->runGuarded([form, &handler] { handler(*form); });
    });
}

void AddStdFormToolsMenu(TFStdDev *form, QMenu *menu, QAction *menuAction)
{
    for (const MenuTool &tool : std::as_const(menuTools())) {
        QAction *action = menu->addAction(tool.caption);
        action->setObjectName(tool.name);
        InstallStdFormTool(form, action);
    }
    // The menu action is hidden only when the menu has no actions at all, including ones it held
    // before.
    menuAction->setVisible(!menu->actions().isEmpty());
}
