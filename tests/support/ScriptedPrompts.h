/*
 * Stands in for the user prompts in tests. It installs itself as the current prompts for its whole
 * lifetime. Shown messages are appended to one list per kind. Every question's text goes into
 * questions, and answers are taken from the front of the queues in order. Tests fill answers or
 * texts before the code under test asks.
 */
#pragma once

#include "core/Prompts.h"

#include <QStringList>

#include <deque>

// Records every message and answers questions from a queue (no answer left: "no" / cancel).
class ScriptedPrompts : public UserPrompts
{
public:
    ScriptedPrompts() { SetPrompts(this); }
    ~ScriptedPrompts() override { SetPrompts(nullptr); }

    QStringList infos, warnings, errors, plains, questions;
    QStringList warningTitles; // titles of the warnings that asked (askWarning)
    std::deque<Answer> answers;
    std::deque<QString> texts;

    void showInfo(const QString &text) override { infos.append(text); }
    void showWarning(const QString &text) override { warnings.append(text); }
    void showError(const QString &text) override { errors.append(text); }
    void showPlain(const QString &text) override { plains.append(text); }
    bool askConfirm(const QString &text) override { return next(text) == Answer::Yes; }
    Answer askYesNoCancel(const QString &text) override { return next(text); }
    bool askWarning(const QString &title, const QString &text) override
    {
        warningTitles.append(title);
        return next(text) == Answer::Yes;
    }
    bool askText(const QString &prompt, const QString &, QString *value, bool) override
    {
        questions.append(prompt);
        // With no text queued, the prompt counts as cancelled and *value is left untouched.
        if (texts.empty())
            return false;
        *value = texts.front();
        texts.pop_front();
        return true;
    }

    QStringList allMessages() const { return infos + warnings + errors + plains; }

private:
    Answer next(const QString &text)
    {
        questions.append(text);
        // An empty queue answers Cancel. askConfirm and askWarning turn that into false.
        if (answers.empty())
            return Answer::Cancel;
        const Answer a = answers.front();
        answers.pop_front();
        return a;
    }
};
