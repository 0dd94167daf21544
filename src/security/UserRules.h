#pragma once

#include <QString>

class TDDSet;

// The rules of a data set over USER (users and groups in one table).

// The rows of users (YGRUBU 0 or NULL) and of groups.
QString UserRowsFilter();
QString GroupRowsFilter();

// The level a new user or group row starts with.
inline constexpr int NewUserLevel = 7;

// Installs the rules on `ds`: a new row gets level 7; deleting a row asks "Kullanıcı
// Yetkileriyle Birlikte Silinecektir; Emin misiniz ?" ("no" stops with "İşlem iptal Edildi")
// and removes the holder's USERD rows in the transaction that deletes the row, so that both go
// or neither does (a refused delete keeps the rights). The data set writes its deletes as they
// happen (no batch updates).
void InstallUserDataSetRules(TDDSet &ds);
