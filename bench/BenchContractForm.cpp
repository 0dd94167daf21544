// Opening the contract form on 2 500 and on 250 000 contracts of 200 000 members (each with its
// current account) and 500 salespeople, against the raw database reading the rows of the first
// screen with the names of their members, salespeople, statuses and property types joined in.
//
// - first screen data: the list opened and every cell of the rows on screen asked of the grid's
//   model, as painting asks (the names are read by key for those rows);
// - first screen window: the form made, shown and painted (its tool bars, both record tabs and
//   their lookups made), then the rows counted on the server for the record counter (off the
//   window, which does not wait for it).

#include "LargeData.h"

#include "business/contracts/ui/ContractForms.h"
#include "business/contracts/ui/DTSozlesme2.h"
#include "business/members/ui/MemberForms.h"
#include "business/rooms/ui/RoomForms.h"
#include "business/shared/DataModule.h"
#include "core/Formats.h"
#include "core/SDM.h"
#include "core/Session.h"
#include "core/db/SqlQuery.h"
#include "core/schema/DatabaseCreation.h"
#include "core/settings/ConnectionSettings.h"
#include "core/settings/DataFiles.h"
#include "core/settings/Paths.h"
#include "stdforms/ui/ProgramLook.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QThreadPool>

#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int kMembers = 200000;
constexpr int kStaff = 500;
constexpr int kFewContracts = 2500;
constexpr int kManyContracts = 250000;
constexpr int kScreenRows = 30;
constexpr int kFirstBlock = 50; // the rows a list reads when it opens
constexpr int kRepetitions = 21;

QString fillStatement(int first, int last, const QString &insert, const QString &select)
{
    return QStringLiteral("WITH RECURSIVE S(N) AS (SELECT %1 UNION ALL SELECT N + 1 FROM S "
                          "WHERE N < %2) %3 %4 FROM S")
        .arg(first)
        .arg(last)
        .arg(insert, select);
}

// Members with their accounts, salespeople and property types.
QString fillPeople(TVorlindDB &db)
{
    const SqlDialect &d = db.dialect();
    const QString name
        = d.concat({QStringLiteral("'Üye '"), QStringLiteral("CAST(N AS VARCHAR(12))")});
    const QStringList statements{
        fillStatement(1, kMembers,
                      QStringLiteral("INSERT INTO KPM_CARI (CARIID, KODU, TIP, UNVANI)"),
                      QStringLiteral("SELECT N, CAST(N AS VARCHAR(12)), 'CARI', ") + name),
        fillStatement(1, kMembers,
                      QStringLiteral("INSERT INTO MISAFIR (MID, AD, SOYAD, VATNO, DEREVOZIRA, "
                                     "CARIID)"),
                      QStringLiteral("SELECT N, 'Üye', CAST(N AS VARCHAR(12)), "
                                     "CAST(10000000000 + N AS VARCHAR(12)), 1, N")),
        fillStatement(1, kStaff, QStringLiteral("INSERT INTO DTPERSONEL (ID, AD, SOYAD)"),
                      QStringLiteral("SELECT N, 'Satış', CAST(N AS VARCHAR(12))")),
        fillStatement(1, 5,
                      QStringLiteral("INSERT INTO DTODATIP (ID, ADI, PESINFIYATI, "
                                     "TAKSITLIFIYATI)"),
                      QStringLiteral("SELECT N, ")
                          + d.concat({QStringLiteral("'Tip '"), QStringLiteral("CAST(N AS "
                                                                               "VARCHAR(2))")})
                          + QStringLiteral(", 90000, 120000")),
    };
    SqlQuery query(db);
    for (const QString &sql : statements) {
        if (!query.exec(sql))
            return query.failure().text;
    }
    return {};
}

