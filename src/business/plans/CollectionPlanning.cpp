/*
 * Supports the collection planning list of cash desk and bank movements: it builds the list's
 * filter, reads the balance panel from QKPM_CARIISLEM in one aggregate query, and formats and
 * parses what the user sees and types. Each command has two parts: a check that returns a message
 * for one row (empty when the row may go ahead) and a writer that changes CARIISL.
 * RealiseMovements and RedateMovements share updateEach. DeletePlannedMovements opens its own
 * transaction around the backup copy and the delete. Every writer skips repeated ids and stops at
 * the first failure, before anything is committed.
 */
#include "business/plans/CollectionPlanning.h"

#include "business/accounts/Statement.h"
#include "core/Money.h"
#include "core/Translate.h"
#include "core/db/SqlQuery.h"
#include "core/db/VorlindDB.h"

#include <QDateTime>

#include <cmath>

namespace {

// The same list is used on both sides of the INSERT ... SELECT, so each column is copied into its
// same-named column in CARIISLYEDEK; a column added here must exist in both tables.
const char *const kBackupColumns
    = "CARIID, TARIH, VADE, ACIKLAMA, EVRAKNO, ISLTUR, BORC, ALACAK, DBORC, DALACAK, DOVIZ, "
      "FATCOUNTER, BANKAID, KASAID, BORDROID, KAPANAN, ODEMEID, CARIID2, ISLEMNO, DURUM, KTARIH, "
      "KYAPAN, MUHFC, OZELKOD, SKODU, GKODU, GGRUBU";

// Midnight at the start of `date`; the callers use it as a half-open bound or as the stored day of
// a movement.
QDateTime dayStart(const QDate &date)
{
    return QDateTime(date, QTime(0, 0));
}

// Runs `sql` once for every distinct id (the id bound last) in one transaction; every run must
// find its row.
bool updateEach(TVorlindDB &db, const QString &sql, const QVariantList &binds,
                const QList<int> &ids, QString *error)
{
    // Freed after the transaction ended: PostgreSQL frees no statement in a failed one.
    SqlQuery update(db);
    Transaction transaction(db);
    if (!transaction.ok()) {
        *error = TranslateText(QStringLiteral("Veritabanı işlemi başlatılamadı"));
        return false;
    }
    if (!update.prepare(sql)) {
        *error = update.failure().text;
        return false;
    }
    // Each id runs once: for ids {5, 7, 5}, two updates are run.
    QList<int> done;
    for (const int id : ids) {
        if (done.contains(id))
            continue;
        done.append(id);
        // The id goes after the caller's binds to match the final ? in `sql`; RedateMovements
        // passes {date}, so a run binds {date, id}.
        if (!update.execPrepared(binds + QVariantList{id})) {
            *error = update.failure().text;
            return false;
        }
        // No row changed means the id no longer exists; returning before the commit keeps the
        // earlier updates in this batch from being committed.
        if (update.numRowsAffected() == 0) {
            *error = TranslateText(
                QStringLiteral("Kayıt bulunamadı; başka bir kullanıcı silmiş olabilir."));
            return false;
        }
    }
    if (!transaction.commit()) {
        *error = TranslateText(QStringLiteral("İşlem tamamlanamadı (COMMIT)"));
        return false;
    }
    return true;
}

} // namespace

// Starts with the cash and bank side and appends each optional part with its own binds; ownUserId
// is passed as a bound value, not as text. With onlyPlanned and ownUserId 4, the result has three
// parts and binds {4}.
BoundText PlanningListCondition(bool onlyPlanned, std::optional<int> ownUserId)
{
    BoundText condition{QStringLiteral("(CARITIP = 'KASA' OR CARITIP = 'BANKA')"), {}};
    if (onlyPlanned)
        AppendBoundCondition(condition, {QStringLiteral("COALESCE(GERCEKLESTI, 0) = 0"), {}});
    if (ownUserId)
        AppendBoundCondition(condition,
                             {QStringLiteral("CARIISLID IN (SELECT CARIISLID FROM CARIISL WHERE "
                                             "KYAPANID = ?)"),
                              {*ownUserId}});
    return condition;
}

