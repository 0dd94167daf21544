#pragma once

#include "stdforms/ui/DataEditors.h"

#include <QList>
#include <QString>

#include <memory>

class QGridLayout;
class QGroupBox;
class QLabel;
class TFStdDev;

// A titled group of the record page of a business form: rows of a label and one or more
// editors bound to the form's record (dsDBG), in one or more label/editor columns.
class RecordGroup
{
public:
    // `columns`: label/editor pairs side by side; rows fill the first column, then the next.
    RecordGroup(TFStdDev *form, QWidget *parent, const QString &title, const QString &name,
                int columns = 1);

    QGroupBox *box() const { return m_box; }
    // Starts filling the next label/editor column.
    void nextColumn();

    // A row: the label (its "&" letter jumps to the first editor) and the editors side by side.
    // Editors without a caption of their own are named after the label in messages.
    void add(const QString &label, const QList<QWidget *> &editors);
    // An editor across the whole row under the previous one (memos).
    void addWide(QWidget *editor);

    TDBEdit *text(const QString &field, const QString &caption = QString());
    TDBNumberEdit *number(const QString &field, const QString &caption = QString(),
                          const QString &displayFormat = QString());
    TDBMoneyEdit *money(const QString &field, const QString &caption = QString());
    TDBDateEdit *date(const QString &field, const QString &caption = QString());
    TDBComboBox *combo(const QString &field, const QStringList &items, bool listOnly = false,
                       const QString &caption = QString());
    TDBLookupCombo *lookup(const QString &name, const QString &keyField,
                           std::shared_ptr<LookupList> list, const QString &caption = QString());
    TDBCheckBox *check(const QString &text, const QString &field, int checkedValue = 1);
    TDBMemo *memo(const QString &field, const QString &caption = QString());
    // Grey text beside an editor ("(Erkek/Kadın)").
    QLabel *hint(const QString &text);

    // The text of a label as messages show it: without "&", "*" and outer blanks.
    static QString CaptionOfLabel(const QString &label);

private:
    TFStdDev *m_form;
    QGroupBox *m_box;
    QGridLayout *m_grid;
    int m_column = 0;
    int m_row = 0;
};

// The light yellow of the identity fields (colour value 13434879).
void PaintIdentityField(QWidget *editor);
