#pragma once

class TDDSet;

// "Fatura Kes" on the current contract of `contracts` (a data set with the contract rules):
// a contract that has an invoice keeps it; otherwise, after the checks ("Önce Cari Kart
// Açınız." for a member without an account, "Önce Satış Fiyatını Giriniz." without a price)
// and the user's consent ("Faturası Yok Hazırlansın mı ?"), the invoice header, its line, its
// totals and the contract's FATID are written in one transaction: a refusal anywhere writes
// nothing and leaves the contract as it was, in edit with what was typed when it was edited.
// The invoice's id; 0 when the user declined. Stops with EException.
int IssueContractInvoice(TDDSet &contracts);
