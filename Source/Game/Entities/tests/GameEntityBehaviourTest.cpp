// What game entities, damageable entities and actors do: sides, groups, the model's lift, visibility, 3D
// icons, hit points and death, behaviours, orders, sight and detection.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Libs/Engine/Shell/Game.h"
#include "Platform/System/TemporaryDirectory.h"
#include "tools/bmod/BmodWriter.h"
#include "Libs/Engine/Entities/ObjectGroups.h"
#include "Libs/Engine/World/World.h"
#include "Libs/Objects/InfFile.h"
#include "Libs/Objects/MessageParameter.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Scene/Engine.h"
#include "Libs/Scene/ObjectManager.h"
#include "Libs/Scene/SceneDriverRegistration.h"
#include "Libs/Scene/TGroup.h"
#include "Libs/Scene/TMaterial.h"
#include "Libs/Scene/TModel.h"
#include "Libs/Scene/TTexture.h"
#include "Source/Game/Commands/CommandExecutor.h"
#include "Source/Game/Commands/Messages.h"
#include "Source/Game/Controllers/MountPoint.h"
#include "Source/Game/Entities/ActorEntity.h"
#include "Source/Game/Entities/Building.h"
#include "Source/Game/Game/GameTables.h"
#include "Source/Game/Game/QVGame.h"
#include "Source/Game/Weapons/DamageReceiver.h"
#include "Source/Game/Weapons/Weapon.h"
#include "Source/Game/Weapons/WeaponManager.h"
#include "Source/Game/World/QVWorld.h"

namespace
{
// The messages of class cQVEntity, in order, with their int or string parameter.
class cEntityMessages : public cReferencedObject
{
public:
    // The filter fixes the sender and leaves the other two criteria unset, so messages of other
    // classes arrive as well and OnMessage has to sort them out.
    explicit cEntityMessages(cQVEntity* sender)
    {
        GetMessageManager()->AddListener(cMessageListener::Make<&cEntityMessages::OnMessage>(
            this, cMessageListener::kFilterSender, sender, kUnsetMessageType, kUnsetMessageType));
    }
    // The listener carries a pointer to this object, so it must be gone before the object is.
    ~cEntityMessages() override { GetMessageManager()->RemoveListeners(this, MessageCallback<&cEntityMessages::OnMessage>()); }

    void OnMessage(cRoutedMessage* message)
    {
        if (message->GetClassId() != int32_t(cQVEntity::GetClassDescriptor()->GetClassId()))
            return;
        // Builds texts such as "8:3" for message 8 with the int 3, or "7:gb" for message 7 with a
        // string. A message with neither kind of parameter leaves its bare number.
        std::string text = std::to_string(message->GetMessageNumber());
        if (const int32_t* value = GetParameterValue<int32_t>(message->GetParameter()))
            text += ":" + std::to_string(*value);
        if (const cString* name = GetParameterValue<cString>(message->GetParameter()))
            text += ":" + std::string(name->GetText());
        // Recorded before OnEach runs, because OnEach may change the entity and so bring in
        // further messages; those then stand after the one that caused them.
        Seen.push_back(text);
        if (OnEach)
            OnEach(*message);
    }

    std::vector<std::string> Seen;
    std::function<void(cRoutedMessage&)> OnEach;
};

// A group that does not exist counts as one the object is not in, so tests may ask about groups
// that nobody has joined yet.
bool InGroup(const char* group, const cReferencedObject* object)
{
    const cSelectorItem* item = cObjectGroups::GetInstance()->FindGroup(cString(group));
    return item != nullptr && item->GetMembers().Contains(object);
}

// An executor that keeps the message number of every order it is given.
class cRecordingExecutor : public cCommandExecutor
{
public:
    // The order belongs to the executor once posted, so its number is copied out before it is
    // deleted.
    void PostCommand(tQMessageBase* command, int32_t run) override
    {
        Posted.push_back(command->GetMessage());
        delete command;
    }
    std::vector<int32_t> Posted;
};

// The actor takes the executor over as a component. The returned pointer is for looking at Posted
// and must not be deleted by the test.
cRecordingExecutor* GiveRecordingExecutor(cActorEntity& actor)
{
    auto* executor = new cRecordingExecutor;
    actor.InsertComponent(executor, -1);
    return executor;
}
} // namespace

TEST(GameEntity, TheSameTeamPostsNothingAndTwoChangesKeepTheMiddleSide)
{
    cQVEntity entity;
    cEntityMessages messages(&entity);
    // A new entity is already in team 0, so this is no change.
    entity.SetTeam(0);
    EXPECT_TRUE(messages.Seen.empty());
    entity.SetTeam(3);
    entity.SetTeam(5);
    EXPECT_EQ(entity.GetLastTeam(), 3);
    // Message 8 carries the team that was left, not the one joined: 0 for the step to 3, then 3
    // for the step to 5.
    EXPECT_EQ(messages.Seen, (std::vector<std::string>{"8:0", "8:3"}));
}

TEST(GameEntity, AListenerThatSetsTheTeamAgainHasTheLastWord)
{
    // Without a world the local player is team 1: joining it would show the entity, but a listener sends
    // it on to team 2 at once, and the change to 1 must not finish with its stale team.
    cQVEntity entity;
    entity.SetTeam(2);
    entity.SetVisible(false);
    cEntityMessages messages(&entity);
    messages.OnEach = [&entity](cRoutedMessage&) {
        // The new team is already stored when the message goes out. The nested SetTeam(2) calls
        // this listener again, but the team is then 2, so the recursion ends there.
        if (entity.GetTeam() == 1)
            entity.SetTeam(2);
    };
    entity.SetTeam(1);
    EXPECT_EQ(entity.GetTeam(), 2);
    // Had the outer SetTeam(1) finished its work for team 1 after the listener returned, the
    // entity would be visible now.
    EXPECT_FALSE(entity.IsVisible());
}

