/*
 * Checks the rules of the effect server: which effects it admits, what one frame does to live
 * effects, events, shake and fog, and which limits its settings keep. Small test doubles count the
 * calls they get, so a test drives the server with Update and Render and then reads the counts.
 * The effects stand on the test's stack while the server holds their addresses, so they are taken
 * out before the test returns. Update is given the clock's new value, not a step.
 */
#include <gtest/gtest.h>

#include "Libs/Effects/SEPlane.h"
#include "Libs/Effects/tests/EffectsTestSupport.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/Property.h"

using namespace EffectsTest;

namespace
{
// A live effect whose frames are counted and which finishes on request.
class cCountedEffect : public cEffect
{
public:
    explicit cCountedEffect(cEffectBase* base) : cEffect(base) {}
    // Returning false ends the effect: the server takes it off the live list within the same
    // Update. The time is ignored; only the colour and intensity passed down are kept.
    bool Update(float, uint32_t color, float intensity) override
    {
        ++Updates;
        LastColor = color;
        LastIntensity = intensity;
        return !Finish;
    }
    void Render() override { ++Renders; }
    int Updates = 0;
    int Renders = 0;
    // Set by a test before Update. The frame that sees it still counts in Updates, because the
    // count goes up first.
    bool Finish = false;
    uint32_t LastColor = 0;
    float LastIntensity = 0.0f;
};

class cCountedEvent : public cEffectEvent
{
public:
    // The counter belongs to the test and must outlive the event; the test reads it without
    // touching the event it handed over.
    explicit cCountedEvent(int& fired) : Fired(fired) {}
    void Fire() override { ++Fired; }
    int& Fired;
};
} // namespace

class EffectServer : public cEffectsFixture
{
protected:
    // The default priority 1 equals the level a fresh server starts with, so such effects are
    // admitted without further setting.
    cEffectBase* Template(const char* name, int32_t priority = 1, int32_t maxNum = 0)
    {
        auto* base = new cEffectSystemBase();
        base->SetName(cString(name));
        base->SetPriority(priority);
        base->SetMaxNum(maxNum);
        m_System->AddEffectBase(base);
        return base;
    }
};

TEST_F(EffectServer, AdmitsByPriorityCountAndOnce)
{
    // Priority 2 stands above the server's level of 1, so the effect is refused and stays
    // inactive. Once the level is raised to 2 it gets in: a template's priority may equal the
    // level but not exceed it.
    cEffectBase* high = Template("High", 2);
    cCountedEffect cutScene(high);
    EXPECT_FALSE(m_System->AddEffect(&cutScene));
    EXPECT_FALSE(cutScene.IsActive());
    m_System->SetEffectPriority(2);
    EXPECT_TRUE(m_System->AddEffect(&cutScene));
    EXPECT_FALSE(m_System->AddEffect(&cutScene)); // the same effect twice
    // The refused second add must not leave a second entry behind.
    EXPECT_EQ(m_System->GetLiveEffects().GetCount(), 1);
    m_System->RemoveEffect(&cutScene);

    // At most three may live at once. The fourth is refused until effects[1] finishes in Update,
    // which brings the count from 3 to 2 and makes room for effects[3].
    cEffectBase* limited = Template("Limited", 1, 3);
    cCountedEffect effects[4] = {cCountedEffect(limited), cCountedEffect(limited), cCountedEffect(limited),
                                 cCountedEffect(limited)};
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(m_System->AddEffect(&effects[i]));
    EXPECT_FALSE(m_System->AddEffect(&effects[3]));
    EXPECT_EQ(limited->GetLiveCount(), 3);
    effects[1].Finish = true;
    m_System->Update(1.0f);
    EXPECT_EQ(limited->GetLiveCount(), 2);
    EXPECT_TRUE(m_System->AddEffect(&effects[3]));
    // The template's live count must go back to 0 as well, or its limit would go on counting
    // effects that are gone.
    m_System->RemoveAllEffects();
    EXPECT_EQ(limited->GetLiveCount(), 0);

    // A maximum of 0 means no limit, not that none may live.
    cEffectBase* open = Template("Open");
    cCountedEffect many[5] = {cCountedEffect(open), cCountedEffect(open), cCountedEffect(open), cCountedEffect(open),
                              cCountedEffect(open)};
    for (cCountedEffect& effect : many)
        EXPECT_TRUE(m_System->AddEffect(&effect));
    m_System->RemoveAllEffects();
}

