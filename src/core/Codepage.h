#pragma once

#include <QByteArray>
#include <QString>

// Legacy Turkish code pages through iconv: "CP1254" (Windows) and "CP857" (DOS printers).
QString DecodeCodepage(const QByteArray &bytes, const char *codepage);
QByteArray EncodeCodepage(const QString &text, const char *codepage);

// UTF-8 when the bytes are valid UTF-8, else CP1254.
QString DecodeUtf8OrCp1254(const QByteArray &bytes);
