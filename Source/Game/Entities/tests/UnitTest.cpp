// What units do: weapon modes, shots, the hero-under-attack warning, heading, motion states, sides, and
// their part in path finding through the movement actor; aircraft, which have none.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "Libs/Objects/BoxedValue.h"
#include "Libs/Objects/MessageParameter.h"
#include "Libs/Objects/MessageRouter.h"
#include "Source/Game/Controllers/EntityAnimator.h"
#include "Source/Game/Controllers/RunoverControllers.h"
#include "Source/Game/Controllers/UnitController.h"
#include "Source/Game/Entities/Soldier.h"
#include "Source/Game/Entities/Unit.h"
#include "Source/Game/Entities/tests/UnitWorld.h"
#include "Source/Game/Game/GameSeams.h"
#include "Source/Game/Weapons/DamageReceiver.h"
#include "Source/Game/Weapons/Weapon.h"
#include "Source/Game/Weapons/WeaponManager.h"

using UnitTest::cUnitWorldTest;

namespace
{
constexpr float kHalfTurn = std::numbers::pi_v<float>;

// Keeps each requested animation as "name/mode" in call order; the speed and the last argument are
// left out of the record.
class cRecordingAnimator : public cEntityAnimator
{
public:
    void PlayAnimation(const cString& name, float speed, int32_t mode, bool) override
    {
        Played.push_back(std::string(name.GetText()) + "/" + std::to_string(mode));
        (void)speed;
    }
    std::vector<std::string> Played;
};

// Hears the unit's fire message and the weapon it names.
class cFireMessages : public cReferencedObject
{
public:
    // Filters by sender as well as by message type, so fire messages of other units are not
    // recorded.
    explicit cFireMessages(cEntity* sender)
    {
        GetMessageManager()->AddListener(cMessageListener::Make<&cFireMessages::OnFire>(
            this, cMessageListener::kFilterSenderAndType, sender, int32_t(cUnit::GetClassDescriptor()->GetClassId()),
            kUnitMsgFire));
    }
    // Removes the listener with the same callback it was added with, so the message manager keeps
    // no pointer to a destroyed recorder.
    ~cFireMessages() override { GetMessageManager()->RemoveListeners(this, MessageCallback<&cFireMessages::OnFire>()); }
    void OnFire(cRoutedMessage* message)
    {
        // A parameter that holds no weapon pointer is recorded as null, so the message still
        // counts and a comparison of the list shows it.
        cWeapon* const* weapon = GetParameterValue<cWeapon*>(message->GetParameter());
        Weapons.push_back(weapon != nullptr ? *weapon : nullptr);
    }
    std::vector<cWeapon*> Weapons;
};

// A unit with a unit controller, made from its template.
struct tUnitFixture
{
    // Both templates are declared before the unit and so are destroyed after it. The controller
    // goes to the unit through InsertComponent; the pointer kept here is for looking at it, and
    // the tests do not delete it.
    tUnitFixture()
    {
        unit.SetEntityBase(&base);
        controller = new cUnitController;
        controller->SetBase(&controllerBase);
        unit.InsertComponent(controller, -1);
    }
    cUnitBase base;
    cUnitControllerBase controllerBase;
    cUnit unit;
    cUnitController* controller = nullptr;
};

// Sends the hit message with the unit as sender and the damage receiver's class as type, so the
// unit needs no damage receiver of its own and loses no health here.
void HitUnit(cUnit& unit)
{
    GetMessageManager()->Dispatch(&unit, int32_t(cDRSimple::GetClassDescriptor()->GetClassId()), kDRSimpleHit, cString(), nullptr);
}

// Narrows the newest interface line character by character, which suits the plain ASCII text
// compared here; with no lines the result is empty.
std::string LastMessageLine()
{
    const tArray<cWString>& lines = GetIngameInterface()->messageLines;
    if (lines.GetCount() == 0)
        return std::string();
    std::string text;
    const cWString& line = lines[lines.GetCount() - 1];
    for (int32_t i = 0; i < line.GetLength(); ++i)
        text += char(line.GetText()[i]);
    return text;
}
} // namespace

