/*
 * Checks the TFSimple dialog base through ExchangeRateDialog, a small dialog built the way the
 * program's dialogs are. The checks cover its title band and Kaydet/Vazgeç buttons, the add-right
 * check that disables data-aware controls, Enter moving the focus, caption recording, the help
 * button, retitling a label by double-click and the form command actions. A last test checks the
 * answer each button of the report question gives. Before each test the SimpleForm fixture resets
 * the session and points the data folder at a fresh temporary directory. Modal dialogs are driven
 * by callbacks queued with OnNextModal or ClickOnNextModal before showModal is called, and
 * m_prompts answers prompts from scripted lists.
 */
#include "support/QtPrinters.h"
#include "ModalDriver.h"

#include "core/Prompts.h"
#include "core/Session.h"
#include "core/settings/Config.h"
#include "core/settings/Paths.h"
#include "stdforms/FormHooks.h"
#include "stdforms/ui/HelpWindow.h"
#include "stdforms/ui/ReportQuestion.h"
#include "stdforms/ui/Simple.h"
#include "support/ScriptedPrompts.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QVBoxLayout>

namespace {

// A small dialog as the program's dialogs are built on TFSimple.
class ExchangeRateDialog : public TFSimple
{
public:
    // Every child goes into contentArea(), not straight onto the dialog. Only ECins and EKur carry
    // the dataAware property, so the rights test can tell data controls from the plain line edit,
    // which has none.
    ExchangeRateDialog()
    {
        // The object name is what the help test expects as the help file name, and what the
        // command handlers report as the form.
        setObjectName(QStringLiteral("FKurGir"));
        // The title is the caption shown in the Panel2Caption label and written to Users.Cfg while
        // recording is on.
        setWindowTitle(QStringLiteral("Kur Girişi"));
        auto *layout = new QVBoxLayout(contentArea());
        label = new QLabel(QStringLiteral("Kur"), contentArea());
        label->setObjectName(QStringLiteral("Label1"));
        first = new QLineEdit(contentArea());
        first->setObjectName(QStringLiteral("ECins"));
        first->setProperty("dataAware", true);
        second = new QLineEdit(contentArea());
        second->setObjectName(QStringLiteral("EKur"));
        second->setProperty("dataAware", true);
        plain = new QLineEdit(contentArea());
        grid = new QTableWidget(2, 2, contentArea());
        // Each pointer is cast to QWidget* so the braced list has a single element type the
        // range-for can deduce.
        for (QWidget *w : {static_cast<QWidget *>(label), static_cast<QWidget *>(first),
                           static_cast<QWidget *>(second), static_cast<QWidget *>(plain),
                           static_cast<QWidget *>(grid)})
            layout->addWidget(w);
    }
    // The controls are public so the tests can reach them directly.
    QLabel *label;
    QLineEdit *first;
    QLineEdit *second;
    QLineEdit *plain;
    QTableWidget *grid;
};


} // namespace

// Each test gets a new session and its own temporary data folder, so captions recorded or files
// written never leak between tests.
class SimpleForm : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetSession();
        // Stops the test before SetDataFolder is handed the path of a directory that could not be
        // created.
        ASSERT_TRUE(m_home.isValid());
        SetDataFolder(m_home.path());
    }
    void TearDown() override
    {
        // Empty functions uninstall the hooks. A hook that captured a finished test's locals by
        // reference must not be called by a later test.
        SetAddRightCheck({});
        SetLabelTranslationEditor({});
        SetFormCommandHandler(FormCommand::TranslationTable, {});
        SetFormCommandHandler(FormCommand::FormRights, {});
        // FormNameRecording is a global switch. Left on, every dialog shown in later tests would
        // append its caption.
        FormNameRecording = false;
        ResetSession();
    }
    QTemporaryDir m_home;
    ScriptedPrompts m_prompts;
};

TEST_F(SimpleForm, TitleBandShowsTheCaptionAndButtonsAnswerOkAndCancel)
{
    ExchangeRateDialog dialog;
    EXPECT_EQ(dialog.postButton()->text(), QStringLiteral("&Kaydet"));
    EXPECT_EQ(dialog.cancelButton()->text(), QStringLiteral("&Vazgeç"));
    // ClickFocus lets the button take the focus by mouse while Tab skips it.
    EXPECT_EQ(dialog.postButton()->focusPolicy(), Qt::ClickFocus) << "not a tab stop";

    // The callback runs once the next modal dialog is up. It checks the caption in the title band,
    // then clicks BtnPost, which must end showModal with Accepted.
    OnNextModal([](QWidget *shown) {
        EXPECT_EQ(shown->findChild<QLabel *>(QStringLiteral("Panel2Caption"))->text(),
                  QStringLiteral("Kur Girişi"));
        QTest::mouseClick(shown->findChild<QPushButton *>(QStringLiteral("BtnPost")), Qt::LeftButton);
    });
    EXPECT_EQ(dialog.showModal(), QDialog::Accepted);
    // Clicking BtnVazgec on the next modal dialog must end it with Rejected.
    ClickOnNextModal(QStringLiteral("BtnVazgec"));
    EXPECT_EQ(dialog.showModal(), QDialog::Rejected);
}

