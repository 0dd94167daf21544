#pragma once

#include "security/ModulePermissions.h"
#include "stdforms/GridColumn.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class LookupList;
class QGroupBox;
class QWidget;
class TFStdDev;

// What the user and group editors share: both list USER rows without ever reading the
// password, follow the rules of the user data set, and tick the access flags of the programs
// that share USER.

// The USER columns the editors read: KODU first (a selection returns the code), every other
// column of the table but the secret ones (Secrets.h), and the holder's group code again as
// GRUPADI (`groupCodeColumn`: GRUBU for users; none when empty) for the looked-up group name.
QStringList UserEditorColumns(const QString &groupCodeColumn);

// The group rows as a lookup: code -> name.
std::shared_ptr<LookupList> GroupNameList();

// Sets the data set of `form` on USER with `filter`, ordered by KODU, with the user data set's
// rules and the looked-up name kept current after each save.
void PrepareUserDataSet(TFStdDev &form, const QString &filter, const QString &groupCodeColumn);

// A titled box of check boxes on the form's record, `columns` wide.
QGroupBox *AddFlagBox(TFStdDev &form, QWidget *parent, const QString &title,
                      const QList<ModuleColumn> &flags, int columns);

// The access flags of the programs sharing USER, with the labels of the user editor.
const QList<ModuleColumn> &AccessFlagColumns();

// The levels 0 to 7 offered for YETKISI and the per-program levels.
QStringList LevelChoices();

// "Yazdır", "Listele" and the detail's print only say "Güvenlik Açısından Bu Bilgiler
// Yazdırılamaz": nothing of the users is printed.
void BlockPrinting(TFStdDev &form);

// The nine flags of a rights row as grid columns: "Liste", "Ekle", "Yenile", "Sil", "Seç",
// "Çoğalt", "Yazdır", "Detay", "Listele".
QList<GridColumn> RightFlagGridColumns();

// Refuses the work when the signed-in holder lacks the form's right (`allowed`).
void RequireRight(bool allowed);
