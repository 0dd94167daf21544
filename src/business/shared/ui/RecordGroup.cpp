/*
 * Builds the record-page groups of business forms: a QGroupBox with a grid in which label/editor
 * column pair c uses grid column 2c for labels and 2c+1 for editors. The factory methods create
 * editors bound to the form's dsDBG, with fixed heights, inside the box. add or addWide then
 * places them in the current pair at the next row. nextColumn moves to the next pair and restarts
 * at row 0. Captions used in messages come from the label only while an editor's field link still
 * carries just its field name.
 */
#include "business/shared/ui/RecordGroup.h"

#include "stdforms/ui/StdDev.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>

namespace {

constexpr int kFieldHeight = 26;
// A row index far beyond any row in use; giving it the stretch pushes spare height below the last
// real row. addWide moves that stretch onto its own row.
constexpr int kSpareRow = 999;

// Changes the caption only when the editor's direct FieldLink child still has its field name as
// caption, so an explicit caption set earlier survives. An empty caption changes nothing.
void captionEditor(QWidget *editor, const QString &caption)
{
    if (caption.isEmpty())
        return;
    if (auto *link = editor->findChild<FieldLink *>(QString(), Qt::FindDirectChildrenOnly);
        link && link->caption() == link->fieldName())
        link->setCaption(caption);
}

} // namespace

RecordGroup::RecordGroup(TFStdDev *form, QWidget *parent, const QString &title, const QString &name,
                         int columns)
    : m_form(form)
    , m_box(new QGroupBox(title, parent))
    , m_grid(new QGridLayout(m_box))
{
    m_box->setObjectName(name);
    // A titled box gets a larger top margin so the rows clear the title.
    m_grid->setContentsMargins(8, title.isEmpty() ? 6 : 10, 8, 8);
    m_grid->setHorizontalSpacing(8);
    m_grid->setVerticalSpacing(4);
    // Extra height goes below the rows (or to a wide editor), not between them.
    m_grid->setRowStretch(kSpareRow, 1);
    // Only editor columns stretch. For example, with columns = 2 the grid columns 1 and 3 share
    // the spare width, while label columns 0 and 2 keep their natural size.
    for (int c = 0; c < columns; ++c) {
        m_grid->setColumnStretch(c * 2 + 1, 1);
        if (c > 0)
            m_grid->setColumnMinimumWidth(c * 2, 0);
    }
}

void RecordGroup::nextColumn()
{
    ++m_column;
    m_row = 0;
}

QString RecordGroup::CaptionOfLabel(const QString &label)
{
    // Works on a copy and also collapses inner runs of blanks, e.g. " &Ad  Soyad *" becomes "Ad
    // Soyad".
    return QString(label).remove(QLatin1Char('&')).remove(QLatin1Char('*')).simplified();
}

void RecordGroup::add(const QString &label, const QList<QWidget *> &editors)
{
    // The row is used even when the label is empty or no editors are given.
    const int row = m_row++;
    if (!label.isEmpty()) {
        auto *caption = new QLabel(label, m_box);
        if (!editors.isEmpty()) {
            // The label is named "L" plus the first editor's object name, and its "&" mnemonic
            // moves focus to that editor.
            caption->setObjectName(QStringLiteral("L") + editors.first()->objectName());
            caption->setBuddy(editors.first());
        }
        m_grid->addWidget(caption, row, m_column * 2, Qt::AlignRight | Qt::AlignVCenter);
    }
    // "A / B" labels name each editor after its part.
    const QStringList parts = label.split(QLatin1Char('/'));
    auto *line = new QHBoxLayout;
    line->setSpacing(4);
    bool stretched = false;
    for (int i = 0; i < editors.size(); ++i) {
        QWidget *editor = editors.at(i);
        editor->setParent(m_box);
        // With a label "Kod / Ad" and two editors, each editor takes its own part as caption. When
        // the part count differs from the editor count, only the first editor is captioned, with
        // the whole label.
        if (parts.size() == editors.size())
            captionEditor(editor, CaptionOfLabel(parts.at(i)));
        else if (i == 0)
            captionEditor(editor, CaptionOfLabel(label));
        // Text boxes and lists share the width; fixed editors, boxes and hints keep theirs.
        const bool stretches
            = (qobject_cast<QLineEdit *>(editor) || qobject_cast<QComboBox *>(editor)
               || qobject_cast<QPlainTextEdit *>(editor))
              && editor->maximumWidth() >= QWIDGETSIZE_MAX;
        stretched = stretched || stretches;
        line->addWidget(editor, stretches ? 1 : 0);
    }
    // An editor counts as stretching only if no maximum width was set on it. If none stretches, a
    // trailing stretch keeps the fixed-size editors packed to the left.
    if (!stretched)
        line->addStretch(1);
    m_grid->addLayout(line, row, m_column * 2 + 1);
}