TEST_F(SimpleForm, WithoutTheAddRightKaydetAndDataControlsAreDisabled)
{
    QString askedHolder, askedCaption;
    bool allowed = false;
    // The check records what it was asked and returns allowed, so the same dialog can be checked
    // again after the right is granted.
    SetAddRightCheck([&](const QString &holder, const QString &caption) {
        askedHolder = holder;
        askedCaption = caption;
        return allowed;
    });
    QString statusText;
    // The sink lambda captures nothing, so it reaches the local through a static pointer.
    // SetStatusSink(nullptr) at the end removes it before statusText goes out of scope.
    static QString *s_status = &statusText;
    // Only panel 0 is kept; text sent to other panels is ignored.
    SetStatusSink([](const QString &text, int panel) {
        if (panel == 0)
            *s_status = text;
    });

    ExchangeRateDialog dialog;
    // Yetkilendirme passes the holder and the caption unchanged to the installed check.
    dialog.Yetkilendirme(QStringLiteral("SATIS"), QStringLiteral("Kur Girişi"));
    EXPECT_EQ(askedHolder, QStringLiteral("SATIS"));
    EXPECT_EQ(askedCaption, QStringLiteral("Kur Girişi"));
    EXPECT_EQ(statusText, QStringLiteral("User : SATIS    Form : Kur Girişi  ve  Kur Girişi Menu "));
    EXPECT_FALSE(dialog.postButton()->isEnabled());
    EXPECT_FALSE(dialog.first->isEnabled());
    EXPECT_FALSE(dialog.second->isEnabled());
    // The plain edit has no dataAware property, so the missing right leaves it alone.
    EXPECT_TRUE(dialog.plain->isEnabled()) << "not a data control";
    // The grid is made read-only by clearing its edit triggers rather than by disabling it.
    EXPECT_EQ(dialog.grid->editTriggers(), QAbstractItemView::NoEditTriggers);
    // Cancel stays enabled so a user without the right can still leave the dialog.
    EXPECT_TRUE(dialog.cancelButton()->isEnabled());

    // Calling Yetkilendirme again with the right granted must enable the controls again, so it
    // sets their state both ways rather than only disabling.
    allowed = true;
    dialog.Yetkilendirme(QStringLiteral("SATIS"), QStringLiteral("Kur Girişi"));
    EXPECT_TRUE(dialog.postButton()->isEnabled());
    EXPECT_TRUE(dialog.first->isEnabled());
    EXPECT_NE(dialog.grid->editTriggers(), QAbstractItemView::NoEditTriggers);
    SetStatusSink(nullptr);
}

// TearDown installed an empty add-right check, so with no rights in force nothing is disabled.
TEST_F(SimpleForm, WithoutRightsInForceNothingIsDisabled)
{
    ExchangeRateDialog dialog;
    dialog.Yetkilendirme(QStringLiteral("SATIS"), QStringLiteral("Kur Girişi"));
    EXPECT_TRUE(dialog.postButton()->isEnabled());
    EXPECT_TRUE(dialog.first->isEnabled());
}

// Return in ECins moves the focus on to EKur rather than accepting the dialog.
TEST_F(SimpleForm, EnterMovesToTheNextField)
{
    ExchangeRateDialog dialog;
    // Focus only moves between widgets of a shown, active window, so the dialog is shown and
    // activated first.
    dialog.show();
    dialog.activateWindow();
    dialog.first->setFocus();
    QTest::keyClick(dialog.first, Qt::Key_Return);
    EXPECT_EQ(dialog.focusWidget(), dialog.second);
    EXPECT_TRUE(dialog.isVisible()) << "Enter does not close the dialog";
}

