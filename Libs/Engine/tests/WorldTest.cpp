// The game mode, the named object groups and the world: message sequences, the start of the game, the
// registry and the destruction of a level.
#include <gtest/gtest.h>

#include <vector>

#include "Libs/Engine/Entities/BaseHolder.h"
#include "Libs/Engine/Entities/Entity.h"
#include "Libs/Engine/Entities/EntityBase.h"
#include "Libs/Engine/Entities/ObjectGroups.h"
#include "Libs/Engine/World/WorldRegistry.h"
#include "Libs/Engine/Shell/Application.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Objects/Scheduler.h"
#include "Libs/Scene/TGroup.h"
#include "TestSupport/ExceptionTest.h"
#include "WorldTestSupport.h"

using namespace WorldSupport;

namespace
{
// An entity whose release never lets it go: the world must still end its destroy walk.
class cStayingEntity : public cEntity
{
public:
    // Delete only counts the request, so a release leaves the object alive.
    QV_DECLARE_DESCRIPTOR(cStayingEntity)
    void Delete() override { ++s_Refusals; }
    // The way past the override, for the test to get rid of the entity once the world is done with
    // it.
    void ReallyDelete() { cEntity::Delete(); }
    static inline int32_t s_Refusals = 0;
};
QV_DEFINE_ENTITY_DESCRIPTOR(cStayingEntity, cEntity)

// An entity that leaves a wreck behind when it dies, as long as wrecks are left to make.
class cWreckingEntity : public cEntity
{
public:
    QV_DECLARE_DESCRIPTOR(cWreckingEntity)
    void OnDelete() override
    {
        cEntity::OnDelete();
        if (s_WrecksLeft > 0)
        {
            // Counted down before the new entity is made, so the chain ends: with 5 left, one
            // dying entity leads to five more, one from each death, and the last of them leaves
            // nothing.
            --s_WrecksLeft;
            (new cWreckingEntity())->AssignId();
        }
    }
    // Static, so the value carries over from test to test. A test using this class must set it
    // first.
    static inline int32_t s_WrecksLeft = 0;
};
QV_DEFINE_ENTITY_DESCRIPTOR(cWreckingEntity, cEntity)

class cMember : public cReferencedObject
{
};
} // namespace

TEST(ObjectGroups, CountsLiveMembersAndMakesAGroupOnlyWhenItIsAddedToOrCounted)
{
    cObjectGroups* groups = cObjectGroups::GetInstance();
    // FindGroup only looks, while GetCount makes the missing group, which is why the same lookup
    // succeeds two lines on.
    EXPECT_EQ(groups->FindGroup("Selection"), nullptr);
    EXPECT_EQ(groups->GetCount("Selection"), 0);
    EXPECT_NE(groups->FindGroup("Selection"), nullptr);

    // Remove and Clear on an unknown name do nothing and leave no empty group behind.
    groups->Remove("NeverUsed", nullptr);
    groups->Clear("NeverUsed");
    EXPECT_EQ(groups->FindGroup("NeverUsed"), nullptr);

    auto* first = new cMember;
    auto* second = new cMember;
    groups->Add("Entities", first);
    groups->Add("Entities", second);
    EXPECT_EQ(groups->GetCount("Entities"), 2);
    delete first; // a dead member leaves by itself
    EXPECT_EQ(groups->GetCount("Entities"), 1);
    // The groups do not own their members: second outlives both Remove and Clear, and the test
    // deletes it at the end.
    groups->Remove("Entities", second);
    EXPECT_EQ(groups->GetCount("Entities"), 0);
    groups->Add("Entities", second);
    groups->Clear("Entities");
    EXPECT_EQ(groups->GetCount("Entities"), 0);
    EXPECT_EQ(groups->GetGroup("Entities"), groups->FindGroup("Entities"));
    delete second;
}

class GameModeTest : public WorldFixture
{
};

