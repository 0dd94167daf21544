#include "core/PasswordHash.h"
#include "core/SDM.h"
#include "core/Session.h"
#include "core/db/SqlQuery.h"
#include "core/db/VorlindDB.h"
#include "core/settings/Config.h"
#include "security/Passwords.h"
#include "security/Rights.h"
#include "security/SignIn.h"
#include "security/ui/AdminCommands.h"
#include "stdforms/ui/FormRegistry.h"
#include "support/DbFixture.h"

#include <QApplication>
#include <QTimer>

#include <latch>
#include <mutex>
#include <thread>

class SecurityEdgesTest : public DbTest
{
protected:
    void TearDown() override
    {
        SetPasswordHasher(nullptr);
        DbTest::TearDown();
    }
    void failHashing()
    {
        SetPasswordHasher([](const QString &) { return QString(); });
    }
    void addUser(const QString &code, const QVariant &password, int level = 3)
    {
        exec(QStringLiteral("INSERT INTO [USER] (KODU, ADI, SIFRESI, YETKISI, YGRUBU) VALUES "
                            "(?, ?, ?, ?, 0)"),
             {code, code, password, level});
    }
    QString storedPassword(const QString &code)
    {
        return scalar(QStringLiteral("SELECT SIFRESI FROM [USER] WHERE KODU = ?"), {code})
            .toString();
    }
};

// Hashing that fails never stores an empty value (which would mean "no password"): a change
// says so and writes nothing, an old clear value stays as it is.
TEST_P(SecurityEdgesTest, AHashingFailureWritesNothingAndSaysSo)
{
    addUser(QStringLiteral("ALI"), *HashPassword(QStringLiteral("ESKI")));
    addUser(QStringLiteral("VELI"), QStringLiteral("DUZ"));
    const QString before = storedPassword(QStringLiteral("ALI"));
    failHashing();

    m_prompts.answers = {UserPrompts::Answer::Yes};
    const PasswordChangeOutcome change
        = ChangePassword(QStringLiteral("ALI"), QStringLiteral("ESKI"), QStringLiteral("YENI"),
                         QStringLiteral("YENI"));
    EXPECT_FALSE(change.changed);
    EXPECT_EQ(change.message, PasswordHashFailedText());
    EXPECT_EQ(storedPassword(QStringLiteral("ALI")), before);

    ASSERT_TRUE(SignIn(QStringLiteral("VELI"), QStringLiteral("DUZ"), QString()).ok);
    EXPECT_EQ(storedPassword(QStringLiteral("VELI")), QStringLiteral("DUZ"));

    WriteConfig(QStringLiteral("Sistem"), QStringLiteral("Raporlama Şifresi"),
                QStringLiteral("R1"));
    EXPECT_TRUE(CheckNamedPassword(QStringLiteral("Raporlama Şifresi"), QStringLiteral("R1")));
    EXPECT_EQ(ReadConfig(QStringLiteral("Sistem"), QStringLiteral("Raporlama Şifresi"), QString()),
              QStringLiteral("R1"));
}

// The audit row of a password change is written in a savepoint: when it fails, the change still
// stands (on PostgreSQL a failed statement would end the transaction).
TEST_P(SecurityEdgesTest, APasswordChangeStandsWhenItsLogRowFails)
{
    addUser(QStringLiteral("ALI"), *HashPassword(QStringLiteral("ESKI")));
    ASSERT_TRUE(SignIn(QStringLiteral("ALI"), QStringLiteral("ESKI"), QString()).ok);
    exec(QStringLiteral("ALTER TABLE LOG RENAME TO LOG_YOK"));
    m_prompts.answers = {UserPrompts::Answer::Yes};
    const PasswordChangeOutcome change
        = ChangePassword(QStringLiteral("ALI"), QStringLiteral("ESKI"), QStringLiteral("YENI"),
                         QStringLiteral("YENI"));
    EXPECT_TRUE(change.changed) << change.message.toStdString();
    EXPECT_TRUE(
        CheckPassword(storedPassword(QStringLiteral("ALI")), QStringLiteral("YENI")).matches);
    EXPECT_EQ(m_prompts.plains.size(), 1) << "the failed log row is shown";
}

