#pragma once

#include "core/dataset/DDSet.h"

#include <QObject>
#include <QPointer>

#include <functional>

// The link between a data set and the editors bound to it (dsDBG): tells them when the record
// or the state changes, collects their pending input before a save (updateRecord) and decides
// whether typing may start an edit (AutoEdit).
class TDataSource : public QObject
{
    Q_OBJECT
public:
    explicit TDataSource(TDDSet *dataSet, QObject *parent = nullptr);
    ~TDataSource() override;

    TDDSet *dataSet() const { return m_dataSet; }
    TDDSet::State state() const;
    bool isEditing() const;

    // Typing into a bound editor puts a browsing record into edit state.
    bool AutoEdit = false;
    // Editors may change values at all (the form's edit right).
    void setReadOnly(bool readOnly);
    bool isReadOnly() const { return m_readOnly; }

    // Puts the record into edit state for an editor that is about to write; false when it
    // cannot be edited now.
    bool startEditing();

    // Editors hand over what they hold and not yet wrote. A committer raises EException (after
    // taking the focus) when its text is not a value of its field.
    int addCommitter(std::function<void()> commit);
    void removeCommitter(int id);
    void updateRecord();

    // The text of the state for the status bar: "Aktif Değil", "", "Düzelt", "Yeni Kayıt".
    static QString StateText(TDDSet::State state);

signals:
    // Another record is current (or the data set opened, closed, posted, cancelled).
    void recordChanged();
    void stateChanged(TDDSet::State state);
    // A value of the current record changed.
    void fieldsChanged();
    void readOnlyChanged(bool readOnly);

private:
    void hook();
    void unhook();
    void announce();
    void announceState();

    QPointer<TDDSet> m_dataSet;
    QList<std::pair<int, DataSetHooks *>> m_hooks;
    QList<std::pair<int, std::function<void()>>> m_committers;
    int m_lastCommitter = 0;
    TDDSet::State m_lastState = TDDSet::State::Inactive;
    bool m_readOnly = false;
};
