#pragma once

#include "core/Prompts.h"

#include <QStringList>
#include <QVariantMap>

// What a worker process is told on its command line: where the company database is, and what
// to do there.
struct WorkerArguments
{
    QString home;           // the data folder
    QString backend;        // "sqlite" or "postgresql"
    QStringList parameters; // the positional connection parameters of the program
    QString operation;      // transfer, invoice, payment, station
    QVariantMap values;     // the operation's values (name=value)
};

// Reads `--home DIR --backend NAME --param P ... --op NAME --set NAME=VALUE ...`; false with the
// reason in `error`.
bool ParseWorkerArguments(const QStringList &arguments, WorkerArguments *parsed, QString *error);
// The command line that ParseWorkerArguments reads back.
QStringList WorkerCommandLine(const WorkerArguments &arguments);

// A worker's answers: every question is answered yes, every message is kept for the report.
class WorkerPrompts : public UserPrompts
{
public:
    WorkerPrompts() { SetPrompts(this); }
    ~WorkerPrompts() override { SetPrompts(nullptr); }

    QStringList errors;

    void showInfo(const QString &) override {}
    void showWarning(const QString &text) override { errors.append(text); }
    void showError(const QString &text) override { errors.append(text); }
    void showPlain(const QString &text) override { errors.append(text); }
    bool askConfirm(const QString &) override { return true; }
    Answer askYesNoCancel(const QString &) override { return Answer::Yes; }
    bool askText(const QString &, const QString &, QString *, bool) override { return false; }
};
