// A game without window or renderer on a copy of the sample data, started as the in-game tests start it:
// the game's services installed, its templates read, an engine with the model loader. One per process;
// the benchmarks and fuzz targets that play the sample level keep it for their whole run.
#pragma once

#include <filesystem>

#include "Libs/Objects/Scheduler.h"
#include "Libs/Scene/Engine.h"
#include "Libs/Scene/ObjectManager.h"
#include "Libs/Scene/SceneDriverRegistration.h"
#include "Platform/System/Clock.h"
#include "Platform/System/FileSystem.h"
#include "Platform/System/TemporaryDirectory.h"
#include "Platform/Ui/Framework.h"
#include "Platform/Ui/Profile.h"
#include "Source/Game/Controllers/DestructionManager.h"
#include "Source/Game/Controllers/HumanMovement.h"
#include "Source/Game/Entities/UnitOrders.h"
#include "Source/Game/Game/GameSeams.h"
#include "Source/Game/Game/QVGame.h"
#include "Source/Game/Movement/MovementManager.h"
#include "Source/Game/Weapons/HitManager.h"

struct tHeadlessSampleGame
{
    // The class lists are registered before; moreServices installs what the caller's libraries add.
    explicit tHeadlessSampleGame(const char* sampleData, void (*moreServices)() = nullptr)
    {
        // The time system's start waits on the tick, which this clock moves only as it is read.
        clock.tickStepPerRead = 1;
        std::filesystem::copy(sampleData, folder.GetPath(), std::filesystem::copy_options::recursive);
        Platform::SetCurrentDirectory(folder.GetPath());
        Platform::SetConfigurationFolder(configuration.GetPath());
        application.SetRegistryKey("Zelmor");
        GetTimeManager();
        SetIngameInterface(&ingame);
        SetGameSound(&sound);
        InstallMovementService();
        InstallUnitOrders();
        InstallHitManager();
        InstallHumanMovements();
        InstallDestructionReceiverSeam();
        if (moreServices != nullptr)
            moreServices();
        cQVGame* game = cQVGame::GetInstance();
        game->Start();
        game->LoadBaseData();
        RegisterSceneDrivers();
        StartEngine("");
        g_Engine->GetObjectManager()->SetEngineClasses(tEngineClasses::FindRegistered());
        g_Engine->SetLoader("PCLOADER");
    }

    // One frame of 40 ms played that many times: the clock, the scheduler's timers, the world's frame.
    template <class TWorld>
    void Play(int32_t frames)
    {
        for (int32_t i = 0; i < frames; ++i)
        {
            clock.AdvanceMs(40);
            GetTimeManager()->Update();
            if (auto* world = dynamic_cast<TWorld*>(cQVGame::GetInstance()->GetWorld()))
                world->UpdateFrame();
        }
    }

    Platform::TemporaryDirectory folder;
    Platform::TemporaryDirectory configuration;
    Platform::Application application{"Qv"};
    Platform::FakeClock clock;
    cIngameInterfaceSeam ingame;
    cGameSoundSeam sound;
};