// Contracts `first` to `last`: spread over the members and salespeople, every 50th cancelled.
QString fillContracts(TVorlindDB &db, bool postgres, int first, int last)
{
    const SqlDialect &d = db.dialect();
    SqlQuery query(db);
    const QString sql = fillStatement(
        first, last,
        QStringLiteral("INSERT INTO DTKONTRAT2 (KONTRATID, UYEID, SATICIID, DTODATIPID, "
                       "KONTRATNO, DOSYANO, KONTRATTARIH, SATISFIYAT, SATISDOVIZ, DURUMID, "
                       "IPTAL, ODANO)"),
        QStringLiteral("SELECT N, (N * 7919) % %1 + 1, N % %2 + 1, N % 5 + 1, ")
                .arg(kMembers)
                .arg(kStaff)
            + d.concat({QStringLiteral("'S'"), QStringLiteral("CAST(N + 10000 AS VARCHAR(12))")})
            + QStringLiteral(", ")
            + d.concat({QStringLiteral("'D'"), QStringLiteral("CAST(N + 10000 AS VARCHAR(12))")})
            + QStringLiteral(", ") + d.dateLiteral(QDate(2024, 5, 1))
            + QStringLiteral(", 10800, 'TL', CASE WHEN N % 50 = 0 THEN -1 ELSE 0 END, "
                             "CASE WHEN N % 50 = 0 THEN 1 ELSE 0 END, "
                             "CAST(100 + N % 300 AS VARCHAR(5))"));
    if (!query.exec(sql))
        return query.failure().text;
    query.exec(postgres ? QStringLiteral("VACUUM ANALYZE") : QStringLiteral("ANALYZE"));
    return {};
}

double median(const std::function<double()> &once)
{
    std::vector<double> times;
    for (int i = 0; i < kRepetitions; ++i)
        times.push_back(once());
    return MedianOf(times);
}

// The rows of the first screen with every name joined in, each value turned into text: the
// columns on screen of the rows on screen, or every column of the first block the list reads.
double rawFirstScreen(TVorlindDB &db, bool wholeBlock)
{
    volatile int sink = 0;
    const int rows = wholeBlock ? kFirstBlock : kScreenRows;
    const QString columns
        = wholeBlock ? QStringLiteral("K.*")
                     : QStringLiteral("K.KONTRATID, K.KONTRATNO, K.KONTRATTARIH, K.ODANO, "
                                      "K.SATISFIYAT, K.SATISDOVIZ, K.DOSYANO, K.FATID, "
                                      "K.VEKALETNO, K.KONTRATBITISTARIH, K.IPTAL");
    const QString sql = QStringLiteral("SELECT %1, M.ADSOYAD, P.ADSOYAD, T.ADI, D.DURUM "
                                       "FROM DTKONTRAT2 K "
                                       "LEFT JOIN VW_DTUYELOOKUP M ON M.MID = K.UYEID "
                                       "LEFT JOIN VW_DTPERSONELLOOKUP P ON P.ID = K.SATICIID "
                                       "LEFT JOIN DTODATIP T ON T.ID = K.DTODATIPID "
                                       "LEFT JOIN DTKONTRATDURUM D ON D.DURUMID = K.DURUMID "
                                       "ORDER BY K.KONTRATID DESC")
                            .arg(columns)
                        + db.dialect().limitClause(rows);
    QElapsedTimer timer;
    timer.start();
    QSqlQuery query(db.database());
    query.setForwardOnly(true);
    query.exec(sql);
    const int count = query.record().count();
    for (int row = 0; row < rows && query.next(); ++row) {
        for (int c = 0; c < count; ++c)
            sink = sink + query.value(c).toString().size();
    }
    return timer.nsecsElapsed() / 1e6;
}

