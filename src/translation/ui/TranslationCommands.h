#pragma once

class QWidget;

// Connects the translation to the rest of the program: TranslateText, TranslateForm, the
// translation table of every form (Ctrl+Alt+L), the label translation entry, the editor's
// form classes ("TFLangSentD", "TFLangSentD2"), Qt's own texts in the signed-in language, and
// the machine translation form while windows are on the screen.
void RegisterTranslation();

// The translation editor for `form`'s rows in the session's language (the Georgian variant for
// "ka"), modal; the form is translated again afterwards. Needs a usable setup database.
void OpenTranslationTable(QWidget *form);

// A label's translation typed by the user (a double click while another language is in use):
// the stored translation (else the machine's, else the label's text) is offered; the answer is
// stored under the form's name (or the standard forms' row the label already has) and shown.
void EditLabelTranslation(QWidget *form, QWidget *control);
