#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

// Printer control codes inside report lines. A code (0 to 255) is held as one character of a
// private range, so that only raw output turns it into its byte: the screen, files, PDF and
// spreadsheets show the lines without them, and data can never pass for a code.
QChar PrinterCode(int code);
bool IsPrinterCode(QChar c);
// `text` with every printer code taken out.
QString VisibleText(const QString &text);
QStringList VisibleLines(const QStringList &lines);

// A value from data as it may stand in a fixed-column line: control characters (line breaks,
// tabs) and characters of the printer code range become blanks.
QString PrintableValue(QString value);

// Report lines in a legacy code page ("CP857" for DOS printers): each character becomes its one
// byte (a character the page lacks becomes "?", so columns stay where they are) and each
// printer code its own byte.
class CodepageEncoder
{
public:
    explicit CodepageEncoder(const QByteArray &codepage);
    bool isValid() const { return m_valid; }
    QByteArray encode(const QString &line);

private:
    char byteFor(char16_t c);

    QByteArray m_codepage;
    bool m_valid = false;
    QHash<char16_t, char> m_bytes;
};
