#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <optional>

// The web translation service: an HTTP GET of address + "/ajax/services/language/translate"
// with the query "v=1.0&q=<text>&langpair=<from>|<to>" (every value percent-encoded as UTF-8),
// answered with JSON whose "translatedText" holds the translation, HTML entities escaped.

struct MachineTranslationResult
{
    bool ok = false;
    QString text;  // the translation when ok
    QString error; // why not, for the user; empty when the service is switched off
};

// The request for `text`; an invalid URL when the address is not a web address.
QUrl MachineTranslationUrl(const QString &address, const QString &text, const QString &from,
                           const QString &to);
// The translation in an answer; nullopt when the answer holds none (or reports a failure).
std::optional<QString> ParseMachineTranslation(const QByteArray &answer);
// "&amp;", "&quot;", "&#34;", "&lt;", "&gt;", "&#39;" and other numeric entities as characters.
QString DecodeHtmlEntities(const QString &text);

// Asks the service at `address`; time-outs bound the wait.
MachineTranslationResult MachineTranslate(const QString &address, const QString &text,
                                          const QString &from, const QString &to);