// Debit minus credit in the range, rounded: debit 100.10 and credit 40.05 give 60.05.
double PlanningBalance::balance() const
{
    return RoundMoney(debit - credit);
}

// Opening plus the range's balance: with opening 10 and the figures above, 70.05.
double PlanningBalance::closing() const
{
    return RoundMoney(opening + balance());
}

std::optional<PlanningBalance> ReadPlanningBalance(TVorlindDB &db, const QDate &first,
                                                   const QDate &last, const BoundText &userFilter,
                                                   const QString &userBranchFilter, QString *error)
{
    // The range is half-open, from the first day's midnight to the midnight after `last`, so rows
    // at any time on the last day are counted.
    const QDateTime from = dayStart(first);
    const QDateTime until = dayStart(last.addDays(1));
    // A single pass gives all three figures: rows before `from` add to the opening, and rows in
    // [from, until) add to debit and credit. The WHERE clause drops every row after the range.
    QString sql = QStringLiteral(
        "SELECT SUM(CASE WHEN TARIH < ? THEN BORC - ALACAK ELSE 0 END), "
        "SUM(CASE WHEN TARIH >= ? AND TARIH < ? THEN BORC ELSE 0 END), "
        "SUM(CASE WHEN TARIH >= ? AND TARIH < ? THEN ALACAK ELSE 0 END) "
        "FROM QKPM_CARIISLEM WHERE TARIH < ? AND (CARITIP = 'KASA' OR CARITIP = 'BANKA')");
    // The order follows the six ? placeholders: from for the opening, from and until for debit,
    // from and until for credit, then until for WHERE. The user filter's binds go last because its
    // placeholders are appended last.
    QVariantList binds{from, from, until, from, until, until};
    // The branch filter is pasted in as text and carries no binds; only userFilter brings values
    // to bind.
    if (!userBranchFilter.trimmed().isEmpty())
        sql += QStringLiteral(" AND (") + userBranchFilter + QLatin1Char(')');
    if (!userFilter.sql.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND (") + userFilter.sql + QLatin1Char(')');
        binds += userFilter.binds;
    }
    SqlQuery query(db);
    if (!query.exec(sql, binds) || !query.next()) {
        *error = query.failure().text;
        return std::nullopt;
    }
    PlanningBalance balance;
    balance.opening = RoundMoney(query.value(0).toDouble());
    balance.debit = RoundMoney(query.value(1).toDouble());
    balance.credit = RoundMoney(query.value(2).toDouble());
    query.finish();
    return balance;
}

QString FormatPlanningAmount(double amount)
{
    // The sign is taken after rounding, so an amount that RoundMoney turns into zero shows "-" and
    // not a signed zero amount.
    const double rounded = RoundMoney(amount);
    if (rounded == 0)
        return QStringLiteral("-");
    return FormatAmount(std::fabs(rounded), 2)
           + (rounded > 0 ? QStringLiteral(" YTL (B)") : QStringLiteral(" YTL (A)"));
}

std::optional<QDate> ParseTypedDate(const QString &text)
{
    // In the d.M.yyyy pattern, days and months parse with one or two digits, so both forms in the
    // header are accepted. Surrounding spaces are trimmed, and a day that does not exist in that
    // month gives nullopt.
    const QDate date = QDate::fromString(text.trimmed(), QStringLiteral("d.M.yyyy"));
    if (!date.isValid())
        return std::nullopt;
    return date;
}

// Skip and the message are worked out separately. A row of another kind is skipped silently unless
// it is unrealised and dated after today, in which case it also gets the message. A row dated
// today may be realised.
QString RealiseProblem(const PlanningRow &row, const QDate &today, bool *skip)
{
    *skip = row.realised || !row.kind.contains(QLatin1String("CARIISL"));
    if (row.realised || today >= row.date)
        return {};
    return TranslateText(QStringLiteral("İleri tarihli kayıtlar GERCEKLESTI olarak düzeltilemez."));
}

bool RealiseMovements(TVorlindDB &db, const QList<int> &movementIds, QString *error)
{
    // No leading binds, so each run binds only the id.
    return updateEach(db, QStringLiteral("UPDATE CARIISL SET GERCEKLESTI = 1 WHERE CARIISLID = ?"),
                      {}, movementIds, error);
}

// The checks run in order and the first failure is returned. An invalid lockDate turns off both
// lock checks. With lock date L, a move to L itself is refused (<=), but a row dated exactly L may
// still be moved (<). A realised row may move into the past.
QString RedateProblem(const PlanningRow &row, const QDate &newDate, const QDate &lockDate,
                      const QDate &today)
{
    if (!row.kind.contains(QLatin1String("CARIISL")))
        return TranslateText(QStringLiteral("Sadece Cari işlem hareketeleri değiştirilebilir!"));
    if (lockDate.isValid() && newDate <= lockDate)
        return TranslateText(QStringLiteral("Kilitli dönemde işlem tarihi değişikliği yapılamaz."));
    if (lockDate.isValid() && row.date < lockDate)
        return TranslateText(
            QStringLiteral("Kilitli döneme ait işlemlerin tarihi değiştirilemez."));
    if (newDate < today && !row.realised)
        return TranslateText(
            QStringLiteral("Geçmiş tarihe \"TAMAMLANMAMIS\" kayıtlar aktarılamaz."));
    return {};
}

bool RedateMovements(TVorlindDB &db, const QList<int> &movementIds, const QDate &newDate,
                     QString *error)
{
    // The new date is stored at midnight, so any time of day the row had is lost.
    return updateEach(db, QStringLiteral("UPDATE CARIISL SET TARIH = ? WHERE CARIISLID = ?"),
                      {dayStart(newDate)}, movementIds, error);
}

// Order decides the message: a realised row that is also integrated reports only the first. A row
// dated today passes the past-day check because the test is today > row.date.
QString PlanDeleteProblem(const PlanningRow &row, const QDate &today, const QDate &lockDate)
{
    if (row.realised)
        return TranslateText(
            QStringLiteral("Bu formdan sadece planlanan işlemler silinebilmektedir."));
    if (today > row.date)
        return TranslateText(QStringLiteral("Geçmiş Tarihli İşlemler Silinemez !"));
    if (row.integration > 0)
        return TranslateText(QStringLiteral("Entegrasyonu Yapılmış İşlem Silinemez!"));
    if (!row.kind.contains(QLatin1String("CARIISL")))
        return TranslateText(QStringLiteral("Sadece Cari işlem hareketeleri Silinebilir!"));
    if (lockDate.isValid() && row.date < lockDate)
        return TranslateText(QStringLiteral("Kilit Tarihinden Önceki İşlemler Silinemez !"));
    return {};
}

bool DeletePlannedMovements(TVorlindDB &db, const QList<int> &movementIds, bool backup,
                            QString *error)
{
    // The backup copies and the delete share one transaction, so a failed delete or commit leaves
    // no stray copies in CARIISLYEDEK.
    SqlQuery copy(db); // freed after the transaction ended
    Transaction transaction(db);
    if (!transaction.ok()) {
        *error = TranslateText(QStringLiteral("Veritabanı işlemi başlatılamadı"));
        return false;
    }
    if (backup) {
        const QString columns = QString::fromLatin1(kBackupColumns);
        if (!copy.prepare(QStringLiteral("INSERT INTO CARIISLYEDEK (") + columns
                          + QStringLiteral(") SELECT ") + columns
                          + QStringLiteral(" FROM CARIISL WHERE CARIISLID = ?"))) {
            *error = copy.failure().text;
            return false;
        }
        // Each row is backed up once, even when its id repeats in movementIds.
        QList<int> copied;
        for (const int id : movementIds) {
            if (copied.contains(id))
                continue;
            copied.append(id);
            // If the id matches no row, the INSERT ... SELECT inserts nothing and is not treated
            // as an error here.
            if (!copy.execPrepared({id})) {
                *error = copy.failure().text;
                return false;
            }
        }
    }
    // Runs before the commit, after all backups are written.
    if (!DeleteMovements(db, movementIds, error))
        return false;
    if (!transaction.commit()) {
        *error = TranslateText(QStringLiteral("Silme tamamlanamadı (COMMIT)"));
        return false;
    }
    return true;
}
