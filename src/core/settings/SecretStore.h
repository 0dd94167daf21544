#pragma once

#include <QString>

// Secrets kept at rest (the database password): sealed with libsodium's secretbox under a
// key file that only its owner can read, "Private/secret.key" in the data folder.
// Sealed texts start with "s1:" and are base64.
QString SealSecret(const QString &plain, QString *error = nullptr);
// The plain text of a sealed value; false when it cannot be opened (other key, damaged text).
bool OpenSecret(const QString &sealed, QString *plain, QString *error = nullptr);
