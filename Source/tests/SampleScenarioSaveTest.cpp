// The sample level started as the program starts a level: a scenario of it, saved while the battle runs and
// loaded back as that scenario, with its side and the objectives its script gave.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Source/Game/Game/SaveGames.h"
#include "Source/Game/Missions/GameModes.h"
#include "Source/Game/Missions/Mission.h"
#include "Source/Game/Missions/Objectives.h"
#include "Source/Game/Missions/SaveGameModes.h"
#include "Source/tests/SamplePlaySupport.h"
#include "TestSupport/ExceptionTest.h"

namespace
{
// Keeps the level's scenario, its side, PP and script-given objectives under test across a save
// and a load. The game modes must be installed around the whole life of the level.
class SampleScenarioSave : public SamplePlay::cSamplePlayTest
{
protected:
    void SetUp() override
    {
        // The modes come first: the base set-up leaves a cScenario as the running mode, which the
        // test then casts to.
        InstallGameModes();
        cSamplePlayTest::SetUp();
    }
    void TearDown() override
    {
        // Reverse order of SetUp: the level is taken down while the modes are still installed.
        cSamplePlayTest::TearDown();
        UninstallGameModes();
    }
    static std::vector<std::string> ObjectiveNames(const cScenario& scenario)
    {
        std::vector<std::string> names;
        const cObjectives* objectives = scenario.GetMission()->GetObjectives();
        // The null check sits in the loop condition, so a mission without objectives gives an
        // empty list. The mission itself must exist, as it is used unchecked.
        for (int32_t i = 0; objectives != nullptr && i < objectives->GetCount(); ++i)
            names.emplace_back(objectives->GetAt(i)->GetName().GetText());
        return names;
    }
};
} // namespace

TEST_F(SampleScenarioSave, ABattleSavedAsAScenarioLoadsBackAsThatScenario)
{
    auto* scenario = dynamic_cast<cScenario*>(Game()->GetGameMode());
    ASSERT_NE(scenario, nullptr);
    EXPECT_EQ(scenario->GetLevelFileName(), cString(WorldTest::kSampleLevel));
    // The sample's description names no side.
    EXPECT_EQ(scenario->GetSide(), kSideAxis);
    // The objective comes from the level's script, so the battle has to run before "Hold" can be
    // read.
    Run(4 * SamplePlay::kFramesPerSecond);
    const std::vector<std::string> objectives = ObjectiveNames(*scenario);
    ASSERT_EQ(objectives, std::vector<std::string>{"Hold"});
    scenario->SetPP(35);
    ASSERT_TRUE(Game()->SaveGame("scenario", kSavePlayer)) << QvTest::ToStdString(GetLastSaveGameError());

    // From here on the old scenario pointer is not used again; the mode is fetched anew after the
    // load. The objectives compared later are copied strings, so they outlast the world.
    Game()->DestroyWorld();
    ASSERT_TRUE(Game()->LoadGame("Save/Save01.desc")) << QvTest::ToStdString(GetLastSaveGameError());
    auto* loaded = dynamic_cast<cScenario*>(Game()->GetGameMode());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetLevelFileName(), cString(WorldTest::kSampleLevel));
    EXPECT_EQ(loaded->GetSide(), kSideAxis);
    EXPECT_EQ(loaded->GetPP(), 35);
    EXPECT_EQ(ObjectiveNames(*loaded), objectives);
    World()->Activate();
    Run(SamplePlay::kFramesPerSecond);
    Game()->DeleteSave("Save01.desc");
}