TEST(UnitWeaponModes, AChangePlaysItsAnimationAndModesZeroAndOneEnableTheirWeaponsOnly)
{
    cUnitBase base;
    base.SetArtilleryModeAnim(cString("Ground"));
    base.SetAntiAirModeAnim(cString("Sky"));
    cUnit unit;
    unit.SetEntityBase(&base);
    auto* animator = new cRecordingAnimator;
    unit.InsertComponent(animator, -1);
    auto* weapons = new cWeaponManager;
    unit.InsertComponent(weapons, -1);
    cWeaponBase groundOnly;
    groundOnly.SetAttackGround(true);
    groundOnly.SetAttackPlanes(false);
    cWeaponBase skyOnly;
    skyOnly.SetAttackGround(false);
    skyOnly.SetAttackPlanes(true);
    // The order matters below: weapon 0 attacks the ground only and weapon 1 planes only.
    for (cWeaponBase* kind : {&groundOnly, &skyOnly}) {
        auto* weapon = new cWeapon;
        weapon->SetTemplate(kind);
        weapons->InsertWeapon(weapon, -1);
    }
    auto enabled = [&] { return std::vector<bool>{weapons->GetWeaponAt(0)->GetEnabled(), weapons->GetWeaponAt(1)->GetEnabled()}; };

    unit.SetWeaponMode(1);
    EXPECT_EQ(enabled(), (std::vector<bool>{false, true}));
    unit.SetWeaponMode(2);
    EXPECT_EQ(unit.GetWeaponMode(), 2);
    EXPECT_EQ(enabled(), (std::vector<bool>{false, true})) << "mode 2 leaves the weapons";
    unit.SetWeaponMode(0);
    EXPECT_EQ(enabled(), (std::vector<bool>{true, false}));
    // Switched off by hand to show that setting the current mode again still enables the weapon.
    // That repeat plays no animation, hence three animations for four calls.
    weapons->GetWeaponAt(0)->SetEnabled(false);
    unit.SetWeaponMode(0);
    EXPECT_EQ(enabled(), (std::vector<bool>{true, false})) << "the same mode sets the weapons again";
    // Any mode but 0 takes the anti-air animation; the world is not running: mode 3.
    EXPECT_EQ(animator->Played, (std::vector<std::string>{"Sky/3", "Sky/3", "Ground/3"}));
}

TEST(UnitShots, AUnitLetsItsWeaponFireAtOnce)
{
    cUnit unit;
    cFireMessages fired(&unit);
    cWeapon weapon;
    // Nothing advances time between the request and the check, so the message must go out inside
    // RequestShot itself.
    unit.RequestShot(tObjectRef<>(&weapon));
    EXPECT_EQ(fired.Weapons, (std::vector<cWeapon*>{&weapon}));
}

TEST(UnitDetection, TheActualModifierIsTheSightingModifierSquaredTimesTheValue)
{
    cUnit bare;
    // Without a template there is no sighting modifier to work with, so the call changes nothing
    // and the getter stays at 1.
    bare.SetActDetectionModifier(0.5f);
    EXPECT_EQ(bare.GetActDetectionModifier(), 1.0f) << "without a template nothing is stored";
    cUnitBase base;
    cUnit unit;
    unit.SetEntityBase(&base);
    unit.SetActDetectionModifier(2.0f);
    // 0.49 is the template's default sighting modifier of 0.7 squared; times 2 it makes 0.98.
    EXPECT_FLOAT_EQ(unit.GetActDetectionModifier(), 0.49f * 2.0f);
}

TEST(UnitHeading, TurningToAnAngleGivesTheControllerAQuarterTurnMoreAndANeutralUnitKeepsItsHeading)
{
    tUnitFixture f;
    // Angle 0 becomes a quarter turn, pi/2, in both the current and the target heading, so the
    // unit faces the new way at once.
    f.unit.TurnToDirection(0.0f);
    EXPECT_FLOAT_EQ(f.controller->GetHeadingAngle(), kHalfTurn * 0.5f);
    EXPECT_FLOAT_EQ(f.controller->GetStoredTargetHeading(), kHalfTurn * 0.5f);

    f.controller->SetHeadingAngle(1.25f);
    f.controller->SetTargetHeading(-2.0f);
    // The step through team 2 makes the return to team 0 a real change. Becoming neutral then
    // replaces the target of -2 with the current heading of 1.25, so the unit stops turning.
    f.unit.SetTeam(2);
    f.unit.SetTeam(0);
    EXPECT_FLOAT_EQ(f.controller->GetStoredTargetHeading(), 1.25f);
}

