/*
 * Ends worlds in several ways (leaving scope, through the game, by a plain delete, after a failed
 * load) and checks that nothing outside them still refers to them. The method is to count timers
 * and listeners beforehand, run and end a level, and expect the same counts again. Effects,
 * recorded names and the main scene's viewport are shared with the interface and the servers, so
 * they are checked as well.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Libs/Engine/Effects/EffectController.h"
#include "Libs/Engine/Entities/Entity.h"
#include "Libs/Engine/World/WorldRegistry.h"
#include "Libs/Engine/World/WorldViews.h"
#include "Libs/Interface/VitrelScene.h"
#include "Source/Game/Game/GameInterface.h"
#include "Source/Game/World/tests/SampleLevelSupport.h"

namespace
{
using WorldTearDown = WorldTest::cSampleLevelTest;

// Whether the world that announces the end of its entities is still whole, its map layers there.
class cEndWatcher : public cReferencedObject
{
public:
    void OnMessage(cRoutedMessage* message)
    {
        // Once destruction has reached the base class, the object is no longer a cQVWorld to
        // dynamic_cast and the result is null. A message sent that late is therefore recorded as
        // false.
        auto* world = dynamic_cast<cQVWorld*>(message->GetSender());
        seen.push_back(world != nullptr && world->GetMapsCreated());
    }
    std::vector<bool> seen;
};

cVitrelScene* MainScene()
{
    // Gives null when the widget is missing or is of another type.
    return dynamic_cast<cVitrelScene*>(GetInterfaceRoot()->FindWidget("MainViewport", "MainScene"));
}

TEST_F(WorldTearDown, AWorldThatNeverHadALevelLeavesNoTimerOrListenerBehind)
{
    const int32_t timers = GetTimeManager()->GetTimerCount();
    const int32_t listeners = LiveListeners();
    {
        // The inner scope runs the destructor before the counts are compared.
        cQVWorld world;
        world.Initialise();
    }
    EXPECT_EQ(GetTimeManager()->GetTimerCount(), timers);
    EXPECT_EQ(LiveListeners(), listeners);
}

TEST_F(WorldTearDown, ThePlayingSampleLevelTornDownTwiceLeavesNothingPointingIntoIt)
{
    auto* impact = new cEffectBase("Impact");
    // Five seconds keep the effect alive until the level is torn down, so the teardown has
    // something to clear.
    impact->SetDuration({5.0f, 5.0f});
    cEffectServer::GetInstance()->AddEffectBase(impact);
    // The game's own services start listening with the first level and stay: a first level sets them up.
    ASSERT_TRUE(Game()->LoadLevel(WorldTest::kSampleLevel, false));
    Game()->DestroyWorld();
    // Counted only after the first level is gone; an earlier count would take the lasting services
    // for leaks.
    const int32_t timers = GetTimeManager()->GetTimerCount();
    const int32_t listeners = LiveListeners();
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round);
        ASSERT_TRUE(Game()->LoadLevel(WorldTest::kSampleLevel, false));
        cQVWorld* world = World();
        ASSERT_NE(world, nullptr);
        world->Activate();
        Game()->Render();
        ASSERT_NE(MainScene(), nullptr);
        EXPECT_EQ(MainScene()->GetViewport(), world->GetMainView());
        Run(10);
        // A pooled impact plays on, and the alert target tracks one of the level's entities.
        GetRecordSet()->PlayEffectAt("Impact", {64.0f, 64.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, false);
        // Beside the level's weather effects (the sample's wind modifier).
        int32_t impacts = 0;
        // Compared by template, because the level's own effects are in the same list.
        for (const cEffect* effect : cEffectServer::GetInstance()->GetLiveEffects())
            impacts += effect->GetTemplate() == impact ? 1 : 0;
        ASSERT_EQ(impacts, 1);
        cEntity* entity = world->GetRegistry()->GetEntities()[0].Get();
        ASSERT_NE(entity, nullptr);
        // The alert target now refers to an entity that DestroyWorld is about to remove.
        world->GetAlertTarget().SetTarget(entity, 0.0f);
        EXPECT_GT(GetTimeManager()->GetTimerCount(), timers);

        // Emptied here so that the calls checked below come from the teardown alone.
        GetWorldSeamLog().clear();
        Game()->DestroyWorld();
        EXPECT_EQ(Game()->GetWorld(), nullptr);
        // Every computer player (the seven teams besides the player's) shuts down before it goes.
        EXPECT_EQ(Calls({"AI."}), (std::vector<std::string>{"AI.Stop 0", "AI.Stop 2", "AI.Stop 3",
                                                            "AI.Stop 4", "AI.Stop 5", "AI.Stop 6",
                                                            "AI.Stop 7"}));
        EXPECT_EQ(GetTimeManager()->GetTimerCount(), timers);
        EXPECT_EQ(LiveListeners(), listeners);
        EXPECT_TRUE(cEffectServer::GetInstance()->GetLiveEffects().IsEmpty());
        EXPECT_EQ(GetRecordSet()->GetNameCount(), 0);
        EXPECT_EQ(MainScene()->GetViewport(), nullptr);
        // Some more steps with no world: a reference left behind would be used here.
        Run(3);
    }
}

TEST_F(WorldTearDown, AWorldDeletedWhilePlayingStopsFirstAndEndsItsLevelWhole)
{
    const int32_t timers = GetTimeManager()->GetTimerCount();
    auto* world = new cQVWorld();
    world->Initialise();
    world->SetSize(tVec2(17.0f, 9.0f));
    world->StartLevel();
    auto* crate = new cEntity();
    crate->SetEntityBaseName("Crate");
    crate->AssignId();
    world->GetRegistry()->Add(crate);
    // The reference does not keep the crate alive: it reads null once the crate is gone, which the
    // check after the delete uses.
    const tObjectRef<cEntity> tracked(crate);
    world->Activate();
    ASSERT_TRUE(world->GetFOWManager()->IsActive());
    cEndWatcher watcher;
    // Listens for one message of the world class, so the watcher gets one entry for each announced
    // end.
    GetMessageManager()->AddListener(cMessageListener::Make<&cEndWatcher::OnMessage>(
        &watcher, cMessageListener::kFilterType, nullptr, int32_t(cWorld::GetClassDescriptor()->GetClassId()),
        kWorldMsgDestroyingEntities));
    EXPECT_GT(GetTimeManager()->GetTimerCount(), timers);
    // Deleted without the game's end of the level: play stops and the entities go while the world is whole.
    delete world;
    // Exactly one entry, and true: the end was announced once, with the map layers still in place.
    EXPECT_EQ(watcher.seen, std::vector<bool>{true});
    EXPECT_EQ(tracked.Get(), nullptr);
    EXPECT_EQ(GetTimeManager()->GetTimerCount(), timers);
    Run(2);
}

TEST_F(WorldTearDown, AFailedLoadsWorldLeavesTheRunningLevelItsViewAndItsEffects)
{
    ASSERT_TRUE(Game()->LoadLevel(WorldTest::kSampleLevel, false));
    cQVWorld* world = World();
    Game()->Render();
    ASSERT_EQ(MainScene()->GetViewport(), world->GetMainView());
    auto* impact = new cEffectBase("Impact");
    impact->SetDuration({5.0f, 5.0f});
    cEffectServer::GetInstance()->AddEffectBase(impact);
    GetRecordSet()->PlayEffectAt("Impact", {64.0f, 64.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, false);
    // This level is loaded but not activated, and the impact is the only live effect, so the plain
    // count is enough.
    ASSERT_EQ(cEffectServer::GetInstance()->GetLiveEffects().GetCount(), 1);
    WorkFolderTest::WriteCrLfFile("levels/Broken.lvl", "[World : cQVWorld]\n{\n\tSize = 33, 33\n}\n");
    EXPECT_FALSE(Game()->LoadLevel("levels/Broken.lvl", false));
    // The same pointer as before the failed load: the running world was kept, not replaced by an
    // equal one.
    EXPECT_EQ(World(), world);
    EXPECT_EQ(MainScene()->GetViewport(), world->GetMainView());
    // The running level's effects play on.
    EXPECT_EQ(cEffectServer::GetInstance()->GetLiveEffects().GetCount(), 1);
    EXPECT_EQ(GetRecordSet()->GetNameCount(), 1);
}
} // namespace
