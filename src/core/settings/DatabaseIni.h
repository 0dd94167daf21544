#pragma once

#include <QString>

#include <optional>

// Database.ini in the data folder: the settings needed before any database is reached.
inline const QString ServerParamsSection = QStringLiteral("SQL Server Params");

QString DatabaseIniPath();

// The stored value; when the key is absent the default is written into the file and returned.
// Any failure returns the default and leaves the file as it was.
QString ReadDatabaseIni(const QString &section, const QString &key, const QString &defaultValue);
// The stored value without writing anything; nullopt when the key or the file is absent.
std::optional<QString> PeekDatabaseIni(const QString &section, const QString &key);
bool WriteDatabaseIni(const QString &section, const QString &key, const QString &value,
                      QString *error = nullptr);

// Ini files of the data folder named base + ".Ini" (Part of the configuration store): an empty
// section or key becomes "XXX"; reads store the default like ReadDatabaseIni.
QString ReadIniFile(const QString &baseName, const QString &section, const QString &key,
                    const QString &defaultValue);
bool WriteIniFile(const QString &baseName, const QString &section, const QString &key,
                  const QString &value);

// The old scrambled password form: three digits per character, last character first.
int PasswordOffset();
QString EncodePassword(const QString &plain, int offset = PasswordOffset());
QString DecodePassword(const QString &stored, int offset = PasswordOffset());

// The database login password. Kept sealed in "Pswd Sealed"; an old "Pswd Encrypted" or
// "Numeric Pswd Encrypted" value is read once, sealed, and blanked in the file.
QString ReadStoredPassword();
// Stores a new password sealed and blanks the old clear and scrambled keys.
bool StorePassword(const QString &plain, QString *error = nullptr);

// The password of the "MORVASQL" instance: an installation setting with no built-in value
// ($DEREVOZIRA_INSTANCE_PASSWORD).
QString InstancePassword();
