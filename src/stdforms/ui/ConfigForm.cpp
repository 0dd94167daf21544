/*
 * Sets up the CONFIG grid: new rows get this program's name, and typed passwords are hashed before
 * each save. The connection's database name sits in the navigation bar. Both openers ask for the
 * system password, differ only in the filter, and empty the configuration cache, as closing the
 * form also does.
 */
#include "stdforms/ui/ConfigForm.h"

#include "core/SDM.h"
#include "core/Session.h"
#include "core/db/VorlindDB.h"
#include "core/settings/Config.h"
#include "security/Passwords.h"
#include "stdforms/SecretFields.h"
#include "stdforms/ui/FormOpeners.h"

#include <QCloseEvent>
#include <QLabel>
#include <QToolBar>

TFConfig::TFConfig(QWidget *parent)
    : TFStdDev(parent)
    , m_database(new QLabel(this))
{
    setWindowTitle(QStringLiteral("Konfigürasyon Tablosu"));
    resize(900, 560);
    tDBG->eTableName = QStringLiteral("CONFIG");
    tDBG->eOrder = QStringLiteral("SECTIONSTR, KEYNAME");
    DBG->setColumns(
        {GridColumn::text(QStringLiteral("SECTIONSTR"), QStringLiteral("Bölüm"), 260),
         GridColumn::text(QStringLiteral("KEYNAME"), QStringLiteral("Parametre Adı"), 300),
         GridColumn::text(QStringLiteral("VALUESTR"), QStringLiteral("Değeri"), 260),
         GridColumn::text(QStringLiteral("CONFIGID"), QStringLiteral("Config ID")).hidden(),
         GridColumn::text(QStringLiteral("PROGNAME"), QStringLiteral("Program Adı")).hidden()});
    // Rows added here belong to this program (the list shows no other).
    tDBG->onNewRecord.add([](TDDSet &ds) { ds.setValue(QStringLiteral("PROGNAME"), ProgramName); });
    // A password setting typed here is stored as its hash, never in clear.
    HashSecretsOnSave(*tDBG);
    m_database->setObjectName(QStringLiteral("LDatabase"));
    m_database->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_database->setContentsMargins(0, 0, 8, 0);
    m_database->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    if (FSDM && FSDM->DB)
        m_database->setText(FSDM->DB->defaultDatabase());
    BMBarDBNav->addWidget(m_database);
}

void TFConfig::closeEvent(QCloseEvent *event)
{
    // The base class decides first; the cache is cleared only when the close was accepted.
    TFStdDev::closeEvent(event);
    if (event->isAccepted() && FSDM)
        FSDM->ConfigCacheClear();
}

void OpenConfigTable()
{
    if (!AskSystemPassword())
        return;
    // The cache is cleared again once opening returns.
    OpenStdForm(QStringLiteral("TFConfig"), 0, ConfigTableFilter(), true);
    if (FSDM)
        FSDM->ConfigCacheClear();
}

void OpenStationConfigTable()
{
    if (!AskSystemPassword())
        return;
    OpenStdForm(QStringLiteral("TFConfig"), 0, StationConfigTableFilter(), true);
    if (FSDM)
        FSDM->ConfigCacheClear();
}
