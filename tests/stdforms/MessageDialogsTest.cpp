/*
 * Checks the modal prompts that the standard forms show: the confirmation form with its Evet and
 * Hayır buttons, the info, yes/no/cancel, warning and error boxes, the text input box, and
 * translation of the shown message. The fixture installs a WidgetPrompts so prompt calls open real
 * dialogs. Its answer helper arms OnNextModal before making the call, because the call blocks in
 * the dialog's loop until the timer callback inspects the dialog and presses a button. TearDown
 * removes the prompts and any translator. The retranslation test reads and writes configuration,
 * so it runs under DbTest instead.
 */
#include "support/QtPrinters.h"
#include "ModalDriver.h"

#include "core/Prompts.h"
#include "core/Session.h"
#include "core/Translate.h"
#include "core/settings/Config.h"
#include "stdforms/ui/ConfirmMsgForm.h"
#include "stdforms/ui/WidgetPrompts.h"
#include "support/DbFixture.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>

namespace {


// The confirmation form shows its text in the LblMsg label, and the message boxes show it in their
// own text. Any other dialog gives an empty string.
QString shownMessage(QWidget *dialog)
{
    if (auto *label = dialog->findChild<QLabel *>(QStringLiteral("LblMsg")))
        return label->text();
    if (auto *box = qobject_cast<QMessageBox *>(dialog))
        return box->text();
    return {};
}

// Prefixes "[en] " so a translated text can be told apart from the original.
QString translateToTest(const QString &text)
{
    return QStringLiteral("[en] ") + text;
}

} // namespace

class MessageDialogs : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetSession();
        // Routes every prompt call in the test to real widget dialogs.
        SetPrompts(&m_prompts);
    }
    void TearDown() override
    {
        // Cleared before the fixture and its m_prompts are destroyed, so no later prompt call
        // reaches this object.
        SetPrompts(nullptr);
        SetTextTranslator(nullptr);
        ResetSession();
    }

    // Runs `call` while the next modal dialog is inspected by `look` and answered by `press`.
    template<typename Call>
    auto answer(Call call, const QString &press, std::function<void(QWidget *)> look = {})
    {
        // Captures by value because the callback runs later, from the timer, inside the dialog's
        // event loop.
        OnNextModal([press, look](QWidget *dialog) {
            if (look)
                look(dialog);
            // An empty press closes the dialog as its close box would. "Escape" sends the key. Any
            // other value names a button that must exist and be visible.
            if (press.isEmpty()) {
                dialog->close();
                return;
            }
            if (press == QLatin1String("Escape")) {
                QTest::keyClick(dialog, Qt::Key_Escape);
                return;
            }
            auto *button = dialog->findChild<QPushButton *>(press);
            ASSERT_NE(button, nullptr) << press.toStdString();
            ASSERT_TRUE(button->isVisible()) << press.toStdString();
            QTest::mouseClick(button, Qt::LeftButton);
        });
        // Armed first, then called: the call blocks until the callback has answered the dialog,
        // and its result is returned.
        return call();
    }

    WidgetPrompts m_prompts;
};

// Only BtnPost gives true. No, Escape and closing the dialog all give false, and every case shows
// the same caption and button texts.
TEST_F(MessageDialogs, AskConfirmIsTrueOnlyForEvet)
{
    const struct
    {
        const char *press;
        bool expected;
    } cases[] = {{"BtnPost", true}, {"btnNo", false}, {"Escape", false}, {"", false}};
    for (const auto &c : cases) {
        QString caption;
        const bool result = answer([] { return AskConfirm(QStringLiteral("Silinsin mi ?")); },
                                   QString::fromLatin1(c.press), [&caption](QWidget *dialog) {
                                       caption = dialog->windowTitle();
                                       EXPECT_EQ(shownMessage(dialog), QStringLiteral("Silinsin mi ?"));
                                       EXPECT_EQ(dialog->findChild<QPushButton *>(QStringLiteral("BtnPost"))->text(),
                                                 QStringLiteral("&Evet"));
                                       EXPECT_EQ(dialog->findChild<QPushButton *>(QStringLiteral("btnNo"))->text(),
                                                 QStringLiteral("&Hayır"));
                                   });
        EXPECT_EQ(result, c.expected) << "button " << c.press;
        EXPECT_EQ(caption, QStringLiteral("DerevOzira Message"));
    }
}

