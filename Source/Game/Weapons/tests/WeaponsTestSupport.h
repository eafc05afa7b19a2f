// The fixture of the damage and weapon tests: a game with a new level, templates made in code (a damage
// receiver on a soldier or a vehicle), entities placed in the level, the table's factor 1.0 for the
// levels used, and a log of the receivers' announcements.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Libs/Engine/Entities/SectorGrid.h"
#include "Libs/Objects/MessageParameter.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Objects/Scheduler.h"
#include "Libs/Objects/Settings.h"
#include "Libs/Runtime/Quat.h"
#include "Source/Game/Controllers/UnitController.h"
#include "Source/Game/Entities/Soldier.h"
#include "Source/Game/Entities/Vehicle.h"
#include "Source/Game/Game/GameTables.h"
#include "Source/Game/Game/QVGame.h"
#include "Libs/Objects/VirtualTimeManager.h"
#include "Source/Game/Weapons/DamageReceiver.h"
#include "Source/Game/Weapons/Shot.h"
#include "Source/Game/Weapons/Weapon.h"
#include "Source/Game/Weapons/WeaponManager.h"
#include "Source/Game/Weapons/WeaponSettings.h"
#include "Source/Game/World/tests/WorldTestSupport.h"

namespace WeaponsTest
{
// Every announcement of cDRSimple, as "number name" with the sender.
struct cReceiverLog : cReferencedObject
{
    void OnMessage(cRoutedMessage* message)
    {
        std::string entry = std::to_string(message->GetMessageNumber());
        if (message->GetName().GetLength() > 0)
            entry += std::string(" ") + message->GetName().GetText();
        entries.push_back(entry);
        senders.push_back(message->GetSender());
        if (auto* attacker = dynamic_cast<tMessageParameter<cEntity*>*>(message->GetParameter()))
            attackers.push_back(attacker->GetValue());
        else
            attackers.push_back(nullptr);
    }
    std::vector<std::string> entries;
    std::vector<cReferencedObject*> senders;
    std::vector<cEntity*> attackers;
};

class cDamageTest : public WorldTest::cWorldTest
{
protected:
    void SetUp() override
    {
        cWorldTest::SetUp();
        m_Game = cQVGame::GetInstance();
        m_Game->Start();
        m_Game->NewLevel();
        m_World = dynamic_cast<cQVWorld*>(m_Game->GetWorld());
        ASSERT_NE(m_World, nullptr);
        RegisterWeaponSettings();
        cDamageTable& table = GetDamageTable();
        for (int32_t d = 0; d < cDamageTable::kLevels; ++d)
            for (int32_t a = 0; a < cDamageTable::kLevels; ++a)
                table.SetValue(d, a, 1.0f);
        GetMessageManager()->AddListener(cMessageListener::Make<&cReceiverLog::OnMessage>(
            &m_Log, cMessageListener::kFilterType, nullptr, int32_t(cDRSimple::GetClassDescriptor()->GetClassId()),
            kDRSimpleDeath));
        for (int32_t number = kDRSimpleDamage; number <= kDRSimpleOccupantKilled; ++number)
            GetMessageManager()->AddListener(cMessageListener::Make<&cReceiverLog::OnMessage>(
                &m_Log, cMessageListener::kFilterType, nullptr,
                int32_t(cDRSimple::GetClassDescriptor()->GetClassId()), number));
    }
    void TearDown() override
    {
        GetMessageManager()->RemoveListeners(&m_Log, MessageCallback<&cReceiverLog::OnMessage>());
        InstallDamageReceiverSeam(nullptr);
        if (cGame* game = cGame::FindInstance())
            game->DestroyWorld();
        for (cEntityBase* base : m_Bases)
            base->Delete();
        cWorldTest::TearDown();
    }

