/*
 * Exercises the collection plan from request to account movements: NewPlanLines builds plan lines
 * from a PlanRequest, WritePlanLines stores them for a contract, and TransferPlan turns the stored
 * lines into CARIISL movements between the member and the cash account. PlanTransferRefusal is the
 * check made before a transfer; it returns an empty text when the plan may go and a reason
 * otherwise. The tests check amounts in cents, how instalment dates step across short months, and
 * that a row refused by the database leaves nothing written. They also check that a plan can be
 * transferred only once, and that redating or deleting a set of movements happens to all of them
 * or to none. The fixture helpers (transfer, storedLines, addPlanLine, refuseMovements, count,
 * scalar) come from PlanTest, and each TEST_P case is instantiated through INSTANTIATE_DB_TEST.
 */
#include "PlanFixture.h"

#include "business/plans/CollectionPlanning.h"
#include "core/db/SqlQuery.h"

#include <cmath>

// Adds nothing to PlanTest's fixture; it only gives this suite its name.
class PlanTransferTest : public PlanTest
{
};

TEST_P(PlanTransferTest, ThePlanOfAPriceIsStoredAndTransferredToTheKurus)
{
    // A price of 100000 with 20000 down, spread over 52 instalments, is stored as 3 plan lines
    // (checked below).
    PlanRequest request;
    request.instalmentSale = true;
    request.price = 100000;
    request.downPayment = 20000;
    request.instalments = 52;
    request.today = kToday;
    request.cashAccount = m_cash;
    request.contractNo = QStringLiteral("S10001");
    QString error;
    const auto lines = NewPlanLines(request, &error);
    ASSERT_TRUE(lines);
    ASSERT_TRUE(WritePlanLines(*m_sdm->DB, kContract, *lines, &error)) << error.toStdString();
    const QList<PlanLine> stored = storedLines();
    ASSERT_EQ(stored.size(), 3);
    // Amounts are compared in cents: 100000 × 100 = 10000000, so the stored lines add up to the
    // whole price.
    EXPECT_EQ(PlanTotalCents(stored), 10000000);

    const PlanTransfer t = transfer();
    // An empty refusal text means the plan may be transferred.
    EXPECT_EQ(PlanTransferRefusal(*m_sdm->DB, t, stored), QString());
    ASSERT_TRUE(TransferPlan(*m_sdm->DB, t, stored, &error)) << error.toStdString();
    // 53 movements are the down payment plus the 52 instalments; the next check finds exactly 52
    // whose description contains 'Taksit'.
    EXPECT_EQ(count(QStringLiteral("CARIISL"), QStringLiteral("KONTRATID = 1")), 53);
    EXPECT_EQ(count(QStringLiteral("CARIISL"),
                    QStringLiteral("KONTRATID = 1 AND ACIKLAMA LIKE '%Taksit%'")),
              52);
    EXPECT_EQ(movementCents(QStringLiteral("ALACAK")), 10000000);
    // The instalments carry the price less the down payment: (100000 − 20000) × 100 = 8000000
    // cents. Rounding the product with llround keeps a double such as 79999.999… from being cut
    // short.
    EXPECT_EQ(std::llround(scalar(QStringLiteral("SELECT SUM(ALACAK) FROM CARIISL WHERE "
                                                 "KONTRATID = 1 AND ACIKLAMA LIKE '%Taksit%'"))
                               .toDouble()
                           * 100),
              8000000);
    // The last instalment falls 52 calendar months after today.
    EXPECT_EQ(scalar(QStringLiteral("SELECT MAX(TARIH) FROM CARIISL")).toDate(),
              kToday.addMonths(52));
    // The member's statement owes nothing more than the plan: its credits are the price.
    EXPECT_EQ(std::llround(scalar(QStringLiteral("SELECT SUM(ALACAK - BORC) FROM QKPM_CARIISLEM "
                                                 "WHERE CARIID = ?"),
                                  {m_member})
                               .toDouble()
                           * 100),
              10000000);
}

