#pragma once

#include <QString>

#include <functional>
#include <vector>

class TVorlindDB;

// The benchmarks' large table BENCH_LISTE: an identity key and a few columns of each kind,
// filled with `rows` generated rows in one statement. Returns an error text, empty on success.
QString CreateBenchTable(TVorlindDB &db, int rows);

// A throwaway database for a benchmark run: an SQLite file in `folder`, or a new database on the
// PostgreSQL server "host:port" (user postgres). Empty error text on success.
QString OpenBenchDatabase(TVorlindDB &db, bool postgres, const QString &server,
                          const QString &folder, const QString &name);
// Removes a PostgreSQL database made by OpenBenchDatabase.
void DropBenchDatabase(const QString &server, const QString &name);
// Runs a statement on the PostgreSQL server's maintenance database; the error text, or empty.
QString MaintenanceRun(const QString &server, const QString &sql);

// The median of measured times.
double MedianOf(std::vector<double> values);
// Runs `run` on SQLite in a throwaway folder, then on the PostgreSQL server "host:port" of
// $DEREVOZIRA_TEST_PG when one is set. The exit code: 0 when every run succeeded.
int RunOnBenchBackends(
    const std::function<bool(bool postgres, const QString &server, const QString &folder)> &run);

// The two table sizes a list benchmark compares, to show whether a list's first screen grows
// with its table: for 10 000 and then 1 000 000 rows, a throwaway database named
// `name` + "_" + the process id + "_" + rows holds BENCH_LISTE, readied further by `prepare`
// (an error text, empty on success) when given, and `measure` runs on it. False after printing
// the error of a database that could not be made.
bool RunOnBenchSizes(bool postgres, const QString &server, const QString &folder,
                     const QString &name, const std::function<QString(TVorlindDB &db)> &prepare,
                     const std::function<void(TVorlindDB &db, int rows)> &measure);
