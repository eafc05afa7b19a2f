// The short-message list of the program playing the sample level: the lines the game added show at the end of
// the run.
#include <gtest/gtest.h>

#include <string>

#include "Source/tests/SampleDataRun.h"

namespace
{
class QvMessageLinesProcess : public SampleDataRun
{
};

TEST_F(QvMessageLinesProcess, TheSamplesObjectiveAndAttackWarningShowInTheMessageList)
{
    std::string output;
    ASSERT_EQ(Run({"-level", "levels/Sample.level", "-frames", "400", "-gfx", "null"}, output), 0) << output;
    // Oldest first: the objective the script gives at the start, then the first unit of the player under fire.
    const std::string objective = "Qv: message line: #iNEW_PRIMARY_OBJECTIVE#: #c128,255,128##iOBJECTIVE_CONQUER#\n";
    const std::string warning = "Qv: message line: #c255,128,128##iUNIT_UNDER_ATTACK#\n";
    const size_t first = output.find(objective);
    ASSERT_NE(first, std::string::npos) << output;
    EXPECT_EQ(output.find(warning), first + objective.size()) << output;
    EXPECT_EQ(output.find("Qv: message line:", first + objective.size() + warning.size()), std::string::npos)
        << "the mission is not over yet: " << output;
}
} // namespace
