#pragma once

// Registers the contract form (TFDTSozlesme2) and the main window's "Kontratlar" command.
void RegisterContractForms();
