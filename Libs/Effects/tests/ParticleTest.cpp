/*
 * Checks how a live particle part turns a frame into emitter steps, births, deaths, motion and
 * drawing. Template() puts a template with one emitter on the server and Live() starts an effect
 * from it; Update on the live part then reaches the emitter, whose recording action and primitive
 * keep what they were given for the checks. The log and the frame lists are shared between
 * effects, so tests clear them or destroy their effects in a set order. Further tests take the
 * small calculation functions, the curves, the class descriptors and a round trip through a file.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "Libs/Effects/Particle.h"
#include "Libs/Effects/tests/EffectsTestSupport.h"
#include "Libs/Effects/tests/ParticleTestSupport.h"
#include "Libs/Objects/ClassRegistry.h"
#include "Libs/Objects/Random.h"
#include "Libs/Scene/TCamera.h"

using namespace EffectsTest;
using namespace ParticleTest;

// The recording kinds need Creatable descriptors of their own so that they can be made by class
// name when a template file is read back in the last test. The emitter kind also takes over the
// shared property descriptions, without which its settings would not be stored.
QV_DEFINE_DESCRIPTOR(cTestEmitterBase, cSEBPEmitterKind, Creatable,
                     [](cClassDescriptor& descriptor) { cSEBPEmitterKind::DescribeShared(descriptor); })
QV_DEFINE_DESCRIPTOR(cRecordingActionBase, cSEBPAction, Creatable)
QV_DEFINE_DESCRIPTOR(cRecordingModifierBase, cSEBPModifier, Creatable)
QV_DEFINE_DESCRIPTOR(cRecordingPrimitiveBase, cSEBPPrimitive, Creatable)

namespace
{
// A pure translation: elements 12 to 14 hold the position and the rest stays identity.
tMatrix4 At(const tVec3& p)
{
    tMatrix4 m = tMatrix4::Identity;
    m.m[12] = p.x;
    m.m[13] = p.y;
    m.m[14] = p.z;
    return m;
}
} // namespace

// Keeps the templates in m_Bases and the started effects in m_Live, in the order they were made,
// so that tests can start a template by index and the tear-down can find each effect.
class ParticleSubEffects : public cEffectsFixture
{
protected:
    void SetUp() override
    {
        cEffectsFixture::SetUp();
        RegisterTestClasses();
        // The log outlives a single test, so entries of an earlier one would otherwise be counted
        // here.
        Log().clear();
    }
    void TearDown() override
    {
        // Effects go before the base fixture takes the server down. A test that destroys an effect
        // itself must clear it from m_Live, or it would be destroyed twice here.
        for (cEffectSystemEffect* effect : m_Live)
        {
            m_System->RemoveEffect(effect);
            effect->Destroy();
        }
        cEffectsFixture::TearDown();
    }

    // A template "name" with one particle part holding one test emitter (with a recording action and
    // primitive); its effect lasts one second so that normalised and seconds agree.
    cSEBParticle* Template(const char* name, cTestEmitterBase*& emitter)
    {
        cEffectSystemBase* base = nullptr;
        cSEBParticle* particle = AddTemplateWith<cSEBParticle>(base, name);
        // Both bounds are equal, so the duration drawn for an effect is fixed.
        base->SetDuration({1.0f, 1.0f});
        emitter = new cTestEmitterBase();
        emitter->SetName(cString(name));
        emitter->InsertActionBase(new cRecordingActionBase(), -1);
        // The template takes over the primitive, action and emitter made here; the emitter pointer
        // handed back to the test is valid as long as the template is.
        emitter->SetPrimitiveBase(new cRecordingPrimitiveBase());
        particle->InsertEmitterBase(emitter, -1);
        m_Bases.push_back(base);
        return particle;
    }
    // Without an index it starts the template made last. The returned part belongs to the effect,
    // which stays in m_Live until the tear-down.
    cSEParticle* Live(int index = -1)
    {
        cEffectSystemEffect* effect = StartEffect(m_Bases[index < 0 ? m_Bases.size() - 1 : size_t(index)]);
        m_Live.push_back(effect);
        return static_cast<cSEParticle*>(effect->GetSubEffectAt(0));
    }
    static cSEPEmitter& EmitterOf(cSEParticle* live) { return *live->Emitters[0]; }
    // Valid for emitters built by Template, whose first action is the recording one; PrimitiveOf
    // relies on the same set-up for the primitive.
    static cRecordingAction& ActionOf(cSEParticle* live)
    {
        return *static_cast<cRecordingAction*>(live->Emitters[0]->Actions[0]);
    }
    static cRecordingPrimitive& PrimitiveOf(cSEParticle* live)
    {
        return *static_cast<cRecordingPrimitive*>(live->Emitters[0]->Primitive);
    }

    std::vector<cEffectBase*> m_Bases;
    std::vector<cEffectSystemEffect*> m_Live;
};

// A part with a time quantum runs several emitter steps per frame, so the outcome depends less on
// the frame rate. Each step has its own age, counted back from the age of the frame.
TEST_F(ParticleSubEffects, FixedStepsSplitTheFrameIntoQuantaEndingWithTheRemainder)
{
    struct Case
    {
        const char* what;
        float quantum, dt;
        bool preview;
        std::vector<std::pair<float, float>> steps; // (age, dt), the frame's age being 10
    };
    // With n whole quanta, the steps run at age 10 minus n, n - 1 and so on quanta, and the
    // remainder runs at 10 itself. For 0.25 by 0.1 that is 9.8, 9.9 and then 0.05 at 10. For 0.75
    // by 0.25 nothing remains, so the last step is at 9.75. A negative quantum means a single
    // step, and a dt of NaN becomes a step of 0.
    const Case cases[] = {
        {"one step by default", -1.0f, 0.25f, false, {{10.0f, 0.25f}}},
        {"0.25 by 0.1", 0.1f, 0.25f, false, {{9.8f, 0.1f}, {9.9f, 0.1f}, {10.0f, 0.05f}}},
        {"three whole quanta", 0.25f, 0.75f, false, {{9.25f, 0.25f}, {9.5f, 0.25f}, {9.75f, 0.25f}}},
        {"dt below the quantum", 0.5f, 0.25f, false, {{10.0f, 0.25f}}},
        {"preview ignores the quantum", 0.1f, 0.25f, true, {{10.0f, 0.25f}}},
        {"a step that is no number", 0.1f, NAN, false, {{10.0f, 0.0f}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        cTestEmitterBase* emitter = nullptr;
        // The case text doubles as the template name, which keeps the names on the server
        // distinct.
        Template(c.what, emitter)->SetTimeQuantum(c.quantum);
        cSEParticle* live = Live();
        m_System->SetEditorMode(c.preview);
        live->Update(10.0f, c.dt, 0.5f, c.dt, tMatrix4::Identity, 0xFFFFFFFFu, 1.0f);
        // Switched back before the assertion below, which can leave the test early and would
        // otherwise skip it.
        m_System->SetEditorMode(false);
        const auto& steps = ActionOf(live).Steps;
        ASSERT_EQ(steps.size(), c.steps.size());
        for (size_t i = 0; i < steps.size(); ++i)
        {
            EXPECT_NEAR(steps[i].Age, c.steps[i].first, 1e-5f) << i;
            EXPECT_NEAR(steps[i].Dt, c.steps[i].second, 1e-5f) << i;
        }
    }
}

// In this case the step covers dt in seconds divided by the duration, instead of the du that was
// passed in.
TEST_F(ParticleSubEffects, DtBelowTheQuantumMovesUBackToTheStepsShare)
{
    cTestEmitterBase* emitter = nullptr;
    Template("e", emitter)->SetTimeQuantum(0.5f);
    m_Bases.back()->SetDuration({2.0f, 2.0f});
    cSEParticle* live = Live();
    // The duration is 2, so dt 0.25 is a share of 0.125. The frame began at u 0.5 - 0.2 = 0.3, and
    // the step ends at 0.3 + 0.125 = 0.425.
    live->Update(10.0f, 0.25f, 0.5f, 0.2f, tMatrix4::Identity, 0xFFFFFFFFu, 1.0f);
    const auto& step = ActionOf(live).Steps.at(0);
    EXPECT_NEAR(step.U, 0.5f - (0.2f - 0.25f / 2.0f), 1e-6f);
    EXPECT_NEAR(step.Du, 0.125f, 1e-6f);
}

// Ten seconds by a millionth would be ten million steps. The limit allows 64 quanta and one final
// step, which takes the remaining 9.999936 seconds, so no time is lost.
TEST_F(ParticleSubEffects, ATinyQuantumAgainstALongFrameIsHeldTo64SubSteps)
{
    cTestEmitterBase* emitter = nullptr;
    Template("e", emitter)->SetTimeQuantum(1e-6f);
    cSEParticle* live = Live();
    live->Update(10.0f, 10.0f, 0.5f, 0.1f, tMatrix4::Identity, 0xFFFFFFFFu, 1.0f);
    const auto& steps = ActionOf(live).Steps;
    ASSERT_EQ(steps.size(), size_t(::Particles::kMaxSubSteps + 1));
    EXPECT_GT(steps.back().Dt, 9.0f); // the rest joins the final step
}

// Global modifiers act on emitters of other effects too, and neither side knows which effect
// updates first. Whichever comes later has to find the earlier one in the shared frame lists, and
// each pair must still act just once.
TEST_F(ParticleSubEffects, EachGlobalPairingActsOnceInEitherOrderAndNeverOnLocalOnlyEmitters)
{
    for (bool reversed : {false, true})
    {
        SCOPED_TRACE(reversed ? "B first" : "A first");
        Log().clear();
        // Live() takes an index, so the templates of the previous pass must be gone from the list.
        // They are still on the server, hence the different names for the second pass.
        m_Bases.clear();
        cTestEmitterBase* ea = nullptr;
        cTestEmitterBase* eb = nullptr;
        cSEBParticle* a = Template(reversed ? "A2" : "A", ea);
        cSEBParticle* b = Template(reversed ? "B2" : "B", eb);
        ea->SetName(cString("ea"));
        eb->SetName(cString("eb"));
        ea->SetOnlyLocalModifiers(false);
        eb->SetOnlyLocalModifiers(false);
        // This emitter keeps the default setting and only takes local modifiers. Its name must not
        // appear in the log.
        auto* local = new cTestEmitterBase();
        local->SetName(cString("local-only"));
        a->InsertEmitterBase(local, -1);
        for (auto [part, name] : {std::pair{a, "ga"}, std::pair{b, "gb"}})
        {
            auto* g = new cRecordingModifierBase();
            g->SetName(cString(name));
            part->InsertGlobalModifierBase(g, -1);
        }
        // The frame lists are kept per frame of the server, so a new time is needed before the
        // parts register in them again.
        m_System->Update(float(reversed) + 1.0f); // a new frame of the server
        cSEParticle* la = Live(0);
        cSEParticle* lb = Live(1);
        for (cSEParticle* live : reversed ? std::vector{lb, la} : std::vector{la, lb})
            live->Update(1.0f, 0.1f, 0.5f, 0.1f, tMatrix4::Identity, 0xFFFFFFFFu, 1.0f);
        std::vector<std::string> seen = Log();
        // The order of the pairs depends on which part updated first, so it is sorted away.
        // Duplicates stay in the list and would still make the comparison fail.
        std::sort(seen.begin(), seen.end());
        EXPECT_EQ(seen, (std::vector<std::string>{"ga x ea", "ga x eb", "gb x ea", "gb x eb"}));
        // Destroyed inside the loop so that the next pass starts without these emitters and Live()
        // indices stay simple; the list is cleared so that TearDown does not destroy them again.
        for (cEffectSystemEffect* effect : m_Live)
        {
            m_System->RemoveEffect(effect);
            effect->Destroy();
        }
        m_Live.clear();
    }
}

// The frame lists hold plain pointers into live effects. An effect that dies in the middle of a
// frame has to take its entries out, or the next part to update would pair with freed objects.
TEST_F(ParticleSubEffects, ALiveEffectDestroyedMidFrameLeavesNothingInTheFrameLists)
{
    cTestEmitterBase* ea = nullptr;
    cSEBParticle* a = Template("A", ea);
    ea->SetOnlyLocalModifiers(false);
    auto* g = new cRecordingModifierBase();
    g->SetName(cString("g"));
    a->InsertGlobalModifierBase(g, -1);
    cSEParticle* live = Live();
    live->Update(1.0f, 0.1f, 0.5f, 0.1f, tMatrix4::Identity, 0xFFFFFFFFu, 1.0f);
    // Shows that the update did register both, since otherwise the zeros below would prove
    // nothing.
    ASSERT_EQ(cSEParticle::FrameEmitters().GetCount(), 1);
    ASSERT_EQ(cSEParticle::FrameGlobalModifiers().GetCount(), 1);
    m_System->RemoveEffect(m_Live.back());
    m_Live.back()->Destroy();
    m_Live.clear();
    EXPECT_EQ(cSEParticle::FrameEmitters().GetCount(), 0);
    EXPECT_EQ(cSEParticle::FrameGlobalModifiers().GetCount(), 0);
}

// Switching the template off takes effect on running effects at once. The live emitter keeps its
// state and is neither stepped nor drawn.
TEST_F(ParticleSubEffects, AnInactiveEmitterIsFrozenAndUndrawnThenContinues)
{
    cTestEmitterBase* emitter = nullptr;
    Template("e", emitter);
    cSEParticle* live = Live();
    live->Update(1.0f, 0.1f, 0.1f, 0.1f, tMatrix4::Identity, 0xFFFFFFFFu, 1.0f);
    const float time = EmitterOf(live).Time;
    emitter->SetActive(false);
    live->Update(1.1f, 0.1f, 0.2f, 0.1f, tMatrix4::Identity, 0xFFFFFFFFu, 1.0f);
    live->Render();
    EXPECT_EQ(EmitterOf(live).Time, time);
    EXPECT_EQ(PrimitiveOf(live).Draws, 0);
    emitter->SetActive(true);
    live->Update(1.2f, 0.1f, 0.3f, 0.1f, tMatrix4::Identity, 0xFFFFFFFFu, 1.0f);
    live->Render();
    // One step later and not two: the frame spent inactive is not made up for.
    EXPECT_FLOAT_EQ(EmitterOf(live).Time, time + 0.1f);
    EXPECT_EQ(PrimitiveOf(live).Draws, 1);
}

// An effect draws its random numbers from a sequence that a reset restarts. Other code that uses
// random numbers in between must not change what its particles look like.
TEST_F(ParticleSubEffects, ALiveEffectRepeatsItsParticlesWhateverElseDrawsInBetween)
{
    cTestEmitterBase* emitter = nullptr;
    Template("e", emitter)->InsertLocalModifierBase(new cRecordingModifierBase(), -1);
    cSEParticle* live = Live();
    const auto run = [&](bool drawsBetween) {
        // Both runs have to start from the same state, and the reset is what puts the random
        // sequence back to its beginning.
        live->DoReset();
        std::vector<float> rolls;
        for (int frame = 0; frame < 3; ++frame)
        {
            EmitterOf(live).Particles.SetCount(0); // every frame births anew
            live->Update(1.0f, 0.1f, 0.1f * float(frame), 0.1f, tMatrix4::Identity, 0xFFFFFFFFu, 1.0f);
            // The sum is a fingerprint of the random values of a birth, so a change in one of them
            // shows up in the comparison.
            for (const cParticle& p : EmitterOf(live).Particles)
                rolls.push_back(p.Roll.x + p.Mass + p.LifeTime);
            if (drawsBetween)
                for (int i = 0; i < 7; ++i)
                    GetRandomInt(0, 0, 32767);
        }
        return rolls;
    };
    const std::vector<float> quiet = run(false);
    // Three frames with ten births each. Entries 0 and 10 are the first births of two frames, and
    // they differ because the sequence runs on between frames.
    ASSERT_EQ(quiet.size(), 30u);
    EXPECT_NE(quiet[0], quiet[10]);
    EXPECT_EQ(run(true), quiet);
}

// Deaths are passed to the primitive one by one, each with the index in the array as already
// compacted. The primitive keeps a record per particle and would remove the wrong one if it were
// given the original indices.
TEST_F(ParticleSubEffects, TheDeathPassRunsBeforeBirthsAndReportsCompactedIndices)
{
    cTestEmitterBase* emitter = nullptr;
    Template("e", emitter);
    SetKeys(emitter->GetDurationFactor(), {{0.0f, 0.0f}}); // lives of 0
    cSEParticle* live = Live();
    cSEPEmitter& e = EmitterOf(live);
    e.Update(0.0f, 0.1f, 0.1f, 0.1f, tMatrix4::Identity, 0xFFFFFFFFu, 1.0f);
    ASSERT_EQ(e.Particles.GetCount(), 10);
    EXPECT_EQ(e.Particles[0].LifeTime, 0.0f);
    // Drawing is what makes the primitive take in the new particles, so it has ten entries to
    // compare with afterwards.
    e.Draw();
    EXPECT_EQ(PrimitiveOf(live).Entries.size(), 10u);
    // A density of 0 stops births, so from here on the particle count changes through deaths
    // alone.
    SetKeys(emitter->GetDensity(), {{0.0f, 0.0f}});
    e.Update(0.1f, 0.0f, 0.1f, 0.0f, tMatrix4::Identity, 0xFFFFFFFFu, 1.0f);
    EXPECT_EQ(e.Particles.GetCount(), 10) << "a life of 0 lasts until time moves on";

    // Five particles are kept and two of them, 1 and 3, are given a life of 0 so that they die as
    // soon as u moves past their birth.
    for (int32_t i = 0; i < 5; ++i)
        e.Particles[i].LifeTime = (i == 1 || i == 3) ? 0.0f : 1.0f;
    e.Particles.SetCount(5);
    // The primitive's entries are cut to the same five by hand, as its records must match the
    // particles one to one before the next death pass.
    PrimitiveOf(live).Entries.resize(5);
    PrimitiveOf(live).Removed.clear();
    e.Update(0.2f, 0.1f, 0.2f, 0.1f, tMatrix4::Identity, 0xFFFFFFFFu, 1.0f);
    // Particle 1 goes first, which moves particle 3 to index 2, so the reported indices are 1 and
    // 2.
    EXPECT_EQ(PrimitiveOf(live).Removed, (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(e.Particles.GetCount(), 3);
    EXPECT_EQ(PrimitiveOf(live).Entries.size(), 3u);
}

// The first half checks one step of motion for two hand-made particles, the second how the
// distance between camera and emitter lowers the intensity.
TEST_F(ParticleSubEffects, ForcesIntegrateByMassAndTheDistanceFadesTheIntensity)
{
    cTestEmitterBase* emitter = nullptr;
    Template("e", emitter);
    SetKeys(emitter->GetDensity(), {{0.0f, 0.0f}});
    cSEParticle* live = Live();
    cSEPEmitter& e = EmitterOf(live);
    cParticle p;
    p.Mass = 2.0f;
    p.LifeTime = 1.0f;
    p.Force = tVec3(1.0f, 0.0f, 0.0f);
    e.Particles.Add(p);
    // The same local particle is reused, so the second one still carries the force of the first
    // and shows that it has no effect without mass.
    p.Mass = 0.0f;
    p.Velocity = tVec3(0.0f, 1.0f, 0.0f);
    e.Particles.Add(p);
    e.Update(0.0f, 0.5f, 0.1f, 0.1f, tMatrix4::Identity, 0xFFFFFFFFu, 1.0f);
    EXPECT_EQ(e.Particles[0].Velocity, tVec3(5.0f, 0.0f, 0.0f));
    // The position moves by the velocity already changed in this step: 5 times dt 0.5 gives 2.5.
    // The force is cleared afterwards, so it has to be applied again for each step.
    EXPECT_EQ(e.Particles[0].Position, tVec3(2.5f, 0.0f, 0.0f));
    EXPECT_EQ(e.Particles[0].Force, tVec3(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(e.Particles[1].Velocity, tVec3(0.0f, 1.0f, 0.0f)) << "mass 0 ignores forces";

    tRefPtr<cTCamera> camera = new cTCamera();
    m_System->SetCamera(camera);
    emitter->SetLODFar(100.0f);
    // The intensity falls in a straight line to 0 at the far distance: 1 - 25 / 100 = 0.75. Beyond
    // it the value is held at 0 and does not turn negative.
    for (auto [distance, expected] : {std::pair{25.0f, 0.75f}, {100.0f, 0.0f}, {150.0f, 0.0f}})
    {
        camera->SetLocalMatrix(At(tVec3(distance, 0.0f, 0.0f)));
        e.Update(0.0f, 0.1f, 0.1f, 0.0f, tMatrix4::Identity, 0xFFFFFFFFu, 1.0f);
        EXPECT_NEAR(e.LastIntensity, expected, 1e-6f) << distance;
    }
    // The server gives up the camera again, so that no later update in this test's tear-down
    // measures a distance to it.
    m_System->SetCamera(tRefPtr<cTCamera>());
}

// Particles in the world frame must not turn with their effect but still follow its place and
// size. Mode 1 strips the rotation, while mode 0 hands the matrix through with it.
TEST_F(ParticleSubEffects, TheWorldFrameKeepsPlaceAndScaleButNotTheTurn)
{
    tMatrix4 m = tMatrix4::FromEulerAngles(tVec3(0.0f, 0.0f, 90.0f * SubEffects::kDegreesToRadians));
    // Scales the three axis rows. The translation is set afterwards so that it is not doubled too.
    for (int32_t i = 0; i < 12; ++i)
        m.m[i] *= 2.0f;
    m.m[15] = 1.0f;
    m.m[12] = 1.0f;
    m.m[13] = 2.0f;
    m.m[14] = 3.0f;
    const tMatrix4 f = ::Particles::ReferenceFrame(1, m);
    tMatrix4 expected = At(tVec3(1.0f, 2.0f, 3.0f));
    // Each axis row has length 2, so without the turn it leaves 2 on the diagonal and 0 elsewhere.
    expected.m[0] = expected.m[5] = expected.m[10] = 2.0f;
    for (int32_t i = 0; i < 16; ++i)
        EXPECT_NEAR(f.m[i], expected.m[i], 1e-5f) << i;
    const tMatrix4 local = ::Particles::ReferenceFrame(0, m);
    EXPECT_EQ(local.m[1], m.m[1]);
}

// The births in one update are Num, here 10, times the density in percent and the intensity,
// rounded down and never above Num.
TEST_F(ParticleSubEffects, EmissionCountsLivesAndThePathOfBirths)
{
    struct Case
    {
        const char* what;
        float density, intensity, u;
        tVec2 duration;
        int expected;
    };
    // With 10 particles a density of 55 gives 5.5, so 5 are born. An intensity of 3 would give 30
    // and is held to 10. For bounds of 0.5, u 0.5 itself still bears and 0.51 does not.
    const Case cases[] = {
        {"density 100", 100.0f, 1.0f, 0.1f, {0.5f, 0.5f}, 10},
        {"density 50", 50.0f, 1.0f, 0.1f, {0.5f, 0.5f}, 5},
        {"density 55 rounds down", 55.0f, 1.0f, 0.1f, {0.5f, 0.5f}, 5},
        {"intensity 0", 100.0f, 0.0f, 0.1f, {0.5f, 0.5f}, 0},
        {"intensity 3 is held to Num", 100.0f, 3.0f, 0.1f, {0.5f, 0.5f}, 10},
        {"births up to u = 0.5", 100.0f, 1.0f, 0.5f, {0.5f, 0.5f}, 10},
        {"none after it", 100.0f, 1.0f, 0.51f, {0.5f, 0.5f}, 0},
        {"the smaller bound is tested", 100.0f, 1.0f, 0.7f, {0.8f, 0.2f}, 10},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        cTestEmitterBase* emitter = nullptr;
        Template(c.what, emitter);
        SetKeys(emitter->GetDensity(), {{0.0f, c.density}});
        emitter->SetDuration(c.duration);
        cSEParticle* live = Live();
        // With dt and du at 0 nothing ages or moves, so the count after the update is that of the
        // births.
        EmitterOf(live).Update(0.0f, 0.0f, c.u, 0.0f, tMatrix4::Identity, 0xFFFFFFFFu, c.intensity);
        ASSERT_EQ(EmitterOf(live).Particles.GetCount(), c.expected);
        for (const cParticle& p : EmitterOf(live).Particles)
        {
            // No particle may outlive its effect: born at u 0.1 it can live 0.9 at most. The small
            // tolerance allows for rounding.
            EXPECT_LE(p.LifeTime, 1.0f - c.u + 1e-6f);
            EXPECT_EQ(p.Color, 0xFF00FF00u) << "OnBirth sees each record before it is stored";
        }
        EXPECT_EQ(ActionOf(live).Births, c.expected);
    }
}

// A fast emitter would otherwise drop its particles in one heap per frame. The births of a step
// are spread along the way it covered since the last one.
TEST_F(ParticleSubEffects, TenBirthsSpreadFromThePresentPositionBackToThePrevious)
{
    cTestEmitterBase* emitter = nullptr;
    Template("e", emitter);
    cSEParticle* live = Live();
    cSEPEmitter& e = EmitterOf(live);
    const tVec3 a(0.0f, 0.0f, 0.0f);
    const tVec3 b(10.0f, 20.0f, 0.0f);
    // The intensity 0 bears nothing, but the update still stores the position, which the next one
    // needs as the start of the path.
    e.Update(0.0f, 0.1f, 0.1f, 0.0f, At(a), 0xFFFFFFFFu, 0.0f);
    ASSERT_EQ(e.Particles.GetCount(), 0);
    e.Update(0.1f, 0.1f, 0.1f, 0.0f, At(b), 0xFFFFFFFFu, 1.0f);
    ASSERT_EQ(e.Particles.GetCount(), 10);
    for (int32_t i = 0; i < 10; ++i)
    {
        // Birth 0 lies at b, (10, 20), birth 5 halfway at (5, 10) and birth 9 at (1, 2). The old
        // position itself is left out, as the births of the step before began there.
        const tVec3 want = b + (a - b) * (float(i) / 10.0f);
        EXPECT_NEAR(e.Particles[i].Position.x, want.x, 1e-4f) << i;
        EXPECT_NEAR(e.Particles[i].Position.y, want.y, 1e-4f) << i;
    }
    // The velocity is the way covered divided by dt: 10 / 0.1 = 100 and 20 / 0.1 = 200.
    EXPECT_EQ(e.Velocity, tVec3(100.0f, 200.0f, 0.0f));
}

// One random fraction serves the three axes of a roll, so they stay in proportion: where x gets a
// quarter of 360, z gets a quarter of 180.
TEST_F(ParticleSubEffects, RollsMoveTogetherAndLerpFollowsTheDrawFraction)
{
    cTestEmitterBase* emitter = nullptr;
    Template("e", emitter);
    emitter->SetMinRollStart(tVec3(0.0f, 0.0f, 0.0f));
    emitter->SetMaxRollStart(tVec3(360.0f, 0.0f, 180.0f));
    cSEParticle* live = Live();
    EmitterOf(live).Update(0.0f, 0.0f, 0.1f, 0.0f, tMatrix4::Identity, 0xFFFFFFFFu, 1.0f);
    for (const cParticle& p : EmitterOf(live).Particles)
    {
        EXPECT_EQ(p.Roll.y, 0.0f);
        EXPECT_NEAR(p.Roll.z * 2.0f, p.Roll.x, 1e-5f);
    }
    // The fraction is a whole number from 0 to 32767, and dividing by 32767 makes both bounds
    // reachable.
    EXPECT_FLOAT_EQ(::Particles::Lerp(2.0f, 4.0f, 32767), 4.0f);
    EXPECT_FLOAT_EQ(::Particles::Lerp(2.0f, 4.0f, 0), 2.0f);
}

// The push is turned into a rate before it is compared with the bounds: 2.5 in 0.1 seconds is 25
// per second, half of the range 0 to 50. A dt of 0 gives 0 instead of a division by zero, and
// equal bounds act as a threshold, so 90 against 5 gives 1.
TEST_F(ParticleSubEffects, DustForceFactorFollowsThePushPerSecond)
{
    const tVec2 bounds(0.0f, 50.0f);
    EXPECT_FLOAT_EQ(::Particles::DustForceFactor(tVec3(2.5f, 0.0f, 0.0f), 0.1f, bounds), 0.5f);
    EXPECT_EQ(::Particles::DustForceFactor(tVec3(0.0f, 0.0f, 0.0f), 0.1f, bounds), 0.0f);
    EXPECT_EQ(::Particles::DustForceFactor(tVec3(9.0f, 0.0f, 0.0f), 0.0f, bounds), 0.0f);
    EXPECT_EQ(::Particles::DustForceFactor(tVec3(0.0f, 0.0f, 0.0f), 0.1f, tVec2(0.0f, 0.0f)), 0.0f) << "0/0";
    EXPECT_EQ(::Particles::DustForceFactor(tVec3(9.0f, 0.0f, 0.0f), 0.1f, tVec2(5.0f, 5.0f)), 1.0f);
}

TEST_F(ParticleSubEffects, AgeInPercentIsZeroForALifeOfZero)
{
    cParticle p;
    p.BirthTime = 0.2f;
    p.LifeTime = 0.5f;
    // (0.45 - 0.2) / 0.5 is half of the life. A life of 0 has no such ratio and counts as 0
    // percent at whatever time.
    EXPECT_FLOAT_EQ(::Particles::AgePercent(p, 0.45f), 50.0f);
    p.LifeTime = 0.0f;
    EXPECT_EQ(::Particles::AgePercent(p, 0.2f), 0.0f);
    EXPECT_EQ(::Particles::AgePercent(p, 0.3f), 0.0f);
}

// Outside the keys a curve holds its first or last value, and an odd set of keys must still give a
// usable number.
TEST_F(ParticleSubEffects, CurvesFollowTheirKeys)
{
    cKeyedFloat f;
    SetKeys(f, {{0.0f, 0.0f}, {100.0f, 10.0f}});
    EXPECT_FLOAT_EQ(EvaluateFloatCurve(f.Keys, 25.0f), 2.5f);
    EXPECT_FLOAT_EQ(EvaluateFloatCurve(f.Keys, -5.0f), 0.0f);
    EXPECT_FLOAT_EQ(EvaluateFloatCurve(f.Keys, 150.0f), 10.0f);
    SetKeys(f, {{0.0f, 0.0f}, {50.0f, 10.0f}, {100.0f, 0.0f}});
    // With three keys the curve is smoothed and passes above the straight line, which would give 5
    // here. The linear form below does not smooth.
    EXPECT_FLOAT_EQ(EvaluateFloatCurve(f.Keys, 25.0f), 6.25f);
    EXPECT_FLOAT_EQ(EvaluateFloatCurveLinear(f.Keys, 75.0f), 5.0f);
    SetKeys(f, {{0.0f, 1.0f}, {0.0f, 2.0f}});
    EXPECT_FLOAT_EQ(EvaluateFloatCurve(f.Keys, 10.0f), 1.0f) << "coincident keys give the earlier";
    // NaN compares false with each key frame, so it needs a defined result; it gives the value of
    // the first key.
    EXPECT_FLOAT_EQ(EvaluateFloatCurveLinear(f.Keys, NAN), 1.0f);
    cKeyedArgb c;
    SetKeys(c, {{0.0f, 0x00000000u}, {100.0f, 0xFFFFFFFFu}});
    // Half of 255 is 127.5, and the fraction is dropped whether the colour rises or falls, so both
    // directions give 7F. Without keys the colour is opaque white.
    EXPECT_EQ(EvaluateArgbCurve(c.Keys, 50.0f), 0x7F7F7F7Fu);
    SetKeys(c, {{0.0f, 0xFFFFFFFFu}, {100.0f, 0x00000000u}});
    EXPECT_EQ(EvaluateArgbCurve(c.Keys, 50.0f), 0x7F7F7F7Fu);
    c.Keys.SetCount(0);
    EXPECT_EQ(EvaluateArgbCurve(c.Keys, 50.0f), 0xFFFFFFFFu);
}

// Lists accept only elements of their own kind, so a modifier offered as an emitter leaves the
// count unchanged. The second half checks that values out of range are held when used.
TEST_F(ParticleSubEffects, TemplatesOwnTheirListsAndRefuseForeignElements)
{
    cTestEmitterBase* emitter = nullptr;
    cSEBParticle* particle = Template("e", emitter);
    EXPECT_TRUE(particle->References(emitter->GetPrimitiveBase()));
    particle->InsertEmitterBase(new cRecordingModifierBase(), -1);
    particle->InsertLocalModifierBase(new cTestEmitterBase(), -1);
    EXPECT_EQ(particle->GetEmitterBaseCount(), 1);
    EXPECT_EQ(particle->GetLocalModifierBaseCount(), 0);
    auto* second = new cTestEmitterBase();
    // Index 0 inserts in front, whereas -1 appends. Removing the first again brings the original
    // emitter back to the front.
    particle->InsertEmitterBase(second, 0);
    EXPECT_EQ(particle->GetEmitterBaseAt(0), second);
    particle->RemoveEmitterBaseAt(0);
    EXPECT_EQ(particle->GetEmitterBaseAt(0), emitter);
    emitter->SetNum(1000000000);
    // Started after SetNum, because the live primitive receives its number of slots when the
    // effect is made.
    cSEParticle* live = Live();
    EXPECT_EQ(static_cast<cRecordingPrimitiveBase*>(emitter->GetPrimitiveBase())->LastNum, cSEBPEmitter::kMaxNum);
    emitter->SetRefCoordSys(7);
    // A mode outside the known ones falls back to 0, so the update below runs with a valid frame.
    EXPECT_EQ(emitter->GetUsableRefCoordSys(), 0);
    EmitterOf(live).Update(0.0f, 0.0f, 0.1f, 0.0f, tMatrix4::Identity, 0xFFFFFFFFu, 1.0f);
    EXPECT_EQ(EmitterOf(live).Particles.GetCount(), cSEBPEmitter::kMaxNum);
}

// The live classes can be looked up by name but not made by it, since they make sense only when
// created by a template that sets them up.
TEST_F(ParticleSubEffects, TheLiveBasesAreReflectedButMadeOnlyByTheirTemplates)
{
    cTestEmitterBase* emitter = nullptr;
    Template("live", emitter)->InsertLocalModifierBase(new cRecordingModifierBase(), -1);
    cSEParticle* live = Live();
    // Must stay in the same order as the names below, as both are read with one index.
    const cObject* made[] = {&EmitterOf(live), EmitterOf(live).Primitive, EmitterOf(live).Actions[0],
                             live->LocalModifiers[0]};
    const char* names[] = {"cSEPEmitter", "cSEPPrimitives", "cSEPAction", "cSEPModifier"};
    for (int i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(names[i]);
        cClassDescriptor* descriptor = cClassRegistry::FindClass(cString(names[i]));
        ASSERT_NE(descriptor, nullptr);
        EXPECT_FALSE(descriptor->IsCreatable());
        EXPECT_EQ(descriptor->CreateInstance(), nullptr);
        EXPECT_EQ(descriptor->GetBase(), cObject::GetClassDescriptor());
        EXPECT_EQ(descriptor->GetAllPropertyNames().GetCount(), 0);
        EXPECT_EQ(made[i]->GetDescriptor(), descriptor) << "the tests' kinds add no descriptor of their own";
    }
}

// The first half reads a file with elements that do not belong, the second writes a full template
// and reads it back.
TEST_F(ParticleSubEffects, AFileOfParticleTemplatesReadsSafelyAndComesBackUnchanged)
{
    m_System->LoadEffectFile(cString(QV_TEST_DATA_DIR "/Particles.fx"));
    auto* read = dynamic_cast<cEffectSystemBase*>(m_System->FindEffectBase(cString("Particles")));
    ASSERT_NE(read, nullptr);
    auto* smoke = dynamic_cast<cSEBParticle*>(read->GetSubEffectBaseAt(0));
    ASSERT_NE(smoke, nullptr);
    // Elements of the wrong or an abstract class are dropped while the rest of the part, such as
    // its colour keys, is still read.
    EXPECT_EQ(smoke->GetEmitterBaseCount(), 0) << "foreign and abstract elements are left out";
    EXPECT_EQ(smoke->GetLocalModifierBaseCount(), 0);
    const auto& keys = smoke->GetColor().Keys;
    ASSERT_EQ(keys.GetCount(), 3);
    EXPECT_EQ(keys[0].Value, 0xFF00FF00u);
    EXPECT_EQ(keys[1].Value, 0xFF0000FFu);
    EXPECT_EQ(keys[2].Frame, 50.0f);

    // A template with every list filled survives writing and reading, in text and binary.
    cTestEmitterBase* emitter = nullptr;
    cSEBParticle* particle = Template("Full", emitter);
    // The values differ from what Template sets up, so finding them after loading shows that they
    // came from the file and are not defaults.
    particle->SetTimeQuantum(0.05f);
    emitter->SetNum(42);
    emitter->SetOnlyLocalModifiers(false);
    SetKeys(emitter->GetDensity(), {{0.0f, 10.0f}, {100.0f, 60.0f}});
    particle->InsertLocalModifierBase(new cRecordingModifierBase(), -1);
    particle->InsertGlobalModifierBase(new cRecordingModifierBase(), -1);
    m_System->SetEditorMode(true);
    const std::string path = ::testing::TempDir() + "qv-particles.fx";
    m_System->SaveEffectFile(cString(path.c_str()));
    m_System->ForgetEffectFile();
    // The templates in memory are removed so that the search by name below can only find what was
    // read. The pointers emitter and particle are no longer valid after this, and m_Bases is
    // emptied for the same reason.
    m_System->ClearEffectBases();
    m_Bases.clear();
    m_System->LoadEffectFile(cString(path.c_str()));
    // The dynamic casts give null for a missing or differently typed object, so a failed read ends
    // the test at an assertion.
    auto* again = dynamic_cast<cEffectSystemBase*>(m_System->FindEffectBase(cString("Full")));
    ASSERT_NE(again, nullptr);
    auto* full = dynamic_cast<cSEBParticle*>(again->GetSubEffectBaseAt(0));
    ASSERT_NE(full, nullptr);
    EXPECT_FLOAT_EQ(full->GetTimeQuantum(), 0.05f);
    ASSERT_EQ(full->GetEmitterBaseCount(), 1);
    EXPECT_EQ(full->GetEmitterBaseAt(0)->GetNum(), 42);
    EXPECT_FALSE(full->GetEmitterBaseAt(0)->GetOnlyLocalModifiers());
    EXPECT_EQ(full->GetEmitterBaseAt(0)->GetActionBaseCount(), 1);
    EXPECT_NE(full->GetEmitterBaseAt(0)->GetPrimitiveBase(), nullptr);
    EXPECT_EQ(full->GetEmitterBaseAt(0)->GetDensity().Keys.GetCount(), 2);
    EXPECT_EQ(full->GetLocalModifierBaseCount(), 1);
    EXPECT_EQ(full->GetGlobalModifierBaseCount(), 1);
    std::remove(path.c_str());
}
