#pragma once

// Registers the contract form (TFDTSozlesme2).
void RegisterContractForms();