TEST(UnitHeading, ANeutralUnitWhoseControllerHasNotMovedYetKeepsThePosesHeading)
{
    // Made from its template: the team is copied before anyone looked for the controller.
    cUnitBase base;
    base.AddComponentBase(new cUnitControllerBase);
    cUnit made;
    // Copies the team and makes the controller in one call, so the neutral team's heading rule
    // must cope with a controller the unit has not looked up.
    made.SetEntityBase(&base);
    auto* controller = made.GetComponent<cUnitController>();
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(made.GetTeam(), 0);
    EXPECT_FLOAT_EQ(controller->GetStoredTargetHeading(), 0.0f);

    // Found but never moved: no heading of its own yet, so the pose's.
    tUnitFixture f;
    // Looks the controller up first, so the team change that follows meets a controller that is
    // known but has never moved.
    ASSERT_EQ(f.unit.GetUnitController(), f.controller);
    f.controller->GetPoseInterpolator().Heading = 0.75f;
    f.unit.SetTeam(2);
    f.unit.SetTeam(0);
    EXPECT_FLOAT_EQ(f.controller->GetStoredTargetHeading(), 0.75f);
}

TEST(UnitMotion, MovingTurningAndStandingFollowTheControllerAndTheAgentMovement)
{
    tUnitFixture f;
    // State 1 is standing, 2 turning and 3 moving.
    EXPECT_EQ(f.unit.GetMotionState(), 1);
    auto* points = new tArray<tVec3>(1);
    points->Add(tVec3{5.0f, 5.0f, 0.0f});
    points->Add(tVec3{9.0f, 5.0f, 0.0f});
    f.controller->SetPath(points, false);
    EXPECT_EQ(f.unit.GetMotionState(), 3) << "waypoints left";
    // Pausing outweighs the two waypoints still left, so the unit counts as standing.
    f.controller->SetPaused(true);
    EXPECT_EQ(f.unit.GetMotionState(), 1) << "paused, no speed, no agent movement";
    f.controller->SetRotationSpeed(0.5f);
    EXPECT_EQ(f.unit.GetMotionState(), 2);
    // The rotation speed is still 0.5 here, so moving takes precedence over turning.
    f.controller->SetSpeed(3.0f);
    EXPECT_EQ(f.unit.GetMotionState(), 3);
}

TEST(UnitSides, TheMovementSideFollowsTheAllianceTableRows)
{
    // With no world the table's defaults: every team friendly to itself only.
    struct tCase
    {
        int32_t team;
        int32_t side;
    };
    // Teams 0, 1 and 2 keep their own number as side, while a higher team with no ally among them
    // falls to side 3.
    for (const tCase& c : {tCase{0, 0}, tCase{1, 1}, tCase{2, 2}, tCase{3, 3}, tCase{5, 3}, tCase{7, 3}}) {
        cUnit unit;
        unit.SetTeam(c.team);
        EXPECT_EQ(unit.GetMovementSide(), c.side) << "team " << c.team;
    }
}

TEST_F(cUnitWorldTest, AlliesOfTeamOneOrTwoShareTheirSide)
{
    tAllianceTable& table = m_World->GetAlliancesForEdit();
    // Writes one direction only: row a, column b. Team b's view of team a stays as it was.
    auto set = [&table](int32_t a, int32_t b, int32_t relation) { table.Relations[a * tAllianceTable::kTeamCount + b] = relation; };
    set(5, 1, 1);
    set(6, 2, 1);
    set(1, 2, 1);
    for (int32_t team : {5, 6}) {
        cUnit unit;
        unit.SetTeam(team);
        EXPECT_EQ(unit.GetMovementSide(), 2) << "team " << team << ": the second test reads the first's row";
    }
    set(1, 2, 0);
    cUnit five;
    // With team 1 no longer friendly to team 2, team 5's own tie to team 1 decides and gives side
    // 1.
    five.SetTeam(5);
    EXPECT_EQ(five.GetMovementSide(), 1);
}

