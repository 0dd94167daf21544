#include "FaultFixture.h"

// The program ends while a list window's record count still runs on a connection of its own:
// it ends cleanly, without a crash in the clean-up of the connections.
class ProgramEndTest : public FaultTest
{
};

TEST_P(ProgramEndTest, EndingWhileAListIsCountedEndsCleanly)
{
    for (int run = 0; run < 3; ++run)
        EXPECT_TRUE(
            runWorker(QStringLiteral("endWhileCounting"), {{QStringLiteral("rows"), 3000000}})
                .contains(QLatin1String("done")));
}

INSTANTIATE_DB_TEST(ProgramEndTest);
