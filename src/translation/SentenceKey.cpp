#include "translation/SentenceKey.h"

QString SentenceKey(const QString &text)
{
    static const QString turkish = QStringLiteral("çÇşŞıİğĞüÜöÖ");
    static const QString latin = QStringLiteral("cCsSiIgGuUoO");
    QString key = text;
    for (QChar &c : key) {
        const qsizetype at = turkish.indexOf(c);
        if (at >= 0)
            c = latin.at(at);
    }
    return key.toUpper().left(kSentenceLength);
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
