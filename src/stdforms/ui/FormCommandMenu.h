#pragma once

#include "stdforms/FormHooks.h"

#include <QList>

class QAction;
class QWidget;

// The form commands (translation table, form rights) on a window: Ctrl+Alt+L and Ctrl+Alt+Y
// (Shift not held) run them for the innermost such window around the focus, and the window's
// context menu offers them too, since many desktops keep Ctrl+Alt+L for locking the screen.
// A command without a handler is disabled.
QList<QAction *> AddFormCommandActions(QWidget *window);
void UpdateFormCommandActions(QWidget *window);
void RunFormCommand(QWidget *window, FormCommand command);
