#pragma once

#include <QDate>

// The lock date of a branch (-1: no branch): movements on or before it may not be changed.
// Stored in CONFIG as a day number; the first read stores yesterday.
QDate LockDate(int branchId);

// Day numbers as the configuration stores them: days since 30 December 1899.
int DayNumber(const QDate &date);
QDate DateOfDayNumber(int number);
