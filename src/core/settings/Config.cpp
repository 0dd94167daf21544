/*
 * Reads and writes the CONFIG table through FSDM's database connection, with FSDM's cache in front
 * of reads, and keeps a text list of form captions in the program folder. ReadConfig inserts the
 * default row when a key is missing, so later reads and the configuration forms see it;
 * WriteConfig replaces the row and drops the cached entry. The station, switch and integer readers
 * all go through ReadConfig, so they share its insert-on-first-read and caching. Every database
 * function needs FSDM set: without it reads report failure and writes return false.
 */
#include "core/settings/Config.h"

#include "core/settings/HostInfo.h"
#include "core/settings/Paths.h"
#include "core/Prompts.h"
#include "core/SDM.h"
#include "core/Session.h"
#include "core/db/Statements.h"
#include "core/Translate.h"

#include <QFile>
#include <QSaveFile>
#include <QTextStream>

// Off by default; while false, RecordFormName does nothing.
bool FormNameRecording = false;

namespace {

QString programOr(const QString &programName)
{
    // An empty program name means the running program, so callers can leave it out.
    return programName.isEmpty() ? ProgramName : programName;
}

} // namespace

QString ReadConfig(const QString &section, const QString &key, const QString &defaultValue,
                   const QString &programName, bool *failed)
{
    if (failed)
        *failed = false;
    // Without FSDM there is no connection: the result is empty, `failed` is set and nothing is
    // cached.
    if (!FSDM) {
        if (failed)
            *failed = true;
        return {};
    }
    QString cached;
    // The cache is consulted only when KeepConfigInMemory is set, but every completed read below
    // adds to it either way.
    if (KeepConfigInMemory && FSDM->ConfigCacheFind(section, key, &cached))
        return cached;
    const QString program = programOr(programName);
    SqlQuery query(*FSDM->DB);
    QString result;
    const QString select = QStringLiteral(
        "SELECT VALUESTR FROM CONFIG WHERE PROGNAME = ? AND SECTIONSTR = ? AND KEYNAME = ?");
    if (!query.exec(select, {program, section, key})) {
        // A failed select is shown to the user, and its empty result is still cached below.
        Prompts().showPlain(query.failure().text);
        if (failed)
            *failed = true;
    } else if (query.next()) {
        result = query.value(0).toString();
    } else {
        // Inserted only when absent; a workstation that inserts the same key at the same moment
        // makes this insert fail on the unique key, and the stored value is read back.
        SqlQuery insert(*FSDM->DB);
        const bool inserted = insert.exec(
            QStringLiteral("INSERT INTO CONFIG (PROGNAME, SECTIONSTR, KEYNAME, VALUESTR) "
                           "SELECT ?, ?, ?, ? WHERE NOT EXISTS (SELECT 1 FROM CONFIG WHERE "
                           "PROGNAME = ? AND SECTIONSTR = ? AND KEYNAME = ?)"),
            {program, section, key, defaultValue, program, section, key});
        result = defaultValue;
        // Three outcomes: a unique-key failure means another writer got there first, so its value
        // is read back; any other failure keeps the default as the result and reports it on the
        // status line; a success that touched no row means the NOT EXISTS guard saw a row
        // committed after the select, which is read back too.
        if (!inserted && insert.failure().kind == SqlErrorKind::PrimaryKey) {
            if (query.exec(select, {program, section, key}) && query.next())
                result = query.value(0).toString();
        } else if (!inserted) {
            SetStatusText(QStringLiteral("Config tablosuna yazilamadi: ") + insert.failure().text, 0);
        } else if (insert.numRowsAffected() == 0) {
            if (query.exec(select, {program, section, key}) && query.next())
                result = query.value(0).toString();
        }
    }
    // Whichever path produced the result, it is cached under section and key; for example, a first
    // read of a missing key caches the default it just inserted.
    FSDM->ConfigCacheAdd(section, key, result);
    return result;
}

