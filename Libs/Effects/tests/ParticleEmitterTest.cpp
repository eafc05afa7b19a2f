/*
 * Pins down how each emitter kind turns random draws into a particle's place, velocity, life, mass
 * and roll. Draws records what stream 0 will give for a seed, a table entry recomputes the
 * expected particle from those values, and SpawnOf seeds the stream the same way and lets the real
 * emitter draw them. The exact test therefore depends on the order of draws as well as on the
 * formulas, and an added or moved draw breaks it. Other tests check the limits of the shapes over
 * many births, the effect of a zero SpeedFactor, and the reflected names and defaults.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "Libs/Effects/ParticleEmitters.h"
#include "Libs/Effects/tests/EffectsTestSupport.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/ClassRegistry.h"
#include "Libs/Objects/Property.h"
#include "Libs/Objects/Random.h"

using namespace EffectsTest;

namespace
{
constexpr float kPiF = 3.14159265358979f;

// The emitter's world: axes of lengths 2, 3 and 4 (so every use of a row shows) at (1, 2, 3).
tMatrix4 World(float scale = 1.0f)
{
    tMatrix4 m = tMatrix4::Identity;
    // Only the axes are scaled; the place stays at (1, 2, 3), so kP is right for any scale.
    m.m[0] = 2.0f * scale;
    m.m[5] = 3.0f * scale;
    m.m[10] = 4.0f * scale;
    m.m[12] = 1.0f;
    m.m[13] = 2.0f;
    m.m[14] = 3.0f;
    return m;
}

const tVec3 kP(1.0f, 2.0f, 3.0f);

// The draws the stream will give, as fractions, in order.
struct Draws
{
    // Seeds twice: once to record sixteen values, and again so the stream is back at its start.
    // The longest recipe below reads draw 11, so a kind that needs more than 16 would require a
    // longer record.
    explicit Draws(int32_t seed)
    {
        SeedRandom(0, seed);
        for (int i = 0; i < 16; ++i)
            r.push_back(GetRandomInt(0, 0, 32767));
        SeedRandom(0, seed);
    }
    // k must be from 1 to 16, since k - 1 is used as an unsigned index and 0 would wrap to a huge
    // one.
    float Q(int k) const { return float(r[size_t(k - 1)]) / 32767.0f; } // qk, counted from 1
    // A draw of 0 gives a and 32767 gives b, so both ends can be reached. It also works with a
    // above b.
    float Lerp(float a, float b, int k) const { return (b - a) * float(r[size_t(k - 1)]) * (1.0f / 32767.0f) + a; }
    // Maps a draw to an angle in radians from 0 to a full turn.
    float Turn(int k) const { return float(r[size_t(k - 1)]) * (2.0f / 32767.0f) * kPiF; }
    std::vector<int32_t> r;
};

struct Expected
{
    tVec3 position;
    tVec3 velocity;
    // These are draw numbers counted from 1, not values; the test passes them to Draws::Lerp with
    // the range that belongs to each field.
    int life, mass, roll; // which draws gave them
};

void ExpectNear(const tVec3& actual, const tVec3& expected, const char* what)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-3f) << what;
}

tVec3 Along(const tMatrix4& w, float x, float y, float z)
{
    // Uses the diagonal alone, which is enough for World() because it has no rotation. The place
    // is left out so that the result serves for velocities too; positions add kP themselves.
    return tVec3(w.m[0] * x, w.m[5] * y, w.m[10] * z);
}

} // namespace

class EmitterKinds : public cEffectsFixture
{
protected:
    // One Spawn of a fresh live emitter at u = 0, standing at kP since its last step.
    std::vector<cParticle> SpawnOf(cSEBPEmitterKind& kind, int32_t seed, const tMatrix4& world = World())
    {
        std::unique_ptr<cSEPEmitter> live(kind.CreateEmitter(nullptr));
        // With the previous and the current place equal, the path has no length and each birth
        // starts from the same point.
        live->PrevPosition = tVec3(world.m[12], world.m[13], world.m[14]);
        // Seeding comes after the emitter is created, so nothing drawn while making it can shift
        // the values Spawn gets.
        SeedRandom(0, seed);
        live->Spawn(0.0f, 0.1f, 0.0f, 0.1f, world, 0xFFFFFFFFu, 1.0f);
        return std::vector<cParticle>(live->Particles.begin(), live->Particles.end());
    }
    template <typename T>
    std::unique_ptr<T, cDestroyObject> Make(int32_t num = 1)
    {
        std::unique_ptr<T, cDestroyObject> kind(new T());
        kind->SetNum(num);
        kind->SetDuration(tVec2(0.2f, 0.8f));
        kind->SetSpeed(tVec2(10.0f, 30.0f));
        return kind;
    }
};

TEST_F(EmitterKinds, EachKindDrawsItsPlaceAndVelocityInItsOwnOrder)
{
    struct Case
    {
        const char* kind;
        std::function<cSEBPEmitterKind*()> make;
        std::function<Expected(const Draws&, const tMatrix4&)> expect;
    };
    // Draws a speed from the 10 to 30 that the loop at the end sets on each kind; the two ranges
    // must be changed together.
    const auto speed = [](const Draws& d, int k) { return d.Lerp(10.0f, 30.0f, k); };
    const Case cases[] = {
        {"spray (Angle 90)",
         [] {
             auto* k = new cSEBPESpray();
             SetKeys(k->GetAngle(), {{0.0f, 90.0f}});
             return k;
         },
         [&](const Draws& d, const tMatrix4& w) {
             // Angle is the full opening of the cone: 65534 is twice 32767, so the tilt from local
             // Z runs from 0 to 45 degrees for an Angle of 90.
             const float theta = float(d.r[0]) * 90.0f / 65534.0f * kPiF / 180.0f;
             const float phi = d.Turn(2);
             const float s = speed(d, 3);
             const tVec3 dir(std::cos(phi) * std::sin(theta), std::sin(phi) * std::sin(theta), std::cos(theta));
             return Expected{kP, Along(w, dir.x, dir.y, dir.z) * s, 4, 5, 6};
         }},
        {"sphere (Radius 5, world axes)",
         [] {
             auto* k = new cSEBPESphere();
             SetKeys(k->GetRadius(), {{0.0f, 5.0f}});
             return k;
         },
         [&](const Draws& d, const tMatrix4&) {
             // The second draw gives x and the first gives y. The length is never zero, because
             // 32767 is odd and no draw falls exactly on one half.
             tVec3 v(d.Q(2) - 0.5f, d.Q(1) - 0.5f, d.Q(3) - 0.5f);
             v = v * (1.0f / std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z));
             // Place and velocity share one direction, so the particle flies straight out from the
             // centre, and the matrix axes play no part in either.
             return Expected{kP + v * 5.0f, v * speed(d, 4), 5, 6, 7};
         }},
        {"space cylinder (Radius 6, Heigth 8)",
         [] {
             auto* k = new cSEBPESpaceCylinder();
             SetKeys(k->GetRadius(), {{0.0f, 6.0f}});
             SetKeys(k->GetHeigth(), {{0.0f, 8.0f}});
             return k;
         },
         [&](const Draws& d, const tMatrix4& w) {
             const float s = speed(d, 1);
             // The distance from the axis is linear in the draw, so births are denser near the
             // axis than an even spread over the disc would be.
             const float rho = d.Q(2) * 6.0f;
             const float a = d.Turn(3);
             // Life and mass are drawn between the angle and the height, which is why the height
             // is draw 6 and not 4.
             const float h = (d.Q(6) - 0.5f) * 8.0f;
             // The velocity components are drawn z, y, x as draws 8, 9 and 10. Each is at most
             // half the drawn speed before the axis lengths apply, so a speed of 30 gives -15 to
             // 15.
             return Expected{kP + Along(w, rho * std::cos(a), rho * std::sin(a), h),
                             Along(w, (d.Q(10) - 0.5f) * s, (d.Q(9) - 0.5f) * s, (d.Q(8) - 0.5f) * s), 4, 5, 7};
         }},
        {"space sphere (Radius 7, world axes)",
         [] {
             auto* k = new cSEBPESpaceSphere();
             SetKeys(k->GetRadius(), {{0.0f, 7.0f}});
             return k;
         },
         [&](const Draws& d, const tMatrix4& w) {
             const tVec3 c(d.Q(2) - 0.5f, d.Q(1) - 0.5f, d.Q(3) - 0.5f);
             const float s = speed(d, 4);
             const float rho = d.Q(5) * 7.0f;
             // Mixes two frames: the place is laid out in world axes and ignores the scale, while
             // the velocity goes through the emitter's axes.
             return Expected{kP + c * (rho / std::sqrt(c.x * c.x + c.y * c.y + c.z * c.z)),
                             Along(w, (d.Q(11) - 0.5f) * s, (d.Q(10) - 0.5f) * s, (d.Q(9) - 0.5f) * s), 6, 7, 8};
         }},
        {"space cube (Size 4, 6, 8)",
         [] {
             auto* k = new cSEBPESpaceCube();
             SetKeys(k->GetSize(), {{0.0f, tVec3(4.0f, 6.0f, 8.0f)}});
             return k;
         },
         [&](const Draws& d, const tMatrix4& w) {
             const float s = speed(d, 1);
             // Place and velocity both take z first and x last, with the roll drawn between them
             // as draw 7. Size 4, 6, 8 reaches 2, 3 and 4 to either side before the axis lengths
             // apply.
             return Expected{kP + Along(w, (d.Q(6) - 0.5f) * 4.0f, (d.Q(5) - 0.5f) * 6.0f, (d.Q(4) - 0.5f) * 8.0f),
                             Along(w, (d.Q(10) - 0.5f) * s, (d.Q(9) - 0.5f) * s, (d.Q(8) - 0.5f) * s), 2, 3, 7};
         }},
        {"plane (Size 4, 6; Variation 2, 3)",
         [] {
             auto* k = new cSEBPEPlane();
             SetKeys(k->GetSize(), {{0.0f, tVec2(4.0f, 6.0f)}});
             SetKeys(k->GetVariation(), {{0.0f, tVec2(2.0f, 3.0f)}});
             return k;
         },
         [&](const Draws& d, const tMatrix4& w) {
             const float s = speed(d, 1);
             // The full speed goes along local Z, and Variation only adds a sideways part: 2 and 3
             // mean up to 1 and 1.5 to either side.
             return Expected{kP + Along(w, (d.Q(5) - 0.5f) * 4.0f, (d.Q(4) - 0.5f) * 6.0f, 0.0f),
                             Along(w, (d.Q(8) - 0.5f) * 2.0f, (d.Q(7) - 0.5f) * 3.0f, s), 2, 3, 6};
         }},
        {"cylinder (Heigth 8, Variation 5)",
         [] {
             auto* k = new cSEBPECylinder();
             SetKeys(k->GetHeigth(), {{0.0f, 8.0f}});
             SetKeys(k->GetVariation(), {{0.0f, 5.0f}});
             return k;
         },
         [&](const Draws& d, const tMatrix4& w) {
             const float s = speed(d, 1);
             const float a = d.Turn(2);
             // Births lie on the axis itself; the angle from draw 2 sets only the direction in
             // which they leave it.
             return Expected{kP + Along(w, 0.0f, 0.0f, (d.Q(5) - 0.5f) * 8.0f),
                             Along(w, s * std::cos(a), s * std::sin(a), (d.Q(7) - 0.5f) * 5.0f), 3, 4, 6};
         }},
        {"circle (radii 2 to 6, SpeedRadial 1 to 3, Variation 2, 3)",
         [] {
             auto* k = new cSEBPECircle();
             k->SetSpeedRadial(tVec2(1.0f, 3.0f));
             SetKeys(k->GetMinRadius(), {{0.0f, 2.0f}});
             SetKeys(k->GetMaxRadius(), {{0.0f, 6.0f}});
             SetKeys(k->GetVariation(), {{0.0f, tVec2(2.0f, 3.0f)}});
             return k;
         },
         [&](const Draws& d, const tMatrix4& w) {
             const float sa = speed(d, 1);
             const float sr = d.Lerp(1.0f, 3.0f, 2);
             const float radius = d.Lerp(2.0f, 6.0f, 3);
             const float a = d.Turn(4);
             // The angle that places the particle also directs its radial speed, so it moves
             // outward from its own spot on the ring. The variation is added on top, y from draw 8
             // and x from draw 9.
             const tVec3 velocity = Along(w, sr * std::cos(a) + (d.Q(9) - 0.5f) * 2.0f,
                                          sr * std::sin(a) + (d.Q(8) - 0.5f) * 3.0f, sa);
             return Expected{kP + Along(w, radius * std::cos(a), radius * std::sin(a), 0.0f), velocity, 5, 6, 7};
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.kind);
        std::unique_ptr<cSEBPEmitterKind, cDestroyObject> kind(c.make());
        // One particle only, since a second one would continue the stream and the recipes describe
        // just the first.
        kind->SetNum(1);
        kind->SetDuration(tVec2(0.2f, 0.8f));
        // Overrides whatever Speed a maker left. The circle's SpeedRadial is a separate setting
        // and keeps its 1 to 3.
        kind->SetSpeed(tVec2(10.0f, 30.0f));
        kind->SetMaxRollStart(tVec3(360.0f, 180.0f, 90.0f));
        // The seed must match the one given to SpawnOf below, or the recipe and the emitter would
        // work from different values.
        const Draws draws(1234);
        const Expected expected = c.expect(draws, World());
        const std::vector<cParticle> born = SpawnOf(*kind, 1234);
        ASSERT_EQ(born.size(), 1u);
        const cParticle& p = born[0];
        ExpectNear(p.Position, expected.position, "position");
        ExpectNear(p.Velocity, expected.velocity, "velocity");
        EXPECT_NEAR(p.LifeTime, draws.Lerp(0.2f, 0.8f, expected.life), 1e-6f);
        EXPECT_NEAR(p.Mass, draws.Lerp(1.0f, 2.0f, expected.mass), 1e-6f);
        // One draw turns all the roll axes checked here by the same share of their ranges: a share
        // of one half gives 180 degrees about x and 45 about z, stored in radians.
        EXPECT_NEAR(p.Roll.x, draws.Lerp(0.0f, 360.0f, expected.roll) * kPiF / 180.0f, 1e-4f);
        EXPECT_NEAR(p.Roll.z, draws.Lerp(0.0f, 90.0f, expected.roll) * kPiF / 180.0f, 1e-4f);
    }
}

TEST_F(EmitterKinds, TheShapesEdgesHoldOverManyBirths)
{
    struct Case
    {
        const char* what;
        std::function<cSEBPEmitterKind*()> make;
        std::function<void(const cParticle&)> check;
        // A case that leaves this out runs in the unscaled World, with axes of lengths 2, 3 and 4.
        float scale = 1.0f;
    };
    const auto length = [](const tVec3& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); };
    const Case cases[] = {
        {"spray Angle 0: straight along local Z",
         [] {
             auto* k = new cSEBPESpray();
             SetKeys(k->GetAngle(), {{0.0f, 0.0f}});
             return k;
         },
         [](const cParticle& p) {
             EXPECT_EQ(p.Velocity.x, 0.0f);
             EXPECT_EQ(p.Velocity.y, 0.0f);
             EXPECT_GE(p.Velocity.z, 0.0f);
             // The default upper Speed of 100 times the Z axis length of 4.
             EXPECT_LE(p.Velocity.z, 400.0f + 1e-3f);
             EXPECT_EQ(p.Position.x, kP.x);
         }},
        {"spray Speed lower above upper: between the two",
         [] {
             auto* k = new cSEBPESpray();
             k->SetSpeed(tVec2(30.0f, 10.0f));
             SetKeys(k->GetAngle(), {{0.0f, 0.0f}});
             return k;
         },
         [](const cParticle& p) {
             // Speeds of 10 to 30 along a Z axis of length 4 give 40 to 120.
             EXPECT_GE(p.Velocity.z, 40.0f - 1e-3f);
             EXPECT_LE(p.Velocity.z, 120.0f + 1e-3f);
         }},
        {"sphere Radius 0 and Speed 0: at rest on the path point",
         [] {
             auto* k = new cSEBPESphere();
             k->SetSpeed(tVec2(0.0f, 0.0f));
             return k;
         },
         [&](const cParticle& p) {
             ExpectNear(p.Position, kP, "on P");
             EXPECT_EQ(length(p.Velocity), 0.0f);
         }},
        {"sphere of radius 3 under a scale of 5: still radius 3",
         [] {
             auto* k = new cSEBPESphere();
             SetKeys(k->GetRadius(), {{0.0f, 3.0f}});
             // The distance must stay 3 although the axes here have lengths 10, 15 and 20, because
             // the sphere is laid out in world axes.
             return k;
         },
         [&](const cParticle& p) { EXPECT_NEAR(length(p.Position - kP), 3.0f, 1e-4f); }, 5.0f},
        {"space cylinder Radius 0: on the axis",
         [] {
             auto* k = new cSEBPESpaceCylinder();
             SetKeys(k->GetRadius(), {{0.0f, 0.0f}});
             return k;
         },
         [](const cParticle& p) {
             EXPECT_EQ(p.Position.x, kP.x);
             EXPECT_EQ(p.Position.y, kP.y);
             // Height is left at its default, whose half is 50 in local units, so the Z axis of
             // length 4 allows 200 to either side.
             EXPECT_LE(std::fabs(p.Position.z - kP.z), 4.0f * 50.0f + 1e-3f);
         }},
        {"space cylinder Heigth 0: a disc",
         [] {
             auto* k = new cSEBPESpaceCylinder();
             SetKeys(k->GetHeigth(), {{0.0f, 0.0f}});
             return k;
         },
         [](const cParticle& p) { EXPECT_EQ(p.Position.z, kP.z); }},
        {"space cube Size 0 and Speed 0: at rest on P",
         [] {
             auto* k = new cSEBPESpaceCube();
             k->SetSpeed(tVec2(0.0f, 0.0f));
             SetKeys(k->GetSize(), {{0.0f, tVec3(0.0f, 0.0f, 0.0f)}});
             return k;
         },
         [&](const cParticle& p) {
             ExpectNear(p.Position, kP, "on P");
             EXPECT_EQ(length(p.Velocity), 0.0f);
         }},
        {"plane Variation 0: along local Z only",
         [] {
             auto* k = new cSEBPEPlane();
             SetKeys(k->GetVariation(), {{0.0f, tVec2(0.0f, 0.0f)}});
             return k;
         },
         [](const cParticle& p) {
             EXPECT_EQ(p.Velocity.x, 0.0f);
             EXPECT_EQ(p.Velocity.y, 0.0f);
             EXPECT_EQ(p.Position.z, kP.z);
         }},
        {"cylinder Heigth 0 and Variation 0: born on P, moving in the X/Y plane",
         [] {
             auto* k = new cSEBPECylinder();
             // Variation is not set here, so a zero z velocity also depends on its default being
             // zero.
             SetKeys(k->GetHeigth(), {{0.0f, 0.0f}});
             return k;
         },
         [&](const cParticle& p) {
             ExpectNear(p.Position, kP, "on P");
             EXPECT_EQ(p.Velocity.z, 0.0f);
         }},
        {"circle of equal radii 4 in a world scaled by 2: on one ellipse",
         [] {
             auto* k = new cSEBPECircle();
             SetKeys(k->GetMinRadius(), {{0.0f, 4.0f}});
             SetKeys(k->GetMaxRadius(), {{0.0f, 4.0f}});
             return k;
         },
         [](const cParticle& p) {
             const float x = (p.Position.x - kP.x) / 4.0f; // axes of lengths 4 and 6 under the scale
             const float y = (p.Position.y - kP.y) / 6.0f;
             // Dividing by the axis lengths brings the point back to local units, where it lies on
             // a circle of radius 4. At angle 0, for instance, the offset is 16 in world x, which
             // is 4 locally and 16 squared.
             EXPECT_NEAR(x * x + y * y, 16.0f, 1e-2f);
             EXPECT_EQ(p.Position.z, kP.z);
         },
         2.0f},
        {"circle MinRadius above MaxRadius: between the two",
         [] {
             auto* k = new cSEBPECircle();
             SetKeys(k->GetMinRadius(), {{0.0f, 6.0f}});
             SetKeys(k->GetMaxRadius(), {{0.0f, 2.0f}});
             return k;
         },
         [](const cParticle& p) {
             const float x = (p.Position.x - kP.x) / 2.0f;
             const float y = (p.Position.y - kP.y) / 3.0f;
             const float r = std::sqrt(x * x + y * y);
             // Undoing the axis lengths 2 and 3 first makes r a local radius that can be compared
             // with 2 and 6 directly.
             EXPECT_GE(r, 2.0f - 1e-3f);
             EXPECT_LE(r, 6.0f + 1e-3f);
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::unique_ptr<cSEBPEmitterKind, cDestroyObject> kind(c.make());
        // Only Num is forced here, so settings a maker does not touch are tested at their
        // defaults.
        kind->SetNum(200);
        for (const cParticle& p : SpawnOf(*kind, 99, World(c.scale)))
            c.check(p);
    }
}

TEST_F(EmitterKinds, SpeedFactorZeroStopsEveryKindAndBallsCrowdTowardTheirCentre)
{
    const std::function<cSEBPEmitterKind*()> makers[] = {
        [] { return new cSEBPESpray(); },         [] { return new cSEBPESphere(); },
        [] { return new cSEBPESpaceCylinder(); }, [] { return new cSEBPESpaceSphere(); },
        [] { return new cSEBPESpaceCube(); },     [] { return new cSEBPEPlane(); },
        [] { return new cSEBPECylinder(); },      [] { return new cSEBPECircle(); }};
    for (const auto& make : makers)
    {
        std::unique_ptr<cSEBPEmitterKind, cDestroyObject> kind(make());
        SCOPED_TRACE(kind->GetDescriptor()->GetName().GetText());
        kind->SetNum(20);
        // A single key at time 0 holds the factor at zero while the default Speed range stays in
        // place, so it is the factor that stops them.
        SetKeys(kind->GetSpeedFactor(), {{0.0f, 0.0f}});
        for (const cParticle& p : SpawnOf(*kind, 5))
            EXPECT_EQ(p.Velocity.x * p.Velocity.x + p.Velocity.y * p.Velocity.y + p.Velocity.z * p.Velocity.z, 0.0f);
    }

    auto ball = Make<cSEBPESpaceSphere>(2000);
    int within = 0;
    for (const cParticle& p : SpawnOf(*ball, 17))
        within += (p.Position - kP).Length() <= 12.5f ? 1 : 0;
    // The distance is linear in its draw, so a quarter of the births fall within a quarter of the
    // default radius: 12.5 of 50. A spread even over the volume would put only about 1.6 percent
    // there. The tolerance of 0.03 is about three standard deviations for 2000 births.
    EXPECT_NEAR(float(within) / 2000.0f, 0.25f, 0.03f);
}

TEST_F(EmitterKinds, TemplatesCarryTheirNamesDefaultsAndHiddenRotate)
{
    struct Case
    {
        const char* className;
        const char* tag;
        bool rotateHidden;
        const char* speedName;
    };
    const Case cases[] = {
        {"cSEBPESpray", "EmitterSpray", false, "Speed"},
        {"cSEBPESphere", "EmitterSphere", true, "Speed"},
        {"cSEBPESpaceCylinder", "EmitterSpaceCylinder", false, "Speed"},
        {"cSEBPESpaceSphere", "EmitterSpaceSphere", true, "Speed"},
        {"cSEBPESpaceCube", "EmitterSpaceCube", false, "Speed"},
        {"cSEBPEPlane", "EmitterPlane", false, "Speed"},
        {"cSEBPECylinder", "EmitterCylinder", false, "Speed"},
        {"cSEBPECircle", "EmitterCircle", false, "SpeedAxial"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.className);
        cClassDescriptor* descriptor = cClassRegistry::FindClass(cString(c.className));
        ASSERT_NE(descriptor, nullptr);
        EXPECT_TRUE(descriptor->IsCreatable());
        auto* tag = dynamic_cast<cNameAttribute*>(descriptor->GetClassData(kClassDataDisplayName));
        ASSERT_NE(tag, nullptr);
        EXPECT_EQ(tag->GetText(), c.tag);
        EXPECT_EQ(descriptor->FindProperty(cString("Rotate"))->GetAttribute(kAttributeHidden) != nullptr,
                  c.rotateHidden);
        EXPECT_NE(descriptor->FindProperty(cString(c.speedName)), nullptr);
        // Exactly one of the two names may exist, so the circle must show its speed as SpeedAxial
        // and must not list a Speed as well.
        EXPECT_EQ(descriptor->FindProperty(cString(std::string(c.speedName) == "Speed" ? "SpeedAxial" : "Speed")),
                  nullptr);
        // The live kind is reflected but made only by its template.
        cClassDescriptor* live = cClassRegistry::FindClass(cString((std::string("cSEPE") + (c.className + 6)).c_str()));
        ASSERT_NE(live, nullptr);
        EXPECT_FALSE(live->IsCreatable());
        EXPECT_EQ(live->CreateInstance(), nullptr);
        EXPECT_EQ(live->GetBase(), cSEPEmitter::GetClassDescriptor());
    }
    const std::vector<std::string> circle = {"MinRollStart", "MaxRollStart", "SpeedAxial", "SpeedRadial",
                                             "SpeedFactor",  "MinRadius",    "MaxRadius",  "Variation"};
    const tArray<cString>& names = cSEBPECircle::GetClassDescriptor()->GetAllPropertyNames();
    // Guards the index below, which would turn negative if the class had fewer names than the
    // list.
    ASSERT_GE(names.GetCount(), int32_t(circle.size()));
    for (size_t i = 0; i < circle.size(); ++i)
        EXPECT_EQ(names[names.GetCount() - int32_t(circle.size()) + int32_t(i)], circle[i].c_str());
    const std::unique_ptr<cSEBPESpray, cDestroyObject> spray(new cSEBPESpray());
    const std::unique_ptr<cSEBPESphere, cDestroyObject> sphere(new cSEBPESphere());
    const std::unique_ptr<cSEBPECircle, cDestroyObject> ring(new cSEBPECircle());
    EXPECT_EQ(spray->GetAngle().Keys[0].Value, 45.0f);
    EXPECT_EQ(sphere->GetRadius().Keys[0].Value, 0.0f);
    // The circle still uses the common GetSpeed in code, although the property is named
    // SpeedAxial.
    EXPECT_EQ(ring->GetSpeed().y, 100.0f);
    EXPECT_EQ(ring->GetSpeedRadial().y, 0.0f);
}
