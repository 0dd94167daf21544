#pragma once

#include "stdforms/DataSource.h"
#include "stdforms/DisplayFormat.h"
#include "stdforms/LookupList.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>

#include <functional>
#include <memory>

class QCompleter;
class QStringListModel;
class QTimer;
class TField;

// Binds one editor to one field of a data source: shows the current record's value, writes
// what the user enters, and is read-only while the record is not being edited (unless the
// source edits on typing). Input that is not a value of the field stays in the editor until
// the record is saved; the save then stops with a message naming the field and the focus on
// the editor.
class FieldLink : public QObject
{
    Q_OBJECT
public:
    FieldLink(QWidget *editor, TDataSource *source, const QString &fieldName);
    ~FieldLink() override;

    TDataSource *source() const { return m_source; }
    const QString &fieldName() const { return m_fieldName; }
    // The field once the data set is open; nullptr before.
    TField *field() const;
    QVariant value() const;
    // The name users know the field by: the caption given, else its display label or name.
    QString caption() const;
    void setCaption(const QString &caption) { m_caption = caption; }

    // The editor may change the value now.
    bool isWritable() const;
    // Writes a value into the record (starting an edit when the source allows it); a stop
    // raised by the data set's handlers reaches the caller.
    bool write(const QVariant &value);
    // As write(), for what the user just did in the editor (its slots and key handlers, where
    // no exception may pass to Qt): a stop is shown and the editor shows the record's value
    // again.
    bool input(const QVariant &value);
    // Starts the edit that typing asks for; a refusal is shown as by input().
    bool beginInput();
    // Stops the save: the focus goes to the editor and EException carries the field's name and
    // `hint`.
    [[noreturn]] void refuse(const QString &hint);

    std::function<void(const QVariant &value)> show; // record -> editor
    std::function<void()> commit;                    // editor -> record, before a save

signals:
    void writableChanged(bool writable);

private:
    void refresh();
    void updateWritable();
    bool guarded(const std::function<bool()> &work);

    QPointer<QWidget> m_editor;
    QPointer<TDataSource> m_source;
    QString m_fieldName;
    QString m_caption;
    int m_committer = 0;
    bool m_writing = false;
    bool m_writable = false;
};

// Text field.
class TDBEdit : public QLineEdit
{
    Q_OBJECT
public:
    TDBEdit(TDataSource *source, const QString &field, QWidget *parent = nullptr);
    FieldLink *link() const { return m_link; }

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    // Shown while the editor does not have the focus ("1.234,50"); empty: the edit text.
    virtual QString displayText(const QVariant &value) const;
    void commitPending();

    FieldLink *m_link;
    bool m_pending = false;
};

// Numbers: right aligned, typed the Turkish way, shown with the display format when left.
class TDBNumberEdit : public TDBEdit
{
    Q_OBJECT
public:
    TDBNumberEdit(TDataSource *source, const QString &field, QWidget *parent = nullptr,
                  const QString &displayFormat = QString());

protected:
    QString displayText(const QVariant &value) const override;

private:
    DisplayFormat m_format;
};

// Amounts: "#,##0.00".
class TDBMoneyEdit : public TDBNumberEdit
{
    Q_OBJECT
public:
    TDBMoneyEdit(TDataSource *source, const QString &field, QWidget *parent = nullptr);
};

// Dates as "dd.mm.yyyy", with a calendar to pick from.
class TDBDateEdit : public TDBEdit
{
    Q_OBJECT
public:
    TDBDateEdit(TDataSource *source, const QString &field, QWidget *parent = nullptr);

private:
    void pickDate();
};

// A switch: checkedValue (1, or -1 for the fields that store -1) when ticked, else 0.
class TDBCheckBox : public QCheckBox
{
    Q_OBJECT
public:
    TDBCheckBox(const QString &caption, TDataSource *source, const QString &field,
                QWidget *parent = nullptr, int checkedValue = 1);
    FieldLink *link() const { return m_link; }
    // A box labelled as a prohibition ("... Yapılamasın") over a field that allows: ticked
    // stores 0 (not allowed), unticked stores checkedValue.
    void setInverted(bool inverted);

private:
    FieldLink *m_link;
    int m_checkedValue;
    bool m_inverted = false;
};

// Long text.
class TDBMemo : public QPlainTextEdit
{
    Q_OBJECT
public:
    TDBMemo(TDataSource *source, const QString &field, QWidget *parent = nullptr);
    FieldLink *link() const { return m_link; }

private:
    FieldLink *m_link;
    bool m_showing = false;
};

// A text field with a list of choices; `listOnly` allows only the choices. Del clears the
// value; Down opens the list.
class TDBComboBox : public QComboBox
{
    Q_OBJECT
public:
    TDBComboBox(TDataSource *source, const QString &field, const QStringList &items,
                QWidget *parent = nullptr, bool listOnly = false);
    FieldLink *link() const { return m_link; }
    // The choices are read by `read` when the box first shows (a page not shown reads nothing).
    void setItemSource(std::function<QStringList()> read);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    FieldLink *m_link;
    std::function<QStringList()> m_itemSource;
    bool m_showing = false;
    bool m_stale = false; // the record changed while the choices were not read yet
};

// A key field chosen by its text from a lookup list. Del clears the key; Down opens the list.
// Over a server list (LookupList::OnServer) the box is typed into: a pause in typing searches
// the server and offers the rows found; choosing one writes its key. A hidden box (a page not
// shown) reads nothing: it shows the record, reading its list or name, when it appears.
class TDBLookupCombo : public QComboBox
{
    Q_OBJECT
public:
    TDBLookupCombo(TDataSource *source, const QString &keyField, std::shared_ptr<LookupList> list,
                   QWidget *parent = nullptr);
    FieldLink *link() const { return m_link; }
    LookupList *list() const { return m_list.get(); }
    // Reads the list again (after rows were added elsewhere).
    void reloadList();
    // Server lists: what offers the rows found for the typed text.
    QCompleter *searchCompleter();
    // Server lists: searches the typed text now (otherwise after a pause in typing).
    void searchTyped();

    void showPopup() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void fill();
    void ensureServerSearch();
    void showValue(const QVariant &value);

    FieldLink *m_link;
    std::shared_ptr<LookupList> m_list;
    bool m_showing = false;
    bool m_stale = false; // the record changed while the box was hidden
    QStringListModel *m_found = nullptr;
    QCompleter *m_completer = nullptr;
    QTimer *m_searchDelay = nullptr;
};
