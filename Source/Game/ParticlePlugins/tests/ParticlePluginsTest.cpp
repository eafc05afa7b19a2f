/*
 * Runs the particle kinds against a small level whose maps the tests fill with known values. A
 * template is configured, asked for its live object, and that object is applied to an emitter
 * holding hand-placed particles, or spawns its own. The expected positions, velocities and alphas
 * follow from the map values. Enter, Leave and SetFogActive switch the level state that the live
 * objects look up at each step, so one object can be tried under several conditions. The last test
 * plays whole effects from a sample file.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "Libs/Effects/tests/EffectsTestSupport.h"
#include "Source/Game/ParticlePlugins/tests/ParticlePluginsTestSupport.h"

using namespace PluginTest;

namespace
{
// Templates are ended through Destroy, while the live objects made from them are plainly deleted;
// hence the two kinds of owning pointer in these tests.
template <typename T>
struct cDestroy
{
    void operator()(T* object) const { object->Destroy(); }
};
template <typename T>
using tOwned = std::unique_ptr<T, cDestroy<T>>;

cParticle At(const tVec3& position, const tVec3& velocity = tVec3(0.0f, 0.0f, 0.0f))
{
    cParticle p;
    p.Position = position;
    p.Velocity = velocity;
    // The alpha, 0x40, is neither hidden nor opaque, so a test can tell that a modifier has
    // written it, and the colour bytes differ from each other.
    p.Color = 0x40112233u;
    return p;
}

// A live emitter holding the particles, to hand to a modifier.
struct cHolder
{
    explicit cHolder(std::initializer_list<cParticle> particles) : base(new cSEBPEDustPoint())
    {
        live.reset(base->CreateEmitter(nullptr));
        for (const cParticle& p : particles)
            live->Particles.Add(p);
    }
    cParticle& operator[](int32_t i) { return live->Particles[i]; }
    // Declared before live so that it is destroyed after it: members go in reverse order, and the
    // live emitter was made from this template.
    tOwned<cSEBPEDustPoint> base;
    std::unique_ptr<cSEPEmitter> live;
};

// Compares with a tolerance because the bounce goes through square roots and a normalised slope.
void ExpectNear(const tVec3& actual, const tVec3& expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
    EXPECT_NEAR(actual.z, expected.z, 1e-3f);
}
} // namespace

using GroundModifier = cLevelTest;

TEST_F(GroundModifier, ParticlesBelowTheGroundComeBackOutOfIt)
{
    Enter();
    Fill("HeightMap", 0.0f);
    struct Case
    {
        const char* what;
        bool oil;
        float bias;
        tVec3 position, velocity;
        tVec3 endPosition, endVelocity;
        int actions;
    };
    // The incoming speed is the square root of 104, about 10.2. Without oil, half of that goes
    // along x; with oil, only half of the 2 that already pointed that way. The last case is lifted
    // by the bias alone, since its particle does not move.
    const Case cases[] = {
        {"falling: the whole speed along x, halved", false, 0.0f, {3, 3, -1}, {2, 0, -10}, {3, 3, 0},
         {0.5f * std::sqrt(104.0f), 0, 5}, 1},
        {"oil: the speed along the ground halved", true, 0.0f, {3, 3, -1}, {2, 0, -10}, {3, 3, 0}, {1, 0, 5}, 1},
        {"already rising: lifted, speed kept", false, 0.0f, {3, 3, -1}, {1, 0, 3}, {3, 3, 0}, {1, 0, 3}, 1},
        {"exactly on the ground: untouched", false, 0.0f, {3, 3, 0}, {1, 0, -3}, {3, 3, 0}, {1, 0, -3}, 0},
        {"above: untouched", false, 0.0f, {3, 3, 0.5f}, {1, 0, -3}, {3, 3, 0.5f}, {1, 0, -3}, 0},
        {"bias 2: the surface is 2 up", true, 2.0f, {3, 3, 1}, {0, 0, 0}, {3, 3, 2}, {0, 0, 0}, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        tOwned<cSEBPMGround> base(new cSEBPMGround());
        base->SetOil(c.oil);
        base->SetHeightBias(c.bias);
        std::unique_ptr<cSEPMGround> live(static_cast<cSEPMGround*>(base->CreateModifier()));
        auto* counter = new cCountingAction(nullptr);
        // Goes straight into the live modifier's list, which deletes it, so the count must be read
        // while live still exists.
        live->Actions.Add(counter);
        cHolder particles{At(c.position, c.velocity)};
        live->Apply(particles.live.get());
        ExpectNear(particles[0].Position, c.endPosition);
        ExpectNear(particles[0].Velocity, c.endVelocity);
        // The action runs for each particle that was lifted, even one already rising, and not for
        // one on or above the surface.
        EXPECT_EQ(counter->Calls, c.actions);
    }
}

TEST_F(GroundModifier, BounceAndFrictionScaleTheTwoParts)
{
    Enter();
    Fill("HeightMap", 0.0f);
    struct Case
    {
        float bounce, friction;
        tVec3 velocity;
    };
    // Full friction leaves only the bounce, 0.5 times 10. Zero bounce leaves only the slide. With
    // full bounce and no friction the whole speed goes along x and the 10 comes back upward as
    // well.
    for (const Case& c : {Case{0.5f, 1.0f, {0, 0, 5}}, Case{0.0f, 0.5f, {0.5f * std::sqrt(104.0f), 0, 0}},
                          Case{1.0f, 0.0f, {std::sqrt(104.0f), 0, 10}}})
    {
        tOwned<cSEBPMGround> base(new cSEBPMGround());
        base->SetBounce(c.bounce);
        base->SetFriction(c.friction);
        std::unique_ptr<cSEPModifier> live(base->CreateModifier());
        cHolder particles{At({3, 3, -1}, {2, 0, -10})};
        live->Apply(particles.live.get());
        ExpectNear(particles[0].Velocity, c.velocity);
    }
}

TEST_F(GroundModifier, OnASlopeTheVelocityReflectsOffTheSurfaceAndTheActionPutsParticlesOnIt)
{
    cQVWorld& world = Enter();
    cTerrainMap& heights = Map("HeightMap");
    // The ground rises one unit per cell along x.
    for (int32_t y = 0; y < heights.GetHeight(); ++y)
        for (int32_t x = 0; x < heights.GetWidth(); ++x)
            heights.SetValueScaled(x, y, float(x));
    // Read back from the map, so the test does not depend on how cell values are stored or
    // interpolated.
    const float h = heights.SampleBilinear(4.0f, 4.0f);
    tOwned<cSEBPMGround> base(new cSEBPMGround());
    base->SetBounce(1.0f);
    base->SetFriction(0.0f);
    // Oil makes this a plain reflection. The normal speed is -1 / sqrt 2, so back is (-0.5, 0,
    // 0.5) and along is (-0.5, 0, -0.5), which add up to (-1, 0, 0). Without oil the whole speed
    // would be turned along the slope.
    base->SetOil(true);
    // Must be inserted before CreateModifier, because the live modifier builds its actions when it
    // is constructed.
    base->InsertActionBase(new cSEBPAGround(), -1);
    static_cast<cSEBPAGround*>(base->GetActionBaseAt(0))->SetHeightBias(2.0f);
    std::unique_ptr<cSEPModifier> live(base->CreateModifier());
    cHolder particles{At({4, 4, h - 0.5f}, {0, 0, -1})};
    live->Apply(particles.live.get());
    // n = (-1, 0, 1) / sqrt 2: straight down turns into a push back toward -x and up.
    ExpectNear(particles[0].Velocity, tVec3(-1.0f, 0.0f, 0.0f));
    // The modifier first lifts the particle to h; the action then samples the same spot and adds
    // its own bias of 2.
    EXPECT_FLOAT_EQ(particles[0].Position.z, h + 2.0f) << "the ground action ran on it";
    (void)world;
}

TEST_F(GroundModifier, WithoutALevelOrAHeightMapParticlesAreSkipped)
{
    tOwned<cSEBPMGround> base(new cSEBPMGround());
    std::unique_ptr<cSEPModifier> live(base->CreateModifier());
    cHolder particles{At({3, 3, -50}, {0, 0, -1})};
    // Enter was not called, so there is no level to find and the particle must stay far below
    // zero.
    live->Apply(particles.live.get());
    EXPECT_EQ(particles[0].Position.z, -50.0f);
    tOwned<cSEBPAGround> action(new cSEBPAGround());
    std::unique_ptr<cSEPAction> placing(action->CreateAction());
    placing->OnBirth(particles[0]);
    EXPECT_EQ(particles[0].Position.z, -50.0f);
}

TEST_F(GroundModifier, TheGroundActionOnAnEmitterLiftsEveryNewParticle)
{
    Enter();
    Fill("HeightMap", 3.0f);
    tOwned<cSEBPEDustPoint> emitter(new cSEBPEDustPoint());
    auto* action = new cSEBPAGround();
    action->SetHeightBias(2.0f);
    emitter->InsertActionBase(action, -1);
    emitter->SetNum(5);
    std::unique_ptr<cSEPEmitter> live(emitter->CreateEmitter(nullptr));
    live->Force = tVec3(9.0f, 0.0f, 0.0f);
    live->Spawn(0.0f, 0.1f, 0.0f, 0.1f, EffectsTest::At(4, 4, 40), 0xFFFFFFFFu, 1.0f);
    ASSERT_EQ(live->Particles.GetCount(), 5);
    // Terrain at 3 plus the bias of 2 gives 5, although the emitter itself stands at height 40.
    for (const cParticle& p : live->Particles)
        EXPECT_FLOAT_EQ(p.Position.z, 5.0f);
}

using FogOfWarModifier = cLevelTest;

TEST_F(FogOfWarModifier, TheFogMapSetsTheAlphaAndTheStaticMapTakesOverBelowHalf)
{
    Enter();
    SetFogActive(true);
    Fill("StaticFOWMap", 77.0f);
    struct Case
    {
        float fog;
        bool useStatic;
        uint32_t alpha;
    };
    // 128 is not below the threshold, so it stands although the static map holds 77. 127.9 is
    // below it and gives 77, or 127 after cutting the fraction when the static map is not used.
    for (const Case& c : {Case{128.0f, true, 128}, Case{127.9f, true, 77}, Case{127.9f, false, 127},
                          Case{200.7f, false, 200}, Case{0.0f, false, 0}})
    {
        SCOPED_TRACE(c.fog);
        Fill("FOWMap", c.fog);
        tOwned<cSEBPMFogOfWar> base(new cSEBPMFogOfWar());
        base->SetUseStaticFOW(c.useStatic);
        std::unique_ptr<cSEPModifier> live(base->CreateModifier());
        cHolder particles{At({5, 5, 10})};
        live->Apply(particles.live.get());
        EXPECT_EQ(particles[0].Color >> 24, c.alpha);
        EXPECT_EQ(particles[0].Color & 0xFFFFFFu, 0x112233u) << "the colour stays";
    }
}

TEST_F(FogOfWarModifier, BetweenCellsTheFogIsInterpolated)
{
    Enter();
    SetFogActive(true);
    Fill("FOWMap", 0.0f);
    cTerrainMap& fog = Map("FOWMap");
    // Only this cell is lit, so a sample at x 5.5 lies between a dark cell and a bright one.
    fog.SetValueScaled(6, 5, 200.0f);
    const float between = fog.SampleBilinear(5.5f, 5.0f);
    // These two checks make sure the sample really is a mixture; otherwise a modifier that read
    // only the nearest cell could pass too.
    ASSERT_GT(between, 0.0f);
    ASSERT_LT(between, 200.0f);
    tOwned<cSEBPMFogOfWar> base(new cSEBPMFogOfWar());
    std::unique_ptr<cSEPModifier> live(base->CreateModifier());
    cHolder particles{At({5.5f, 5.0f, 0})};
    live->Apply(particles.live.get());
    EXPECT_EQ(particles[0].Color >> 24, uint32_t(between));
}

TEST_F(FogOfWarModifier, PreviewFogOffNoLevelOrNoMapShowEveryParticle)
{
    tOwned<cSEBPMFogOfWar> base(new cSEBPMFogOfWar());
    std::unique_ptr<cSEPModifier> live(base->CreateModifier());
    // Each call uses a fresh particle but the same live modifier, so a result of 255 or 0 was
    // written by that very call, and a change of level state has to be noticed without making a
    // new modifier.
    const auto alphaAfter = [&] {
        cHolder particles{At({5, 5, 0})};
        live->Apply(particles.live.get());
        return particles[0].Color >> 24;
    };
    EXPECT_EQ(alphaAfter(), 255u) << "no level";
    Enter();
    // With the fog map at zero, a particle can only come out opaque if the map was not consulted.
    Fill("FOWMap", 0.0f);
    EXPECT_EQ(alphaAfter(), 255u) << "fog of war off";
    SetFogActive(true);
    EXPECT_EQ(alphaAfter(), 0u);
    cEffectSystem::GetSystem()->SetEditorMode(true);
    EXPECT_EQ(alphaAfter(), 255u) << "the editor's preview";
    // The mode belongs to the shared effect system, not to this test's objects, so it is switched
    // back.
    cEffectSystem::GetSystem()->SetEditorMode(false);
    // 300 keeps only its low byte, 44, rather than stopping at 255.
    EXPECT_EQ(cSEPMFogOfWar::WithAlpha(0x00ABCDEFu, 300.0f) >> 24, 300u & 0xFFu) << "the low eight bits";
    EXPECT_EQ(cSEPMFogOfWar::WithAlpha(0x00ABCDEFu, std::nanf("")) >> 24, 0u);
}

using DustOnGround = cLevelTest;

TEST_F(DustOnGround, BornOnTheTerrainWithLivesNotCutAndNoActions)
{
    cQVWorld& world = Enter();
    cTerrainMap& heights = Map("HeightMap");
    for (int32_t y = 0; y < heights.GetHeight(); ++y)
        for (int32_t x = 0; x < heights.GetWidth(); ++x)
            heights.SetValueScaled(x, y, float(x));
    tOwned<cSEBPEDustGround> kind(new cSEBPEDustGround());
    kind->SetNum(200);
    kind->SetDuration(tVec2(0.2f, 0.8f));
    // The factor of 0.5 lowers the shortest life from 0.2 to 0.1 but leaves the longest at 0.8, as
    // the bounds checked below show.
    EffectsTest::SetKeys(kind->GetDurationFactor(), {{0.0f, 0.5f}});
    EffectsTest::SetKeys(kind->GetSize(), {{0.0f, tVec2(10.0f, 0.0f)}});
    // A lifting action that must have no effect: if births reached it, each particle would stand 5
    // above the terrain and the height check below would fail.
    auto* lifting = new cSEBPAGround();
    lifting->SetHeightBias(5.0f);
    kind->InsertActionBase(lifting, -1);
    std::unique_ptr<cSEPEmitter> live(kind->CreateEmitter(nullptr));
    // The same place as in the spawn call, so the emitter has not travelled before its first
    // births.
    live->PrevPosition = tVec3(8.0f, 8.0f, 30.0f);
    live->Force = tVec3(9.0f, 0.0f, 0.0f);
    live->Spawn(0.0f, 0.1f, 0.85f, 0.1f, EffectsTest::At(8, 8, 30), 0xFFFFFFFFu, 1.0f);
    ASSERT_EQ(live->Particles.GetCount(), 200);
    float longest = 0.0f;
    for (const cParticle& p : live->Particles)
    {
        EXPECT_GE(p.LifeTime, 0.1f - 1e-5f);
        EXPECT_LE(p.LifeTime, 0.8f + 1e-5f);
        longest = std::fmax(longest, p.LifeTime);
        // On the ground under its own point, the line following the slope; no action touched it.
        EXPECT_FLOAT_EQ(p.Position.z, heights.SampleBilinear(p.Position.x, p.Position.y));
        EXPECT_EQ(p.Color, 0xFFFFFFFFu);
    }
    // Were the upper bound scaled as well, no life could be longer than 0.8 times 0.5, which is
    // 0.4.
    EXPECT_GT(longest, 0.4f) << "the upper bound is not scaled";
    EXPECT_GT(longest, 0.15f) << "nor cut at the window's end";
    (void)world;

    // No push: nothing; without a level: the birth point's height.
    live->Particles.SetCount(0);
    live->Force = tVec3(0.0f, 0.0f, 0.0f);
    live->Spawn(0.0f, 0.1f, 0.0f, 0.1f, EffectsTest::At(8, 8, 30), 0xFFFFFFFFu, 1.0f);
    EXPECT_EQ(live->Particles.GetCount(), 0);
    // The live emitter outlives the level here; it looks the height map up at each birth and so
    // finds none from now on.
    Leave();
    // The push is needed again, or nothing would be born and the height could not be checked.
    live->Force = tVec3(9.0f, 0.0f, 0.0f);
    live->Spawn(0.0f, 0.1f, 0.0f, 0.1f, EffectsTest::At(8, 8, 30), 0xFFFFFFFFu, 1.0f);
    ASSERT_GT(live->Particles.GetCount(), 0);
    EXPECT_FLOAT_EQ(live->Particles[0].Position.z, 30.0f);
}

TEST_F(DustOnGround, TheKindsPropertiesAreThePlaneDustsUnderItsOwnTag)
{
    const cClassDescriptor* descriptor = cSEBPEDustGround::GetClassDescriptor();
    const auto* tag = static_cast<cNameAttribute*>(descriptor->GetClassData(kClassDataDisplayName));
    ASSERT_NE(tag, nullptr);
    EXPECT_EQ(std::string(tag->GetText().GetText()), "EmitterDustGround");
    // The class adds no properties of its own, so these must be found through its base class.
    for (const char* name : {"MinRollStart", "MaxRollStart", "Speed", "SpeedFactor", "Size", "ForceMinMax"})
        EXPECT_NE(descriptor->FindProperty(cString(name)), nullptr) << name;
    const auto* ground = static_cast<cNameAttribute*>(cSEBPMGround::GetClassDescriptor()->GetClassData(kClassDataDisplayName));
    EXPECT_EQ(std::string(ground->GetText().GetText()), "ModifierGround");
}

using SampleEffects = cLevelTest;

// The sample's dust rises from the ground under its own wind, and its explosion's sparks fall and bounce.
TEST_F(SampleEffects, TankDustRisesUnderTheWindAndTheExplosionsSparksBounce)
{
    Enter();
    // The flat ground at 2 is the height that the limits at the end of the test are measured from.
    Fill("HeightMap", 2.0f);
    cEffectSystem* system = cEffectSystem::GetSystem();
    system->LoadEffectFile(cString(QV_SAMPLE_DATA "/gfx/Effects/QV_effects.fx"));
    // The highest particle and the farthest one across the ground from the effect, for the dust.
    float highest = 0.0f;
    float farthest = 0.0f;
    // Plays one named effect from start to the given time, then measures the particles still
    // alive. It returns their number and gives the lowest height through the parameter, the
    // highest and farthest through the captured variables.
    const auto particlesOf = [&](const char* name, float seconds, float& lowest) {
        cEffectBase* base = system->FindEffectBase(cString(name));
        EXPECT_NE(base, nullptr) << name;
        if (base == nullptr)
            return 0;
        // On the server's clock, which the test drives.
        base->SetRefTime(cString("EffectSystem"));
        cEffect* effect = base->CreateEffect();
        system->AddEffect(effect);
        effect->Reset();
        effect->SetWorldMatrix(EffectsTest::At(8.0f, 8.0f, 2.0f));
        effect->Start(0.0f);
        // The test passes the time in itself, in fixed steps of 0.05, so the outcome does not hang
        // on how fast the machine runs.
        for (float t = 0.05f; t <= seconds; t += 0.05f)
        {
            system->Update(t);
            system->Render();
        }
        int32_t count = 0;
        // The starting values lie beyond any height expected here, so the first particle replaces
        // them. With no particles lowest stays huge and would pass its check, which is why the
        // count is tested too.
        lowest = 1e9f;
        highest = -1e9f;
        farthest = 0.0f;
        auto* live = static_cast<cEffectSystemEffect*>(effect);
        // Sub-effects that are not particle effects fail the cast and are passed over.
        for (int32_t i = 0; i < live->GetSubEffectCount(); ++i)
            if (auto* part = dynamic_cast<cSEParticle*>(live->GetSubEffectAt(i)))
                for (int32_t e = 0; e < part->Emitters.GetCount(); ++e)
                    for (const cParticle& p : part->Emitters[e]->Particles)
                    {
                        ++count;
                        lowest = std::fmin(lowest, p.Position.z);
                        highest = std::fmax(highest, p.Position.z);
                        farthest = std::fmax(farthest, std::hypot(p.Position.x - 8.0f, p.Position.y - 8.0f));
                    }
        // Taken out of the system before it is destroyed, so that the system is not left holding a
        // dead effect.
        system->RemoveEffect(effect);
        effect->Destroy();
        return count;
    };
    float lowest = 0.0f;
    // This call must come first, as it fills the three measures that the following lines check.
    EXPECT_GT(particlesOf("TankDust", 1.0f, lowest), 0);
    EXPECT_GE(lowest, 2.0f - 1e-3f) << "born on the ground";
    // It hangs round the tracks for its life: pushed hard, it rose out of the picture above the tank.
    EXPECT_LE(highest, 2.0f + 2.5f) << "stays low";
    EXPECT_LE(farthest, 6.0f) << "stays round the tank";
    // The second run overwrites the measures, so the checks on the dust have to be finished before
    // it.
    EXPECT_GT(particlesOf("TankExplosion", 0.6f, lowest), 0);
    EXPECT_GE(lowest, 2.0f - 1e-3f) << "never below the ground";
}