TEST(GameEntity, GroupsAreJoinedSilentlyBeforeStartAndTheirDifferenceAnnouncedAfter)
{
    cQVEntity entity;
    cEntityMessages messages(&entity);
    // Comma, blank or both may separate the names. The second list replaces the first: ga is left,
    // gb stays and gc is new.
    entity.SetGroup(cString("ga, gb"));
    entity.SetGroup(cString("gb gc"));
    EXPECT_TRUE(messages.Seen.empty());
    EXPECT_FALSE(InGroup("ga", &entity));
    EXPECT_TRUE(InGroup("gb", &entity) && InGroup("gc", &entity));

    entity.Start();
    EXPECT_TRUE(InGroup("Entities", &entity));
    // Drops what Start itself posted, so that the list below holds the messages of the next call
    // alone.
    messages.Seen.clear();
    entity.SetGroup(cString("gc,gd"));
    // From {gb, gc} to {gc, gd}: message 7 for the group left comes before message 6 for the group
    // joined, and gc, which is in both lists, gets none.
    EXPECT_EQ(messages.Seen, (std::vector<std::string>{"7:gb", "6:gd"}));
    EXPECT_FALSE(InGroup("gb", &entity));
}

// The listener replaces the groups while the outer SetGroup is still joining its own. After the
// nested call the outer one must not carry on with hc and hd, or the entity would sit in groups
// that its group string no longer names.
TEST(GameEntity, AListenerThatRegroupsTheEntityInsideAGroupMessageLeavesItInItsLastGroupsOnly)
{
    cQVEntity entity;
    entity.Start();
    entity.SetGroup(cString("ha hb"));
    cEntityMessages messages(&entity);
    bool regrouped = false;
    messages.OnEach = [&](cRoutedMessage& message) {
        // The flag lets the listener act once. Its own SetGroup joins hz and posts the same
        // message again, which would otherwise recurse without end.
        if (!regrouped && message.GetMessageNumber() == kQVEntityMsgAddToGroup) {
            regrouped = true;
            entity.SetGroup(cString("hz"));
        }
    };
    entity.SetGroup(cString("hc hd"));
    EXPECT_EQ(entity.GetGroup(), cString("hz"));
    for (const char* left : {"ha", "hb", "hc", "hd"})
        EXPECT_FALSE(InGroup(left, &entity)) << left;
    EXPECT_TRUE(InGroup("hz", &entity));
}

TEST(GameEntity, AnInvisibleEntityCanBeHiddenButNotShown)
{
    cQVEntity entity;
    cEntityMessages messages(&entity);
    entity.SetInvisible(true);
    EXPECT_FALSE(entity.IsVisible());
    entity.SetVisible(true);
    EXPECT_FALSE(entity.IsVisible());
    // The single message belongs to the hiding done by SetInvisible; the refused SetVisible(true)
    // changes nothing and posts nothing.
    EXPECT_EQ(messages.Seen, (std::vector<std::string>{"0"}));
    entity.SetInvisible(false);
    entity.SetVisible(true);
    EXPECT_TRUE(entity.IsVisible());
}

TEST(GameEntity, StartTakesLineOfFireFromTheTemplateAndMakesNoObstacleWithoutOne)
{
    cQVEntityBase base;
    cQVEntity entity;
    entity.SetEntityBase(&base);
    cEntityMessages messages(&entity);
    entity.Start();
    // The flag is off on an entity that has not started; a template left at its defaults turns it
    // on here.
    EXPECT_TRUE(entity.GetLOFObstacle());
    EXPECT_EQ(entity.GetObstacleObjectRef(), nullptr);
    EXPECT_EQ(messages.Seen, (std::vector<std::string>{"3"}));
}

TEST(GameEntityTemplate, AnUnnamedTemplateIsCalledUnnamedAndStandsLastInBothLists)
{
    cQVEntityBase base;
    // Both entries get 1000 when the template has no name. A named template that the order file
    // does not list gets 0 instead, as a later test shows.
    EXPECT_EQ(base.GetManagementOrder()[0], 1000);
    EXPECT_EQ(base.GetManagementOrder()[1], 1000);
    EXPECT_EQ(base.GetName(), cString("Unnamed"));
}

TEST(Damageable, WithoutAReceiverThereAreNoHitPointsAndTheReceiverGivesThem)
{
    cDamageableEntity entity;
    // Both getters must cope with a missing receiver and answer 0.
    EXPECT_EQ(entity.GetHitPoints(), 0.0f);
    EXPECT_EQ(entity.GetMaxHitPoints(), 0.0f);

    cDamageableEntityBase base;
    auto* receiverBase = new cDRSimpleBase;
    receiverBase->GetBody()->SetHP(250.0f);
    // The template takes the receiver base over, so the test does not delete it. SetEntityBase
    // then makes the entity's own receiver from it.
    base.AddComponentBase(receiverBase);
    cDamageableEntity soldier;
    soldier.SetEntityBase(&base);
    ASSERT_NE(soldier.GetDamageReceiver(), nullptr) << "made from the template";
    soldier.GetDamageReceiver()->GetBody()->SetHP(80.0f);
    EXPECT_EQ(soldier.GetHitPoints(), 80.0f);
    // The two values have different sources: the current 80 comes from the entity's own receiver,
    // while the maximum stays the 250 of the template.
    EXPECT_EQ(soldier.GetMaxHitPoints(), 250.0f);
}

