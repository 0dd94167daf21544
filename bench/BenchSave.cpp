// Saving a header with its lines as the standard form does (the header posted, the lines kept in
// the data set and sent with it in one save transaction that can give everything back), then
// changing every line once (each UPDATE comparing the old values of the changed columns),
// against raw prepared statements doing the same writes in one transaction.

#include "LargeData.h"

#include "core/Formats.h"
#include "core/dataset/DDSet.h"
#include "core/dataset/SaveTransaction.h"
#include "core/db/SqlQuery.h"
#include "core/db/VorlindDB.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// 200 lines per header.
constexpr int kLines = 200;
constexpr int kRepetitions = 9;

// work() runs before *ok is read, so each run is still executed and timed after an earlier
// failure, and ok stays false once any run has failed.
double millisecondsOf(const std::function<bool()> &work, bool *ok)
{
    QElapsedTimer timer;
    timer.start();
    *ok = work() && *ok;
    return timer.nsecsElapsed() / 1e6;
}

// BENCH_SATIR.BASNO references BENCH_BAS, so a header must exist before its lines are written;
// both saves keep that order.
bool createTables(TVorlindDB &db)
{
    const SqlDialect &d = db.dialect();
    SqlQuery query(db);
    return query.exec(
               QStringLiteral("CREATE TABLE BENCH_BAS (BASNO %1 NOT NULL PRIMARY KEY, "
                              "ADI %2)")
                   .arg(d.columnType(ColumnType::Integer), d.columnType(ColumnType::Text, 30)))
           && query.exec(QStringLiteral("CREATE TABLE BENCH_SATIR (SATIRNO %1 NOT NULL PRIMARY "
                                        "KEY, BASNO %1 NOT NULL REFERENCES BENCH_BAS (BASNO), "
                                        "ACIKLAMA %2 NOT NULL, TUTAR %3)")
                             .arg(d.columnType(ColumnType::Integer),
                                  d.columnType(ColumnType::Text, 30),
                                  d.columnType(ColumnType::Money)));
}

// Header `id` with its lines numbered from id * 1000, then every line's amount changed. (The keys
// are not counter-numbered: both sides write the same given numbers.)
bool rawSave(TVorlindDB &db, int id)
{
    QSqlDatabase sql = db.database();
    if (!sql.transaction())
        return false;
    QSqlQuery header(sql);
    header.prepare(QStringLiteral("INSERT INTO BENCH_BAS (BASNO, ADI) VALUES (?, ?)"));
    header.addBindValue(id);
    header.addBindValue(QStringLiteral("Fatura"));
    bool ok = header.exec();
    QSqlQuery line(sql);
    line.prepare(QStringLiteral(
        "INSERT INTO BENCH_SATIR (SATIRNO, BASNO, ACIKLAMA, TUTAR) VALUES (?, ?, ?, ?)"));
    // ok in the loop condition stops the writes at the first failed statement.
    for (int i = 0; ok && i < kLines; ++i) {
        line.addBindValue(id * 1000 + i);
        line.addBindValue(id);
        line.addBindValue(QStringLiteral("Satır %1").arg(i));
        line.addBindValue(i * 1.25);
        ok = line.exec();
    }
    QSqlQuery change(sql);
    change.prepare(QStringLiteral("UPDATE BENCH_SATIR SET TUTAR = ? WHERE SATIRNO = ?"));
    for (int i = 0; ok && i < kLines; ++i) {
        change.addBindValue(i * 2.5);
        change.addBindValue(id * 1000 + i);
        ok = change.exec();
    }
    // The comma operator rolls back and then yields false, so a failed run leaves neither header
    // nor lines and returns false whatever rollback returns.
    return ok ? sql.commit() : (sql.rollback(), false);
}

