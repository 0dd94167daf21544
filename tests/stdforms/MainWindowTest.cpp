/*
 * Checks the shell's main window TFMain: each test builds a fresh window and checks its tool bar,
 * menus, which commands are enabled, report launching, the close question, sign-in on first show
 * and the hosting of form tabs. Before each test the fixture resets the session and points the
 * data folder at a temporary home. Afterwards it clears each hook a test may install: the sign-in
 * handler, the menu report runner and the BTNUYE command. Close questions are answered from and
 * recorded in the fixture's ScriptedPrompts. File dialogs are driven by OnNextModal from inside
 * their modal loop.
 */
#include "ModalDriver.h"
#include "support/QtPrinters.h"

#include "core/Session.h"
#include "core/SessionStatus.h"
#include "core/settings/Paths.h"
#include "program/shell/MainCommandRegistry.h"
#include "program/shell/MainWindow.h"
#include "stdforms/ui/FormTabs.h"
#include "support/DbFixture.h"
#include "support/ScriptedPrompts.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>

class MainWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Resets first so no session state from an earlier test reaches the window built by this
        // one.
        ResetSession();
        // A failed assertion here ends the test before the data folder is pointed at an unusable
        // path.
        ASSERT_TRUE(m_home.isValid());
        // Report folders are created under this folder, which is why the report picker test can
        // expect RPR to be missing at its start.
        SetDataFolder(m_home.path());
    }
    void TearDown() override
    {
        // Empty handlers undo what the sign-in and report tests install. Commands that depend on a
        // hook fall back to disabled, as the enabling test shows for BTNUYE.
        SetSignInHandler({});
        SetMenuReportRunner({});
        // The enabling test registers a handler for BTNUYE. Re-registering an empty one disables
        // the command again for later tests.
        RegisterMainCommand(QStringLiteral("BTNUYE"), {});
        ResetSession();
    }

    // The menu's items as captions, "—" for separators, submenus as "caption >".
    static QStringList captions(const QMenu *menu)
    {
        // Hidden plain items are left out, but separators and submenu entries are listed whether
        // visible or not. For example, the hidden weekly-totals item under the attendance submenu
        // never appears.
        QStringList list;
        for (QAction *action : menu->actions()) {
            if (action->isSeparator())
                list << QStringLiteral("—");
            else if (action->menu())
                list << action->text() + QStringLiteral(" >");
            else if (action->isVisible())
                list << action->text();
        }
        return list;
    }

    // Temporary home for the data folder, removed together with the fixture.
    QTemporaryDir m_home;
    ScriptedPrompts m_prompts;
};

// Separators are skipped. Every other tool bar action must be backed by a QToolButton of the same
// object name, have an icon and be at least 77 by 76, in the listed order.
TEST_F(MainWindow, ToolBarButtonsInOrderWithPictures)
{
    TFMain window;
    auto *bar = window.findChild<QToolBar *>(QStringLiteral("TBMain"));
    ASSERT_NE(bar, nullptr);
    const QStringList names = {QStringLiteral("BTNUYE"),
                               QStringLiteral("Btnodeme"),
                               QStringLiteral("ToolButton1"),
                               QStringLiteral("ToolButton10"),
                               QStringLiteral("btnOdemePlan"),
                               QStringLiteral("ToolButton5"),
                               QStringLiteral("BtnGelir"),
                               QStringLiteral("ToolButton2"),
                               QStringLiteral("tbntHalklaIliskiler")};
    const QStringList texts = {
        QStringLiteral("Üyeler"),        QStringLiteral("Kontratlar"), QStringLiteral("Satış Uzm"),
        QStringLiteral("Cari Hesaplar"), QStringLiteral("Ödeme Plan"), QStringLiteral("Fatura"),
        QStringLiteral("Analizler"),     QStringLiteral("Aktarim"),    QStringLiteral("Çıkış")};
    QStringList shownNames, shownTexts;
    for (QAction *action : bar->actions()) {
        if (action->isSeparator())
            continue;
        shownNames << action->objectName();
        shownTexts << action->text();
        // widgetForAction gives the button the tool bar created for the action, which must exist
        // for each non-separator action.
        auto *button = qobject_cast<QToolButton *>(bar->widgetForAction(action));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->objectName(), action->objectName());
        EXPECT_FALSE(action->icon().isNull()) << action->objectName().toStdString();
        EXPECT_GE(button->minimumWidth(), 77);
        EXPECT_GE(button->minimumHeight(), 76);
    }
    EXPECT_EQ(shownNames, names);
    EXPECT_EQ(shownTexts, texts);
    // Text must appear under the icon, which is why the buttons need their large minimum size.
    EXPECT_EQ(bar->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
}

