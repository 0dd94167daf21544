/*
 * Data-aware editors that bind Qt widgets to one field of a TDataSource through a FieldLink each.
 * The link listens to the source, calls the editor's show callback with the record's value, and
 * gives the editor input(), write() and beginInput() to change the record; the source calls the
 * editor's commit callback before a save. Text-like editors may hold unparsed text as pending and
 * convert it on leaving or on commit, where refuse() stops the save. The combo boxes defer reading
 * their choices, or searching a server list, until they are shown or typed into, and use m_showing
 * to keep their own programmatic updates from being written back.
 */
#include "stdforms/ui/DataEditors.h"

#include "core/Prompts.h"
#include "core/Translate.h"
#include "core/dataset/CatchStop.h"
#include "core/dataset/DDSet.h"
#include "core/db/Statements.h"
#include "stdforms/FieldInput.h"

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QCompleter>
#include <QKeyEvent>
#include <QMenu>
#include <QStringListModel>
#include <QStyle>
#include <QTimer>
#include <QWidgetAction>

// FieldLink ---------------------------------------------------------------------------------

FieldLink::FieldLink(QWidget *editor, TDataSource *source, const QString &fieldName)
    : QObject(editor)
    , m_editor(editor)
    , m_source(source)
    , m_fieldName(fieldName.toUpper())
{
    // Any record or field change reshows the value; edit-state and read-only changes only
    // recompute writability.
    connect(source, &TDataSource::recordChanged, this, &FieldLink::refresh);
    connect(source, &TDataSource::fieldsChanged, this, &FieldLink::refresh);
    connect(source, &TDataSource::stateChanged, this, &FieldLink::updateWritable);
    connect(source, &TDataSource::readOnlyChanged, this, &FieldLink::updateWritable);
    // The id is kept so the destructor can remove this committer; commit may still be empty when
    // the source calls it.
    m_committer = source->addCommitter([this] {
        if (commit)
            commit();
    });
    // The editor's own show/commit are set by its constructor; the first refresh follows then.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Queued so it runs after the editor's constructor has set show and commit.
            refresh();
            updateWritable();
        },
        Qt::QueuedConnection);
}

FieldLink::~FieldLink()
{
    // m_source is a QPointer and is null when the source was already destroyed.
    if (m_source)
        m_source->removeCommitter(m_committer);
}

TField *FieldLink::field() const
{
    TDDSet *ds = m_source ? m_source->dataSet() : nullptr;
    // Null before the data set is open, for an unknown field name, or for a field that is not
    // active.
    if (!ds || !ds->isActive())
        return nullptr;
    TField *f = ds->findField(m_fieldName);
    return f && f->isActive() ? f : nullptr;
}

QVariant FieldLink::value() const
{
    const TField *f = field();
    return f ? f->value() : QVariant();
}

QString FieldLink::caption() const
{
    if (!m_caption.isEmpty())
        return m_caption;
    const TDDSet *ds = m_source ? m_source->dataSet() : nullptr;
    const TField *f = ds ? ds->findField(m_fieldName) : nullptr;
    // Order: the caption set by setCaption, then the field's display label, then the upper-cased
    // field name.
    return f && !f->displayLabel.isEmpty() ? f->displayLabel : m_fieldName;
}

bool FieldLink::isWritable() const
{
    const TField *f = field();
    // Identity fields are never writable; otherwise the source must not be read-only and must be
    // editing or edit on typing (AutoEdit).
    return f && !f->isIdentity() && m_source && !m_source->isReadOnly()
           && (m_source->isEditing() || m_source->AutoEdit);
}

void FieldLink::updateWritable()
{
    const bool writable = isWritable();
    // Emits only on a change; m_writable starts false, so an editor that never becomes writable
    // gets no signal.
    if (writable != m_writable) {
        m_writable = writable;
        emit writableChanged(writable);
    }
}

void FieldLink::refresh()
{
    updateWritable();
    // While write() is setting the value, a refresh does not push the record's value back into the
    // editor.
    if (m_writing || !show)
        return;
    show(value());
}

