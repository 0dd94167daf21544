/*
 * Registers the administrator's password and database dialogs by class name and opens them through
 * the form openers. Choosing a database needs the system password first.
 */
#include "security/ui/AdminCommands.h"

#include "core/ui/DatabaseDialog.h"
#include "security/Passwords.h"
#include "security/ui/PasswordChange.h"
#include "stdforms/ui/FormOpeners.h"
#include "stdforms/ui/FormRegistry.h"

void RegisterAdminForms()
{
    RegisterFormClass<TFSifreD>(QStringLiteral("TFSifreD"));
    // The database dialog lives below the form bases: it asks the openers for their check.
    RegisterFormClass(QStringLiteral("TFDYSec"), [] {
        auto *dialog = new TFDYSec;
        // Marks the dialog so that it asks the openers for their rights check.
        dialog->setProperty(CheckRightsProperty, true);
        return static_cast<QWidget *>(dialog);
    });
}

void OpenPasswordChange()
{
    OpenStdForm(QStringLiteral("TFSifreD"), 0, QString(), true);
}

bool OpenDatabaseChoice()
{
    // A wrong or cancelled system password returns false without opening the dialog.
    if (!AskSystemPassword())
        return false;
    return OpenFormWithRights(QStringLiteral("TFDYSec"), 0) == QDialog::Accepted;
}
