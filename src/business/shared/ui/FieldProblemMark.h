#pragma once

#include "business/members/PersonRules.h"

#include <QObject>
#include <QPalette>
#include <QPointer>
#include <QVariant>

class TFStdDev;

// Shows the field whose value a rule refused: the record page and the tab that hold its editor
// come to the front, the editor takes the focus and is painted light red until the user types
// into it, its value changes or another record is shown.
class FieldProblemMark : public QObject
{
    Q_OBJECT
public:
    explicit FieldProblemMark(TFStdDev *form);

    // Checks the current record of the form against `rules` (FirstFieldProblem, with today's
    // date); the first problem marks its field and stops the save with its message.
    void check(const QList<FieldRule> &rules);
    // Marks the editor of `field` and raises EException with `message`.
    [[noreturn]] void refuse(const QString &field, const QString &message);
    void clear();
    QWidget *markedEditor() const { return m_editor; }

private:
    QWidget *editorOf(const QString &field) const;

    TFStdDev *m_form;
    QPointer<QWidget> m_editor;
    QString m_field;
    QVariant m_value;
    QPalette m_palette;
    bool m_autoFill = false;
    QMetaObject::Connection m_typing;
};

// Brings forward every tab page that holds `widget`.
void RevealWidget(QWidget *widget);
