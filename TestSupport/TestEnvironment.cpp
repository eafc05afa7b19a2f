#include "TestSupport/TestEnvironment.h"

#include <gtest/gtest.h>

#include "Libs/Runtime/ExitList.h"

namespace QvTest
{
namespace
{
// Singletons made on first use register their destruction in the exit list; running it after every
// test gives the next test a fresh program.
class SingletonReset : public ::testing::EmptyTestEventListener
{
    void OnTestEnd(const ::testing::TestInfo&) override { RunAtExitFunctions(); }
};
} // namespace

void InstallEnvironment()
{
    ::testing::UnitTest::GetInstance()->listeners().Append(new SingletonReset);
}
} // namespace QvTest
