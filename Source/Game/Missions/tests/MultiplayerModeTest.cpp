// The multiplayer game mode: the game tells a multiplayer game by the current mode's class alone.
#include <gtest/gtest.h>

#include "Libs/Engine/World/World.h"
#include "Libs/Engine/World/WorldRegistry.h"
#include "Libs/Objects/IdentifiedObject.h"
#include "Source/Game/Game/QVGame.h"
#include "Source/Game/Missions/GameModes.h"
#include "Source/Game/Missions/MultiplayerMode.h"
#include "Source/Game/Missions/tests/MissionsTestSupport.h"
#include "Source/Game/World/tests/SampleLevelSupport.h"

using namespace MissionsTest;

namespace
{
// Adds nothing to its base. It lets the table show that the game also accepts classes derived from
// cMultiplayer.
class cMultiplayerKind : public cMultiplayer
{
public:
    cMultiplayerKind() : cMultiplayer("levels/Duel.level", kSideAllied) {}
};

class MultiplayerModeTest : public cMissionsTest
{
protected:
    static cQVGame* Game() { return cQVGame::GetInstance(); }
};

// Stands on the sample level fixture instead of the missions one, because its test loads a real
// level and looks at the entities in it.
class MultiplayerModeLevelTest : public WorldTest::cSampleLevelTest
{
};
} // namespace

TEST_F(MultiplayerModeTest, TheGameIsMultiplayerExactlyWhileAMultiplayerModeIsCurrent)
{
    // Each row holds a function and not a mode, so a mode is made only in the round that hands it
    // to the game. The casts give the lambdas one return type, which they need to fit the same
    // function pointer.
    const struct
    {
        const char* name;
        cGameModeSeam* (*make)();
        bool multiplayer;
    } cases[] = {
        {"none", [] { return static_cast<cGameModeSeam*>(nullptr); }, false},
        {"a single-player mode", [] { return static_cast<cGameModeSeam*>(new cTestMode); }, false},
        {"a level on its own", [] { return static_cast<cGameModeSeam*>(new cScenario("levels/A.lvl")); }, false},
        {"the multiplayer mode", [] { return static_cast<cGameModeSeam*>(new cMultiplayer("levels/A.lvl", 1)); }, true},
        {"a class derived from it", [] { return static_cast<cGameModeSeam*>(new cMultiplayerKind); }, true},
        {"the plain stand-in", [] { return new cGameModeSeam(false, true); }, false},
    };
    for (const auto& c : cases)
    {
        // Takes the place of the mode of the round before, so every row also checks a change of
        // mode.
        Game()->SetGameMode(c.make());
        EXPECT_EQ(Game()->IsMultiplayer(), c.multiplayer) << c.name;
        // The first row sets no mode, so there only the game itself can be asked.
        if (Game()->GetGameMode() != nullptr)
        {
            EXPECT_EQ(Game()->GetGameMode()->IsMultiplayer(), c.multiplayer) << c.name;
        }
    }
    Game()->SetGameMode(nullptr);
}

TEST_F(MultiplayerModeTest, TheModeIsRegisteredButNotCreatableAndHasNoNextLevel)
{
    cClassDescriptor* descriptor = cClassRegistry::FindClass("cMultiplayer");
    ASSERT_EQ(descriptor, cMultiplayer::GetClassDescriptor());
    EXPECT_FALSE(descriptor->IsCreatable());
    EXPECT_EQ(descriptor->GetBase(), cGameMode::GetClassDescriptor());
    // Equal counts show that the class adds no reflected property to those of cGameMode.
    EXPECT_EQ(descriptor->GetAllPropertyNames().GetCount(), cGameMode::GetClassDescriptor()->GetAllPropertyNames().GetCount());

    auto* mode = new cMultiplayer("levels/multiplayer/Duel.level", kSideAxis);
    Game()->SetGameMode(mode);
    EXPECT_EQ(mode->GetLevelFileName(), cString("levels/multiplayer/Duel.level"));
    EXPECT_EQ(mode->GetSide(), kSideAxis);
    // Remembered to compare after AdvanceLevel: a refused advance must keep the same mission
    // object and the same level file, not start the level over.
    cMission* mission = mode->GetMission();
    EXPECT_FALSE(mode->AdvanceLevel());
    EXPECT_TRUE(mode->IsLastLevel());
    EXPECT_EQ(mode->GetMission(), mission);
    EXPECT_EQ(mode->GetLevelFileName(), cString("levels/multiplayer/Duel.level"));
    Game()->SetGameMode(nullptr);
}

// Each start loads its level anew: the identifiers start again, so two games in a row number their entities
// alike.
TEST_F(MultiplayerModeLevelTest, EachMultiplayerLoadRestartsTheIdentifiers)
{
    // Filled in the first round and compared in the second. Vectors compare element by element, so
    // the entities must have the same numbers in the same order, not just the same set.
    std::vector<uint32_t> firstIds;
    for (int round = 0; round < 2; ++round)
    {
        // A fresh mode for each round, as two separate games would have.
        auto* mode = new cMultiplayer(WorldTest::kSampleLevel, kSideAllied);
        Game()->SetGameMode(mode);
        mode->LoadCurrentLevel();
        cWorld* world = Game()->GetWorld();
        ASSERT_NE(world, nullptr);
        // Loaded as a plain level: the lock-step driver paces the game's clock itself.
        EXPECT_FALSE(world->IsSynchronised());
        std::vector<uint32_t> ids;
        for (const tObjectRef<cEntity>& entity : world->GetRegistry()->GetEntities())
            if (entity.Get() != nullptr)
                ids.push_back(entity->GetId());
        // Two empty lists would be equal, and the comparison would then prove nothing.
        ASSERT_FALSE(ids.empty());
        if (round == 0)
            firstIds = ids;
        else
            EXPECT_EQ(ids, firstIds);
        // Something the first game made between the loads must not shift the second one's numbers.
        delete new cIdentifiedObject;
    }
    // Leaves the game without a mode, so that none is carried over into the next test.
    Game()->SetGameMode(nullptr);
}
