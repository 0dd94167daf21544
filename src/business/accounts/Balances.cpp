/*
 * Sums debit and credit columns into balances, either over the rows of a data set or with one SQL
 * aggregate query, and deletes every row of a detail data set in one transaction. The data-set
 * routines share totalsOf, which opens a closed data set through OpenedForRoutine and closes it
 * again on return or on a thrown error. All of them give 0 or an empty text while
 * FSDM->DeletingItems is set, a flag DeleteDetails raises for its own run. Amounts go through
 * MoneyOf into Decimal so sums stay exact; only the final balance becomes a double.
 */
#include "business/accounts/Balances.h"

#include "core/Prompts.h"
#include "core/SDM.h"
#include "core/Translate.h"
#include "core/dataset/DDSet.h"
#include "core/dataset/SaveTransaction.h"
#include "core/db/SqlDialect.h"
#include "core/db/SqlQuery.h"
#include "core/db/Statements.h"
#include "core/db/VorlindDB.h"

#include <utility>

namespace {

// With no FSDM the flag counts as unset and the routines compute normally.
bool deletingItems()
{
    return FSDM && FSDM->DeletingItems;
}

// Opens a closed data set for the time of a routine and closes it again.
class OpenedForRoutine
{
public:
    // m_opened records whether this object did the opening, so an already active data set is left
    // open afterwards; if opening fails the constructor throws, the destructor never runs and
    // nothing is closed.
    explicit OpenedForRoutine(TDDSet &dataSet)
        : m_dataSet(dataSet)
        , m_opened(!dataSet.isActive())
    {
        if (m_opened && !dataSet.open())
            throw EException(dataSet.lastError().text);
    }
    ~OpenedForRoutine()
    {
        if (m_opened)
            m_dataSet.close();
    }

private:
    TDDSet &m_dataSet;
    bool m_opened;
};

// One pass's sums; for example 150.00 debit and 40.25 credit give a balance of 109.75.
struct Totals
{
    Decimal debit;
    Decimal credit;
    Decimal balance() const { return debit - credit; }
};

// Debit and credit totals over every row; with `onlyDebitsNotA` a row whose DEPTTUR is "A"
// counts no debit.
Totals totalsOf(TDDSet &dataSet, const QString &debitField, const QString &creditField,
                bool onlyDebitsNotA)
{
    // Opened first so the field indexes and recordCount below see the data set's rows; -1 marks a
    // column that was not asked for.
    OpenedForRoutine opened(dataSet);
    const int debit = dataSet.fieldByName(debitField)->index();
    const int credit = creditField.isEmpty() ? -1 : dataSet.fieldByName(creditField)->index();
    const int kind = onlyDebitsNotA ? dataSet.fieldByName(QStringLiteral("DEPTTUR"))->index() : -1;
    Totals totals;
    const int rows = dataSet.recordCount();
    for (int row = 0; row < rows; ++row) {
        // A row whose DEPTTUR is "A" still adds its credit; for example rows (100 debit, A) and
        // (50 debit, 20 credit, B) give debit 50, credit 20, balance 30.
        if (kind < 0 || dataSet.rowValue(row, kind).toString() != QLatin1String("A"))
            totals.debit += MoneyOf(dataSet.rowValue(row, debit));
        if (credit >= 0)
            totals.credit += MoneyOf(dataSet.rowValue(row, credit));
    }
    return totals;
}

// An empty name means no column to SQLBakiyeHesapla and is allowed; any other name must pass
// isPlainIdentifier before it is pasted into the SQL text.
bool plainOrEmpty(const QString &name)
{
    return name.isEmpty() || SqlDialect::isPlainIdentifier(name);
}

} // namespace

Decimal MoneyOf(const QVariant &value)
{
    if (value.isNull())
        return {};
    if (value.typeId() == QMetaType::QString)
        return Decimal::fromText(value.toString());
    return Decimal::fromDouble(value.toDouble());
}

QString CurrencyText(const Decimal &amount)
{
    // Two decimals from Decimal::toText, then " TL".
    return amount.toText(2) + QStringLiteral(" TL");
}

double BakiyeHesapla(TDDSet &dataSet, const QString &debitField, const QString &creditField)
{
    if (deletingItems())
        return 0;
    // The sum stays a Decimal until the single conversion to double here.
    return totalsOf(dataSet, debitField, creditField, false).balance().toDouble();
}

double BorcHesapla(TDDSet &dataSet, const QString &debitField, const QString &creditField)
{
    if (deletingItems())
        return 0;
    // Same sums as BakiyeHesapla, except that debits of rows whose DEPTTUR is "A" are left out.
    return totalsOf(dataSet, debitField, creditField, true).balance().toDouble();
}

QString BABHesapla(TDDSet &dataSet, const QString &debitField, const QString &creditField)
{
    if (deletingItems())
        return {};
    const Totals totals = totalsOf(dataSet, debitField, creditField, false);
    return QStringLiteral("Borç :") + CurrencyText(totals.debit) + QStringLiteral("  Alacak :")
           + CurrencyText(totals.credit) + QStringLiteral("  Bakiye :")
           + CurrencyText(totals.balance());
}

QString BorcHesapla2(TDDSet &dataSet, const QString &debitField, const QString &creditField)
{
    if (deletingItems())
        return {};
    return QStringLiteral("Bakiye : ")
           + CurrencyText(totalsOf(dataSet, debitField, creditField, false).balance());
}

