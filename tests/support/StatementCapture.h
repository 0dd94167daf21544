#pragma once

#include "core/db/SqlQuery.h"
#include "core/db/Statements.h"

#include <QStringList>

#include <algorithm>

// Catches every statement run while it lives (through the statement file log's hook) and puts
// the program's own logs back when it ends. One at a time.
class StatementCapture
{
public:
    StatementCapture()
    {
        s_statements.clear();
        FileStatementLog = true;
        SetStatementLogHooks(&record, nullptr);
    }
    ~StatementCapture()
    {
        FileStatementLog = false;
        InstallStatementLogs();
    }
    StatementCapture(const StatementCapture &) = delete;
    StatementCapture &operator=(const StatementCapture &) = delete;

    const QStringList &statements() const { return s_statements; }
    void clear() { s_statements.clear(); }
    // How many statements name `text` (case not minded).
    int readsOf(const QString &text) const
    {
        return static_cast<int>(
            std::count_if(s_statements.cbegin(), s_statements.cend(), [&text](const QString &sql) {
                return sql.contains(text, Qt::CaseInsensitive);
            }));
    }

private:
    static void record(TVorlindDB &, const QString &sql, double) { s_statements.append(sql); }
    static inline QStringList s_statements;
};
