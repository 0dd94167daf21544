/*
 * Hashes and checks passwords with libsodium's Argon2 string form, through one replaceable hashing
 * routine. HashPassword calls the installed hasher, or sodiumHash when none is set, and accepts
 * only text that looks like a hash. CheckPassword verifies against libsodium directly and also
 * accepts stored plain values.
 */
#include "core/PasswordHash.h"

#include <sodium.h>

namespace {

PasswordHasher &installedHasher()
{
    // Function-local static, so it exists before its first use; when it is empty, libsodium is
    // used.
    static PasswordHasher hasher;
    return hasher;
}

QString sodiumHash(const QString &plain)
{
    // sodium_init may be called repeatedly; a negative result means the library cannot be used,
    // which gives an empty hash that is then rejected.
    if (sodium_init() < 0)
        return {};
    const QByteArray bytes = plain.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, bytes.constData(), static_cast<unsigned long long>(bytes.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE)
        != 0)
        return {};
    // libsodium's string form is NUL-terminated ASCII, so Latin-1 reads it whole.
    return QString::fromLatin1(out);
}

} // namespace

void SetPasswordHasher(PasswordHasher hasher)
{
    installedHasher() = std::move(hasher);
}

std::optional<QString> HashPassword(const QString &plain)
{
    const QString hash = installedHasher() ? installedHasher()(plain) : sodiumHash(plain);
    // Any result that is not a hash, such as an empty string from a failing hasher, becomes
    // nullopt.
    if (!IsPasswordHash(hash))
        return std::nullopt;
    return hash;
}

QString PasswordHashFailedText()
{
    return QStringLiteral("Şifre güvenli biçime çevrilemedi; hiçbir değişiklik kaydedilmedi.");
}

bool IsPasswordHash(const QString &stored)
{
    return stored.startsWith(QLatin1String("$argon2")) && stored.size() > 30;
}

PasswordCheck CheckPassword(const QString &stored, const QString &entered)
{
    if (stored.isEmpty())
        return {entered.isEmpty(), false};
    if (!IsPasswordHash(stored))
        return {stored == entered, stored == entered};
    if (sodium_init() < 0)
        return {};
    const QByteArray hash = stored.toLatin1();
    const QByteArray bytes = entered.toUtf8();
    const bool ok = crypto_pwhash_str_verify(hash.constData(), bytes.constData(),
                                             static_cast<unsigned long long>(bytes.size()))
                    == 0;
    // A matching hash also asks for rehashing when it was made with limits other than the
    // interactive ones used now.
    return {ok, ok && crypto_pwhash_str_needs_rehash(hash.constData(),
                                                     crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                                     crypto_pwhash_MEMLIMIT_INTERACTIVE)
                          != 0};
}