TEST(Damageable, ADeathMessageOfItsOwnReceiverKillsItAndTheLatestDeathIsTracked)
{
    cDamageableEntity entity;
    auto* receiver = new cDRSimple;
    entity.InsertComponent(receiver, -1);
    entity.Start();
    // Without a template Start leaves the flag off. It is switched on by hand below, as the last
    // check would otherwise pass even if death did not touch it.
    EXPECT_TRUE(entity.GetLOFObstacle() == false);
    entity.SetLOFObstacle(true);
    cDamageableEntity other;
    {
        cDamageableEntityBase listeningTemplate;
        auto* carried = new cQVEntity;
        tMessageParameter<cReferencedObject*> parameter(carried);
        const int32_t classId = int32_t(cDRSimple::GetClassDescriptor()->GetClassId());
        // Who dies is decided by the sender, so this message must leave the entity alone. The
        // object in the parameter is what gets tracked as the latest death.
        GetMessageManager()->Dispatch(&other, classId, 0, cString(), &parameter);
        EXPECT_TRUE(entity.IsAlive()) << "another entity's death";
        EXPECT_EQ(cDamageableEntityBase::GetLatestDeath(), carried);
        delete carried;
        EXPECT_EQ(cDamageableEntityBase::GetLatestDeath(), nullptr) << "the reference clears with its target";
        // Now the entity is the sender, and a death without a parameter still counts.
        GetMessageManager()->Dispatch(&entity, classId, 0, cString(), nullptr);
    }
    EXPECT_FALSE(entity.IsAlive());
    EXPECT_FALSE(entity.GetLOFObstacle());
}

TEST(Damageable, AStoredDeadEntityDoesNotBlockLineOfFireOnceStarted)
{
    cDamageableEntityBase base;
    cDamageableEntity entity;
    entity.SetEntityBase(&base);
    // Set before Start, as loading a saved entity would do. A living entity with this default
    // template gets the flag switched on, so Start has to look at the alive state too.
    entity.SetAlive(false);
    entity.Start();
    EXPECT_FALSE(entity.GetLOFObstacle());
}

TEST(Actor, TheInnerSightRadiusFollowsTheSightRadius)
{
    cActorEntity actor;
    actor.SetSightRadius(20.0f);
    // The square of the inner radius is the square of the sight radius less 192 / 0.9, about
    // 213.33. For 20 that is 400 - 213.33 = 186.67, whose root is 13.66.
    EXPECT_NEAR(actor.GetFOWRangeInnerRadius(), std::sqrt(400.0f - 192.0f / 0.9f), 1e-4f);
    EXPECT_NEAR(actor.GetFOWRangeInnerRadius(), 13.66f, 0.01f);
    actor.SetSightRadius(10.0f);
    // Here 100 - 213.33 is negative, so the result is held at 0 instead of taking a root of it.
    // The same holds for sight radii below about 14.6.
    EXPECT_EQ(actor.GetFOWRangeInnerRadius(), 0.0f);
}

TEST(Actor, StartTurnsAnUnsetDestroyEmptyBehaviourIntoWrecksOnly)
{
    cActorEntityBase base;
    base.SetFiringBehavior(1);
    cActorEntity actor;
    actor.SetEntityBase(&base);
    actor.SetEntityBaseName(cString());
    EXPECT_EQ(actor.GetFiringBehavior(), 1) << "copied from the template";
    actor.SetDestroyEmptyBehavior(0);
    actor.Start();
    // 0 stands for unset in this behaviour, and Start replaces it with 3.
    EXPECT_EQ(actor.GetDestroyEmptyBehavior(), 3);
}

namespace
{
// HasTaskPlan is true throughout, so the plan is asked even while it holds no opinion. That lets
// the test tell an unset plan from a missing one.
class cSquadWithOpinions : public cAISquad
{
public:
    tBehaviorOpinion GetParams() const override { return Params; }
    bool HasTaskPlan() const override { return true; }
    tBehaviorOpinion GetTaskPlan() const override { return Plan; }
    tBehaviorOpinion Params;
    tBehaviorOpinion Plan;
};

// Both a component and a unit AI, so that it can be inserted into the actor and still be asked for
// its squad. The squad is only pointed to; the test owns it.
class cAIWithSquad : public cComponent, public cUnitAI
{
public:
    cAISquad* GetSquad() const override { return Squad; }
    cAISquad* Squad = nullptr;
};
} // namespace

// Sources are asked in the order task plan, squad parameters, actor, and the first one with an
// opinion wins. Each step below fills one more source to show that it overrides those after it.
TEST(Actor, BehavioursFallThroughUnsetSourcesToTheActorsOwn)
{
    cActorEntity actor;
    actor.SetFiringBehavior(1);
    actor.SetUnmountBehavior(3);
    cSquadWithOpinions squad;
    auto* ai = new cAIWithSquad;
    ai->Squad = &squad;
    actor.InsertComponent(ai, -1);
    EXPECT_EQ(actor.GetEffectiveFiringBehavior(), 1) << "the squad answers 3 in both places";
    squad.Params.Firing = 2;
    EXPECT_EQ(actor.GetEffectiveFiringBehavior(), 2);
    // 0 is a real answer for firing; the unset value is 3. A check for zero would wrongly skip the
    // plan here.
    squad.Plan.Firing = 0;
    EXPECT_EQ(actor.GetEffectiveFiringBehavior(), 0) << "the task plan before the parameters";
    EXPECT_EQ(actor.GetEffectiveUnmountBehavior(), 3);
    squad.Params.Unmount = 1;
    EXPECT_EQ(actor.GetEffectiveUnmountBehavior(), 1);
}

TEST(Actor, AnOrderWithoutExecutorIsDeletedAndWithOneIsHandedOn)
{
    cActorEntity actor;
    // Without an executor the actor owns the order and frees it (the sanitizer sees a leak otherwise).
    actor.ReceiveCommand(new cCmdStop, true);
    cActorEntity ordered;
    cRecordingExecutor* executor = GiveRecordingExecutor(ordered);
    // ReceiveCommand takes the order over in either case. Here it reaches the recording executor,
    // which deletes it after noting its number.
    ordered.ReceiveCommand(new cCmdStop, false);
    EXPECT_EQ(executor->Posted, (std::vector<int32_t>{kCmdStop}));
}

TEST(Actor, GoingNeutralStopsAndComingBackResetsOnlyForAHumanTeam)
{
    cActorEntity actor;
    cRecordingExecutor* executor = GiveRecordingExecutor(actor);
    actor.SetTeam(3);
    // Joining team 3 is only the preparation, so whatever it posted is discarded.
    executor->Posted.clear();
    actor.SetTeam(0);
    EXPECT_EQ(executor->Posted, (std::vector<int32_t>{kCmdStop}));
    executor->Posted.clear();
    actor.SetTeam(3);
    // With no world the local player is team 1, so no human plays team 3. The human counterpart is
    // tested with HumanTeamWorld.
    EXPECT_TRUE(executor->Posted.empty()) << "team 3 is a computer player's team";
}