// Compares the menu bar and each menu against the expected caption lists built with captions(), so
// order, separators and submenu markers all count.
TEST_F(MainWindow, MenusInDisplayOrder)
{
    TFMain window;
    QStringList menus;
    for (QAction *action : window.menuBar()->actions())
        menus << action->text();
    EXPECT_EQ(menus, (QStringList{QStringLiteral("Sistem"), QStringLiteral("Üyeler"),
                                  QStringLiteral("Raporlar")}));
    const QString sep = QStringLiteral("—");
    EXPECT_EQ(captions(window.findChild<QMenu *>(QStringLiteral("mnuSistem"))),
              (QStringList{QStringLiteral("Sisteme Giriş"), QStringLiteral("Sistemden Çıkış"),
                           QStringLiteral("Kur Girişi"), sep, QStringLiteral("Web Sitesine Git"),
                           QStringLiteral("Eğitim Videosu"), QStringLiteral("Kuruluş İşlemleri >"),
                           QStringLiteral("Kullanıcı Grupları ve Yetkileri"),
                           QStringLiteral("Kullanıcı Tanımları"), QStringLiteral("Log Listesi"),
                           QStringLiteral("Şifre Değiştirme"), sep, QStringLiteral("Rapor Tasarım"),
                           QStringLiteral("Raporlama"), sep, QStringLiteral("Tanıtım ve Destek"),
                           sep, QStringLiteral("Çıkış")}));
    EXPECT_EQ(captions(window.findChild<QMenu *>(QStringLiteral("mnuKurulusIslemleri"))),
              (QStringList{QStringLiteral("Database Seç "), QStringLiteral("Çalışma Parametreleri"),
                           QStringLiteral("Terminal Paremetreleri"),
                           QStringLiteral("Versiyon Yenile"), QStringLiteral("Odalar")}));
    EXPECT_EQ(
        captions(window.findChild<QMenu *>(QStringLiteral("mnuRaporlar"))),
        (QStringList{
            QStringLiteral("Üye Listesi"), QStringLiteral("Üye Adres Listesi"),
            QStringLiteral("Üye Yaş Günü Listesi"), QStringLiteral("Üye Evlilik Yıldönümü Listesi"),
            QStringLiteral("Üyelik Yenileme Tarihleri"), QStringLiteral("Üye Giriş ÇıkışRaporu"),
            sep, QStringLiteral("Borçlu Üye Listesi"), QStringLiteral("Üyeliği Dolacak Olanlar"),
            QStringLiteral("Üyeliği Dolmuş Olanlar"), sep,
            QStringLiteral("Üye Devam İstatistikleri >"), sep, QStringLiteral("Özel Rapor 1"),
            QStringLiteral("Özel Rapor 2"), QStringLiteral("Özel Rapor 3")}));
    // "Haftalık Geliş Toplamları" exists but is hidden.
    EXPECT_EQ(captions(window.findChild<QMenu *>(QStringLiteral("mnuUyeDevamIstatistikleri"))),
              (QStringList{QStringLiteral("Üye Günlük Geliş Sayıları"),
                           QStringLiteral("Aylık Geliş Toplamları"),
                           QStringLiteral("Yıllara Göre Haftalık Karşılaştırma"), sep,
                           QStringLiteral("Üye Devam Durumları")}));
    // captions() hides invisible items, so this checks through the command lookup that the item
    // exists and is hidden.
    EXPECT_FALSE(window.command(QStringLiteral("mnuRaporGI102"))->isVisible());
    EXPECT_EQ(window.command(QStringLiteral("mnuUyeKimlikKartlari"))->shortcut(),
              QKeySequence(Qt::Key_F3));
}

