// The sample level's battle played with the game's own services and computer players: it reaches a result,
// and every tank's turret turns where it is drawn and where its gun's arc is measured.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Libs/Engine/Entities/ObjectGroups.h"
#include "Libs/Objects/MessageParameter.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Runtime/Matrix.h"
#include "Libs/Scene/TExtension.h"
#include "Source/Game/Controllers/TurretController.h"
#include "Source/Game/Entities/QVEntity.h"
#include "Source/Game/Entities/Unit.h"
#include "Source/Game/Missions/GameMode.h"
#include "Source/Game/Missions/GameModes.h"
#include "Source/Game/Missions/Mission.h"
#include "Source/Game/Weapons/Weapon.h"
#include "Source/Game/Weapons/WeaponManager.h"
#include "Source/Game/Scripting/GameScript.h"
#include "Libs/Runtime/File.h"
#include "Source/Game/Game/SaveGames.h"
#include "TestSupport/ExceptionTest.h"
#include "Source/Game/Missions/Objectives.h"
#include "Source/tests/SamplePlaySupport.h"

namespace
{
class SampleBattle : public SamplePlay::cSamplePlayTest
{
protected:
    static std::vector<cUnit*> LivingUnits()
    {
        std::vector<cUnit*> units;
        const cSelectorItem* group = cObjectGroups::GetInstance()->FindGroup(cString("Entities"));
        if (group == nullptr)
            return units;
        for (tClassSetIterator<cUnit> it(group->GetMembers(), cUnit::GetClassDescriptor()); cUnit* unit = it.Next();)
            if (unit->GetAlive() && unit->GetTeam() > 0)
                units.push_back(unit);
        return units;
    }
    // How far the unit can hurt or see: its sight and its longest weapon.
    static float Reach(cUnit* unit)
    {
        float reach = unit->GetSightRadius();
        if (auto* weapons = unit->GetComponent<cWeaponManager>())
            for (int32_t i = 0; i < weapons->GetWeaponCount(); ++i)
                if (cWeaponBase* base = weapons->GetWeaponAt(i)->GetTemplate())
                    reach = std::max(reach, base->GetMaxRange());
        return reach;
    }
    // The closest pair of enemies that one of them could still reach, as text; empty when there is none.
    static std::string EnemiesInReach(const std::vector<cUnit*>& units)
    {
        for (cUnit* a : units)
            for (cUnit* b : units)
                if (TeamRelation(a->GetTeam(), b->GetTeam()) == -1 &&
                    (a->GetPosition() - b->GetPosition()).Length() <= Reach(a))
                    return a->GetStringID() + " reaches " + b->GetStringID();
        return std::string();
    }
    // The level script's public variable of the name, or -1 when there is none.
    static int32_t ScriptVariable(const char* name)
    {
        auto* script = dynamic_cast<cGameScript*>(World()->GetScript());
        if (script == nullptr || script->GetMachine() == nullptr)
            return -1;
        Platform::Amx::Machine& machine = *script->GetMachine();
        for (int32_t i = 0; i < machine.NumPubVars(); ++i)
        {
            std::string found;
            Platform::Amx::Cell address = 0;
            Platform::Amx::Cell value = -1;
            if (machine.GetPubVar(i, found, address) == Platform::Amx::Error::None && found == name &&
                machine.ReadCell(address, value) == Platform::Amx::Error::None)
                return value;
        }
        return -1;
    }
    static void SetScriptVariable(const char* name, Platform::Amx::Cell value)
    {
        auto* script = dynamic_cast<cGameScript*>(World()->GetScript());
        ASSERT_NE(script, nullptr);
        Platform::Amx::Machine& machine = *script->GetMachine();
        for (int32_t i = 0; i < machine.NumPubVars(); ++i)
        {
            std::string found;
            Platform::Amx::Cell address = 0;
            if (machine.GetPubVar(i, found, address) == Platform::Amx::Error::None && found == name)
            {
                ASSERT_EQ(machine.WriteCell(address, value), Platform::Amx::Error::None);
            }
        }
    }
    // The ground-plane heading of a row of a matrix.
    static float RowHeading(const tMatrix4& m, int32_t row) { return std::atan2(m[4 * row + 1], m[4 * row]); }
};
} // namespace

