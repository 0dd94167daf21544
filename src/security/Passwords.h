#pragma once

#include <QString>

// Named passwords of the configuration ("Sistem", name): an empty value asks for nothing.
// Values are kept as hashes (the configuration grid hashes what is typed into it); a clear value
// stored before that is still accepted once and replaced by its hash.
bool CheckNamedPassword(const QString &name, const QString &entered);

// Asks for the password `name` (caption: name + " Giriniz") unless none is set.
bool AskPassword(const QString &name);
// Asks for the system password ("Sistem Şifresi"); refused when none was entered.
bool AskSystemPassword();

inline const QString SystemPasswordName = QStringLiteral("Sistem Şifresi");