// From the list a, b, c the server drops a and moves c into slot 0, which leaves c, b. In a
// forward walk slot 0 has to be looked at again after the move, or c would miss this frame; the
// counts of 1 show that it is neither skipped nor run twice.
TEST_F(EffectServer, AFinishedEffectsSlotTakesTheLastWhichStillRunsInTheSameFrame)
{
    cEffectBase* base = Template("Any");
    cCountedEffect a(base), b(base), c(base);
    for (cCountedEffect* effect : {&a, &b, &c})
        m_System->AddEffect(effect);
    a.Finish = true;
    // Set before Update so that this frame hands them to the effects. They are checked on c, the
    // one that was moved.
    m_System->SetColor(0x80FFFFFFu);
    m_System->SetIntensity(0.5f);
    m_System->Update(2.0f);
    EXPECT_EQ(a.Updates, 1);
    EXPECT_EQ(c.Updates, 1);
    EXPECT_EQ(b.Updates, 1);
    EXPECT_FALSE(a.IsActive());
    ASSERT_EQ(m_System->GetLiveEffects().GetCount(), 2);
    EXPECT_EQ(m_System->GetLiveEffects()[0], &c);
    EXPECT_EQ(m_System->GetLiveEffects()[1], &b);
    EXPECT_EQ(c.LastColor, 0x80FFFFFFu);
    EXPECT_EQ(c.LastIntensity, 0.5f);
    EXPECT_EQ(m_System->GetClock(), 2.0f);
    m_System->Render();
    EXPECT_EQ(b.Renders + c.Renders, 2);
    m_System->RemoveAllEffects();
}

// Update(3.0) on a hidden server moves the clock to 3.0 and puts the fog back to white at distance
// 0. The effect is neither updated nor drawn, and the event stays unfired although its time, 0.5,
// has passed.
TEST_F(EffectServer, HiddenItTouchesNoEffectButStillTakesTheTimeAndResetsTheFog)
{
    cEffectBase* base = Template("Any");
    cCountedEffect effect(base);
    m_System->AddEffect(&effect);
    int fired = 0;
    auto* event = new cCountedEvent(fired);
    event->TriggerTime = 0.5f;
    m_System->AddEffectEvent(event);
    // Requested before the hidden frame so that there is fog to clear.
    m_System->AddFogRequest(100.0f, 0xFF102030u, 1.0f);
    m_System->SetVisible(false);
    m_System->Update(3.0f);
    m_System->Render();
    EXPECT_EQ(effect.Updates + effect.Renders, 0);
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(m_System->GetClock(), 3.0f);
    EXPECT_EQ(m_System->GetFogColor(), 0xFFFFFFFFu);
    EXPECT_EQ(m_System->GetFogDistance(), 0.0f);
    EXPECT_EQ(m_System->GetUpdateCount(), 0);
    m_System->RemoveAllEffects();
}

// The events arrive out of order, at 1.0, 2.0 and 1.5. Clock 1.75 fires those of 1.0 and 1.5 and
// leaves the one at 2.0 in the list; clock 2.5 fires that one. A fired event leaves the list, so
// it cannot fire again.
TEST_F(EffectServer, EventsFireOnceTheirTimeLiesStrictlyBeforeTheClock)
{
    int fired = 0;
    for (float when : {1.0f, 2.0f, 1.5f})
    {
        auto* event = new cCountedEvent(fired);
        event->TriggerTime = when;
        m_System->AddEffectEvent(event);
    }
    m_System->Update(1.0f);
    EXPECT_EQ(fired, 0); // not before 1.0 strictly
    m_System->Update(1.75f);
    EXPECT_EQ(fired, 2);
    EXPECT_EQ(m_System->GetEffectEventCount(), 1);
    m_System->Update(2.5f);
    EXPECT_EQ(fired, 3);
    EXPECT_EQ(m_System->GetEffectEventCount(), 0);
}