TEST_P(PlanTransferTest, TheThirtyFirstOfJanuaryStepsByCalendarMonths)
{
    // One instalment line starting on 31 January 2024, with 3 instalments of 100.
    addPlanLine(PlanLineInstalments, QDate(2024, 1, 31), 3, 100);
    QString error;
    ASSERT_TRUE(TransferPlan(*m_sdm->DB, transfer(), storedLines(), &error)) << error.toStdString();
    SqlQuery query(*m_sdm->DB);
    ASSERT_TRUE(query.exec(QStringLiteral(
        "SELECT TARIH, VADE, EVRAKNO, ALACAK, DALACAK, BORC, CARIID, CARIID2, GERCEKLESTI, "
        "KYAPAN, KYAPANID, SUBEID, KTARIH, ACIKLAMA FROM CARIISL ORDER BY CARIISLID")));
    // 2024 is a leap year, so February clamps to the 29th. The expected 31 March shows each date
    // is stepped from the start date; stepping on from 29 February would give 29 March.
    const QList<QDate> dates{QDate(2024, 1, 31), QDate(2024, 2, 29), QDate(2024, 3, 31)};
    for (int k = 0; k < 3; ++k) {
        ASSERT_TRUE(query.next());
        EXPECT_EQ(query.value(0).toDate(), dates[k]);
        EXPECT_EQ(query.value(1).toDate(), dates[k]);
        // EVRAKNO numbers the instalments as "contract k/total", for example "S10001 2/3".
        EXPECT_EQ(query.value(2).toString(), QStringLiteral("S10001 %1/3").arg(k + 1));
        EXPECT_DOUBLE_EQ(query.value(3).toDouble(), 100);
        EXPECT_DOUBLE_EQ(query.value(4).toDouble(), 100);
        EXPECT_DOUBLE_EQ(query.value(5).toDouble(), 0);
        EXPECT_EQ(query.value(6).toInt(), m_member);
        EXPECT_EQ(query.value(7).toInt(), m_cash);
        // GERCEKLESTI stays 0: the rows are written as planned, not yet realised.
        EXPECT_EQ(query.value(8).toInt(), 0);
        EXPECT_EQ(query.value(9).toString(), QStringLiteral("ali"));
        EXPECT_EQ(query.value(10).toInt(), 7);
        EXPECT_EQ(query.value(11).toInt(), 1);
        EXPECT_EQ(query.value(12).toDate(), kToday);
        // The description is the same for all three rows, with "1." rather than the instalment's
        // own number.
        EXPECT_EQ(query.value(13).toString(),
                  QStringLiteral("S10001 nolu Satış Kontratının 1. Taksit Ödemesi"));
    }
    // Exactly three rows, one for each instalment, and no down payment row because none was
    // planned.
    EXPECT_FALSE(query.next());
}

TEST_P(PlanTransferTest, ARefusedRowLeavesNothingAndTheTransferCanBeRepeated)
{
    addPlanLine(PlanLineDownPayment, kToday, 1, 20000);
    addPlanLine(PlanLineInstalments, kToday.addMonths(1), 3, 100);
    // The refusal hits the second instalment, after the down payment and the first instalment have
    // already been written. A count of 0 afterwards shows the whole transfer is undone as one
    // unit.
    refuseMovements(QStringLiteral("INSERT"), QStringLiteral("NEW.EVRAKNO = 'S10001 2/3'"));
    QString error;
    EXPECT_FALSE(TransferPlan(*m_sdm->DB, transfer(), storedLines(), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("hareket reddedildi"))) << error.toStdString();
    EXPECT_EQ(count(QStringLiteral("CARIISL")), 0);

    // Passing an empty argument lifts the refusal, so the same stored plan can be sent again.
    refuseMovements({});
    ASSERT_TRUE(TransferPlan(*m_sdm->DB, transfer(), storedLines(), &error)) << error.toStdString();
    // 4 rows: 1 down payment plus 3 instalments.
    EXPECT_EQ(count(QStringLiteral("CARIISL")), 4);

    // A second transfer is refused and writes nothing.
    EXPECT_EQ(PlanTransferRefusal(*m_sdm->DB, transfer(), storedLines()), PlanTransferredText());
    EXPECT_FALSE(TransferPlan(*m_sdm->DB, transfer(), storedLines(), &error));
    EXPECT_EQ(error, PlanTransferredText());
    EXPECT_EQ(count(QStringLiteral("CARIISL")), 4);
}

