#pragma once

#include <QString>

#include <functional>

class QWidget;

// Commands every form offers whose windows belong to other parts of the program. Each part
// installs its handler at start-up; until then the command is shown disabled.
enum class FormCommand {
    TranslationTable, // Ctrl+Alt+L: the translation table of this form
    FormRights,       // Ctrl+Alt+Y: system password, then the rights editor for this form
};
using FormCommandHandler = std::function<void(QWidget *form)>;
void SetFormCommandHandler(FormCommand command, FormCommandHandler handler);
FormCommandHandler FormCommandHandlerFor(FormCommand command);

// The caption of the form whose rights the rights editor is to show; set by whoever opens it.
extern QString RightsEditFormCaption;

// Double-clicking a label enters its translation instead of a new text when the language is
// not Turkish and the switch ("Language", "Etikete DblClick Ile Translation Gir") is "1".
bool LabelTranslationMode(const QString &languageCode, const QString &switchValue);
bool LabelTranslationMode();
// The translation entry for one label of a form; installed with the translation store.
using LabelTranslationEditor = std::function<void(QWidget *form, QWidget *control)>;
void SetLabelTranslationEditor(LabelTranslationEditor editor);
LabelTranslationEditor CurrentLabelTranslationEditor();

// The add right of the signed-in rights holder on a simple dialog ("EKLE" of its rights row,
// else the level rule). Installed with the rights model; without it rights are not in force
// and simple dialogs stay fully enabled.
using AddRightCheck = std::function<bool(const QString &holder, const QString &caption)>;
void SetAddRightCheck(AddRightCheck check);
AddRightCheck CurrentAddRightCheck();