bool FieldLink::write(const QVariant &value)
{
    TField *f = field();
    // Returns false without writing when the field is missing or the source will not start
    // editing.
    if (!f || !m_source || !m_source->startEditing())
        return false;
    m_writing = true;
    try {
        f->setValue(value);
    } catch (...) {
        // The flag is cleared before the stop travels on to the caller.
        m_writing = false;
        throw;
    }
    m_writing = false;
    return true;
}

bool FieldLink::guarded(const std::function<bool()> &work)
{
    bool done = false;
    QString error;
    // CatchStop returns true when work finished without a stop; the work's own false result is
    // then returned as is.
    if (CatchStop([&] { done = work(); }, &error))
        return done;
    if (!error.isEmpty())
        Prompts().showError(error);
    // After a stop, the editor shows the record's value again in place of the refused input.
    refresh();
    return false;
}

bool FieldLink::input(const QVariant &value)
{
    return guarded([&] { return write(value); });
}

bool FieldLink::beginInput()
{
    return guarded([this] { return m_source && m_source->startEditing(); });
}

void FieldLink::refuse(const QString &hint)
{
    if (m_editor)
        m_editor->setFocus(Qt::OtherFocusReason);
    // The message reads "caption : hint", translated.
    throw EException(TranslateText(caption() + QStringLiteral(" : ") + hint));
}

// TDBEdit ------------------------------------------------------------------------------------

TDBEdit::TDBEdit(TDataSource *source, const QString &field, QWidget *parent)
    : QLineEdit(parent)
    , m_link(new FieldLink(this, source, field))
{
    setObjectName(field.toUpper());
    // Read-only until the link reports the field writable.
    setReadOnly(true);
    connect(m_link, &FieldLink::writableChanged, this, [this](bool w) { setReadOnly(!w); });
    m_link->show = [this](const QVariant &value) {
        m_pending = false;
        const TField *f = m_link->field();
        // String fields with a size limit the typed length to that size.
        if (f && f->kind() == FieldKind::String && f->size() > 0)
            setMaxLength(f->size());
        setText(hasFocus() ? FieldEditText(value, f ? f->kind() : FieldKind::String)
                           : displayText(value));
    };
    m_link->commit = [this] { commitPending(); };
    connect(this, &QLineEdit::textEdited, this, [this] {
        const TField *f = m_link->field();
        if (!f)
            return;
        // String and memo fields are written on every keystroke; other kinds only start the edit
        // and keep the text pending until commitPending parses it.
        if (f->kind() == FieldKind::String || f->kind() == FieldKind::Memo) {
            m_pending = false;
            m_link->input(text());
            return;
        }
        m_pending = true;
        m_link->beginInput();
    });
    connect(this, &QLineEdit::editingFinished, this, [this] {
        try {
            // An EException leaves the text pending, so the source's commit before a save calls
            // refuse again and stops that save.
            commitPending();
        } catch (const EException &) {
            // kept until the save names the field
        } catch (const EAbort &) {
        } catch (const std::exception &e) {
            Prompts().showError(QString::fromUtf8(e.what()));
        }
    });
}

QString TDBEdit::displayText(const QVariant &value) const
{
    const TField *f = m_link->field();
    return FieldEditText(value, f ? f->kind() : FieldKind::String);
}

void TDBEdit::commitPending()
{
    if (!m_pending)
        return;
    const TField *f = m_link->field();
    if (!f)
        return;
    QVariant value;
    // Unparsable text makes refuse throw, leaving m_pending set so every later commit refuses
    // again.
    if (!FieldValueFromText(text(), f->kind(), &value))
        m_link->refuse(FieldInputHint(f->kind()));
    // Cleared before write so a refresh during the write can show the stored value.
    m_pending = false;
    m_link->write(value);
}

void TDBEdit::focusInEvent(QFocusEvent *event)
{
    // Pending text is left as typed; otherwise the editable form of the value replaces the display
    // form.
    if (!m_pending) {
        const TField *f = m_link->field();
        setText(FieldEditText(m_link->value(), f ? f->kind() : FieldKind::String));
    }
    QLineEdit::focusInEvent(event);
}

void TDBEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    // Leaving the box switches to the display form unless the text is still pending.
    if (!m_pending)
        setText(displayText(m_link->value()));
}

// Numbers and dates -------------------------------------------------------------------------

TDBNumberEdit::TDBNumberEdit(TDataSource *source, const QString &field, QWidget *parent,
                             const QString &displayFormat)
    : TDBEdit(source, field, parent)
    , m_format(displayFormat)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

QString TDBNumberEdit::displayText(const QVariant &value) const
{
    // A null value or an empty format falls back to the plain edit text.
    if (value.isNull() || m_format.isEmpty())
        return TDBEdit::displayText(value);
    return m_format.format(value);
}

TDBMoneyEdit::TDBMoneyEdit(TDataSource *source, const QString &field, QWidget *parent)
    : TDBNumberEdit(source, field, parent, QStringLiteral("#,##0.00"))
{
}

TDBDateEdit::TDBDateEdit(TDataSource *source, const QString &field, QWidget *parent)
    : TDBEdit(source, field, parent)
{
    setPlaceholderText(QStringLiteral("gg.aa.yyyy"));
    // (decoded once: a record page has many date boxes)
    static const QIcon calendarIcon = style()->standardIcon(QStyle::SP_FileDialogDetailedView);
    QAction *calendar = addAction(calendarIcon, QLineEdit::TrailingPosition);
    calendar->setToolTip(QStringLiteral("Takvim"));
    connect(calendar, &QAction::triggered, this, &TDBDateEdit::pickDate);
    // The action starts enabled and this signal fires only on a change, so pickDate checks
    // writability itself.
    connect(m_link, &FieldLink::writableChanged, calendar, &QAction::setEnabled);
}

void TDBDateEdit::pickDate()
{
    // A box that is not writable yet tries to start the edit before offering the calendar.
    if (!m_link->isWritable() && !m_link->beginInput())
        return;
    QMenu menu(this);
    auto *calendar = new QCalendarWidget(&menu);
    calendar->setLocale(QLocale(QLocale::Turkish, QLocale::Turkey));
    calendar->setGridVisible(true);
    QVariant current;
    // The calendar preselects the field's date when the value converts to a non-null date-time.
    if (ConvertFieldValue(m_link->value(), FieldKind::DateTime, &current) && !current.isNull())
        calendar->setSelectedDate(current.toDateTime().date());
    auto *action = new QWidgetAction(&menu);
    action->setDefaultWidget(calendar);
    menu.addAction(action);
    connect(calendar, &QCalendarWidget::activated, &menu, &QMenu::close);
    connect(calendar, &QCalendarWidget::clicked, &menu, &QMenu::close);
    bool chosen = false;
    // Both a click and an activation close the menu and count as a choice; closing it any other
    // way writes nothing.
    connect(calendar, &QCalendarWidget::clicked, this, [&chosen] { chosen = true; });
    connect(calendar, &QCalendarWidget::activated, this, [&chosen] { chosen = true; });
    // Opens just below the box's left edge.
    menu.exec(mapToGlobal(QPoint(0, height())));
    if (chosen) {
        // Any pending typed text is dropped; the chosen date is written at midnight.
        m_pending = false;
        m_link->input(QDateTime(calendar->selectedDate(), QTime(0, 0)));
    }
}

// Check box ----------------------------------------------------------------------------------

