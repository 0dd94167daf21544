#pragma once

#include "translation/MachineTranslation.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class TranslationStore;

// One translatable part of a form: its component name, its caption (empty when it has none)
// and, for lists (tabs, combo boxes, radio groups), its item texts.
struct HarvestItem
{
    QString component;
    QString caption;
    QStringList items;
};

struct HarvestOutcome
{
    bool ok = false;
    QString error;          // why nothing was written
    int sentencesAdded = 0; // LANGSENT rows
    int translationsAdded = 0;
    int translationsFilled = 0; // empty rows that got a translation
    QStringList refused;        // component names longer than the column
    QString machineError;       // the service failed: it was not asked again
};

// Asks the machine translation for one text; not ok when it is off or failed.
using HarvestLookup = std::function<MachineTranslationResult(const QString &text)>;

// Harvest of a form ("CevrimYap"): every part gets its LANGSENT row (the form's own, or the
// base form's when `baseForm` has one) and, in `language`, a translation row per kind (the
// caption, and the joined items of a list) unless it has a non-empty translation already.
// A missing translation is the one the same source text has in this language under any form,
// else the machine translation, else empty; after the first failure of the service it is not
// asked again. Empty rows get a translation in place; nothing is deleted.
//
// The service is asked before anything is written; the rows are then written in one
// transaction: a refused row writes nothing.
HarvestOutcome HarvestForm(TranslationStore &store, const QString &form, const QString &baseForm,
                           const QString &language, const QList<HarvestItem> &items,
                           const HarvestLookup &lookup);
