#pragma once

#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>
#include <QString>

// The stock sqlite3 command-line tool (Debian package sqlite3, scripts/install-deps), which
// knows none of the program's functions or collations.
struct StockSqliteRun
{
    bool found = false;
    int exitCode = -1;
    QString output; // standard output and errors
};

inline StockSqliteRun RunStockSqlite(const QString &file, const QString &sql)
{
    StockSqliteRun run;
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (tool.isEmpty())
        return run;
    run.found = true;
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(tool, {QStringLiteral("-bail"), file, sql});
    if (!process.waitForFinished(60000))
        return run;
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.output = QString::fromUtf8(process.readAll()).trimmed();
    return run;
}

// The stock tool's integrity check of the file passes.
inline void ExpectStockToolFindsTheFileIntact(const QString &file)
{
    const StockSqliteRun check = RunStockSqlite(file, QStringLiteral("PRAGMA integrity_check;"));
    ASSERT_TRUE(check.found) << "the sqlite3 tool is missing: run scripts/install-deps";
    EXPECT_EQ(check.output, QStringLiteral("ok"));
}
