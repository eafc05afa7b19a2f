// Armed units for the unit-AI tests of targets, thinking and fighting: soldiers with legs and an executor
// able to move, turn and attack, and gun carriers (vehicles) with weapons of their own, made from the
// tests' own templates.
#pragma once

#include <vector>

#include "Source/Game/AI/tests/AITestSupport.h"
#include "Source/Game/Commands/CommandExecutor.h"
#include "Source/Game/Controllers/HumanController.h"

namespace AITest
{
class cArmedAITest : public cUnitAITest
{
protected:
    static cUnitCommandExecutorBase* AbleExecutor()
    {
        auto* executor = new cUnitCommandExecutorBase;
        executor->SetAbleToMove(true);
        executor->SetAbleToTurn(true);
        executor->SetAbleToAttack(true);
        return executor;
    }
    // A soldier with a unit AI, one weapon of range 60 and 2 hit points a shot, legs (without them a
    // soldier can neither walk nor shoot) and an executor.
    cSoldierBase* ShooterBase(bool legs = true, float hp = 10.0f)
    {
        cSoldierBase* base = AISoldierBase(hp, {1}, 2.0f);
        base->AddComponentBase(AbleExecutor());
        if (legs)
            base->AddComponentBase(new cHumanControllerBase);
        return base;
    }
    // A vehicle with a unit AI, an executor and one weapon per entry of (damage, range), the first one
    // primary.
    cVehicleBase* GunCarrierBase(bool canTurn, std::vector<std::pair<float, float>> guns = {{2.0f, 60.0f}},
                                 float hp = 50.0f)
    {
        auto* base = new cVehicleBase;
        base->SetSectorMethod(kSectorByPosition);
        auto* receiver = new cDRVehicleBase;
        receiver->GetBody()->SetHP(hp);
        receiver->GetActBody()->SetHP(hp);
        base->AddComponentBase(receiver);
        cWeaponManagerBase* manager = MakeManager(1.0f, 2.0f, 60.0f, int32_t(guns.size()));
        for (size_t i = 0; i < guns.size(); ++i) {
            cWeaponBase* gun = manager->GetWeaponBaseAt(int32_t(i));
            gun->SetMaxRange(guns[i].second);
            gun->GetShotBase()->GetDamage()->SetPointMinRangeHP(guns[i].first);
            gun->GetShotBase()->GetDamage()->SetPointMaxRangeHP(guns[i].first);
        }
        base->AddComponentBase(manager);
        cUnitCommandExecutorBase* executor = AbleExecutor();
        executor->SetAbleToTurn(canTurn);
        base->AddComponentBase(executor);
        WithAI(base);
        m_Bases.push_back(base);
        return base;
    }
    template <typename TEntity = cSoldier>
    TEntity* PlaceShooter(cEntityBase* base, const tVec3& facing = {40.0f, 20.0f, 0.0f})
    {
        auto* unit = Place<TEntity>(base, {20.0f, 20.0f, 0.0f}, 2);
        Face(unit, facing);
        return unit;
    }
    // A detected enemy soldier without weapons.
    cSoldier* PlaceEnemy(const tVec3& position, int32_t team = 3)
    {
        cSoldier* enemy = Place(AISoldierBase(10.0f, {}), position, team);
        Detect(enemy, true);
        return enemy;
    }
};
} // namespace AITest
