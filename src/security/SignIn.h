#pragma once

#include <QDateTime>
#include <QHash>
#include <QString>

class TVorlindDB;

// Sign-in of a user against USER, and the session it fills.

// "", "TR" and "TURKISH" mean Turkish ("tr"); other codes stay as chosen.
QString NormalizeLanguageCode(const QString &code);
// The language proposed for a user code (USER.DIL).
QString LanguageOfUser(const QString &code);

// Prepares the dialog: the one-time USER upgrade, the access row of the ending session, and a
// signed-out session.
void PrepareSignIn();
void SignOut();

enum class SignInField { None, Code, Password };

struct SignInOutcome
{
    bool ok = false;
    SignInField field = SignInField::None; // where the user has to correct
    QString message;                       // the error to show
    bool mustChangePassword = false;       // signed in with the temporary password
};

// Checks code and password and fills the session. An empty USER table gets the group GENEL and
// the user S (no password) first, and S signs in.
SignInOutcome SignIn(const QString &code, const QString &password, const QString &language);

// After a database switch: the signed-in user is looked up again in the new database (same
// code and stored password, or no password). A row refreshes the group, name and level; false
// when the user does not exist there (the caller signs in again).
bool RecheckSessionUser();

// The access row (ERISIM) of the session's user: "A" signed in, "P" sign-in dialog opened.
void RecordAccess(const QString &status);
// The access row of one user on a connection: changed, or made once when the user has none.
bool RecordAccessRow(TVorlindDB &db, int userId, int branchId, const QString &status,
                     const QDateTime &when, QString *error);

// The first users of an empty USER table: the group GENEL and the user S (no password, language
// `language`). Two workstations starting at once make them once: the work runs under a shared
// lock, each row is inserted only when absent, and the unique key of KODU stops a double.
// `created` tells whether this call made them.
bool CreateFirstUsers(TVorlindDB &db, const QString &language, bool *created, QString *error);

// The last user code signed in at this workstation, proposed by the dialog.
QString LastUserCode();

struct PasswordChangeOutcome
{
    bool changed = false;
    SignInField field = SignInField::None; // where the user has to correct
    QString message;                       // empty when changed or when the user declined
};
// Password change of a user; asks for confirmation before it changes anything. The new
// password is stored as a hash and never written to the audit row.
PasswordChangeOutcome ChangePassword(const QString &code, const QString &oldPassword,
                                     const QString &newPassword, const QString &repeat);

// After five wrong sign-ins in a row for one code the next try waits a few seconds.
class SignInThrottle
{
public:
    static constexpr int FreeAttempts = 5;
    static constexpr int WaitSeconds = 5;

    void recordFailure(const QString &code, const QDateTime &when);
    void recordSuccess(const QString &code);
    // Seconds left before the code may be tried again (0: at once).
    int secondsToWait(const QString &code, const QDateTime &now) const;

private:
    struct State
    {
        int failures = 0;
        QDateTime last;
    };
    QHash<QString, State> m_states;
};
