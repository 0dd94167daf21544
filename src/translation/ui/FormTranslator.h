#pragma once

#include <QString>

class QObject;

// TranslateForm's work for one form and language: the Georgian font for "ka" (the setting
// ("Font", "ka language Font Name"), default "AcadNusx"), then the form's rows of that
// language; Turkish brings the designed texts back. Rows are read once per session.
void TranslateFormInto(QObject *form, const QString &language);
