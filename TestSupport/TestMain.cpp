/*
 * Installs the shared listener before the run, so it covers every test.
 */
#include <gtest/gtest.h>

#include "TestSupport/TestEnvironment.h"

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    QvTest::InstallEnvironment();
    return RUN_ALL_TESTS();
}
