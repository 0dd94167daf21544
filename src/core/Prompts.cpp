/*
 * Routes every user message and question to one installed UserPrompts, falling back to a logging
 * implementation that declines every question. The free functions are the entry points; warnings,
 * errors and the wait text pass through TranslateText on the way. Status text goes to a plain
 * function pointer when one is set. Window detection can be fixed by tests.
 */
#include "core/Prompts.h"

#include "core/Session.h"
#include "core/Translate.h"

#include <QDebug>
#include <QGuiApplication>

namespace {

// Used when no prompts are installed: messages are logged, confirmations answer no, three-way
// questions cancel, and text input fails and leaves the value untouched.
class HeadlessPrompts final : public UserPrompts
{
public:
    void showInfo(const QString &text) override { qInfo().noquote() << text; }
    void showWarning(const QString &text) override { qWarning().noquote() << text; }
    void showError(const QString &text) override { qWarning().noquote() << text; }
    void showPlain(const QString &text) override { qInfo().noquote() << text; }
    bool askConfirm(const QString &text) override
    {
        qInfo().noquote() << text << "-> no";
        return false;
    }
    Answer askYesNoCancel(const QString &text) override
    {
        qInfo().noquote() << text << "-> cancel";
        return Answer::Cancel;
    }
    bool askText(const QString &, const QString &, QString *, bool) override { return false; }
    void showWaitForm(const QString &text) override { qInfo().noquote() << text; }
};

HeadlessPrompts g_headless;
// Not owned; whoever installs it keeps it alive while it is installed.
UserPrompts *g_prompts = nullptr;
StatusSink g_statusSink = nullptr;
std::optional<bool> g_windowSystem;

} // namespace

UserPrompts &Prompts()
{
    return g_prompts ? *g_prompts : g_headless;
}

void SetPrompts(UserPrompts *prompts)
{
    g_prompts = prompts;
}

void ShowInfo(const QString &text)
{
    Prompts().showInfo(text);
}

bool AskConfirm(const QString &text)
{
    return Prompts().askConfirm(text);
}

void ShowWarning(const QString &text)
{
    Prompts().showWarning(TranslateText(text));
}

void ShowError(const QString &text)
{
    Prompts().showError(TranslateText(text));
}

bool AskYesNoCancel(const QString &text)
{
    // No and Cancel both give false.
    return Prompts().askYesNoCancel(text) == UserPrompts::Answer::Yes;
}

void ShowWaitForm(const QString &text)
{
    Prompts().showWaitForm(TranslateText(text));
}

void HideWaitForm()
{
    Prompts().hideWaitForm();
}

void ShowHintBalloon(int x, int y, const QString &caption, int maxWidth, int seconds,
                     const QString &kind, const QString &text)
{
    // The arguments fill Balloon's fields in declaration order, so their order must match it.
    Prompts().showHintBalloon({x, y, caption, maxWidth, seconds, kind, text});
}

void SetStatusSink(StatusSink sink)
{
    g_statusSink = sink;
}

void SetStatusText(const QString &text, int panel)
{
    if (!g_statusSink)
        return;
    // TranslationActive blanks only panel 0; the other panels always take the text.
    g_statusSink(panel == 0 && TranslationActive ? QString() : text, panel);
}

bool WindowSystemPresent()
{
    if (g_windowSystem)
        return *g_windowSystem;
    // qobject_cast yields null for a non-GUI application or for no application at all, so such
    // runs have no windows.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return false;
    const QString platform = QGuiApplication::platformName();
    // The offscreen and minimal platforms draw nothing a user can see.
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

void SetWindowSystemPresent(std::optional<bool> present)
{
    g_windowSystem = present;
}