QString MoneySumSql(const SqlDialect &dialect, const QString &expression)
{
    // SQLite gets PARATOPLAM( and every other backend SUM(; `expression` goes in unchanged, so it
    // must already be valid SQL for that backend.
    const QString function = dialect.backend() == DatabaseBackend::SQLite
                                 ? QStringLiteral("PARATOPLAM(")
                                 : QStringLiteral("SUM(");
    return function + expression + QLatin1Char(')');
}

double SQLBakiyeHesapla(const QString &table, const QString &debitField, const QString &condition,
                        const QString &creditField, const QVariantList &binds)
{
    // Names are checked before any SQL is built because they are concatenated into the statement;
    // `condition` is inserted as it stands and its values travel in `binds`.
    if (!SqlDialect::isPlainIdentifier(table) || !plainOrEmpty(debitField)
        || !plainOrEmpty(creditField)) {
        ReportError(QStringLiteral("Bakiye hesaplanamadı; geçersiz tablo ya da alan adı: ") + table
                    + QLatin1Char(' ') + debitField + QLatin1Char(' ') + creditField);
        return 0;
    }
    // With neither column there is nothing to sum, so no query runs.
    if (debitField.isEmpty() && creditField.isEmpty())
        return 0;
    TVorlindDB &db = *FSDM->DB;
    const SqlDialect &dialect = db.dialect();
    // A missing column becomes a literal NULL, so the SELECT always has two columns; for example
    // BORC with no credit builds "SELECT SUM([BORC]) AS TUTAR, NULL AS TUTAR2 FROM [T] WHERE ..."
    // on a non-SQLite backend.
    auto total = [&](const QString &field) {
        return field.isEmpty() ? QStringLiteral("NULL")
                               : MoneySumSql(dialect, QLatin1Char('[') + field + QLatin1Char(']'));
    };
    const QString sql = QStringLiteral("SELECT ") + total(debitField)
                        + QStringLiteral(" AS TUTAR, ") + total(creditField)
                        + QStringLiteral(" AS TUTAR2 FROM [") + table + QStringLiteral("] ")
                        + condition;
    SqlQuery query(db);
    // A query that ran but returned no row gives 0 without a report; only a recorded failure is
    // reported.
    if (!query.exec(sql, binds) || !query.next()) {
        if (query.failure().failed())
            ReportError(query.failure().text);
        return 0;
    }
    // A SUM over no matching rows comes back NULL, which MoneyOf counts as 0.
    const Decimal balance = MoneyOf(query.value(0)) - MoneyOf(query.value(1));
    query.finish();
    return balance.toDouble();
}

QString SQLBakiyeHesaplaBA(const QString &table, const QString &debitField,
                           const QString &condition, const QString &creditField,
                           const QVariantList &binds)
{
    // The sign is taken from the double that SQLBakiyeHesapla returns, so a rejected name or a
    // failed query (0) shows " "; for example -12.5 shows 12.50 in the Decimal's text followed by
    // " (A)".
    const Decimal balance
        = Decimal::fromDouble(SQLBakiyeHesapla(table, debitField, condition, creditField, binds));
    const QString suffix = balance.sign() > 0   ? QStringLiteral(" (B)")
                           : balance.sign() < 0 ? QStringLiteral(" (A)")
                                                : QStringLiteral(" ");
    return balance.abs().toText(2) + suffix;
}

bool DetailVar(TDDSet &detail)
{
    // After the message the answer is true, the same as when details exist.
    if (!detail.master()) {
        Prompts().showInfo(
            TranslateText(QStringLiteral("Master Source Yok, Detail Varmi Kontrol Edilemedi")));
        return true;
    }
    OpenedForRoutine opened(detail);
    return !detail.isEmpty();
}

bool DeleteDetails(TDDSet &detail, QString *error)
{
    if (!detail.master()) {
        Prompts().showInfo(TranslateText(QStringLiteral("Master Source Yok, Detail Silinemez")));
        return false;
    }
    OpenedForRoutine opened(detail);
    detail.recordCount();
    // Sets DeletingItems and restores its previous value on every return path, including errors,
    // so an outer run that already set the flag keeps it.
    struct Deleting
    {
        bool before = std::exchange(FSDM->DeletingItems, true);
        ~Deleting() { FSDM->DeletingItems = before; }
    } deleting;
    TSaveTransaction deletion(*detail.connection());
    if (!deletion.ok()) {
        if (error)
            *error = TranslateText(QStringLiteral("Veritabanı işlemi başlatılamadı"));
        return false;
    }
    deletion.enlist(detail);
    // Always deletes the first row until none are left, so the loop does not depend on where the
    // current record moves after a delete.
    while (!detail.isEmpty()) {
        detail.first();
        if (!detail.deleteRecord()) {
            if (error)
                *error = detail.lastError().text;
            deletion.rollback();
            return false;
        }
    }
    // When eBatchUpdates is set, UpdateBatch runs before the commit, and its failure rolls back
    // the whole deletion.
    if (detail.eBatchUpdates && !detail.UpdateBatch()) {
        if (error)
            *error = detail.lastError().text;
        deletion.rollback();
        return false;
    }
    // A failed commit gives false without writing `error`.
    return deletion.commit();
}

// The SQL text is ignored; rows are deleted one by one through DeleteDetails.
bool DeleteDetailsSQL(TDDSet &detail, const QString &, QString *error)
{
    return DeleteDetails(detail, error);
}
