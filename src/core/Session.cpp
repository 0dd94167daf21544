/*
 * Defines the session-wide globals with their start values. ResetSession puts each one back to the
 * same value it is defined with here.
 */
#include "core/Session.h"

QString ProgramName = ProgramNameDefault;
DatabaseBackend Backend = DatabaseBackend::SQLite;
bool SqlServerMode = false;
QString ServerName;
QString LoginName;
QString LoginPassword;
QString DatabaseName;
int UserLevel = 0;
QString LanguageCode = QStringLiteral("tr");
bool TranslationActive = false;
QString BranchFilter;
bool TabbedForms = true;
bool KeepConfigInMemory = false;
// Kept as text; TFSDM::createSession sets it to "1000" again at each session creation.
QString StandardListSize = QStringLiteral("1000");
QString NoRightMessage;
QString BranchName;
QString BranchList;
QString RprFolder = QStringLiteral("RPR");
QString Fr3Folder = QStringLiteral("FR3");
QString FrfFolder = QStringLiteral("FRF");

// A global added above needs its reset here as well, or its value outlives a database switch.
void ResetSession()
{
    ProgramName = ProgramNameDefault;
    Backend = DatabaseBackend::SQLite;
    SqlServerMode = false;
    ServerName.clear();
    LoginName.clear();
    LoginPassword.clear();
    DatabaseName.clear();
    UserLevel = 0;
    LanguageCode = QStringLiteral("tr");
    TranslationActive = false;
    BranchFilter.clear();
    TabbedForms = true;
    KeepConfigInMemory = false;
    StandardListSize = QStringLiteral("1000");
    NoRightMessage.clear();
    BranchName.clear();
    BranchList.clear();
    RprFolder = QStringLiteral("RPR");
    Fr3Folder = QStringLiteral("FR3");
    FrfFolder = QStringLiteral("FRF");
}
