#pragma once

#include <QString>

#include <functional>

class QAction;
class QMenu;
class TFStdDev;

// Actions of the standard form whose work belongs to other parts of the program (the report
// picker behind "Yazdır", the grid preview behind "Listele", the filters, the record history,
// the tools of "Araçlar"). Each part installs its handler by the action's name when it starts;
// until then the action is hidden, so that no button does nothing.
using StdFormToolHandler = std::function<void(TFStdDev &form)>;
// An empty handler removes the tool.
void SetStdFormToolHandler(const QString &actionName, StdFormToolHandler handler);
StdFormToolHandler StdFormToolHandlerFor(const QString &actionName);

// A tool of the "Araçlar" menu: its action name and caption ("ATumunuSec", "Tümünü Seç").
void AddStdFormMenuTool(const QString &actionName, const QString &caption,
                        StdFormToolHandler handler);

// Used by the form: shows `action` and runs its handler when one is installed.
void InstallStdFormTool(TFStdDev *form, QAction *action);
// Fills the "Araçlar" menu with the installed tools; `menuAction` is hidden without any.
void AddStdFormToolsMenu(TFStdDev *form, QMenu *menu, QAction *menuAction);
