/*
 * Signs users in and out, keeping the session in FSDM fields and in globals such as UserLevel,
 * LanguageCode and the branch values. PrepareSignIn records the sign-out of whoever was signed in
 * and clears the session. SignIn then checks the code and password against [USER], creating the
 * first group and user when the table is empty, and upgrades an old clear password to its hash. It
 * then fills the session and records the access. RecheckSessionUser re-reads the session against
 * the stored password value, ChangePassword replaces a password through StoreUserPassword, and
 * SignInThrottle counts failed attempts per code.
 */
#include "security/SignIn.h"

#include "core/Formats.h"
#include "core/PasswordHash.h"
#include "core/Prompts.h"
#include "core/SDM.h"
#include "core/Session.h"
#include "core/SessionStatus.h"
#include "core/Translate.h"
#include "core/db/SqlQuery.h"
#include "core/db/Statements.h"
#include "core/db/VorlindDB.h"
#include "core/settings/Config.h"
#include "core/settings/HostInfo.h"
#include "core/settings/Paths.h"
#include "security/Passwords.h"

#include <QLocale>
#include <QSqlError>

namespace {

const QString kUpgradeSection = QStringLiteral("Guncelleme");

bool systemIsTurkish()
{
    return IsWindowsTurkish();
}

// Inserts a row unless one exists already; another workstation inserting the same row at the
// same moment is stopped by the unique key, which is no failure here.
bool insertWhenAbsent(SqlQuery &query, const QString &insertSelect, const QVariantList &binds,
                      bool *inserted, QString *error)
{
    // inserted is only ever raised, so one flag shared by several calls ends true when any of them
    // wrote a row.
    if (query.exec(insertSelect, binds)) {
        *inserted = *inserted || query.numRowsAffected() > 0;
        return true;
    }
    // A unique-key refusal counts as success but leaves inserted untouched, because the row exists
    // but was written elsewhere.
    if (query.failure().kind == SqlErrorKind::PrimaryKey)
        return true;
    *error = query.failure().text;
    return false;
}

void setReportFolders()
{
    // Turkish uses the plain folder names. Another language adds its lower-cased code; for
    // example, "EN" gives RPR_en, FR3_en and FRF_en.
    const QString suffix = TranslationActive ? QLatin1Char('_') + LanguageCode.toLower() : QString();
    RprFolder = QStringLiteral("RPR") + suffix;
    Fr3Folder = QStringLiteral("FR3") + suffix;
    FrfFolder = QStringLiteral("FRF") + suffix;
    for (const QString &folder : {RprFolder, Fr3Folder, FrfFolder})
        ProgramFolder(folder);
}

void applyLanguage(const QString &language)
{
    LanguageCode = NormalizeLanguageCode(language);
    TranslationActive = LanguageCode != QLatin1String("tr");
    FSDM->DB->eUserLang = LanguageCode;
    setReportFolders();
    NotifyLanguageChanged();
}

void checkMessages()
{
    // Off unless the setting is exactly "1". The check reads FSDM->User, so it must run after
    // SignIn sets it. A failed count is ignored, and only a positive count is shown.
    if (ReadConfig(QStringLiteral("Mesaj"), QStringLiteral("Login Yaptığında Mesajları Kontrol Et"),
                   QStringLiteral("0"))
        != QLatin1String("1"))
        return;
    SqlQuery query(*FSDM->DB);
    if (!query.exec(QStringLiteral("SELECT COUNT(*) FROM MESAJ WHERE ALAN = ? AND OKUNDU = 0"),
                    {FSDM->User})
        || !query.next())
        return;
    const int unread = query.value(0).toInt();
    if (unread > 0)
        Prompts().showInfo(QString::number(unread) + QLatin1Char(' ')
                           + TranslateText(QStringLiteral("Adet Okunmamış Mesajınız Var")));
}

bool isTemporaryPassword(const QString &entered)
{
    const QString temporary = ReadConfig(QStringLiteral("Sistem"), QStringLiteral("Geçici Şifre"), QString());
    // An unset temporary password or an empty entry never matches. The setting goes through
    // CheckPassword like a stored password.
    return !temporary.isEmpty() && !entered.isEmpty() && CheckPassword(temporary, entered).matches;
}

void upgradeUserTableOnce()
{
    // Runs once per configuration: the setting is written as "1" after the statements, whatever
    // their outcome.
    if (ReadConfig(kUpgradeSection, QStringLiteral("User Tablosu 4Guncellendi"), QStringLiteral("0"))
        != QLatin1String("0"))
        return;
    // Only SQL Server gets the added columns. On every backend, the four module flags that are
    // still NULL are set to 1.
    if (FSDM->DB->backend() == DatabaseBackend::SqlServer) {
        RunSQLQuiet(QStringLiteral("ALTER TABLE dbo.[USER] ADD USERID int NOT NULL IDENTITY (1, 1)"));
        RunSQLQuiet(QStringLiteral("ALTER TABLE dbo.[USER] ADD KPM tinyint "));
    }
    for (const char *flag : {"KPM", "ONBURO", "PERSONEL", "MUHASEBE"})
        RunSQLQuiet(QStringLiteral("UPDATE [USER] SET %1 = 1 WHERE %1 IS NULL").arg(QLatin1String(flag)));
    WriteConfig(kUpgradeSection, QStringLiteral("User Tablosu 4Guncellendi"), QStringLiteral("1"));
}

} // namespace

