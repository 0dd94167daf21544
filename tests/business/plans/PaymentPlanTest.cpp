/*
 * Tests the plan and planning rules as plain functions: building plan lines from a sale request,
 * checking single lines, defaults for a new grid line, and expanding lines into dated movements.
 * It also covers the checks and number formatting behind the planning commands. Nothing here
 * touches a database. Amounts are compared in whole kuruş through ToCents, so double rounding
 * cannot make equal sums look different. kToday fixes the date every case is measured from.
 */
#include "business/plans/PaymentPlan.h"
#include "business/plans/CollectionPlanning.h"

#include <gtest/gtest.h>

namespace {

const QDate kToday(2024, 5, 15);

// Builds an instalment sale with cash account 5 and contract number S10001. Callers change single
// fields afterwards to make their case.
PlanRequest instalmentSale(double price, double down, int count)
{
    PlanRequest r;
    r.instalmentSale = true;
    r.price = price;
    r.downPayment = down;
    r.instalments = count;
    r.today = kToday;
    r.cashAccount = 5;
    r.contractNo = QStringLiteral("S10001");
    return r;
}

// One expected plan line. In these cases kind 0 is the down payment and 1 an instalment line.
struct ExpectedLine
{
    int kind;
    QDate date;
    int instalments;
    double amount;
};

struct PlanCase
{
    const char *name;
    PlanRequest request;
    QList<ExpectedLine> lines;
};

} // namespace

TEST(PaymentPlan, NewPlansAreInWholeKurusAndSumToThePrice)
{
    PlanRequest cash = instalmentSale(90000, 20000, 52);
    cash.instalmentSale = false;
    // Worked number for the first case: 100000 - 20000 = 80000, and 80000 / 52 = 1538.4615 is cut
    // to 1538.46 for 51 months. The last month takes the remainder, 80000 - 51 * 1538.46 =
    // 1538.54. The other cases follow the same rule. A count of 0 becomes one instalment. An even
    // division gives a single line. A share under one kuruş collapses to one instalment of the
    // whole amount. A cash sale ignores the down payment and the count.
    const QList<PlanCase> cases{
        {"100 000 with 20 000 down in 52",
         instalmentSale(100000, 20000, 52),
         {{0, kToday, 1, 20000},
          {1, kToday.addMonths(1), 51, 1538.46},
          {1, kToday.addMonths(52), 1, 1538.54}}},
        {"80 000 in 52 without a down payment",
         instalmentSale(80000, 0, 52),
         {{1, kToday.addMonths(1), 51, 1538.46}, {1, kToday.addMonths(52), 1, 1538.54}}},
        {"instalment count 0 is one instalment",
         instalmentSale(100000, 20000, 0),
         {{0, kToday, 1, 20000}, {1, kToday.addMonths(1), 1, 80000}}},
        {"an even division is one line",
         instalmentSale(80000, 0, 40),
         {{1, kToday.addMonths(1), 40, 2000}}},
        {"100 in 3",
         instalmentSale(100, 0, 3),
         {{1, kToday.addMonths(1), 2, 33.33}, {1, kToday.addMonths(3), 1, 33.34}}},
        {"less than a kuruş each",
         instalmentSale(0.05, 0, 52),
         {{1, kToday.addMonths(1), 1, 0.05}}},
        {"down payment is the whole price",
         instalmentSale(50000, 50000, 52),
         {{0, kToday, 1, 50000}}},
        {"cash sale", cash, {{0, kToday, 1, 90000}}},
    };
    for (const PlanCase &c : cases) {
        SCOPED_TRACE(c.name);
        QString error;
        // NewPlanLines returns an empty optional on refusal and writes the reason into error.
        const auto lines = NewPlanLines(c.request, &error);
        ASSERT_TRUE(lines) << error.toStdString();
        ASSERT_EQ(lines->size(), c.lines.size());
        for (int i = 0; i < lines->size(); ++i) {
            const PlanLine &got = lines->at(i);
            EXPECT_EQ(got.kind, c.lines[i].kind) << i;
            EXPECT_EQ(got.date, c.lines[i].date) << i;
            EXPECT_EQ(got.instalments, c.lines[i].instalments) << i;
            // Comparing cents avoids double noise, for example 1538.46 stored as 1538.4599….
            EXPECT_EQ(ToCents(got.amount), ToCents(c.lines[i].amount)) << i;
            // Every generated line carries the request's cash account.
            EXPECT_EQ(got.cashAccount.toInt(), 5);
        }
        // Whatever the split, the lines must add up to the price to the kuruş.
        EXPECT_EQ(PlanTotalCents(*lines), ToCents(c.request.price));
    }
}

