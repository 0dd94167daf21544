#pragma once

#include "core/db/SqlQuery.h"
#include "core/db/VorlindDB.h"

#include <QHash>
#include <QObject>

#include <memory>

// The shared data module: the connections, the shared query objects of the statement helpers,
// the configuration cache and the session of the signed-in user. One lives for the whole run.
class TFSDM : public QObject
{
    Q_OBJECT
public:
    explicit TFSDM(QObject *parent = nullptr);
    ~TFSDM() override;

    // Connects DB through the start-up settings and runs the creation steps. False with a
    // message when the database cannot be reached; `cancelled` when the user left the
    // database dialog.
    bool initialize(QString *error, bool *cancelled = nullptr);
    // The creation steps once DB is open (folders, configuration, schema objects).
    void createSession();

    TVorlindDB *DB;
    TVorlindDB *DBSetup;
    TVorlindDB *ADOdb;

    // Shared query objects: a helper's rows stay readable here until its next call.
    SqlQuery q, q2, q3, q5, qL, qRapor, qRapor2;

    // Session of the signed-in user.
    QString User;
    int UserID = 0;
    QString UserG;     // rights holder: the user's group, or the user
    QString UserName;
    QString UserSifre; // never logged or shown
    bool LogAktif = false;
    bool SignedIn = false;
    // The creation steps have run: from now on the rights of form openings are checked.
    bool SessionCreated = false;
    QString JobTitle;
    int BranchId = 0;      // 0: the session has no branch
    QString BranchCode;
    bool DeletingItems = false;
    QString WindowsUserName;
    QString HostName;
    QString HostAddress;

    // Configuration cache: "section key" -> value.
    bool ConfigCacheFind(const QString &section, const QString &key, QString *value) const;
    void ConfigCacheAdd(const QString &section, const QString &key, const QString &value);
    void ConfigCacheRemove(const QString &section, const QString &key);
    void ConfigCacheClear();

private:
    QHash<QString, QString> m_configCache;
};

extern TFSDM *FSDM;
