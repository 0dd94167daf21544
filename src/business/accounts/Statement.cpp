/*
 * Sets up the account statement data set with a running BAKIYE column, decides whether a statement
 * row may be deleted, and deletes a list of CARIISL movements in one transaction. The running
 * total lives in one RunningBalance shared by the data set's handlers: a beforeOpen handler resets
 * it and onCalcFields adds each row's debit minus credit as rows are calculated. Each row's
 * balance therefore depends on the order in which the statement's rows are calculated.
 */
#include "business/accounts/Statement.h"

#include "business/accounts/Balances.h"
#include "business/shared/IdFilter.h"
#include "business/shared/LedgerSchema.h"
#include "core/Formats.h"
#include "core/Translate.h"
#include "core/dataset/DDSet.h"
#include "core/dataset/TableCatalogue.h"
#include "core/db/Statements.h"
#include "core/db/VorlindDB.h"

#include <memory>

namespace {

// The running balance of one opening of the statement.
struct RunningBalance
{
    // Debit minus credit of the rows calculated so far; the three indexes stay -1 until the first
    // row of an opening.
    Decimal total;
    int debit = -1;
    int credit = -1;
    int balance = -1;
};

} // namespace

void SetUpStatement(TDDSet &statement, TVorlindDB &db)
{
    statement.eTableName = StatementView;
    // StatementOrder and the key are used only when the view has the first key column; otherwise
    // rows sort by date and movement id.
    if (ReadTableInfo(db, StatementView).hasColumn(StatementKey.first())) {
        statement.eOrder = StatementOrder;
        statement.setKeyFields(StatementKey);
    } else {
        statement.eOrder = QStringLiteral("TARIH, CARIISLID");
    }
    statement.addCalculatedField(QStringLiteral("BAKIYE"), FieldKind::Money);
    statement.beforeOpen.add([](TDDSet &ds) { BindIdTerms(ds); });
    auto running = std::make_shared<RunningBalance>();
    // Every open starts again from zero, so a reopened statement does not carry on the previous
    // total.
    statement.beforeOpen.add([running](TDDSet &) { *running = RunningBalance(); });
    statement.onCalcFields = [running](TDDSet &ds, QVariantList &row) {
        RunningBalance &r = *running;
        // Field indexes are looked up once per opening, on its first row, because the reset sets
        // balance back to -1.
        if (r.balance < 0) {
            r.debit = ds.fieldByName(QStringLiteral("BORC"))->index();
            r.credit = ds.fieldByName(QStringLiteral("ALACAK"))->index();
            r.balance = ds.fieldByName(QStringLiteral("BAKIYE"))->index();
        }
        // For example a row with debit 100 and then one with credit 30 show 100 and then 70.
        r.total += MoneyOf(row.at(r.debit)) - MoneyOf(row.at(r.credit));
        row[r.balance] = r.total.toDouble();
    };
}

QString StatementRowDeleteProblem(const StatementRow &row, const QDate &lockDate)
{
    // Only CARIISL rows may be deleted here.
    if (row.source != QLatin1String("CARIISL"))
        return TranslateText(QStringLiteral("Fatura satırları buradan silinemez; faturayı açıp "
                                            "siliniz."));
    if (lockDate.isValid() && row.date.isValid() && row.date < lockDate)
        return TranslateText(QStringLiteral("Kilit Tarihinden Önceki İşlemler Silinemez !"));
    return {};
}

bool DeleteMovements(TVorlindDB &db, const QList<int> &movementIds, QString *error)
{
    TDDSet movement;
    movement.setObjectName(QStringLiteral("tCariIsl"));
    movement.setConnection(&db);
    movement.eTableName = QStringLiteral("CARIISL");
    movement.eFilter = QStringLiteral("CARIISLID = :CARIISLID");
    Transaction transaction(db);
    if (!transaction.ok()) {
        *error = TranslateText(QStringLiteral("Veritabanı işlemi başlatılamadı"));
        return false;
    }
    QList<int> done;
    for (const int id : movementIds) {
        // A repeated id is deleted once.
        if (done.contains(id))
            continue;
        done.append(id);
        movement.close();
        movement.setParam(QStringLiteral("CARIISLID"), id);
        // An open that fails or finds no row ends the run before the commit.
        if (!movement.open() || movement.isEmpty()) {
            *error = movement.lastError().failed()
                         ? movement.lastError().text
                         : TranslateText(QStringLiteral(
                             "Kayıt bulunamadı; başka bir kullanıcı silmiş olabilir."));
            return false;
        }
        if (!movement.deleteRecord()) {
            *error = movement.lastError().text;
            return false;
        }
    }
    // Closed before the commit so the data set holds no open row at that point.
    movement.close();
    if (!transaction.commit()) {
        *error = TranslateText(QStringLiteral("Silme tamamlanamadı (COMMIT)"));
        return false;
    }
    return true;
}