    // A soldier template with a receiver of the hit points and armour level.
    cSoldierBase* SoldierBase(float hp, int32_t level = 1)
    {
        auto* base = new cSoldierBase;
        // Without a model the position is what places it in the grid.
        base->SetSectorMethod(kSectorByPosition);
        auto* receiver = new cDRSimpleBase;
        receiver->GetBody()->SetHP(hp);
        receiver->GetBody()->SetLevel(level);
        receiver->GetActBody()->SetHP(hp);
        receiver->GetActBody()->SetLevel(level);
        base->AddComponentBase(receiver);
        m_Bases.push_back(base);
        return base;
    }
    // A soldier template with a receiver and one weapon per template given, firing direct shots of the
    // damage, at the velocity and range.
    cSoldierBase* ArmedBase(float hp, float damageHP, float velocity = 2.0f, float range = 60.0f,
                            int32_t weapons = 1)
    {
        cSoldierBase* base = SoldierBase(hp);
        base->AddComponentBase(MakeManager(damageHP, velocity, range, weapons));
        return base;
    }
    static cWeaponManagerBase* MakeManager(float damageHP, float velocity = 2.0f, float range = 60.0f,
                                           int32_t weapons = 1)
    {
        auto* manager = new cWeaponManagerBase;
        manager->SetActive(true);
        for (int32_t i = 0; i < weapons; ++i)
        {
            auto* weapon = new cWeaponBase;
            weapon->SetMaxRange(range);
            auto* shot = new cDirectShotBase;
            shot->SetVelocity(velocity);
            auto* damage = new cPointDamage;
            damage->SetPointMinRangeHP(damageHP);
            damage->SetPointMaxRangeHP(damageHP);
            shot->SetDamage(damage);
            weapon->SetShotBase(shot);
            manager->AddWeaponBase(weapon, -1);
        }
        return manager;
    }
    static cWeapon* WeaponOf(cEntity* entity, int32_t index = 0)
    {
        cWeaponManager* manager = entity->GetComponent<cWeaponManager>();
        return manager != nullptr && index < manager->GetWeaponCount() ? manager->GetWeaponAt(index) : nullptr;
    }
    // Game-logic time in steps of a thirtieth of a second.
    static void Run(float seconds)
    {
        cVirtualTimeManager* domain = GetTimeManager()->FindOrCreateDomain(kGameLogicDomain);
        for (int32_t i = 0, steps = int32_t(seconds * 30.0f + 0.5f); i < steps; ++i)
            domain->Update(1.0f / 30.0f);
    }
    template <typename TEntity = cSoldier>
    TEntity* Place(cEntityBase* base, tVec3 position, int32_t team)
    {
        auto* entity = dynamic_cast<TEntity*>(base->CreateEntity(true));
        EXPECT_NE(entity, nullptr);
        entity->SetPosition(position);
        entity->SetTeam(team);
        entity->NotifyComponents();
        entity->Activate();
        // Entities without a model are filed in the grid's cell of their position by hand.
        if (cSectorGrid* grid = m_World->GetEntityGrid())
            if (cSectorCell* cell = grid->GetCellAt(position))
                grid->LinkMember(entity->GetSectorRecord(), *cell);
        return entity;
    }
    // Turns the entity so that it faces the point (its heading is the angle of its second axis).
    static void Face(cQVEntity* entity, const tVec3& point)
    {
        const tVec3 way = point - entity->GetPosition();
        const float heading = std::atan2(way.y, way.x);
        const auto turnTo = [entity](float h) {
            entity->SetRot(RotationBetweenDirections(tVec3(std::cos(h - 1.5707964f), std::sin(h - 1.5707964f), 0.0f),
                                                     0.0f, tVec3(1.0f, 0.0f, 0.0f), true));
        };
        turnTo(heading);
        // A soldier's model faces against its forward axis: his heading is what must point at the point.
        const float off = std::remainder(entity->GetHeading() - heading, 6.2831853f);
        if (std::fabs(off) > 1.5707964f)
            turnTo(heading + 3.1415927f);
        // A unit's controller takes the new pose, or it would turn the unit back.
        if (auto* unit = dynamic_cast<cUnit*>(entity); unit != nullptr && unit->GetUnitController() != nullptr)
            unit->GetUnitController()->SyncFromEntity();
    }
    static cDRSimple* Receiver(cEntity* entity) { return entity->GetComponent<cDRSimple>(); }
    static float HP(cEntity* entity) { return Receiver(entity)->GetBody()->GetHP(); }
    static void Set(const char* section, const char* key, float value)
    {
        GetSettings()->SetNumber(section, key, value, kSettingDeveloper, kSettingGlobal);
    }

    cQVGame* m_Game = nullptr;
    cQVWorld* m_World = nullptr;
    cReceiverLog m_Log;
    std::vector<cEntityBase*> m_Bases;
};
} // namespace WeaponsTest
