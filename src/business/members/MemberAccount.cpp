/*
 * Creates a member's current account card inside one transaction, and reads account titles.
 * CreateMemberAccount draws CARIID values from the KPM_CARI counter until one is unused, inserts
 * through MemberAccountInsertSql, then confirms the row by reading it back before committing.
 * Every failure returns early with error set and accountId left at 0.
 */
#include "business/members/MemberAccount.h"

#include "core/db/Counters.h"
#include "core/db/SqlDialect.h"
#include "core/db/SqlQuery.h"
#include "core/db/VorlindDB.h"

namespace {

// Upper bound on counter draws while looking for an unused id.
constexpr int kAccountIdAttempts = 100;

// True when an account has the id; an error is written into `error`.
bool accountExists(TVorlindDB &db, int id, QString *error)
{
    // A false result alone is ambiguous: a failed query also returns false, so callers check error
    // before trusting it.
    SqlQuery query(db);
    if (!query.exec(QStringLiteral("SELECT 1 FROM KPM_CARI WHERE CARIID = ?"), {id})) {
        *error = query.failure().text;
        return false;
    }
    const bool found = query.next();
    query.finish();
    return found;
}

} // namespace

QString MemberAccountInsertSql(const SqlDialect &dialect)
{
    const QString head = QStringLiteral(
        "INSERT INTO CARI (TIP,CARIID,UNVANI,KODU,ADRES1,ADRES2,SEHIR,TEL1,TEL2,FAX,EMAIL,VD,VDNO,"
        "TCKIMLIKNO) SELECT 'CARI' TIP,?,");
    const QString tail = QStringLiteral(
        ",ADRES1,ADRES2,SEHIR,TEL1,TEL2,FAX,EMAIL,VD,VDNO,VATNO FROM MISAFIR WHERE MID = ?");
    // SQL Server joins the names with + and ISNULL and takes MID as it is; other backends use ||
    // and COALESCE and cast MID to text. With AD "A" and SOYAD null, both give the title "A ".
    if (dialect.backend() == DatabaseBackend::SqlServer)
        return head + QStringLiteral("ISNULL(AD,'')+' '+ISNULL(SOYAD,''),MID") + tail;
    return head
           + QStringLiteral("COALESCE(AD,'') || ' ' || COALESCE(SOYAD,''),CAST(MID AS VARCHAR(20))")
           + tail;
}

AccountCreation CreateMemberAccount(TVorlindDB &db, int memberId)
{
    AccountCreation result;
    Transaction transaction(db);
    if (!transaction.ok()) {
        result.error = QStringLiteral("Veritabanı işlemi başlatılamadı");
        return result;
    }
    int id = 0;
    // Stops at the first drawn id that has no account; when all 100 draws are taken, id stays 0
    // and the counter error is reported.
    for (int attempt = 0; attempt < kAccountIdAttempts && id == 0; ++attempt) {
        const CounterDraw draw = DrawCounter(db, QStringLiteral("KPM_CARI"),
                                             QStringLiteral("KPM_CARI"), QStringLiteral("CARIID"));
        if (!draw.ok) {
            result.error = CounterErrorText(draw.error);
            return result;
        }
        if (!accountExists(db, draw.value, &result.error))
            id = draw.value;
        // A failed lookup ends the call even if id was just set, so nothing is inserted.
        if (!result.error.isEmpty())
            return result;
    }
    if (id == 0) {
        result.error = CounterErrorText(QStringLiteral("KPM_CARI"));
        return result;
    }
    SqlQuery insert(db);
    // The id fills the first "?" and memberId the second.
    if (!insert.exec(MemberAccountInsertSql(db.dialect()), {id, memberId})) {
        result.error = insert.failure().text;
        return result;
    }
    // (SQLite counts no rows for an INSERT into a view: the row is looked for instead)
    const bool inserted = accountExists(db, id, &result.error);
    // For a member that does not exist, the INSERT ... SELECT copies no rows, so the read-back
    // finds nothing and the member is reported as not found.
    if (!result.error.isEmpty())
        return result;
    if (!inserted) {
        result.error = QStringLiteral("Üye bulunamadı: %1").arg(memberId);
        return result;
    }
    // Every earlier return leaves before commit; accountId is set only after commit succeeds.
    if (!transaction.commit()) {
        result.error = QStringLiteral("Cari hesap kaydı tamamlanamadı (COMMIT)");
        return result;
    }
    result.accountId = id;
    return result;
}

QString AccountTitle(TVorlindDB &db, const QVariant &accountId)
{
    // A null id gives an empty title without a query; a failed query or a missing row also gives
    // empty.
    if (accountId.isNull())
        return {};
    SqlQuery query(db);
    if (!query.exec(QStringLiteral("SELECT UNVANI FROM KPM_CARI WHERE CARIID = ?"), {accountId})
        || !query.next())
        return {};
    const QString title = query.value(0).toString();
    query.finish();
    return title;
}
