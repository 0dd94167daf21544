/*
 * Gives each business test a signed-in administrator (level 9, group YONETIM), a new TFDM, and the
 * member, room and business command registrations, all on the database DbTest prepares. TearDown
 * undoes this in reverse order. Rows are written with exec and read back with scalar. The helpers
 * type, choose and editor drive widgets as a user would, so tests pass through the forms' own
 * signal handlers.
 */
#pragma once

#include "business/members/ui/MemberForms.h"
#include "business/rooms/ui/RoomForms.h"
#include "business/shared/BusinessSchema.h"
#include "business/shared/DataModule.h"
#include "core/Session.h"
#include "core/db/SqlDialect.h"
#include "core/db/SqlQuery.h"
#include "program/shell/BusinessCommands.h"
#include "stdforms/ui/DataEditors.h"
#include "stdforms/ui/FormRegistry.h"
#include "support/DbFixture.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

#include <memory>

// The business schema with its member trigger, the member, room status and staff forms
// registered with the main window's business commands, and a signed-in administrator; rows are
// added with plain statements.
class MemberFormsTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A skipped backend or a failed database setup leaves nothing to register. Derived
        // fixtures test the same two conditions after calling this SetUp, so they stop as well.
        if (IsSkipped() || HasFatalFailure())
            return;
        UserLevel = 9;
        m_sdm->UserG = QStringLiteral("YONETIM");
        TabbedForms = false;
        // The data module is created before the forms are registered, and it is released in
        // TearDown before DbTest tears down.
        m_fdm = std::make_unique<TFDM>();
        RegisterMemberForms();
        RegisterRoomForms();
        RegisterBusinessCommands();
    }
    void TearDown() override
    {
        // Each name is registered again with an empty factory, so the next test does not inherit
        // these form classes.
        for (const char *name : {"TFDTUye", "TFDTODADURUM", "TFDTPersonel"})
            RegisterFormClass(QLatin1String(name), {});
        m_fdm.reset();
        DbTest::TearDown();
    }

    template <typename Form> std::unique_ptr<Form> shown()
    {
        // The form is shown and the event loop run once, so its opening work is done before the
        // test inspects it. The caller owns the form.
        auto form = std::make_unique<Form>();
        form->show();
        QApplication::processEvents();
        return form;
    }

    // A member through the shipped trigger, which gives it an account.
    void addMember(int mid, const QString &ad, const QString &soyad, int member = 1)
    {
        // member fills DEREVOZIRA and defaults to 1; ContractTest passes 0 for a guest. The city
        // is always İZMİR.
        exec(QStringLiteral("INSERT INTO MISAFIR (MID, AD, SOYAD, SEHIR, DEREVOZIRA) "
                            "VALUES (?, ?, ?, ?, ?)"),
             {mid, ad, soyad, QStringLiteral("İZMİR"), member});
    }
    void addStaff(int id, const QString &ad, const QString &soyad)
    {
        exec(QStringLiteral("INSERT INTO DTPERSONEL (ID, AD, SOYAD) VALUES (?, ?, ?)"),
             {id, ad, soyad});
    }
    void addContract(int id, int member, int seller, const QString &room, int cancelled = 0,
                     int status = 0)
    {
        exec(QStringLiteral("INSERT INTO DTKONTRAT2 (KONTRATID, UYEID, SATICIID, ODANO, IPTAL, "
                            "DURUMID) VALUES (?, ?, ?, ?, ?, ?)"),
             {id, member, seller, room, cancelled, status});
    }
    // An account of no member.
    int addAccount(int id, const QString &title)
    {
        // The type is always CARI, and the code is K plus the id, e.g. id 20 gives K20. The id is
        // returned unchanged.
        exec(QStringLiteral("INSERT INTO KPM_CARI (CARIID, KODU, TIP, UNVANI) VALUES (?, ?, ?, ?)"),
             {id, QStringLiteral("K%1").arg(id), QStringLiteral("CARI"), title});
        return id;
    }
    void dropMemberTrigger()
    {
        // The trigger's name is MemberTriggerTable, an underscore, then MemberTriggerSuffix. Only
        // the drop statements of the dialect's DDL are run, so members added afterwards get no
        // account, as ContractTest's kNoAccount does.
        const TriggerDdl ddl = m_sdm->DB->dialect().triggerDdl(
            MemberTriggerTable + QLatin1Char('_') + MemberTriggerSuffix, MemberTriggerTable,
            {QStringLiteral("INSERT"), QStringLiteral("UPDATE")}, QString());
        for (const QString &statement : ddl.drop)
            exec(statement);
    }

    int count(const QString &table, const QString &where = QString(),
              const QVariantList &binds = {})
    {
        // With an empty where the text is just SELECT COUNT(*) FROM table. binds fill the ?
        // placeholders inside where.
        return scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table
                          + (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where),
                      binds)
            .toInt();
    }
    QVariant memberAccount(int mid)
    {
        // Null for a member added after dropMemberTrigger, since the trigger gave it no account.
        return scalar(QStringLiteral("SELECT CARIID FROM MISAFIR WHERE MID = ?"), {mid});
    }

    // Types text the way a keyboard does (QTest types ASCII only; Turkish letters go in as
    // text events).
    static void type(QWidget *editor, const QString &text)
    {
        // The editor is focused first so it handles the key events. For a QLineEdit the text is
        // selected, so typing replaces it instead of appending.
        editor->setFocus();
        if (auto *line = qobject_cast<QLineEdit *>(editor))
            line->selectAll();
        for (const QChar c : text) {
            // Key code 0 with the character as event text makes the editor insert that text
            // itself, which also works for letters like ş.
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(editor, &press);
            QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(editor, &release);
        }
    }
    // Chooses a key in a lookup box as picking it from its list does.
    static void choose(TDBLookupCombo *combo, const QVariant &key)
    {
        ASSERT_NE(combo, nullptr);
        ASSERT_TRUE(combo->isEnabled());
        // A key missing from the combo's list gives a negative row and fails the test, with the
        // key shown.
        const int row = combo->list()->rowOf(key);
        ASSERT_GE(row, 0) << key.toString().toStdString();
        combo->setCurrentIndex(row);
        // activated is emitted by hand because setCurrentIndex does not emit it, and a pick from
        // the list does.
        emit combo->activated(row);
    }
    template <typename Editor = QWidget> static Editor *editor(QWidget *form, const char *name)
    {
        // A missing child is a non-fatal failure naming it, and null is returned to the caller.
        auto *w = form->findChild<Editor *>(QLatin1String(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }

    std::unique_ptr<TFDM> m_fdm;
};
