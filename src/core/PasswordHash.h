#pragma once

#include <QString>

#include <functional>
#include <optional>

// Passwords at rest are Argon2id hashes (libsodium's "$argon2id$..." text form).

// The hash to store for `plain`; nullopt when hashing failed. Nothing may be stored then: an
// empty value would mean "no password".
std::optional<QString> HashPassword(const QString &plain);
bool IsPasswordHash(const QString &stored);
// The user's message when a password could not be hashed (nothing was saved).
QString PasswordHashFailedText();

// The routine that makes the hash; tests stand in a failing one, nullptr restores libsodium.
// Whatever it returns is only taken when it is a hash.
using PasswordHasher = std::function<QString(const QString &plain)>;
void SetPasswordHasher(PasswordHasher hasher);

struct PasswordCheck
{
    bool matches = false;
    bool needsRehash = false; // matched an old plain value: store its hash now
};
// Compares an entered password with a stored value: a hash, an old plain value, or empty
// (no password: only an empty entry matches).
PasswordCheck CheckPassword(const QString &stored, const QString &entered);
