#pragma once

#include <QString>
#include <QStringList>

// Lengths of the translation tables' text columns: names are refused beyond them, texts cut.
inline constexpr int kFormNameLength = 50;
inline constexpr int kComponentNameLength = 50;
inline constexpr int kSentenceLength = 255;
inline constexpr int kTranslationLength = 500;
inline constexpr int kLanguageCodeLength = 3;

// The base form name under which the parts every standard form inherits are translated.
inline const QString StdFormBaseName = QStringLiteral("FSTDDEV");

// Translation kinds (CTYPE): one caption, or the comma-separated texts of a list's items.
enum class TranslationKind { Caption = 0, Items = 1 };

// The key of a free sentence: Turkish letters replaced by their plain Latin ones, upper case, at
// most 255 characters; so "Kayıt yok!" and "KAYIT YOK!" share one key.
QString SentenceKey(const QString &text);

// Turkish needs no translation: "tr" in any case, and no language at all.
bool IsTurkishLanguage(const QString &code);
// The code as the translation rows keep it: upper case ("en" and "EN" are one language).
QString StoredLanguageCode(const QString &code);

// Item lists are kept as one text with a comma between the items.
inline constexpr QChar kItemSeparator = QLatin1Char(',');
QString JoinItems(const QStringList &items);
QStringList SplitItems(const QString &text);
