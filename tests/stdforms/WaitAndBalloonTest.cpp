/*
 * Tests the wait form and the hint balloon through their global show and hide functions. A
 * WidgetPrompts is installed for each test. TearDown hides any wait form, unregisters the main
 * window and removes the prompts, so no form, window or prompt object carries over into the next
 * test. Each test checks what the current form or balloon reports: its text, position, size,
 * override cursor and timeout.
 */
#include "support/QtPrinters.h"
#include "core/Prompts.h"
#include "stdforms/ui/FormTabs.h"
#include "stdforms/ui/HintBalloon.h"
#include "stdforms/ui/WaitForm.h"
#include "stdforms/ui/WidgetPrompts.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMainWindow>
#include <QPointer>
#include <QTest>

class WaitAndBalloon : public ::testing::Test
{
protected:
    void SetUp() override { SetPrompts(&m_prompts); }
    // Runs even after a failed assertion, so a wait form left open, and its wait cursor, are
    // removed before the next test.
    void TearDown() override
    {
        HideWaitForm();
        RegisterMainWindow(nullptr, nullptr);
        SetPrompts(nullptr);
    }
    WidgetPrompts m_prompts;
};

TEST_F(WaitAndBalloon, WaitFormIsShownWithItsTextAndHidden)
{
    ShowWaitForm(QStringLiteral("Ödeme planı oluşturuluyor"));
    QPointer<TFBekle> form = CurrentWaitForm();
    ASSERT_FALSE(form.isNull());
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->objectName(), QStringLiteral("FBekle"));
    EXPECT_EQ(form->message(), QStringLiteral("Ödeme planı oluşturuluyor"));
    EXPECT_EQ(form->size(), QSize(301, 235));
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);

    // A second call reuses the form already shown and only replaces its message.
    ShowWaitForm(QStringLiteral("Cari hesaba aktarılıyor"));
    EXPECT_EQ(CurrentWaitForm(), form.data()) << "one wait form at a time";
    EXPECT_EQ(form->message(), QStringLiteral("Cari hesaba aktarılıyor"));

    HideWaitForm();
    // The QPointer turns null, so hiding deletes the form rather than just hiding it, and the
    // override cursor is popped with it.
    EXPECT_TRUE(form.isNull());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    HideWaitForm(); // hiding twice is harmless
}

TEST_F(WaitAndBalloon, BalloonAppearsAtTheLowerRightOfTheMainWindowAndTimesOut)
{
    QMainWindow window;
    window.setGeometry(50, 40, 600, 400);
    window.show();
    RegisterMainWindow(&window, nullptr);

    // Passing -1, -1 asks for the default place: the window's width minus 220 and its height minus
    // 100. That gives 380, 300 in window coordinates. The timeout argument is in seconds, so 10
    // becomes 10000 ms.
    ShowHintBalloon(-1, -1, QStringLiteral("Mesaj Sistemi"), 200, 10, QStringLiteral("Bilgi"),
                    QStringLiteral("3 Adet Okunmamış Mesajınız Var"));
    HintBalloon *balloon = CurrentHintBalloon();
    ASSERT_NE(balloon, nullptr);
    EXPECT_TRUE(balloon->isVisible());
    EXPECT_EQ(balloon->caption(), QStringLiteral("Mesaj Sistemi"));
    EXPECT_EQ(balloon->text(), QStringLiteral("3 Adet Okunmamış Mesajınız Var"));
    const QPoint expected = window.mapToGlobal(QPoint(600 - 220, 400 - 100));
    EXPECT_EQ(balloon->pos(), expected);
    EXPECT_EQ(balloon->timeoutMs(), 10000);

    ShowHintBalloon(10, 20, QString(), 150, 1, QStringLiteral("Hata"), QStringLiteral("Bağlantı yok"));
    EXPECT_EQ(CurrentHintBalloon(), balloon) << "a new balloon replaces the old one";
    EXPECT_EQ(balloon->pos(), window.mapToGlobal(QPoint(10, 20)));
    EXPECT_EQ(balloon->timeoutMs(), 1000) << "the time restarts with the new balloon";
    // Waits at most 300 × 10 ms = 3 s for the 1 s timeout. It leaves the loop as soon as the
    // balloon hides.
    for (int i = 0; i < 300 && balloon->isVisible(); ++i)
        QTest::qWait(10);
    EXPECT_FALSE(balloon->isVisible());
    // Once the balloon times out it is hidden but not deleted, and its timeout reads 0.
    EXPECT_EQ(balloon->timeoutMs(), 0);
}
