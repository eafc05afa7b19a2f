#include "Platform/System/ChildProcess.h"

#include <gtest/gtest.h>

namespace
{
// A child's processor time is its work, not how long it lasted: a busy child reports about its run, one that
// sleeps reports almost nothing.
TEST(ChildProcess, ReportsTheProcessorTimeTheChildSpent)
{
    struct tCase
    {
        const char* script;
        double atLeast;
        double below;
    };
    const tCase cases[] = {
        {"i=0; while [ $i -lt 300000 ]; do i=$((i+1)); done", 0.05, 60.0},
        {"sleep 0.5", 0.0, 0.25},
    };
    for (const tCase& c : cases)
    {
        Platform::ChildProcessRun run;
        run.program = "/bin/sh";
        run.arguments = {"-c", c.script};
        int32_t exitCode = -1;
        double seconds = -1.0;
        std::string failure;
        ASSERT_TRUE(Platform::RunChildProcess(run, exitCode, &failure, &seconds)) << failure;
        EXPECT_EQ(exitCode, 0) << c.script;
        EXPECT_GE(seconds, c.atLeast) << c.script;
        EXPECT_LT(seconds, c.below) << c.script;
    }
}
} // namespace