// The level's script ends the mission as won once blue is half gone; played on past that, the two sides
// still fight it out.
TEST_F(SampleBattle, WithinThreeThousandFramesNoEnemiesAreLeftWithinReachOfEachOther)
{
    const std::vector<cUnit*> start = LivingUnits();
    ASSERT_FALSE(EnemiesInReach(start).empty());
    cMission* mission = GetCurrentGameMode() != nullptr ? GetCurrentGameMode()->GetMission() : nullptr;
    ASSERT_NE(mission, nullptr);
    int32_t frame = 0;
    std::string last;
    for (; frame < 3000; frame += 25)
    {
        last = EnemiesInReach(LivingUnits());
        if (last.empty())
            break;
        Run(25);
        if (PlayOnPastTheMissionsEnd())
        {
            EXPECT_EQ(mission->GetState(), kMissionVictory);
        }
    }
    EXPECT_EQ(mission->GetState(), kMissionVictory);
    EXPECT_TRUE(last.empty()) << "at frame 3000 " << last;
    // Some fell on the way: the result is fought for, not stood off from the start.
    EXPECT_LT(LivingUnits().size(), start.size());
}

// The turret's angle is measured from the frame it hangs in, the hull's, which turns with the entity: so the
// heading the gun's arc test reads is where the turret is drawn, and an arrived turret has its target in the
// arc. Were the hull's frame turned otherwise, a tank would stop "aimed" at a target it can never hit.
TEST_F(SampleBattle, EachTanksTurretPointsWhereItIsDrawnAndAnArrivedTurretHasItsTargetInTheArc)
{
    int32_t arrivedAtTarget = 0;
    for (int32_t frame = 0; frame < 1000; frame += 5)
    {
        for (cUnit* unit : LivingUnits())
        {
            auto* turret = unit->GetComponent<cTurretController>();
            auto* weapons = unit->GetComponent<cWeaponManager>();
            if (turret == nullptr || weapons == nullptr || weapons->GetWeaponCount() == 0 || !unit->GetModel())
                continue;
            tArray<tNodeRef<cTNode>> found;
            CollectNamedNodes(cString("TURRET"), tRefPtr<cTNode>(unit->GetModel().Get()), found, false);
            if (found.GetCount() == 0)
                continue;
            // The turret faces along its second axis, as the model does. On a steep slope the headings of the
            // hull's tilted axes part a little, so the hull is compared where it stands about level.
            const float drawn = RowHeading(found[0]->GetWorldMatrix(), 1);
            if (unit->GetModel()->GetWorldMatrix()[10] > 0.97f)
            {
                EXPECT_LT(std::fabs(WrapAngle(drawn - turret->GetTurretHeading())), 0.1f)
                    << unit->GetStringID() << " at frame " << frame;
            }
            cWeapon* gun = weapons->GetWeaponAt(0);
            cEntity* target = gun->GetTargetEntity().Get();
            if (target == nullptr || turret->GetEmptyTarget() || turret->GetTurretDiff() != 0.0f)
                continue;
            tVec3 point;
            gun->GetTargetPosition(point);
            EXPECT_TRUE(gun->IsInFiringArc(point, 0, tVec3(-1.0f, -1.0f, -1.0f), 10.0f, 10.0f, 10.0f))
                << unit->GetStringID() << " aimed at " << cString(target->GetStringID()).GetText() << " at frame " << frame;
            ++arrivedAtTarget;
        }
        if (HasFailure())
            break;
        Run(5);
    }
    // The duels happened: some turret arrived on a target.
    EXPECT_GT(arrivedAtTarget, 0);
}

// The level's behaviour tells the level script once blue (team 3) has lost half its units; the script keeps
// the behaviour's Id, closes its objective "Hold" as completed and ends the mission won. Red (team 2) keeps
// more than it may lose, so its behaviour never speaks.
TEST_F(SampleBattle, TheScriptHearsWhenTeamThreeIsHalfGoneAndClosesItsObjective)
{
    const cObjective* hold = GetCurrentGameMode()->GetMission()->GetObjectives()->Find(cString("Hold"));
    ASSERT_NE(hold, nullptr);
    EXPECT_EQ(hold->GetState(), kObjectiveGiven);
    EXPECT_EQ(ScriptVariable("eliminatedTeam"), 0);
    for (int32_t frame = 0; frame < 3000 && ScriptVariable("eliminatedTeam") == 0; frame += 25)
        Run(25);
    EXPECT_EQ(ScriptVariable("eliminatedTeam"), 3);
    EXPECT_EQ(hold->GetState(), kObjectiveCompleted);
    EXPECT_EQ(GetCurrentGameMode()->GetMission()->GetState(), kMissionVictory);
    int32_t alive = 0;
    for (cUnit* unit : LivingUnits())
        alive += unit->GetTeam() == 3 ? 1 : 0;
    EXPECT_LE(alive, 5);
}

