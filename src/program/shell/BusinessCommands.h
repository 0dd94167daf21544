#pragma once

// Wires the main window's business commands to the forms that the trades register by class name:
// "Üyeler" (BTNUYE), "Satış Uzm" (ToolButton1), "Cari Hesaplar" (ToolButton10), "Kontratlar"
// (Btnodeme), "Fatura" (ToolButton5) and "Ödeme Plan" (btnOdemePlan), each on its list.
void RegisterBusinessCommands();