TEST(Actor, ATeamChangeMovesTheActorBetweenTheSelectorGroupsAndAnnouncesItOnce)
{
    cActorEntity actor;
    cEntityMessages messages(&actor);
    actor.SetTeam(3);
    EXPECT_TRUE(InGroup("SelectorTeam3", &actor));
    EXPECT_TRUE(InGroup("SelectorEnemy", &actor)) << "team 3 against the local player 1";
    actor.SetTeam(0);
    EXPECT_FALSE(InGroup("SelectorTeam3", &actor));
    EXPECT_FALSE(InGroup("SelectorEnemy", &actor));
    EXPECT_TRUE(InGroup("SelectorTeam0", &actor));
    EXPECT_TRUE(InGroup("SelectorNeutral", &actor));
    // The 3 is the team that was left. The actor does its own group work on top of the entity's
    // team change, and that must not announce the change a second time.
    EXPECT_EQ(std::count(messages.Seen.begin(), messages.Seen.end(), "8:3"), 1);
}

TEST(Actor, ADeadActorLeavesTheSelectionGroups)
{
    cActorEntity actor;
    // Joined directly through the group table, without any selection messages, so that OnDeath
    // alone is responsible for taking the actor out again.
    cObjectGroups::GetInstance()->Add(cString("SelectionGroup4"), &actor);
    cObjectGroups::GetInstance()->Add(cString("Selection"), &actor);
    actor.OnDeath(nullptr);
    EXPECT_FALSE(InGroup("SelectionGroup4", &actor));
    EXPECT_FALSE(actor.IsSelected());
    EXPECT_FALSE(actor.IsAlive());
}

TEST(Actor, TheDefaultTurnLimitsAdmitEveryAngle)
{
    cActorEntity actor;
    // 7.0 lies beyond a full turn of about 6.28, so the default limits must admit angles that were
    // never wrapped into one turn.
    for (float angle : {-3.14159f, -2.0f, 0.0f, 1.5f, 3.1f, 7.0f})
        EXPECT_TRUE(actor.IsAngleInTurnRange(angle)) << angle;
    actor.SetMinTurnAngle(-0.5f);
    actor.SetMaxTurnAngle(0.5f);
    EXPECT_TRUE(actor.IsAngleInTurnRange(0.2f));
    EXPECT_FALSE(actor.IsAngleInTurnRange(2.0f));
    // Seen from the origin, (10, 1) lies at about 0.1 radians, inside the limits of 0.5 to either
    // side. The point (-10, 1) lies at about 3.04, outside them.
    EXPECT_TRUE(actor.IsPointInTurnRange({10.0f, 1.0f, 0.0f}));
    EXPECT_FALSE(actor.IsPointInTurnRange({-10.0f, 1.0f, 0.0f}));
}

namespace
{
// An actor that keeps every detection factor it is given.
class cFactorActor : public cActorEntity
{
public:
    // Recorded and then passed on, so the actor behaves as usual while the test sees each call,
    // including one that repeats a value.
    void SetActDetectionModifier(float v) override
    {
        Factors.push_back(v);
        cActorEntity::SetActDetectionModifier(v);
    }
    std::vector<float> Factors;
};
} // namespace

TEST(Detection, TheFactorFollowsTheModifiersAndVisibility)
{
    cFactorActor actor;
    cDetectionState& state = *actor.GetDetectionState();
    state.SetFireModifier(2.0f);
    state.SetHiddenModifier(0.5f);
    // The two setters above may have reported factors of their own; the test counts from here.
    actor.Factors.clear();
    state.SetVisible(0);
    // While not visible the factor is a plain 1, whatever the two modifiers say.
    EXPECT_EQ(actor.Factors, (std::vector<float>{1.0f}));
    EXPECT_FALSE(state.GetAlreadySeen());
    state.SetVisible(1);
    // Once visible, the fire modifier 2 divided by the hidden modifier 0.5 gives 4.
    EXPECT_EQ(actor.Factors, (std::vector<float>{1.0f, 4.0f}));
    EXPECT_TRUE(state.GetAlreadySeen());
    state.SetFireModifier(2.0f);
    EXPECT_EQ(actor.Factors.size(), 2u) << "the same modifier changes nothing";
}

TEST(Detection, TwoDirtyMarksQueueTheOwnerOnce)
{
    cActorEntity actor;
    tArray<cActorEntity*>& queue = GetSightRecomputeQueue();
    // The queue is shared by the whole process and may hold entries of other tests, so the test
    // compares with the count before.
    const int32_t before = queue.GetCount();
    actor.GetDetectionState()->MarkSightDirty();
    actor.GetDetectionState()->MarkSightDirty();
    EXPECT_EQ(queue.GetCount(), before + 1);
    EXPECT_TRUE(actor.GetDetectionState()->IsSightDirty());
    cDetectionState& state = *actor.GetDetectionState();
    EXPECT_EQ(state.AdvanceSpotState(), 0);
    EXPECT_EQ(state.GetLastSpotState(), 0);
    // A counter of 2 needs two calls: the first brings it to 1 and answers false, the second
    // brings it to 0 and answers true.
    state.SetFireModifierCounter(2);
    EXPECT_FALSE(state.CountDownFireModifier());
    EXPECT_TRUE(state.CountDownFireModifier());
}

namespace
{
// A running engine and level, so that models load from the sample data.
class EntityModels : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterSceneDrivers();
        StartEngine("");
        ASSERT_NE(g_Engine, nullptr);
        g_Engine->GetObjectManager()->SetEngineClasses(tEngineClasses::FindRegistered());
        g_Engine->SetLoader("PCLOADER");
        cGame::GetInstance()->NewLevel();
    }
    void TearDown() override
    {
        // FindInstance may answer null, for instance when SetUp gave up before it reached the
        // game. The world goes before the engine that loaded its models.
        if (cGame* game = cGame::FindInstance())
            game->DestroyWorld();
        StopEngine();
    }
    static cString Model(const char* name) { return cString((std::string(QV_SAMPLE_DATA) + "/Models/" + name).c_str()); }
};
} // namespace

