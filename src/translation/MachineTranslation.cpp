/*
 * Builds the request URL for the web translation service, fetches it with an HTTP GET under fixed
 * time-outs, and pulls the translation out of the JSON answer. MachineTranslate runs the chain in
 * order: MachineTranslationUrl checks the address and appends the service path and query, HttpGet
 * fetches, ParseMachineTranslation drops malformed or failed answers and searches for a
 * "translatedText" string, and DecodeHtmlEntities turns escaped entities back into characters.
 * Each failure ends in a result that is not ok with a non-empty error, and no state is kept
 * between calls.
 */
#include "translation/MachineTranslation.h"

#include "core/net/HttpClient.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

const QString kServicePath = QStringLiteral("/ajax/services/language/translate");

// Depth-first search. An object's own "translatedText" string wins over anything nested in it;
// otherwise children are searched in iteration order and the first hit is returned. For example,
// {"translatedText": 5, "d": {"translatedText": "x"}} gives "x", and a bare scalar gives nullopt.
std::optional<QString> findTranslatedText(const QJsonValue &value)
{
    if (value.isObject()) {
        const QJsonObject object = value.toObject();
        const QJsonValue text = object.value(QLatin1String("translatedText"));
        if (text.isString())
            return text.toString();
        for (const QJsonValue &child : object) {
            if (std::optional<QString> found = findTranslatedText(child))
                return found;
        }
    } else if (value.isArray()) {
        for (const QJsonValue &child : value.toArray()) {
            if (std::optional<QString> found = findTranslatedText(child))
                return found;
        }
    }
    return std::nullopt;
}

// Only these five names are recognised; any other, such as "nbsp", gives nullopt and
// DecodeHtmlEntities leaves it as written.
std::optional<QChar> namedEntity(QStringView name)
{
    if (name == QLatin1String("amp"))
        return QLatin1Char('&');
    if (name == QLatin1String("quot"))
        return QLatin1Char('"');
    if (name == QLatin1String("lt"))
        return QLatin1Char('<');
    if (name == QLatin1String("gt"))
        return QLatin1Char('>');
    if (name == QLatin1String("apos"))
        return QLatin1Char('\'');
    return std::nullopt;
}

// The characters of a numeric entity ("#39", "#x27"); empty when it is not one.
QString numericEntity(QStringView name)
{
    // Needs "#" and at least one more character; "#x" alone passes this check but fails the
    // conversion below, because mid(2) is empty.
    if (name.size() < 2 || name.front() != QLatin1Char('#'))
        return {};
    bool ok = false;
    const bool hex = name.at(1) == QLatin1Char('x') || name.at(1) == QLatin1Char('X');
    const uint code = hex ? name.mid(2).toUInt(&ok, 16) : name.mid(1).toUInt(&ok, 10);
    // Rejects zero, values beyond the Unicode range and surrogate halves, so only a code point
    // fromUcs4 can encode becomes a character. For example, "#65" gives "A", while "#xD800" stays
    // as text.
    if (!ok || code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return {};
    const char32_t character = code;
    return QString::fromUcs4(&character, 1);
}

} // namespace

QUrl MachineTranslationUrl(const QString &address, const QString &text, const QString &from,
                           const QString &to)
{
    // Only an absolute http or https URL with a host is accepted; anything else returns a default
    // QUrl, which the caller detects with isValid().
    QUrl url(address.trimmed());
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty()
        || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return {};
    QString path = url.path();
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    url.setPath(path + kServicePath);
    // Each value is percent-encoded as UTF-8 before joining, so '&', '=' or '|' in the text cannot
    // split the query; the '|' between the languages is encoded as part of the langpair value.
    const QByteArray query = "v=1.0&q=" + QUrl::toPercentEncoding(text)
                             + "&langpair=" + QUrl::toPercentEncoding(from + QLatin1Char('|') + to);
    // StrictMode takes the query as already percent-encoded instead of encoding it a second time.
    url.setQuery(QString::fromLatin1(query), QUrl::StrictMode);
    // A fragment in the configured address is removed so that it cannot trail the request.
    url.setFragment({});
    return url;
}

std::optional<QString> ParseMachineTranslation(const QByteArray &answer)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(answer, &error);
    if (error.error != QJsonParseError::NoError)
        return std::nullopt;
    // A document that is not an object is read as an array.
    const QJsonValue root
        = document.isObject() ? QJsonValue(document.object()) : QJsonValue(document.array());
    if (document.isObject()) {
        const QJsonValue status = document.object().value(QLatin1String("responseStatus"));
        // Only a numeric "responseStatus" other than 200 counts as a failure; a missing or
        // non-numeric status is not checked.
        if (status.isDouble() && status.toInt() != 200)
            return std::nullopt;
    }
    const std::optional<QString> text = findTranslatedText(root);
    // A blank translation counts as none, so the caller reports an error instead of storing
    // whitespace.
    if (!text || text->trimmed().isEmpty())
        return std::nullopt;
    return DecodeHtmlEntities(*text);
}

QString DecodeHtmlEntities(const QString &text)
{
    QString out;
    out.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text.at(i);
        const qsizetype end = c == QLatin1Char('&') ? text.indexOf(QLatin1Char(';'), i + 1) : -1;
        // The name between '&' and the next ';' must be 1 to 9 characters long, so "&amp;" (end -
        // i = 4) is decoded. An '&' with no ';', an "&;", or a longer run is copied one character
        // at a time.
        if (end > i + 1 && end - i <= 10) {
            const QStringView name = QStringView(text).mid(i + 1, end - i - 1);
            if (const std::optional<QChar> named = namedEntity(name)) {
                out += *named;
                i = end + 1;
                continue;
            }
            if (const QString numeric = numericEntity(name); !numeric.isEmpty()) {
                out += numeric;
                i = end + 1;
                continue;
            }
        }
        out += c;
        ++i;
    }
    return out;
}

MachineTranslationResult MachineTranslate(const QString &address, const QString &text,
                                          const QString &from, const QString &to)
{
    MachineTranslationResult result;
    const QUrl url = MachineTranslationUrl(address, text, from, to);
    if (!url.isValid()) {
        result.error = QStringLiteral("Çeviri servisinin adresi geçersiz: ") + address;
        return result;
    }
    // The time-outs and a 1 MiB cap bound how long, and how much, a slow or broken service can
    // hold the caller.
    NetOptions options;
    options.connectTimeoutSeconds = 5;
    options.totalTimeoutSeconds = 20;
    options.idleTimeoutSeconds = 10;
    options.maxBytes = 1024 * 1024;
    const NetResult answer = HttpGet(url, options);
    if (!answer.ok) {
        result.error = answer.error;
        return result;
    }
    const std::optional<QString> translated = ParseMachineTranslation(answer.body);
    if (!translated) {
        result.error = QStringLiteral("Çeviri servisinin cevabında çeviri yok: ") + answer.url;
        return result;
    }
    result.ok = true;
    result.text = *translated;
    return result;
}
