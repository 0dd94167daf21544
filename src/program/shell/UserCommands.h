#pragma once

// Registers the user, group and rights editors and the main window's commands that open them:
// "Kullanıcı Tanımları" and "Kullanıcı Grupları ve Yetkileri".
void RegisterUserCommands();
