/*
 * Points the user at the field a rule refused. check gathers the current and old values from the
 * form's data set, asks FirstFieldProblem, and hands the first problem to refuse. refuse finds the
 * editor through its FieldLink in Panel3, saves and recolours its palette, brings its page and
 * tabs forward, focuses it, and throws EException to stop the save. The saved palette, field name
 * and value stay in members until clear restores the editor. The constructor wires clear to every
 * record change, and to field changes when the marked value differs.
 */
#include "business/shared/ui/FieldProblemMark.h"

#include "core/Formats.h"
#include "core/db/Statements.h"
#include "stdforms/ui/DataEditors.h"
#include "stdforms/ui/StdDev.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>

FieldProblemMark::FieldProblemMark(TFStdDev *form)
    : QObject(form)
    , m_form(form)
{
    connect(form->dsDBG, &TDataSource::recordChanged, this, &FieldProblemMark::clear);
    // Acts only while an editor is marked; the mark stays while the field still holds the value it
    // had when it was refused.
    connect(form->dsDBG, &TDataSource::fieldsChanged, this, [this] {
        if (!m_editor)
            return;
        const TField *f = m_form->tGrid->findField(m_field);
        if (!f || f->value() != m_value)
            clear();
    });
}

void FieldProblemMark::check(const QList<FieldRule> &rules)
{
    TDDSet &ds = *m_form->tGrid;
    const bool inserting = ds.state() == TDDSet::State::Insert;
    // A missing or inactive field reports empty values to the rules.
    const auto values = [&ds](const QString &name) {
        const TField *f = ds.findField(name);
        if (!f || !f->isActive())
            return FieldValues{};
        return FieldValues{f->value(), f->oldValue()};
    };
    if (const std::optional<FieldProblem> problem
        = FirstFieldProblem(rules, values, inserting, ProgramDate()))
        refuse(problem->field, problem->message);
}

QWidget *FieldProblemMark::editorOf(const QString &field) const
{
    // The field name is compared upper-cased. The first matching link's parent is taken as the
    // editor, and the result is nullptr when none matches.
    for (FieldLink *link : m_form->Panel3->findChildren<FieldLink *>()) {
        if (link->fieldName() == field.toUpper())
            return qobject_cast<QWidget *>(link->parent());
    }
    return nullptr;
}

void FieldProblemMark::refuse(const QString &field, const QString &message)
{
    // Clearing first restores any editor marked earlier, so at most one editor is marked at a
    // time.
    clear();
    if (QWidget *editor = editorOf(field)) {
        m_editor = editor;
        m_field = field.toUpper();
        const TField *f = m_form->tGrid->findField(field);
        m_value = f ? f->value() : QVariant();
        m_palette = editor->palette();
        m_autoFill = editor->autoFillBackground();
        QPalette marked = m_palette;
        const QColor red(0xFF, 0xD7, 0xD7);
        marked.setColor(QPalette::Base, red);
        marked.setColor(QPalette::Button, red);
        editor->setPalette(marked);
        editor->setAutoFillBackground(true);
        // The record page is shown only when the current view is not 1 and the form has a record
        // page.
        if (m_form->currentView() != 1 && m_form->hasRecordPage())
            m_form->RecordShow();
        RevealWidget(editor);
        editor->setFocus(Qt::OtherFocusReason);
        // Typing into the field again takes the mark away.
        if (auto *line = qobject_cast<QLineEdit *>(editor))
            m_typing = connect(line, &QLineEdit::textEdited, this, &FieldProblemMark::clear);
        else if (auto *combo = qobject_cast<QComboBox *>(editor))
            m_typing
                = connect(combo, &QComboBox::currentTextChanged, this, &FieldProblemMark::clear);
    }
    // Thrown whether or not an editor was found, so the save stops either way.
    throw EException(message);
}

void FieldProblemMark::clear()
{
    // Drops the typing connection of a line edit or combo box, so later edits of that editor no
    // longer call clear.
    disconnect(m_typing);
    if (m_editor) {
        m_editor->setPalette(m_palette);
        m_editor->setAutoFillBackground(m_autoFill);
    }
    m_editor = nullptr;
    m_field.clear();
    m_value = {};
}

void RevealWidget(QWidget *widget)
{
    QWidget *child = widget;
    // child is the widget one step below w, so each QTabWidget on the way up selects the page that
    // holds the widget, and nested tabs are all brought forward. A null widget skips the loop.
    for (QWidget *w = widget ? widget->parentWidget() : nullptr; w; w = w->parentWidget()) {
        if (auto *tabs = qobject_cast<QTabWidget *>(w)) {
            for (int i = 0; i < tabs->count(); ++i) {
                if (tabs->widget(i) == child || tabs->widget(i)->isAncestorOf(widget))
                    tabs->setCurrentIndex(i);
            }
        }
        child = w;
    }
}
