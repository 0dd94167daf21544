#pragma once

#include <QString>

class SqlDialect;
class TVorlindDB;

// The current account card of a member, made from the member's row.

// The INSERT into CARI: TIP "CARI", the account id (first "?"), the member's full name as the
// title (a missing part empty), the member id as the code, the addresses, telephones, e-mail,
// tax office and number and the identity number, from the member with MID = the second "?".
QString MemberAccountInsertSql(const SqlDialect &dialect);

struct AccountCreation
{
    int accountId = 0; // the new CARIID; 0 when nothing was created
    QString error;     // why not
    bool ok() const { return accountId > 0; }
};
// Draws the next id of the counter "KPM_CARI" (skipping ids already in use) and inserts the
// member's account. The member row is not changed. Nothing is created when the member does not
// exist or the INSERT fails; `error` then tells why.
AccountCreation CreateMemberAccount(TVorlindDB &db, int memberId);

// The title of an account, empty when there is none with that id.
QString AccountTitle(TVorlindDB &db, const QVariant &accountId);