TEST_F(GameModeTest, NewLevelReplacesTheWorldAndAnnouncesBothEnds)
{
    cWorld& first = NewWorld();
    // Made after NewWorld, so the messages of the first level's start are not in the log.
    cMessageLog log;
    // This reference turns null when the world dies, so it shows the destruction without touching
    // first, which dangles after NewLevel.
    tObjectRef<cWorld> old(&first);
    Game().NewLevel();
    ASSERT_EQ(log.messages.size(), 4u);
    // Game message 0 comes while the old world is still whole, then it loses its entities.
    EXPECT_EQ(log.messages[0], (LoggedMessage{false, kGameMsgWorldEnding, 0}));
    EXPECT_EQ(log.messages[1], (LoggedMessage{true, kWorldMsgDestroyingEntities, 0}));
    EXPECT_EQ(log.messages[2], (LoggedMessage{true, kWorldMsgEntitiesDestroyed, 0}));
    EXPECT_EQ(log.messages[3], (LoggedMessage{false, kGameMsgWorldReady, 0}));
    EXPECT_EQ(old.Get(), nullptr);
    ASSERT_NE(Game().GetWorld(), nullptr);
    EXPECT_NE(Game().GetWorld()->GetRegistry(), nullptr);
    EXPECT_NE(Game().GetWorld()->GetCameraCtrl(), nullptr);
}

TEST_F(GameModeTest, EnterAndLeaveSwitchTheWorldAndTheGameLogicPause)
{
    cWorld& world = NewWorld();
    cScheduler* scheduler = GetTimeManager();
    // Sets the pause beforehand, so that the unpaused state after Enter must come from Enter
    // lifting this reason.
    scheduler->SetPauseReason("GameLogic", kGameLogicDomain, true);
    Game().Leave();
    EXPECT_FALSE(world.IsActive());
    EXPECT_TRUE(scheduler->IsPaused(kGameLogicDomain));
    Game().Enter("");
    EXPECT_TRUE(world.IsActive());
    EXPECT_TRUE(world.IsGameStarted());
    EXPECT_FALSE(scheduler->IsPaused(kGameLogicDomain));
    Game().Leave();
    EXPECT_FALSE(world.IsActive());
    // Stop removes the game itself, and FindInstance shows it. TearDown copes with a game that is
    // already gone.
    Game().Stop();
    EXPECT_EQ(cGame::FindInstance(), nullptr);
}

class WorldTest : public WorldFixture
{
};

TEST_F(WorldTest, FirstActivationStartsTheGameAndLaterOnesOnlyActivate)
{
    cWorld& world = NewWorld();
    for (int i = 0; i < 3; ++i)
        ASSERT_NE(Place("Crate", tVec3()), nullptr);
    cMessageLog log;
    world.Activate();
    const std::vector<LoggedMessage> first = log.messages;
    // All the messages 14 come before the first 13, and the world's 0 closes the sequence. The
    // second activation below sends 13 alone, so 14 and 0 belong to the first activation only.
    const std::vector<LoggedMessage> expected = {
        {true, 14, 3}, {true, 14, 3}, {true, 14, 3}, {true, 13, 3}, {true, 13, 3}, {true, 13, 3}, {true, 0, 0}};
    EXPECT_EQ(first, expected);
    for (const tObjectRef<cEntity>& entity : world.GetRegistry()->GetEntities())
    {
        EXPECT_TRUE(entity->IsGameStarted());
        EXPECT_TRUE(entity->IsActivated());
    }

    log.messages.clear();
    world.Activate(); // already on
    EXPECT_TRUE(log.messages.empty());
    // Switching off twice must be as harmless as switching on twice.
    world.Deactivate();
    world.Deactivate();
    for (const tObjectRef<cEntity>& entity : world.GetRegistry()->GetEntities())
        EXPECT_FALSE(entity->IsActivated());
    world.Activate();
    // The log was not cleared since the two Deactivate calls, so this also shows that they send
    // none of the world messages it listens to.
    EXPECT_EQ(log.WorldNumbers(), (std::vector<int32_t>{13, 13, 13}));
}

TEST_F(WorldTest, LevelScriptRunsMainOnceWithDrawingSuspendedAndOnlyWhenItLoaded)
{
    struct Case
    {
        const char* scriptName;
        int32_t loadResult;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {"", 0, {}},
        {"Scripts\\level.amx", 0, {"Load Scripts\\level.amx", "Run main (drawing suspended)"}},
        {"Scripts\\broken.amx", 3, {"Load Scripts\\broken.amx"}},
    };
    // The application object whose drawing "main" runs without.
    cApplication application;
    ASSERT_EQ(GetApplication(), &application);
    for (const Case& c : cases)
    {
        // A fresh host for each case, so that calls holds the record of this case alone.
        cRecordingScriptHost host;
        cWorld& world = NewWorld();
        host.loadResult = c.loadResult;
        world.SetLevelScriptName(c.scriptName);
        // Activated twice on purpose: each expected list names Load and Run once, so a repeat on
        // the second activation would fail the comparison.
        world.Activate();
        world.Deactivate();
        world.Activate();
        EXPECT_EQ(host.calls, c.calls) << c.scriptName;
        EXPECT_FALSE(application.IsRenderingSuspended());
        // More than one call means that Load succeeded and main ran. With the result 3, or with no
        // script name at all, the script never gets the world as its self.
        EXPECT_EQ(world.GetScript()->GetSelf(), c.calls.size() > 1 ? &world : nullptr) << c.scriptName;
    }
}

