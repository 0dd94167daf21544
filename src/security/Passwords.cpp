#include "security/Passwords.h"

#include "core/PasswordHash.h"
#include "core/Prompts.h"
#include "core/Translate.h"
#include "core/settings/Config.h"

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
    const bool ok = asked && CheckNamedPassword(SystemPasswordName, entered);
    if (!ok)
        refuse();
    return ok;
}
