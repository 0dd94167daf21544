#pragma once

#include <QString>

// Retyped label texts of a form, kept in FORMLAR.ETIKETLER as entries "name=text;".

// `entries` without the entry of `control` and with "control=newText;" appended.
QString ReplaceLabelEntry(const QString &entries, const QString &control, const QString &newText);

// Stores the new text of `control` in the design row of `formName`. False (nothing stored)
// when the form has no design row or the row cannot be written.
bool StoreLabelText(const QString &formName, const QString &control, const QString &newText);