TEST_F(WorldTest, TheLevelScriptsStartRunsAfterItsWorldsStartOfPlayAndNotAgainOnALaterActivation)
{
    cRecordingScriptHost host;
    cWorld& world = NewWorld();
    world.SetLevelScriptName("Scripts\\level.amx");
    world.Activate();
    world.Deactivate();
    world.Activate();
    // The host adds one value for each Run. A single true means that main ran once, with the world
    // already active.
    EXPECT_EQ(host.worldActive, std::vector<bool>{true});
}

TEST_F(WorldTest, TheLevelScriptIsTheOneTheInstalledFactoryMakes)
{
    // The scripting library's host, as it would install it.
    struct cHostScript : cScript
    {
        int32_t Load(const cString&) override { return 0; }
        int32_t Run(const cString& name, int32_t parameter) override
        {
            runs.push_back(QvTest::ToStdString(name) + " " + std::to_string(parameter));
            return 0;
        }
        std::vector<std::string> runs;
    };
    // The factory is a plain function pointer, so the lambda may capture nothing.
    const tScriptFactory previous = SetScriptFactory([]() -> cScript* { return new cHostScript; });
    cWorld& world = NewWorld();
    // Put back as soon as the world exists. The world already has its script by then, and later
    // worlds get the usual one.
    SetScriptFactory(previous);
    auto* script = dynamic_cast<cHostScript*>(world.GetScript());
    ASSERT_NE(script, nullptr);
    world.SetLevelScriptName("Scripts\\level.amx");
    world.Activate();
    EXPECT_EQ(script->runs, (std::vector<std::string>{" 0"})); // the empty name is "main"
    EXPECT_EQ(script->GetSelf(), &world);
    // NewWorld destroys the previous level, so world and script dangle after this line and it has
    // to stay last.
    EXPECT_EQ(dynamic_cast<cHostScript*>(NewWorld().GetScript()), nullptr);
}

TEST_F(WorldTest, UniqueIdentifiersCountOnlyDigitsBehindTheTemplateName)
{
    cWorld& world = NewWorld();
    cEntity* a = Place("Tank", tVec3());
    cEntity* b = Place("Tank", tVec3());
    cEntity* c = Place("Tank", tVec3());
    ASSERT_TRUE(a && b && c);
    // Place builds the identifier as "Tank1", but the entity hands it back in lower case.
    // MakeUniqueStringID keeps the template's spelling, hence "Tank4" for the next free number.
    EXPECT_EQ(QvTest::ToStdString(a->GetStringID()), "tank1");
    EXPECT_EQ(QvTest::ToStdString(b->GetStringID()), "tank2");
    EXPECT_EQ(QvTest::ToStdString(cWorld::MakeUniqueStringID(a)), "Tank4");
    b->SetStringID("tank7");
    c->SetStringID("Tanker");
    // One more than the highest number in use: 7 gives 8, and the gaps below are not filled.
    // "Tanker" has letters behind the template name and is passed over.
    EXPECT_EQ(QvTest::ToStdString(cWorld::MakeUniqueStringID(a)), "Tank8");
    a->SetStringID("tank"); // the prefix alone does not count
    EXPECT_EQ(QvTest::ToStdString(cWorld::MakeUniqueStringID(a)), "Tank8");

    cWorldRegistry& registry = *world.GetRegistry();
    // Lookup ignores case and follows renames: "TANK7" finds b, while "tank1" finds nothing since
    // a gave that name up.
    EXPECT_EQ(registry.FindByStringID("TANK7"), b);
    EXPECT_EQ(registry.FindByStringID("tank1"), nullptr);
    EXPECT_EQ(registry.FindById(c->GetId()), c);
    EXPECT_EQ(registry.FindByModel(b->GetModel().Get()), b);
    EXPECT_EQ(registry.FindById(12345), nullptr);
    // Releasing takes the entity out of the registry at once, for the name, the pointer and the
    // count alike.
    b->Release();
    EXPECT_EQ(registry.FindByStringID("tank7"), nullptr);
    EXPECT_FALSE(registry.Contains(b));
    EXPECT_EQ(registry.GetCount(), 2);
}

