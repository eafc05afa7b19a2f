// The world fixture with the sample level's data (data/ of the source tree) copied into the work folder, the
// game started with its templates, and a few frames of play.
#pragma once

#include <filesystem>

#include "Libs/Engine/EffectServer.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Objects/Scheduler.h"
#include "Source/Game/Game/QVGame.h"
#include "Source/Game/Game/RecordSet.h"
#include "Source/Game/World/tests/WorldTestSupport.h"

namespace WorldTest
{
inline constexpr const char* kSampleLevel = "levels/Sample.lvl";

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

    // Listener records that still have a receiver.
    static int32_t LiveListeners()
    {
        GetMessageManager()->PurgeDeadListeners();
        return GetMessageManager()->GetRecordCount();
    }
};
} // namespace WorldTest