// Window commands start disabled until something is registered for them. The exits and the
// training video item are enabled from the start.
TEST_F(MainWindow, CommandsWithoutTheirWindowsAreDisabledUntilRegistered)
{
    TFMain window;
    // mnuRaporF401 and mnuSistemeGiris are disabled here because no report runner or sign-in
    // handler is set. The report and sign-in tests find them enabled once those hooks are
    // installed.
    for (const char *name : {"BTNUYE", "Btnodeme", "BtnGelir", "mnuUyeKimlikKartlari", "mnuOdalar",
                             "mnuSistemeGiris", "mnuRaporF401", "mnuRaporlama", "mnuWebSitesi"})
        EXPECT_FALSE(window.command(QString::fromLatin1(name))->isEnabled()) << name;
    for (const char *name : {"tbntHalklaIliskiler", "mnuCikis", "mnuEgitimVideosu"})
        EXPECT_TRUE(window.command(QString::fromLatin1(name))->isEnabled()) << name;

    int opened = 0;
    RegisterMainCommand(QStringLiteral("BTNUYE"), [&opened] { ++opened; });
    QAction *members = window.command(QStringLiteral("BTNUYE"));
    EXPECT_TRUE(members->isEnabled());
    // Clicking the tool button fires its action, so the registered handler runs once.
    QTest::mouseClick(window.findChild<QToolButton *>(QStringLiteral("BTNUYE")), Qt::LeftButton);
    EXPECT_EQ(opened, 1);
    // Registering an empty handler for the same command turns the action off again.
    RegisterMainCommand(QStringLiteral("BTNUYE"), {});
    EXPECT_FALSE(members->isEnabled());
    // Triggering a disabled QAction does nothing, so the count stays at 1.
    members->trigger();
    EXPECT_EQ(opened, 1);
}

TEST_F(MainWindow, ReportItemsRunTheirReportFiles)
{
    TFMain window;
    QStringList runs;
    // The runner records each call as "file|version", so F401 becomes "F401.rpr|1.0".
    SetMenuReportRunner([&runs](const QString &file, const QString &version) {
        runs << file + QLatin1Char('|') + version;
    });
    EXPECT_TRUE(window.command(QStringLiteral("mnuRaporF401"))->isEnabled());
    window.command(QStringLiteral("mnuRaporF401"))->trigger();
    window.command(QStringLiteral("mnuRaporGI105"))->trigger();
    EXPECT_EQ(runs, (QStringList{QStringLiteral("F401.rpr|1.0"), QStringLiteral("GI105.rpr|1.0")}));
}

// The picker creates RPR under the data folder on demand, opens the file dialog there and hands
// only the chosen file name to the runner.
TEST_F(MainWindow, ReportPickerCreatesTheReportFolderAndRunsTheChosenFile)
{
    TFMain window;
    QStringList runs;
    SetMenuReportRunner([&runs](const QString &file, const QString &version) {
        runs << file + QLatin1Char('|') + version;
    });
    ASSERT_FALSE(QDir(m_home.path() + QStringLiteral("/RPR")).exists());
    QString shownFolder;
    // The dialog is cancelled after its folder is noted, which must run no report.
    OnNextModal([&shownFolder](QWidget *dialog) {
        auto *files = qobject_cast<QFileDialog *>(dialog);
        ASSERT_NE(files, nullptr);
        shownFolder = files->directory().absolutePath();
        files->reject();
    });
    window.command(QStringLiteral("mnuRaporlama"))->trigger();
    EXPECT_TRUE(QDir(m_home.path() + QStringLiteral("/RPR")).exists());
    EXPECT_EQ(shownFolder, QDir(m_home.path() + QStringLiteral("/RPR")).absolutePath());
    EXPECT_TRUE(runs.isEmpty()) << "cancelling does nothing";

    // An empty file is enough, because the dialog only has to find the name it is given.
    QFile report(m_home.path() + QStringLiteral("/RPR/F777.rpr"));
    ASSERT_TRUE(report.open(QIODevice::WriteOnly));
    report.close();
    OnNextModal([&report](QWidget *dialog) {
        auto *files = qobject_cast<QFileDialog *>(dialog);
        // Relies on the dialog's widget-based name field, which has this object name. Return
        // accepts the typed name.
        auto *name = files->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        name->setText(QStringLiteral("F777.rpr"));
        QTest::keyClick(name, Qt::Key_Return);
    });
    window.command(QStringLiteral("mnuRaporlama"))->trigger();
    // The runner gets the bare name "F777.rpr", not a path under RPR.
    EXPECT_EQ(runs, QStringList{QStringLiteral("F777.rpr|1.0")});
}

// Each exit must ask the same question. A No keeps the window open, and a Yes through the tool bar
// exit hides it.
TEST_F(MainWindow, ClosingAsksFirstWhicheverExitIsUsed)
{
    TFMain window;
    window.show();
    const QString question = QStringLiteral("Program Kapanacaktır; Emin misiniz ?");
    // The empty string stands for closing the window directly instead of through a command.
    for (const char *exit : {"tbntHalklaIliskiler", "mnuCikis", ""}) {
        m_prompts.answers = {UserPrompts::Answer::No};
        // A non-empty name means a command is triggered; the empty entry falls through to close().
        if (*exit)
            window.command(QString::fromLatin1(exit))->trigger();
        else
            window.close();
        EXPECT_TRUE(window.isVisible()) << exit;
        EXPECT_EQ(m_prompts.questions.last(), question);
    }
    m_prompts.answers = {UserPrompts::Answer::Yes};
    window.command(QStringLiteral("tbntHalklaIliskiler"))->trigger();
    EXPECT_FALSE(window.isVisible());
}

