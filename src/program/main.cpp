/*
 * Parses the command line first, so usage errors, help and version leave before any Qt object
 * exists. It then builds the application, sets the data folder and, for the demo company, points
 * the connection at its file. The database opens through the SDM, with a database-selection dialog
 * as the fallback. With "--demo-data" it fills the company and exits; otherwise it registers every
 * form opener, creates the main window and runs the event loop. Registrations made before the
 * window exist at its first command-state pass; later ones reach it through the registry notifier.
 */
#include "business/accounts/ui/AccountForms.h"
#include "business/contracts/ui/ContractForms.h"
#include "business/demo/DemoCompany.h"
#include "business/invoices/ui/InvoiceForms.h"
#include "business/members/ui/MemberForms.h"
#include "business/plans/ui/Plan.h"
#include "business/rooms/ui/RoomForms.h"
#include "business/shared/DataModule.h"
#include "core/Prompts.h"
#include "core/SDM.h"
#include "core/Session.h"
#include "core/settings/ConnectionSettings.h"
#include "core/settings/DataFiles.h"
#include "core/settings/Paths.h"
#include "core/ui/DatabaseDialog.h"
#include "currency/CurrencyStartup.h"
#include "program/CommandLine.h"
#include "program/Commands.h"
#include "program/DemoStart.h"
#include "program/shell/BusinessCommands.h"
#include "program/shell/CurrencyCommands.h"
#include "program/shell/MainCommandRegistry.h"
#include "program/shell/MainWindow.h"
#include "program/shell/StdFormCommands.h"
#include "program/shell/UserCommands.h"
#include "reports/ui/ReportWindows.h"
#include "stdforms/ui/ProgramLook.h"
#include "stdforms/ui/WidgetPrompts.h"
#include "translation/ui/Harvesting.h"
#include "translation/ui/TranslationCommands.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    const CommandLine options = ParseCommandLine(argc, argv);
    // A parse error prints the message, then the usage text, to stderr and exits with 2, apart
    // from the 0 of help and version.
    if (!options.error.isEmpty()) {
        std::fprintf(stderr, "%s\n\n%s", qPrintable(options.error), qPrintable(UsageText()));
        return 2;
    }
    if (options.help) {
        std::fputs(qPrintable(UsageText()), stdout);
        return 0;
    }
    if (options.version) {
        std::printf("derevozira %s\n", DEREVOZIRA_VERSION);
        return 0;
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("DerevOzira"));
    QApplication::setApplicationVersion(QStringLiteral(DEREVOZIRA_VERSION));
    ApplyProgramLook();
    WidgetPrompts prompts;
    SetPrompts(&prompts);

    ProgramName = QStringLiteral("DerevOzira");
    SetDataFolder(options.home.isEmpty() ? DefaultDataFolder() : options.home);
    InstallDataFiles();
    SetCommandLineParameters(options.parameters, options.backend);
    // The demo company is used for "--demo" or for "--demo-data" given with no company. For
    // example, "--demo-data" alone gives true; "--demo-data X" gives false and X is checked below.
    const bool demoCompany = options.demo || (options.demoData && options.parameters.isEmpty());
    // When demoData is set but demoCompany is not, the parameters are non-empty, so first() has an
    // element. A named company that is not a demo company ends with exit code 1.
    if (options.demoData && !demoCompany && !IsDemoCompanyName(options.parameters.first())) {
        std::fprintf(stderr, "%s\n", qPrintable(NotDemoCompanyText()));
        return 1;
    }
    if (demoCompany) {
        QString error;
        if (!UseDemoCompany(&error)) {
            ShowError(error);
            return 1;
        }
    }
    // Installed before sdm.initialize, which may need to ask the user for a database.
    SetDatabaseDialogOpener([] {
        TFDYSec dialog;
        return dialog.exec() == QDialog::Accepted;
    });

    TFSDM sdm;
    QString error;
    bool cancelled = false;
    // A cancelled database choice ends quietly with 0; a real failure shows the error and returns
    // 1.
    if (!sdm.initialize(&error, &cancelled)) {
        if (cancelled)
            return 0;
        ShowError(error);
        return 1;
    }
    RunCurrencyStartup();
    TFDM fdm;
    // Returns before any form is registered or window built, with the command's exit code.
    if (options.demoData)
        return RunDemoDataCommand(*sdm.DB);
    if (demoCompany)
        PrepareDemoStart(*sdm.DB);
    RegisterDataModuleForTranslation(&fdm);
    RegisterStandardFormCommands();
    RegisterTranslation();
    RegisterMemberForms();
    RegisterRoomForms();
    RegisterAccountForms();
    RegisterContractForms();
    RegisterPlanForm();
    RegisterCurrencyCommands();
    RegisterUserCommands();
    RegisterInvoiceForms();
    RegisterBusinessCommands();
    RegisterReportWindows();
    TFMain window;
    RegisterProgramCommands(&window);
    // Set after RegisterUserCommands, so for the demo company this handler replaces any that an
    // earlier registration set.
    if (demoCompany)
        SetSignInHandler(SignInToDemoCompany);
    window.showAtStart();
    // Scheduled only after the window is shown.
    if (!options.screenshot.isEmpty())
        ScheduleScreenshot(&window, options.screenshot);
    const int result = app.exec();
    // Clears the global prompt pointer before `prompts`, a local, is destroyed at return.
    SetPrompts(nullptr);
    return result;
}
