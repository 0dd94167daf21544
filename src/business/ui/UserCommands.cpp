/*
 * Registers the user forms and binds the user and group definition menus to their editors.
 */
#include "business/ui/UserCommands.h"

#include "business/ui/MainCommandRegistry.h"
#include "security/ui/UserForms.h"

void RegisterUserCommands()
{
    RegisterUserForms();
    RegisterMainCommand(QStringLiteral("mnuKullaniciTanimlari"), OpenUserEditor);
    RegisterMainCommand(QStringLiteral("mnuKullaniciGruplari"), OpenGroupEditor);
}
