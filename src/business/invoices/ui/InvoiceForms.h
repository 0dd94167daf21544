#pragma once

// Registers the invoice form "TFDTFatura". The contract form and the statement open it by its
// class name.
void RegisterInvoiceForms();