TEST_F(EntityModels, TheModelStandsRelativeZAboveThePosition)
{
    cQVEntity entity;
    entity.LoadModel(Model("Box.bmod"));
    ASSERT_NE(entity.GetModel().Get(), nullptr);
    entity.SetRelativeZ(2.0f);
    entity.SetPosition({1.0f, 2.0f, 3.0f});
    EXPECT_EQ(entity.GetPosition(), tVec3(1.0f, 2.0f, 3.0f));
    // The qualified call reads the engine entity's own position: 3 + 2 = 5. GetPosition takes the
    // lift off again and gives back what was set.
    EXPECT_EQ(entity.cEntity::GetPos(), tVec3(1.0f, 2.0f, 5.0f));
}

TEST_F(EntityModels, IconsAreMadeOnceFoundByEitherPathFormAndHiddenOneOrAll)
{
    cQVEntity entity;
    entity.LoadModel(Model("Box.bmod"));
    entity.ShowThreeDIcon(Model("Marker.bmod"), 1.0f, cString(), false);
    // The same path again updates the icon already there, here its speed, instead of adding a
    // second one.
    entity.ShowThreeDIcon(Model("Marker.bmod"), 2.5f, cString(), false);
    ASSERT_EQ(entity.GetThreeDIconCount(), 1);
    EXPECT_EQ(entity.GetThreeDIcon(0)->GetRotationSpeed(), 2.5f);
    std::string written = Model("Marker.bmod").GetText();
    // Turns the path into lower case with backslashes, so the lookup has to ignore both the case
    // and the kind of slash.
    for (char& c : written)
        c = c == '/' ? '\\' : char(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_EQ(entity.FindThreeDIcon(cString(written.c_str())), 0) << written;
    EXPECT_EQ(entity.FindThreeDIcon(cString("Models/Other.bmod")), -1);

    entity.ShowThreeDIcon(Model("NoSuchIcon.bmod"), 1.0f, cString(), false);
    EXPECT_EQ(entity.GetThreeDIconCount(), 1) << "an icon without a model is not added";

    entity.ShowThreeDIcon(Model("Halo.bmod"), 1.0f, cString(), false);
    entity.ShowThreeDIcon(Model("Figure.bmod"), 1.0f, cString(), false);
    ASSERT_EQ(entity.GetThreeDIconCount(), 3);
    cThreeDIcon* third = entity.GetThreeDIcon(2);
    entity.RemoveThreeDIcon(0);
    // The last icon moves into the gap rather than all later ones moving up by one; otherwise the
    // halo would stand at 0. An index kept from before a removal may therefore mean another icon.
    EXPECT_EQ(entity.GetThreeDIcon(0), third);

    EXPECT_TRUE(entity.HideThreeDIcon(cString("all")));
    EXPECT_EQ(entity.GetThreeDIconCount(), 0);
    EXPECT_FALSE(entity.HideThreeDIcon(cString("ALL")));
}

TEST_F(EntityModels, AnIconHangsUnderTheModelOfAnEntityOffTheLineOfFireAndLetsGoWhenHidden)
{
    cQVEntity entity;
    entity.LoadModel(Model("Box.bmod"));
    // The entity was never started, so its line-of-fire flag is still off.
    ASSERT_FALSE(entity.GetLOFObstacle());
    entity.ShowThreeDIcon(Model("Icon.bmod"), 1.0f, cString(), false);
    ASSERT_EQ(entity.GetThreeDIconCount(), 1);
    // The extra reference keeps the icon's model alive after the icon is hidden, so its parent can
    // still be read. The box is 2 high, which puts the model at 1.2 * 2 = 2.4, found in the height
    // entry of its local matrix.
    tRefPtr<cTGroup> icon(entity.GetThreeDIcon(0)->GetModel());
    EXPECT_EQ(icon->GetParent(), entity.GetModel().Get());
    // Stacked 1.2 box heights above the model's own place.
    EXPECT_FLOAT_EQ(icon->GetLocalMatrix().m[14], 1.2f * 2.0f);
    EXPECT_TRUE(entity.HideThreeDIcon(cString("all")));
    EXPECT_EQ(icon->GetParent(), nullptr);
}

namespace
{
// Overlays that exist only as addresses; the maker keeps what the actor told them.
class cRecordingOverlays : public cActorOverlayMaker
{
public:
    // Registers itself as the maker that actors use. Tests declare it before their actors, so it
    // is destroyed after them and still there when they give their overlays back.
    cRecordingOverlays() { SetActorOverlayMaker(this); }
    ~cRecordingOverlays() override { SetActorOverlayMaker(nullptr); }
    cHPBar3d* NewHPBar() override
    {
        ++BarsMade;
        // The address of a plain char, good for comparing with null and handing back. Nothing may
        // read a bar through it.
        return reinterpret_cast<cHPBar3d*>(&m_Bar);
    }
    void DeleteHPBar(cHPBar3d* bar) override { BarsDeleted += bar != nullptr ? 1 : 0; }
    cUnitStateIcons* NewStateIcons() override { return reinterpret_cast<cUnitStateIcons*>(&m_Icons); }
    void SetUpHPBar(cHPBar3d*, const tHPBarSetup& setup) override { Bar = setup; }
    void SetUpStateIcons(cUnitStateIcons*, const tStateIconsSetup& setup) override { Icons = setup; }
    void AddStateIcon(cUnitStateIcons*, const cString& name) override { IconNames.push_back(name.GetText()); }
    void ShowRangeCircle(const char* range, const tVec3&, float radius, int32_t) override
    {
        Circles.push_back(std::string(range) + " " + std::to_string(int(radius)));
    }
    cReferencedObject* NewMoveMarker() override
    {
        // An exhausted pool answers null, which the actor has to accept. The size is 0 unless a
        // test raises it, so by default there are no markers.
        if (Markers.size() >= PoolSize)
            return nullptr;
        Markers.push_back(std::make_unique<cReferencedObject>());
        return Markers.back().get();
    }
    void PlaceMoveMarker(cReferencedObject*, const tVec3& at) override { Placed.push_back(int(at.x)); }
    void ShowDebugText(const tVec3& at, const cString& text) override
    {
        DebugTexts.push_back(std::to_string(int(at.x)) + " " + text.GetText());
    }
    void RemoveStateIcons(cUnitStateIcons*, const cString& prefix) override
    {
        // Removes the names that begin with the prefix: rfind from position 0 can match at the
        // very start only.
        std::erase_if(IconNames, [&](const std::string& n) { return n.rfind(prefix.GetText(), 0) == 0; });
    }

    std::vector<std::string> DebugTexts;
    int32_t BarsMade = 0;
    int32_t BarsDeleted = 0;
    tHPBarSetup Bar;
    tStateIconsSetup Icons;
    std::vector<std::string> IconNames;
    std::vector<std::string> Circles;
    size_t PoolSize = 0;
    std::vector<std::unique_ptr<cReferencedObject>> Markers;
    std::vector<int> Placed;

private:
    char m_Bar = 0;
    char m_Icons = 0;
};
} // namespace

TEST(ActorOverlays, NoBarWithoutAReceiverAndAStoredOffsetIsKept)
{
    cRecordingOverlays overlays;
    cActorEntityBase base;
    cActorEntity bare;
    bare.SetEntityBase(&base);
    bare.Start();
    EXPECT_EQ(bare.GetHPBar(), nullptr);
    // A bar was handed out and given back, because there was no receiver whose hit points it could
    // show.
    EXPECT_EQ(overlays.BarsDeleted, 1);
    EXPECT_NE(bare.GetHpBarZOffset(), 0.0f) << "computed at Start";

    // Added to the shared template after the first actor has started, so only the second actor is
    // made with a receiver.
    auto* receiverBase = new cDRSimpleBase;
    receiverBase->GetBody()->SetHP(120.0f);
    base.AddComponentBase(receiverBase);
    cActorEntity stored;
    stored.SetEntityBase(&base);
    // A value other than 0 counts as stored and keeps Start from computing one, as it did for the
    // first actor.
    stored.SetHpBarZOffset(7.5f);
    stored.Start();
    ASSERT_NE(stored.GetHPBar(), nullptr);
    EXPECT_EQ(stored.GetHpBarZOffset(), 7.5f);
    EXPECT_EQ(overlays.Bar.Maximum, 120.0f);
    EXPECT_EQ(overlays.Bar.Opacity, 96);
    EXPECT_FALSE(overlays.Bar.Shown);
    EXPECT_EQ(overlays.Icons.IconScale, 3.0f);
}

TEST(ActorOverlays, TheTwoHomeNationalitiesGoWithoutIconInASinglePlayerGame)
{
    cRecordingOverlays overlays;
    cActorEntity actor;
    actor.SetNationality(cString("German"));
    EXPECT_TRUE(overlays.IconNames.empty());
    actor.SetNationality(cString("Polish"));
    // The icon's name is the nationality behind the prefix "Nationality_".
    EXPECT_EQ(overlays.IconNames, (std::vector<std::string>{"Nationality_Polish"}));
    actor.SetNationality(cString("British"));
    // British is the other home nationality: it adds no icon, yet the Polish one must still be
    // taken away.
    EXPECT_TRUE(overlays.IconNames.empty()) << "the old nationality's icon goes";
}

namespace
{
// Lifts SetWorld to public, so that a test can put its own world into a game.
class cGameOfOneWorld : public cGame
{
public:
    using cGame::SetWorld;
};

// A game world whose player plays team 3; the process's game comes back afterwards.
class HumanTeamWorld : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Previous = cGame::FindInstance();
        m_World.SetPlayerTeam(3);
        m_Game.SetWorld(&m_World);
        cGame::SetInstance(&m_Game);
    }
    void TearDown() override
    {
        // Both world and game are plain members of the fixture. The game gives the world up first
        // and the former game is back in place before either is destroyed.
        m_Game.SetWorld(nullptr);
        cGame::SetInstance(m_Previous);
    }

    cGame* m_Previous = nullptr;
    cQVWorld m_World;
    cGameOfOneWorld m_Game;
};
} // namespace

