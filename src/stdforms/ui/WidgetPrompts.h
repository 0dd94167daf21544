#pragma once

#include "core/Prompts.h"

// The program's dialogs behind UserPrompts: the message form for information and
// confirmations, message boxes for warnings, errors and Yes/No/Cancel questions, an input box,
// the wait form and the balloon hint. main() installs it with SetPrompts. Message boxes carry
// their QMessageBox::Icon in the property "iconKind" (they show the program's own pictures).
class WidgetPrompts final : public UserPrompts
{
public:
    void showInfo(const QString &text) override;
    void showWarning(const QString &text) override;
    void showError(const QString &text) override;
    void showPlain(const QString &text) override;
    bool askConfirm(const QString &text) override;
    Answer askYesNoCancel(const QString &text) override;
    bool askWarning(const QString &title, const QString &text) override;
    bool askText(const QString &prompt, const QString &hint, QString *value, bool masked) override;
    void showWaitForm(const QString &text) override;
    void hideWaitForm() override;
    void showHintBalloon(const Balloon &balloon) override;
};
