/*
 * A dialog that lets the user pick the database backend and the database every user opens at
 * startup. The radio group's ids are DatabaseBackend values and the stacked pages follow it: page
 * 0 lists SQLite files, page 1 takes server, login and password and lists the server's databases.
 * currentChoice gathers the fields into the DatabaseChoice passed to ListServerDatabases,
 * ApplyDatabaseChoice and CreateAndApplyDatabase. m_listLoaded records whether the list shown was
 * just fetched, and Select and Create both rely on it; the dialog is accepted only after a choice
 * has been applied.
 */
#include "core/ui/DatabaseDialog.h"

#include "core/settings/ConnectionSettings.h"
#include "core/settings/DatabaseIni.h"
#include "core/Prompts.h"
#include "core/Session.h"
#include "core/Translate.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

// All widgets are built here; the language taken in the initializer stays fixed for the dialog's
// life, since every caption call reads m_turkish.
TFDYSec::TFDYSec(QWidget *parent)
    : QDialog(parent)
    , m_turkish(SystemLanguageIsTurkish())
{
    setObjectName(QStringLiteral("FDYSec"));
    setWindowTitle(QStringLiteral("Database Operations"));
    setMinimumSize(560, 440);

    auto *typeBox = new QGroupBox(caption("Database Type", "Veritabanı Türünü Seçiniz"), this);
    typeBox->setObjectName(QStringLiteral("RGDBTipi"));
    auto *typeLayout = new QHBoxLayout(typeBox);
    m_type = new QButtonGroup(this);
    const QList<DatabaseBackend> backends = {DatabaseBackend::SQLite, DatabaseBackend::PostgreSQL,
                                             DatabaseBackend::SqlServer};
    const QStringList typeNames = {QStringLiteral("SQLite"), QStringLiteral("PostgreSQL"),
                                   QStringLiteral("Microsoft SQL Server")};
    for (int i = 0; i < backends.size(); ++i) {
        auto *button = new QRadioButton(typeNames.at(i), typeBox);
        // Each button's id is its backend's enum value, which currentBackend casts back, so this
        // list sets only the order on screen.
        m_type->addButton(button, static_cast<int>(backends.at(i)));
        typeLayout->addWidget(button);
    }

    m_pages = new QStackedWidget(this);
    auto *filePage = new QWidget(m_pages);
    auto *fileLayout = new QVBoxLayout(filePage);
    m_files = new QListWidget(filePage);
    m_files->setObjectName(QStringLiteral("FileList"));
    // The SQLite file list is filled once, when the dialog opens.
    m_files->addItems(ListDatabaseFiles());
    fileLayout->addWidget(m_files);
    m_pages->addWidget(filePage);

    auto *serverPage = new QWidget(m_pages);
    auto *serverLayout = new QVBoxLayout(serverPage);
    auto *form = new QFormLayout;
    // The server fields start from the session's current ServerName, LoginName and LoginPassword.
    m_server = new QLineEdit(ServerName, serverPage);
    m_server->setObjectName(QStringLiteral("EServer"));
    m_login = new QLineEdit(LoginName, serverPage);
    m_login->setObjectName(QStringLiteral("EUser"));
    m_password = new QLineEdit(LoginPassword, serverPage);
    m_password->setObjectName(QStringLiteral("EPassword"));
    m_password->setEchoMode(QLineEdit::Password);
    form->addRow(caption("SQL Server Name / IP", "SQL Server Adı"), m_server);
    form->addRow(caption("SQL User Name", "SQL Kullanıcı Adı"), m_login);
    form->addRow(caption("SQL User Password", "SQL Kullanıcı Şifresi"), m_password);
    serverLayout->addLayout(form);
    auto *show = new QPushButton(caption("Show &DBs ", "Göster"), serverPage);
    show->setObjectName(QStringLiteral("BtnShowDBs"));
    serverLayout->addWidget(show, 0, Qt::AlignRight);
    m_databases = new QListWidget(serverPage);
    m_databases->setObjectName(QStringLiteral("DBGrid"));
    serverLayout->addWidget(m_databases);
    auto *createBox = new QGroupBox(caption("Create A New Database", "Yeni bir veritabanı yarat"),
                                    serverPage);
    auto *createLayout = new QHBoxLayout(createBox);
    createLayout->addWidget(new QLabel(caption("Name", "Adı"), createBox));
    m_newName = new QLineEdit(createBox);
    m_newName->setObjectName(QStringLiteral("ENewDB"));
    createLayout->addWidget(m_newName);
    auto *create = new QPushButton(caption("Create", "Yarat"), createBox);
    create->setObjectName(QStringLiteral("BtnCreate"));
    createLayout->addWidget(create);
    m_progress = new QProgressBar(createBox);
    // The bar has three steps but only 0, 1 and 3 are set: 1 before creating, 3 on success, 0 on
    // failure.
    m_progress->setRange(0, 3);
    m_progress->setValue(0);
    m_progress->setTextVisible(false);
    createLayout->addWidget(m_progress);
    serverLayout->addWidget(createBox);
    m_pages->addWidget(serverPage);

    auto *buttons = new QDialogButtonBox(this);
    auto *select = buttons->addButton(caption("&Select", "&Seç"), QDialogButtonBox::AcceptRole);
    select->setObjectName(QStringLiteral("BtnSelect"));
    auto *cancel = buttons->addButton(caption("&Cancel", "&Vazgeç"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("BtnCancel"));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(typeBox);
    layout->addWidget(m_pages, 1);
    layout->addWidget(buttons);

    // Changing the type clears the server list and m_listLoaded, so a list fetched for one backend
    // cannot be selected under another.
    connect(m_type, &QButtonGroup::idClicked, this, [this] { showPageOfType(); });
    connect(show, &QPushButton::clicked, this, &TFDYSec::showDatabases);
    connect(m_server, &QLineEdit::returnPressed, this, &TFDYSec::showDatabases);
    connect(select, &QPushButton::clicked, this, &TFDYSec::selectDatabase);
    connect(create, &QPushButton::clicked, this, &TFDYSec::createDatabase);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    // The session's current Backend picks the checked button, and showPageOfType then opens its
    // page.
    m_type->button(static_cast<int>(Backend))->setChecked(true);
    showPageOfType();
    // For a server backend with a server name, the list is fetched at once and the database named
    // in Database.ini is selected; PeekDatabaseIni writes nothing, and a missing key searches for
    // "SERVER".
    if (currentBackend() != DatabaseBackend::SQLite && !m_server->text().isEmpty()) {
        showDatabases();
        const QString current = PeekDatabaseIni(QStringLiteral("SQL Server Params"),
                                                QStringLiteral("Database Name"))
                                    .value_or(QStringLiteral("SERVER"));
        // MatchFixedString compares without regard to case, so "Muhasebe" finds "MUHASEBE".
        const auto found = m_databases->findItems(current, Qt::MatchFixedString);
        if (!found.isEmpty())
            m_databases->setCurrentItem(found.first());
    }
    if (m_server->text().isEmpty())
        m_server->setFocus();
}

bool TFDYSec::SystemLanguageIsTurkish()
{
    return IsWindowsTurkish();
}

QString TFDYSec::caption(const char *english, const char *turkish) const
{
    return m_turkish ? QString::fromUtf8(turkish) : QString::fromUtf8(english);
}

DatabaseBackend TFDYSec::currentBackend() const
{
    return static_cast<DatabaseBackend>(m_type->checkedId());
}

void TFDYSec::showPageOfType()
{
    // Index 0 is the file page and 1 the server page, in the order they were added.
    m_pages->setCurrentIndex(currentBackend() == DatabaseBackend::SQLite ? 0 : 1);
    m_listLoaded = false;
    m_databases->clear();
}

DatabaseChoice TFDYSec::currentChoice() const
{
    DatabaseChoice choice;
    choice.backend = currentBackend();
    choice.server = m_server->text().trimmed();
    choice.login = m_login->text().trimmed();
    // The password is taken as typed, spaces included, while server and login are trimmed.
    choice.password = m_password->text();
    // The database stays empty when nothing is selected in the list of the current backend;
    // selectDatabase then does nothing.
    if (choice.backend == DatabaseBackend::SQLite) {
        if (m_files->currentItem())
            choice.database = m_files->currentItem()->text();
    } else if (m_databases->currentItem()) {
        choice.database = m_databases->currentItem()->text();
    }
    return choice;
}

// forSelect only picks the warning text: Select shows short Turkish messages, listing shows the
// caption in the dialog's language; both go through TranslateText.
bool TFDYSec::checkServerFields(bool forSelect)
{
    if (m_server->text().trimmed().isEmpty()) {
        m_server->setFocus();
        Prompts().showWarning(TranslateText(
            forSelect ? QStringLiteral("Önce Server Adını Yazınız")
                      : caption("Please Enter Server Name or IP Address",
                                "Lütfen SQL Server Adını veya IP Adresini Giriniz")));
        return false;
    }
    if (m_login->text().trimmed().isEmpty()) {
        m_login->setFocus();
        Prompts().showWarning(TranslateText(
            forSelect ? QStringLiteral("Önce User Adını Yazınız")
                      : caption("Please Enter SQL User Name and Password",
                                "Lütfen SQL Server Kullanıcı Kodunu ve Şifresini Giriniz.")));
        return false;
    }
    return true;
}

void TFDYSec::showDatabases()
{
    if (!checkServerFields(false))
        return;
    QStringList names;
    QString error;
    // The list is cleared and m_listLoaded dropped before fetching, so a failed fetch leaves no
    // old names for Select or Create to use.
    m_databases->clear();
    m_listLoaded = false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool ok = ListServerDatabases(currentChoice(), &names, &error);
    // The wait cursor is restored before any error box appears.
    QApplication::restoreOverrideCursor();
    if (!ok) {
        Prompts().showError(error);
        return;
    }
    m_databases->addItems(names);
    m_listLoaded = true;
}

void TFDYSec::selectDatabase()
{
    const DatabaseChoice choice = currentChoice();
    if (choice.backend != DatabaseBackend::SQLite) {
        if (!checkServerFields(true))
            return;
        // A server database can be selected only from a list fetched since the last type change or
        // failed fetch.
        if (!m_listLoaded) {
            Prompts().showWarning(TranslateText(QStringLiteral("Önce Databaseleri Seçiniz")));
            return;
        }
    }
    if (choice.database.isEmpty())
        return;
    const QString question = QStringLiteral("Açılıştaki Varsayılan Olarak Seçilen Şirket : ")
                             + choice.database + QLatin1Char('\n')
                             + QStringLiteral("Tüm Kullanıcılar Sisteme Tekrar Girdiğinde Bu Şirkette "
                                              "Çalışacaklar ! Emin misiniz ?");
    // Only Yes applies the choice; No and Cancel both leave the dialog open.
    if (Prompts().askYesNoCancel(TranslateText(question)) != UserPrompts::Answer::Yes)
        return;
    QString error;
    if (!ApplyDatabaseChoice(choice, &error)) {
        Prompts().showError(error);
        return;
    }
    accept();
}

void TFDYSec::createDatabase()
{
    // Creating starts with a fresh fetch, which checks the server fields and login and gives the
    // names the duplicate check below compares against.
    showDatabases();
    if (!m_listLoaded)
        return;
    const QString name = m_newName->text().trimmed();
    if (name.isEmpty()) {
        Prompts().showWarning(TranslateText(QStringLiteral("Please Enter New Database Name")));
        return;
    }
    // Names are compared without regard to case, so "Test" clashes with an existing "TEST".
    if (!m_databases->findItems(name, Qt::MatchFixedString).isEmpty()) {
        m_newName->clear();
        Prompts().showWarning(TranslateText(QStringLiteral("Please Enter A Different Database Name")));
        return;
    }
    m_progress->setValue(1);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString error;
    const bool ok = CreateAndApplyDatabase(currentChoice(), name, &error);
    QApplication::restoreOverrideCursor();
    // On failure the bar goes back to 0 and the dialog stays open; on success it closes.
    m_progress->setValue(ok ? 3 : 0);
    if (!ok) {
        Prompts().showError(error);
        return;
    }
    accept();
}