TEST_F(EffectServer, ShakeAndFogBlendAsRequested)
{
    // Offers are merged axis by axis and the larger in size wins with its sign: x keeps -1.0 over
    // 0.5, y keeps -2.0 over 1.0. A sum would give -0.5 and -1.0.
    m_System->OfferCameraShake(tVec3(0.5f, -2.0f, 0.0f));
    m_System->OfferCameraShake(tVec3(-1.0f, 1.0f, 0.0f));
    EXPECT_EQ(m_System->TakeCameraShake(), tVec3(-1.0f, -2.0f, 0.0f));
    // Taking the shake also clears it.
    EXPECT_EQ(m_System->TakeCameraShake(), tVec3(0.0f, 0.0f, 0.0f));

    // The distance is divided by the weight: 100 at weight 0.5 gives 200, so weaker fog lies
    // farther off. The colour of a first request is taken whole, not mixed with the white default.
    m_System->AddFogRequest(100.0f, 0xFF204060u, 0.5f);
    EXPECT_EQ(m_System->GetFogDistance(), 200.0f);
    EXPECT_EQ(m_System->GetFogColor(), 0xFF204060u);
    // Full weight replaces what stood before; nothing of the first request's colour is left.
    m_System->AddFogRequest(100.0f, 0xFF0000FFu, 1.0f);
    EXPECT_EQ(m_System->GetFogDistance(), 100.0f);
    EXPECT_EQ(m_System->GetFogColor(), 0xFF0000FFu);
    // Weight 0 must change nothing, although 50 is nearer than 100, and must not end in a division
    // by zero.
    m_System->AddFogRequest(50.0f, 0xFFFFFFFFu, 0.0f);
    EXPECT_EQ(m_System->GetFogDistance(), 100.0f);
    EXPECT_EQ(m_System->GetFogStart(), 0u);
}

// Covers a fresh server's values, then the limits: a negative priority becomes 0, and the particle
// detail is held between 0 and 1, so 1.7 gives 1.0 and -0.2 gives 0.0.
TEST_F(EffectServer, SettingsKeepTheirLimits)
{
    EXPECT_EQ(m_System->GetEffectPriority(), 1);
    EXPECT_EQ(m_System->GetParticleDetail(), 1.0f);
    EXPECT_TRUE(m_System->GetVisible());
    EXPECT_EQ(m_System->GetIntensity(), 1.0f);
    EXPECT_EQ(m_System->GetColor(), 0xFFFFFFFFu);
    m_System->SetEffectPriority(-5);
    EXPECT_EQ(m_System->GetEffectPriority(), 0);
    m_System->SetParticleDetail(1.7f);
    EXPECT_EQ(m_System->GetParticleDetail(), 1.0f);
    m_System->SetParticleDetail(-0.2f);
    EXPECT_EQ(m_System->GetParticleDetail(), 0.0f);
    // Reads the template list through its reflected property, which must be found under this exact
    // name; the count is 0 because this test registers no template.
    EXPECT_EQ(cEffectSystem::GetClassDescriptor()->FindProperty("EffectBases")->GetCount(m_System), 0);
}

TEST_F(EffectServer, FindsTemplatesWithoutRegardToCaseAndNothingElse)
{
    cEffectBase* dust = Template("Dust");
    EXPECT_EQ(m_System->FindEffectBase(cString("DUST")), dust);
    // An unknown name gives null and adds nothing, so the count below stays at 1.
    EXPECT_EQ(m_System->FindEffectBase(cString("Nowhere")), nullptr);
    EXPECT_EQ(m_System->GetEffectBaseCount(), 1);
}

