#pragma once

#include <QString>
#include <QVariant>

#include <functional>

// The one list of secrets that never reach an audit row, a log, a message, a grid or an
// export, in clear or hashed: password columns of any table, and the password settings of
// CONFIG (the VALUESTR of a row whose key names a password).

// SIFRESI, SIFRE, PASS, PASSWORD, PAROLA, PSWD, PWD, and names ending in SIFRESI or PASSWORD.
bool IsSecretColumn(const QString &column);
// A configuration key that names a password: "Sistem Şifresi", "Raporlama Şifresi",
// "Geçici Şifre", "Uye Web Ilk Sifresi", "SMS Şifre", "İnternetten Güncelleme Şifreniz"...
// Switches about passwords ("Form Tasarımını Kaydet Şifreli") are not secrets.
bool IsPasswordSetting(const QString &key);
// The value column of CONFIG, secret in the rows whose KEYNAME is a password setting.
bool IsSettingValueColumn(const QString &column);
// Whether the field `column` of a record is secret; `valueOf` gives the record's other fields
// (the key of a CONFIG row decides whether its VALUESTR is a password).
bool IsSecretField(const QString &column, const std::function<QVariant(const QString &)> &valueOf);

// What is shown or written instead of a secret value.
inline const QString MaskedSecret = QStringLiteral("********");
// A secret as it may be shown: the mask when a value is set, empty when none is.
QString MaskedSecretText(const QVariant &value);

// A statement or error text with the secrets it may carry replaced by the mask: literals
// compared with or assigned to secret columns, and the row contents that PostgreSQL appends to
// constraint errors ("Failing row contains (...)").
QString MaskSecretsInText(const QString &text);
