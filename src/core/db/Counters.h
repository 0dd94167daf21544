#pragma once

#include <QString>

class TVorlindDB;

// A number drawn from SAYACLAR: the value handed out, or the error that stopped the draw.
struct CounterDraw
{
    int value = 0;
    bool ok = false;
    QString error;
};

// Draws the next number of counter `name` in one transaction: the stored SIRANO is handed out
// and raised by one with a single UPDATE that returns it, so two connections never get the
// same number. A missing counter starts at MAX(seedColumn) + 1 of seedTable (1 when the table is
// empty) when a seed column is given, else at 1; it is stored as the value + 1. Inside the
// caller's transaction too, a counter another connection creates at the same moment is taken
// as found.
CounterDraw DrawCounter(TVorlindDB &db, const QString &name, const QString &seedTable = {},
                        const QString &seedColumn = {});

// The text shown when a counter cannot be drawn.
QString CounterErrorText(const QString &error);

// The next value of a named counter on `db` (FSDM->DB when null); errors go to ReportError and
// give the value reached (0).
int NextCounter(const QString &name, TVorlindDB *db = nullptr);
