/*
 * Binds six main-window command names to list forms, opened by class name through OpenStdForm.
 * Each command's closure keeps its own copy of the form class name.
 */
#include "program/shell/BusinessCommands.h"

#include "program/shell/MainCommandRegistry.h"
#include "stdforms/ui/FormOpeners.h"

namespace {

// The class name is converted once and captured by value, so each click opens that class with the
// same fixed arguments.
void registerListCommand(const char *command, const char *formClass)
{
    const QString form = QString::fromLatin1(formClass);
    RegisterMainCommand(QString::fromLatin1(command),
                        [form] { OpenStdForm(form, 0, QString(), false); });
}

} // namespace

void RegisterBusinessCommands()
{
    registerListCommand("BTNUYE", "TFDTUye");
    registerListCommand("ToolButton1", "TFDTPersonel");
    registerListCommand("ToolButton10", "TFKPMCARI");
    registerListCommand("Btnodeme", "TFDTSozlesme2");
    registerListCommand("ToolButton5", "TFDTFatura");
    registerListCommand("btnOdemePlan", "TFPlan");
}