// A battle nobody decides (here no weapon fires) is won once the headquarters has been held for two minutes:
// the objective closes as completed, and no team was told to have fallen.
TEST_F(SampleBattle, ABattleStillUndecidedAfterTwoMinutesIsWonByTheHold)
{
    for (cUnit* unit : LivingUnits())
        if (auto* weapons = unit->GetComponent<cWeaponManager>())
            weapons->SetActive(false);
    cMission* mission = GetCurrentGameMode()->GetMission();
    const cObjective* hold = mission->GetObjectives()->Find(cString("Hold"));
    ASSERT_NE(hold, nullptr);
    // 118 seconds: still going on.
    Run(2950);
    EXPECT_EQ(mission->GetState(), kMissionRunning);
    EXPECT_EQ(hold->GetState(), kObjectiveGiven);
    Run(75);
    EXPECT_EQ(mission->GetState(), kMissionVictory);
    EXPECT_EQ(hold->GetState(), kObjectiveCompleted);
    EXPECT_EQ(ScriptVariable("eliminatedTeam"), 0);
}

// Saved mid-battle and loaded back, the level script goes on from the globals it had (its machine image lies
// beside the save), does not start again, and still decides the battle: told of blue's fall, it ends the
// mission won, as the unbroken run's does.
TEST_F(SampleBattle, ALoadedSaveGivesTheScriptItsGlobalsBackAndTheBattleEndsAsBefore)
{
    cMission* mission = GetCurrentGameMode()->GetMission();
    ASSERT_NE(mission, nullptr);
    Run(200);
    ASSERT_EQ(mission->GetState(), kMissionRunning);
    ASSERT_EQ(ScriptVariable("eliminatedTeam"), 0);
    // The script keeps the team whose fall it last heard; a value it could have kept shows the image works.
    SetScriptVariable("eliminatedTeam", 9);
    ASSERT_TRUE(Game()->SaveGame("mid-battle", kSavePlayer)) << QvTest::ToStdString(GetLastSaveGameError());
    auto* saved = dynamic_cast<cGameScript*>(World()->GetScript());
    ASSERT_NE(saved, nullptr);
    const int32_t events = saved->GetScriptListenerCount();
    ASSERT_GT(events, 0);
    const std::string image = QvTest::ToStdString(GetFileName(saved->GetSaveName()));
    EXPECT_EQ(image.rfind("Save01.", 0), 0u) << image;
    EXPECT_TRUE(FileExists(cString("Save/") + image.c_str())) << image;
    SetScriptVariable("eliminatedTeam", 0);

    Game()->DestroyWorld();
    ASSERT_TRUE(Game()->LoadGame("Save/Save01.desc")) << QvTest::ToStdString(GetLastSaveGameError());
    auto* restored = dynamic_cast<cGameScript*>(World()->GetScript());
    ASSERT_NE(restored, nullptr);
    ASSERT_TRUE(restored->GetVoltInit()) << QvTest::ToStdString(restored->GetRestoreFailure());
    EXPECT_EQ(ScriptVariable("eliminatedTeam"), 9);
    // Its events came back once each.
    EXPECT_EQ(restored->GetScriptListenerCount(), events);
    // A fresh scenario in place of the saved one: its new mission gets no "Hold", as main does not run again.
    Game()->SetGameMode(new cScenario(cString(WorldTest::kSampleLevel)));
    mission = GetCurrentGameMode()->GetMission();
    EXPECT_EQ(mission->GetObjectives()->GetCount(), 0);

    // The restored program decides as the saved one would: its user event came back with it, so the
    // behaviours' message of blue's fall (user event 6 with the behaviour's Id) reaches it and it ends the
    // mission won.
    World()->Activate();
    Run(25);
    ASSERT_EQ(mission->GetState(), kMissionRunning);
    tMessageParameter<int32_t> fallen(3);
    GetMessageManager()->Dispatch(nullptr, GetUserEventClassId(), 6, cString(), &fallen);
    EXPECT_EQ(mission->GetState(), kMissionVictory);
    EXPECT_EQ(ScriptVariable("eliminatedTeam"), 3);
    Game()->DeleteSave("Save01.desc");
    EXPECT_FALSE(FileExists(cString("Save/") + image.c_str()));
}
