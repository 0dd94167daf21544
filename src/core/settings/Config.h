#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The configuration store: text values addressed by program, section and key in CONFIG.
// A missing row is inserted with the default on first read. Switches are "1" and "0".
// `failed` tells a failed read (shown to the user, result empty) from a stored empty value.
QString ReadConfig(const QString &section, const QString &key, const QString &defaultValue,
                   const QString &programName = QString(), bool *failed = nullptr);
bool WriteConfig(const QString &section, const QString &key, const QString &value,
                 const QString &programName = QString());
// Per-workstation values: the section is the computer name, "-" and the section.
QString StationSection(const QString &section);
QString ReadStationConfig(const QString &section, const QString &key, const QString &defaultValue);
bool WriteStationConfig(const QString &section, const QString &key, const QString &value);

// Switch helpers: exact comparison with "1".
bool ReadConfigSwitch(const QString &section, const QString &key, bool defaultOn);
int ReadConfigInt(const QString &section, const QString &key, int defaultValue);

// Form captions collected in "Users.Cfg" while recording is on.
extern bool FormNameRecording;
void RecordFormName(const QString &caption);
// The captions of "Users.Cfg" in file order, without blank lines or repeats; nullopt when the
// file does not exist.
std::optional<QStringList> RecordedFormNames();

// Filters of the two configuration table forms.
QString ConfigTableFilter();
QString StationConfigTableFilter();
