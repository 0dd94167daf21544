#pragma once

// The administrator's dialogs, opened like every other form: by class name through the checked
// openers, so that the rights of the signed-in holder decide.

// Registers "TFSifreD" (password change) and "TFDYSec" (database operations) with the openers.
void RegisterAdminForms();
// "Şifre Değiştirme": the password change dialog, modally through OpenStdForm.
void OpenPasswordChange();
// "Database Seç": after the system password, the database dialog through OpenFormWithRights.
// True when a database was chosen.
bool OpenDatabaseChoice();
