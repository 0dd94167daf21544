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

class TVorlindDB;
struct StoredPassword
{
    bool ok = false;
    QString stored;          // what the row holds now: the hash, or empty for no password
    bool hashFailed = false; // the password could not be hashed
    QString error;           // why nothing changed; never carries a secret
};
// Gives the user row `userId` the password `plain` (an empty one removes the password): only
// its Argon2id hash is stored, with a bound UPDATE and an audit row that names no password, in
// one transaction.
StoredPassword StoreUserPassword(TVorlindDB &db, int userId, const QString &plain);

inline const QString SystemPasswordName = QStringLiteral("Sistem Şifresi");
