/*
 * Relays a data set's events to the editors bound to it as Qt signals, and collects their pending
 * input before a save. The constructor registers one callback on each of nine hook lists of the
 * data set and connects its rowChanged signal. Each registration is kept in m_hooks with its id,
 * so the destructor removes exactly those. stateChanged is emitted only when the state differs
 * from the last one announced. Committers are called by id in the order they were registered, and
 * only while the record is being edited.
 */
#include "stdforms/DataSource.h"

TDataSource::TDataSource(TDDSet *dataSet, QObject *parent)
    : QObject(parent)
    , m_dataSet(dataSet)
{
    // A null data set leaves m_hooks empty, and state() then reports Inactive.
    hook();
}

TDataSource::~TDataSource()
{
    unhook();
}

void TDataSource::hook()
{
    if (!m_dataSet)
        return;
    TDDSet &ds = *m_dataSet;
    // All eight events take the same route: recordChanged, then a state comparison. For example,
    // afterEdit moves Browse to Edit and also emits stateChanged.
    for (DataSetHooks *point : {&ds.afterOpen, &ds.afterClose, &ds.afterScroll, &ds.afterEdit,
                                &ds.afterInsert, &ds.afterPost, &ds.afterCancel, &ds.afterDelete})
        m_hooks.append({point->add([this](TDDSet &) { announce(); }), point});
    // A save that was undone gives the same record back, with the values typed.
    m_hooks.append({ds.afterRestore.add([this](TDDSet &) {
                        // This emits fieldsChanged rather than recordChanged, while the state
                        // still goes through the same comparison.
                        emit fieldsChanged();
                        announceState();
                    }),
                    &ds.afterRestore});
    // rowChanged is raised for any row, and only the current row concerns the editors. The
    // QPointer check covers a data set that is already gone.
    connect(&ds, &TDDSet::rowChanged, this, [this](int row) {
        if (m_dataSet && row == m_dataSet->currentRow())
            emit fieldsChanged();
    });
}

void TDataSource::unhook()
{
    // The hook lists are members of the data set, so when the QPointer has gone null there is
    // nothing left to remove them from.
    if (m_dataSet) {
        for (const auto &[id, point] : std::as_const(m_hooks))
            point->remove(id);
    }
    m_hooks.clear();
}

void TDataSource::announce()
{
    emit recordChanged();
    announceState();
}

void TDataSource::announceState()
{
    const TDDSet::State now = state();
    // For example, afterScroll while browsing keeps the state at Browse, so only recordChanged is
    // emitted.
    if (now != m_lastState) {
        m_lastState = now;
        emit stateChanged(now);
    }
}

TDDSet::State TDataSource::state() const
{
    return m_dataSet ? m_dataSet->state() : TDDSet::State::Inactive;
}

bool TDataSource::isEditing() const
{
    const TDDSet::State s = state();
    return s == TDDSet::State::Edit || s == TDDSet::State::Insert;
}

void TDataSource::setReadOnly(bool readOnly)
{
    // Setting the same value again emits nothing.
    if (m_readOnly == readOnly)
        return;
    m_readOnly = readOnly;
    emit readOnlyChanged(readOnly);
}

bool TDataSource::startEditing()
{
    // A record that is already in Edit or Insert counts as success before AutoEdit and the
    // read-only switch are checked.
    if (isEditing())
        return true;
    if (!AutoEdit || m_readOnly || !m_dataSet || !m_dataSet->isActive())
        return false;
    return m_dataSet->edit();
}

int TDataSource::addCommitter(std::function<void()> commit)
{
    // Ids start at 1 and grow with each call, so removing one committer never touches another.
    m_committers.append({++m_lastCommitter, std::move(commit)});
    return m_lastCommitter;
}

void TDataSource::removeCommitter(int id)
{
    // An unknown id removes nothing.
    m_committers.removeIf([id](const auto &entry) { return entry.first == id; });
}

void TDataSource::updateRecord()
{
    if (!isEditing())
        return;
    // The loop runs over a copy, so a committer may add or remove committers. An exception raised
    // by one committer stops the ones after it.
    const auto committers = m_committers;
    for (const auto &entry : committers)
        entry.second();
}

QString TDataSource::StateText(TDDSet::State state)
{
    switch (state) {
    case TDDSet::State::Inactive:
        return QStringLiteral("Aktif Değil");
    case TDDSet::State::Browse:
        // Browsing shows no text on the status bar.
        return {};
    case TDDSet::State::Edit:
        return QStringLiteral("Düzelt");
    case TDDSet::State::Insert:
        return QStringLiteral("Yeni Kayıt");
    }
    return {};
}