bool CreateFirstUsers(TVorlindDB &db, const QString &language, bool *created, QString *error)
{
    *created = false;
    error->clear();
    const QString flags = QStringLiteral("ONBURO, STOK, SANTRAL, POS, MUHASEBE, KPM, PERSONEL, "
                                         "RAPORLAR, SATINALMA, TEKNIK, SATIS");
    // The named exclusive section keeps two workstations from both finding [USER] empty and
    // seeding it. The NOT EXISTS guards and insertWhenAbsent cover a row that is inserted anyway.
    const bool ok = RunExclusively(db, QStringLiteral("DEREVOZIRA_ILK_KULLANICI"), [&] {
        SqlQuery query(db);
        if (!query.exec(QStringLiteral("SELECT 1 FROM [USER]"))) {
            *error = query.failure().text;
            return false;
        }
        if (query.next())
            return true; // another workstation was first
        query.finish();
        // The group GENEL (YGRUBU 1, level 7) is inserted first, and S then joins it as a user
        // (YGRUBU 0) with the given language. The && skips S when the group insert fails.
        return insertWhenAbsent(
                   query,
                   QStringLiteral("INSERT INTO [USER] (KODU, ADI, YETKISI, YGRUBU, SUBEID, ")
                       + flags
                       + QStringLiteral(") SELECT 'GENEL', 'GENEL', 7, 1, 1, 1, 1, 1, 1, 1, 1, 1, "
                                        "1, 1, 1, 1 WHERE NOT EXISTS (SELECT 1 FROM [USER] WHERE "
                                        "KODU = 'GENEL')"),
                   {}, created, error)
               && insertWhenAbsent(
                   query,
                   QStringLiteral("INSERT INTO [USER] (KODU, ADI, DIL, GRUBU, YETKISI, SUBEID, "
                                  "ONBURO, KPM, PERSONEL, YGRUBU) SELECT 'S', 'Supervisor', ?, "
                                  "'GENEL', 7, 1, 1, 1, 1, 0 WHERE NOT EXISTS (SELECT 1 FROM "
                                  "[USER] WHERE KODU = 'S')"),
                   {language}, created, error);
    });
    if (!ok && error->isEmpty())
        *error = QStringLiteral("İlk kullanıcı eklenemedi");
    return ok;
}

