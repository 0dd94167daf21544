/*
 * Checks that forms shown with showInTab become tabs of a FormTabWidget set as the main window's
 * central widget, and that a tab and its form always go away together. SetUp resets the session,
 * builds a fresh tab widget and registers it with the fixture's window. TearDown unregisters that
 * window before resetting the session again. Tests watch forms through QPointer, which turns null
 * once the form is deleted, and call flushDeletes after each close so that deferred deletions have
 * happened before the checks run.
 */
#include "support/QtPrinters.h"
#include "core/Session.h"
#include "stdforms/ui/FormTabs.h"
#include "stdforms/ui/Simple.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <QTest>

class FormTabs : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetSession();
        m_tabs = new FormTabWidget;
        m_window.setCentralWidget(m_tabs);
        // Forms placed in tabs depend on this registration; a test that clears it gets top-level
        // windows instead.
        RegisterMainWindow(&m_window, m_tabs);
    }
    void TearDown() override
    {
        // Cleared before the fixture's window is destroyed, so the session keeps no pointer to it.
        RegisterMainWindow(nullptr, nullptr);
        ResetSession();
    }

    static void flushDeletes()
    {
        // Objects closed with deleteLater are freed only when DeferredDelete events are delivered.
        // No event loop runs in these tests, so this delivers them for every receiver.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The object name is the key that FindFormTab and CloseFormTab look up; the window title
    // becomes the tab text.
    TFormML *openForm(const QString &name, const QString &caption)
    {
        auto *form = new TFormML;
        form->setObjectName(name);
        form->setWindowTitle(caption);
        form->showInTab();
        return form;
    }

    QMainWindow m_window;
    // Not owned here: once it is the central widget, m_window owns and deletes it.
    FormTabWidget *m_tabs = nullptr;
};

TEST_F(FormTabs, FormOpensInANamedTabAndClosesWithCloseFormTab)
{
    QPointer<TFormML> form = openForm(QStringLiteral("FDTUye"), QStringLiteral("Üyeler"));
    ASSERT_EQ(m_tabs->count(), 1);
    EXPECT_EQ(m_tabs->widget(0)->objectName(), QStringLiteral("FDTUye"));
    EXPECT_EQ(m_tabs->tabText(0), QStringLiteral("Üyeler"));
    EXPECT_EQ(FindFormTab(QStringLiteral("FDTUye")), form.data());
    EXPECT_TRUE(form->isInFormTab());

    // Closes by object name, and only the tab with that name.
    CloseFormTab(QStringLiteral("FDTUye"));
    flushDeletes();
    EXPECT_EQ(m_tabs->count(), 0);
    EXPECT_TRUE(form.isNull());
}

TEST_F(FormTabs, CloseFormTabLeavesOtherTabsAndWindowsAlone)
{
    QPointer<TFormML> members = openForm(QStringLiteral("FDTUye"), QStringLiteral("Üyeler"));
    QPointer<TFormML> contracts = openForm(QStringLiteral("FDTSozlesme2"), QStringLiteral("Kontratlar"));
    CloseFormTab(QStringLiteral("FDTUye"));
    flushDeletes();
    ASSERT_EQ(m_tabs->count(), 1);
    EXPECT_EQ(m_tabs->widget(0)->objectName(), QStringLiteral("FDTSozlesme2"));
    EXPECT_FALSE(contracts.isNull());

    // With TabbedForms false, CloseFormTab leaves the tab open; the form's own close still removes
    // it.
    TabbedForms = false;
    CloseFormTab(QStringLiteral("FDTSozlesme2"));
    flushDeletes();
    EXPECT_EQ(m_tabs->count(), 1);
    contracts->close();
    flushDeletes();
    EXPECT_EQ(m_tabs->count(), 0) << "a form closing itself always takes its tab along";
}

TEST_F(FormTabs, ClosingTheFormRemovesItsTab)
{
    auto *dialog = new TFSimple;
    dialog->setObjectName(QStringLiteral("FKurGirisi"));
    dialog->setWindowTitle(QStringLiteral("Kur Girişi"));
    QPointer<TFSimple> guarded = dialog;
    dialog->showInTab();
    ASSERT_EQ(m_tabs->count(), 1);
    // The cancel button closes the dialog, and its tab goes with it.
    QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
    flushDeletes();
    EXPECT_EQ(m_tabs->count(), 0);
    EXPECT_TRUE(guarded.isNull());
}

TEST_F(FormTabs, TabCloseButtonAsksTheFormAndAFreedFormLosesItsTab)
{
    QPointer<TFormML> first = openForm(QStringLiteral("FA"), QStringLiteral("A"));
    QPointer<TFormML> second = openForm(QStringLiteral("FB"), QStringLiteral("B"));
    // Acts as the user clicking the close button on the first tab. The tab widget asks that form
    // to close rather than just dropping the tab.
    emit m_tabs->tabCloseRequested(0);
    flushDeletes();
    EXPECT_TRUE(first.isNull());
    ASSERT_EQ(m_tabs->count(), 1);

    // Deleting the form directly, without closing it, must still remove its tab.
    delete second.data();
    flushDeletes();
    EXPECT_EQ(m_tabs->count(), 0);
}

TEST_F(FormTabs, WithoutAMainWindowTheFormIsAWindowOfItsOwn)
{
    // With no window registered, showInTab shows the form as a visible top-level window.
    RegisterMainWindow(nullptr, nullptr);
    QPointer<TFormML> form = openForm(QStringLiteral("FA"), QStringLiteral("A"));
    EXPECT_TRUE(form->isWindow());
    EXPECT_TRUE(form->isVisible());
    form->close();
    flushDeletes();
    EXPECT_TRUE(form.isNull());
}