// The list opened and the rows on screen asked of the grid's model, on a form made beforehand.
double formFirstScreenData()
{
    volatile int sink = 0;
    TFDTSozlesme2 form;
    QElapsedTimer timer;
    timer.start();
    form.Filitrele();
    QAbstractItemModel *model = form.DBG->model();
    const int rows = qMin(kScreenRows, model->rowCount());
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < model->columnCount(); ++column) {
            if (!form.DBG->isColumnHidden(column)) {
                sink = sink + model->index(row, column).data().toString().size();
                sink = sink + model->index(row, column).data(Qt::BackgroundRole).isValid();
            }
        }
    }
    const double elapsed = timer.nsecsElapsed() / 1e6;
    form.tDBG->close();
    return elapsed;
}

// The statements a window runs, caught through the statement file log (the catalogue's reads,
// kept per connection, are not among them); with DEREVOZIRA_BENCH_TRACE set, those of the last
// window are printed.
QStringList g_statements;

void recordStatement(TVorlindDB &, const QString &sql, double)
{
    g_statements.append(sql);
}

struct WindowTimes
{
    double made = 0; // the form's widgets made, nothing shown yet
    double painted = 0;
    double counted = 0;
    int statementsPainted = 0;
    int statementsCounted = 0;
};

WindowTimes formWindow()
{
    volatile int sink = 0;
    WindowTimes times;
    g_statements.clear();
    FileStatementLog = true;
    SetStatementLogHooks(&recordStatement, nullptr);
    QElapsedTimer timer;
    timer.start();
    {
        TFDTSozlesme2 form;
        times.made = timer.nsecsElapsed() / 1e6;
        form.resize(1280, 800);
        form.show();
        const QPixmap screen = form.grab();
        sink = sink + screen.width();
        times.painted = timer.nsecsElapsed() / 1e6;
        times.statementsPainted = static_cast<int>(g_statements.size());
        // The record counter's row count follows, counted off the window.
        QApplication::processEvents();
        QThreadPool::globalInstance()->waitForDone();
        QApplication::processEvents();
        times.counted = timer.nsecsElapsed() / 1e6;
        times.statementsCounted = static_cast<int>(g_statements.size());
        sink = sink + form.mnuRecInfo->text().size();
        form.close();
    }
    FileStatementLog = false;
    SetStatementLogHooks(nullptr, nullptr);
    return times;
}

struct Times
{
    double raw = 0;
    double rawBlock = 0;
    double data = 0;
    WindowTimes window;
};

Times measure(TVorlindDB &db)
{
    Times t;
    formFirstScreenData(); // fonts, styles and the catalogue are read once
    formWindow();
    t.raw = median([&db] { return rawFirstScreen(db, false); });
    t.rawBlock = median([&db] { return rawFirstScreen(db, true); });
    t.data = median(formFirstScreenData);
    std::vector<double> made, painted, counted;
    for (int i = 0; i < kRepetitions; ++i) {
        const WindowTimes w = formWindow();
        made.push_back(w.made);
        painted.push_back(w.painted);
        counted.push_back(w.counted);
    }
    const WindowTimes last = formWindow();
    if (qEnvironmentVariableIsSet("DEREVOZIRA_BENCH_TRACE")) {
        for (const QString &sql : std::as_const(g_statements))
            std::printf("    %s\n", qPrintable(sql.left(300)));
    }
    t.window = {MedianOf(made), MedianOf(painted), MedianOf(counted), last.statementsPainted,
                last.statementsCounted};
    return t;
}

void print(const char *backend, int contracts, const Times &t)
{
    std::printf("%-10s %7d contracts   raw: screen %6.3f ms, first block %6.3f ms   first screen "
                "data %7.3f ms (x%.2f screen, x%.2f block)   window painted %8.3f ms, with the "
                "row count %8.3f ms\n"
                "%-10s %7d contracts   window painted x%.2f screen, x%.2f block (%d statements, "
                "%.1f ms of it making the widgets); with the row count %d statements\n",
                backend, contracts, t.raw, t.rawBlock, t.data, t.data / t.raw, t.data / t.rawBlock,
                t.window.painted, t.window.counted, backend, contracts, t.window.painted / t.raw,
                t.window.painted / t.rawBlock, t.window.statementsPainted, t.window.made,
                t.window.statementsCounted);
    ReportResult(backend, QStringLiteral("contract list, first screen data"), RowsText(contracts),
                 t.data, t.raw);
    ReportResult(backend, QStringLiteral("contract window, first screen painted"),
                 RowsText(contracts), t.window.painted, t.raw);
    std::fflush(stdout);
}