TEST_F(HumanTeamWorld, AHumanTeamResetsWhenItComesBackAndNeverDestroysEmptyVehicles)
{
    cActorEntity actor;
    cRecordingExecutor* executor = GiveRecordingExecutor(actor);
    actor.SetTeam(3);
    actor.SetTeam(0);
    // Forgets the stop posted on going neutral, so that the reset stands alone in the next check.
    executor->Posted.clear();
    actor.SetTeam(3);
    EXPECT_EQ(executor->Posted, (std::vector<int32_t>{kCmdReset}));
    actor.SetDestroyEmptyBehavior(2);
    // The actor's own setting of 2 is overruled: a team played by a human gets 1 here.
    EXPECT_EQ(actor.GetEffectiveDestroyEmptyBehavior(), 1);
    EXPECT_TRUE(InGroup("SelectorFriendly", &actor));
    actor.Start();
    EXPECT_TRUE(actor.GetLockBehaviors());
}

TEST(GameEntityTemplate, WithoutAManagementOrderFileANamedTemplateIsInNeitherList)
{
    // The tests run where there is no "Inf/ManagementOrder.inf".
    ASSERT_FALSE(std::filesystem::exists("Inf/ManagementOrder.inf"));
    cQVEntityBase base;
    base.SetStringID(cString("ax_Rifleman"));
    // 0 in both entries, unlike the 1000 of a template without a name.
    EXPECT_EQ(base.GetManagementOrder()[0], 0);
    EXPECT_EQ(base.GetManagementOrder()[1], 0);
}

