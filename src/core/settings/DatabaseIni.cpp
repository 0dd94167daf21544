/*
 * Reads and writes Database.ini and other ini files in the program folder through IniFile, and
 * keeps the database password. Reads add any missing key with its default, so the file comes to
 * list every setting the program asks for, while PeekDatabaseIni reads without writing. The
 * password is kept sealed under "Pswd Sealed". ReadStoredPassword falls back to the legacy
 * scrambled or numeric keys and, once it gets a password from them, seals it with StorePassword,
 * which clears those keys.
 */
#include "core/settings/DatabaseIni.h"

#include "core/settings/IniFile.h"
#include "core/settings/Paths.h"
#include "core/settings/SecretStore.h"

#include <QDebug>

namespace {


QString iniPath(const QString &baseName)
{
    return FindFileIgnoringCase(ProgramFolder(QString()), baseName + QLatin1String(".Ini"));
}

QString readIni(const QString &baseName, const QString &section, const QString &key,
                const QString &defaultValue)
{
    IniFile ini(iniPath(baseName));
    QString error;
    // An ini that cannot be loaded yields the default and is not written, so an unreadable file is
    // not overwritten.
    if (!ini.load(&error)) {
        qWarning().noquote() << "Ini okunamadı:" << ini.path() << error;
        return defaultValue;
    }
    if (const auto stored = ini.value(section, key))
        return *stored;
    // A missing key is written with its default; a failed save is only logged, and the default is
    // still returned.
    ini.setValue(section, key, defaultValue);
    if (!ini.save(&error))
        qWarning().noquote() << "Ini yazılamadı:" << ini.path() << error;
    return defaultValue;
}

bool writeIni(const QString &baseName, const QString &section, const QString &key,
              const QString &value, QString *error)
{
    IniFile ini(iniPath(baseName));
    if (!ini.load(error))
        return false;
    ini.setValue(section, key, value);
    return ini.save(error);
}

QString orXXX(const QString &text)
{
    // Empty section or key names become "XXX" in the general ini functions.
    return text.isEmpty() ? QStringLiteral("XXX") : text;
}

} // namespace

QString DatabaseIniPath()
{
    return iniPath(QStringLiteral("Database"));
}

QString ReadDatabaseIni(const QString &section, const QString &key, const QString &defaultValue)
{
    return readIni(QStringLiteral("Database"), section, key, defaultValue);
}

std::optional<QString> PeekDatabaseIni(const QString &section, const QString &key)
{
    IniFile ini(DatabaseIniPath());
    if (!ini.load())
        return std::nullopt;
    return ini.value(section, key);
}

bool WriteDatabaseIni(const QString &section, const QString &key, const QString &value,
                      QString *error)
{
    return writeIni(QStringLiteral("Database"), section, key, value, error);
}

QString ReadIniFile(const QString &baseName, const QString &section, const QString &key,
                    const QString &defaultValue)
{
    return readIni(baseName, orXXX(section), orXXX(key), defaultValue);
}

bool WriteIniFile(const QString &baseName, const QString &section, const QString &key,
                  const QString &value)
{
    return writeIni(baseName, orXXX(section), orXXX(key), value, nullptr);
}

int PasswordOffset()
{
    bool ok = false;
    const int offset = ReadDatabaseIni(ServerParamsSection, QStringLiteral("Pswd Offset"), QStringLiteral("20"))
                           .toInt(&ok);
    // An offset that is not a number or lies outside 1 to 99 falls back to 20.
    return ok && offset > 0 && offset < 100 ? offset : 20;
}

QString EncodePassword(const QString &plain, int offset)
{
    QString result;
    // Each character becomes its code minus the offset as a three-digit group, prepended, so the
    // groups run in reverse: "AB" at offset 20 gives "046045".
    for (const QChar c : plain) {
        const int code = c.unicode() - offset;
        QString group = QString::number(code);
        if (group.size() < 3)
            group.prepend(QLatin1Char('0'));
        result.prepend(group);
    }
    return result;
}

QString DecodePassword(const QString &stored, int offset)
{
    QString result;
    // Reads three characters at a time and prepends, which undoes the reversal: "046045" gives 'B'
    // and then 'A', i.e. "AB". A trailing group shorter than three is ignored, and a non-numeric
    // group returns empty.
    for (qsizetype i = 0; i + 3 <= stored.size(); i += 3) {
        bool ok = false;
        const int code = stored.mid(i, 3).toInt(&ok);
        if (!ok)
            return {};
        result.prepend(QChar(code + offset));
    }
    return result;
}

QString ReadStoredPassword()
{
    const QString sealed = PeekDatabaseIni(ServerParamsSection, QStringLiteral("Pswd Sealed")).value_or(QString());
    // A sealed password comes first; if it cannot be opened, the result is empty and the legacy
    // keys are not tried.
    if (!sealed.isEmpty()) {
        QString plain, error;
        if (OpenSecret(sealed, &plain, &error))
            return plain;
        qWarning().noquote() << "Veritabanı şifresi açılamadı:" << error;
        return {};
    }
    const QString scrambled =
        PeekDatabaseIni(ServerParamsSection, QStringLiteral("Pswd Encrypted")).value_or(QString());
    const QString numeric =
        PeekDatabaseIni(ServerParamsSection, QStringLiteral("Numeric Pswd Encrypted")).value_or(QString());
    // The numeric key is taken as plain text only when the scrambled key is empty.
    const QString plain = scrambled.isEmpty() && !numeric.isEmpty() ? numeric
                                                                     : DecodePassword(scrambled);
    // Moves a legacy password to the sealed key, which also clears the legacy keys.
    if (!plain.isEmpty())
        StorePassword(plain);
    return plain;
}

bool StorePassword(const QString &plain, QString *error)
{
    // An empty password stores an empty sealed value; a non-empty one that cannot be sealed
    // returns false before the file is touched.
    const QString sealed = plain.isEmpty() ? QString() : SealSecret(plain, error);
    if (!plain.isEmpty() && sealed.isEmpty())
        return false;
    IniFile ini(DatabaseIniPath());
    if (!ini.load(error))
        return false;
    ini.setValue(ServerParamsSection, QStringLiteral("Pswd Sealed"), sealed);
    ini.setValue(ServerParamsSection, QStringLiteral("Pswd Encrypted"), QString());
    // The numeric key is cleared only when present, so it is never added to a file that lacks it.
    if (ini.value(ServerParamsSection, QStringLiteral("Numeric Pswd Encrypted")).has_value())
        ini.setValue(ServerParamsSection, QStringLiteral("Numeric Pswd Encrypted"), QString());
    return ini.save(error);
}

QString InstancePassword()
{
    // Empty when the variable is not set.
    return qEnvironmentVariable("DEREVOZIRA_INSTANCE_PASSWORD");
}
