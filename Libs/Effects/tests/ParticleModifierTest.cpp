/*
 * Tests the particle modifiers by running one on a hand-made emitter and comparing the particles
 * and the emitter's Force with values worked out by hand. The fixture supplies one spray emitter
 * that is refilled for every case, and its step helper turns a modifier base into a live modifier,
 * updates it and applies it. Settings go onto the base before the step, and results are read from
 * the emitter afterwards. Other tests look up the registered classes, run two whole effects
 * through the system, or hold on to a live modifier because its state or its recorded actions
 * matter. Most tests walk a table of cases and name the current case in a failure trace.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Libs/Effects/ParticleEmitters.h"
#include "Libs/Effects/ParticleModifiers.h"
#include "Libs/Effects/tests/EffectsTestSupport.h"
#include "Libs/Effects/tests/ParticleTestSupport.h"
#include "Libs/Objects/Random.h"
#include "Libs/Objects/ClassRegistry.h"
#include "Libs/Objects/Property.h"
#include "Libs/Scene/TCamera.h"
#include "Platform/System/DebugOutput.h"

using namespace EffectsTest;

namespace
{
// Compares each axis on its own with an absolute tolerance, so large expected values may need a
// looser one. A NaN component fails, since no comparison with NaN holds. Failures are reported at
// the lines in here, which is why table-driven callers set a SCOPED_TRACE first.
void ExpectNear(const tVec3& actual, const tVec3& expected, float tolerance = 1e-4f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Fields not set here, such as Force and Roll, keep the defaults of cParticle. Tests that expect
// an exact Force after one step depend on it starting at zero.
cParticle Particle(const tVec3& position, const tVec3& velocity = tVec3(0, 0, 0), float mass = 1.0f,
                   uint32_t color = 0xFFFFFFFFu)
{
    cParticle particle;
    particle.Position = position;
    particle.Velocity = velocity;
    particle.Mass = mass;
    particle.Color = color;
    return particle;
}
} // namespace

// Holds one spray base and the live emitter made from it. The emitter object stays the same
// through a test, so a reference to it remains good when its particles are replaced.
class ParticleModifiers : public cEffectsFixture
{
protected:
    void SetUp() override
    {
        cEffectsFixture::SetUp();
        // The base fixture has to be set up first. The emitter then comes from the spray, so the
        // spray must exist before it.
        m_Spray.reset(new cSEBPESpray());
        m_Emitter.reset(m_Spray->CreateEmitter(nullptr));
    }
    void TearDown() override
    {
        // Released in the reverse order of creation: the emitter before the spray that made it,
        // and both before the base fixture is torn down.
        m_Emitter.reset();
        m_Spray.reset();
        cEffectsFixture::TearDown();
    }
    // The emitter holding these particles, its own force and place cleared.
    cSEPEmitter& Emitter(std::initializer_list<cParticle> particles)
    {
        // Emptying the array first means a case sees only its own particles, with index 0 being
        // the first one passed in. A test that needs a certain WorldPosition or Displacement sets
        // it after this call.
        m_Emitter->Particles.SetCount(0);
        for (const cParticle& particle : particles)
            m_Emitter->Particles.Add(particle);
        // Modifiers add to the emitter's Force as well as to the particles', so a leftover from
        // the previous case would spoil the next comparison.
        m_Emitter->Force = tVec3(0, 0, 0);
        return *m_Emitter;
    }
    // One step of the modifier at u = 0 in the identity frame: Update (its frame and Prepare), then Apply.
    static void Step(cSEBPModifier& base, cSEPEmitter& emitter, float dt, uint32_t color = 0xFFFFFFFFu)
    {
        // A fresh live modifier is made for every step, so nothing stored in it survives to the
        // next call; only the base and the emitter carry state across. Tests that follow running
        // state, such as the noise time, create and keep their own live modifier instead.
        std::unique_ptr<cSEPModifier> live(base.CreateModifier());
        // Must come before Apply, which works from what this call has prepared. The same dt is
        // passed as the second and the fourth argument; the turbulence test passes different
        // values to tell them apart.
        live->Update(0.0f, dt, 0.0f, dt, tMatrix4::Identity, color, 1.0f);
        live->Apply(&emitter);
    }

    // The spray is released through cDestroyObject, as the modifier bases in the tests are, while
    // live emitters and live modifiers use the plain deleter.
    std::unique_ptr<cSEBPESpray, cDestroyObject> m_Spray;
    std::unique_ptr<cSEPEmitter> m_Emitter;
};

// Expects a push of Strong x dt x scale along the normalised direction, with gravity also
// multiplying a particle's share by its Mass. The emitter's own Force takes no mass.
TEST_F(ParticleModifiers, UniformForcesPushByStrengthAlongTheirFramedDirection)
{
    struct Case
    {
        const char* what;
        bool gravity;
        tVec3 direction;
        tVec3 scale;
        float mass, dt;
        tVec3 particleForce, emitterForce;
    };
    // Strong is left at its default, and the numbers fit 10. In the first row the direction has
    // length 2 but counts as 1: the emitter gets 10 x 0.5 = 5 and the particle, of mass 2, gets
    // 10. In the scale row wind gives 10 x 1 x 2 = 20, and the mass of 5 plays no part.
    const Case cases[] = {
        {"gravity along -z", true, tVec3(0, 0, -2), tVec3(1, 1, 1), 2.0f, 0.5f, tVec3(0, 0, -10), tVec3(0, 0, -5)},
        {"a zero direction pushes nothing", true, tVec3(0, 0, 0), tVec3(1, 1, 1), 1.0f, 0.5f, tVec3(0, 0, 0),
         tVec3(0, 0, 0)},
        {"gravity leaves a mass of 0 alone", true, tVec3(1, 0, 0), tVec3(1, 1, 1), 0.0f, 1.0f, tVec3(0, 0, 0),
         tVec3(10, 0, 0)},
        {"wind pushes a mass of 0 all the same", false, tVec3(1, 0, 0), tVec3(1, 1, 1), 0.0f, 1.0f, tVec3(10, 0, 0),
         tVec3(10, 0, 0)},
        {"a scale of 2 pushes twice as hard", false, tVec3(0, 3, 0), tVec3(2, 2, 2), 5.0f, 1.0f, tVec3(0, 20, 0),
         tVec3(0, 20, 0)},
        {"dt 0 pushes nothing", false, tVec3(0, 1, 0), tVec3(1, 1, 1), 1.0f, 0.0f, tVec3(0, 0, 0), tVec3(0, 0, 0)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The two branches create different classes, so one is cast to the shared base to give the
        // conditional a single type.
        std::unique_ptr<cSEBPMUniformForce, cDestroyObject> force(
            c.gravity ? static_cast<cSEBPMUniformForce*>(new cSEBPMGravity()) : new cSEBPMWind());
        SetKeys(force->GetDirection(), {{0.0f, c.direction}});
        SetKeys(force->GetScale(), {{0.0f, c.scale}});
        cSEPEmitter& emitter = Emitter({Particle(tVec3(0, 0, 0), tVec3(0, 0, 0), c.mass)});
        Step(*force, emitter, c.dt);
        ExpectNear(emitter.Particles[0].Force, c.particleForce);
        ExpectNear(emitter.Force, c.emitterForce);
    }
}

// The velocity is multiplied by (Damp / 100 / Multiply) to the power dt, with Damp first held to
// 0..100. Using a power makes the result independent of how time is cut into steps.
TEST_F(ParticleModifiers, FrictionKeepsDampPercentOfTheVelocityEachSecond)
{
    struct Case
    {
        const char* what;
        float damp, multiply, dt;
        float factor;
    };
    // Traced: 90 over two seconds is 0.9 x 0.9 = 0.81; 100 with Multiply 2 is 1 / 2 = 0.5; 50 with
    // dt 0 is 0.5 to the power 0, which is 1.
    const Case cases[] = {
        {"90 over one second", 90.0f, 1.0f, 1.0f, 0.9f},
        {"90 over two seconds", 90.0f, 1.0f, 2.0f, 0.81f},
        {"0 stops at once", 0.0f, 1.0f, 0.1f, 0.0f},
        {"100 keeps everything", 100.0f, 1.0f, 1.0f, 1.0f},
        {"above 100 acts as 100", 250.0f, 1.0f, 1.0f, 1.0f},
        {"below 0 acts as 0", -5.0f, 1.0f, 1.0f, 0.0f},
        {"Multiply divides the share", 100.0f, 2.0f, 1.0f, 0.5f},
        {"dt 0 changes nothing", 50.0f, 1.0f, 0.0f, 1.0f},
        {"a Multiply of 0 from a file is used as 1", 50.0f, 0.0f, 1.0f, 0.5f},
    };
    std::string reports;
    Platform::DebugOutputSink previous = nullptr;
    void* previousContext = nullptr;
    // The sink appends every debug text to the local string through the context pointer. The
    // previous sink and its context are kept so that both can be put back together.
    previous = Platform::SetDebugOutputSink(
        [](const char* text, void* context) { *static_cast<std::string*>(context) += text; }, &reports,
        &previousContext);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::unique_ptr<cSEBPMFriction, cDestroyObject> friction(new cSEBPMFriction());
        friction->SetMultiply(c.multiply);
        SetKeys(friction->GetDamp(), {{0.0f, c.damp}});
        cSEPEmitter& emitter = Emitter({Particle(tVec3(0, 0, 0), tVec3(10, -20, 30))});
        emitter.Force = tVec3(4, 0, 0);
        Step(*friction, emitter, c.dt);
        // This step uses a new live modifier on the same base, so a report remembered only by the
        // live object would appear twice.
        Step(*friction, emitter, 0.0f); // a second step of no time: still nothing new (nor a second report)
        ExpectNear(emitter.Particles[0].Velocity, tVec3(10, -20, 30) * c.factor, 1e-3f);
    }
    // Put back before the string goes out of scope, because the sink holds a pointer to it.
    Platform::SetDebugOutputSink(previous, previousContext);
    EXPECT_NE(reports.find("Multiply below 1"), std::string::npos);
    // The first and the last occurrence share one position only when the text appears exactly
    // once. Only the row with Multiply 0 is meant to produce it.
    EXPECT_EQ(reports.find("Multiply below 1"), reports.rfind("Multiply below 1")) << "reported once";
}

TEST_F(ParticleModifiers, PointForcesPullBlowAndSwirlAroundTheirCentre)
{
    struct Case
    {
        const char* what;
        // A factory rather than an object, so each row can set its own keys and the loop owns a
        // new modifier for each case.
        std::function<cSEBPModifier*()> make;
        tVec3 particle, emitterAt;
        tVec3 particleForce, emitterForce;
    };
    // Strong 10, dt 0.5 throughout; the centre at the origin.
    const Case cases[] = {
        {"vacuum at half its radius: half of S dt toward the centre",
         [] {
             auto* v = new cSEBPMVacuum();
             SetKeys(v->GetRadius(), {{0.0f, 50.0f}});
             return v;
         },
         tVec3(25, 0, 0), tVec3(10, 0, 0), tVec3(-2.5f, 0, 0), tVec3(-4.0f, 0, 0)},
        {"vacuum at its radius and with the emitter outside: nothing",
         [] {
             auto* v = new cSEBPMVacuum();
             SetKeys(v->GetRadius(), {{0.0f, 50.0f}});
             return v;
         },
         tVec3(0, 50, 0), tVec3(0, 0, 80), tVec3(0, 0, 0), tVec3(0, 0, 0)},
        {"vacuum at the centre: nothing", [] { return new cSEBPMVacuum(); }, tVec3(0, 0, 0), tVec3(0, 0, 0),
         tVec3(0, 0, 0), tVec3(0, 0, 0)},
        {"ventilator at half range ahead: S dt / 2 along its direction; behind: nothing",
         [] { return new cSEBPMVentilator(); }, tVec3(0, 0, 50), tVec3(0, 0, -30), tVec3(0, 0, 2.5f),
         tVec3(0, 0, 0)},
        {"ventilator without a direction: nothing",
         [] {
             auto* v = new cSEBPMVentilator();
             SetKeys(v->GetDirection(), {{0.0f, tVec3(0, 0, 0)}});
             return v;
         },
         tVec3(0, 0, 50), tVec3(0, 0, 10), tVec3(0, 0, 0), tVec3(0, 0, 0)},
        {"motor off the axis swirls and pulls with falloff; the emitter gets it whole",
         [] {
             auto* m = new cSEBPMMotor();
             SetKeys(m->GetVacuum(), {{0.0f, 4.0f}});
             return m;
         },
         tVec3(10, 0, 0), tVec3(0, 500, 0), tVec3(-2.0f * 0.9f, -5.0f * 0.9f, 0), tVec3(5.0f, 0, 0) + tVec3(0, -2.0f, 0)},
        {"motor on its axis: nothing", [] { return new cSEBPMMotor(); }, tVec3(0, 0, 7), tVec3(0, 0, 3),
         tVec3(0, 0, 0), tVec3(0, 0, 0)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::unique_ptr<cSEBPModifier, cDestroyObject> modifier(c.make());
        cSEPEmitter& emitter = Emitter({Particle(c.particle)});
        // Set after the refill and before the step, since the emitter's own push depends on where
        // it stands relative to the centre.
        emitter.WorldPosition = c.emitterAt;
        Step(*modifier, emitter, 0.5f);
        ExpectNear(emitter.Particles[0].Force, c.particleForce);
        ExpectNear(emitter.Force, c.emitterForce);
    }
}

// Colours are packed with alpha in the top byte, then red, green and blue. Scaling a byte is a
// multiply and a shift by 8, so results round down.
TEST_F(ParticleModifiers, ColourAndAlphaKindsSetChannelsAndFade)
{
    // ColorSet: only the enabled channels take the modifier's colour.
    std::unique_ptr<cSEBPMColorSet, cDestroyObject> set(new cSEBPMColorSet());
    set->SetEnableAlpha(false);
    set->SetEnableGreen(false);
    set->SetEnableBlue(false);
    cSEPEmitter& emitter = Emitter({Particle(tVec3(0, 0, 0), {}, 1.0f, 0x80102030u)});
    Step(*set, emitter, 0.1f, 0x11ABBBCCu); // the step's colour: white x this, each byte x 255 >> 8
    // Red is 0xAB = 171, and 171 x 255 >> 8 = 170 = 0xAA. Alpha 0x80, green 0x20 and blue 0x30 are
    // the particle's own, as their channels are switched off.
    EXPECT_EQ(emitter.Particles[0].Color, 0x80AA2030u);
    set->SetEnableRed(false);
    Step(*set, emitter, 0.1f, 0x11223344u);
    EXPECT_EQ(emitter.Particles[0].Color, 0x80AA2030u) << "nothing enabled changes nothing";

    // AlphaByDistance: without a camera nothing; at D / 2 x 127 / 256; Distance 0 clears all.
    std::unique_ptr<cSEBPMAlphaByDistance, cDestroyObject> fade(new cSEBPMAlphaByDistance());
    Emitter({Particle(tVec3(50, 0, 0))});
    Step(*fade, emitter, 0.1f);
    EXPECT_EQ(emitter.Particles[0].Color, 0xFFFFFFFFu);
    // The distance is measured from the system's camera, so the same particle that was left alone
    // above now fades.
    m_System->SetCamera(tRefPtr<cTCamera>(new cTCamera()));
    Step(*fade, emitter, 0.1f);
    // Half the distance gives a factor of 127, and 255 x 127 >> 8 = 126.
    EXPECT_EQ(emitter.Particles[0].Color >> 24, (255u * 127u) >> 8);
    SetKeys(fade->GetDistance(), {{0.0f, 0.0f}});
    // One particle sits at the origin and one beside it, so a Distance of 0 is checked both with
    // and without a gap, where a plain division would give 0 / 0 or 1 / 0.
    Emitter({Particle(tVec3(0, 0, 0)), Particle(tVec3(1, 0, 0))});
    Step(*fade, emitter, 0.1f);
    EXPECT_EQ(emitter.Particles[0].Color >> 24, 0u);
    EXPECT_EQ(emitter.Particles[1].Color >> 24, 0u);
    m_System->SetCamera(tRefPtr<cTCamera>());

    // AlphaByVelocity's factor.
    struct Case
    {
        const char* what;
        float speed, smin, smax;
        bool inverse;
        int32_t a;
    };
    // The factor runs from 0 to 255 and is cut, not rounded: half of 255 is 127.5 and gives 127.
    // Equal bounds leave no range to divide by, so it becomes a switch that is on only strictly
    // above the bound, and Inverse flips it.
    const Case cases[] = {
        {"half way", 50.0f, 0.0f, 100.0f, false, 127},
        {"equal bounds, above", 5.0f, 3.0f, 3.0f, false, 255},
        {"equal bounds, at", 3.0f, 3.0f, 3.0f, false, 0},
        {"equal bounds, at, inverse", 3.0f, 3.0f, 3.0f, true, 255},
        {"inverse at the maximum", 100.0f, 0.0f, 100.0f, true, 0},
        {"no number counts as 0", NAN, 0.0f, 100.0f, false, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cSEBPMAlphaByVelocity::Factor(c.speed, c.smin, c.smax, c.inverse), c.a) << c.what;
    EXPECT_EQ(Particles::ScaleAlpha(0xFF123456u, 255), 0xFE123456u) << "255 under 255 is 254";
}

// Roll is set straight from the velocity on each axis, not built up over time, so a step of dt 0
// is enough to see it.
TEST_F(ParticleModifiers, RollFollowsTheVelocityAndParticlesMoveWithTheirEmitter)
{
    std::unique_ptr<cSEBPMRollByVelocity, cDestroyObject> roll(new cSEBPMRollByVelocity());
    cSEPEmitter& emitter = Emitter({Particle(tVec3(0, 0, 0), tVec3(50, -200, 0))});
    Step(*roll, emitter, 0.0f);
    // The values are 50 and -100 degrees in radians. The y speed of -200 is twice the default
    // limit and is held to the full roll, keeping its sign.
    ExpectNear(emitter.Particles[0].Roll, tVec3(0.8727f, -1.7453f, 0.0f));
    // With no maximum to divide by, any speed other than zero gives the full roll in its own
    // direction, and a speed of zero gives none.
    roll->SetMaxVelocity(tVec3(0, 0, 0));
    Emitter({Particle(tVec3(0, 0, 0), tVec3(3, -3, 0))});
    Step(*roll, emitter, 0.0f);
    ExpectNear(emitter.Particles[0].Roll, tVec3(1.7453f, -1.7453f, 0.0f));

    std::unique_ptr<cSEBPMMoveWithEmitter, cDestroyObject> follow(new cSEBPMMoveWithEmitter());
    Emitter({Particle(tVec3(1, 2, 3))});
    // The displacement is added whole and not scaled by dt: x goes from 1 to 2 although the step
    // lasts 0.1.
    emitter.Displacement = tVec3(1, 0, 0);
    Step(*follow, emitter, 0.1f);
    EXPECT_EQ(emitter.Particles[0].Position, tVec3(2, 2, 3));
}

// Guards the registered class and property data by name, so renaming a class, reordering its
// properties or changing a hidden mark fails here.
TEST_F(ParticleModifiers, KindsCarryTheirCategoriesAndHideWhatTheyDoNotUse)
{
    struct Case
    {
        const char* kind;
        std::vector<const char*> hidden;
        std::vector<const char*> own;
    };
    const Case cases[] = {
        {"Gravity", {"Position", "Color"}, {"Direction", "Strong"}},
        {"Wind", {"Position", "Color"}, {"Direction", "Strong"}},
        {"Friction", {"Position", "Scale", "Rotate", "Color"}, {"Multiply", "Damp"}},
        {"Vacuum", {"Color"}, {"Radius", "Strong"}},
        {"Ventilator", {"Color"}, {"Direction", "Strong", "Range"}},
        {"Motor", {"Color"}, {"Axis", "Radius", "Strong", "Vacuum"}},
        {"ColorSet", {"Position", "Scale", "Rotate"}, {"EnableAlpha", "EnableRed", "EnableGreen", "EnableBlue"}},
        {"AlphaByDistance", {"Position", "Scale", "Rotate"}, {"DistanceToEmitter", "Distance"}},
        {"AlphaByVelocity", {"Position", "Scale", "Rotate"}, {"Inverse", "VelocityFromEmitter", "VelocityMinMax"}},
        {"RollByVelocity", {"Position", "Scale", "Rotate", "Color"}, {"MaxVelocity", "RollSpeed"}},
        {"Turbulance", {"Color"}, {"VelocityControl", "AxisX", "AxisY", "AxisZ", "Octave", "Persistence", "TimeStep", "Strong"}},
        {"Wave", {"Color"}, {"VelocityControl", "Frequency", "FrequencyOffset", "Amplitude", "AmplitudeFrequency",
                             "AmplitudeFrequencyOffset", "Strong", "StrongFrequency", "StrongFrequencyOffset"}},
        {"FrameCube", {"Color"}, {"ActionBases", "Random", "Size"}},
        {"MoveWithEmitter", {"Position", "Scale", "Rotate", "Color"}, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.kind);
        // Each kind names a pair of classes: "Gravity" stands for cSEBPMGravity, which can be
        // created by name, and cSEPMGravity, the live side, which cannot.
        cClassDescriptor* descriptor = cClassRegistry::FindClass(cString((std::string("cSEBPM") + c.kind).c_str()));
        ASSERT_NE(descriptor, nullptr);
        EXPECT_TRUE(descriptor->IsCreatable());
        auto* tag = dynamic_cast<cNameAttribute*>(descriptor->GetClassData(kClassDataDisplayName));
        ASSERT_NE(tag, nullptr);
        EXPECT_EQ(tag->GetText(), (std::string("Modifier") + c.kind).c_str());
        for (const char* name : {"Position", "Scale", "Rotate", "Color"})
        {
            // Checked in both directions: a listed property must carry the hidden attribute and an
            // unlisted one must not. The names are compared as strings, because equal literals
            // need not share an address.
            bool hidden = false;
            for (const char* h : c.hidden)
                hidden = hidden || std::string(h) == name;
            EXPECT_EQ(descriptor->FindProperty(cString(name))->GetAttribute(kAttributeHidden) != nullptr, hidden) << name;
        }
        const tArray<cString>& names = descriptor->GetAllPropertyNames();
        // A kind's own properties must be the last ones in the full list, in the order given. With
        // two own names, the entries at count - 2 and count - 1 are compared; an empty list checks
        // nothing.
        for (size_t i = 0; i < c.own.size(); ++i)
            EXPECT_EQ(names[names.GetCount() - int32_t(c.own.size()) + int32_t(i)], c.own[i]);
        cClassDescriptor* live = cClassRegistry::FindClass(cString((std::string("cSEPM") + c.kind).c_str()));
        ASSERT_NE(live, nullptr);
        EXPECT_FALSE(live->IsCreatable());
        EXPECT_EQ(live->GetBase(), cSEPModifier::GetClassDescriptor());
    }
}

// Runs through the whole system rather than the step helper, because passing a global modifier
// from one effect to another is the system's work.
TEST_F(ParticleModifiers, AGlobalWindOfOneEffectPushesAnotherEffectsEmitterOnce)
{
    // "Smoke" is updated first; the wind of "Weather", updated later in the frame, still reaches it.
    cEffectSystemBase* smoke = nullptr;
    cSEBParticle* smokePart = AddTemplateWith<cSEBParticle>(smoke, "Smoke");
    smoke->SetDuration({1.0f, 1.0f});
    auto* puffs = new cSEBPESpray();
    puffs->SetNum(3);
    // No starting speed, so the particles do not fly apart while the wind acts on them.
    puffs->SetSpeed(tVec2(0.0f, 0.0f));
    // Lets this emitter take modifiers from outside its own effect; without it the wind of the
    // other effect would not be expected to arrive.
    puffs->SetOnlyLocalModifiers(false);
    smokePart->InsertEmitterBase(puffs, -1);
    cEffectSystemBase* weather = nullptr;
    cSEBParticle* weatherPart = AddTemplateWith<cSEBParticle>(weather, "Weather");
    weather->SetDuration({1.0f, 1.0f});
    auto* wind = new cSEBPMWind();
    SetKeys(wind->GetDirection(), {{0.0f, tVec3(1, 0, 0)}});
    weatherPart->InsertGlobalModifierBase(wind, -1);

    // Starting order matters: the receiving effect comes first, so the wind is updated after the
    // emitter it has to reach.
    cEffectSystemEffect* first = StartEffect(smoke);
    cEffectSystemEffect* second = StartEffect(weather);
    // An update of no time gives no impulse, so the force checked below comes from the 0.1 step
    // alone.
    m_System->Update(0.0f);
    m_System->Update(0.1f);
    auto& live = *static_cast<cSEParticle*>(first->GetSubEffectAt(0))->Emitters[0];
    ASSERT_EQ(live.Particles.GetCount(), 3);
    // The expected x is 1. A wind that never arrived would leave 0, and one applied twice would
    // give 2.
    for (const cParticle& particle : live.Particles)
        ExpectNear(particle.Force, tVec3(10.0f * 0.1f, 0, 0)); // one impulse of Strong x dt
    for (cEffectSystemEffect* effect : {first, second})
    {
        m_System->RemoveEffect(effect);
        effect->Destroy();
    }
}

// The x push samples the noise at (x, y, z), y at (-x, y, z) and z at (-x, -y, z), so one field
// gives three different values.
TEST_F(ParticleModifiers, TurbulenceSamplesTheNoiseAtThreeMirroredPlaces)
{
    // Rebuilds the expected noise with the same parameter class. The fourth coordinate is the
    // noise time, 0 here because a new modifier with the default TimeStep stays at 0.
    const auto noise = [](uint32_t octaves, float persistence, float x, float y, float z) {
        cNoiseParams params;
        params.SetPair(octaves, persistence);
        const float point[4] = {x, y, z, 0.0f};
        return params.Fractal4(point);
    };
    // Pins one known value, since the cases below compare the noise only with itself and would not
    // notice a changed lattice.
    EXPECT_NEAR(noise(1, 1.0f, 0, 0, 0), -0.28179f, 1e-4f) << "the lattice at the origin";

    struct Case
    {
        const char* what;
        int32_t octave;
        float persistence;
        bool axisX, velocity;
        float mass;
        tVec3 scale;
        std::function<tVec3(const tVec3& p)> expected; // Force (or Velocity in velocity mode)
    };
    const tVec3 p(0.3f, 0.7f, 0.2f);
    // Strong x dt = 5, the factor in force mode. Velocity mode leaves dt out: with Mass 2 it is 10
    // / 2, which also happens to be 5.
    const float sdt = 10.0f * 0.5f;
    // The two-octave row spells out the sum for x only, as the noise at the point plus half the
    // noise at twice the point. The starting velocity of (7, 8, 9) must be replaced in velocity
    // mode and left alone in force mode.
    const Case cases[] = {
        {"one octave, all axes", 1, 1.0f, true, false, 1.0f, tVec3(1, 1, 1),
         [&](const tVec3& q) {
             return tVec3(noise(1, 1, q.x, q.y, q.z), noise(1, 1, -q.x, q.y, q.z), noise(1, 1, -q.x, -q.y, q.z)) * sdt;
         }},
        {"two octaves at persistence 0.5 add half the doubled octave", 2, 0.5f, true, false, 1.0f, tVec3(1, 1, 1),
         [&](const tVec3& q) {
             const float n = noise(1, 1, q.x, q.y, q.z) + 0.5f * noise(1, 1, 2 * q.x, 2 * q.y, 2 * q.z);
             return tVec3(n * sdt, noise(2, 0.5f, -q.x, q.y, q.z) * sdt, noise(2, 0.5f, -q.x, -q.y, q.z) * sdt);
         }},
        {"AxisX off leaves x alone but y still samples (-x, y, z)", 1, 1.0f, false, false, 1.0f, tVec3(1, 1, 1),
         [&](const tVec3& q) {
             return tVec3(0, noise(1, 1, -q.x, q.y, q.z), noise(1, 1, -q.x, -q.y, q.z)) * sdt;
         }},
        {"velocity mode sets S / Mass", 1, 1.0f, true, true, 2.0f, tVec3(1, 1, 1),
         [&](const tVec3& q) {
             return tVec3(noise(1, 1, q.x, q.y, q.z), noise(1, 1, -q.x, q.y, q.z), noise(1, 1, -q.x, -q.y, q.z)) * 5.0f;
         }},
        {"velocity mode with Mass 0 stops the particle", 1, 1.0f, true, true, 0.0f, tVec3(1, 1, 1),
         [](const tVec3&) { return tVec3(0, 0, 0); }},
        {"a frame of no scale pushes nothing", 1, 1.0f, true, false, 1.0f, tVec3(0, 1, 1),
         [](const tVec3&) { return tVec3(0, 0, 0); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::unique_ptr<cSEBPMTurbulance, cDestroyObject> turbulence(new cSEBPMTurbulance());
        turbulence->SetOctave(c.octave);
        turbulence->SetPersistence(c.persistence);
        turbulence->SetAxisX(c.axisX);
        turbulence->SetVelocityControl(c.velocity);
        SetKeys(turbulence->GetScale(), {{0.0f, c.scale}});
        cSEPEmitter& emitter = Emitter({Particle(p, tVec3(7, 8, 9), c.mass)});
        Step(*turbulence, emitter, 0.5f);
        const cParticle& after = emitter.Particles[0];
        if (c.velocity)
            ExpectNear(after.Velocity, c.expected(p));
        else
        {
            ExpectNear(after.Force, c.expected(p));
            EXPECT_EQ(after.Velocity, tVec3(7, 8, 9));
        }
        // A frame scaled to 0 on one axis cannot be inverted, so this catches infinities or NaN
        // reaching the emitter's own Force.
        EXPECT_TRUE(std::isfinite(emitter.Force.x) && std::isfinite(emitter.Force.y) && std::isfinite(emitter.Force.z));
    }

    // TimeStep moves the noise time by TimeStep x du; 0 keeps the field still.
    std::unique_ptr<cSEBPMTurbulance, cDestroyObject> turbulence(new cSEBPMTurbulance());
    turbulence->SetOctave(1000000);
    turbulence->SetPersistence(3.0f);
    // Kept alive over two updates because the noise time belongs to the live modifier.
    std::unique_ptr<cSEPModifier> live(turbulence->CreateModifier());
    auto& running = static_cast<cSEPMTurbulance&>(*live);
    running.Update(0.0f, 0.1f, 0.0f, 0.25f, tMatrix4::Identity, 0xFFFFFFFFu, 1.0f);
    EXPECT_EQ(running.NoiseTime, 0.0f);
    EXPECT_EQ(running.Noise.Octaves, uint32_t(cSEBPMTurbulance::kMostOctaves)) << "a file's Octave held to 256";
    EXPECT_EQ(running.Noise.Persistence, 1.0f);
    // The key is changed on the base after the live modifier was made, and the next Update must
    // pick it up. The time then moves by 8 x 0.25 = 2; taking the second argument, 0.1, would give
    // 0.8.
    SetKeys(turbulence->GetTimeStep(), {{0.0f, 8.0f}});
    running.Update(0.0f, 0.1f, 0.0f, 0.25f, tMatrix4::Identity, 0xFFFFFFFFu, 1.0f);
    EXPECT_EQ(running.NoiseTime, 2.0f);

    // Wave keeps its settings and changes nothing.
    std::unique_ptr<cSEBPMWave, cDestroyObject> wave(new cSEBPMWave());
    wave->SetAmplitude(tVec3(5, 5, 5));
    cSEPEmitter& emitter = Emitter({Particle(p, tVec3(1, 2, 3))});
    Step(*wave, emitter, 0.5f);
    EXPECT_EQ(emitter.Particles[0].Position, p);
    EXPECT_EQ(emitter.Particles[0].Velocity, tVec3(1, 2, 3));
    EXPECT_EQ(emitter.Particles[0].Force, tVec3(0, 0, 0));
}

// The box is centred on the modifier, so a size of 100 means faces at -50 and 50 on each axis.
TEST_F(ParticleModifiers, TheFrameCubeWrapsParticlesThroughTheOppositeFace)
{
    ParticleTest::RegisterTestClasses();
    struct Case
    {
        const char* what;
        tVec3 at;
        tVec3 expected;
        int births;
    };
    // Random: each axis on its own, exactly opposite; size 100.
    const Case cases[] = {
        {"60 goes to -40", tVec3(60, 0, 0), tVec3(-40, 0, 0), 1},
        {"-60 goes to 40", tVec3(-60, 0, 0), tVec3(40, 0, 0), 1},
        {"170 lands inside at -30", tVec3(170, 0, 0), tVec3(-30, 0, 0), 1},
        {"120 lands still outside at -80", tVec3(0, 120, 0), tVec3(0, -80, 0), 1},
        {"-130 lands at 70", tVec3(0, 0, -130), tVec3(0, 0, 70), 1},
        {"inside stays and fires nothing", tVec3(10, -20, 30), tVec3(10, -20, 30), 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::unique_ptr<cSEBPMFrameCube, cDestroyObject> cube(new cSEBPMFrameCube());
        cube->SetRandom(true);
        cube->InsertActionBase(new ParticleTest::cRecordingActionBase(), -1);
        // Held here instead of using the step helper, since the recorded births are read from the
        // live modifier's action after Apply.
        std::unique_ptr<cSEPModifier> live(cube->CreateModifier());
        auto& box = static_cast<cSEPMFrameCube&>(*live);
        cSEPEmitter& emitter = Emitter({Particle(c.at)});
        box.Update(0.0f, 0.1f, 0.0f, 0.1f, tMatrix4::Identity, 0xFFFFFFFFu, 1.0f);
        box.Apply(&emitter);
        ExpectNear(emitter.Particles[0].Position, c.expected, 1e-3f);
        EXPECT_EQ(static_cast<ParticleTest::cRecordingAction*>(box.Actions[0])->Births, c.births);
    }

    // Not random: only the first crossed face (x before y) wraps; the other axes are drawn in order.
    std::unique_ptr<cSEBPMFrameCube, cDestroyObject> cube(new cSEBPMFrameCube());
    std::unique_ptr<cSEPModifier> live(cube->CreateModifier());
    cSEPEmitter& emitter = Emitter({Particle(tVec3(60, 70, 0)), Particle(tVec3(NAN, 0, 0))});
    live->Update(0.0f, 0.1f, 0.0f, 0.1f, tMatrix4::Identity, 0xFFFFFFFFu, 1.0f);
    // Seeds, draws the two expected values in the order y then z, and seeds again so that Apply
    // draws the same pair. Another draw inside Apply before these, or a swapped order, would break
    // the match.
    SeedRandom(0, 21);
    const float y = (float(GetRandomInt(0, 0, 32767)) / 32767.0f - 0.5f) * 100.0f;
    const float z = (float(GetRandomInt(0, 0, 32767)) / 32767.0f - 0.5f) * 100.0f;
    SeedRandom(0, 21);
    live->Apply(&emitter);
    // x goes from 60 to -40. The y of 70 is also outside but is replaced by a draw between -50 and
    // 50, not wrapped to -30.
    ExpectNear(emitter.Particles[0].Position, tVec3(-40, y, z), 1e-3f);
    EXPECT_TRUE(std::isnan(emitter.Particles[1].Position.x)) << "a position that is no number is left alone";

    // A size of 0 never wraps; a frame of no scale wraps nothing and keeps positions finite.
    SetKeys(cube->GetSize(), {{0.0f, tVec3(0, 100, 100)}});
    Emitter({Particle(tVec3(500, 0, 0))});
    // The same live modifier goes on in use, so Update has to run again before the changed keys
    // count in Apply.
    live->Update(0.0f, 0.1f, 0.0f, 0.1f, tMatrix4::Identity, 0xFFFFFFFFu, 1.0f);
    live->Apply(&emitter);
    EXPECT_EQ(emitter.Particles[0].Position, tVec3(500, 0, 0));
    SetKeys(cube->GetSize(), {{0.0f, tVec3(100, 100, 100)}});
    // The size is valid again, so only the flattened x axis of the frame can now keep the
    // particle, still at 500 from the check above, from wrapping.
    SetKeys(cube->GetScale(), {{0.0f, tVec3(0, 1, 1)}});
    live->Update(0.0f, 0.1f, 0.0f, 0.1f, tMatrix4::Identity, 0xFFFFFFFFu, 1.0f);
    live->Apply(&emitter);
    EXPECT_EQ(emitter.Particles[0].Position, tVec3(500, 0, 0));
}