bool RecordAccessRow(TVorlindDB &db, int userId, int branchId, const QString &status,
                     const QDateTime &when, QString *error)
{
    // TARIH holds the date at midnight and SAAT holds the full moment; for example, 14:05 on a day
    // gives that day 00:00 and that day 14:05.
    const QVariantList values = {QDateTime(when.date(), QTime(0, 0)), when, branchId, status};
    SqlQuery query(db);
    // The row of the user is changed; a user without one gets it, once: when two workstations
    // sign the same user in at the same moment, the unique key refuses the second row and that
    // workstation changes the first.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!query.exec(QStringLiteral("UPDATE ERISIM SET TARIH = ?, SAAT = ?, SUBEID = ?, "
                                       "STATU = ? WHERE USERID = ?"),
                        values + QVariantList{userId})) {
            *error = query.failure().text;
            return false;
        }
        // An UPDATE that touched no row means the user has no row yet, so the INSERT is tried.
        if (query.numRowsAffected() > 0)
            return true;
        if (query.exec(QStringLiteral("INSERT INTO ERISIM (TARIH, SAAT, SUBEID, STATU, USERID) "
                                      "VALUES (?, ?, ?, ?, ?)"),
                       values + QVariantList{userId}))
            return true;
        // A unique-key refusal sends the loop round again, so the UPDATE now finds the row the
        // other workstation wrote.
        if (query.failure().kind != SqlErrorKind::PrimaryKey) {
            *error = query.failure().text;
            return false;
        }
    }
    return true;
}

QString NormalizeLanguageCode(const QString &code)
{
    const QString trimmed = code.trimmed();
    const QString upper = trimmed.toUpper();
    // An empty code, or TR or TURKISH in any case and spacing, becomes "tr"; any other code is
    // only trimmed and keeps its case.
    if (trimmed.isEmpty() || upper == QLatin1String("TR") || upper == QLatin1String("TURKISH"))
        return QStringLiteral("tr");
    return trimmed;
}

QString LanguageOfUser(const QString &code)
{
    SqlQuery query(*FSDM->DB);
    if (query.exec(QStringLiteral("SELECT DIL FROM [USER] WHERE KODU = ?"), {code}) && query.next())
        return query.value(0).toString();
    return {};
}

void PrepareSignIn()
{
    upgradeUserTableOnce();
    ShowSessionStatus();
    // The previous user's sign-out ("P") is recorded before SignOut clears FSDM->User, which
    // RecordAccess needs.
    if (!FSDM->User.isEmpty())
        RecordAccess(QStringLiteral("P"));
    SignOut();
}

void SignOut()
{
    UserLevel = 0;
    FSDM->User.clear();
    FSDM->UserG.clear();
    FSDM->UserName.clear();
    FSDM->UserSifre.clear();
    FSDM->UserID = 0;
    FSDM->SignedIn = false;
    FSDM->DB->eUserCode.clear();
}

