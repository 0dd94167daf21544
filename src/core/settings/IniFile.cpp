/*
 * Keeps an ini file as its list of text lines, so that edits change only the lines they touch and
 * comments, blank lines and unparsed text are written back unchanged. load fills m_lines; value,
 * setValue, sections and keys work on that list through findSection, sectionEnd and findKey; save
 * writes it back. setValue changes nothing on disk until save is called.
 */
#include "core/settings/IniFile.h"

#include "core/Codepage.h"

#include <QFile>
#include <QSaveFile>

namespace {

// A section line is any trimmed line wrapped in brackets; "[ A ]" gives the name "A".
bool isSectionLine(const QString &line, QString *name = nullptr)
{
    const QString t = line.trimmed();
    if (t.size() < 2 || !t.startsWith(QLatin1Char('[')) || !t.endsWith(QLatin1Char(']')))
        return false;
    if (name)
        *name = t.mid(1, t.size() - 2).trimmed();
    return true;
}

// Lines starting with ';' or '#', and lines whose '=' is missing or first, are not keys; the key
// ends at the first '=', so "a=b=c" has key "a" and value "b=c".
bool isKeyLine(const QString &line, QString *key = nullptr, QString *value = nullptr)
{
    const QString t = line.trimmed();
    if (t.isEmpty() || t.startsWith(QLatin1Char(';')) || t.startsWith(QLatin1Char('#')))
        return false;
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (eq <= 0)
        return false;
    if (key)
        *key = line.left(eq).trimmed();
    if (value)
        *value = line.mid(eq + 1).trimmed();
    return true;
}

} // namespace

IniFile::IniFile(QString path)
    : m_path(std::move(path))
{}

bool IniFile::load(QString *error)
{
    m_lines.clear();
    QFile file(m_path);
    // A missing file is not an error: m_lines stays empty, so a later setValue and save create the
    // file.
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    QByteArray bytes = file.readAll();
    // The UTF-8 byte order mark is removed before decoding so it cannot stick to the first section
    // name.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    QString text = DecodeUtf8OrCp1254(bytes);
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    m_lines = text.split(QLatin1Char('\n'));
    // The final newline would leave an empty last entry; dropping it lets save, which adds one
    // line break, write the same text back.
    if (!m_lines.isEmpty() && m_lines.last().isEmpty())
        m_lines.removeLast();
    return true;
}

bool IniFile::save(QString *error) const
{
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    // Lines are written with CRLF and as UTF-8 whatever encoding they were read in; nothing
    // replaces the old file until commit succeeds.
    QString text = m_lines.join(QLatin1String("\r\n"));
    text += QLatin1String("\r\n");
    file.write(text.toUtf8());
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

qsizetype IniFile::findSection(const QString &section) const
{
    QString name;
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        if (isSectionLine(m_lines.at(i), &name)
            && name.compare(section, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// The result is the index of the next section line, or m_lines.size(), which is one past the
// section's last line.
qsizetype IniFile::sectionEnd(qsizetype sectionLine) const
{
    qsizetype i = sectionLine + 1;
    while (i < m_lines.size() && !isSectionLine(m_lines.at(i)))
        ++i;
    return i;
}

qsizetype IniFile::findKey(qsizetype sectionLine, const QString &key) const
{
    const qsizetype end = sectionEnd(sectionLine);
    QString name;
    for (qsizetype i = sectionLine + 1; i < end; ++i) {
        if (isKeyLine(m_lines.at(i), &name) && name.compare(key, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

std::optional<QString> IniFile::value(const QString &section, const QString &key) const
{
    const qsizetype s = findSection(section);
    if (s < 0)
        return std::nullopt;
    const qsizetype k = findKey(s, key);
    if (k < 0)
        return std::nullopt;
    QString value;
    // The key was found by the same parser, so only its value is taken here.
    isKeyLine(m_lines.at(k), nullptr, &value);
    return value;
}

void IniFile::setValue(const QString &section, const QString &key, const QString &value)
{
    // Line breaks would start a new key: they are written as spaces.
    QString flat = value;
    flat.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    qsizetype s = findSection(section);
    if (s < 0) {
        // A blank line separates the new section from existing text unless the file already ends
        // with one.
        if (!m_lines.isEmpty() && !m_lines.last().trimmed().isEmpty())
            m_lines.append(QString());
        m_lines.append(QLatin1Char('[') + section + QLatin1Char(']'));
        m_lines.append(key + QLatin1Char('=') + flat);
        return;
    }
    const qsizetype k = findKey(s, key);
    if (k >= 0) {
        QString existing;
        // The key keeps the spelling already in the file; spaces that stood around '=' are not
        // kept.
        isKeyLine(m_lines.at(k), &existing);
        m_lines[k] = existing + QLatin1Char('=') + flat;
        return;
    }
    // Append after the last non-empty line of the section.
    qsizetype at = sectionEnd(s);
    // Trailing blank lines of the section are stepped over, so the new key follows the last entry
    // and the blank separator before the next section stays.
    while (at > s + 1 && m_lines.at(at - 1).trimmed().isEmpty())
        --at;
    m_lines.insert(at, key + QLatin1Char('=') + flat);
}

QStringList IniFile::sections() const
{
    QStringList result;
    QString name;
    for (const QString &line : m_lines) {
        if (isSectionLine(line, &name))
            result.append(name);
    }
    return result;
}

QStringList IniFile::keys(const QString &section) const
{
    QStringList result;
    const qsizetype s = findSection(section);
    if (s < 0)
        return result;
    const qsizetype end = sectionEnd(s);
    QString key;
    for (qsizetype i = s + 1; i < end; ++i) {
        if (isKeyLine(m_lines.at(i), &key))
            result.append(key);
    }
    return result;
}
