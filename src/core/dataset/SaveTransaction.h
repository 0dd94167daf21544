#pragma once

#include "core/dataset/DDSet.h"
#include "core/db/VorlindDB.h"

#include <QList>
#include <QPointer>

#include <functional>

#include <optional>

// One user action that writes through several data sets (a record, its lines, further detail
// tables; or the rows of a multi-row delete) as one transaction: all or nothing.
//
//   TSaveTransaction save(db);
//   save.enlist(header); save.enlist(lines);          // before they write
//   try {
//       header.post(); lines.UpdateBatch(); ...      // stop with EException on a refusal
//       save.commit();
//   } catch (...) {
//       save.rollback();                             // then report
//       throw;
//   }
//
// Each data set is enlisted before it writes. Left without commit, the transaction rolls back
// and every enlisted data set gets back what it held when it was enlisted: the record still in
// edit with the values typed, batch lines still kept, the rows on screen as they were (rows read
// meanwhile stay). The post and delete error handlers of the enlisted data sets run only after
// the transaction ended (the counter repair needs a live connection, not a rolled back one);
// commit() and rollback() run them, the destructor (an exception on its way) does not.
class TSaveTransaction
{
public:
    explicit TSaveTransaction(TVorlindDB &db);
    ~TSaveTransaction();
    TSaveTransaction(const TSaveTransaction &) = delete;
    TSaveTransaction &operator=(const TSaveTransaction &) = delete;

    // False when the transaction could not begin (a lost connection).
    bool ok() const;
    void enlist(TDDSet &dataSet);
    bool isEnlisted(const TDDSet &dataSet) const;
    // False when the database did not commit; everything is then given back as by rollback().
    bool commit();
    void rollback();

private:
    void finish(bool committed, bool runErrorHandlers);

    struct Member
    {
        QPointer<TDDSet> dataSet;
        TDDSet::Snapshot snapshot;
    };
    std::optional<Transaction> m_transaction;
    QList<Member> m_members;
    bool m_finished = false;
};

// The pattern above as one call: `work` runs with `dataSets` enlisted and is committed when it
// runs through; a stop it raises (or a failed begin or commit, as EException) rolls everything
// back, gives the data sets back what they held, and reaches the caller.
void RunSaveTransaction(TVorlindDB &db, const QList<TDDSet *> &dataSets,
                        const std::function<void()> &work);