SignInOutcome SignIn(const QString &enteredCode, const QString &password, const QString &language)
{
    QString code = enteredCode.trimmed();
    if (code.isEmpty())
        return {false, SignInField::Code, TranslateText(QStringLiteral("Kullanıcı Kodunu Giriniz"))};
    QString chosenLanguage = language;
    // An empty [USER] is seeded, and the sign-in becomes one as S with the system's language,
    // overriding the code and language entered.
    if (!SQLExists(QStringLiteral("SELECT * FROM [USER] "))) {
        bool created = false;
        QString error;
        if (!CreateFirstUsers(*FSDM->DB,
                              systemIsTurkish() ? QStringLiteral("TR") : QStringLiteral("EN"),
                              &created, &error))
            return {false, SignInField::Code, error};
        if (created)
            Prompts().showInfo(systemIsTurkish()
                                   ? QStringLiteral("İlk Kullanıcı Kodu S Olarak Eklenmiştir !")
                                   : QStringLiteral("As the first User Code \"S\" Added!"));
        chosenLanguage = systemIsTurkish() ? QStringLiteral("TR") : QStringLiteral("EN");
        code = QStringLiteral("S");
    }

    SqlQuery user(*FSDM->DB);
    // Only user rows (YGRUBU NULL or 0) can sign in. A group code is reported as a wrong code, the
    // same as an unknown one.
    if (!user.exec(QStringLiteral("SELECT USERID, KODU, ADI, GOREVI, SIFRESI, GRUBU, SKODU FROM [USER] "
                                  "WHERE ((YGRUBU IS NULL) OR (YGRUBU=0)) AND KODU = ?"),
                   {code})
        || !user.next())
        return {false, SignInField::Code,
                systemIsTurkish() ? QStringLiteral("Kullanıcı Kodu Hatalı !") : QStringLiteral("Wrong User Code !")};
    const int userId = user.value(0).toInt();
    const QString stored = user.value(4).toString();
    const PasswordCheck check = CheckPassword(stored, password);
    if (!check.matches)
        return {false, SignInField::Password,
                systemIsTurkish() ? QStringLiteral("Kullanıcı Şifresi Hatalı !")
                                  : QStringLiteral("Wrong User Password !")};
    QString storedNow = stored;
    // An old clear value is replaced by its hash; when hashing fails it stays as it is.
    if (const std::optional<QString> hash
        = check.needsRehash ? HashPassword(password) : std::nullopt) {
        SqlQuery rehash(*FSDM->DB);
        if (rehash.exec(QStringLiteral("UPDATE [USER] SET SIFRESI = ? WHERE USERID = ?"),
                        {*hash, userId}))
            storedNow = *hash;
    }

    applyLanguage(chosenLanguage);
    FSDM->User = user.value(1).toString();
    WriteStationConfig(QStringLiteral("Login"), QStringLiteral("Son Kullanıcı Kodu"), FSDM->User);
    EnsureUserFolder(FSDM->User);
    const bool audit = ReadConfig(QStringLiteral("Log"), QStringLiteral("Database LogTut Aktif"),
                                  QStringLiteral("1"))
                       == QLatin1String("1");
    // With auditing on, the database layer gets "CODE (HOST)"; for example, S on host WS1 gives "S
    // (WS1)". With auditing off, it gets an empty string.
    FSDM->DB->eUserCode = audit ? FSDM->User + QStringLiteral(" (") + FSDM->HostName + QLatin1Char(')')
                                : QString();
    FSDM->LogAktif = audit;
    const QString group = user.value(5).toString();
    FSDM->UserG = group.isEmpty() ? FSDM->User : group;
    FSDM->UserSifre = storedNow;
    // The level comes from the holder's row, so a user in GENEL gets GENEL's YETKISI (7 for the
    // seeded group), not their own.
    UserLevel = SQLLookupInt(QStringLiteral("SELECT YETKISI FROM [USER] WHERE KODU = ?"), {FSDM->UserG});
    BranchList = user.value(6).toString();
    FSDM->DB->eSUBEID.clear();
    FSDM->BranchId = 0;
    FSDM->BranchCode.clear();
    BranchName.clear();
    BranchFilter = QStringLiteral("1=1");
    FSDM->JobTitle = user.value(3).toString();
    FSDM->UserName = user.value(2).toString();
    FSDM->UserID = userId;
    FSDM->SignedIn = true;
    checkMessages();
    // Recorded after the branch reset, so this access row carries branch 0.
    RecordAccess(QStringLiteral("A"));
    ShowSessionStatus();

    SignInOutcome outcome;
    outcome.ok = true;
    // A sign-in with the temporary password succeeds but tells the caller to force a change.
    outcome.mustChangePassword = isTemporaryPassword(password);
    return outcome;
}

bool RecheckSessionUser()
{
    SqlQuery user(*FSDM->DB);
    // The stored value is compared as text, so once the password changes elsewhere the hash
    // differs and the recheck fails. A row without a password always passes.
    if (!user.exec(QStringLiteral("SELECT GRUBU, ADI FROM [USER] WHERE KODU = ? "
                                  "AND (SIFRESI = ? OR SIFRESI IS NULL)"),
                   {FSDM->User, FSDM->UserSifre})
        || !user.next())
        return false;
    const QString group = user.value(0).toString();
    FSDM->UserG = group.isEmpty() ? FSDM->User : group;
    FSDM->UserName = user.value(1).toString();
    // The level is refreshed along with group and name, so a change to the holder takes effect
    // without a new sign-in.
    UserLevel = SQLLookupInt(QStringLiteral("SELECT YETKISI FROM [USER] WHERE KODU = ?"), {FSDM->UserG});
    return true;
}

