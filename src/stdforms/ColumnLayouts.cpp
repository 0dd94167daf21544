/*
 * Keeps grid column layouts in INI files. Each section holds a Kolonlar key with the
 * comma-separated field order, and one key per field holding "width,visible". ColumnLayoutFile
 * names the file and ReadColumnLayout parses one section. WriteColumnLayouts loads the file,
 * updates the given sections and saves it. DeleteColumnLayoutFile removes a file only when it is a
 * regular file inside the data folder.
 */
#include "stdforms/ColumnLayouts.h"

#include "core/settings/IniFile.h"
#include "core/settings/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

const QString kColumnsKey = QStringLiteral("Kolonlar");

bool insideDataFolder(const QFileInfo &file)
{
    // Canonical paths resolve links and "..", and the trailing slash keeps /data from matching
    // /data2/x. An empty canonical folder, as for a missing folder, always gives false.
    const QString folder = QFileInfo(DataFolder()).canonicalFilePath();
    const QString path = file.canonicalFilePath();
    return !folder.isEmpty() && path.startsWith(folder + QLatin1Char('/'));
}

} // namespace

// The per-user folder is used only with perUser and a non-empty user code; otherwise the shared
// Tnm folder is used. Either way CleanFileName(formName) + "2.tnm" is appended to what
// ProgramFolder returns.
QString ColumnLayoutFile(const QString &formName, const QString &userCode, bool perUser)
{
    QString folder = ProgramFolder(QStringLiteral("Tnm"));
    if (perUser && !userCode.isEmpty())
        folder = ProgramFolder(QStringLiteral("Tnm/") + CleanFileName(userCode));
    return folder + CleanFileName(formName) + QStringLiteral("2.tnm");
}

std::optional<ColumnLayout> ReadColumnLayout(const QString &file, const QString &section)
{
    if (!QFileInfo(file).isFile())
        return std::nullopt;
    IniFile ini(file);
    if (!ini.load())
        return std::nullopt;
    const std::optional<QString> order = ini.value(section, kColumnsKey);
    if (!order)
        return std::nullopt;
    ColumnLayout layout;
    // Field names are trimmed and upper-cased, and empty parts are skipped. Example: "120,0" gives
    // width 120, hidden. A missing field key gives width 0, visible, because only a second part of
    // "0" hides.
    for (const QString &name : order->split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        ColumnState column;
        column.field = name.trimmed().toUpper();
        const QStringList parts
            = ini.value(section, column.field).value_or(QString()).split(QLatin1Char(','));
        column.width = parts.value(0).toInt();
        column.visible = parts.value(1, QStringLiteral("1")).trimmed() != QLatin1String("0");
        if (!column.field.isEmpty())
            layout.append(column);
    }
    return layout;
}

bool WriteColumnLayouts(const QString &file, const QList<GridLayoutSection> &sections,
                        QString *error)
{
    // The mkpath result is not checked. A failing load or save reports through error.
    QDir().mkpath(QFileInfo(file).absolutePath());
    IniFile ini(file);
    if (!ini.load(error))
        return false;
    for (const GridLayoutSection &grid : sections) {
        QStringList order;
        for (const ColumnState &column : grid.layout) {
            order.append(column.field);
            ini.setValue(grid.section, column.field,
                         QString::number(column.width) + QLatin1Char(',')
                             + (column.visible ? QLatin1Char('1') : QLatin1Char('0')));
        }
        // Keys of fields no longer in the order list stay in the section, but they are never read,
        // since only listed fields are parsed.
        ini.setValue(grid.section, kColumnsKey, order.join(QLatin1Char(',')));
    }
    return ini.save(error);
}

bool DeleteColumnLayoutFile(const QString &file, QString *error)
{
    const QFileInfo info(file);
    // A missing file counts as deleted. A dangling link fails exists() but passes isSymLink(), so
    // it goes on to the refusal below.
    if (!info.exists() && !info.isSymLink())
        return true;
    if (info.isSymLink() || !info.isFile() || !insideDataFolder(info)) {
        *error = QStringLiteral("Kolon tasarım dosyası silinmedi (veri klasöründe bir dosya "
                                "değil): ")
                 + file;
        return false;
    }
    QFile target(file);
    if (target.remove())
        return true;
    *error = QStringLiteral("Kolon tasarım dosyası silinemedi: ") + file + QStringLiteral(" (")
             + target.errorString() + QLatin1Char(')');
    return false;
}
