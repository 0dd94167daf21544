#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// A Windows-style ini file kept line by line: sections and keys are found without regard to
// case, keys with spaces and Turkish letters stay exactly as written, comments and lines that
// are not understood are kept. Read as UTF-8, or as CP1254 when the file is not UTF-8.
class IniFile
{
public:
    explicit IniFile(QString path);

    const QString &path() const { return m_path; }

    // Loads the file; a missing file loads as empty. False when the file exists but cannot be read.
    bool load(QString *error = nullptr);
    // Writes the whole file atomically (a temporary file renamed over it).
    bool save(QString *error = nullptr) const;

    std::optional<QString> value(const QString &section, const QString &key) const;
    void setValue(const QString &section, const QString &key, const QString &value);
    QStringList sections() const;
    QStringList keys(const QString &section) const;

private:
    qsizetype findSection(const QString &section) const;
    qsizetype findKey(qsizetype sectionLine, const QString &key) const;
    qsizetype sectionEnd(qsizetype sectionLine) const;

    QString m_path;
    QStringList m_lines;
};
