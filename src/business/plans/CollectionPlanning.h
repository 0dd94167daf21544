#pragma once

#include "core/dataset/SelectComposer.h"

#include <QDate>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

class SqlDialect;
class TVorlindDB;

// Collection planning: the movements of the cash desks and banks (rows of QKPM_CARIISLEM on
// their KASA or BANKA side) over a range of dates, their balances, and what may be done to
// them: realise, move to another date, delete. Each command checks every selected row first and
// then writes all of its rows in one transaction, or none.

// A row of the planning list as the commands read it.
struct PlanningRow
{
    int movementId = 0; // CARIISLID
    QDate date;         // TARIH
    bool realised = false;
    int integration = 0; // MUHFC
    QString kind;        // ISLEMTURU
    int branchId = -1;   // SUBEID; -1 for none
    QString text;        // how the row is named in a message
};

// The conditions of the list besides its date bar: the cash and bank side, only planned rows
// when asked, and only the rows `ownUserId` recorded (KYAPANID) when given.
BoundText PlanningListCondition(bool onlyPlanned, std::optional<int> ownUserId);

// The balance panel of a range.
struct PlanningBalance
{
    double opening = 0; // ONCEKIBAKIYE: debit minus credit before the first day
    double debit = 0;   // BORC within the range
    double credit = 0;  // ALACAK within the range
    double balance() const;
    double closing() const;
};
// Planned and realised rows alike of the cash and bank accounts up to the end of `last`, within
// the signed-in user's branches (`userBranchFilter`, made by the program) and the list's own
// filter (`userFilter`, values bound); nullopt with `error` when it cannot be read. Amounts to
// the cent.
std::optional<PlanningBalance> ReadPlanningBalance(TVorlindDB &db, const QDate &first,
                                                   const QDate &last, const BoundText &userFilter,
                                                   const QString &userBranchFilter, QString *error);
// "#,##0.00 YTL (B);#,##0.00 YTL (A);'-'": 1234.5 gives "1.234,50 YTL (B)", -2 gives
// "2,00 YTL (A)", 0 gives "-".
QString FormatPlanningAmount(double amount);

// A date typed as gg.aa.yyyy (also g.a.yyyy); nullopt for anything else.
std::optional<QDate> ParseTypedDate(const QString &text);

// Realising: a row already realised is left alone (empty answer, `skip` set); a row dated after
// today may not be realised yet ("İleri tarihli kayıtlar GERCEKLESTI olarak düzeltilemez.").
QString RealiseProblem(const PlanningRow &row, const QDate &today, bool *skip);
// GERCEKLESTI = 1 for every id in one transaction; false with `error` when any is refused.
bool RealiseMovements(TVorlindDB &db, const QList<int> &movementIds, QString *error);

// Moving a row to `newDate`: refused when the new date is on or before the branch's lock date,
// the row's date is before it, or a planned row would move into the past.
QString RedateProblem(const PlanningRow &row, const QDate &newDate, const QDate &lockDate,
                      const QDate &today);
// TARIH = newDate for every id in one transaction (VADE and ILKTARIH stay).
bool RedateMovements(TVorlindDB &db, const QList<int> &movementIds, const QDate &newDate,
                     QString *error);

// Why a row may not be deleted here; empty when it may: a realised row, a row of a past day, an
// integrated row, a row that is not an account movement, a row before the lock date.
QString PlanDeleteProblem(const PlanningRow &row, const QDate &today, const QDate &lockDate);
// Deletes the movements (each once, with its audit row) in one transaction, first copying each
// into CARIISLYEDEK when `backup`: all or none. False with `error`.
bool DeletePlannedMovements(TVorlindDB &db, const QList<int> &movementIds, bool backup,
                            QString *error);
