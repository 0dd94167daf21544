/*
 * Seals and opens short secrets with libsodium's secretbox under one key kept in
 * Private/secret.key of the data folder. SealSecret and OpenSecret both load the key first, and
 * the first call on an installation without a key file creates a random one; values sealed under
 * another key file then fail to open. A sealed value is "s1:" followed by base64 of the nonce and
 * then the MAC and ciphertext.
 */
#include "core/settings/SecretStore.h"

#include "core/settings/Paths.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <sodium.h>

namespace {

// OpenSecret refuses any text without this prefix before touching the key.
const QLatin1String kPrefix("s1:");

bool loadOrCreateKey(QByteArray *key, QString *error)
{
    if (sodium_init() < 0) {
        if (error)
            *error = QStringLiteral("libsodium başlatılamadı");
        return false;
    }
    const QString folder = ProgramFolder(QStringLiteral("Private"));
    // The Private folder is limited to its owner before the key is read or created.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString path = folder + QLatin1String("secret.key");
    QFile file(path);
    if (file.exists()) {
        if (!file.open(QIODevice::ReadOnly)) {
            if (error)
                *error = file.errorString();
            return false;
        }
        *key = file.readAll();
        // A key file of any other length is refused, not padded or cut.
        if (key->size() != crypto_secretbox_KEYBYTES) {
            if (error)
                *error = QStringLiteral("Anahtar dosyası bozuk: %1").arg(path);
            return false;
        }
        return true;
    }
    key->resize(crypto_secretbox_KEYBYTES);
    randombytes_buf(key->data(), static_cast<size_t>(key->size()));
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly)) {
        if (error)
            *error = out.errorString();
        return false;
    }
    // Owner-only permissions are set on the temporary file before the key is written, and again on
    // the final path after commit.
    out.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    out.write(*key);
    if (!out.commit()) {
        if (error)
            *error = out.errorString();
        return false;
    }
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    return true;
}

} // namespace

QString SealSecret(const QString &plain, QString *error)
{
    QByteArray key;
    if (!loadOrCreateKey(&key, error))
        return {};
    const QByteArray message = plain.toUtf8();
    // The buffer holds the random nonce, then the MAC and ciphertext; a 5-byte password takes 24 +
    // 16 + 5 = 45 bytes, 60 base64 characters.
    QByteArray box(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + message.size(),
                   Qt::Uninitialized);
    auto *nonce = reinterpret_cast<unsigned char *>(box.data());
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char *>(message.constData()),
                          static_cast<unsigned long long>(message.size()), nonce,
                          reinterpret_cast<const unsigned char *>(key.constData()));
    // The copy of the key is wiped as soon as encryption is done.
    sodium_memzero(key.data(), static_cast<size_t>(key.size()));
    return kPrefix + QString::fromLatin1(box.toBase64());
}

bool OpenSecret(const QString &sealed, QString *plain, QString *error)
{
    if (!sealed.startsWith(kPrefix)) {
        if (error)
            *error = QStringLiteral("Şifreli değer tanınmadı");
        return false;
    }
    QByteArray key;
    if (!loadOrCreateKey(&key, error))
        return false;
    const QByteArray box = QByteArray::fromBase64(sealed.mid(kPrefix.size()).toLatin1());
    // Anything shorter than nonce plus MAC cannot hold even an empty message, and this check keeps
    // the message size below from going negative.
    if (box.size() < static_cast<qsizetype>(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES)) {
        if (error)
            *error = QStringLiteral("Şifreli değer bozuk");
        return false;
    }
    const auto *nonce = reinterpret_cast<const unsigned char *>(box.constData());
    const qsizetype cipherSize = box.size() - crypto_secretbox_NONCEBYTES;
    QByteArray message(cipherSize - crypto_secretbox_MACBYTES, Qt::Uninitialized);
    const int rc = crypto_secretbox_open_easy(
        reinterpret_cast<unsigned char *>(message.data()), nonce + crypto_secretbox_NONCEBYTES,
        static_cast<unsigned long long>(cipherSize), nonce,
        reinterpret_cast<const unsigned char *>(key.constData()));
    sodium_memzero(key.data(), static_cast<size_t>(key.size()));
    // A non-zero result means the MAC did not match: a different key or altered bytes, and no
    // plain text is returned.
    if (rc != 0) {
        if (error)
            *error = QStringLiteral("Şifreli değer bu kurulumun anahtarıyla açılamadı");
        return false;
    }
    *plain = QString::fromUtf8(message);
    return true;
}
