/*
 * Decides which column names and configuration keys hold passwords, and masks secret values and
 * SQL text. Names are compared after Turkish letters are folded and the text is upper-cased, so
 * "Şifresi" and "sifresi" both match "SIFRESI". IsSecretField combines the column test with a
 * KEYNAME lookup for the CONFIG value column. MaskSecretsInText rewrites literals compared with
 * secret columns and the row dump of PostgreSQL constraint errors.
 */
#include "core/Secrets.h"

#include "core/Formats.h"

#include <QRegularExpression>
#include <QStringList>

namespace {

// Turkish letters folded to ASCII, then upper case: "Şifresi" -> "SIFRESI".
QString folded(const QString &text)
{
    return FoldTurkish(text).toUpper();
}

const QStringList &secretColumnNames()
{
    static const QStringList names{QStringLiteral("SIFRESI"), QStringLiteral("SIFRE"),
                                   QStringLiteral("PASS"),    QStringLiteral("PASSWORD"),
                                   QStringLiteral("PAROLA"),  QStringLiteral("PSWD"),
                                   QStringLiteral("PWD")};
    return names;
}

} // namespace

bool IsSecretColumn(const QString &column)
{
    // Exact names from the list count, plus any name ending in SIFRESI or PASSWORD: "UYESIFRESI"
    // and "DBPASSWORD" are secret, "PASSWORDHINT" is not.
    const QString name = folded(column.trimmed());
    return secretColumnNames().contains(name) || name.endsWith(QLatin1String("SIFRESI"))
           || name.endsWith(QLatin1String("PASSWORD"));
}

bool IsPasswordSetting(const QString &key)
{
    const QString name = folded(key);
    // SIFRELI is tested first because it contains SIFRE: "Kaydet Şifreli" folds to "KAYDET
    // SIFRELI" and is no secret, while "SMS Şifre" is one.
    if (name.contains(QLatin1String("SIFRELI")))
        return false;
    return name.contains(QLatin1String("SIFRE")) || name.contains(QLatin1String("PASSWORD"))
           || name.contains(QLatin1String("PAROLA")) || name.contains(QLatin1String("PSWD"));
}

bool IsSettingValueColumn(const QString &column)
{
    return column.compare(QLatin1String("VALUESTR"), Qt::CaseInsensitive) == 0;
}

bool IsSecretField(const QString &column, const std::function<QVariant(const QString &)> &valueOf)
{
    if (IsSecretColumn(column))
        return true;
    if (!IsSettingValueColumn(column) || !valueOf)
        return false;
    // Only the VALUESTR column depends on the row, where its KEYNAME read through valueOf decides;
    // without valueOf it is not treated as secret.
    return IsPasswordSetting(valueOf(QStringLiteral("KEYNAME")).toString());
}

QString MaskedSecretText(const QVariant &value)
{
    // Null, invalid or empty values give an empty text, so an unset password never shows the mask.
    if (value.isNull() || !value.isValid() || value.toString().isEmpty())
        return {};
    return MaskedSecret;
}

QString MaskSecretsInText(const QString &text)
{
    QString masked = text;
    // [SIFRESI] = 'x', SIFRESI LIKE 'x', "password" <> 'x' ...
    static const QRegularExpression compared(
        QStringLiteral("(\\b(?:\\w*(?:SIFRESI|PASSWORD)|SIFRE|PASS|PAROLA|PSWD|PWD)\\b[\\]\"]?\\s*"
                       "(?:=|<>|!=|\\bLIKE\\b)\\s*)'(?:[^']|'')*'"),
        QRegularExpression::CaseInsensitiveOption);
    // Group 1 keeps the column and operator; only the quoted literal, including doubled quotes
    // inside it, becomes the mask: SIFRE = 'a''b' becomes SIFRE = '********'.
    masked.replace(compared, QStringLiteral("\\1'") + MaskedSecret + QLatin1Char('\''));
    static const QRegularExpression failingRow(QStringLiteral("(Failing row contains )\\(.*\\)"));
    // The greedy .* replaces everything from the first parenthesis after the phrase to the last
    // closing one on that line.
    masked.replace(failingRow, QStringLiteral("\\1(") + MaskedSecret + QLatin1Char(')'));
    return masked;
}
