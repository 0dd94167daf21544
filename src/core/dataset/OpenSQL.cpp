#include "core/dataset/OpenSQL.h"

#include "core/SDM.h"
#include "core/dataset/DDSet.h"
#include "core/db/Statements.h"
#include "core/db/WaitCursor.h"

bool OpenSQL(TDDSet *&dataSet, const QString &sql, const QVariantList &binds,
             TVorlindDB *connection)
{
    WaitCursor cursor;
    if (!dataSet)
        dataSet = new TDDSet;
    TVorlindDB *db = connection ? connection : FSDM->DB;
    dataSet->close();
    dataSet->setConnection(db);
    dataSet->commandTimeout = CommandTimeoutSetting();
    dataSet->setCommandText(sql, binds);
    if (dataSet->open())
        return !dataSet->isEmpty();
    // Only a lost connection is closed (it reopens on next use); closing it for any error
    // would end the transactions and lists of everyone else on it.
    if (dataSet->lastError().kind == SqlErrorKind::LostConnection)
        db->close();
    ReportError(dataSet->lastError().text);
    return false;
}

bool OpenSQL(TDDSet *&dataSet, const QString &sql, TVorlindDB *connection,
             const QVariantList &binds)
{
    return OpenSQL(dataSet, sql, binds, connection);
}
