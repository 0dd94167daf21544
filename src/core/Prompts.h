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
    // A warning that asks before work is lost: `title` heads it, "Evet" and "Hayır" answer it,
    // and "Hayır" is the default (Enter) and the answer to Escape. True only for "Evet".
    virtual bool askWarning(const QString &title, const QString &text)
    {
        Q_UNUSED(title);
        return askConfirm(text);
    }
    // A line of text: `prompt` titles the box, `hint` is the line above the field, `value`
    // holds the proposed text and receives the answer. False when cancelled.
    virtual bool askText(const QString &prompt, const QString &hint, QString *value,
                         bool masked) = 0;

    // The wait form shown during long work on the one thread, and the timed balloon hint.
    // Headless implementations may ignore them.
    virtual void showWaitForm(const QString &text) {}
    virtual void hideWaitForm() {}
    struct Balloon
    {
        int x = -1;         // in the main window; -1: its width minus 220
        int y = -1;         // in the main window; -1: its height minus 100
        QString caption;
        int maxWidth = 200;
        int seconds = 5;
        QString kind;       // "Bilgi", "Uyarı", "Hata", "Soru"; anything else: plain
        QString text;
    };
    virtual void showHintBalloon(const Balloon &balloon) {}
};

UserPrompts &Prompts();
// True when a user can see windows: a GUI application on a real (not offscreen) platform.
// Tests may fix the answer; nullopt restores the detection.
bool WindowSystemPresent();
void SetWindowSystemPresent(std::optional<bool> present);
// Installs `prompts` (not owned) for the whole program; nullptr restores the headless default.
void SetPrompts(UserPrompts *prompts);

// The shared dialogs every part calls. ShowInfo and AskConfirm use the program's own message
// form (it translates the text itself); warnings, errors and the wait text are translated here;
// AskYesNoCancel shows its text as given and answers true only for "Yes".
void ShowInfo(const QString &text);
bool AskConfirm(const QString &text);
void ShowWarning(const QString &text);
void ShowError(const QString &text);
bool AskYesNoCancel(const QString &text);
void ShowWaitForm(const QString &text);
void HideWaitForm();
void ShowHintBalloon(int x, int y, const QString &caption, int maxWidth, int seconds,
                     const QString &kind, const QString &text);

// Status bar panels of the main window. Without a sink (no window) texts are dropped.
using StatusSink = void (*)(const QString &text, int panel);
void SetStatusSink(StatusSink sink);
// Writes `text` into `panel`; panel 0 stays blank while translation is active.
void SetStatusText(const QString &text, int panel);
