#pragma once

#include <QString>

// The statement of a layout's query marker line, made ready to run. Both scans read SQL the way
// the server does: words inside string literals, quoted identifiers and comments are left alone.

// Every word "BUGUN" becomes `today` (the SQL literal of the program date).
QString ReplaceTodayKeyword(const QString &sql, const QString &today);

// Adds `condition` to every WHERE of the statement, subqueries included:
// "... WHERE A=1 OR B=2 ORDER BY X" becomes "... WHERE (condition) AND (A=1 OR B=2) ORDER BY X".
// A statement without WHERE is returned unchanged.
QString InsertWhereCondition(const QString &sql, const QString &condition);