TEST_F(EntityModels, APictureNamesItsTextureWithoutTheExtension)
{
    cQVEntityBase base;
    base.SetPicture(cString("Gfx\\Units\\tiger.tga"));
    ASSERT_NE(base.GetPictureTexture(), nullptr);
    // The extension goes but its dot stays, and the path keeps its backslashes. A name without an
    // extension gets the dot added, as "plain" shows below.
    EXPECT_EQ(std::string(base.GetPictureTexture()->GetName().GetText()), "Gfx\\Units\\tiger.");
    base.SetPicture(cString("plain"));
    EXPECT_EQ(std::string(base.GetPictureTexture()->GetName().GetText()), "plain.");
}

TEST_F(EntityModels, TheFlagNodeIsHiddenForTheTemplatesNationalityAndTheTargetNodesCount)
{
    // A box with a flag part and three target dummies, one of them deeper down.
    BmodWriter::tFile file = BmodWriter::MakeTexturedBox();
    // Copied from the box so that the flag part has a mesh and material of its own, which the
    // texture check needs. The copy is taken before the box gets its new children.
    BmodWriter::tNode flag = file.nodes[0];
    flag.name = "POLE_FLAG";
    BmodWriter::tNode target;
    target.name = "_TARGET_A";
    BmodWriter::tNode deep = target;
    deep.name = "TOP_TARGET";
    BmodWriter::tNode second = target;
    second.name = "B_TARGET";
    // Nodes are copied by value into the lists, so the deep one has to be in place before its
    // parent is copied into the box.
    second.children.push_back(deep);
    file.nodes[0].children = {flag, target, second};
    Platform::TemporaryDirectory folder;
    const std::string path = folder.GetPath() + "/Tagged.bmod";
    ASSERT_TRUE(BmodWriter::SaveFile(path, BmodWriter::Write(file)));

    // The table knows German only.
    cInfFile table("NationalityTable.inf", cString("[A]\r\n{\r\n\tName = German\r\n\tFlag = Flags/german.tga\r\n}\r\n"));
    GetNationalityTable().Read(table.GetRoot());
    cDamageableEntityBase base;
    base.SetNationality(cString("British"));
    cDamageableEntity entity;
    entity.SetEntityBase(&base);
    entity.LoadModel(cString(path.c_str()));
    ASSERT_NE(entity.GetFlagNode(), nullptr);
    // The entity has taken British from its template, and a flag that says no more than the
    // template is not shown.
    EXPECT_TRUE(entity.GetFlagNode()->IsHidden());
    // The name TARGET counts at the start, in the middle or at the end of a node's name, and the
    // node below B_TARGET counts as well.
    EXPECT_EQ(entity.GetTargetPointCount(), 3);

    entity.SetNationality(cString("German"));
    EXPECT_FALSE(entity.GetFlagNode()->IsHidden()) << "a nationality of the table";
    // Its flag picture, named without the extension, in the flag part's own material.
    auto* flagPart = dynamic_cast<cTModel*>(entity.GetFlagNode());
    ASSERT_NE(flagPart, nullptr);
    ASSERT_GT(flagPart->m_Materials.GetCount(), 0);
    ASSERT_NE(flagPart->m_Materials[0]->m_Textures[0], nullptr);
    EXPECT_EQ(std::string(flagPart->m_Materials[0]->m_Textures[0]->GetName().GetText()), "Flags/german.");
    entity.SetNationality(cString("British"));
    EXPECT_TRUE(entity.GetFlagNode()->IsHidden()) << "the template's own nationality";
}

TEST_F(EntityModels, TheMeleeIconShowsTheBalanceGreenForFriendsAndReversedForEnemies)
{
    // The melee icon's bars: a green and a red part along their x axes, first at length 1.
    BmodWriter::tFile file = BmodWriter::MakeTexturedBox();
    BmodWriter::tNode green = file.nodes[0];
    green.name = "HP_GREEN";
    green.children.clear();
    BmodWriter::tNode red = green;
    red.name = "HP_RED";
    file.nodes[0].children = {green, red};
    Platform::TemporaryDirectory folder;
    std::filesystem::create_directories(folder.GetPath() + "/gfx/gui/3d_icons");
    ASSERT_TRUE(BmodWriter::SaveFile(folder.GetPath() + "/gfx/gui/3d_icons/melee.bmod", BmodWriter::Write(file)));
    // The default melee icon is given by a relative path, so the test works inside the temporary
    // folder for a while and returns to this directory at the end.
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(folder.GetPath());

    // The two lengths add up to 2 in each case. A weight of 0.5 gives 1 and 1; a weight of 0
    // leaves a sliver of 0.02 instead of nothing, and for the enemy team green and red change
    // places.
    struct tCase
    {
        int32_t team;
        float weight;
        float green;
        float red;
    };
    // The local player is team 1; team 2 is its enemy.
    for (const tCase& c : {tCase{1, 0.0f, 0.02f, 1.98f}, tCase{2, 0.0f, 1.98f, 0.02f}, tCase{1, 0.5f, 1.0f, 1.0f}}) {
        cActorEntity actor;
        actor.SetTeam(c.team);
        auto* mount = new cMountPoint;
        mount->SetLastMeleeWeight(c.weight);
        actor.InsertComponent(mount, -1);
        actor.ShowThreeDIcon(cString(kDefaultMeleeIcon), 1.0f, cString(), false);
        ASSERT_EQ(actor.GetThreeDIconCount(), 1);
        // Drawing is what reads the mount's weight and stretches the two bars.
        actor.DrawDebugText();
        // No real length is negative, so a bar that the search below does not find fails its
        // check.
        float lengths[2] = {-1.0f, -1.0f};
        std::function<void(cTNode*)> read = [&](cTNode* node) {
            const tMatrix4& m = node->GetLocalMatrix();
            // The length of the matrix's x axis, which is the part's stretch along x.
            const float length = std::sqrt(m.m[0] * m.m[0] + m.m[1] * m.m[1] + m.m[2] * m.m[2]);
            if (node->GetName() == cString("HP_GREEN"))
                lengths[0] = length;
            if (node->GetName() == cString("HP_RED"))
                lengths[1] = length;
            for (cTNode* child : node->GetChildren())
                read(child);
        };
        read(actor.GetThreeDIcon(0)->GetModel());
        EXPECT_NEAR(lengths[0], c.green, 1e-5f) << c.team << " " << c.weight;
        EXPECT_NEAR(lengths[1], c.red, 1e-5f) << c.team << " " << c.weight;
    }
    std::filesystem::current_path(before);
}

