/*
 * Adds the form's language actions: each row of the table below becomes a named action with a
 * Ctrl+Alt shortcut on its letter. The action is stored in the form member the row points at, and
 * triggering it runs TranslateForm for this form with the row's language code inside runGuarded.
 */
#include "stdforms/ui/StdDev.h"

#include "core/Translate.h"

#include <QAction>

void TFStdDev::buildLanguageActions()
{
    // The form command already answers Ctrl+Alt+L; this is its action under the form's name.
    ADilTablo
        = findChild<QAction *>(QStringLiteral("AFormCeviriTablosu"), Qt::FindDirectChildrenOnly);
    // Each row holds the address of the member to fill, so one loop can create and store all the
    // actions.
    const struct
    {
        QAction **action;
        const char *name;
        const char *caption;
        Qt::Key key;
        const char *language;
    } languages[] = {{&AEnglish, "AEnglish", "English", Qt::Key_E, "EN"},
                     {&ATurkish, "ATurkish", "Turkish", Qt::Key_T, "TR"},
                     {&AGerman, "AGerman", "German", Qt::Key_G, "de"},
                     {&ARussian, "ARussian", "Russian", Qt::Key_R, "ru"}};
    for (const auto &l : languages) {
        QAction *a = action(QString::fromLatin1(l.name), QString::fromLatin1(l.caption));
        a->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | l.key));
        const QString language = QString::fromLatin1(l.language);
        // The code is captured by value, so each action keeps its own language after the loop's
        // temporary string is gone.
        connect(a, &QAction::triggered, this, [this, language] {
            runGuarded([this, language] { TranslateForm(this, language); });
        });
        *l.action = a;
    }
}