TEST_F(cUnitWorldTest, AHeroHitTwiceWithinAMinuteIsAnnouncedOnceAndThenGivesTheGeneralWarning)
{
    cSoldierBase base;
    base.SetCategory(kCategoryHero);
    cSoldier hero;
    hero.SetEntityBase(&base);
    hero.SetName(cString("Sgt. Baker"));
    hero.SetTeam(m_World->GetPlayerTeam());
    // Activated twice on purpose: the first hit must still add a single line, so the second call
    // may not add a second listener.
    hero.Activate();
    hero.Activate();
    const int32_t linesBefore = GetIngameInterface()->messageLines.GetCount();

    // The first warning falls at 5 s, and the minute is measured from there.
    AdvanceAnimLogic(5.0f);
    HitUnit(hero);
    EXPECT_EQ(GetIngameInterface()->messageLines.GetCount(), linesBefore + 1);
    EXPECT_EQ(LastMessageLine(), "#c255,128,128##iHERO_UNDER_ATTACK# Sgt. Baker");
    EXPECT_EQ(m_Warnings.samples.GetCount(), 1);
    EXPECT_EQ(m_Warnings.lastUnderAttack, nullptr) << "the hero warning only restarts the general one";
    EXPECT_EQ(m_World->GetAlertTarget().Target.Get(), &hero);
    EXPECT_FLOAT_EQ(hero.GetLastHeroWarningTime(), 5.0f);

    AdvanceAnimLogic(59.0f);
    HitUnit(hero);
    EXPECT_EQ(GetIngameInterface()->messageLines.GetCount(), linesBefore + 1);
    EXPECT_EQ(m_Warnings.lastUnderAttack, &hero) << "within a minute: the general warning";

    // Now at 66 s, 61 after the announcement but only 2 after the last hit. A new line appears, so
    // the general warning in between did not restart the minute.
    AdvanceAnimLogic(2.0f);
    HitUnit(hero);
    EXPECT_EQ(GetIngameInterface()->messageLines.GetCount(), linesBefore + 2);

    // Clears just the hero bit. The further 61 s make sure that the setting, not the minute, keeps
    // the line away; the full mask is restored because later checks and tests share it.
    SetEnabledMessages(0xffu & ~kEnabledHeroWarning);
    AdvanceAnimLogic(61.0f);
    HitUnit(hero);
    SetEnabledMessages(0xffu);
    EXPECT_EQ(GetIngameInterface()->messageLines.GetCount(), linesBefore + 2) << "hero warnings switched off";

    const int32_t calls = m_Warnings.underAttackCalls;
    hero.SetTeam(m_World->GetPlayerTeam() + 1);
    HitUnit(hero);
    EXPECT_EQ(m_Warnings.underAttackCalls, calls) << "another team's hit does nothing here";
    hero.SetTeam(m_World->GetPlayerTeam());
    hero.Deactivate();
    HitUnit(hero);
    EXPECT_EQ(m_Warnings.underAttackCalls, calls) << "not heard once deactivated";
}

// ---- Movement

namespace
{
// The base constructor has finished when Start runs, so the template and controller are already in
// place. Start makes a movement actor in the manager, so these units need the world of
// cUnitWorldTest.
struct tMovingUnit : tUnitFixture
{
    tMovingUnit() { unit.Start(); }
};

// Gives {-1, -1, -1} when the entry is no vector object, a value the tests do not expect, so a bad
// index shows up as a failed comparison and not as a crash.
tVec3 PathPoint(cUnitController& controller, int32_t index)
{
    auto* point = dynamic_cast<cVec3o*>(controller.GetPathAt(index));
    return point != nullptr ? point->GetValue() : tVec3{-1.0f, -1.0f, -1.0f};
}
} // namespace

