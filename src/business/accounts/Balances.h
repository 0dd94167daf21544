#pragma once

#include "core/Money.h"

#include <QString>
#include <QVariant>
#include <QVariantList>

class SqlDialect;
class TDDSet;

// The balance routines of the ledger. Amounts are added as exact decimals (Money.h), so a sum
// over any number of rows is right to the cent; a balance is debit minus credit.

// An amount as read from the database (a number, or a decimal text), as an exact decimal; NULL
// counts 0.
Decimal MoneyOf(const QVariant &value);

// The data-set routines: every row of the data set (read to the end; a closed data set is
// opened and closed again), without moving its current record. A field name that is not a
// field of the data set raises EException. While FSDM->DeletingItems is set they give 0 (or an
// empty text).
//
// Debit minus credit over every row; an empty credit name counts no credit.
double BakiyeHesapla(TDDSet &dataSet, const QString &debitField, const QString &creditField = {});
// As BakiyeHesapla, but a row's debit counts only when its field DEPTTUR is not "A".
double BorcHesapla(TDDSet &dataSet, const QString &debitField, const QString &creditField);
// "Borç :" + debit total + "  Alacak :" + credit total + "  Bakiye :" + balance, each as
// currency with 2 decimals ("1.234,50 TL").
QString BABHesapla(TDDSet &dataSet, const QString &debitField, const QString &creditField);
// "Bakiye : " + the balance as currency with 2 decimals.
QString BorcHesapla2(TDDSet &dataSet, const QString &debitField, const QString &creditField);
// An amount as currency with 2 decimals: "1.234,50 TL".
QString CurrencyText(const Decimal &amount);

// The SUM of an amount column, written so that every backend adds exactly (SQLite adds in the
// program's decimals, the others add NUMERIC values).
QString MoneySumSql(const SqlDialect &dialect, const QString &expression);

// Debit total minus credit total of `table` (a table or view) under `condition` (a text of the
// program such as "WHERE CARIID = ?", whose values come in `binds`). An empty field name counts
// 0. Table and field names must be plain names; anything else, and a failing query, is
// reported (ReportError) and gives 0.
double SQLBakiyeHesapla(const QString &table, const QString &debitField, const QString &condition,
                        const QString &creditField, const QVariantList &binds = {});
// SQLBakiyeHesapla as a number with 2 decimals followed by " (B)" when positive, " (A)" when
// negative (the absolute value shown) and " " at zero.
QString SQLBakiyeHesaplaBA(const QString &table, const QString &debitField,
                           const QString &condition, const QString &creditField,
                           const QVariantList &binds = {});

// Whether a detail data set (one with a master link) has rows: a closed one is opened and
// closed again. Without a master link it says "Master Source Yok, Detail Varmi Kontrol
// Edilemedi" and answers yes.
bool DetailVar(TDDSet &detail);
// Deletes every row of a detail data set, all or none in one transaction, while
// FSDM->DeletingItems is set. Without a master link it says "Master Source Yok, Detail
// Silinemez" and deletes nothing. False, with the reason in `error`, when a row was refused.
bool DeleteDetails(TDDSet &detail, QString *error = nullptr);
// The same; the text is not used.
bool DeleteDetailsSQL(TDDSet &detail, const QString &unused, QString *error = nullptr);
