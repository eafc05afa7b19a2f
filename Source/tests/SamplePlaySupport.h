// The sample level played inside a test program as the program plays a level of its own: the game's
// services, computer players, script host and the missions' script stage installed, the level started as
// the program starts it, the entities' models loaded.
#pragma once

#include <gtest/gtest.h>

#include "Libs/Engine/Cameras/CameraController.h"
#include "Libs/Engine/Cameras/CameraState.h"
#include "Libs/Engine/Shell/Game.h"
#include "Libs/Scene/TCamera.h"
#include "Source/Game/AI/ComputerPlayer.h"
#include "Source/Game/Commands/CommandSeams.h"
#include "Source/Game/Controllers/DestructionManager.h"
#include "Source/Game/Controllers/HumanMovement.h"
#include "Source/Game/Entities/UnitOrders.h"
#include "Source/Game/Game/GameSeams.h"
#include "Source/Game/Game/QVGame.h"
#include "Source/Game/Missions/GameModes.h"
#include "Source/Game/Missions/LevelBehaviours.h"
#include "Source/Game/Scripting/GameScript.h"
#include "Source/Game/Scripting/NativeSeams.h"
#include "Source/Game/Movement/MovementManager.h"
#include "Source/Game/Weapons/HitManager.h"
#include "Source/Game/World/tests/SampleLevelSupport.h"

namespace SamplePlay
{
inline constexpr int32_t kFramesPerSecond = 25;

// As the game's camera controller places it: over the middle of the map, looking north and down.
inline tRefPtr<cTCamera> MakeCameraOverTheMiddle(float distance)
{
    cCameraState state;
    state.SetTarget(tVec3(64.0f, 64.0f, 0.0f));
    state.SetPitch(-0.9f);
    state.SetDistance(distance);
    tRefPtr<cTCamera> camera = new cTCamera();
    camera->SetLocalMatrix(cCameraController::BuildCameraMatrix(state));
    return camera;
}

class cSamplePlayTest : public WorldTest::cSampleLevelTest
{
protected:
    void SetUp() override
    {
        InstallMovementService();
        InstallUnitOrders();
        InstallComputerPlayers();
        InstallGameScripts();
        InstallMissionScriptStage();
        InstallLevelBehaviours();
        InstallHitManager();
        InstallHumanMovements();
        InstallDestructionReceiverSeam();
        WorldTest::cSampleLevelTest::SetUp();
        // Seats, turrets and muzzles live on the models.
        StartModelEngine();
        // As the program starts a level of its own: a scenario of the level loads it and begins play, and the
        // level's script gives the squads their marches.
        auto* mode = new cScenario(cString(WorldTest::kSampleLevel));
        Game()->SetGameMode(mode);
        ASSERT_TRUE(mode->LoadLevel(cString(WorldTest::kSampleLevel), false));
        if (BeginsPlay())
            mode->StartPlay();
    }
    // False leaves the level loaded and play not begun (the army screen's moment).
    virtual bool BeginsPlay() const { return true; }
    // The level's script ends the mission once blue is half gone, which blocks the game: played on as if
    // the end's window had been answered, the battle goes on. True when the game was blocked.
    static bool PlayOnPastTheMissionsEnd()
    {
        if (!Game()->GetGUIPaused())
            return false;
        Game()->PauseForInterface(false);
        return true;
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
};
} // namespace SamplePlay
