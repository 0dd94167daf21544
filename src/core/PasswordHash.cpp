#include "core/PasswordHash.h"

#include <sodium.h>

QString HashPassword(const QString &plain)
{
    if (sodium_init() < 0)
        return {};
    const QByteArray bytes = plain.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, bytes.constData(), static_cast<unsigned long long>(bytes.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE)
        != 0)
        return {};
    return QString::fromLatin1(out);
}

bool IsPasswordHash(const QString &stored)
{
    return stored.startsWith(QLatin1String("$argon2"));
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
    return {ok, ok && crypto_pwhash_str_needs_rehash(hash.constData(),
                                                     crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                                     crypto_pwhash_MEMLIMIT_INTERACTIVE)
                          != 0};
}