// Each class must have the id right after the one before it in the list. A class put in between or
// left out breaks the chain there, and the failure message names the place.
TEST_F(EffectServer, TheClassesKeepTheirOrderOfIds)
{
    // Appended in this order after the engine's classes; a change here moves every later id.
    const char* const names[] = {"cEffectSystem",          "cEffectTexture",        "cSubEffectBase",
                                 "cSubEffect",             "cSEBImpact",            "cSEBPlane",
                                 "cSEBSprite",             "cSEBFastEmitterCylinder", "cSEBFastEmitterSpray",
                                 "cSEBFastEmitterSphere", "cSEBLine",              "cSEBLight",
                                 "cSEBCameraShake",       "cSEBFogSphere",         "cSEEventParam",
                                 "cSEBEvent",             "cSEBModel",             "cSEBMultiSubEffect",
                                 "cMultiEffectEnum",      "cSEBMultiEffect",       "cSEBParticle",
                                 "cSEBPEmitter",          "cSEBPEmitterKind",      "cSEBPModifier",
                                 "cSEBPAction",           "cSEBPPrimitive",        "cSEPPrimitives",
                                 "cSEPAction",            "cSEPModifier",          "cSEPEmitter",
                                 "cSEBPPPlane",           "cSEPPPlanes",           "cSEBPPLine",
                                 "cSEPPLines",            "cSEBPPSprite",          "cSEPPSprites",
                                 "cSEBPESpray",           "cSEPESpray",            "cSEBPESphere",
                                 "cSEPESphere",           "cSEBPESpaceCylinder",   "cSEPESpaceCylinder",
                                 "cSEBPESpaceSphere",     "cSEPESpaceSphere",      "cSEBPESpaceCube",
                                 "cSEPESpaceCube",        "cSEBPEPlane",           "cSEPEPlane",
                                 "cSEBPECylinder",        "cSEPECylinder",         "cSEBPECircle",
                                 "cSEPECircle",
                                 "cSEBPMGravity", "cSEPMGravity", "cSEBPMWind", "cSEPMWind", "cSEBPMFriction", "cSEPMFriction", "cSEBPMVacuum", "cSEPMVacuum", "cSEBPMVentilator", "cSEPMVentilator", "cSEBPMMotor", "cSEPMMotor", "cSEBPMColorSet", "cSEPMColorSet", "cSEBPMAlphaByDistance", "cSEPMAlphaByDistance", "cSEBPMAlphaByVelocity", "cSEPMAlphaByVelocity", "cSEBPMRollByVelocity", "cSEPMRollByVelocity", "cSEBPMMoveWithEmitter", "cSEPMMoveWithEmitter",
                                 "cSEBPMTurbulance", "cSEPMTurbulance", "cSEBPMWave", "cSEPMWave", "cSEBPMFrameCube",
                                 "cSEPMFrameCube", "cSEBSoundFile", "cSEBSound", "cSEBBox", "cSEBox", "cSEBShockWave",
                                 "cSEShockWave", "cEffectPreview",
                                 "cSEBPPSubEffect", "cSEPPSubEffects", "cSEBPPEmitter", "cSEPPEmitters", "cSEBPPEffect",
                                 "cSEPPEffects", "cSEBPPModel", "cSEPPModels", "cSEBPEDustCircle", "cSEPEDustCircle",
                                 "cSEBPEDustPlane", "cSEPEDustPlane", "cSEBPEDustPoint", "cSEPEDustPoint",
                                 "cSEBPEModel", "cSEPEModel"};
    // The first id is only a starting point, so the whole block may begin at any value.
    uint32_t previous = cClassRegistry::FindClass(cString(names[0]))->GetClassId();
    for (size_t i = 1; i < sizeof(names) / sizeof(names[0]); ++i)
    {
        const cClassDescriptor* descriptor = cClassRegistry::FindClass(cString(names[i]));
        // Stops here when a class is missing, because its id is read next.
        ASSERT_NE(descriptor, nullptr) << names[i];
        EXPECT_EQ(descriptor->GetClassId(), previous + 1) << names[i];
        previous = descriptor->GetClassId();
    }
    // This class is not part of the block; it only has to come somewhere before it.
    EXPECT_LT(cEffectBase::GetClassDescriptor()->GetClassId(), cEffectSystem::GetClassDescriptor()->GetClassId());
}
