// The fixture of the unit-AI tests: the weapons' fixture (a game with a new level, templates made in code,
// entities placed in the grid), a world that has started its game, unit templates that carry a unit-AI
// template, a screen test the tests set, and a log of the unit AIs' announcements.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "Libs/Objects/MessageParameter.h"
#include "Libs/Objects/MessageRouter.h"
#include "Source/Game/AI/UnitAI.h"
#include "Source/Game/AI/UnitAIBase.h"
#include "Source/Game/Commands/CommandExecutor.h"
#include "Source/Game/Controllers/MountPoint.h"
#include "Source/Game/Controllers/UnitController.h"
#include "Source/Game/Entities/Building.h"
#include "Source/Game/Weapons/tests/WeaponsTestSupport.h"

namespace AITest
{
// A screen whose answer the test sets.
struct cTestScreen : cUnitAIWorldSeam
{
    bool IsInView(const tVec3&, float) override { return inView; }
    bool GetRefreshDisplay() override { return display; }
    void ShowText(cEntity*, const char* text) override { shown += text; }
    bool inView = true;
    bool display = false;
    std::string shown;
};

// Every message heard: number, sender and the entity or the TCarried it carries.
template <typename TCarried>
struct tMessageLog : cReferencedObject
{
    void OnMessage(cRoutedMessage* message)
    {
        numbers.push_back(message->GetMessageNumber());
        senders.push_back(message->GetSender());
        cReferencedObject* carried = nullptr;
        if (auto* entity = dynamic_cast<tMessageParameter<cEntity*>*>(message->GetParameter()))
            carried = entity->GetValue();
        if (auto* other = dynamic_cast<tMessageParameter<TCarried*>*>(message->GetParameter()))
            carried = other->GetValue();
        values.push_back(carried);
    }
    int32_t Count(int32_t number) const
    {
        int32_t n = 0;
        for (int32_t each : numbers)
            n += each == number ? 1 : 0;
        return n;
    }
    void Clear()
    {
        numbers.clear();
        senders.clear();
        values.clear();
    }
    std::vector<int32_t> numbers;
    std::vector<cReferencedObject*> senders;
    std::vector<cReferencedObject*> values;
};

// The unit AIs' announcements carry an entity or an enemy record.
using cAnnouncementLog = tMessageLog<cEnemyUnit>;

class cUnitAITest : public WeaponsTest::cDamageTest
{
protected:
    void SetUp() override
    {
        cDamageTest::SetUp();
        m_World->SetGameStarted(true);
        // The close-unit search goes through the entity grid of a level of 129 x 129.
        if (m_World->GetSectorGrid() == nullptr)
            m_World->BuildSectorGrids(129.0f, 129.0f);
        SetUnitAIWorldSeam(&m_Screen);
        for (int32_t number = kUAIMsgEnemyVisible; number <= kUAIMsgEnemyDropped; ++number)
            GetMessageManager()->AddListener(cMessageListener::Make<&cAnnouncementLog::OnMessage>(
                &m_Said, cMessageListener::kFilterType, nullptr, cUnitAIComponent::GetMessageClassId(), number));
    }
    void TearDown() override
    {
        GetMessageManager()->RemoveListeners(&m_Said, MessageCallback<&cAnnouncementLog::OnMessage>());
        SetUnitAIWorldSeam(nullptr);
        cDamageTest::TearDown();
    }

    // Gives the template a unit-AI template (a soldier AI for soldiers), added the way a loaded file adds it.
    template <typename TBase = cUnitAIBase>
    static TBase* WithAI(cEntityBase* base)
    {
        auto* ai = new TBase;
        base->AddComponentBase(ai);
        return ai;
    }
    // A soldier with a unit AI, hit points and one weapon per point level given (max range 60).
    cSoldierBase* AISoldierBase(float hp, std::vector<int32_t> levels = {1}, float damageHP = 1.0f)
    {
        cSoldierBase* base = SoldierBase(hp);
        cWeaponManagerBase* manager = MakeManager(damageHP, 2.0f, 60.0f, int32_t(levels.size()));
        for (size_t i = 0; i < levels.size(); ++i)
            manager->GetWeaponBaseAt(int32_t(i))->GetShotBase()->GetDamage()->SetPointLevel(levels[i]);
        if (!levels.empty())
            base->AddComponentBase(manager);
        else
            delete manager;
        WithAI(base);
        return base;
    }
    static cUnitAIComponent* AI(cEntity* entity) { return cUnitAIComponent::Of(entity); }
    // Hostile teams see each other only while detected.
    static void Detect(cEntity* entity, bool detected)
    {
        dynamic_cast<cActorEntity*>(entity)->GetDetectionState()->SetVisible(detected ? 1 : 0);
    }
    static float Round(float value, float step = 0.001f) { return std::round(value / step) * step; }

    cTestScreen m_Screen;
    cAnnouncementLog m_Said;
};
} // namespace AITest