TEST_F(cUnitWorldTest, StartMakesAMovementActorOfTheTemplateAndRegistersIt)
{
    tUnitFixture f;
    // Everything the actor takes over is set before Start: size, segment length and the run-over
    // flag from the template, the runover controller among the components, and team and position
    // from the unit.
    f.base.SetSize(2);
    f.base.SetPathMaxSegmentLength(7);
    f.base.SetAbleToOverRun(true);
    f.unit.InsertComponent(new cRunoverController, -1);
    f.unit.SetTeam(2);
    f.unit.SetPosition(tVec3{10.0f, 12.0f, 0.0f});
    f.unit.Start();
    auto* actor = dynamic_cast<cUnitActor*>(f.unit.GetMovementActor());
    ASSERT_NE(actor, nullptr);
    EXPECT_EQ(actor->GetSizeClass(), 2);
    EXPECT_EQ(actor->GetSegmentLength(), 7);
    EXPECT_TRUE(actor->GetCanRunOver());
    EXPECT_TRUE(actor->GetCanBeRunOver());
    EXPECT_EQ(actor->GetSide(), 2);
    EXPECT_EQ(actor->GetPosition().x, 10.0f);
    EXPECT_EQ(Manager()->GetActorCount(), 1);
    std::vector<int32_t> events;
    for (int32_t i = 0; i < actor->GetListeners().GetCount(); ++i)
        events.push_back(actor->GetListeners().GetAt(i)->GetEventId());
    // Compares the listeners' event ids in the order they were added, so adding them in another
    // order fails here too.
    EXPECT_EQ(events, (std::vector<int32_t>{3, 0, 1, 4, 2}));
    // The controller's new possible maximum speed becomes the actor's.
    tMessageParameter<float> speed(33.0f);
    // The unit is the sender, but the type is the controller's class, which is how the
    // controller's message is told from the unit's own.
    GetMessageManager()->Dispatch(&f.unit, int32_t(cUnitController::GetClassDescriptor()->GetClassId()), kUnitMsgMaxSpeed,
                                  cString(), &speed);
    EXPECT_EQ(actor->GetSpeed(), 33.0f);
    // Moving it moves the actor.
    f.unit.SetPosition(tVec3{20.0f, 12.0f, 0.0f});
    EXPECT_EQ(actor->GetPosition().x, 20.0f);
}

TEST_F(cUnitWorldTest, TheSameGoalTwiceSubmitsOneRequestWithTheOrdersFlags)
{
    tMovingUnit f;
    // After the member count of 3 come the exact goal, keeping offsets, the unit flag and going
    // straight there; the last is false, so a request is made.
    f.unit.MoveTo(30.0f, 40.0f, 3, true, false, true, false, nullptr);
    ASSERT_EQ(Manager()->GetPendingRequestCount(), 1);
    auto* request = dynamic_cast<cMovementDescriptor*>(f.unit.GetLastPathRequest().Get());
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(request->GetTarget().x, 30.0f);
    EXPECT_TRUE(request->GetExactGoal());
    EXPECT_FALSE(request->GetKeepOffsets());
    EXPECT_TRUE(request->GetUnitFlag());
    EXPECT_EQ(request->GetExpectedMemberCount(), 3);
    EXPECT_TRUE(request->HoldsActor(dynamic_cast<cUnitActor*>(f.unit.GetMovementActor())));

    // The agents now report the ordered goal as theirs. The second order is compared with it and
    // leaves both the queue and the last request untouched.
    m_Agents.Goal = tVec2{30.0f, 40.0f};
    f.unit.MoveTo(30.0f, 40.0f, 3, true, false, true, false, nullptr);
    EXPECT_EQ(Manager()->GetPendingRequestCount(), 1);
    EXPECT_EQ(f.unit.GetLastPathRequest().Get(), request);
}

TEST_F(cUnitWorldTest, ADirectMoveGivesTheControllerOnePointAndNoRequest)
{
    tMovingUnit f;
    // The last flag skips the path search although the unit has an actor, and the flag before it
    // reaches the controller as overrun.
    f.unit.MoveTo(12.0f, 14.0f, 1, false, false, true, true, nullptr);
    EXPECT_EQ(Manager()->GetPendingRequestCount(), 0);
    EXPECT_EQ(f.unit.GetLastPathRequest().Get(), nullptr);
    ASSERT_EQ(f.controller->GetPathCount(), 1);
    EXPECT_EQ(PathPoint(*f.controller, 0), (tVec3{12.0f, 14.0f, 0.0f}));
    EXPECT_TRUE(f.controller->GetOverrun());
}