bool WriteConfig(const QString &section, const QString &key, const QString &value,
                 const QString &programName)
{
    if (!FSDM)
        return false;
    const QString program = programOr(programName);
    bool ok = false;
    QString error;
    {
        // Delete and insert together: a failed insert must not lose the old value.
        Transaction transaction(*FSDM->DB);
        SqlQuery query(*FSDM->DB);
        // The chain stops at the first false step, so commit is reached only when both statements
        // ran; when the transaction never started, the query has no failure text and the generic
        // message is shown.
        ok = transaction.ok()
             && query.exec(QStringLiteral("DELETE FROM CONFIG WHERE PROGNAME = ? AND SECTIONSTR = ? "
                                          "AND KEYNAME = ?"),
                           {program, section, key})
             && query.exec(QStringLiteral("INSERT INTO CONFIG (PROGNAME, SECTIONSTR, KEYNAME, "
                                          "VALUESTR) VALUES (?, ?, ?, ?)"),
                           {program, section, key, value})
             && transaction.commit();
        if (!ok)
            error = query.failure().text;
    }
    if (!ok)
        Prompts().showInfo(TranslateText(error.isEmpty() ? QStringLiteral("Config yazılamadı") : error));
    // The cached entry is dropped even on failure, so the next read goes back to the table.
    FSDM->ConfigCacheRemove(section, key);
    return ok;
}

QString StationSection(const QString &section)
{
    // For example, computer "KASA1" and section "Yazici" give "KASA1-Yazici".
    return ComputerName() + QLatin1Char('-') + section;
}

QString ReadStationConfig(const QString &section, const QString &key, const QString &defaultValue)
{
    return ReadConfig(StationSection(section), key, defaultValue);
}

bool WriteStationConfig(const QString &section, const QString &key, const QString &value)
{
    return WriteConfig(StationSection(section), key, value);
}

bool ReadConfigSwitch(const QString &section, const QString &key, bool defaultOn)
{
    // Only an exact "1" is on: "true", " 1" or an empty stored value all read as off.
    return ReadConfig(section, key, defaultOn ? QStringLiteral("1") : QStringLiteral("0"))
           == QLatin1String("1");
}

int ReadConfigInt(const QString &section, const QString &key, int defaultValue)
{
    bool ok = false;
    // Surrounding spaces are trimmed before parsing; text that is not an integer, such as "abc",
    // gives the default without rewriting the stored value.
    const int value = ReadConfig(section, key, QString::number(defaultValue)).trimmed().toInt(&ok);
    return ok ? value : defaultValue;
}

namespace {

QString formNameListPath()
{
    return FindFileIgnoringCase(ProgramFolder(QString()), QStringLiteral("Users.Cfg"));
}

// The lines of the list file; nullopt when it cannot be read (it does not exist).
std::optional<QStringList> readFormNameList(const QString &path)
{
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly | QIODevice::Text))
        return std::nullopt;
    QStringList lines;
    QTextStream stream(&in);
    while (!stream.atEnd())
        lines.append(stream.readLine());
    return lines;
}

} // namespace

std::optional<QStringList> RecordedFormNames()
{
    std::optional<QStringList> lines = readFormNameList(formNameListPath());
    if (lines) {
        // Lines made only of spaces are dropped, but other lines keep their surrounding spaces; a
        // repeated line keeps its first position.
        lines->removeIf([](const QString &line) { return line.trimmed().isEmpty(); });
        lines->removeDuplicates();
    }
    return lines;
}

void RecordFormName(const QString &caption)
{
    if (!FormNameRecording)
        return;
    const QString path = formNameListPath();
    const QStringList lines = readFormNameList(path).value_or(QStringList());
    // An exact match with a stored line skips the write, so each caption is listed once; a missing
    // file reads as empty and is created with the first caption.
    if (lines.contains(caption))
        return;
    // QSaveFile writes to a temporary file and replaces the list only on commit, so a failed write
    // leaves the old list in place.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Text))
        return;
    // The whole list is rewritten as UTF-8 with the new caption last, one caption per line and a
    // final newline.
    out.write(
        ((lines + QStringList{caption}).join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
    out.commit();
}

QString ConfigTableFilter()
{
    return QStringLiteral("PROGNAME=") + SQLQuote(ProgramName);
}

QString StationConfigTableFilter()
{
    // Matches every section that begins with the computer name, which is the prefix StationSection
    // gives.
    return QStringLiteral("PROGNAME=") + SQLQuote(ProgramName) + QStringLiteral(" AND SECTIONSTR LIKE ")
           + SQLQuote(ComputerName() + QLatin1Char('%'));
}
