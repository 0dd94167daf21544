#pragma once

// Registers the current account windows: the account cards "TFKPMCARI", the statement
// "TFCARIDETAY" and the payment dialog "TFOdemeAl".
void RegisterAccountForms();