TEST_F(cUnitWorldTest, AFoundPathLeavesOutItsStartPointAndStandsOnTheGround)
{
    // The ground rises with x while the path points below all have z 0, so a height other than 0
    // must come from the terrain.
    FillHeights([](float x, float) { return x * 0.5f; });
    tMovingUnit f;
    m_Agents.HasPath = true;
    m_Agents.Path = {tVec3{2.0f, 2.0f, 0.0f}, tVec3{4.0f, 2.0f, 0.0f}, tVec3{8.0f, 2.0f, 0.0f}};
    m_Agents.FollowsAgent = true;
    m_Agents.AgentOverrun = true;
    f.unit.OnPathReady();
    // The first of three points is where the path starts, so the controller receives two,
    // beginning at x 4.
    ASSERT_EQ(f.controller->GetPathCount(), 2);
    EXPECT_EQ(PathPoint(*f.controller, 0), (tVec3{4.0f, 2.0f, m_World->GetHeightAt(tVec2(4.0f, 2.0f), false)}));
    EXPECT_NE(PathPoint(*f.controller, 1).z, 0.0f) << "at ground height";
    EXPECT_TRUE(f.controller->GetOverrun());

    m_Agents.Path = {tVec3{6.0f, 2.0f, 0.0f}};
    f.unit.OnPathReady();
    ASSERT_EQ(f.controller->GetPathCount(), 1) << "a single point is the goal itself";
    EXPECT_EQ(PathPoint(*f.controller, 0).x, 6.0f);

    // Losing the path pauses the controller, and the resume call lifts that pause again.
    m_Agents.HasPath = false;
    f.unit.OnPathReady();
    EXPECT_TRUE(f.controller->GetPaused()) << "no path pauses";
    f.unit.OnMovementResumed();
    EXPECT_FALSE(f.controller->GetPaused());
}

TEST_F(cUnitWorldTest, AUnitRunOverLosesItsActorAfterTheEventAndThenMovesStraight)
{
    tMovingUnit f;
    tMovingUnit driver;
    auto* actor = dynamic_cast<cUnitActor*>(f.unit.GetMovementActor());
    ASSERT_NE(actor, nullptr);
    // The unit gives up its actor while that actor's own function is still running. Deleting it
    // there would pull the object away under the call, so it is set aside as retired.
    actor->NotifyRunOver(tVec3{3.0f, 4.0f, 0.0f}, tObjectRef<cActor>(driver.unit.GetMovementActor()));
    EXPECT_EQ(f.unit.GetMovementActor(), nullptr);
    EXPECT_EQ(f.unit.GetRunOverBy(), &driver.unit);
    EXPECT_EQ(Manager()->GetActorCount(), 1) << "only the driver is left";
    EXPECT_EQ(f.unit.GetRetiredMovementActor(), actor) << "kept until its own report has returned";

    // The next order happens outside the report and can delete the retired actor. With no actor
    // left, the move becomes a single straight point even though the direct flag is false.
    f.unit.MoveTo(20.0f, 21.0f, 1, false, false, false, false, nullptr);
    EXPECT_EQ(f.unit.GetRetiredMovementActor(), nullptr);
    EXPECT_EQ(Manager()->GetPendingRequestCount(), 0);
    ASSERT_EQ(f.controller->GetPathCount(), 1);
    EXPECT_EQ(PathPoint(*f.controller, 0), (tVec3{20.0f, 21.0f, 0.0f}));
}

namespace
{
// A reaction to being run over that destroys the unit it belongs to, as a fatal one may.
class cFatalRunOver : public cRunoverController
{
public:
    explicit cFatalRunOver(tMovingUnit* victim) : m_Victim(victim) {}
    // The victim's unit holds this very controller, so no statement may follow the delete and no
    // member may be read after it.
    void ReactToRunOver(const tVec3*, float, bool) override { delete m_Victim; }

private:
    tMovingUnit* m_Victim;
};
} // namespace

// A unit destroyed by its own run-over reaction: its actor, still inside that report, outlives the unit and
// goes at the next clean-up after the report, and nothing writes to the dead unit.
TEST_F(cUnitWorldTest, AUnitDestroyedByItsRunOverReactionLeavesItsActorToTheNextCleanUp)
{
    // On the heap because the reaction deletes it; the test must not touch victim after
    // NotifyRunOver.
    auto* victim = new tMovingUnit;
    victim->unit.InsertComponent(new cFatalRunOver(victim), -1);
    tMovingUnit driver;
    // This reference does not keep the actor alive: it turns false once the actor is deleted,
    // which is how the test sees the clean-up.
    tObjectRef<cActor> actor(victim->unit.GetMovementActor());
    ASSERT_TRUE(actor);
    actor->NotifyRunOver(tVec3{3.0f, 4.0f, 0.0f}, tObjectRef<cActor>(driver.unit.GetMovementActor()));
    EXPECT_TRUE(actor) << "kept: its report has only just returned";
    EXPECT_EQ(Manager()->GetActorCount(), 1) << "only the driver is left";
    // An order to another unit is enough to trigger the clean-up, which matters because the
    // actor's own unit no longer exists.
    driver.unit.MoveTo(20.0f, 21.0f, 1, false, false, false, false, nullptr);
    EXPECT_FALSE(actor) << "deleted once no run-over report is in progress";
}

