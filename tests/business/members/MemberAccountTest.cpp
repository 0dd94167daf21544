/*
 * Checks CreateMemberAccount against a real database, once for each dialect INSTANTIATE_DB_TEST
 * runs. The member trigger is dropped so the member row has no account. The counter's next id is
 * then occupied, to show that creation skips ids that are taken. The test reads back the copied
 * columns, checks that the member row itself is not updated, and checks that an unknown member
 * adds no account row.
 */
#include "MemberFixture.h"

#include "business/members/MemberAccount.h"
#include "core/db/Counters.h"

using MemberAccountTest = MemberFormsTest;

TEST_P(MemberAccountTest, TheAccountTakesTheMembersDataAndAFreeIdFromTheCounter)
{
    // Without the trigger, inserting the member creates no account, so the only account is the one
    // this call makes.
    dropMemberTrigger();
    exec(QStringLiteral("INSERT INTO MISAFIR (MID, AD, SOYAD, ADRES1, SEHIR, TEL1, TEL2, FAX, "
                        "EMAIL, VD, VDNO, VATNO, DEREVOZIRA) VALUES (8, 'Işıl', 'O''Neil', "
                        "'Kordon 1', 'İZMİR', '232', '532', '233', 'isil@example.org', 'Konak', "
                        "'99', '10000000146', 1)"));
    // The counter is behind an id already taken.
    const int taken = DrawCounter(*m_sdm->DB, QStringLiteral("KPM_CARI")).value + 1;
    addAccount(taken, QStringLiteral("Başka"));

    const AccountCreation created = CreateMemberAccount(*m_sdm->DB, 8);
    ASSERT_TRUE(created.ok()) << created.error.toStdString();
    EXPECT_GT(created.accountId, taken);
    SqlQuery query(*m_sdm->DB);
    ASSERT_TRUE(query.exec(QStringLiteral("SELECT TIP, UNVANI, KODU, ADRES1, SEHIR, TEL1, TEL2, "
                                          "FAX, EMAIL, VD, VDNO, TCKIMLIKNO FROM KPM_CARI "
                                          "WHERE CARIID = ?"),
                           {created.accountId}));
    ASSERT_TRUE(query.next());
    // TIP is fixed to CARI, UNVANI joins AD and SOYAD with a space, KODU is the MID as text, and
    // TCKIMLIKNO comes from VATNO.
    const QStringList expected{QStringLiteral("CARI"),
                               QStringLiteral("Işıl O'Neil"),
                               QStringLiteral("8"),
                               QStringLiteral("Kordon 1"),
                               QStringLiteral("İZMİR"),
                               QStringLiteral("232"),
                               QStringLiteral("532"),
                               QStringLiteral("233"),
                               QStringLiteral("isil@example.org"),
                               QStringLiteral("Konak"),
                               QStringLiteral("99"),
                               QStringLiteral("10000000146")};
    // The index is streamed on failure to show which column differs.
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_EQ(query.value(i).toString(), expected.at(i)) << i;
    query.finish();
    // CreateMemberAccount only writes the account; storing its id on the member is left to the
    // caller.
    EXPECT_TRUE(memberAccount(8).isNull()) << "the member row is the caller's to change";
    EXPECT_EQ(AccountTitle(*m_sdm->DB, created.accountId), QStringLiteral("Işıl O'Neil"));

    // No member: nothing is made.
    const int accounts = count(QStringLiteral("KPM_CARI"));
    const AccountCreation missing = CreateMemberAccount(*m_sdm->DB, 999);
    EXPECT_FALSE(missing.ok());
    EXPECT_FALSE(missing.error.isEmpty());
    EXPECT_EQ(count(QStringLiteral("KPM_CARI")), accounts);
}

INSTANTIATE_DB_TEST(MemberAccountTest);
