/*
 * Converts between UTF-8 and named code pages through iconv. Whenever iconv stops on a character
 * it cannot convert, that input byte is replaced by a question mark and conversion goes on.
 * DecodeUtf8OrCp1254 tries strict UTF-8 first and falls back to CP1254 for the whole input.
 */
#include "core/Codepage.h"

#include <QStringDecoder>

#include <iconv.h>

namespace {

QByteArray convert(const QByteArray &input, const char *to, const char *from)
{
    iconv_t cd = iconv_open(to, from);
    // An unknown code page name gives an empty result.
    if (cd == reinterpret_cast<iconv_t>(-1))
        return {};
    // The output is sized at four bytes per input byte plus 16. If that space fills, the loop
    // stops and the result ends there.
    QByteArray out(input.size() * 4 + 16, Qt::Uninitialized);
    char *in = const_cast<char *>(input.constData());
    size_t inLeft = static_cast<size_t>(input.size());
    char *dst = out.data();
    size_t outLeft = static_cast<size_t>(out.size());
    while (inLeft > 0) {
        if (iconv(cd, &in, &inLeft, &dst, &outLeft) == static_cast<size_t>(-1)) {
            // A character the target cannot hold becomes "?"; the rest goes on.
            if (outLeft == 0)
                break;
            *dst++ = '?';
            --outLeft;
            // One input byte is skipped per failed step, so each remaining byte of an
            // unconvertible multibyte character can add its own "?".
            ++in;
            --inLeft;
        }
    }
    iconv_close(cd);
    // Unused space at the end of the buffer is cut off.
    out.truncate(out.size() - static_cast<qsizetype>(outLeft));
    return out;
}

} // namespace

QString DecodeCodepage(const QByteArray &bytes, const char *codepage)
{
    return QString::fromUtf8(convert(bytes, "UTF-8", codepage));
}

QByteArray EncodeCodepage(const QString &text, const char *codepage)
{
    return convert(text.toUtf8(), codepage, "UTF-8");
}

QString DecodeUtf8OrCp1254(const QByteArray &bytes)
{
    // A stateless decoder flags any invalid sequence, so a single stray non-UTF-8 byte sends the
    // whole input through CP1254.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (!decoder.hasError())
        return text;
    return DecodeCodepage(bytes, "CP1254");
}
