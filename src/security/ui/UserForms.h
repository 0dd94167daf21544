#pragma once

class QWidget;

// The user, group and rights editors, opened like every other form through the checked openers.

// Registers "TFUserSimple", "TFUserGrup" and "TFYetkiTDev", and the rights command
// (Ctrl+Alt+Y) of every form.
void RegisterUserForms();
// "Kullanıcı Tanımları": the user editor, modally.
void OpenUserEditor();
// "Kullanıcı Grupları ve Yetkileri": the group editor, as a tab (modally without tabs).
void OpenGroupEditor();
// The rights of `form` (its caption): after the system password, the rights editor, modally.
void OpenFormRightsEditor(QWidget *form);
