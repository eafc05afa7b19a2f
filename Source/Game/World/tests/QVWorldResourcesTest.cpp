/*
 * Tests that a world preloads the sounds named in the resource list beside its level and passes
 * over a listed sound whose file does not exist.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "Source/Game/Game/SoundResourceList.h"
#include "Source/Game/Game/tests/GameTestSupport.h"
#include "Source/Game/World/QVWorld.h"

namespace
{
using QVWorldResourcesTest = GameTest::cGameTest;

TEST_F(QVWorldResourcesTest, TheLevelsResourceListPreloadsItsSoundsAfterTheBaseSections)
{
    std::ofstream("speech.wav", std::ios::binary) << "RIFFspeech";
    std::ofstream("mission.res", std::ios::binary)
        << "[Textures]\r\n{\r\n}\r\n[Sounds]\r\n{\r\n\tEntry = \"speech.wav\"\r\n\tEntry = \"gone.wav\"\r\n}\r\n";
    cQVWorld world;
    // The level's name leads to the list: only mission.res is written here, no mission.lvl.
    world.LoadResources("mission.lvl");
    auto* sample = dynamic_cast<cMemorySample*>(cResourceCache::GetInstance()->Find("Sample|speech.wav"));
    ASSERT_NE(sample, nullptr);
    EXPECT_EQ(sample->GetSize(), 10u);
    EXPECT_EQ(cResourceCache::GetInstance()->Find("Sample|gone.wav"), nullptr);
}
} // namespace
