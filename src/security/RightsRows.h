#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <optional>

class TVorlindDB;

// Writing the USERD rows that the rights check reads (Rights.h). Rows are found the way the
// check finds them, by the folded caption, so that a row the check obeys is always the row the
// editors show and change. New rows take their key from the USERD counter; each command writes
// all its rows in one transaction or none.

// The nine flags of a row, in the order the editors show them.
const QStringList &RightFlagColumns();

// FORM is 50 characters wide: a caption whose row (or menu row) would not fit is not added.
inline constexpr int FormColumnWidth = 50;

// The rows of a form and of its menu (caption + " Menu") as the check finds them, by key;
// nullopt when USERD cannot be read (`error` says why).
std::optional<QList<int>> FormRightsRowIds(TVorlindDB &db, const QString &caption, QString *error);
// A list filter for those rows: "USERDID IN (3,7)", or "1=0" for none.
QString RowIdFilter(const QList<int> &ids);

struct RightsRowsAdded
{
    bool ok = false;
    int added = 0;       // rows written
    QStringList tooLong; // captions left out: their row would not fit into FORM
    QString error;       // why nothing was written
};

// The flags of a module row for a group of `level` ("Tüm Modülleri Ekle"): with
// `levelDecides` LISTE, EKLE, YENILE and SIL follow the level (above 0, 1, 2, 3) and the other
// five are granted; without it every flag stays empty (NULL).
QVariantList ModuleRowFlags(int level, bool levelDecides);

// "Tüm Modülleri Ekle": for each caption, in order, that the group has no row for, a row with
// ModuleRowFlags and, unless present, its menu row with every flag granted.
RightsRowsAdded AddAllModules(TVorlindDB &db, const QString &group, int level,
                              const QStringList &captions, bool levelDecides);

enum class RightsHolderKind { Users, Groups };
// "Kullanıcıları Ekle" / "Grupları Ekle": a row with every flag granted for each user (rows with
// YGRUBU 0 or NULL) or group (YGRUBU not 0) that has no row for the form.
RightsRowsAdded AddMissingHolders(TVorlindDB &db, const QString &caption, RightsHolderKind kind);
