#pragma once

#include <QList>
#include <QString>

#include <utility>

// Retyped label texts of a form, kept in FORMLAR.ETIKETLER as entries "name=text;".

// `entries` without the entry of `control` and with "control=newText;" appended.
QString ReplaceLabelEntry(const QString &entries, const QString &control, const QString &newText);

// Stores the new text of `control` in the design row of `formName`. False (nothing stored)
// when the form has no design row or the row cannot be written.
bool StoreLabelText(const QString &formName, const QString &control, const QString &newText);

// The entries in their order as (component name, text); entries without "=" are skipped.
QList<std::pair<QString, QString>> ParseLabelEntries(const QString &entries);
