#pragma once

#include <QList>
#include <QString>

// The entry permissions and per-program levels that the programs sharing USER keep for each
// user or group. This system only stores them (the group editor shows them); its own rights
// are those of Rights.h.

// ("Yetkilendirme", "Modul Bazinda Giris Sinirlamasi Devrede", default "0") is "1".
bool ModuleEntryRestrictionOn();
// ("Yetkilendirme", "Modul Bazinda Yetki Seviyeleri Devrede", default "0") is "1".
bool ModuleLevelsOn();

// The caption of the entry box: "(Şuan AKTİF DEĞİLDİR)" is added while the restriction is off.
QString EntryPermissionsCaption(bool restrictionOn);

struct ModuleColumn
{
    QString column;
    QString label;
};
// The per-program level columns of USER, with the programs' names.
const QList<ModuleColumn> &ModuleLevelColumns();

// The one-time preparation of the level columns (as at sign-in): while the levels are on and
// ("Yetkilendirme", "Modul Bazinda Yetki Seviyesi On Hazirlik Yapildi v1") is "0", the missing
// columns are added as small integers and filled from YETKISI where empty; the key becomes "1"
// once every column exists. True when the columns exist.
bool PrepareModuleLevelColumns();