void RecordGroup::addWide(QWidget *editor)
{
    editor->setParent(m_box);
    // The wide editor takes the spare row's stretch, so it grows instead of the empty space. It
    // spans both the label and the editor column of the current pair.
    m_grid->setRowStretch(kSpareRow, 0);
    m_grid->setRowStretch(m_row, 1);
    m_grid->addWidget(editor, m_row++, m_column * 2, 1, 2);
}

// Each factory only creates the editor, bound to its field on the form's dsDBG inside this box;
// the caller still places it with add or addWide.
TDBEdit *RecordGroup::text(const QString &field, const QString &caption)
{
    auto *edit = new TDBEdit(m_form->dsDBG, field, m_box);
    edit->setMinimumWidth(60);
    edit->setFixedHeight(kFieldHeight);
    captionEditor(edit, caption);
    return edit;
}

// Number, money and date editors get fixed sizes (90, 110 and 130 wide) so rows of them line up.
// Text, combo, lookup and memo editors get only minimums and may take spare width in add.
TDBNumberEdit *RecordGroup::number(const QString &field, const QString &caption,
                                   const QString &displayFormat)
{
    auto *edit = new TDBNumberEdit(m_form->dsDBG, field, m_box, displayFormat);
    edit->setFixedSize(90, kFieldHeight);
    captionEditor(edit, caption);
    return edit;
}

TDBMoneyEdit *RecordGroup::money(const QString &field, const QString &caption)
{
    auto *edit = new TDBMoneyEdit(m_form->dsDBG, field, m_box);
    edit->setFixedSize(110, kFieldHeight);
    captionEditor(edit, caption);
    return edit;
}

TDBDateEdit *RecordGroup::date(const QString &field, const QString &caption)
{
    auto *edit = new TDBDateEdit(m_form->dsDBG, field, m_box);
    edit->setFixedSize(130, kFieldHeight);
    captionEditor(edit, caption);
    return edit;
}

TDBComboBox *RecordGroup::combo(const QString &field, const QStringList &items, bool listOnly,
                                const QString &caption)
{
    auto *combo = new TDBComboBox(m_form->dsDBG, field, items, m_box, listOnly);
    combo->setMinimumWidth(70);
    combo->setFixedHeight(kFieldHeight);
    captionEditor(combo, caption);
    return combo;
}

TDBLookupCombo *RecordGroup::lookup(const QString &name, const QString &keyField,
                                    std::shared_ptr<LookupList> list, const QString &caption)
{
    auto *combo = new TDBLookupCombo(m_form->dsDBG, keyField, std::move(list), m_box);
    combo->setObjectName(name);
    combo->setMinimumWidth(120);
    combo->setFixedHeight(kFieldHeight);
    captionEditor(combo, caption);
    return combo;
}

TDBCheckBox *RecordGroup::check(const QString &text, const QString &field, int checkedValue)
{
    auto *box = new TDBCheckBox(text, m_form->dsDBG, field, m_box, checkedValue);
    // A check box is captioned from its own text, not from a row label, and its caption is always
    // overwritten.
    box->link()->setCaption(CaptionOfLabel(text));
    return box;
}

TDBMemo *RecordGroup::memo(const QString &field, const QString &caption)
{
    auto *memo = new TDBMemo(m_form->dsDBG, field, m_box);
    memo->setMinimumHeight(70);
    captionEditor(memo, caption);
    return memo;
}

QLabel *RecordGroup::hint(const QString &text)
{
    auto *label = new QLabel(text, m_box);
    label->setStyleSheet(QStringLiteral("color: #5f6b76;"));
    return label;
}

// Base is the background role of text editors. Auto fill makes the colour show on widgets that do
// not paint their own background.
void PaintIdentityField(QWidget *editor)
{
    QPalette palette = editor->palette();
    palette.setColor(QPalette::Base, QColor(0xFF, 0xFF, 0xCC));
    editor->setPalette(palette);
    editor->setAutoFillBackground(true);
}
