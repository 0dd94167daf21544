#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QApplication;
class QCoreApplication;
class QElapsedTimer;
class TVorlindDB;

// The start of a benchmark's main(): the application object, the local time zone cached as the
// shared data module caches it. A benchmark with windows runs offscreen unless a platform is
// set, and `look` (e.g. ApplyProgramLook) dresses its windows as the program's.
std::unique_ptr<QCoreApplication> StartBench(int &argc, char **argv);
std::unique_ptr<QApplication> StartWidgetBench(int &argc, char **argv, void (*look)() = nullptr);

// The sizes a run measures, from $BENCH_SIZE: "small", "moderate" (the default) or "large".
enum class BenchSize { Small, Moderate, Large };
BenchSize SelectedBenchSize();
const char *BenchSizeName(BenchSize size);
// A row count of a benchmark at the selected size: a tenth of `moderate` for a small run,
// `moderate` otherwise (the large sizes are the office benchmark's own).
int ScaledRows(int moderate);

// One line that scripts/run-bench gathers into its table, beside the benchmark's own text:
// "RESULT|backend|scenario|size|ours ms|raw ms".
void ReportResult(const char *backend, const QString &scenario, const QString &size, double oursMs,
                  double rawMs);
// A row count as the table shows it: 1 000 000 gives "1M", 10 000 "10k".
QString RowsText(qint64 rows);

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

// One backend's run on a shared data module of its own: the throwaway database `name` is opened,
// `create` fills it (an error text, empty on success), `measure` runs with the backend's name,
// and a PostgreSQL database is dropped afterwards. False when the database could not be made.
bool RunOnBenchDatabase(bool postgres, const QString &server, const QString &folder,
                        const QString &name, const std::function<QString(TVorlindDB &)> &create,
                        const std::function<void(const char *backend, TVorlindDB &)> &measure);

// Creates the company database `name` from the shipped script in `folder` (SQLite) or on the
// PostgreSQL server "host:port", opens it as the program does (statements may run an hour,
// for loading millions of rows) and hands it to `run`, then drops it. False when the
// database could not be made or opened (said on stderr) or when `run` says so.
bool RunOnCompanyDatabase(bool postgres, const QString &server, const QString &folder,
                          const QString &name,
                          const std::function<bool(const char *backend, TVorlindDB &)> &run);

// The median of measured times.
double MedianOf(std::vector<double> values);
// Runs `run` on SQLite in a throwaway folder, then on the PostgreSQL server "host:port" of
// $DEREVOZIRA_TEST_PG when one is set. The exit code: 0 when every run succeeded.
int RunOnBenchBackends(
    const std::function<bool(bool postgres, const QString &server, const QString &folder)> &run);

// Milliseconds since `timer` started.
double MillisecondsOf(const QElapsedTimer &timer);
// A memory figure of the process from /proc/self/status in kB ("VmHWM:" the peak since the
// last reset, "VmRSS:" now); -1 when it cannot be read.
long MemoryKb(const QByteArray &key);
// Starts the peak ("VmHWM:") again from the memory in use now.
void ResetPeakMemory();

// The two table sizes a list benchmark compares, to show whether a list's first screen grows
// with its table: for 10 000 and then ScaledRows(1 000 000) rows, a run of RunOnBenchDatabase on
// the database `name` + "_" + rows whose BENCH_LISTE holds that many rows, readied further by
// `prepare` when given; `measure` takes the row count. False when a database could not be made.
bool RunOnBenchSizes(
    bool postgres, const QString &server, const QString &folder, const QString &name,
    const std::function<QString(TVorlindDB &)> &prepare,
    const std::function<void(const char *backend, TVorlindDB &, int rows)> &measure);
// The tables a standard form reads as it opens: its settings (CONFIG) and its design row
// (FORMLAR). Empty error text on success.
QString CreateFormTables(TVorlindDB &db);
