#pragma once

#include <QString>

// Passwords at rest are Argon2id hashes (libsodium's "$argon2id$..." text form).
QString HashPassword(const QString &plain);
bool IsPasswordHash(const QString &stored);

struct PasswordCheck
{
    bool matches = false;
    bool needsRehash = false; // matched an old plain value: store its hash now
};
// Compares an entered password with a stored value: a hash, an old plain value, or empty
// (no password: only an empty entry matches).
PasswordCheck CheckPassword(const QString &stored, const QString &entered);
