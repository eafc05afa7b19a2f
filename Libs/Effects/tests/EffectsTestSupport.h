// A fresh framework server for each test, and small builders of templates.
#pragma once

#include <gtest/gtest.h>

#include "Libs/Effects/EffectSystem.h"
#include "Libs/Effects/EffectsClassRegistration.h"
#include "Libs/Effects/SubEffect.h"
#include "Libs/Objects/Random.h"

namespace EffectsTest
{
class cEffectsFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InstallEffectSystem();
        m_System = cEffectSystem::GetSystem();
        SeedAllRandom(7);
    }
    void TearDown() override
    {
        cEffectServer::SetInstance(nullptr);
        cEffectBase::SetMaker(nullptr);
    }

    // A template of the server with one part of class T; the part is returned.
    template <typename T>
    T* AddTemplateWith(cEffectSystemBase*& effectBase, const char* name = "Test")
    {
        effectBase = new cEffectSystemBase();
        effectBase->SetName(cString(name));
        m_System->AddEffectBase(effectBase);
        auto* part = new T();
        effectBase->AddSubEffectBase(part, -1);
        return part;
    }

    // A live effect of the template, admitted and started at the time.
    cEffectSystemEffect* StartEffect(cEffectBase* effectBase, float time = 0.0f)
    {
        auto* effect = static_cast<cEffectSystemEffect*>(effectBase->CreateEffect());
        m_System->AddEffect(effect);
        effect->Reset();
        effect->Start(time);
        return effect;
    }

    cEffectSystem* m_System = nullptr;
};

// Ends a reflected object (templates are heap objects ended by Destroy), for std::unique_ptr.
struct cDestroyObject
{
    void operator()(cObject* object) const { object->Destroy(); }
};

// A translation to (x, y, z).
inline tMatrix4 At(float x, float y, float z)
{
    tMatrix4 m = tMatrix4::Identity;
    m.m[12] = x;
    m.m[13] = y;
    m.m[14] = z;
    return m;
}

template <typename K>
void SetKeys(K& keyed, std::initializer_list<typename K::KeyFrame> keys)
{
    keyed.Keys.SetCount(0);
    for (const auto& key : keys)
        keyed.Keys.Add(key);
}
} // namespace EffectsTest