// When the rights cannot be read, nothing is allowed (not even to level 9) and the error is
// reported once, not for every right a form asks about.
TEST_P(SecurityEdgesTest, RightsFailClosed)
{
    UserLevel = 9;
    EXPECT_TRUE(HasFormRight(QStringLiteral("GENEL"), QStringLiteral("Üyeler"), FormRight::Sil));
    exec(QStringLiteral("ALTER TABLE USERD RENAME TO USERD_YOK"));
    for (const FormRight right : {FormRight::Liste, FormRight::Ekle, FormRight::Sil}) {
        EXPECT_FALSE(HasFormRight(QStringLiteral("GENEL"), QStringLiteral("Üyeler"), right));
        EXPECT_FALSE(HasMenuRight(QStringLiteral("GENEL"), QStringLiteral("Üyeler"), right));
    }
    EXPECT_FALSE(ListRight(QStringLiteral("GENEL"), QStringLiteral("Üyeler")));
    ASSERT_EQ(m_prompts.errors.size(), 1) << m_prompts.errors.join("\n|").toStdString();
    EXPECT_TRUE(m_prompts.errors.first().startsWith(QStringLiteral("Yetkiler okunamadı")));
}

// The administrator's two dialogs open through the checked openers: a holder whose rights row
// refuses them gets the no-right message and no dialog.
TEST_P(SecurityEdgesTest, AdministratorDialogsAreOpenedOnlyWithTheRight)
{
    RegisterAdminForms();
    m_sdm->SessionCreated = true;
    m_sdm->UserG = QStringLiteral("KISITLI");
    UserLevel = 9;
    QStringList captions;
    for (const char *form : {"TFSifreD", "TFDYSec"}) {
        std::unique_ptr<QWidget> dialog(CreateForm(QString::fromLatin1(form)));
        ASSERT_TRUE(dialog);
        captions.append(dialog->windowTitle());
    }
    int id = 0;
    for (const QString &caption : std::as_const(captions))
        exec(QStringLiteral("INSERT INTO USERD (USERDID, KODU, FORM, LISTE, YENILE) VALUES (?, "
                            "'KISITLI', ?, 0, 0)"),
             {++id, caption});

    // A dialog that opened anyway would wait here: it is closed and counted.
    int opened = 0;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&opened] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            ++opened;
            modal->close();
        }
    });
    watch.start(50);
    OpenPasswordChange();
    m_prompts.texts.push_back(QString()); // the system password (none is set)
    EXPECT_FALSE(OpenDatabaseChoice());
    EXPECT_EQ(opened, 0);
    ASSERT_EQ(m_prompts.infos.size(), 2) << m_prompts.infos.join('\n').toStdString();
    EXPECT_TRUE(m_prompts.infos.at(0).contains(captions.at(0)));
    EXPECT_TRUE(m_prompts.infos.at(1).contains(captions.at(1)));
    for (const char *form : {"TFSifreD", "TFDYSec"})
        RegisterFormClass(QString::fromLatin1(form), {});
}

// Two workstations starting on an empty database at the same moment make one user S, one group
// GENEL and one access row per user.
TEST_P(SecurityEdgesTest, FirstStartOnTwoWorkstationsMakesEachRowOnce)
{
    const ConnectionParams params = m_sdm->DB->params();
    for (int round = 0; round < 4; ++round) {
        exec(QStringLiteral("DELETE FROM [USER]"));
        exec(QStringLiteral("DELETE FROM ERISIM"));
        std::latch start(2);
        QStringList errors;
        std::mutex guard;
        auto workstation = [&](int n) {
            TVorlindDB db(QStringLiteral("istasyon-%1-%2").arg(round).arg(n));
            db.setParams(params);
            QString error;
            bool created = false;
            start.arrive_and_wait();
            bool ok = CreateFirstUsers(db, QStringLiteral("TR"), &created, &error);
            int userId = 0;
            if (ok) {
                SqlQuery query(db);
                ok = query.exec(QStringLiteral("SELECT USERID FROM [USER] WHERE KODU = 'S'"))
                     && query.next();
                userId = ok ? query.value(0).toInt() : 0;
            }
            ok = ok
                 && RecordAccessRow(db, userId, 0, QStringLiteral("A"),
                                    QDateTime::currentDateTime(), &error);
            db.close();
            if (!ok) {
                std::lock_guard<std::mutex> lock(guard);
                errors.append(error);
            }
        };
        std::thread first(workstation, 1);
        std::thread second(workstation, 2);
        first.join();
        second.join();
        EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM [USER] WHERE KODU = 'S'")).toInt(),
                  1);
        EXPECT_EQ(
            scalar(QStringLiteral("SELECT COUNT(*) FROM [USER] WHERE KODU = 'GENEL'")).toInt(), 1);
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM ERISIM")).toInt(), 1);
    }
}

INSTANTIATE_DB_TEST(SecurityEdgesTest);
