// The world fixture with the sample level's data (data/ of the source tree) copied into the work folder, the
// game started with its templates, frames of play, an engine for the entities' models and a look-up of the
// level's entities by StringID.
#pragma once

#include <filesystem>

#include "Libs/Engine/Effects/EffectServer.h"
#include "Libs/Engine/Shell/Game.h"
#include "Libs/Engine/Entities/ObjectGroups.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Objects/Scheduler.h"
#include "Libs/Scene/Engine.h"
#include "Libs/Scene/ObjectManager.h"
#include "Libs/Scene/SceneDriverRegistration.h"
#include "Source/Game/Game/QVGame.h"
#include "Source/Game/Game/RecordSet.h"
#include "Source/Game/World/tests/WorldTestSupport.h"

namespace WorldTest
{
inline constexpr const char* kSampleLevel = "levels/Sample.level";

class cSampleLevelTest : public cWorldTest
{
protected:
    void SetUp() override
    {
        cWorldTest::SetUp();
        std::filesystem::copy(QV_SAMPLE_DATA, std::filesystem::current_path(),
                              std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
        cQVGame* game = Game();
        game->Start();
        game->LoadBaseData();
    }

    static cQVGame* Game() { return cQVGame::GetInstance(); }
    static cQVWorld* World() { return dynamic_cast<cQVWorld*>(Game()->GetWorld()); }

    // Play on, frame by frame: the clock, the scheduler's timers, the world's frame.
    void Run(int32_t frames)
    {
        for (int32_t i = 0; i < frames; ++i)
        {
            m_Clock.AdvanceMs(40);
            GetTimeManager()->Update();
            if (cQVWorld* world = World())
                world->UpdateFrame();
        }
    }

    // An engine with the model loader and no renderer: the level's entities get their models, with the
    // nodes and footprints on them.
    static void StartModelEngine()
    {
        RegisterSceneDrivers();
        StartEngine("");
        ASSERT_NE(g_Engine, nullptr);
        g_Engine->GetObjectManager()->SetEngineClasses(tEngineClasses::FindRegistered());
        g_Engine->SetLoader("PCLOADER");
    }
    // The level's models go before the engine that holds them.
    static void StopModelEngine()
    {
        if (cGame* game = cGame::FindInstance())
            game->DestroyWorld();
        StopEngine();
    }

    // The level's entity of that StringID and class, or null.
    template <class T>
    static T* Find(const char* id)
    {
        const cSelectorItem* group = cObjectGroups::GetInstance()->FindGroup(cString("Entities"));
        if (group == nullptr)
            return nullptr;
        for (tClassSetIterator<T> it(group->GetMembers(), T::GetClassDescriptor()); T* entity = it.Next();)
            if (entity->GetStringID() == id)
                return entity;
        return nullptr;
    }

    // Listener records that still have a receiver.
    static int32_t LiveListeners()
    {
        GetMessageManager()->PurgeDeadListeners();
        return GetMessageManager()->GetRecordCount();
    }
};
} // namespace WorldTest