// A company database made by the shipped script and opened as the program opens it.
bool openCompany(bool postgres, const QString &server, const QString &code, QString *error)
{
    Backend = postgres ? DatabaseBackend::PostgreSQL : DatabaseBackend::SQLite;
    SqlServerMode = postgres;
    ServerName = postgres ? server : QString();
    LoginName = postgres ? QStringLiteral("postgres") : QString();
    const QStringList parameters
        = postgres ? QStringList{code, server, LoginName} : QStringList{CompanyDatabaseFile(code)};
    if (postgres)
        MaintenanceRun(server, QStringLiteral("DROP DATABASE IF EXISTS %1").arg(code));
    if (!CreateDatabaseFromScript(code, parameters.first(), error))
        return false;
    SetCommandLineParameters(parameters, Backend);
    return true;
}

bool runBackend(bool postgres, const QString &server, const QString &folder)
{
    const char *name = postgres ? "PostgreSQL" : "SQLite";
    SetDataFolder(folder);
    InstallDataFiles();
    const QString code
        = QStringLiteral("benchcontracts_%1").arg(QCoreApplication::applicationPid());
    QString error;
    if (!openCompany(postgres, server, code, &error)) {
        std::fprintf(stderr, "%s: %s\n", name, qPrintable(error));
        return false;
    }
    Times few, many;
    {
        TFSDM sdm;
        if (!sdm.initialize(&error)) {
            std::fprintf(stderr, "%s: %s\n", name, qPrintable(error));
            return false;
        }
        UserLevel = 9;
        sdm.UserG = QStringLiteral("YONETIM");
        TabbedForms = false;
        // The people come before the business module, so its member trigger does not run for
        // each of them (their accounts are written here).
        error = fillPeople(*sdm.DB);
        if (error.isEmpty())
            error = fillContracts(*sdm.DB, postgres, 1, kFewContracts);
        if (!error.isEmpty()) {
            std::fprintf(stderr, "%s: %s\n", name, qPrintable(error));
            return false;
        }
        TFDM fdm;
        RegisterMemberForms();
        RegisterRoomForms();
        RegisterContractForms();
        few = measure(*sdm.DB);
        print(name, kFewContracts, few);
        error = fillContracts(*sdm.DB, postgres, kFewContracts + 1, kManyContracts);
        if (!error.isEmpty()) {
            std::fprintf(stderr, "%s: %s\n", name, qPrintable(error));
            return false;
        }
        many = measure(*sdm.DB);
        print(name, kManyContracts, many);
    }
    SetCommandLineParameters({});
    if (postgres)
        DropBenchDatabase(server, code);
    std::printf("%-10s 250 000 / 2 500 contracts:   raw x%.2f (block x%.2f)   first screen data "
                "x%.2f   window painted x%.2f   with the row count x%.2f\n\n",
                name, many.raw / few.raw, many.rawBlock / few.rawBlock, many.data / few.data,
                many.window.painted / few.window.painted, many.window.counted / few.window.counted);
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    const auto app = StartWidgetBench(argc, argv, ApplyProgramLook);
    std::printf(
        "The contract form's first screen on %d members and %d salespeople: median of %d "
        "runs.\nraw: one SELECT of the %d rows on screen (or of every column of the first %d "
        "rows the list reads) with the member, salesperson, property type and status names "
        "joined in, each value turned into text.\n\n",
        kMembers, kStaff, kRepetitions, kScreenRows, kFirstBlock);
    return RunOnBenchBackends(runBackend);
}
