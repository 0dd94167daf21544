#pragma once

#include "core/db/SqlDialect.h"

#include <QString>
#include <QStringList>

// The ledger's objects in the database: the statement view QKPM_CARIISLEM, the indexes its
// lists read in order, and the SQL functions the ledger's queries call.
//
// QKPM_CARIISLEM, one list of account movements and invoices, the statement of every account:
//  1. A CARIISL row appears on its CARIID side as stored: ISLEMTURU 'CARIISL', KAYNAK 'CARIISL'.
//  2. A CARIISL row with a counter account (CARIID2 not NULL and not 0) appears a second time on
//     the CARIID2 side: CARIID and CARIID2 (with code, title and kind) change places, BORC and
//     ALACAK (and DBORC and DALACAK) change places; ISLEMTURU 'CARIISL2', KAYNAK 'CARIISL'.
//     CARIISLID is the movement's own id on both sides.
//  3. An invoice not cancelled (FIPTAL not 1) appears once on its CARIID: ISLEMTURU, KAYNAK and
//     ISLTUR 'FATURA', FATCOUNTER = FATID, CARIISLID = -FATID (never a movement id), EVRAKNO =
//     FATNO, GERCEKLESTI 1. A sale (any TUR but 1) has BORC = GTOPLAM; a purchase (TUR 1) has
//     ALACAK = GTOPLAM.
//  4. Amounts are never NULL (a missing amount counts 0) and ISLTUR is never NULL (''), so that
//     SUM(BORC-ALACAK) and ISLTUR<>'FATURA' count every row.
//  5. BABSNET = BORC - ALACAK; ODENEN = KAPANAN; GIRISCIKIS 'GIRIS' when BORC > 0, else 'CIKIS'.
//  6. KAYITID and YON name a row once: KAYITID is the id of the row's source (CARIISLID, or FATID
//     for an invoice), YON its side (0 the movement's own account, 1 its counter account,
//     2 an invoice). A statement is ordered by TARIH, KAYITID, YON; each side's rows come from an
//     index in that order, so a block of a long statement is read without sorting the rest.
// On SQL Server the view belongs to the front-office database and is left as it is there.
inline const QString StatementView = QStringLiteral("QKPM_CARIISLEM");
inline const QString StatementViewVersion = QStringLiteral("3");
QString StatementViewBody(const SqlDialect &dialect);
// The statement's order and the columns that name a row.
inline const QString StatementOrder = QStringLiteral("TARIH, KAYITID, YON");
inline const QStringList StatementKey{QStringLiteral("KAYITID"), QStringLiteral("YON")};

// The indexes a statement is read in order from (PostgreSQL; SQLite's indexes end in the row
// id already), replacing the two-column ones.
QStringList StatementIndexSql(const SqlDialect &dialect);

// SQL functions of the ledger's queries: PARAYUVARLA(amount) rounds as RoundMoney does,
// FN_AYISMI(month) gives the month's name ("Ocak") and FN_AYADI(month) the name behind its
// number ("01-Ocak"), which sorts by the calendar. SQLite registers them on every connection;
// on SQL Server they are created only where the database lacks them.
inline const QString MoneyRoundFunction = QStringLiteral("PARAYUVARLA");
inline const QString MonthNameFunction = QStringLiteral("FN_AYISMI");
inline const QString NumberedMonthFunction = QStringLiteral("FN_AYADI");
inline const QString LedgerFunctionVersion = QStringLiteral("1");
// The body of a PostgreSQL function (parameters, result and code), or the SQL Server statement
// that creates it when missing; empty on SQLite.
QString LedgerFunctionSql(const SqlDialect &dialect, const QString &function);
// A call of one of the functions as the dialect writes it: "dbo.PARAYUVARLA(X)" on SQL Server.
QString LedgerFunctionCall(const SqlDialect &dialect, const QString &function,
                           const QString &argument);

// Creates or upgrades all of the above on the company database (the business data module's
// start-up step).
void CreateLedgerSchema();
