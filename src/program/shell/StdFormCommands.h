#pragma once

// Registers the standard form classes and the main window's commands that open them: the
// working and workstation parameters (configuration tables) and the room list.
void RegisterStandardFormCommands();
