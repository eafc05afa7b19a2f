// The fixture of the squad tests: the unit-AI fixture, squad-parameters entities placed like any entity,
// computer players the test adds to the world, a log of the squads' messages, and a task seam that keeps
// what it is handed.
#pragma once

#include <vector>

#include "Source/Game/AI/AISquad.h"
#include "Source/Game/AI/SquadParams.h"
#include "Source/Game/AI/tests/AITestSupport.h"
#include "Source/Game/World/WorldSeams.h"

namespace SquadTest
{
// A computer player that is its own tactical AI, as the default task seam takes it.
struct cTestPlayer : cAIPlayer, cReferencedObject
{
    explicit cTestPlayer(int32_t team) : cAIPlayer(team) {}
};

// Every message of the squads: number, sender and the entity or parameters it carried.
using cSquadLog = AITest::tMessageLog<cSquadParams>;

class cSquadTest : public AITest::cUnitAITest
{
protected:
    void SetUp() override
    {
        cUnitAITest::SetUp();
        for (int32_t number = kSquadMsgEnemySeen; number <= kSquadMsgCallForHelpTriggered; ++number)
            GetMessageManager()->AddListener(cMessageListener::Make<&cSquadLog::OnMessage>(
                &m_Heard, cMessageListener::kFilterType, nullptr, cAISquadObject::GetMessageClassId(), number));
        GetSquadTaskSeam().ClearRequests();
    }
    void TearDown() override
    {
        GetMessageManager()->RemoveListeners(&m_Heard, MessageCallback<&cSquadLog::OnMessage>());
        GetSquadTaskSeam().ClearRequests();
        RemovePlayers();
        cUnitAITest::TearDown();
    }

    // The squad parameters of the name, placed on the team.
    cSquadParams* PlaceParams(const char* name, int32_t team = 2, tVec3 position = {64.0f, 64.0f, 0.0f})
    {
        if (m_ParamsBase == nullptr) {
            m_ParamsBase = new cSquadParamsBase;
            m_ParamsBase->SetSectorMethod(kSectorByPosition);
            m_Bases.push_back(m_ParamsBase);
        }
        auto* params = Place<cSquadParams>(m_ParamsBase, position, team);
        params->SetSquadName(cString(name));
        m_Params.push_back(params);
        return params;
    }
    // A soldier of the squad name (nothing joins until the binding).
    cSoldier* Member(const char* squadName, tVec3 position, int32_t team = 2, float hp = 10.0f)
    {
        cSoldier* soldier = Place(AISoldierBase(hp), position, team);
        soldier->SetSquadName(cString(squadName));
        return soldier;
    }
    cTestPlayer* AddPlayer(int32_t team)
    {
        auto* player = new cTestPlayer(team);
        const_cast<tPtrArray<cAIPlayer*>&>(m_World->GetAIs()).Add(player);
        return player;
    }
    void RemovePlayers()
    {
        auto& players = const_cast<tPtrArray<cAIPlayer*>&>(m_World->GetAIs());
        for (int32_t i = players.GetCount() - 1; i >= 0; --i)
            if (auto* player = dynamic_cast<cTestPlayer*>(players[i])) {
                players.RemoveAt(i);
                delete player;
            }
    }
    // The world's message 1, as after setting up a loaded level.
    void BindSquads()
    {
        GetMessageManager()->Dispatch(m_World, int32_t(cQVWorld::GetClassDescriptor()->GetClassId()),
                                      kQVWorldMsgLevelStarted, cString(), nullptr);
    }
    // One of a member's unit-AI messages, carrying the entity.
    static void Say(cEntity* member, int32_t number, cEntity* carried = nullptr)
    {
        tMessageParameter<cEntity*> parameter(carried);
        GetMessageManager()->Dispatch(member, cUnitAIComponent::GetMessageClassId(), number, cString(), &parameter);
    }
    static void Kill(cSoldier* soldier)
    {
        soldier->GetDamageReceiver()->GetBody()->SetHP(0.0f);
        soldier->SetAlive(false);
        tMessageParameter<cEntity*> attacker(nullptr);
        GetMessageManager()->Dispatch(soldier, int32_t(cDRSimple::GetClassDescriptor()->GetClassId()), kDRSimpleDeath,
                                      cString("DamageableEntity Death"), &attacker);
    }

    cSquadParamsBase* m_ParamsBase = nullptr;
    std::vector<cSquadParams*> m_Params;
    cSquadLog m_Heard;
};
} // namespace SquadTest
