#pragma once

// Helpers shared by the files of the data set class.

#include "core/db/SqlQuery.h"

#include <QString>

namespace DDSetDetail {

inline QString bracketName(const QString &name)
{
    return QLatin1Char('[') + name + QLatin1Char(']');
}

inline QString stripBrackets(const QString &name)
{
    if (name.startsWith(QLatin1Char('[')) && name.endsWith(QLatin1Char(']')))
        return name.mid(1, name.size() - 2);
    return name;
}

// The failure texts the user reads; the driver's text follows the explanation.
inline QString failureText(const SqlFailure &failure)
{
    switch (failure.kind) {
    case SqlErrorKind::PrimaryKey:
        return QStringLiteral("Aynı anahtarla kayıtlı bir kayıt zaten var. ") + failure.text;
    case SqlErrorKind::ForeignKey:
        return QStringLiteral("Kayıt bağlı olduğu ya da ona bağlı kayıtlar yüzünden yazılamadı. ")
               + failure.text;
    case SqlErrorKind::MissingObject:
        return QStringLiteral("Tablo ya da alan bulunamadı. ") + failure.text;
    default:
        return failure.text;
    }
}

inline const QString &masterLinkParam()
{
    static const QString name = QStringLiteral("DDSET_MASTER_LINK");
    return name;
}

} // namespace DDSetDetail
