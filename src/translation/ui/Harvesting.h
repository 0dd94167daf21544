#pragma once

#include <QString>

class QObject;
class QWidget;

// The form the translation editor was last opened from: "Tercüme et" harvests it.
QWidget *FormBeingTranslated();
void SetFormBeingTranslated(QWidget *form);

// "CevrimYap": every translatable part of `form` into the translation tables in the session's
// language (FormHarvest.h says how), with machine translation when it is on; the outcome is
// told. Refused while the language is Turkish ("Lütfen Önce Bir Dil Seçiniz.").
void CevrimYap(QWidget *form);

// "Tercüme et": refused in Turkish ("Türkçe olduğu için çevrilmez."). The parts every standard
// form inherits are harvested once per language (a plain standard form "FSTDDEV"), then the
// form being translated.
void HarvestFormBeingTranslated();

// "Data Module Tercüme Et": the display labels of the fields of the data modules' data sets,
// under each module's name. The shared data module takes part; others are registered.
void RegisterDataModuleForTranslation(QObject *module);
void HarvestDataModules();
