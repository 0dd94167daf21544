#include "StdFormFixture.h"

#include "stdforms/LookupList.h"
#include "support/StatementCapture.h"

#include <QLineEdit>

#include <optional>

// The record page's lists are read when the page shows, not while the list is on screen; what
// they show is then the current record's, whatever rows were passed meanwhile.
class HiddenEditorsTest : public StdFormTest
{
protected:
    void SetUp() override
    {
        StdFormTest::SetUp();
        m_capture.emplace();
        exec(QStringLiteral("UPDATE STDUYE SET GRUPID = 1 WHERE UYEID = 1"));
        exec(QStringLiteral("UPDATE STDUYE SET GRUPID = 2, SOYAD = 'Öz' WHERE UYEID = 2"));
    }
    void TearDown() override
    {
        m_capture.reset();
        StdFormTest::TearDown();
    }
    int readsOf(const QString &table) const { return m_capture->readsOf(table); }

    std::optional<StatementCapture> m_capture;
};

TEST_P(HiddenEditorsTest, ListsOfTheRecordPageAreReadWhenItShowsAndFollowTheRecord)
{
    auto form = std::make_unique<TFStdTest>();
    int surnameReads = 0;
    auto *surnames = new TDBComboBox(form->dsDBG, QStringLiteral("SOYAD"), {}, form->Panel3);
    surnames->setItemSource([&surnameReads] {
        ++surnameReads;
        return QStringList{QStringLiteral("Şahin"), QStringLiteral("Öz")};
    });
    // A box searched on the server is made editable only when first shown.
    exec(QStringLiteral("CREATE VIEW VW_GRUPLAR AS SELECT GRUPID, ADI FROM STDGRUP"));
    m_capture->clear();
    auto *searched
        = new TDBLookupCombo(form->dsDBG, QStringLiteral("GRUPID"),
                             LookupList::OnServer(QStringLiteral("VW_GRUPLAR"),
                                                  QStringLiteral("GRUPID"), QStringLiteral("ADI")),
                             form->Panel3);
    form->show();
    QApplication::processEvents();
    EXPECT_FALSE(searched->isEditable());
    form->tDBG->setCurrentRow(1); // member 2, passed on the list
    QApplication::processEvents();
    EXPECT_EQ(form->currentView(), 0);
    EXPECT_EQ(readsOf(QStringLiteral("STDGRUP")), 0);
    EXPECT_EQ(surnameReads, 0);

    form->AYenile->trigger();
    ASSERT_EQ(form->currentView(), 1);
    QApplication::processEvents();
    EXPECT_EQ(form->grup->currentText(), QStringLiteral("Gümüş"));
    EXPECT_EQ(readsOf(QStringLiteral("STDGRUP")), 1);
    EXPECT_EQ(surnameReads, 1);
    EXPECT_EQ(surnames->count(), 2);
    EXPECT_EQ(surnames->currentText(), QStringLiteral("Öz"));
    ASSERT_TRUE(searched->isEditable());
    EXPECT_EQ(searched->lineEdit()->text(), QStringLiteral("Gümüş"));
    // Filling the choices chose nothing for the record.
    EXPECT_FALSE(form->tDBG->modified());
    EXPECT_EQ(form->tDBG->value(QStringLiteral("SOYAD")).toString(), QStringLiteral("Öz"));
    form->tDBG->cancel();

    // Back on the list another row is passed; the page shows it when it is shown again.
    form->PC->setCurrentWidget(form->TSG);
    form->tDBG->setCurrentRow(0);
    QApplication::processEvents();
    form->AYenile->trigger();
    ASSERT_EQ(form->currentView(), 1);
    QApplication::processEvents();
    EXPECT_EQ(form->grup->currentText(), QStringLiteral("Altın"));
    EXPECT_EQ(surnames->currentText(), QStringLiteral("Şahin"));
    EXPECT_EQ(searched->lineEdit()->text(), QStringLiteral("Altın"));
    EXPECT_EQ(readsOf(QStringLiteral("STDGRUP")), 1) << "the list is read once";
    EXPECT_EQ(surnameReads, 1);
    form->tDBG->cancel();
    EXPECT_TRUE(m_prompts.errors.isEmpty()) << m_prompts.errors.join('\n').toStdString();
}

INSTANTIATE_DB_TEST(HiddenEditorsTest);