TEST(PaymentPlan, PlansThatCannotAddUpAreRefused)
{
    // Only the account is missing here, so the account message is the one that can fire.
    PlanRequest noAccount = instalmentSale(100000, 20000, 52);
    noAccount.cashAccount = QVariant();
    // A zero or negative price, a down payment one kuruş over the price or below zero, and a
    // missing account are each refused with their own message.
    const QList<std::pair<PlanRequest, const char *>> cases{
        {instalmentSale(0, 0, 52), "Önce Satış Fiyatını Giriniz."},
        {instalmentSale(-5, 0, 52), "Önce Satış Fiyatını Giriniz."},
        {instalmentSale(1000, 1000.01, 52),
         "Peşinat tutarı sıfırdan küçük ya da satış fiyatından büyük olamaz."},
        {instalmentSale(1000, -1, 52),
         "Peşinat tutarı sıfırdan küçük ya da satış fiyatından büyük olamaz."},
        {noAccount, "Ödeme planı için kasa veya banka hesabı seçiniz."},
    };
    for (const auto &[request, message] : cases) {
        QString error;
        EXPECT_FALSE(NewPlanLines(request, &error));
        EXPECT_EQ(error, QString::fromUtf8(message));
    }
}

TEST(PaymentPlan, LinesAreCheckedBeforeAnythingIsWritten)
{
    PlanLine good;
    good.date = kToday;
    good.instalments = 3;
    good.amount = 100;
    good.cashAccount = 5;
    // The unspoilt line passes with the default rate, since it never sets one.
    EXPECT_EQ(PlanLineProblem(good), QString());
    // Each case spoils one field of a copy of the good line, so exactly one rule is exercised. An
    // account of 0 counts as no account.
    const QList<std::pair<std::function<void(PlanLine &)>, const char *>> cases{
        {[](PlanLine &l) { l.amount = -0.01; }, "Ödeme tutarı sıfırdan küçük olamaz."},
        {[](PlanLine &l) { l.instalments = 0; }, "Taksit sayısı en az 1 olmalıdır."},
        {[](PlanLine &l) { l.date = QDate(); }, "Ödeme planı satırının tarihi geçerli değil."},
        {[](PlanLine &l) { l.cashAccount = QVariant(); },
         "Ödeme planı satırında kasa veya banka seçilmemiş."},
        {[](PlanLine &l) { l.cashAccount = 0; },
         "Ödeme planı satırında kasa veya banka seçilmemiş."},
        {[](PlanLine &l) { l.rate = 0; }, "Kur sıfırdan büyük olmalıdır."},
    };
    for (const auto &[spoil, message] : cases) {
        PlanLine line = good;
        spoil(line);
        EXPECT_EQ(PlanLineProblem(line), QString::fromUtf8(message));
    }
}

TEST(PaymentPlan, NewGridLinesFollowTheLinesThereAre)
{
    // The first argument says whether the grid already has lines. With none, the new line is a
    // down payment dated on the given day, with one instalment.
    const PlanLine first = NewPlanLineDefaults(false, QDate(2024, 1, 31), 40, 9);
    EXPECT_EQ(first.kind, PlanLineDownPayment);
    EXPECT_EQ(first.date, QDate(2024, 1, 31));
    EXPECT_EQ(first.instalments, 1);
    const PlanLine next = NewPlanLineDefaults(true, QDate(2024, 1, 31), 40, 9);
    EXPECT_EQ(next.kind, PlanLineInstalments);
    // The next line is dated one calendar month on: 31 January 2024 becomes 29 February, clamped
    // to the month's end.
    EXPECT_EQ(next.date, QDate(2024, 2, 29));
    EXPECT_EQ(next.instalments, 40);
    EXPECT_EQ(next.currency, QStringLiteral("TL"));
    EXPECT_EQ(next.rate, 1);
    EXPECT_EQ(next.cashAccount.toInt(), 9);
}

