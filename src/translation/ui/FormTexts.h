#pragma once

#include "translation/FormHarvest.h"
#include "translation/TranslationStore.h"

#include <QList>

class QWidget;

// What a form shows that can be translated, addressed as the translation rows address it: by
// component name. Parts are the form's caption (its own name), and every named label, button,
// group box, action, menu and list (tabs, combo boxes, radio groups) of the form, not of a
// form shown inside it, and the grid columns ("DBG" + field name). Left out: unnamed objects,
// texts the program writes at run time (NoTranslationProperty), the status bar, combo boxes
// that list data, and buttons that belong to a named radio group (the group carries them).

// The name the form's rows are kept under (its component name in upper case), and the base
// whose rows every standard data-entry form shares ("FSTDDEV"; empty for other forms).
QString TranslationFormName(const QWidget *form);
QString TranslationBaseName(const QWidget *form);

// The parts with their designed (Turkish) texts, each name once.
QList<HarvestItem> CollectFormTexts(QWidget *form);

// Shows translations; a row naming no part and an empty translation change nothing; item
// texts go to the items that exist, in order, and a list keeps its selection. The designed
// texts are kept, so RestoreDesignTexts can bring them back. A standard form's caption also
// becomes its caption label's.
void ApplyFormTranslations(QWidget *form, const QList<FormTranslationRow> &rows);
// Shows the designed texts again (does nothing for a form never translated).
void RestoreDesignTexts(QWidget *form);

// Every widget of the form writes in `family` (the font a language needs), except the
// widgets marked with KeepFontProperty and what they hold.
inline constexpr char KeepFontProperty[] = "keepFontFamily";
void ApplyFontFamily(QWidget *form, const QString &family);