// An entity's identifier carries its class id, so the walk must not go by identifier: it goes in the order
// the entities entered, whatever their classes, and a leaving entity keeps the others' order.
TEST_F(WorldTest, TheRegistryWalksItsEntitiesInTheOrderTheyEntered)
{
    cWorld& world = NewWorld();
    // With wrecks allowed, each released wrecking entity would add a newcomer and upset the
    // expected order.
    cWreckingEntity::s_WrecksLeft = 0;
    std::vector<cEntity*> entered;
    for (int i = 0; i < 30; ++i)
    {
        // Mixes three kinds in turn, so an order sorted by class or identifier would differ from
        // the order of entry.
        if (i % 3 == 2)
        {
            entered.push_back(new cWreckingEntity());
            // An entity made by hand rather than through Place needs this call to enter the
            // registry.
            entered.back()->AssignId();
        }
        else
            entered.push_back(Place(i % 3 == 0 ? "Tank" : "Crate", tVec3(float(i), 0.0f, 0.0f)));
        ASSERT_NE(entered.back(), nullptr);
    }
    cWorldRegistry& registry = *world.GetRegistry();
    const auto walk = [&registry] {
        std::vector<cEntity*> walked;
        for (const tObjectRef<cEntity>& entity : registry.GetEntities())
            walked.push_back(entity.Get());
        return walked;
    };
    EXPECT_EQ(walk(), entered);
    // More than half leave, which packs the order: the rest keep theirs, a newcomer comes last.
    for (int i = 20; i >= 0; i -= 1)
        if (i % 4 != 1)
        {
            // Going down from 20, an erase does not shift the positions still to come. Of 0 to 20
            // only 1, 5, 9, 13 and 17 stay, so 16 of the 30 leave, 14 remain, and the newcomer
            // makes 15.
            entered[size_t(i)]->Release();
            entered.erase(entered.begin() + i);
        }
    entered.push_back(Place("Crate", tVec3()));
    EXPECT_EQ(walk(), entered);
    EXPECT_EQ(registry.GetCount(), int32_t(entered.size()));
}

TEST_F(WorldTest, DestroyContentsReleasesEveryEntityBetweenMessagesFourAndThree)
{
    cWorld& world = NewWorld();
    for (int i = 0; i < 50; ++i)
        Place(i % 2 == 0 ? "Tank" : "Crate", tVec3(float(i), 0.0f, 0.0f));
    cWreckingEntity::s_WrecksLeft = 5;
    (new cWreckingEntity())->AssignId();
    auto* staying = new cStayingEntity();
    staying->AssignId();
    world.Activate();

    cMessageLog log;
    // Starts at -1, so a message that never came cannot be mistaken for an empty registry.
    int32_t aliveAtFour = -1;
    // Reads the registry at the moment message 4 arrives, which the log cannot do, since it keeps
    // only numbers and values.
    struct Probe : cReferencedObject
    {
        cWorld* world = nullptr;
        int32_t* alive = nullptr;
        void OnFour(cRoutedMessage*) { *alive = world->GetRegistry()->GetCount(); }
    } probe;
    probe.world = &world;
    probe.alive = &aliveAtFour;
    GetMessageManager()->AddListener(cMessageListener::Make<&Probe::OnFour>(
        &probe, cMessageListener::kFilterType, nullptr, int32_t(cWorld::GetClassDescriptor()->GetClassId()), 4));

    world.DestroyContents();
    // The 50 placed entities, the wrecking one and the staying one: nothing has been released when
    // message 4 goes out.
    EXPECT_EQ(aliveAtFour, 52);
    // Five wrecks appear during the walk and one entity refuses to go, yet message 3 still
    // follows, and each message comes once.
    EXPECT_EQ(log.WorldNumbers(), (std::vector<int32_t>{4, 3}));
    EXPECT_EQ(cWreckingEntity::s_WrecksLeft, 0);
    // At least one refusal, as the number of times the walk asks is left open.
    EXPECT_GE(cStayingEntity::s_Refusals, 1);
    EXPECT_EQ(world.GetRegistry(), nullptr);
    EXPECT_EQ(world.GetCameraCtrl(), nullptr);
    EXPECT_FALSE(world.IsActive());
    // The staying entity has outlived its world, so the test must remove it by hand.
    staying->ReallyDelete();
}