TEST_F(MessageDialogs, ShowInfoOffersOnlyEvet)
{
    bool noVisible = true;
    answer(
        [] {
            ShowInfo(QStringLiteral("Kayıt tamam"));
            return 0;
        },
        QStringLiteral("BtnPost"), [&noVisible](QWidget *dialog) {
            // Read inside the dialog while it is shown, since the info dialog must hide btnNo.
            noVisible = dialog->findChild<QPushButton *>(QStringLiteral("btnNo"))->isVisible();
            EXPECT_EQ(shownMessage(dialog), QStringLiteral("Kayıt tamam"));
        });
    EXPECT_FALSE(noVisible);
}

// The same presses are checked twice. The answer-returning askYesNoCancel maps Escape to Cancel,
// while AskYesNoCancel reduces the answer to true only for Yes.
TEST_F(MessageDialogs, AskYesNoCancelIsTrueOnlyForYes)
{
    const struct
    {
        const char *press;
        UserPrompts::Answer answer;
    } cases[] = {{"BtnYes", UserPrompts::Answer::Yes},
                 {"BtnNo", UserPrompts::Answer::No},
                 {"BtnCancel", UserPrompts::Answer::Cancel},
                 {"Escape", UserPrompts::Answer::Cancel}};
    for (const auto &c : cases) {
        const QString press = QString::fromLatin1(c.press);
        EXPECT_EQ(answer([] { return Prompts().askYesNoCancel(QStringLiteral("Kaydedilsin mi ?")); },
                         press),
                  c.answer)
            << c.press;
        EXPECT_EQ(answer([] { return AskYesNoCancel(QStringLiteral("Kaydedilsin mi ?")); }, press),
                  c.answer == UserPrompts::Answer::Yes)
            << c.press;
    }
}

TEST_F(MessageDialogs, WarningsAndErrorsAreTranslatedAndCarryTheirIcon)
{
    // Sets the language, turns translation on and installs the test translator, so texts come out
    // with the "[en] " prefix.
    LanguageCode = QStringLiteral("en");
    TranslationActive = true;
    SetTextTranslator(translateToTest);
    const struct
    {
        void (*show)(const QString &);
        QMessageBox::Icon icon;
    } cases[] = {{ShowWarning, QMessageBox::Warning}, {ShowError, QMessageBox::Critical}};
    for (const auto &c : cases) {
        answer(
            [&c] {
                c.show(QStringLiteral("Tarih hatalı"));
                return 0;
            },
            QStringLiteral("BtnOK"), [&c](QWidget *dialog) {
                auto *box = qobject_cast<QMessageBox *>(dialog);
                ASSERT_NE(box, nullptr);
                // The box keeps its icon kind in the "iconKind" property as the QMessageBox::Icon
                // value, next to a non-null pixmap.
                EXPECT_EQ(box->property("iconKind").toInt(), int(c.icon));
                EXPECT_FALSE(box->iconPixmap().isNull());
                EXPECT_EQ(box->text(), QStringLiteral("[en] Tarih hatalı"));
                EXPECT_EQ(box->windowTitle(), QApplication::applicationDisplayName());
            });
    }
}

TEST_F(MessageDialogs, MessageFormTranslatesTheMessageButKeepsTheOriginal)
{
    LanguageCode = QStringLiteral("en");
    TranslationActive = true;
    SetTextTranslator(translateToTest);
    TFConfirmMsgForm form(QStringLiteral("Emin misiniz ?"), true);
    // OrgMsg keeps the untranslated text, while the label shows the translation.
    EXPECT_EQ(form.OrgMsg, QStringLiteral("Emin misiniz ?"));
    EXPECT_EQ(form.shownText(), QStringLiteral("[en] Emin misiniz ?"));
}

