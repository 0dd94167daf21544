/*
 * Normalises the keys and codes the translation tables use: sentence keys folded, upper-cased and
 * cut to the column length; language codes trimmed and upper-cased; item lists joined and split on
 * one separator.
 */
#include "translation/SentenceKey.h"

#include "core/Formats.h"

QString SentenceKey(const QString &text)
{
    return FoldTurkish(text).toUpper().left(kSentenceLength);
}

bool IsTurkishLanguage(const QString &code)
{
    const QString trimmed = code.trimmed();
    return trimmed.isEmpty() || trimmed.compare(QLatin1String("tr"), Qt::CaseInsensitive) == 0;
}

QString StoredLanguageCode(const QString &code)
{
    return code.trimmed().toUpper();
}

QString JoinItems(const QStringList &items)
{
    return items.join(kItemSeparator);
}

QStringList SplitItems(const QString &text)
{
    return text.split(kItemSeparator);
}
