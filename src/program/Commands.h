#pragma once

class QWidget;

// Connects the main window's commands and its sign-in to the windows of the other subsystems.
void RegisterProgramCommands(QWidget *mainWindow);
