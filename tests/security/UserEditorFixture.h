/*
 * Fixture shared by the user, group and rights editor tests. SetUp registers the editors and makes
 * the session an administrator, and TearDown unregisters the same three form classes and clears
 * the rights handler and caption. The helpers insert USER and USERD rows and read counts, flags
 * and form lists back with plain SQL, so tests can check what the editors wrote without going
 * through them.
 */
#pragma once

#include "support/DbFixture.h"

#include "ModalDriver.h"

#include "core/Session.h"
#include "core/db/SqlQuery.h"
#include "core/settings/Paths.h"
#include "security/RightsRows.h"
#include "security/ui/UserForms.h"
#include "stdforms/FormHooks.h"
#include "stdforms/ui/FormRegistry.h"
#include "stdforms/ui/StdDev.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTest>

#include <memory>

// The user, group and rights editors registered, a signed-in administrator (group YONETIM,
// level 9) and helpers that write USER and USERD rows with plain statements.
class UserEditorTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // When the base setup skipped or failed there is no usable database, so nothing is
        // registered.
        if (IsSkipped() || HasFatalFailure())
            return;
        UserLevel = 9;
        m_sdm->UserG = QStringLiteral("YONETIM");
        TabbedForms = false;
        RegisterUserForms();
    }
    void TearDown() override
    {
        // Registering an empty factory removes each form class, so later tests cannot open these
        // editors by name.
        for (const char *name : {"TFUserSimple", "TFUserGrup", "TFYetkiTDev"})
            RegisterFormClass(QLatin1String(name), {});
        SetFormCommandHandler(FormCommand::FormRights, {});
        RightsEditFormCaption.clear();
        DbTest::TearDown();
    }

    template <typename Form> std::unique_ptr<Form> shown()
    {
        auto form = std::make_unique<Form>();
        // The form is shown and pending events are processed, so its show-time work has run before
        // the test touches it.
        form->show();
        QApplication::processEvents();
        return form;
    }

    void addGroup(const QString &code, int level, const QString &name = QString())
    {
        exec(QStringLiteral("INSERT INTO [USER] (KODU, ADI, YETKISI, YGRUBU) VALUES (?, ?, ?, 1)"),
             {code, name.isEmpty() ? code : name, level});
    }
    void addUser(const QString &code, const QString &group = QString(), int level = 7)
    {
        exec(QStringLiteral("INSERT INTO [USER] (KODU, ADI, YETKISI, GRUBU, YGRUBU) "
                            "VALUES (?, ?, ?, ?, 0)"),
             {code, code + QStringLiteral(" Adı"), level,
              group.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(group)});
    }
    // A rights row with every flag set to `flag` (NULL when invalid).
    void addRight(int id, const QString &holder, const QString &form, const QVariant &flag)
    {
        QVariantList values{id, holder, form};
        for (int i = 0; i < RightFlagColumns().size(); ++i)
            values.append(flag);
        // The VALUES clause has twelve placeholders, three fixed ones plus one per flag. It only
        // fits while RightFlagColumns() returns nine columns.
        exec(QStringLiteral("INSERT INTO USERD (USERDID, KODU, FORM, ")
                 + RightFlagColumns().join(QStringLiteral(", "))
                 + QStringLiteral(") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
             values);
    }
    int count(const QString &table, const QString &where = QStringLiteral("1=1"),
              const QVariantList &binds = {})
    {
        // Both table and where are spliced into the SQL text, and only binds are passed as
        // parameters.
        return scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(table, where), binds)
            .toInt();
    }
    // The forms of the holder's rows, sorted.
    QStringList formsOf(const QString &holder)
    {
        SqlQuery query(*m_sdm->DB);
        EXPECT_TRUE(query.exec(QStringLiteral("SELECT FORM FROM USERD WHERE KODU = ?"), {holder}));
        QStringList forms;
        while (query.next())
            forms.append(query.value(0).toString());
        // Sorted, so the comparison does not depend on the order the database returns rows in.
        forms.sort();
        return forms;
    }
    // One flag of the holder's row for exactly `form` (NULL stays invalid).
    QVariant flagOf(const QString &holder, const QString &form, const QString &column)
    {
        // FORM is compared exactly here, so a caption spelled differently from the stored one
        // gives no row, with no folding.
        return scalar(
            QStringLiteral("SELECT %1 FROM USERD WHERE KODU = ? AND FORM = ?").arg(column),
            {holder, form});
    }
    void writeUsersCfg(const QStringList &captions)
    {
        // One caption per line, ending with a newline, in the program folder. A failed open stops
        // only this helper, through ASSERT_TRUE in a void function.
        QFile file(QDir(ProgramFolder(QString())).filePath(QStringLiteral("Users.Cfg")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text));
        file.write((captions.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
    }
    QString errors() const { return m_prompts.errors.join(QLatin1Char('\n')); }
};