TEST_F(MainWindow, FirstShowSignsInAndAFailedSignInEndsWithoutAsking)
{
    // The handler lambda is shared by both windows, so calls keeps counting across them.
    QList<QWidget *> calls;
    bool succeed = true;
    SetSignInHandler([&](QWidget *main) {
        calls << main;
        return succeed;
    });
    {
        TFMain window;
        // Installing a sign-in handler is what enables the sign-in menu item.
        EXPECT_TRUE(window.command(QStringLiteral("mnuSistemeGiris"))->isEnabled());
        window.show();
        // Lets pending events run, since the sign-in call is only seen after the event loop has
        // turned.
        QTest::qWait(0);
        ASSERT_EQ(calls.size(), 1);
        EXPECT_EQ(calls.first(), &window);
        EXPECT_TRUE(window.isVisible());
        window.hide();
        window.show();
        QTest::qWait(0);
        // Hiding and showing again must not repeat the sign-in.
        EXPECT_EQ(calls.size(), 1) << "only the first show signs in";

        succeed = false;
        // Signing out triggers a new sign-in. When that sign-in fails, the window is hidden
        // without the close question.
        window.command(QStringLiteral("mnuSistemdenCikis"))->trigger();
        EXPECT_EQ(calls.size(), 2);
        EXPECT_FALSE(window.isVisible());
        EXPECT_TRUE(m_prompts.questions.isEmpty()) << "no close question after a failed sign-in";
    }
    {
        // A new window whose first sign-in fails never stays visible: the third call returns
        // false.
        TFMain window;
        window.show();
        QTest::qWait(0);
        EXPECT_EQ(calls.size(), 3);
        EXPECT_FALSE(window.isVisible());
    }
}

// With no sign-in handler installed, the first show leaves the window open. It becomes the main
// window that form tabs attach to.
TEST_F(MainWindow, WithoutSignInTheWindowOpensAndHostsFormTabs)
{
    TFMain window;
    window.show();
    QTest::qWait(0);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(MainWindowWidget(), &window);
    QTabWidget *tabs = EnsureFormTabs();
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(tabs->objectName(), QStringLiteral("PCForms"));
    EXPECT_EQ(tabs->tabPosition(), QTabWidget::South);
    // The tab widget stays hidden until a form is placed in it.
    EXPECT_FALSE(tabs->isVisible()) << "the background shows while no form is open";
    auto *form = new QWidget;
    form->setObjectName(QStringLiteral("FDTUye"));
    // Showing a form in a tab makes the tab widget visible.
    ShowFormInTab(form);
    EXPECT_TRUE(tabs->isVisible());
}

using MainWindowSession = DbTest;

// Runs once per database the DbTest parameters supply. The status bar's panel 1 must show the
// current session line, and a click on the panel or the bar must put it back.
TEST_P(MainWindowSession, StatusBarShowsTheSessionLineAndAClickRefreshesIt)
{
    TFMain window;
    window.show();
    const QString line = SessionStatusText();
    ASSERT_TRUE(line.contains(QStringLiteral("Logged In")));
    EXPECT_EQ(window.statusPanel(1), line);
    auto *bar = window.findChild<QStatusBar *>(QStringLiteral("SB"));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->toolTip(), QStringLiteral("Yenilemek İçin Tıklayınız"));

    // Writes a stale text first, so the refresh is observable after the click.
    window.setStatusPanel(1, QStringLiteral("eski"));
    QTest::mouseClick(window.findChild<QLabel *>(QStringLiteral("SBPanel1")), Qt::LeftButton);
    EXPECT_EQ(window.statusPanel(1), line);
    window.setStatusPanel(1, QStringLiteral("eski"));
    // A second click, on the bar itself near its right edge at mid height, must refresh as well.
    QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() - 3, bar->height() / 2));
    EXPECT_EQ(window.statusPanel(1), line);
    // A Yes answer is queued after the checks; no assertion reads it, so it only answers a
    // question that may come later in the test.
    m_prompts.answers = {UserPrompts::Answer::Yes};
}

// Instantiates the parameterized suite over the parameters the database fixture macro supplies.
INSTANTIATE_DB_TEST(MainWindowSession);
