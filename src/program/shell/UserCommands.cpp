/*
 * Registers the user forms, then binds two main-window command names directly to OpenUserEditor
 * and OpenGroupEditor.
 */
#include "program/shell/UserCommands.h"

#include "program/shell/MainCommandRegistry.h"
#include "security/ui/UserForms.h"

void RegisterUserCommands()
{
    RegisterUserForms();
    RegisterMainCommand(QStringLiteral("mnuKullaniciTanimlari"), OpenUserEditor);
    RegisterMainCommand(QStringLiteral("mnuKullaniciGruplari"), OpenGroupEditor);
}
