#pragma once

// Registers the invoice form "TFDTFatura" and the main window's command that opens its list:
// "Fatura" (ToolButton5). The contract form and the statement open it by its class name.
void RegisterInvoiceForms();
