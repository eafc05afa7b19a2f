// The unit-AI template and component: settings as files hold them, the refresh curve, binding and
// starting, and the refresh multiplier with its announcement and timers.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "Libs/Engine/Entities/BaseHolder.h"
#include "Libs/Objects/Random.h"
#include "Source/Game/AI/tests/AITestSupport.h"

namespace
{
using AITest::cUnitAITest;

TEST(UnitAIBaseTest, ATemplateNeverAddedKeepsTheConstructorsValuesAndHasNoRingOffsets)
{
    cUnitAIBase base;
    // Only building the offsets fills the ring table. A bare constructor leaves it empty, so code
    // that reads an offset must first build them or load the template.
    EXPECT_EQ(base.GetRingOffsetCount(), 0);
    EXPECT_EQ(base.GetNSpecialTargetPosHints(), 5);
    EXPECT_EQ(base.GetNSpecialTargetDirHints(), 2);
    EXPECT_EQ(base.GetRefreshFrequency(), 5.0f);
    EXPECT_EQ(base.GetUnseenEnemyTimeout(), 5.0f);
    EXPECT_FLOAT_EQ(base.GetRefreshCurveSlope(), -0.017777778f);
    EXPECT_FLOAT_EQ(base.GetRefreshCurveIntercept(), 1.0888889f);
    // Subtracting the properties inherited from cComponentBase leaves only those this template
    // registers itself. Registering or dropping one changes the 49, while a change in the parent
    // does not.
    EXPECT_EQ(base.GetDescriptor()->GetAllPropertyNames().GetCount() -
                  cComponentBase::GetClassDescriptor()->GetAllPropertyNames().GetCount(),
              49);
}

TEST(UnitAIBaseTest, TheDefaultCurvePassesThroughItsTwoPoints)
{
    cUnitAIBase base;
    base.UpdateRefreshCurve();
    // The line runs through 1.0 at 5 units and 0.2 at 50: the slope is (0.2 - 1.0) / (50 - 5) =
    // -0.01778, and the intercept is 1.0 + 5 * 0.01778 = 1.08889.
    const float slope = base.GetRefreshCurveSlope();
    const float intercept = base.GetRefreshCurveIntercept();
    EXPECT_NEAR(slope, -0.017777778f, 1e-7f);
    EXPECT_NEAR(intercept, 1.0888889f, 1e-6f);
    EXPECT_NEAR(slope * 5.0f + intercept, 1.0f, 1e-6f);
    EXPECT_NEAR(slope * 50.0f + intercept, 0.2f, 1e-6f);
}

TEST(UnitAIBaseTest, EqualUnitNumbersKeepTheCurveAndFrequenciesNotAboveZeroAreRefused)
{
    cUnitAIBase base;
    // This puts both points of the curve at 5 units, which would make the slope a division by
    // zero. The setter has to keep the former slope and a finite intercept, or every multiplier
    // taken from the curve would be spoilt.
    base.SetRFMinRefreshUnitNumber(5.0f);
    EXPECT_FLOAT_EQ(base.GetRefreshCurveSlope(), -0.017777778f);
    EXPECT_TRUE(std::isfinite(base.GetRefreshCurveIntercept()));
    struct Case
    {
        // Pointers to the setter and getter let one loop put the same bad values to three
        // settings. The last member is the constructor's value, which has to survive each refusal.
        void (cUnitAIBase::*set)(float);
        float (cUnitAIBase::*get)() const;
        float kept;
    };
    const Case kCases[] = {
        {&cUnitAIBase::SetRefreshFrequency, &cUnitAIBase::GetRefreshFrequency, 5.0f},
        {&cUnitAIBase::SetRefreshCloseUnitsFrequency, &cUnitAIBase::GetRefreshCloseUnitsFrequency, 1.0f},
        {&cUnitAIBase::SetUpdateRFFrequency, &cUnitAIBase::GetUpdateRFFrequency, 10.0f},
    };
    // NAN fails every ordered comparison, so a guard written as "value <= 0" would let it through.
    // INFINITY is above zero and is refused too, so the setters need a finiteness test as well as
    // a sign test.
    for (const Case& c : kCases)
        for (float refused : {0.0f, -1.0f, NAN, INFINITY}) {
            (base.*c.set)(refused);
            EXPECT_EQ((base.*c.get)(), c.kept) << refused;
        }
    // A fraction below 1 is still a valid frequency. This shows that the setter does store good
    // values and does not simply ignore its argument.
    base.SetRefreshCloseUnitsFrequency(0.7f);
    EXPECT_EQ(base.GetRefreshCloseUnitsFrequency(), 0.7f);
}

TEST(UnitAIBaseTest, RingOffsetsAreSevenRingsOfSixteenAndRandomOnesStayInsideTheirRing)
{
    cUnitAIBase base;
    base.BuildRingOffsets();
    ASSERT_EQ(base.GetRingOffsetCount(), 112);
    // An index is ring * 16 + step, with the radius doubling from ring to ring. Index 0 is radius
    // 1 at angle 0, and index 4 is a quarter turn on the same ring, so y is 1. Index 111 is ring
    // 6, step 15: radius 64 at 15/8 pi.
    EXPECT_FLOAT_EQ(base.GetRingOffset(0).x, 1.0f);
    EXPECT_NEAR(base.GetRingOffset(4).y, 1.0f, 1e-6f);
    EXPECT_FLOAT_EQ(base.GetRingOffset(111).x, 64.0f * std::cos(float(kPi) * 15.0f / 8.0f));
    // A fixed seed makes the 200 draws the same on each run, so a failure can be repeated.
    SeedRandom(1, 1234);
    for (int32_t i = 0; i < 200; ++i) {
        const tVec3 inner = base.GetRandomRingOffset(0);
        const tVec3 outer = base.GetRandomRingOffset(3);
        EXPECT_LE(std::sqrt(inner.Dot(inner)), 1.0f + 1e-5f);
        // Ring 3 has radius 2^3 = 8. The small allowance covers the rounding of the square root.
        // Only the outer limit is checked here, not how near to the centre a random offset may
        // fall.
        EXPECT_LE(std::sqrt(outer.Dot(outer)), 8.0f + 1e-5f);
    }
}

TEST_F(cUnitAITest, ALoadedTemplateTakesTheFixedValuesOfTwelveSettingsWhateverTheFileHolds)
{
    std::filesystem::create_directories("EntityBases");
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the holder reads it. Binary mode keeps the written line ends from being translated.
    std::ofstream("EntityBases/AIUnit.base", std::ios::binary)
        << "[: cSoldierBase]\r\n{\r\n\tStringID = \"AIUnit\"\r\n\t[ComponentBases *]\r\n\t{\r\n"
           "\t\t[: cSoldierAIBase]\r\n\t\t{\r\n\t\t\tPSWWeapon = 10\r\n\t\t\tNSpecialTargetPosHints = 7\r\n"
           "\t\t\tPSWAnchor1 = 99\r\n\t\t\tMoveFreelyTurnRange = 2.5\r\n\t\t\tMPSWWeapon = 3\r\n\t\t}\r\n\t}\r\n}\r\n";
    cBaseHolder* holder = m_Game->GetBaseHolder();
    holder->SetEntityBasePath(cString((std::filesystem::current_path().string() + "/EntityBases/").c_str()));
    cEntityBase* base = holder->GetBase("AIUnit");
    ASSERT_NE(base, nullptr);
    ASSERT_EQ(base->GetComponentBaseCount(), 1);
    auto* ai = dynamic_cast<cSoldierAIBase*>(base->GetComponentBaseAt(0));
    ASSERT_NE(ai, nullptr);
    // The file says 10 here and 7 for the position hints, yet 6 and 4 come out: loading overrides
    // these settings. The direction hints are not in the file at all and are fixed just the same.
    EXPECT_EQ(ai->GetPSWWeapon(), 6.0f);
    EXPECT_EQ(ai->GetNSpecialTargetPosHints(), 4);
    EXPECT_EQ(ai->GetNSpecialTargetDirHints(), 4);
    // These three settings are not among the fixed ones, so the file's values come through
    // unchanged. They also prove that the file was really read.
    EXPECT_EQ(ai->GetPSWAnchor1(), 99.0f);
    EXPECT_EQ(ai->GetMoveFreelyTurnRange(), 2.5f);
    EXPECT_EQ(ai->GetMPSWWeapon(), 3.0f);
    EXPECT_EQ(ai->GetRingOffsetCount(), 112);
    // A soldier made from it carries the soldier's unit AI.
    cEntity* soldier = Place(base, {20.0f, 20.0f, 0.0f}, 2);
    EXPECT_NE(dynamic_cast<cSoldierAI*>(AI(soldier)), nullptr);
}

TEST_F(cUnitAITest, AFreshUnitAIHasNoPositionNoHeadingFullMoraleAndDoesNotRunWithoutAUnit)
{
    cUnitAIComponent ai;
    // A coordinate of -1 stands for "no position chosen". Other tests rely on it to see that a
    // choice came to nothing.
    EXPECT_EQ(ai.GetBestPos().x, -1.0f);
    EXPECT_EQ(ai.GetBestPos().z, -1.0f);
    EXPECT_EQ(ai.GetBestDir(), kNoDirection);
    EXPECT_EQ(ai.GetMoral(), 1.0f);
    EXPECT_EQ(ai.GetRefreshFrequencyMultiplier(), 1.0f);
    EXPECT_EQ(ai.GetTimeSinceLastCommand(), 1000.0f);
    EXPECT_FALSE(ai.IsRunning());
    ai.StartAI(0);
    EXPECT_FALSE(ai.IsRunning());
    // The descriptor's name is not the C++ class name, so a lookup by name has to use "cUnitAI".
    EXPECT_EQ(ai.GetDescriptor()->GetName(), cString("cUnitAI"));
    EXPECT_EQ(ai.GetDescriptor()->GetAllPropertyNames().GetCount() -
                  cComponent::GetClassDescriptor()->GetAllPropertyNames().GetCount(),
              31); // 26 and the hidden "Running", "StateFlags", "WeaponAIs", "PositionMemory" and "KnownUnits" a save
                   // keeps beside them
}

TEST_F(cUnitAITest, AUnitStartsWhenPlacedInAStartedGameButNotOnTeamZeroUntilItJoinsASide)
{
    cSoldier* unit = Place(AISoldierBase(10.0f), {20.0f, 20.0f, 0.0f}, 2);
    ASSERT_NE(AI(unit), nullptr);
    EXPECT_TRUE(AI(unit)->IsRunning());
    EXPECT_EQ(AI(unit)->GetAnchor().x, 20.0f);
    EXPECT_EQ(AI(unit)->GetWeaponAICount(), 1);

    cSoldier* neutral = Place(AISoldierBase(10.0f), {30.0f, 20.0f, 0.0f}, 0);
    EXPECT_FALSE(AI(neutral)->IsRunning());
    AI(neutral)->StartAI(0);
    EXPECT_FALSE(AI(neutral)->IsRunning());
    // Joining a side is enough to start the AI; no further StartAI call is made. While the team
    // was 0, even the explicit call above had no effect.
    neutral->SetTeam(3);
    EXPECT_TRUE(AI(neutral)->IsRunning());

    // The world's start message starts every unit AI that was not running.
    AI(unit)->StopAI();
    EXPECT_FALSE(AI(unit)->IsRunning());
    GetMessageManager()->Dispatch(m_World, int32_t(cQVWorld::GetClassDescriptor()->GetClassId()), kQVWorldMsgPlayStarted);
    EXPECT_TRUE(AI(unit)->IsRunning());
}

TEST_F(cUnitAITest, BindingTheSameUnitTwiceLeavesOneRegistrationOfEachListener)
{
    cSoldier* unit = Place(AISoldierBase(10.0f), {20.0f, 20.0f, 0.0f}, 2);
    cMessageRouter* router = GetMessageManager();
    // Dead listeners stay in the record count until they are purged. Purging before both counts
    // leaves only live registrations to compare.
    router->PurgeDeadListeners();
    const int32_t once = router->GetRecordCount();
    // Placing the unit has already bound it once, so these are the second and third bindings. A
    // binding that did not replace or recognise the earlier one would raise the count.
    AI(unit)->SetUnit(unit);
    AI(unit)->SetUnit(unit);
    router->PurgeDeadListeners();
    EXPECT_EQ(router->GetRecordCount(), once);
}

TEST_F(cUnitAITest, TheUnitsDeathStopsItsAI)
{
    cSoldier* unit = Place(AISoldierBase(10.0f), {20.0f, 20.0f, 0.0f}, 2);
    ASSERT_TRUE(AI(unit)->IsRunning());
    tMessageParameter<cEntity*> attacker(nullptr);
    // The death message is sent by hand and the unit itself takes no damage, so it is the AI's
    // listener alone that stops it. The attacker in the message is null, which the listener has to
    // accept.
    GetMessageManager()->Dispatch(unit, int32_t(cDRSimple::GetClassDescriptor()->GetClassId()), kDRSimpleDeath,
                                  cString("DamageableEntity Death"), &attacker);
    EXPECT_FALSE(AI(unit)->IsRunning());
}

TEST_F(cUnitAITest, ABattlesFirstAIKeepsTheRecordsThatStoppedAIsStillHold)
{
    cSoldier* first = Place(AISoldierBase(10.0f), {20.0f, 20.0f, 0.0f}, 2);
    cSoldier* mate = Place(AISoldierBase(10.0f), {22.0f, 20.0f, 0.0f}, 2);
    AI(first)->RefreshLists(0.0f, 0, nullptr);
    ASSERT_EQ(AI(first)->GetFriendlyCount(), 1);
    // As many records of a loaded list, adopted and let go, as the pool has out: they are not the pool's.
    for (int32_t i = 0; i < 2; ++i) {
        AI(mate)->AddFriendly(new cFriendlyUnit, -1);
        AI(mate)->RemoveFriendly(AI(mate)->GetFriendlyCount() - 1);
    }
    AI(first)->StopAI();
    AI(mate)->StopAI();
    // No AI runs: the next to start lets the free records go, but not the ones still in lists.
    cSoldier* late = Place(AISoldierBase(10.0f), {60.0f, 60.0f, 0.0f}, 2);
    ASSERT_TRUE(AI(late)->IsRunning());
    // This refresh may draw on the pool. If the start had wrongly freed the first AI's record, it
    // could be reused or gone by now, and the checks below would no longer find the mate in it.
    AI(late)->RefreshLists(0.0f, 0, nullptr);
    EXPECT_EQ(AI(first)->GetFriendlyAt(0)->GetUnit(), mate);
    EXPECT_EQ(AI(first)->GetFriendlyCount(), 1);
}

// ---- The refresh multiplier

struct tRefreshCase
{
    const char* name;
    bool inView;
    bool playersTeam;
    float sinceCommand;
    float sinceCombat;
    int32_t tracked;
    // The raw value goes up to the next tenth above it, and an exact tenth moves a full step:
    // 0.516 gives 0.6, 1.0 gives 1.1 and 0.2 gives 0.3.
    float expected;
};

// With 30 tracked units the curve gives 1.0889 - 30 * 0.01778 = 0.556. With 60 it would give
// 0.022, but the result is held at 0.2.
const tRefreshCase kRefreshCases[] = {
    {"a fresh computer unit on screen tracking nothing: 0.516", true, false, 1000.0f, 1000.0f, 0, 0.6f},
    {"ordered and in combat 5 s ago, tracking 3: 1.0", true, false, 5.0f, 5.0f, 3, 1.1f},
    {"the same off screen: the camera does not slow it", false, false, 5.0f, 5.0f, 3, 1.1f},
    {"the same of the player's team off screen", false, true, 5.0f, 5.0f, 3, 1.1f},
    {"30 tracked units in recent combat: 0.556", true, false, 5.0f, 5.0f, 30, 0.6f},
    {"60 tracked units: 0.2", true, false, 5.0f, 5.0f, 60, 0.3f},
    {"an order 0.5 s ago: 2.0", true, false, 0.5f, 5.0f, 3, 2.1f},
};

TEST_F(cUnitAITest, TheRefreshMultiplierFollowsOrdersCalmCrowdAndPlayerAndNotTheScreen)
{
    cSoldier* unit = Place(AISoldierBase(10.0f), {20.0f, 20.0f, 0.0f}, 2);
    cUnitAIComponent* ai = AI(unit);
    ASSERT_TRUE(ai->IsRunning());
    // Just started, the clocks say long calm: 0.516 quantised.
    EXPECT_FLOAT_EQ(ai->GetRefreshFrequencyMultiplier(), 0.6f);
    for (const tRefreshCase& c : kRefreshCases) {
        m_Screen.inView = c.inView;
        // The unit is on team 2, so naming team 1 as the player's makes it a computer unit.
        m_World->SetPlayerTeam(c.playersTeam ? 2 : 1);
        ai->SetTimeSinceLastCombatEvent(c.sinceCombat);
        ai->SetTimeSinceLastCommand(c.sinceCommand);
        // Records given to the list are the AI's: removing them lets them go.
        for (int32_t i = 0; i < c.tracked; ++i)
            ai->AddFriendly(new cFriendlyUnit, -1);
        // Setting the command clock can already change the multiplier and announce it. Going back
        // to 0 puts each expected value more than a tenth away, and clearing the messages
        // afterwards leaves exactly one to count.
        ai->SetRefreshFrequencyMultiplier(0.0f);
        m_Said.Clear();
        ai->UpdateRefreshMultiplier(0.0f);
        EXPECT_FLOAT_EQ(ai->GetRefreshFrequencyMultiplier(), c.expected) << c.name;
        EXPECT_EQ(m_Said.Count(kUAIMsgRefreshRateChanged), 1) << c.name;
        // The list has to be empty again, or the next case would track this one's records as well
        // as its own.
        while (ai->GetFriendlyCount() > 0)
            ai->RemoveFriendly(0);
    }
}

TEST_F(cUnitAITest, ANewOrderRaisesTheMultiplierAtOnceAndAnUnchangedValueSendsNothing)
{
    cSoldier* unit = Place(AISoldierBase(10.0f), {20.0f, 20.0f, 0.0f}, 2);
    cUnitAIComponent* ai = AI(unit);
    ai->SetTimeSinceLastCombatEvent(5.0f);
    ai->SetTimeSinceLastCommand(5.0f);
    ai->UpdateRefreshMultiplier(0.0f);
    ASSERT_FLOAT_EQ(ai->GetRefreshFrequencyMultiplier(), 1.1f);
    m_Said.Clear();
    ai->UpdateRefreshMultiplier(0.0f);
    EXPECT_FLOAT_EQ(ai->GetRefreshFrequencyMultiplier(), 1.1f);
    EXPECT_EQ(m_Said.Count(kUAIMsgRefreshRateChanged), 0);

    // The setter works out the multiplier itself, without waiting for the next update: a fresh
    // order gives 2.0, which becomes 2.1.
    ai->SetTimeSinceLastCommand(0.0f);
    EXPECT_FLOAT_EQ(ai->GetRefreshFrequencyMultiplier(), 2.1f);
    EXPECT_EQ(m_Said.Count(kUAIMsgRefreshRateChanged), 1);
    // The announcement is sent in the name of the unit, not of its AI component, so listeners have
    // to filter on the unit.
    EXPECT_EQ(m_Said.senders.back(), unit);

    // A stopped AI leaves its multiplier alone.
    ai->StopAI();
    ai->SetTimeSinceLastCommand(50.0f);
    ai->UpdateRefreshMultiplier(0.0f);
    EXPECT_FLOAT_EQ(ai->GetRefreshFrequencyMultiplier(), 2.1f);
}

TEST_F(cUnitAITest, AMultiplierWithinATenthOfTheOldOneKeepsTheOld)
{
    cSoldier* unit = Place(AISoldierBase(10.0f), {20.0f, 20.0f, 0.0f}, 2);
    cUnitAIComponent* ai = AI(unit);
    ai->SetTimeSinceLastCombatEvent(5.0f);
    ai->SetTimeSinceLastCommand(5.0f);
    // The new value is 1.1 each time; as floats, 1.0 and 1.2 lie a hair more than 0.1 from it.
    const struct
    {
        float old;
        bool kept;
    } cases[] = {{1.05f, true}, {1.15f, true}, {1.0f, false}, {1.2f, false}, {1.5f, false}, {0.0f, false}};
    for (const auto& c : cases) {
        // The old value is set directly, so no row depends on the one before. 1.05 and 1.15 lie
        // 0.05 from the new 1.1, so they stay and nothing is announced.
        ai->SetRefreshFrequencyMultiplier(c.old);
        m_Said.Clear();
        ai->UpdateRefreshMultiplier(0.0f);
        EXPECT_FLOAT_EQ(ai->GetRefreshFrequencyMultiplier(), c.kept ? c.old : 1.1f) << c.old;
        EXPECT_EQ(m_Said.Count(kUAIMsgRefreshRateChanged), c.kept ? 0 : 1) << c.old;
    }
}

TEST_F(cUnitAITest, TheTimersRunAtTheTemplatesFrequenciesTimesTheMultiplier)
{
    cSoldier* unit = Place(AISoldierBase(10.0f), {20.0f, 20.0f, 0.0f}, 2);
    cUnitAIComponent* ai = AI(unit);
    ASSERT_FLOAT_EQ(ai->GetRefreshFrequencyMultiplier(), 0.6f);
    // The close-units refresh runs 0.6 times a second: it is the one that resets the look-around clock.
    ai->SetTimeSinceLastLookAround(100.0f);
    Run(1.5f);
    // Without a reset the clock would still stand at 100 or more, so any lower value proves that
    // the close-units refresh ran.
    EXPECT_LT(ai->GetTimeSinceLastLookAround(), 100.0f);
    // The main refresh runs 3 times a second and adds its elapsed time to the combat clock.
    ai->SetTimeSinceLastCombatEvent(0.0f);
    ai->SetTimeSinceLastCommand(0.0f);
    Run(1.0f);
    // The clock moves only when a refresh adds its elapsed time, so it can trail the second that
    // was run by up to one interval. The tolerance allows for that.
    EXPECT_NEAR(ai->GetTimeSinceLastCombatEvent(), 1.0f, 0.5f);
    EXPECT_GT(ai->GetTimeSinceLastCombatEvent(), 0.3f);
    ai->StopAI();
    // Exact equality is right here: once the AI is stopped, no refresh may add even a small step
    // to the clock.
    const float stopped = ai->GetTimeSinceLastCombatEvent();
    Run(1.0f);
    EXPECT_EQ(ai->GetTimeSinceLastCombatEvent(), stopped);
}
} // namespace
