/*
 * Demo company start-up and test helpers. UseDemoCompany points the program at the SQLite demo
 * file. PrepareDemoStart gives an opened demo database its first users and, when it has no
 * members, sample data. SignInToDemoCompany signs in once without a dialog. RunDemoDataCommand and
 * ScheduleScreenshot are run-and-exit modes that report through an exit code.
 */
#include "program/DemoStart.h"

#include "business/demo/DemoCompany.h"
#include "core/Prompts.h"
#include "core/SDM.h"
#include "core/Session.h"
#include "core/Translate.h"
#include "core/schema/DatabaseCreation.h"
#include "core/settings/ConnectionSettings.h"
#include "security/SignIn.h"
#include "security/ui/Login.h"
#include "stdforms/ui/FormOpeners.h"

#include <QApplication>
#include <QMainWindow>
#include <QTimer>

#include <cstdio>

namespace {

// Set on the first attempt, successful or not, so automatic sign-in happens at most once per run.
bool g_autoSignInDone = false;

} // namespace

// If CreateDatabaseFromScript fails, false is returned with its error; on success the file becomes
// the only positional parameter, with the SQLite backend.
bool UseDemoCompany(QString *error)
{
    Backend = DatabaseBackend::SQLite;
    const QString file = CompanyDatabaseFile(DemoCompanyCode);
    if (!CreateDatabaseFromScript(DemoCompanyCode, file, error))
        return false;
    SetCommandLineParameters({file}, DatabaseBackend::SQLite);
    return true;
}

int RunDemoDataCommand(TVorlindDB &db)
{
    OfficeDataOptions options;
    // Progress lines look like " 40% step" and are flushed at once, so they appear while the fill
    // runs.
    options.progress = [](const QString &step, int percent) {
        std::printf("%3d%% %s\n", percent, qPrintable(step));
        std::fflush(stdout);
    };
    // A failure prints its error on stderr and gives exit code 1; success prints the summary on
    // stdout and gives 0.
    const OfficeDataResult result = FillDemoCompany(db, DatabaseName, options);
    if (!result.ok) {
        std::fprintf(stderr, "%s\n", qPrintable(result.error));
        return 1;
    }
    std::printf("%s\n", qPrintable(OfficeDataSummary(result.counts)));
    return 0;
}

void PrepareDemoStart(TVorlindDB &db)
{
    if (!IsDemoCompanyName(DatabaseName))
        return;
    // The first users (group GENEL, user S without a password), as the first sign-in of every
    // new database makes them, so that the demo signs in without a question.
    bool created = false;
    QString error;
    // A failure to create the users is shown but does not stop the sample data step.
    if (!CreateFirstUsers(db, QStringLiteral("TR"), &created, &error))
        ShowError(error);
    // Sample data is written only into a company with no members yet, so reopening the demo does
    // not fill it twice.
    if (MemberCountOf(db) != 0)
        return;
    ShowWaitForm(TranslateText(QStringLiteral("Örnek şirket verileri hazırlanıyor...")));
    const OfficeDataResult result = FillDemoCompany(db, DatabaseName);
    HideWaitForm();
    if (!result.ok)
        ShowError(result.error);
}

bool SignInToDemoCompany(QWidget *mainWindow)
{
    if (!g_autoSignInDone && IsDemoCompanyName(DatabaseName)) {
        g_autoSignInDone = true;
        PrepareSignIn();
        // The demo user has no password, as every new database's first user; once it is given
        // one, the dialog asks for it.
        if (SignIn(QStringLiteral("S"), QString(), LanguageCode).ok)
            return true;
    }
    // Reached for a non-demo name, on any later call, or when the passwordless sign-in fails.
    return RunSignIn(mainWindow);
}

void ScheduleScreenshot(QMainWindow *window, const QString &file)
{
    // Polls every 200 ms until FSDM->SignedIn. Then the timer deletes itself, TFDTSozlesme2 opens,
    // and 1.5 s later the window picture is saved to `file`. The program exits with 0 when the
    // picture is saved, 1 otherwise.
    auto *signedIn = new QTimer(window);
    QObject::connect(signedIn, &QTimer::timeout, window, [window, file, signedIn] {
        if (!FSDM->SignedIn)
            return;
        signedIn->deleteLater();
        OpenStdForm(QStringLiteral("TFDTSozlesme2"), 0, QString(), false);
        QTimer::singleShot(1500, window, [window, file] {
            const bool saved = window->grab().save(file);
            std::fprintf(saved ? stdout : stderr, "%s: %s\n", qPrintable(file),
                         saved ? "kaydedildi" : "kaydedilemedi");
            QCoreApplication::exit(saved ? 0 : 1);
        });
    });
    signedIn->start(200);
}