// Two dialogs with the same caption are shown in turn. The recorded list must hold that caption
// once, so a caption already present is not written again.
TEST_F(SimpleForm, CaptionIsRecordedOnceWhileRecordingIsOn)
{
    FormNameRecording = true;
    for (int i = 0; i < 2; ++i) {
        ExchangeRateDialog dialog;
        dialog.show();
    }
    // The file is looked up with its letter case ignored under ProgramFolder(QString()).
    QFile file(FindFileIgnoringCase(ProgramFolder(QString()), QStringLiteral("Users.Cfg")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // SkipEmptyParts keeps a trailing newline from counting as a second entry.
    EXPECT_EQ(QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts),
              QStringList{QStringLiteral("Kur Girişi")});
}

// The SBHelp tool button opens the shared help window on a file named after the form's object
// name, not its title.
TEST_F(SimpleForm, HelpButtonOpensTheHelpOfTheForm)
{
    ExchangeRateDialog dialog;
    dialog.show();
    QTest::mouseClick(dialog.findChild<QToolButton *>(QStringLiteral("SBHelp")), Qt::LeftButton);
    TFHelp *help = CurrentHelpWindow();
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isVisible());
    EXPECT_EQ(help->fileName(), QStringLiteral("FKurGir"));
    // Hidden so the shared help window does not stay open into later tests.
    help->hide();
}

// A double-click asks "Yeni Etiket" through the prompts, and a non-empty answer becomes the
// label's text.
TEST_F(SimpleForm, DoubleClickedLabelTakesANewText)
{
    ExchangeRateDialog dialog;
    dialog.show();
    m_prompts.texts = {QStringLiteral("Döviz Kuru")};
    QTest::mouseDClick(dialog.label, Qt::LeftButton);
    EXPECT_EQ(m_prompts.questions, QStringList{QStringLiteral("Yeni Etiket")});
    EXPECT_EQ(dialog.label->text(), QStringLiteral("Döviz Kuru"));

    // An empty answer leaves the text as it was. The third double-click comes with no scripted
    // answer left, which the test counts as a cancel.
    m_prompts.texts = {QString()};
    QTest::mouseDClick(dialog.label, Qt::LeftButton);
    EXPECT_EQ(dialog.label->text(), QStringLiteral("Döviz Kuru")) << "an empty answer changes nothing";
    QTest::mouseDClick(dialog.label, Qt::LeftButton);
    EXPECT_EQ(dialog.label->text(), QStringLiteral("Döviz Kuru")) << "cancel changes nothing";
}

// Both command actions are disabled while no handler is registered.
TEST_F(SimpleForm, FormCommandsRunFromKeysAndMenuOnlyWhenHandled)
{
    ExchangeRateDialog dialog;
    dialog.show();
    auto *table = dialog.findChild<QAction *>(QStringLiteral("AFormCeviriTablosu"));
    auto *rights = dialog.findChild<QAction *>(QStringLiteral("AFormYetkileri"));
    ASSERT_NE(table, nullptr);
    ASSERT_NE(rights, nullptr);
    EXPECT_FALSE(table->isEnabled());
    EXPECT_FALSE(rights->isEnabled());

    // Each run is recorded as its command's letter and the form's object name. The four attempts
    // below must yield exactly the three entries checked at the end.
    QStringList ran;
    SetFormCommandHandler(FormCommand::TranslationTable,
                          [&ran](QWidget *form) { ran << QStringLiteral("L:") + form->objectName(); });
    SetFormCommandHandler(FormCommand::FormRights,
                          [&ran](QWidget *form) { ran << QStringLiteral("Y:") + form->objectName(); });
    // The commands are driven on a second dialog, built after both handlers are set.
    ExchangeRateDialog second;
    second.show();
    QTest::keyClick(second.first, Qt::Key_L, Qt::ControlModifier | Qt::AltModifier);
    QTest::keyClick(second.first, Qt::Key_Y, Qt::ControlModifier | Qt::AltModifier);
    QTest::keyClick(second.first, Qt::Key_Y,
                    Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
    second.findChild<QAction *>(QStringLiteral("AFormYetkileri"))->trigger();
    EXPECT_EQ(ran, (QStringList{QStringLiteral("L:FKurGir"), QStringLiteral("Y:FKurGir"),
                                QStringLiteral("Y:FKurGir")}));
}

// The empty button name stands for closing the window without a button, which must answer
// ReportCancel like Vazgeç.
TEST(ReportQuestion, EachButtonAnswersItsCode)
{
    const struct
    {
        const char *button;
        ReportAction action;
    } cases[] = {{"BitBtn1", ReportShowOnScreen},
                 {"BtnVazgec", ReportCancel},
                 {"BtnDizayn", ReportDesign},
                 {"SBYazdir", ReportPrint},
                 {"", ReportCancel}};
    for (const auto &c : cases) {
        // Capturing c by reference is sound because the callback runs inside AskReportAction,
        // while c is still alive.
        OnNextModal([&c](QWidget *dialog) {
            EXPECT_EQ(dialog->objectName(), QStringLiteral("FRSor"));
            if (*c.button)
                QTest::mouseClick(dialog->findChild<QPushButton *>(QString::fromLatin1(c.button)),
                                  Qt::LeftButton);
            else
                dialog->close();
        });
        // Streaming the button name labels a failing case.
        EXPECT_EQ(AskReportAction(), c.action) << c.button;
    }
}
