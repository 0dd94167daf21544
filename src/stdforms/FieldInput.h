#pragma once

#include "core/dataset/DataSetField.h"

#include <QString>
#include <QVariant>

// What a user types into an editor or a grid cell, read as a field's value: numbers the
// Turkish way ("1.234,50"), dates as "dd.mm.yyyy" (also "ddmmyyyy", "d.m.yy" and with a time),
// switches as 1 / 0. An empty text is NULL. False when the text is not a value of the kind; the
// message then tells the user what to type.
bool FieldValueFromText(const QString &text, FieldKind kind, QVariant *value);
QString FieldInputHint(FieldKind kind);
// The text an editor starts from: numbers without grouping, dates as "dd.mm.yyyy".
QString FieldEditText(const QVariant &value, FieldKind kind);