TDBCheckBox::TDBCheckBox(const QString &caption, TDataSource *source, const QString &field,
                         QWidget *parent, int checkedValue)
    : QCheckBox(caption, parent)
    , m_link(new FieldLink(this, source, field))
    , m_checkedValue(checkedValue)
{
    setObjectName(field.toUpper());
    // Disabled until the link reports the field writable.
    setEnabled(false);
    connect(m_link, &FieldLink::writableChanged, this, &QWidget::setEnabled);
    m_link->show = [this](const QVariant &value) {
        // A Bool value is taken as is; any other value is ticked only when it equals
        // m_checkedValue, so with checkedValue -1 a stored 1 shows unticked.
        const bool on = value.metaType().id() == QMetaType::Bool
                            ? value.toBool()
                            : !value.isNull() && value.toInt() == m_checkedValue;
        // Inverted, a stored 0 gives on false, and false != true ticks the box.
        setChecked(on != m_inverted);
    };
    connect(this, &QCheckBox::clicked, this, [this](bool ticked) {
        const TField *f = m_link->field();
        if (!f)
            return;
        const bool on = ticked != m_inverted;
        const QVariant value
            = f->kind() == FieldKind::Boolean ? QVariant(on) : QVariant(on ? m_checkedValue : 0);
        if (!m_link->input(value))
            m_link->show(m_link->value());
    });
}

void TDBCheckBox::setInverted(bool inverted)
{
    m_inverted = inverted;
    // Reshown at once so the tick matches the new meaning.
    m_link->show(m_link->value());
}

// Memo ---------------------------------------------------------------------------------------

TDBMemo::TDBMemo(TDataSource *source, const QString &field, QWidget *parent)
    : QPlainTextEdit(parent)
    , m_link(new FieldLink(this, source, field))
{
    setObjectName(field.toUpper());
    setReadOnly(true);
    setTabChangesFocus(true);
    connect(m_link, &FieldLink::writableChanged, this, [this](bool w) { setReadOnly(!w); });
    m_link->show = [this](const QVariant &value) {
        // m_showing keeps the textChanged caused by setPlainText from being written back.
        m_showing = true;
        setPlainText(value.toString());
        m_showing = false;
    };
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        // Each change writes the whole text while the memo is writable.
        if (!m_showing && !isReadOnly())
            m_link->input(toPlainText());
    });
}

// Combo boxes --------------------------------------------------------------------------------

// Combo keys of the data-aware combos: Delete empties the field (when `deleteClears`), Down
// opens the list. True when the key was handled.
static bool HandleComboKey(QComboBox *combo, FieldLink *link, QKeyEvent *event, bool deleteClears)
{
    // Keys with any modifier go to the combo's own handling.
    if (event->modifiers() != Qt::NoModifier)
        return false;
    // When the field is not writable Delete falls through to the combo.
    if (event->key() == Qt::Key_Delete && deleteClears && link->isWritable()) {
        if (link->input(QVariant()))
            combo->setCurrentIndex(-1);
        return true;
    }
    // Down opens the list only when it is closed; once open, the list handles Down itself.
    if (event->key() == Qt::Key_Down && !combo->view()->isVisible()) {
        combo->showPopup();
        return true;
    }
    return false;
}

TDBComboBox::TDBComboBox(TDataSource *source, const QString &field, const QStringList &items,
                         QWidget *parent, bool listOnly)
    : QComboBox(parent)
    , m_link(new FieldLink(this, source, field))
{
    setObjectName(field.toUpper());
    // A listOnly box is not editable, so only its items can be chosen.
    setEditable(!listOnly);
    addItems(items);
    setEnabled(false);
    connect(m_link, &FieldLink::writableChanged, this, &QWidget::setEnabled);
    // A translated item shows its translation and stands for its designed text, which is what
    // the field keeps.
    m_link->show = [this](const QVariant &value) {
        // While choices are still to be read and the box is hidden, only m_stale is set; showEvent
        // shows the value later.
        if (m_itemSource && !isVisible()) {
            m_stale = true;
            return;
        }
        m_stale = false;
        m_showing = true;
        const QString text = value.toString();
        // The stored text is looked up by DesignTextRole first, then by the shown text; with
        // neither match the non-editable box selects nothing.
        const int designed = findData(text, DesignTextRole);
        if (isEditable())
            setEditText(designed >= 0 ? itemText(designed) : text);
        else
            setCurrentIndex(designed >= 0 ? designed : findText(text));
        m_showing = false;
    };
    auto write = [this](const QString &shown) {
        if (m_showing)
            return;
        // The shown text is mapped back to the item's designed text when it has one; empty text
        // becomes a null value.
        const int item = findText(shown);
        const QVariant designed = item >= 0 ? itemData(item, DesignTextRole) : QVariant();
        const QString text = designed.isValid() ? designed.toString() : shown;
        const TField *f = m_link->field();
        // A number typed into the box reads as in every other editor ("1.500" is 1500).
        QVariant value = text.isEmpty() ? QVariant() : QVariant(text);
        if (f && f->isNumeric() && !FieldValueFromText(text, f->kind(), &value))
            return;
        m_link->input(value);
    };
    if (!listOnly)
        connect(this, &QComboBox::editTextChanged, this, write);
    connect(this, &QComboBox::textActivated, this, write);
}