TEST_F(cUnitWorldTest, TheActorsEventsReachTheController)
{
    tMovingUnit f;
    auto* actor = dynamic_cast<cUnitActor*>(f.unit.GetMovementActor());
    ASSERT_NE(actor, nullptr);
    // The event itself carries no speed; the limit of 17 is read from the agents when the event
    // arrives.
    m_Agents.SpeedLimit = 17.0f;
    actor->NotifySpeedChanged();
    EXPECT_EQ(f.controller->GetGroupSpeedOverride(), 17.0f);
    f.controller->SetPaused(true);
    actor->NotifyResumed();
    EXPECT_FALSE(f.controller->GetPaused());
}

TEST_F(cUnitWorldTest, AnInvisibleUnitLeavesTheManagerAndComesBack)
{
    tMovingUnit f;
    ASSERT_EQ(Manager()->GetActorCount(), 1);
    f.unit.SetInvisible(true);
    EXPECT_EQ(Manager()->GetActorCount(), 0);
    // Hiding twice and showing once brings the actor back, so the state is a plain flag and not a
    // count of calls.
    f.unit.SetInvisible(true);
    f.unit.SetInvisible(false);
    EXPECT_EQ(Manager()->GetActorCount(), 1);
}

TEST_F(cUnitWorldTest, AnAircraftHasNoMovementActorAndKeepsItsModelAtItsHeight)
{
    cAirplaneBase base;
    EXPECT_EQ(base.GetAirStrikeTime(), 120.0f);
    cUnitControllerBase controllerBase;
    cAirplane plane;
    plane.SetEntityBase(&base);
    auto* controller = new cUnitController;
    controller->SetBase(&controllerBase);
    plane.InsertComponent(controller, -1);
    // Both Start and Activate must bring the offset back to 0, so a different value is set before
    // each of them.
    plane.SetRelativeZ(4.0f);
    plane.Start();
    EXPECT_EQ(plane.GetRelativeZ(), 0.0f);
    EXPECT_EQ(plane.GetMovementActor(), nullptr);
    EXPECT_EQ(Manager()->GetActorCount(), 0);
    plane.SetRelativeZ(2.0f);
    plane.Activate();
    EXPECT_EQ(plane.GetRelativeZ(), 0.0f);
    // The direct flag is false, but without a movement actor there is nothing to request a path
    // for, so the plane gets one straight point.
    plane.MoveTo(7.0f, 8.0f, 1, false, false, false, false, nullptr);
    EXPECT_EQ(controller->GetPathCount(), 1) << "straight there";
    EXPECT_EQ(Manager()->GetPendingRequestCount(), 0);
}

TEST_F(cUnitWorldTest, ARequestOfTheCallerIsSubmittedWithTheUnitOrKeptByTheCallerWithoutAnActor)
{
    tMovingUnit f;
    // Made with new because the manager takes it in as a pending request; the test does not delete
    // it.
    auto* request = new cMovementDescriptor;
    request->SetTarget(5.0f, 6.0f);
    f.unit.MoveWithDescriptor(request);
    EXPECT_TRUE(request->HoldsActor(dynamic_cast<cUnitActor*>(f.unit.GetMovementActor())));
    EXPECT_EQ(f.unit.GetLastPathRequest().Get(), request);
    EXPECT_EQ(Manager()->GetPendingRequestCount(), 1);

    cUnitControllerBase controllerBase;
    cAirplane plane;
    auto* controller = new cUnitController;
    controller->SetBase(&controllerBase);
    plane.InsertComponent(controller, -1);
    plane.Start();
    // Can live on the stack because a unit without an actor does not submit it. Its target and
    // unit flag go straight to the controller, and the pending count stays at the 1 from the first
    // unit.
    cMovementDescriptor kept;
    kept.SetTarget(9.0f, 4.0f);
    kept.SetUnitFlag(true);
    plane.MoveWithDescriptor(&kept);
    EXPECT_EQ(Manager()->GetPendingRequestCount(), 1);
    ASSERT_EQ(controller->GetPathCount(), 1);
    EXPECT_TRUE(controller->GetOverrun());
}