TEST(ActorOverlays, ASelectedBuildingWithAMountShowsItsOccupantsThroughTheOverlaysInDebugMode)
{
    cRecordingOverlays overlays;
    cBuilding building;
    building.SetPos({40.0f, 10.0f, 0.0f});
    building.InsertComponent(new cMountPoint, -1);
    cSelectorItem* selection = cObjectGroups::GetInstance()->GetGroup(cString("Selection"));
    struct Case
    {
        bool debug;
        bool selected;
        bool shown;
    };
    // Debug mode and selection are both needed, so each is tried without the other. The case that
    // shows the text must stay last, as the check after the loop reads the text it leaves behind.
    const Case kCases[] = {{false, true, false}, {true, false, false}, {true, true, true}};
    for (const Case& c : kCases)
    {
        cQVGame::GetInstance()->SetShowDebugInfo(c.debug);
        if (c.selected)
            selection->Add(&building);
        else
            selection->Remove(&building);
        overlays.DebugTexts.clear();
        building.DrawDebugText();
        ASSERT_EQ(overlays.DebugTexts.size(), c.shown ? 1u : 0u) << c.debug << c.selected;
        if (c.shown)
        {
            EXPECT_TRUE(overlays.DebugTexts[0].starts_with("40 ")) << overlays.DebugTexts[0];
        }
    }
    EXPECT_TRUE(overlays.DebugTexts[0].ends_with("Defenders: 0, Attackers: 0")) << overlays.DebugTexts[0];
    // Selection and debug switch outlive this test, and the building is a local, so both are put
    // back before it ends.
    selection->Remove(&building);
    cQVGame::GetInstance()->SetShowDebugInfo(false);
}

TEST(ActorOverlays, RangeCirclesWiderThan200AreLeftOut)
{
    cRecordingOverlays overlays;
    cActorEntity actor;
    actor.SetSightRadius(30.0f);
    auto* weapons = new cWeaponManager;
    cWeaponBase near;
    near.SetMaxRange(150.0f);
    cWeaponBase far;
    far.SetMaxRange(250.0f);
    for (cWeaponBase* base : {&near, &far}) {
        auto* weapon = new cWeapon;
        weapon->SetTemplate(base);
        weapons->InsertWeapon(weapon, -1);
    }
    actor.InsertComponent(weapons, -1);
    actor.ShowRanges();
    // The sight circle uses the inner radius: 900 - 213.33 = 686.67 has the root 26.2, cut to 26
    // by the recorder. The weapon reaching 150 gets its circle, the one reaching 250 does not.
    EXPECT_EQ(overlays.Circles, (std::vector<std::string>{"RangeSight 26", "RangePrimary 150"}));
}

TEST(ActorOverlays, ASelectedActorMarksItsFirstMoveOrdersAsFarAsThePoolGoes)
{
    cRecordingOverlays overlays;
    overlays.PoolSize = 2;
    cActorEntity actor;
    auto* executor = new cCommandExecutor;
    actor.InsertComponent(executor, -1);
    for (float x : {10.0f, 20.0f, 30.0f}) {
        auto* move = new cCmdMove;
        move->SetPos({x, 0.0f, 0.0f});
        executor->InsertQueued(move, -1);
        // A stop between the moves shows that other orders are passed over without using up a
        // marker.
        executor->InsertQueued(new cCmdStop, -1);
    }
    actor.DrawDebugText();
    EXPECT_TRUE(overlays.Placed.empty()) << "not selected";
    // Selects the actor by message, as an order of the markers' owner would, rather than through
    // the group.
    GetMessageManager()->Dispatch(&actor, int32_t(cQVEntity::GetClassDescriptor()->GetClassId()), kQVEntityMsgSelected);
    actor.DrawDebugText();
    // Two markers go to the moves at 10 and 20. For the one at 30 the pool answers null and
    // nothing is placed.
    EXPECT_EQ(overlays.Placed, (std::vector<int>{10, 20}));
    EXPECT_EQ(overlays.Markers.size(), 2u);
}

TEST(GameEntity, JoiningThePlayersSideShowsTheEntity)
{
    cQVEntity entity;
    entity.SetVisible(false);
    entity.SetTeam(2);
    EXPECT_FALSE(entity.IsVisible()) << "team 2 is the local player's enemy";
    // Without a world the local player is team 1, so this joins the player's own side and makes
    // the hidden entity visible.
    entity.SetTeam(1);
    EXPECT_TRUE(entity.IsVisible());
}

TEST_F(EntityModels, TheModelTakesTheMaxColourScaledByTheThreeTints)
{
    cQVEntity entity;
    entity.LoadModel(Model("Box.bmod"));
    ASSERT_FALSE(entity.GetModel()->GetModels().IsEmpty());
    cTModel* part = entity.GetModel()->GetModels()[0].Get();
    entity.SetMaxColor(0xFF80FF40u);
    entity.SetTintColor(0, 0xFF808080u);
    // Each channel is multiplied and divided by 255: 0x80 * 0x80 gives 0x40, 0xFF * 0x80 gives
    // 0x80 and 0x40 * 0x80 gives 0x20. The two tints that were not set change nothing.
    EXPECT_EQ(part->GetColor(), 0xFF408020u);
    // A colour that the tints would never produce, set behind the entity's back; if the next call
    // wrote to the model again, it would be lost.
    part->SetColor(0x12345678u);
    entity.SetTintColor(0, 0xFF808080u);
    EXPECT_EQ(part->GetColor(), 0x12345678u) << "the same tint leaves the model alone";
}