bool dataSetSave(TVorlindDB &db, int id)
{
    TDDSet header;
    header.setConnection(&db);
    header.eTableName = QStringLiteral("BENCH_BAS");
    // 1=0 matches no row, so opening reads nothing and the header starts empty for insert.
    header.eFilter = QStringLiteral("1=0");
    TDDSet lines;
    lines.setConnection(&db);
    lines.eTableName = QStringLiteral("BENCH_SATIR");
    lines.eBatchUpdates = true;
    // BASNO is never set on a line here, and the column is NOT NULL, so the lines can only be
    // saved with the value the master link on BASNO supplies.
    lines.setMasterLink(&header, QStringLiteral("BASNO"), QStringLiteral("BASNO"));
    if (!header.open() || !lines.open() || !header.insert())
        return false;
    header.setValue(QStringLiteral("BASNO"), id);
    header.setValue(QStringLiteral("ADI"), QStringLiteral("Fatura"));
    for (int i = 0; i < kLines; ++i) {
        if (!lines.append())
            return false;
        lines.setValue(QStringLiteral("SATIRNO"), id * 1000 + i);
        lines.setValue(QStringLiteral("ACIKLAMA"), QStringLiteral("Satır %1").arg(i));
        lines.setValue(QStringLiteral("TUTAR"), i * 1.25);
        if (!lines.post())
            return false;
    }
    // Both data sets are enlisted before anything is sent, so every write below belongs to the one
    // save transaction.
    TSaveTransaction save(db);
    save.enlist(header);
    save.enlist(lines);
    // The header is posted before the kept lines are sent, so the row they reference is written
    // first.
    if (!header.post() || !lines.UpdateBatch())
        return false;
    for (int i = 0; i < kLines; ++i) {
        // Rows are addressed by their order of appending, 0 to 199, matching i in the first loop.
        if (!lines.setCurrentRow(i) || !lines.edit())
            return false;
        lines.setValue(QStringLiteral("TUTAR"), i * 2.5);
        if (!lines.post())
            return false;
    }
    // The second UpdateBatch sends the 200 changes, and commit runs only if it succeeds.
    return lines.UpdateBatch() && save.commit();
}

bool runBackend(bool postgres, const QString &server, const QString &folder)
{
    const char *name = postgres ? "PostgreSQL" : "SQLite";
    const QString database
        = QStringLiteral("bench_%1_save").arg(QCoreApplication::applicationPid());
    bool ok = true;
    {
        // The inner block closes the connection before the PostgreSQL database is dropped below.
        TVorlindDB db(QStringLiteral("bench-save"));
        const QString error = OpenBenchDatabase(db, postgres, server, folder, database);
        if (!error.isEmpty() || !createTables(db)) {
            std::fprintf(stderr, "%s: %s\n", name, qPrintable(error));
            return false;
        }
        std::vector<double> raw;
        std::vector<double> dataSet;
        for (int run = 0; run < kRepetitions; ++run) {
            // Raw runs use the odd headers 1, 3, ... 17 and data-set runs the even headers 2, ...
            // 18, alternating, so keys never clash and neither side runs all its passes first.
            raw.push_back(millisecondsOf([&] { return rawSave(db, 1 + run * 2); }, &ok));
            dataSet.push_back(millisecondsOf([&] { return dataSetSave(db, 2 + run * 2); }, &ok));
        }
        const double r = MedianOf(raw);
        const double s = MedianOf(dataSet);
        std::printf("%-10s header + %d lines, then each line changed:   raw %7.2f ms   "
                    "data sets %7.2f ms (x%.2f)%s\n",
                    name, kLines, r, s, s / r, ok ? "" : "   FAILED");
        ReportResult(name, QStringLiteral("header and lines saved"), RowsText(kLines), s, r);
    }
    if (postgres)
        DropBenchDatabase(server, database);
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    const auto app = StartBench(argc, argv);
    std::printf("A record saved with its lines in one transaction: median of %d runs.\n"
                "raw: prepared QSqlQuery statements in one transaction; data sets: the header and "
                "its kept lines sent in one save transaction, each change compared with what was "
                "read.\n\n",
                kRepetitions);
    return RunOnBenchBackends(runBackend);
}
