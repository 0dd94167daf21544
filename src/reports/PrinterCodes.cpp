/*
 * Maps printer codes 0 to 255 onto one private-use character each, removes or blanks them for
 * visible output, and turns report lines into single-byte code page output in which each code
 * becomes its own byte again.
 */
#include "reports/PrinterCodes.h"

#include "core/Codepage.h"

namespace {
constexpr char16_t kCodeBase = 0xF700;
} // namespace

QChar PrinterCode(int code)
{
    // Only the low eight bits count, so 256 becomes code 0 and -1 becomes code 255.
    return QChar(char16_t(kCodeBase + (code & 0xFF)));
}

bool IsPrinterCode(QChar c)
{
    return c.unicode() >= kCodeBase && c.unicode() <= kCodeBase + 0xFF;
}

QString VisibleText(const QString &text)
{
    qsizetype first = 0;
    while (first < text.size() && !IsPrinterCode(text.at(first)))
        ++first;
    if (first == text.size())
        return text;
    QString visible = text.left(first);
    for (qsizetype i = first + 1; i < text.size(); ++i) {
        if (!IsPrinterCode(text.at(i)))
            visible += text.at(i);
    }
    return visible;
}

QStringList VisibleLines(const QStringList &lines)
{
    QStringList visible;
    visible.reserve(lines.size());
    for (const QString &line : lines)
        visible.append(VisibleText(line));
    return visible;
}

QString PrintableValue(QString value)
{
    for (QChar &c : value) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || IsPrinterCode(c))
            c = QLatin1Char(' ');
    }
    return value;
}

CodepageEncoder::CodepageEncoder(const QByteArray &codepage)
    : m_codepage(codepage)
{
    // A page iconv does not know gives nothing even for plain letters.
    m_valid = EncodeCodepage(QStringLiteral("A"), codepage.constData()) == "A";
}

char CodepageEncoder::byteFor(char16_t c)
{
    const auto found = m_bytes.constFind(c);
    if (found != m_bytes.constEnd())
        return *found;
    const QByteArray bytes = EncodeCodepage(QString(QChar(c)), m_codepage.constData());
    const char byte = bytes.size() == 1 ? bytes.at(0) : '?';
    // Each character asks the code page once per encoder; characters that give no single byte are
    // cached as '?' too.
    m_bytes.insert(c, byte);
    return byte;
}

QByteArray CodepageEncoder::encode(const QString &line)
{
    QByteArray out;
    out.reserve(line.size());
    for (qsizetype i = 0; i < line.size(); ++i) {
        const char16_t c = line.at(i).unicode();
        // Characters below 0x80 are copied as they are, without asking the code page.
        if (c < 0x80) {
            out += char(c);
        } else if (IsPrinterCode(QChar(c))) {
            out += char(c - kCodeBase);
        } else if (QChar::isHighSurrogate(c)) {
            // A surrogate pair becomes one '?', so a character outside the BMP still takes one
            // column.
            out += '?';
            if (i + 1 < line.size() && QChar::isLowSurrogate(line.at(i + 1).unicode()))
                ++i;
        } else {
            out += byteFor(c);
        }
    }
    return out;
}
