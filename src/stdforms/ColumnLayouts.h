#pragma once

#include <QList>
#include <QString>

#include <optional>

// Column layouts of a form's grids (order, widths, visibility), one section per grid ("DBG",
// "DBD", "RDBD") in the form's layout file, kept with the program's own ini reader:
//   [DBG]
//   Kolonlar=MID,AD,SOYAD   (the columns in the order they are shown)
//   AD=150,1                (width in pixels, 1 shown / 0 hidden)
// Fields the form has gained since are added where the form declares them; fields it no longer
// has are dropped.

struct ColumnState
{
    QString field; // upper case
    int width = 0;
    bool visible = true;
};
using ColumnLayout = QList<ColumnState>; // in the order shown

// The layout file of a form: the data folder's "Tnm", then the user's folder when layouts are
// kept per user, then the form's name followed by "2.tnm". Names are cleaned for a file name.
QString ColumnLayoutFile(const QString &formName, const QString &userCode, bool perUser);

// The section of a grid; nullopt when the file or the section does not exist (or cannot be
// read).
std::optional<ColumnLayout> ReadColumnLayout(const QString &file, const QString &section);
// Writes the grids' sections (other sections of the file stay); the folder is made when
// missing. False with `error` when the file cannot be written.
struct GridLayoutSection
{
    QString section;
    ColumnLayout layout;
};
bool WriteColumnLayouts(const QString &file, const QList<GridLayoutSection> &sections,
                        QString *error);

// Deletes a layout file: only a regular file (not a folder, not a link) inside the data folder.
// True when no such file is left; false with `error` when one could not be deleted.
bool DeleteColumnLayoutFile(const QString &file, QString *error);