TEST_P(PlanTransferTest, PlansThatCannotBeTransferredWriteNothing)
{
    // With no plan lines stored, the refusal is NoPlanLinesText.
    EXPECT_EQ(PlanTransferRefusal(*m_sdm->DB, transfer(), storedLines()), NoPlanLinesText());
    // A line with 0 instalments is refused with its own message.
    addPlanLine(PlanLineInstalments, kToday, 0, 100);
    EXPECT_EQ(PlanTransferRefusal(*m_sdm->DB, transfer(), storedLines()),
              QStringLiteral("Taksit sayısı en az 1 olmalıdır."));
    // Makes the instalment count valid but the amount negative, so the amount check is the one
    // that fails.
    exec(QStringLiteral("UPDATE DTKONTRATODEMEPLAN SET TAKSIT = 2, TUTAR = -1"));
    QString error;
    EXPECT_FALSE(TransferPlan(*m_sdm->DB, transfer(), storedLines(), &error));
    EXPECT_EQ(error, QStringLiteral("Ödeme tutarı sıfırdan küçük olamaz."));
    exec(QStringLiteral("UPDATE DTKONTRATODEMEPLAN SET TUTAR = 5"));
    // A plan that is otherwise valid is still refused when the transfer has no member account.
    PlanTransfer noAccount = transfer();
    noAccount.memberAccount = QVariant();
    EXPECT_FALSE(TransferPlan(*m_sdm->DB, noAccount, storedLines(), &error));
    EXPECT_EQ(error, QStringLiteral("Önce Cari Kart Açınız."));
    // None of the refused attempts wrote a movement.
    EXPECT_EQ(count(QStringLiteral("CARIISL")), 0);
}

TEST_P(PlanTransferTest, ReDatingAndDeletingAreAllOrNone)
{
    // Three movements with credits (ALACAK) of 10, 20 and 30; the backup check at the end finds b
    // by ALACAK = 20.
    const int a = addMovement(m_member, m_cash, day(1), 0, 10, 0);
    const int b = addMovement(m_member, m_cash, day(2), 0, 20, 0);
    const int c = addMovement(m_member, m_cash, day(3), 0, 30, 0);
    QString error;
    // The update of b, the second of three, is refused, so a would already be redated when the
    // failure comes. No row with the new date is left, so the redating is undone together.
    refuseMovements(QStringLiteral("UPDATE"), QStringLiteral("NEW.CARIISLID = %1").arg(b));
    EXPECT_FALSE(RedateMovements(*m_sdm->DB, {a, b, c}, kToday.addDays(9), &error));
    EXPECT_EQ(count(QStringLiteral("CARIISL"), QStringLiteral("TARIH = ?"), {day(9)}), 0);
    refuseMovements({});
    ASSERT_TRUE(RedateMovements(*m_sdm->DB, {a, b, c}, kToday.addDays(9), &error));
    EXPECT_EQ(count(QStringLiteral("CARIISL"), QStringLiteral("TARIH = ?"), {day(9)}), 3);

    // Refusing the delete of c fails the three-row delete. The counts show that no row is gone and
    // that no backup copy was kept in CARIISLYEDEK.
    refuseMovements(QStringLiteral("DELETE"), QStringLiteral("OLD.CARIISLID = %1").arg(c));
    EXPECT_FALSE(DeletePlannedMovements(*m_sdm->DB, {a, b, c}, true, &error));
    EXPECT_EQ(count(QStringLiteral("CARIISL")), 3);
    EXPECT_EQ(count(QStringLiteral("CARIISLYEDEK")), 0) << "the copies go with the delete";
    refuseMovements({});
    // Deleting only a and b leaves c. With the flag set, b's row is copied into CARIISLYEDEK with
    // its amount, its cash account and the date it was redated to.
    ASSERT_TRUE(DeletePlannedMovements(*m_sdm->DB, {a, b}, true, &error)) << error.toStdString();
    EXPECT_EQ(count(QStringLiteral("CARIISL")), 1);
    EXPECT_EQ(count(QStringLiteral("CARIISLYEDEK"),
                    QStringLiteral("ALACAK = 20 AND CARIID2 = ? AND TARIH = ?"), {m_cash, day(9)}),
              1);
}

INSTANTIATE_DB_TEST(PlanTransferTest);
