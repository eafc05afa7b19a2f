// The sample battle, played with the game's own services and computer players, saved while its units fight
// and loaded back.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "Libs/Engine/World/WorldRegistry.h"
#include "Libs/Objects/InfFile.h"
#include "Source/Game/AI/ComputerPlayer.h"
#include "Source/Game/Commands/CommandSeams.h"
#include "Source/Game/Controllers/DestructionManager.h"
#include "Source/Game/Controllers/HumanMovement.h"
#include "Source/Game/Entities/UnitOrders.h"
#include "Source/Game/Game/GameSeams.h"
#include "Source/Game/Scripting/GameScript.h"
#include "Source/Game/Scripting/NativeSeams.h"
#include "Source/Game/Game/SaveGames.h"
#include "Source/Game/Movement/MovementManager.h"
#include "Source/Game/Weapons/HitManager.h"
#include "Source/Game/World/tests/SampleLevelSupport.h"
#include "Source/tests/CrowdedSample.h"
#include "TestSupport/ExceptionTest.h"

namespace
{
class SampleBattleSave : public WorldTest::cSampleLevelTest
{
protected:
    void SetUp() override
    {
        InstallMovementService();
        InstallUnitOrders();
        InstallComputerPlayers();
        InstallGameScripts();
        InstallMissionScriptStage();
        InstallHitManager();
        InstallHumanMovements();
        InstallDestructionReceiverSeam();
        WorldTest::cSampleLevelTest::SetUp();
        StartModelEngine();
        Game()->SetGameMode(new cGameModeSeam(false, true));
        Game()->SetGameState(kGameStatePlaying);
    }
    void TearDown() override
    {
        StopModelEngine();
        UninstallUnitOrders();
        SetMovementServiceMaker(nullptr);
        WorldTest::cSampleLevelTest::TearDown();
        UninstallMissionScriptStage();
        SetMovementLists(nullptr);
    }
    static int32_t EntityCount() { return World()->GetRegistry()->GetEntities().GetCount(); }
};

int32_t DeepestSection(const cInfSection& section)
{
    int32_t deepest = 0;
    for (int32_t i = 0; i < section.GetSectionCount(); ++i)
        deepest = std::max(deepest, 1 + DeepestSection(*section.GetSection(i)));
    return deepest;
}
} // namespace

TEST_F(SampleBattleSave, ARunningBattleSavesEachEntityAsALevelSectionOfItsOwnAndLoadsBack)
{
    // The sample as it is, and crowded: the save's depth is what an entity owns, whoever sees whom.
    for (const int extra : {0, 60})
    {
        SCOPED_TRACE(extra);
        const std::string name = "levels/Crowd" + std::to_string(extra) + ".lvl";
        std::ofstream(name, std::ios::binary)
            << CrowdedSample::WithRiflemen(WorkFolderTest::ReadBytes(WorldTest::kSampleLevel), extra);
        for (const char* companion : {"maps", "res", "desc"})
            std::filesystem::copy_file(std::string("levels/Sample.") + companion,
                                       "levels/Crowd" + std::to_string(extra) + "." + companion,
                                       std::filesystem::copy_options::overwrite_existing);
        ASSERT_TRUE(Game()->LoadLevel(cString(name.c_str()), false));
        World()->Activate();
        // Six seconds in, the two sides see each other and their unit AIs hold records of each other.
        Run(150);
        const int32_t entities = EntityCount();
        ASSERT_GT(entities, 50 + extra);
        ASSERT_TRUE(Game()->SaveGame("battle", kSavePlayer)) << QvTest::ToStdString(GetLastSaveGameError());

        cInfFile level("Save/Save01.save");
        EXPECT_NO_THROW(CheckSavedLevelTree(level));
        const cInfSection& root = level.GetRoot();
        int32_t entitySections = 0;
        int32_t deepest = 0;
        for (int32_t i = 0; i < root.GetSectionCount(); ++i)
        {
            const std::string section = QvTest::ToStdString(root.GetSection(i)->Name);
            if (section.rfind(": ", 0) == 0 && section != ": cScript" && section != ": cGameScript")
                ++entitySections;
            deepest = std::max(deepest, DeepestSection(*root.GetSection(i)));
        }
        EXPECT_EQ(entitySections, entities);
        // What an entity owns nests; the units it knows do not.
        EXPECT_LE(deepest, 12);

        Game()->DestroyWorld();
        ASSERT_TRUE(Game()->LoadGame("Save/Save01.desc")) << QvTest::ToStdString(GetLastSaveGameError());
        EXPECT_EQ(EntityCount(), entities);
        World()->Activate();
        Run(25);
        Game()->DeleteSave("Save01.desc");
    }
}

TEST_F(SampleBattleSave, EveryFiftiethCutOfASavedBattleIsRefusedAndTheRunningBattleGoesOn)
{
    ASSERT_TRUE(Game()->LoadLevel(WorldTest::kSampleLevel, false));
    World()->Activate();
    Run(150);
    ASSERT_TRUE(Game()->SaveGame("battle", kSavePlayer)) << QvTest::ToStdString(GetLastSaveGameError());
    const std::string level = WorkFolderTest::ReadBytes("Save/Save01.save");
    ASSERT_GT(level.size(), 50'000u);
    Run(5);
    cWorld* world = World();
    const uint32_t checksum = World()->ComputeChecksum();
    const int32_t entities = EntityCount();
    for (size_t part = 1; part < 50; ++part)
    {
        SCOPED_TRACE(part);
        std::ofstream(std::string("Save/Save01.save"), std::ios::binary | std::ios::trunc)
            << level.substr(0, level.size() * part / 50);
        EXPECT_FALSE(Game()->LoadGame("Save/Save01.desc"));
        EXPECT_EQ(World(), world);
        EXPECT_EQ(World()->ComputeChecksum(), checksum);
        EXPECT_EQ(EntityCount(), entities);
    }
    std::ofstream(std::string("Save/Save01.save"), std::ios::binary | std::ios::trunc) << level;
    EXPECT_TRUE(Game()->LoadGame("Save/Save01.desc")) << QvTest::ToStdString(GetLastSaveGameError());
    Game()->DeleteSave("Save01.desc");
}
