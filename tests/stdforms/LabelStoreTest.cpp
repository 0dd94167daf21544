/*
 * Tests that double-clicking a form's label asks for a new text and writes it into the ETIKETLER
 * entry of the form's FORMLAR row. A small form with one named label drives each test against a
 * database fixture. Before each double click, answers are queued in m_prompts.texts, and each
 * prompt uses the next one. SetUp makes the FORMLAR table when the dialect's existence probe finds
 * no row. TearDown resets the translation editor hook so that the next test starts from the
 * default path.
 */
#include "support/QtPrinters.h"
#include "core/Session.h"
#include "core/settings/Config.h"
#include "stdforms/FormHooks.h"
#include "stdforms/LabelEntries.h"
#include "stdforms/ui/FormML.h"
#include "support/DbFixture.h"

#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

namespace {


// A minimal form whose object name is the FORMLAR key the tests insert and query, with one label
// named Label3, so a stored entry reads Label3=text;.
class LabelledForm : public TFormML
{
public:
    LabelledForm()
    {
        setObjectName(QStringLiteral("FDTUye"));
        auto *layout = new QVBoxLayout(this);
        phone = new QLabel(QStringLiteral("Tel"), this);
        phone->setObjectName(QStringLiteral("Label3"));
        layout->addWidget(phone);
    }
    QLabel *phone;
};

} // namespace

class LabelStore : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A skipped backend or a failed base setup leaves no database to prepare, so the probe is
        // not run.
        if (IsSkipped() || HasFatalFailure())
            return;
        SqlQuery probe(*m_sdm->DB);
        // The table is created only when the probe fails or returns no row, so a backend that
        // already has FORMLAR keeps it.
        if (!probe.exec(m_sdm->DB->dialect().tableExistsSql(QStringLiteral("FORMLAR")))
            || !probe.next())
            exec(QStringLiteral("CREATE TABLE FORMLAR (FORMADI VARCHAR(50) NOT NULL PRIMARY KEY,"
                                " CAPTION VARCHAR(50), ETIKETLER VARCHAR(255))"));
    }
    void TearDown() override
    {
        // An empty editor undoes the hook set by the translation test, so later tests see the
        // plain text prompt on a double click.
        SetLabelTranslationEditor({});
        DbTest::TearDown();
    }

    // Returns the whole ETIKETLER text for a form key; the tests compare it as one string of
    // name=text; pairs.
    QString storedEntries(const QString &form)
    {
        return scalar(QStringLiteral("SELECT ETIKETLER FROM FORMLAR WHERE FORMADI = ?"), {form})
            .toString();
    }
};

// The row starts as Label1=Adı;, so the first answer is appended as Label3=Telefon; and the second
// answer replaces that pair rather than adding a second Label3 entry.
TEST_P(LabelStore, RetypingALabelTwiceKeepsOneEntry)
{
    exec(QStringLiteral("INSERT INTO FORMLAR (FORMADI, ETIKETLER) VALUES (?, ?)"),
         {QStringLiteral("FDTUye"), QStringLiteral("Label1=Adı;")});
    LabelledForm form;
    form.show();
    m_prompts.texts = {QStringLiteral("Telefon"), QStringLiteral("Cep Telefonu")};
    QTest::mouseDClick(form.phone, Qt::LeftButton);
    EXPECT_EQ(storedEntries(QStringLiteral("FDTUye")), QStringLiteral("Label1=Adı;Label3=Telefon;"));
    QTest::mouseDClick(form.phone, Qt::LeftButton);
    EXPECT_EQ(form.phone->text(), QStringLiteral("Cep Telefonu"));
    EXPECT_EQ(storedEntries(QStringLiteral("FDTUye")),
              QStringLiteral("Label1=Adı;Label3=Cep Telefonu;"));
}

// With no FORMLAR row for the form, the label still shows the typed text, but no row is created,
// StoreLabelText returns false and no message is raised.
TEST_P(LabelStore, AFormWithoutDesignRowStoresNothing)
{
    LabelledForm form;
    form.show();
    m_prompts.texts = {QStringLiteral("Telefon")};
    QTest::mouseDClick(form.phone, Qt::LeftButton);
    EXPECT_EQ(form.phone->text(), QStringLiteral("Telefon"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM FORMLAR")).toInt(), 0);
    EXPECT_FALSE(StoreLabelText(QStringLiteral("FDTUye"), QStringLiteral("Label3"),
                                QStringLiteral("Telefon")));
    EXPECT_TRUE(m_prompts.allMessages().isEmpty());
}

// The hook records the control it was called for; a null value afterwards means the text prompt
// ran instead of the editor.
TEST_P(LabelStore, OutsideTurkishTheDoubleClickEntersATranslation)
{
    QWidget *editedControl = nullptr;
    SetLabelTranslationEditor([&](QWidget *, QWidget *control) { editedControl = control; });
    LabelledForm form;
    form.show();

    m_prompts.texts = {QStringLiteral("Telefon")};
    QTest::mouseDClick(form.phone, Qt::LeftButton);
    EXPECT_EQ(editedControl, nullptr) << "Turkish: always a new label text";

    // With a non-Turkish language code and translation on, the double click goes to the editor
    // even though no config value has been written.
    LanguageCode = QStringLiteral("en");
    TranslationActive = true;
    QTest::mouseDClick(form.phone, Qt::LeftButton);
    EXPECT_EQ(editedControl, form.phone) << "the switch defaults to on";

    editedControl = nullptr;
    // Writing 0 under this key turns the switch off, so the double click falls back to the text
    // prompt and the label takes the typed text.
    WriteConfig(QStringLiteral("Language"), QStringLiteral("Etikete DblClick Ile Translation Gir"),
                QStringLiteral("0"));
    m_prompts.texts = {QStringLiteral("Phone")};
    QTest::mouseDClick(form.phone, Qt::LeftButton);
    EXPECT_EQ(editedControl, nullptr);
    EXPECT_EQ(form.phone->text(), QStringLiteral("Phone"));
}

INSTANTIATE_DB_TEST(LabelStore);
