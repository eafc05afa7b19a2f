// The sample level with its models: the movement service and the seams a test names, the sample data and
// the game of the world fixture, an engine with the model loader and no renderer, and a teardown that lets
// the level's entities go while the engine that holds their models still runs.
#pragma once

#include <cstdint>

#include "Source/Game/World/tests/SampleLevelSupport.h"

namespace EntitiesTest
{
// The services besides the movement service that a sample test plays with, as the program installs them.
enum : uint32_t
{
    // The soldiers' movement lists.
    kSampleHumanMovements = 1u << 0,
    // The executors' orders reach the game's units.
    kSampleUnitOrders = 1u << 1,
};

class cSampleLevelFixture : public WorldTest::cSampleLevelTest
{
protected:
    explicit cSampleLevelFixture(uint32_t seams) : m_Seams(seams) {}

    void SetUp() override;
    void TearDown() override;

    // Reads the sample level and begins play: its entities start.
    bool LoadSampleLevel();

private:
    uint32_t m_Seams;
};
} // namespace EntitiesTest
