/*
 * Reads the module-permission switches and sets up the per-module level columns of USER.
 * PrepareModuleLevelColumns adds missing columns and fills empty levels only while the levels are
 * on. The prepared flag is written only after a check confirms that every column exists, so a run
 * that fails is tried again at the next call.
 */
#include "security/ModulePermissions.h"

#include "core/SDM.h"
#include "core/db/Statements.h"
#include "core/db/VorlindDB.h"
#include "core/schema/SchemaUpgrade.h"
#include "core/settings/Config.h"

namespace {

const QString kRightsSection = QStringLiteral("Yetkilendirme");
const QString kPreparedKey = QStringLiteral("Modul Bazinda Yetki Seviyesi On Hazirlik Yapildi v1");

// True only when all of ModuleLevelColumns() are present in USER.
bool levelColumnsExist()
{
    for (const ModuleColumn &level : ModuleLevelColumns()) {
        if (!ColumnExists(QStringLiteral("USER"), level.column))
            return false;
    }
    return true;
}

} // namespace

bool ModuleEntryRestrictionOn()
{
    return ReadConfig(kRightsSection, QStringLiteral("Modul Bazinda Giris Sinirlamasi Devrede"),
                      QStringLiteral("0"))
           == QLatin1String("1");
}

bool ModuleLevelsOn()
{
    return ReadConfig(kRightsSection, QStringLiteral("Modul Bazinda Yetki Seviyeleri Devrede"),
                      QStringLiteral("0"))
           == QLatin1String("1");
}

QString EntryPermissionsCaption(bool restrictionOn)
{
    return restrictionOn ? QStringLiteral("Giriş İzinleri")
                         : QStringLiteral("Giriş İzinleri (Şuan AKTİF DEĞİLDİR)");
}

const QList<ModuleColumn> &ModuleLevelColumns()
{
    static const QList<ModuleColumn> columns{
        {QStringLiteral("YETKISIOTEL"), QStringLiteral("Önbüro")},
        {QStringLiteral("YETKISIPOS"), QStringLiteral("POS")},
        {QStringLiteral("YETKISIKPM"), QStringLiteral("Kpm")},
        {QStringLiteral("YETKISIPERSONEL"), QStringLiteral("Personel")},
        {QStringLiteral("YETKISIMUHASEBE"), QStringLiteral("Muhasebe")},
    };
    return columns;
}

bool PrepareModuleLevelColumns()
{
    // While the levels are off nothing is changed; the result only reports whether the columns
    // exist.
    if (!ModuleLevelsOn())
        return levelColumnsExist();
    // The flag alone is not trusted: the columns are checked too, so a dropped column leads to a
    // new preparation.
    if (ReadConfig(kRightsSection, kPreparedKey, QStringLiteral("0")) == QLatin1String("1")
        && levelColumnsExist())
        return true;
    const SqlDialect &dialect = FSDM->DB->dialect();
    for (const ModuleColumn &level : ModuleLevelColumns()) {
        if (!ColumnExists(QStringLiteral("USER"), level.column)) {
            for (const QString &sql : dialect.addColumnsSql(QStringLiteral("[USER]"),
                                                            {{level.column, ColumnType::SmallInt}}))
                RunSQLQuiet(sql);
        }
        // This runs for every column, new or old, and only fills rows whose level is NULL, so
        // repeating it keeps values already set.
        RunSQLQuiet(
            QStringLiteral("UPDATE [USER] SET %1 = YETKISI WHERE %1 IS NULL").arg(level.column));
    }
    // The statements' results are not checked; this re-check alone decides success.
    if (!levelColumnsExist())
        return false;
    WriteConfig(kRightsSection, kPreparedKey, QStringLiteral("1"));
    return true;
}
