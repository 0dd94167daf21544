/*
 * Registers the three security editors under their class names and routes the shared form-rights
 * command to the rights editor. The openers create forms by those names, so registration must run
 * before any opener is called.
 */
#include "security/ui/UserForms.h"

#include "security/Passwords.h"
#include "security/ui/UserGrup.h"
#include "security/ui/UserSimple.h"
#include "security/ui/YetkiTDev.h"
#include "stdforms/FormHooks.h"
#include "stdforms/ui/FormOpeners.h"
#include "stdforms/ui/FormRegistry.h"

#include <QWidget>

void RegisterUserForms()
{
    RegisterFormClass<TFUserSimple>(QStringLiteral("TFUserSimple"));
    RegisterFormClass<TFUserGrup>(QStringLiteral("TFUserGrup"));
    RegisterFormClass<TFYetkiTDev>(QStringLiteral("TFYetkiTDev"));
    SetFormCommandHandler(FormCommand::FormRights, OpenFormRightsEditor);
}

void OpenUserEditor()
{
    OpenStdForm(QStringLiteral("TFUserSimple"), 0, QString(), true);
}

void OpenGroupEditor()
{
    OpenStdForm(QStringLiteral("TFUserGrup"), 0, QString(), false);
}

void OpenFormRightsEditor(QWidget *form)
{
    if (!form || !AskSystemPassword())
        return;
    // This must be set before the open, because TFYetkiTDev copies RightsEditFormCaption in its
    // constructor. Setting it later would show the rights of the previous caption.
    RightsEditFormCaption = form->windowTitle();
    OpenStdForm(QStringLiteral("TFYetkiTDev"), 0, QString(), true);
}
