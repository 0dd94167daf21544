/*
 * Holds process-wide registries that other parts of the program fill at start-up: a handler for
 * each FormCommand, the label translation editor and the add-right check. The getters return
 * copies of the stored std::function, which stay empty until something is installed.
 */
#include "stdforms/FormHooks.h"

#include "core/Session.h"
#include "core/settings/Config.h"

#include <QHash>

QString RightsEditFormCaption;

namespace {
QHash<int, FormCommandHandler> g_formCommands;
LabelTranslationEditor g_labelTranslationEditor;
AddRightCheck g_addRightCheck;
} // namespace

void SetFormCommandHandler(FormCommand command, FormCommandHandler handler)
{
    // Installing a handler again for the same command replaces the earlier one.
    g_formCommands.insert(int(command), std::move(handler));
}

FormCommandHandler FormCommandHandlerFor(FormCommand command)
{
    // A command with no handler gives an empty function, which callers can test.
    return g_formCommands.value(int(command));
}

bool LabelTranslationMode(const QString &languageCode, const QString &switchValue)
{
    // The language code is compared without case, while the switch must be exactly "1".
    return languageCode.compare(QStringLiteral("TR"), Qt::CaseInsensitive) != 0
           && switchValue == QStringLiteral("1");
}

bool LabelTranslationMode()
{
    // Turkish returns before the setting is read at all.
    if (LanguageCode.compare(QStringLiteral("TR"), Qt::CaseInsensitive) == 0)
        return false;
    return LabelTranslationMode(LanguageCode,
                                ReadConfig(QStringLiteral("Language"),
                                           QStringLiteral("Etikete DblClick Ile Translation Gir"),
                                           QStringLiteral("1")));
}

void SetLabelTranslationEditor(LabelTranslationEditor editor)
{
    g_labelTranslationEditor = std::move(editor);
}

LabelTranslationEditor CurrentLabelTranslationEditor()
{
    return g_labelTranslationEditor;
}

void SetAddRightCheck(AddRightCheck check)
{
    g_addRightCheck = std::move(check);
}

AddRightCheck CurrentAddRightCheck()
{
    return g_addRightCheck;
}
