#pragma once

// Registers the current account windows: the account cards "TFKPMCARI", the statement
// "TFCARIDETAY" and the payment dialog "TFOdemeAl", and the main window's command that opens
// the cards: "Cari Hesaplar" (ToolButton10).
void RegisterAccountForms();
