/*
 * Checks and stores passwords. Named passwords live in the "Sistem" configuration section, and a
 * match against an old stored form is replaced by a fresh hash. AskPassword and AskSystemPassword
 * prompt the user and show the refusal message when the entry is cancelled or wrong.
 * StoreUserPassword hashes a user's new password and writes it to USER in a transaction.
 */
#include "security/Passwords.h"

#include "core/PasswordHash.h"
#include "core/Prompts.h"
#include "core/Translate.h"
#include "core/db/SqlQuery.h"
#include "core/db/Statements.h"
#include "core/db/VorlindDB.h"
#include "core/settings/Config.h"

#include <QSqlError>

namespace {

const QString kSection = QStringLiteral("Sistem");

void refuse()
{
    Prompts().showInfo(TranslateText(QStringLiteral("Bu İşlemi Yapmak İçin Yetkiniz Yok !")));
}

} // namespace

bool CheckNamedPassword(const QString &name, const QString &entered)
{
    const QString stored = ReadConfig(kSection, name, QString());
    const PasswordCheck check = CheckPassword(stored, entered);
    if (check.matches && check.needsRehash && !stored.isEmpty()) {
        // An old clear value: kept as it is when it cannot be hashed, never emptied.
        if (const std::optional<QString> hash = HashPassword(entered))
            WriteConfig(kSection, name, *hash);
    }
    return check.matches;
}

bool AskPassword(const QString &name)
{
    // With no stored value, the password counts as given and nothing is asked.
    if (ReadConfig(kSection, name, QString()).isEmpty())
        return true;
    QString entered;
    const bool ok = Prompts().askText(name + TranslateText(QStringLiteral(" Giriniz")), QString(),
                                      &entered, true)
                    && CheckNamedPassword(name, entered);
    if (!ok)
        refuse();
    return ok;
}

bool AskSystemPassword()
{
    QString entered;
    const bool asked = Prompts().askText(QStringLiteral("Please Enter System Password"), QString(),
                                         &entered, true);
    // Cancelling the prompt counts as a failure and shows the refusal message.
    const bool ok = asked && CheckNamedPassword(SystemPasswordName, entered);
    if (!ok)
        refuse();
    return ok;
}

StoredPassword StoreUserPassword(TVorlindDB &db, int userId, const QString &plain)
{
    StoredPassword result;
    // A null string value binds as SQL NULL, so an empty password clears SIFRESI.
    QVariant stored(QMetaType(QMetaType::QString));
    if (!plain.isEmpty()) {
        const std::optional<QString> hash = HashPassword(plain);
        if (!hash) {
            result.hashFailed = true;
            result.error = TranslateText(PasswordHashFailedText());
            return result;
        }
        stored = *hash;
    }
    Transaction transaction(db);
    SqlQuery update(db);
    const bool ok = transaction.ok()
                    && update.exec(QStringLiteral("UPDATE [USER] SET SIFRESI = ? WHERE USERID = ?"),
                                   {stored, userId});
    // No matching row means the user is missing; the function returns without committing.
    if (ok && update.numRowsAffected() == 0) {
        result.error = TranslateText(
            QStringLiteral("Kullanıcı bulunamadı; başka bir kullanıcı silmiş olabilir."));
        return result;
    }
    // The log row is written only when eUserCode is set, and inside the transaction, so it is
    // committed together with the change.
    if (ok && !db.eUserCode.isEmpty())
        WriteLogRow(QStringLiteral("USER"), QString::number(userId), QStringLiteral("YENILE"),
                    QStringLiteral("BP : Şifre değiştirildi"));
    if (!ok || !transaction.commit()) {
        // The error comes from the update when it failed, and from the database otherwise (a
        // failed transaction or commit). It goes through ScrubSecrets before being returned.
        result.error = ScrubSecrets(update.failure().failed() ? update.failure().text
                                                              : db.database().lastError().text());
        return result;
    }
    result.ok = true;
    // stored is the new hash, or empty when the password was cleared.
    result.stored = stored.toString();
    return result;
}
