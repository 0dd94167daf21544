#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class TVorlindDB;

// A standard form's design row in FORMLAR, keyed by the form's component name: captions of its
// views, the row limit of an unfiltered list, grid entry switches, window size and state, the
// date column of the date bar, filter tabs, mandatory fields, retyped labels and a detail
// table. Written with the form's own design the first time it opens; changes take effect the
// next time the form is created. Every value reaches SQL bound.
struct FormDesign
{
    QString formName;
    QString caption;
    int windowState = 1; // 2: maximised
    int maxRows = 1000;  // rows of an unfiltered list
    QString listCaption;
    QString recordCaption;
    QString detailCaption;
    int width = 0;
    int height = 0;
    bool listEntry = false;   // LGIRIS: the list grid takes typing
    bool detailEntry = false; // DGIRIS
    QString dateField;        // TARIHALANI
    QString tabField;         // TABALAN
    int tabWidth = 0;
    QString tabSql;
    QString tabs;
    QString labels;                   // ETIKETLER: "Label3=Telefon;"
    std::optional<QString> mandatory; // ZORUNLUALAN, nullopt when never stored
    bool designActive = true;         // TASARIMAKTIF (NULL reads as active)
    bool keepRecordPage = false;      // KAYITSAYFASIAKTIF
    QString detailTable;
    QString detailKey;
    QString masterKey;
    // Stored with a new row for the design editor; not read back.
    QString tableName;
    QString filter;
    QString columns;
    QString order;
};

// The row of `formName`; nullopt when there is none. A failed read sets `error`.
std::optional<FormDesign> ReadFormDesign(TVorlindDB &db, const QString &formName, QString *error);
// Writes a new row (texts cut to their columns' sizes). False with `error` when refused.
bool InsertFormDesign(TVorlindDB &db, const FormDesign &design, QString *error);

// Single columns of a form's row.
bool StoreDesignDateField(TVorlindDB &db, const QString &formName, const QString &field,
                          QString *error);
bool StoreMandatoryFields(TVorlindDB &db, const QString &formName, const QStringList &fields,
                          QString *error);
bool StoreWindowSize(TVorlindDB &db, const QString &formName, int width, int height,
                     QString *error);
// Deletes the form's FORMDETAY rows and its FORMLAR row in one transaction; false with the
// database's message when either is refused (then neither is deleted).
bool DeleteFormDesign(TVorlindDB &db, const QString &formName, QString *error);
