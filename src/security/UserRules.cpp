/*
 * Installs the rules a USER data set needs: new rows get the starting level, and a delete first
 * asks for confirmation and removes the holder's USERD rights rows. One OwnDeleteTransaction per
 * data set links the beforeDelete, afterDelete and onDeleteError handlers. It holds a connection
 * only when this code began the transaction, so that the delete's success commits it and the
 * delete's error rolls it back. A transaction the caller already had is left for the caller to
 * end.
 */
#include "security/UserRules.h"

#include "core/Prompts.h"
#include "core/Translate.h"
#include "core/dataset/DDSet.h"
#include "core/db/SqlQuery.h"
#include "core/db/Statements.h"
#include "core/db/VorlindDB.h"

#include <QPointer>

#include <memory>

namespace {

// The transaction a delete runs in when its caller has none: begun before the rights rows go,
// ended once the row is deleted or refused.
struct OwnDeleteTransaction
{
    // Set only when deleteRightsRows began the transaction. Being a QPointer, it reads as null
    // once the connection object is destroyed, and finish then does nothing.
    QPointer<TVorlindDB> db;

    void finish(bool commit)
    {
        if (!db)
            return;
        // Cleared before the transaction ends, so a later finish (for example from the error
        // handler) finds nothing to end. A commit that fails throws, and no rollback is tried
        // here.
        TVorlindDB *connection = db;
        db = nullptr;
        if (commit) {
            if (!connection->commitTransaction())
                throw EException(TranslateText(QStringLiteral("Silme tamamlanamadı (COMMIT)")));
        } else {
            connection->rollbackTransaction();
        }
    }
};

void deleteRightsRows(TDDSet &ds, OwnDeleteTransaction &own)
{
    if (!AskConfirm(QStringLiteral("Kullanıcı Yetkileriyle Birlikte Silinecektir; Emin misiniz ?")))
        RaiseStop(TranslateText(QStringLiteral("İşlem iptal Edildi")));
    TVorlindDB *db = ds.connection();
    if (!db)
        RaiseStop(TranslateText(QStringLiteral("Veritabanı bağlantısı yok")));
    // Only a missing transaction is begun and remembered. An outer transaction stays with its
    // caller, who commits or rolls back both deletes together.
    if (!db->inTransaction()) {
        if (!db->beginTransaction())
            RaiseStop(TranslateText(QStringLiteral("Veritabanı işlemi başlatılamadı")));
        own.db = db;
    }
    SqlQuery remove(*db);
    if (!remove.exec(QStringLiteral("DELETE FROM USERD WHERE KODU = ?"),
                     {ds.value(QStringLiteral("KODU"))})) {
        // The rights could not be removed. The transaction this code began is rolled back before
        // stopping, so none is left open. When the transaction belongs to the caller, this does
        // nothing.
        own.finish(false);
        RaiseStop(TranslateText(QStringLiteral("Kullanıcının yetkileri silinemedi"))
                  + QStringLiteral(" : ") + remove.failure().text);
    }
}

} // namespace

QString UserRowsFilter()
{
    return QStringLiteral(" (YGRUBU IS NULL OR YGRUBU=0) ");
}

QString GroupRowsFilter()
{
    return QStringLiteral("YGRUBU<>0");
}

void InstallUserDataSetRules(TDDSet &ds)
{
    ds.onNewRecord.add([](TDDSet &row) {
        if (TField *level = row.findField(QStringLiteral("YETKISI")))
            level->setValue(NewUserLevel);
    });
    // Shared by the three handlers below, so that the delete's end reaches the transaction begun
    // in beforeDelete.
    auto own = std::make_shared<OwnDeleteTransaction>();
    ds.beforeDelete.add([own](TDDSet &row) { deleteRightsRows(row, *own); });
    ds.afterDelete.add([own](TDDSet &) { own->finish(true); });
    ds.onDeleteError.add([own](TDDSet &, const SqlFailure &) { own->finish(false); });
}
