#pragma once

#include <QFrame>

class DataGrid;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

// The bar under a list that shows its grid's filter as the list reads it: a switch that turns
// the filter off and on without losing what was typed, whether all cells or any of them must
// hold, "Değil" to turn the whole around, and "Temizle". Shown while a filter is set, or always
// when asked (the form's "Ek Filitre").
class GridFilterBox : public QFrame
{
    Q_OBJECT
public:
    explicit GridFilterBox(DataGrid *grid, QWidget *parent = nullptr);

    // The filter's text as the list reads it (values written out); empty for none.
    void setConditionText(const QString &text);
    QString conditionText() const;
    void setAlwaysShown(bool shown);

    QCheckBox *active() const { return m_active; }
    QComboBox *join() const { return m_join; }
    QCheckBox *negated() const { return m_negated; }
    QPushButton *clear() const { return m_clear; }

private:
    void updateShown();

    DataGrid *m_grid;
    QCheckBox *m_active;
    QLabel *m_text;
    QComboBox *m_join;
    QCheckBox *m_negated;
    QPushButton *m_clear;
    bool m_alwaysShown = false;
};
