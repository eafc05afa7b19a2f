// The sample level played inside a test program as the program plays a level of its own: the game's
// services and computer players installed, a scenario started and playing, the entities' models loaded.
#pragma once

#include <gtest/gtest.h>

#include "Libs/Engine/Shell/Game.h"
#include "Source/Game/AI/ComputerPlayer.h"
#include "Source/Game/Commands/CommandSeams.h"
#include "Source/Game/Controllers/DestructionManager.h"
#include "Source/Game/Controllers/HumanMovement.h"
#include "Source/Game/Entities/UnitOrders.h"
#include "Source/Game/Game/GameSeams.h"
#include "Source/Game/Movement/MovementManager.h"
#include "Source/Game/Weapons/HitManager.h"
#include "Source/Game/World/tests/SampleLevelSupport.h"

namespace SamplePlay
{
inline constexpr int32_t kFramesPerSecond = 25;

class cSamplePlayTest : public WorldTest::cSampleLevelTest
{
protected:
    void SetUp() override
    {
        InstallMovementService();
        InstallUnitOrders();
        InstallComputerPlayers();
        InstallHitManager();
        InstallHumanMovements();
        InstallDestructionReceiverSeam();
        WorldTest::cSampleLevelTest::SetUp();
        // Seats, turrets and muzzles live on the models.
        StartModelEngine();
        // As the program starts a level of its own: a scenario, played.
        Game()->SetGameMode(new cGameModeSeam(false, true));
        ASSERT_TRUE(Game()->LoadLevel(WorldTest::kSampleLevel, false));
        Game()->SetGameState(kGameStatePlaying);
        World()->Activate();
    }
    void TearDown() override
    {
        StopModelEngine();
        UninstallUnitOrders();
        SetMovementServiceMaker(nullptr);
        WorldTest::cSampleLevelTest::TearDown();
        SetMovementLists(nullptr);
    }
};
} // namespace SamplePlay
