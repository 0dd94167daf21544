/*
 * Drives the lira calculator form with real key and mouse events and reads each result back from
 * the edits' text. Typing in either edit and pressing Return fills the other edit, and so does
 * clicking the convert button. The scripted prompts collect every message the form shows. Each
 * test starts from a form that has been shown and activated, so that keystrokes reach it.
 */
#include "currency/ui/YTLCevir.h"
#include "support/QtPrinters.h"
#include "support/ScriptedPrompts.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

// The calculator works in memory: no database is connected here.
class LiraCalculator : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_form.show();
        QApplication::setActiveWindow(&m_form);
        // Lets the show and the activation take effect before the first simulated key arrives.
        QApplication::processEvents();
    }
    void typeAndEnter(QLineEdit *edit, const QString &text)
    {
        edit->setFocus();
        // Selecting first makes the typed text replace what the edit held rather than add to it.
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
    }

    // Declared before the form, so it is built first and outlives the form, catching every prompt
    // the form raises.
    ScriptedPrompts m_prompts;
    TFYTLCevir m_form;
};

TEST_F(LiraCalculator, OldLiraBecomeWholeKurusAndNewLiraBecomeOldLira)
{
    const struct
    {
        bool fromOld;
        const char *typed;
        const char *tl;
        const char *ytl;
    } cases[] = {{true, "1234567", "1.234.567", "1,23"},
                 {true, "1235000", "1.235.000", "1,24"},
                 {true, "1.234.999", "1.234.999", "1,23"},
                 {false, "2,5", "2.500.000", "2,5"},
                 {false, "0.75", "750.000", "0.75"}};
    // Old lira become new lira at two places. 1234567 gives 1,23, and 1235000 is exactly half a
    // kuruş past 1,23, so it rounds up to 1,24. New lira 2,5 becomes 2.500.000 old lira.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        QLineEdit *edit = c.fromOld ? m_form.ETL : m_form.EYTL;
        typeAndEnter(edit, QLatin1String(c.typed));
        EXPECT_EQ(m_form.ETL->text(), QLatin1String(c.tl));
        EXPECT_EQ(m_form.EYTL->text(), QLatin1String(c.ytl));
        // The edit converted from is ready for the next amount.
        EXPECT_EQ(edit->selectedText(), edit->text());
        EXPECT_TRUE(m_form.isVisible());
    }
    EXPECT_TRUE(m_prompts.allMessages().isEmpty());
}

TEST_F(LiraCalculator, TheButtonConvertsFromTheEditLastTypedIn)
{
    m_form.EYTL->setFocus();
    m_form.EYTL->setText(QStringLiteral("1,5"));
    QTest::mouseClick(m_form.BtnCevir, Qt::LeftButton);
    EXPECT_EQ(m_form.ETL->text(), QStringLiteral("1.500.000"));

    m_form.ETL->setFocus();
    m_form.ETL->setText(QStringLiteral("2345678"));
    QTest::mouseClick(m_form.BtnCevir, Qt::LeftButton);
    EXPECT_EQ(m_form.EYTL->text(), QStringLiteral("2,35"));

    // A non-numeric old amount raises one warning and leaves the other edit at its previous
    // result.
    typeAndEnter(m_form.ETL, QStringLiteral("12x"));
    EXPECT_EQ(m_prompts.warnings, QStringList{QStringLiteral("Geçerli bir TL tutarı giriniz.")});
    EXPECT_EQ(m_form.EYTL->text(), QStringLiteral("2,35"));

    QTest::mouseClick(m_form.BtnKapat, Qt::LeftButton);
    EXPECT_FALSE(m_form.isVisible());
}