TEST_F(MessageDialogs, MessageFormGrowsWithLongMessagesOnly)
{
    // A 49-character message must not make the form taller than a one-word message.
    TFConfirmMsgForm shortForm(QString(49, QLatin1Char('a')), false);
    TFConfirmMsgForm base(QStringLiteral("Tamam"), false);
    // The sentence repeated three times and cut to 120 characters must add exactly 60 to the
    // height.
    const QString longText = QStringLiteral("Bu kayıt silinecek ve geri alınamayacaktır. ").repeated(3).left(120);
    TFConfirmMsgForm longForm(longText, false);
    EXPECT_EQ(shortForm.height(), base.height());
    EXPECT_EQ(longForm.height() - base.height(), 60);
}

TEST_F(MessageDialogs, InputBoxReturnsTheTypedTextOrNothing)
{
    QString value = QStringLiteral("eski");
    // The inspecting callback accepts with Return. The empty press then closes a dialog that has
    // already finished.
    const bool accepted = answer(
        [&value] {
            return Prompts().askText(QStringLiteral("Yeni Etiket"), QStringLiteral("Adı"), &value,
                                     false);
        },
        {}, [](QWidget *dialog) {
            EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Yeni Etiket"));
            auto *edit = dialog->findChild<QLineEdit *>();
            ASSERT_NE(edit, nullptr);
            EXPECT_EQ(edit->text(), QStringLiteral("eski"));
            edit->setText(QStringLiteral("Soyadı"));
            QTest::keyClick(edit, Qt::Key_Return);
        });
    EXPECT_TRUE(accepted);
    // Accepting writes the typed text back through the pointer.
    EXPECT_EQ(value, QStringLiteral("Soyadı"));

    QString masked = QStringLiteral("x");
    // The true flag asks for a masked field. Escape returns false and leaves the variable at "x".
    EXPECT_FALSE(answer(
        [&masked] { return Prompts().askText(QStringLiteral("Şifre"), QString(), &masked, true); },
        QStringLiteral("Escape"), [](QWidget *dialog) {
            EXPECT_EQ(dialog->findChild<QLineEdit *>()->echoMode(), QLineEdit::Password);
        }));
    EXPECT_EQ(masked, QStringLiteral("x"));
}

using MessageRetranslation = DbTest;

// The translator reads the confirmation switch when it is called, so each shown text records the
// switch value in force at that moment.
TEST_P(MessageRetranslation, DoubleClickRetranslatesTheMessageWithConfirmation)
{
    LanguageCode = QStringLiteral("en");
    TranslationActive = true;
    // The translator shows the confirmation switch it saw.
    SetTextTranslator([](const QString &text) {
        return QStringLiteral("[")
               + ReadConfig(QStringLiteral("LANG"), QStringLiteral("Textlerin Tercumesini Onaylat"),
                            QStringLiteral("0"))
               + QStringLiteral("] ") + text;
    });
    TFConfirmMsgForm form(QStringLiteral("Emin misiniz ?"), true);
    EXPECT_EQ(form.shownText(), QStringLiteral("[0] Emin misiniz ?"));
    form.show();
    // A double-click on the message retranslates it with the switch at "1". Afterwards the stored
    // switch is back at "0".
    QTest::mouseDClick(form.findChild<QLabel *>(QStringLiteral("LblMsg")), Qt::LeftButton);
    EXPECT_EQ(form.shownText(), QStringLiteral("[1] Emin misiniz ?"));
    EXPECT_EQ(ReadConfig(QStringLiteral("LANG"), QStringLiteral("Textlerin Tercumesini Onaylat"),
                         QStringLiteral("0")),
              QStringLiteral("0"));
    // DbTest has no teardown that clears the translator, so the test clears it itself.
    SetTextTranslator(nullptr);
}

INSTANTIATE_DB_TEST(MessageRetranslation);