TEST(PaymentPlan, MovementsStepByCalendarMonthFromTheFirstDate)
{
    // Both a leap year and a common year, so February's last day is 29 in one and 28 in the other.
    for (const int year : {2023, 2024}) {
        PlanLine down;
        down.kind = PlanLineDownPayment;
        down.date = QDate(year, 1, 10);
        down.amount = 50;
        down.rate = 2;
        down.cashAccount = 5;
        PlanLine line = down;
        line.kind = PlanLineInstalments;
        line.date = QDate(year, 1, 31);
        line.instalments = 3;
        line.amount = 100;
        line.rate = 1;
        // One down payment plus two lines of three instalments each makes 1 + 3 + 3 = 7 movements.
        const QList<PlannedMovement> m
            = PlannedMovementsOf(QStringLiteral("S10001"), {down, line, line});
        ASSERT_EQ(m.size(), 7);
        // The credit is the amount times the rate, 50 * 2 = 100, and foreign keeps the unconverted
        // 50.
        EXPECT_EQ(m[0].credit, 100) << "TUTAR x KUR";
        EXPECT_EQ(m[0].foreign, 50);
        EXPECT_EQ(m[0].text, QStringLiteral("S10001 nolu Satış Kontratının 1. Peşinat Ödemesi"));
        EXPECT_EQ(m[0].documentNo, QStringLiteral("S10001 1/1"));
        // Each date is stepped from the line's first date, not from the previous one, so March
        // returns to the 31st instead of staying on the 28th or 29th.
        const QList<QDate> dates{QDate(year, 1, 31), QDate(year, 2, year == 2024 ? 29 : 28),
                                 QDate(year, 3, 31)};
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(m[1 + k].date, dates[k]);
            // The document number counts instalments within the line as k/count.
            EXPECT_EQ(m[1 + k].documentNo, QStringLiteral("S10001 %1/3").arg(k + 1));
            EXPECT_EQ(m[1 + k].credit, 100);
            EXPECT_EQ(m[1 + k].text,
                      QStringLiteral("S10001 nolu Satış Kontratının 1. Taksit Ödemesi"));
        }
        // m[4] opens the second instalment line, so the line number in the text goes up to 2.
        EXPECT_EQ(m[4].text, QStringLiteral("S10001 nolu Satış Kontratının 2. Taksit Ödemesi"));
    }
}

