#pragma once

class TDDSet;

// Secret fields (core/Secrets.h: a password column, the value of a password setting of
// CONFIG) typed in clear are stored only as their Argon2id hash.

// Replaces every secret field of the record being saved whose value is clear text by its hash;
// a value that is a hash already or empty (no password) stays. A failed hashing raises
// EException with the user's message, before anything is written.
void HashTypedSecrets(TDDSet &ds);
// Makes the data set hash typed secrets each time it saves a record.
void HashSecretsOnSave(TDDSet &ds);