void TDBComboBox::keyPressEvent(QKeyEvent *event)
{
    // Delete empties the field only in a non-editable box; an editable box keeps Delete for its
    // text.
    if (!HandleComboKey(this, m_link, event, !isEditable()))
        QComboBox::keyPressEvent(event);
}

void TDBComboBox::setItemSource(std::function<QStringList()> read)
{
    m_itemSource = std::move(read);
    // Stale, so the first show also reshows the value against the new choices.
    m_stale = true;
}

void TDBComboBox::showEvent(QShowEvent *event)
{
    QComboBox::showEvent(event);
    if (m_itemSource) {
        // Moved out and cleared so the choices are read only once.
        const std::function<QStringList()> read = std::move(m_itemSource);
        m_itemSource = nullptr;
        m_showing = true; // the first item added is not the user's choice
        addItems(read());
        m_showing = false;
    }
    if (m_stale)
        m_link->show(m_link->value());
}

namespace {

// Rows a server list offers for what was typed, and the pause after typing before it asks.
constexpr int kSearchRows = 50;
// Each keystroke restarts the single-shot timer, so a search starts 300 ms after typing pauses and
// asks for at most 50 rows.
constexpr int kSearchDelayMs = 300;

} // namespace

TDBLookupCombo::TDBLookupCombo(TDataSource *source, const QString &keyField,
                               std::shared_ptr<LookupList> list, QWidget *parent)
    : QComboBox(parent)
    , m_link(new FieldLink(this, source, keyField))
    , m_list(std::move(list))
{
    setObjectName(keyField.toUpper());
    setEnabled(false);
    connect(m_link, &FieldLink::writableChanged, this, &QWidget::setEnabled);
    m_link->show = [this](const QVariant &value) { showValue(value); };
    connect(this, &QComboBox::activated, this, [this](int index) {
        // Indexes match the list's rows because fill adds one item per row in order.
        if (!m_showing && index >= 0)
            m_link->input(m_list->key(index));
    });
}

void TDBLookupCombo::showValue(const QVariant &value)
{
    // A hidden box only marks itself stale; showEvent shows the value when it appears.
    if (!isVisible()) {
        m_stale = true;
        return;
    }
    m_stale = false;
    m_showing = true;
    if (m_list->isOnServer()) {
        // For a server list, the row may not be loaded, so the text comes from textOf and not from
        // the items.
        setCurrentIndex(m_list->rowOf(value));
        setEditText(m_list->textOf(value));
    } else {
        // A local list is filled the first time a value is shown.
        if (count() == 0)
            fill();
        setCurrentIndex(m_list->rowOf(value));
    }
    m_showing = false;
}

void TDBLookupCombo::showEvent(QShowEvent *event)
{
    // Made editable before the base show, so the box appears in its final form.
    ensureServerSearch();
    QComboBox::showEvent(event);
    if (m_stale)
        showValue(m_link->value());
}

QCompleter *TDBLookupCombo::searchCompleter()
{
    ensureServerSearch();
    return m_completer;
}