TEST(CollectionPlanning, RowsAreCheckedAsTheCommandsRequire)
{
    const QDate lock(2024, 5, 10);
    PlanningRow planned{1, kToday, false, 0, QStringLiteral("CARIISL2"), 1, {}};
    PlanningRow realised = planned;
    realised.realised = true;

    // RealiseProblem sets skip for rows that need no change.
    bool skip = false;
    PlanningRow tomorrow = planned;
    tomorrow.date = kToday.addDays(1);
    EXPECT_EQ(RealiseProblem(tomorrow, kToday, &skip),
              QStringLiteral("İleri tarihli kayıtlar GERCEKLESTI olarak düzeltilemez."));
    // A planned row dated today can be realised. An already realised row is not an error, but it
    // is marked to be skipped.
    EXPECT_EQ(RealiseProblem(planned, kToday, &skip), QString());
    EXPECT_FALSE(skip);
    EXPECT_EQ(RealiseProblem(realised, kToday, &skip), QString());
    EXPECT_TRUE(skip);

    struct RedateCase
    {
        PlanningRow row;
        QDate rowDate;
        QDate newDate;
        const char *message;
    };
    // The lock is 10 May and today is 15 May. A new date on or before the lock is refused. A
    // realised row dated before the lock cannot be moved. A row dated on the lock itself may move
    // past it. A planned row may not be moved into the past, while a realised one may.
    const QList<RedateCase> redates{
        {planned, kToday, lock, "Kilitli dönemde işlem tarihi değişikliği yapılamaz."},
        {realised, lock, lock.addDays(-3), "Kilitli dönemde işlem tarihi değişikliği yapılamaz."},
        {realised, lock.addDays(-1), kToday,
         "Kilitli döneme ait işlemlerin tarihi değiştirilemez."},
        {realised, lock, lock.addDays(1), ""},
        {planned, kToday, kToday.addDays(-1),
         "Geçmiş tarihe \"TAMAMLANMAMIS\" kayıtlar aktarılamaz."},
        {realised, kToday, kToday.addDays(-1), ""},
        {planned, kToday, kToday.addDays(30), ""},
    };
    for (const RedateCase &c : redates) {
        PlanningRow row = c.row;
        row.date = c.rowDate;
        EXPECT_EQ(RedateProblem(row, c.newDate, lock, kToday), QString::fromUtf8(c.message))
            << c.rowDate.toString().toStdString() << " -> " << c.newDate.toString().toStdString();
    }

    // Each row below differs from the deletable planned row in one respect, so each refusal has a
    // single cause.
    PlanningRow past = planned;
    past.date = kToday.addDays(-1);
    PlanningRow integrated = planned;
    integrated.integration = 4;
    PlanningRow invoice = planned;
    invoice.kind = QStringLiteral("FATURA");
    PlanningRow locked = realised;
    locked.realised = false;
    locked.date = kToday;
    EXPECT_EQ(PlanDeleteProblem(planned, kToday, lock), QString());
    EXPECT_EQ(PlanDeleteProblem(realised, kToday, lock),
              QStringLiteral("Bu formdan sadece planlanan işlemler silinebilmektedir."));
    EXPECT_EQ(PlanDeleteProblem(past, kToday, lock),
              QStringLiteral("Geçmiş Tarihli İşlemler Silinemez !"));
    EXPECT_EQ(PlanDeleteProblem(integrated, kToday, lock),
              QStringLiteral("Entegrasyonu Yapılmış İşlem Silinemez!"));
    EXPECT_EQ(PlanDeleteProblem(invoice, kToday, lock),
              QStringLiteral("Sadece Cari işlem hareketeleri Silinebilir!"));
    // The row is dated today and the lock is tomorrow, so the row lies before the lock.
    EXPECT_EQ(PlanDeleteProblem(locked, kToday, kToday.addDays(1)),
              QStringLiteral("Kilit Tarihinden Önceki İşlemler Silinemez !"));
}

TEST(CollectionPlanning, TypedDatesAndPanelAmounts)
{
    // Day.month.year is accepted with one-digit parts and surrounding spaces. Impossible dates,
    // ISO form, empty text, words and month 13 are all rejected.
    EXPECT_EQ(ParseTypedDate(QStringLiteral("29.02.2024")), QDate(2024, 2, 29));
    EXPECT_EQ(ParseTypedDate(QStringLiteral(" 1.3.2024 ")), QDate(2024, 3, 1));
    for (const char *bad : {"30.02.2024", "2024-03-01", "", "bugün", "12.13.2024"})
        EXPECT_FALSE(ParseTypedDate(QLatin1String(bad))) << bad;

    // Dot thousands and comma decimals. A positive amount shows (B), a negative one loses its sign
    // and shows (A), and amounts that round to zero show "-". The case 1.005 rounds up to 1,01.
    EXPECT_EQ(FormatPlanningAmount(1234.5), QStringLiteral("1.234,50 YTL (B)"));
    EXPECT_EQ(FormatPlanningAmount(-2), QStringLiteral("2,00 YTL (A)"));
    EXPECT_EQ(FormatPlanningAmount(0), QStringLiteral("-"));
    EXPECT_EQ(FormatPlanningAmount(0.004), QStringLiteral("-"));
    EXPECT_EQ(FormatPlanningAmount(1.005), QStringLiteral("1,01 YTL (B)"));
    const PlanningBalance b{100, 30.1, 50.2};
    // Worked number: balance = 30.1 - 50.2 = -20.1, and closing = 100 + (-20.1) = 79.9.
    EXPECT_DOUBLE_EQ(b.balance(), -20.1);
    EXPECT_DOUBLE_EQ(b.closing(), 79.9);
}