void RecordAccess(const QString &status)
{
    // On by default; any value but "1" turns it off. A failed write is reported, not returned.
    if (ReadConfig(QStringLiteral("Sistem"), QStringLiteral("Erisimleri izle"), QStringLiteral("1"))
        != QLatin1String("1"))
        return;
    const int userId = SQLLookupInt(QStringLiteral("SELECT USERID FROM [USER] WHERE KODU = ?"), {FSDM->User});
    QString error;
    if (!RecordAccessRow(*FSDM->DB, userId, FSDM->BranchId, status, CurrentDateTime(), &error))
        ReportError(error);
}

QString LastUserCode()
{
    return ReadStationConfig(QStringLiteral("Login"), QStringLiteral("Son Kullanıcı Kodu"), QString());
}

PasswordChangeOutcome ChangePassword(const QString &code, const QString &oldPassword,
                                     const QString &newPassword, const QString &repeat)
{
    auto fail = [](SignInField where, const QString &text) {
        return PasswordChangeOutcome{false, where, text};
    };
    if (code.trimmed().isEmpty())
        return fail(SignInField::Code, TranslateText(QStringLiteral("Kullanıcı Kodunu Giriniz")));
    if (newPassword != repeat)
        return fail(SignInField::Password, TranslateText(QStringLiteral(
                                               "Kontrol Amacıyla Girdiğiniz Yeni Şifre Yanlış; Lütfen Düzeltiniz.")));
    SqlQuery user(*FSDM->DB);
    if (!user.exec(QStringLiteral("SELECT USERID, SIFRESI FROM [USER] WHERE KODU = ?"), {code}) || !user.next())
        return fail(SignInField::Code, TranslateText(QStringLiteral("Kullanıcı Kodu Geçersiz.")));
    if (!CheckPassword(user.value(1).toString(), oldPassword).matches)
        return fail(SignInField::Password, TranslateText(QStringLiteral("Eski Şifreniz Hatalı")));
    // Declining returns not ok, with no field and no text, so the caller shows nothing.
    if (!Prompts().askConfirm(
            TranslateText(QStringLiteral("Şifreniz Yeni Şifre İle Değiştirilecektir; Onaylıyor musunuz ?"))))
        return fail(SignInField::None, QString());
    const int userId = user.value(0).toInt();
    // The SELECT is closed before StoreUserPassword runs its own transaction on the same
    // connection.
    user.finish();
    // An empty new password removes the password; any other is stored only as its hash.
    const StoredPassword stored = StoreUserPassword(*FSDM->DB, userId, newPassword);
    if (stored.hashFailed)
        return fail(SignInField::Password, stored.error);
    if (!stored.ok)
        return fail(SignInField::None, TranslateText(QStringLiteral("Şifreniz Değiştirilemedi"))
                                           + QStringLiteral(" : ") + stored.error);
    // Keeping the session's value equal to the new stored one lets RecheckSessionUser still match
    // after users change their own password.
    if (code == FSDM->User)
        FSDM->UserSifre = stored.stored;
    Prompts().showInfo(TranslateText(QStringLiteral("Şifreniz Başarı ile Değiştirildi")));
    return {true, SignInField::None, QString()};
}

void SignInThrottle::recordFailure(const QString &code, const QDateTime &when)
{
    // The first failure creates the entry. Each later one raises the count and restarts the wait
    // from this failure.
    State &state = m_states[code];
    ++state.failures;
    state.last = when;
}

void SignInThrottle::recordSuccess(const QString &code)
{
    m_states.remove(code);
}

int SignInThrottle::secondsToWait(const QString &code, const QDateTime &now) const
{
    const auto it = m_states.constFind(code);
    // There is no wait until failures reach FreeAttempts. After that, the wait is WaitSeconds less
    // the time since the last failure; for example, with WaitSeconds 30 and 12 s elapsed, the wait
    // is 18 s.
    if (it == m_states.constEnd() || it->failures < FreeAttempts)
        return 0;
    const qint64 elapsed = it->last.secsTo(now);
    return elapsed >= WaitSeconds ? 0 : static_cast<int>(WaitSeconds - elapsed);
}