// The search box is made when first needed: a record page has many boxes, most never typed
// into, and making an editable box costs more than the rest of it.
void TDBLookupCombo::ensureServerSearch()
{
    // Only for server lists, and only once: m_completer marks that the setup is done.
    if (!m_list->isOnServer() || m_completer)
        return;
    setEditable(true);
    // NoInsert keeps Enter from adding the typed text as an item.
    setInsertPolicy(QComboBox::NoInsert);
    lineEdit()->setPlaceholderText(QStringLiteral("Aramak için yazınız"));
    m_found = new QStringListModel(this);
    m_completer = new QCompleter(m_found, this);
    m_completer->setObjectName(QStringLiteral("Bulunanlar"));
    // Unfiltered, because the server has already chosen the rows, and case-insensitive for the
    // typed text.
    m_completer->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    m_completer->setCaseSensitivity(Qt::CaseInsensitive);
    lineEdit()->setCompleter(m_completer);
    m_searchDelay = new QTimer(this);
    m_searchDelay->setSingleShot(true);
    m_searchDelay->setInterval(kSearchDelayMs);
    connect(lineEdit(), &QLineEdit::textEdited, this, [this] {
        // Typing starts a search only while the field is writable.
        if (m_link->isWritable())
            m_searchDelay->start();
    });
    connect(m_searchDelay, &QTimer::timeout, this, &TDBLookupCombo::searchTyped);
    connect(m_completer, qOverload<const QModelIndex &>(&QCompleter::activated), this,
            [this](const QModelIndex &index) {
                // A pending search is dropped; after writing the chosen row's key the box shows
                // the record's value and text.
                m_searchDelay->stop();
                if (index.isValid())
                    m_link->input(m_list->key(index.row()));
                m_link->show(m_link->value());
            });
    // Text typed and not chosen is not a value: an emptied box clears the key, anything else
    // shows the record's value again.
    connect(lineEdit(), &QLineEdit::editingFinished, this, [this] {
        m_searchDelay->stop();
        // Ignored during programmatic updates and while the completer's popup is open.
        if (m_showing || (m_completer->popup() && m_completer->popup()->isVisible()))
            return;
        const QVariant value = m_link->value();
        // Only an emptied box clears the key, and only when the field has a value and is writable.
        if (lineEdit()->text().trimmed().isEmpty() && !value.isNull() && m_link->isWritable())
            m_link->input(QVariant());
        m_link->show(m_link->value());
    });
}

void TDBLookupCombo::searchTyped()
{
    ensureServerSearch();
    const QString typed = lineEdit()->text();
    // Nothing is searched for blank text, and nothing changes when the search fails.
    if (typed.trimmed().isEmpty() || !m_list->search(typed, kSearchRows))
        return;
    // fill rebuilds the items, which can replace the edit text, so the typed text is put back.
    fill();
    m_showing = true;
    setEditText(typed);
    m_showing = false;
    QStringList texts;
    for (int row = 0; row < m_list->count(); ++row)
        texts.append(m_list->text(row));
    m_found->setStringList(texts);
    // An empty prefix makes the completer offer every row found.
    m_completer->setCompletionPrefix(QString());
    if (hasFocus() || lineEdit()->hasFocus())
        m_completer->complete();
}

void TDBLookupCombo::showPopup()
{
    ensureServerSearch();
    if (m_list->isOnServer()) {
        // The rows the typed text finds; with the record's own text in the box, the first ones.
        const QString typed = lineEdit()->text();
        // When the box shows the record's own text, the search is empty and brings the first rows
        // instead of matching that text.
        const bool ownText = typed == m_list->textOf(m_link->value());
        m_list->search(ownText ? QString() : typed, kSearchRows);
        fill();
        // Reshows the value so the current row and text match the refilled items.
        m_link->show(m_link->value());
    }
    QComboBox::showPopup();
}

void TDBLookupCombo::fill()
{
    // m_showing keeps the rebuild from being taken as the user's choice.
    m_showing = true;
    clear();
    for (int row = 0; row < m_list->count(); ++row)
        addItem(m_list->text(row));
    m_showing = false;
}

void TDBLookupCombo::reloadList()
{
    m_list->reload();
    fill();
    m_link->show(m_link->value());
}

void TDBLookupCombo::keyPressEvent(QKeyEvent *event)
{
    ensureServerSearch();
    // Server setup comes first so the key meets the editable box; Delete always clears here.
    if (!HandleComboKey(this, m_link, event, true))
        QComboBox::keyPressEvent(event);
}
