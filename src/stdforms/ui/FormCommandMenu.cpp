/*
 * Gives windows two form commands, each with a Ctrl+Alt key and a context menu action. A window is
 * marked by a property, and one application-wide event filter, installed on first use, catches the
 * keys and runs the command for the nearest marked window around the widget that got the key.
 * Actions are found again by object name when their texts and enabled states are refreshed, and
 * both routes end in RunFormCommand, which calls the registered handler if there is one.
 */
#include "stdforms/ui/FormCommandMenu.h"

#include "core/Translate.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

namespace {

struct FormCommandInfo
{
    FormCommand command;
    const char *name;
    const char *caption;
    Qt::Key key;
};

// Each command's object name, caption and key; the caption is translated when the action texts are
// set.
const FormCommandInfo kFormCommands[] = {
    {FormCommand::TranslationTable, "AFormCeviriTablosu", "Çeviri Tablosu", Qt::Key_L},
    {FormCommand::FormRights, "AFormYetkileri", "Form Yetkileri", Qt::Key_Y},
};

// Property that marks a window as offering the commands, looked for while walking up from the
// focused widget.
const char kCommandWindow[] = "formCommandWindow";

// Catches the command keys before the focused editor does (line edits take Ctrl+Alt as AltGr)
// and runs them for the innermost window that offers the commands.
class FormCommandKeyFilter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Only key presses sent to widgets are considered; everything else passes on.
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
        // The keypad flag is dropped and the rest must be exactly Ctrl and Alt, so
        // Ctrl+Alt+Shift+L is not caught.
        if (mods != (Qt::ControlModifier | Qt::AltModifier))
            return false;
        for (const FormCommandInfo &info : kFormCommands) {
            if (key->key() != info.key)
                continue;
            // Walks from the receiving widget up its parents, so the innermost marked window runs
            // the command and the key is consumed. With no marked window the key goes on to its
            // receiver.
            for (auto *w = static_cast<QWidget *>(watched); w; w = w->parentWidget()) {
                if (w->property(kCommandWindow).toBool()) {
                    RunFormCommand(w, info.command);
                    return true;
                }
            }
        }
        return false;
    }
};

void installFormCommandKeys()
{
    // One filter for the whole process, parented to the application; before an application exists
    // nothing is installed and a later call tries again.
    static FormCommandKeyFilter *filter = nullptr;
    if (!filter && QCoreApplication::instance()) {
        filter = new FormCommandKeyFilter(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(filter);
    }
}

} // namespace

QList<QAction *> AddFormCommandActions(QWidget *window)
{
    installFormCommandKeys();
    // The property lets the key filter find this window from any widget inside it.
    window->setProperty(kCommandWindow, true);
    QList<QAction *> actions;
    for (const FormCommandInfo &info : kFormCommands) {
        auto *action = new QAction(window);
        action->setObjectName(QString::fromLatin1(info.name));
        // Its text is the session's sentence (UpdateFormCommandActions), not a form's caption.
        action->setProperty(NoTranslationProperty, true);
        const FormCommand command = info.command;
        // Each action captures its own command, and the connection ends when the window goes.
        QObject::connect(action, &QAction::triggered, window,
                         [window, command] { RunFormCommand(window, command); });
        window->addAction(action);
        actions.append(action);
    }
    // The window's actions become its context menu, so the commands stay reachable when the
    // desktop takes the keys.
    window->setContextMenuPolicy(Qt::ActionsContextMenu);
    UpdateFormCommandActions(window);
    return actions;
}

void UpdateFormCommandActions(QWidget *window)
{
    for (const FormCommandInfo &info : kFormCommands) {
        // Actions are parented to the window, so a direct child search by object name finds them.
        auto *action = window->findChild<QAction *>(QString::fromLatin1(info.name),
                                                    Qt::FindDirectChildrenOnly);
        if (!action)
            continue;
        // The tab separates the shortcut text, which the menu shows on the right.
        action->setText(TranslateText(QString::fromUtf8(info.caption))
                        + QStringLiteral("\tCtrl+Alt+") + QKeySequence(info.key).toString());
        // Enabled only while a handler is registered for the command.
        action->setEnabled(bool(FormCommandHandlerFor(info.command)));
    }
}

void RunFormCommand(QWidget *window, FormCommand command)
{
    // A command without a handler does nothing.
    if (const FormCommandHandler handler = FormCommandHandlerFor(command))
        handler(window);
}
