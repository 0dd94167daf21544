#pragma once

#include <QString>

#include <optional>

// The questions and messages the program puts to its user. Windows install the dialog
// implementation; tests install a scripted one; without either, messages go to the log and
// every question is answered with "no".
class UserPrompts
{
public:
    enum class Answer { Yes, No, Cancel };

    virtual ~UserPrompts() = default;
    virtual void showInfo(const QString &text) = 0;
    virtual void showWarning(const QString &text) = 0;
    virtual void showError(const QString &text) = 0;
    // The plain message box of the platform (no translation, no icon).
    virtual void showPlain(const QString &text) = 0;
    virtual bool askConfirm(const QString &text) = 0;
    virtual Answer askYesNoCancel(const QString &text) = 0;
    // A line of text; nullopt-like empty + false when cancelled.
    virtual bool askText(const QString &prompt, const QString &hint, QString *value,
                         bool masked) = 0;
};

UserPrompts &Prompts();
// True when a user can see windows: a GUI application on a real (not offscreen) platform.
// Tests may fix the answer; nullopt restores the detection.
bool WindowSystemPresent();
void SetWindowSystemPresent(std::optional<bool> present);
// Installs `prompts` (not owned) for the whole program; nullptr restores the headless default.
void SetPrompts(UserPrompts *prompts);

// Status bar panels of the main window. Without a sink (no window) texts are dropped.
using StatusSink = void (*)(const QString &text, int panel);
void SetStatusSink(StatusSink sink);
// Writes `text` into `panel`; panel 0 stays blank while translation is active.
void SetStatusText(const QString &text, int panel);
