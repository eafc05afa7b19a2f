// Vehicle body dynamics on a model built in memory: the root, a chassis dummy 0.5 up and the body 1.5 up
// below it. Binding, the fixed steps, jumps, rest, impulses and the faults of odd settings.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Libs/Objects/tests/ProgLogTestSupport.h"
#include "Libs/Runtime/Matrix.h"
#include "Source/Game/Controllers/EntityDynamics.h"
#include "Source/Game/Controllers/tests/ModelFixture.h"
#include "Source/Game/Game/RecordSet.h"

using namespace ControllerTest;

namespace
{
class cNothingInView : public cEffectPoolWorld
{
public:
    bool IsInView(float, float, float, bool, float) override { return false; }
    sEffectLighting GetLighting() override { return {}; }
};

tVec3 Translation(const tMatrix4& m)
{
    return {m[12], m[13], m[14]};
}

class EntityDynamicsTest : public ModelFixture
{
protected:
    cEntityDynamics* Make(bool withBody, bool withChassis, const std::function<void(cEntityDynamicsBase&)>& setup = {})
    {
        const std::string path = DefineModel(withBody ? (withChassis ? "tank" : "hull") : "crate", [=] {
            tRefPtr<cTGroup> group = MakeGroup("TANK");
            tRefPtr<cTNode> parent(group.Get());
            if (withChassis)
                parent = AddNode(*group, "CHASSIS_MAIN", tVec3(0.0f, 0.0f, 0.5f));
            if (withBody)
                AddModel(*parent, "BODY_HULL", tVec3(0.0f, 0.0f, withChassis ? 1.0f : 1.5f));
            return group;
        });
        auto* base = new cEntityDynamicsBase;
        if (setup)
            setup(*base);
        m_Entity = MakeEntity(path, {base});
        EXPECT_TRUE(m_Entity->GetModel());
        cEntityDynamics* dynamics = Find<cEntityDynamics>(*m_Entity);
        dynamics->BindToOwner();
        return dynamics;
    }
    cTNode& Root() { return *m_Entity->GetModel(); }

    cEntity* m_Entity = nullptr;
};
} // namespace

TEST_F(EntityDynamicsTest, AModelWithoutBodyGetsNoSystemAndIgnoresEverything)
{
    cEntityDynamics* dynamics = Make(false, true);
    EXPECT_EQ(dynamics->GetSystem(), nullptr);
    dynamics->UpdateDynamics(0.05f);
    dynamics->ApplyImpulse(tVec3(), 1.0f);
    dynamics->SetShowGizmo(true);
    dynamics->DrawDebugGizmo();
    EXPECT_EQ(dynamics->GetStepsTaken(), 0u);
}

TEST_F(EntityDynamicsTest, BindingPlacesFiveAnchorsAtTheChassisAndTheBodyPointScaled)
{
    const struct
    {
        bool chassis;
        float multiplier;
        tVec3 centre;
        float bodyZ;
    } cases[] = {{true, 1.0f, {0.0f, 0.0f, 0.5f}, 1.5f},
                 {true, 2.0f, {0.0f, 0.0f, 0.5f}, 2.5f},
                 {false, 1.0f, {0.0f, 0.0f, 0.0f}, 1.5f},
                 // A multiplier of 0 would divide by zero when the body is placed: 1 stands in.
                 {true, 0.0f, {0.0f, 0.0f, 0.5f}, 1.5f}};
    for (const auto& c : cases)
    {
        cEntityDynamics* dynamics =
            Make(true, c.chassis, [&](cEntityDynamicsBase& base) { base.SetSuspensionHeightMultiplier(c.multiplier); });
        SetTranslation(Root(), tVec3(10.0f, 20.0f, 0.0f));
        dynamics->Reset();
        dynamics->BindToOwner();
        cMassSpringSystem* system = dynamics->GetSystem();
        ASSERT_NE(system, nullptr);
        ASSERT_EQ(system->GetPointCount(), 6);
        ASSERT_EQ(system->GetSpringCount(), 5);
        const tVec3 centre = c.centre + tVec3(10.0f, 20.0f, 0.0f);
        EXPECT_EQ(*system->GetPointPosition(0), centre - tVec3(2.0f, 0.0f, 0.0f));
        EXPECT_EQ(*system->GetPointPosition(1), centre - tVec3(0.0f, 2.0f, 0.0f));
        EXPECT_EQ(*system->GetPointPosition(2), centre + tVec3(2.0f, 0.0f, 0.0f));
        EXPECT_EQ(*system->GetPointPosition(3), centre + tVec3(0.0f, 2.0f, 0.0f));
        EXPECT_EQ(*system->GetPointPosition(4), centre);
        EXPECT_EQ(*system->GetPointPosition(5), tVec3(10.0f, 20.0f, c.bodyZ)) << c.multiplier;
        const float stiffness[] = {0.2f, 0.2f, 0.4f, 0.4f, 0.7f};
        for (int32_t i = 0; i < 5; ++i)
            EXPECT_EQ(system->GetSpringAt(i).Stiffness, stiffness[i]);
        EXPECT_EQ(system->GetSpringAt(4).RestLengthSquared, (c.bodyZ - centre.z) * (c.bodyZ - centre.z));
    }
}

// A body point that does not stand above the chassis point would turn the body round at every rock: the
// binding says so, once however often the vehicle is bound, and says nothing of a body that stands above.
TEST_F(EntityDynamicsTest, ABodyThatDoesNotStandAboveTheChassisIsReportedOnce)
{
    const std::string sunk = DefineModel("sunk", [] {
        tRefPtr<cTGroup> group = MakeGroup("TANK");
        AddNode(*group, "CHASSIS_MAIN", tVec3(0.0f, 0.0f, 0.5f));
        AddModel(*group, "BODY_HULL", tVec3(0.0f, 0.0f, 0.0f));
        return group;
    });
    const struct
    {
        bool low;
        int32_t reports;
    } cases[] = {{true, 1}, {false, 0}};
    for (const auto& c : cases)
    {
        ProgLogTest::cProgLogCapture log;
        cEntityDynamics* dynamics = nullptr;
        if (c.low)
        {
            m_Entity = MakeEntity(sunk, {new cEntityDynamicsBase});
            dynamics = Find<cEntityDynamics>(*m_Entity);
            dynamics->BindToOwner();
        }
        else
            dynamics = Make(true, true);
        dynamics->Reset();
        dynamics->BindToOwner();
        const std::vector<std::string> lines = log.Lines();
        const auto low = std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
            return line.find("\"BODY_HULL\" does not stand above") != std::string::npos;
        });
        EXPECT_EQ(low, c.reports);
    }
}

TEST_F(EntityDynamicsTest, FixedStepsKeepTheRestOfTheFrameAndStallsAreCapped)
{
    cEntityDynamics* dynamics = Make(true, true);
    dynamics->UpdateDynamics(0.05f);
    EXPECT_EQ(dynamics->GetStepsTaken(), 2u);
    EXPECT_NEAR(dynamics->GetAccumulator(), 0.01f, 1e-6f);
    dynamics->Reset();
    dynamics->BindToOwner();
    const uint32_t before = dynamics->GetStepsTaken();
    dynamics->UpdateDynamics(0.01f);
    EXPECT_EQ(dynamics->GetStepsTaken(), before);

    // A stall of ten seconds runs no more than the cap and drops the rest.
    dynamics->UpdateDynamics(10.0f);
    EXPECT_EQ(dynamics->GetStepsTaken(), before + cEntityDynamics::kMaxStepsPerFrame);
    EXPECT_LT(dynamics->GetAccumulator(), cEntityDynamics::kStepSeconds);
}

// The turret and the muzzle hang under the body: off screen the body rocks as on screen, or the shots would
// leave from where the camera happens to be.
TEST_F(EntityDynamicsTest, OffScreenTheBodyRocksAsOnScreen)
{
    const auto rock = [this](cEffectPoolWorld* view) {
        cEntityDynamics* dynamics = Make(true, true);
        SetEffectPoolWorld(view);
        dynamics->ApplyImpulse(tVec3(-10.0f, 0.0f, 1.5f), 0.01f);
        for (int i = 0; i < 7; ++i)
            dynamics->UpdateDynamics(0.03f);
        SetEffectPoolWorld(nullptr);
        std::vector<float> state;
        dynamics->GetSystem()->AppendState(state);
        const tMatrix4& body = dynamics->GetBodyNode()->GetLocalMatrix();
        for (int32_t k = 0; k < 16; ++k)
            state.push_back(body[k]);
        state.push_back(dynamics->GetAccumulator());
        return state;
    };
    const std::vector<float> seen = rock(nullptr);
    cNothingInView hidden;
    EXPECT_EQ(rock(&hidden), seen);
    // It did rock: the body node leans.
    EXPECT_NE(seen[seen.size() - 17 + 8], 0.0f);
}

TEST_F(EntityDynamicsTest, AJumpCarriesTheBodyAlongAndARestingBodyIsLeftAlone)
{
    cEntityDynamics* dynamics = Make(true, true);
    cMassSpringSystem* system = dynamics->GetSystem();
    const tMatrix4 bodyBefore = dynamics->GetBodyNode()->GetLocalMatrix();
    for (int i = 0; i < 10; ++i)
        dynamics->UpdateDynamics(0.02f);
    EXPECT_EQ(dynamics->GetBodyNode()->GetLocalMatrix(), bodyBefore);

    SetTranslation(Root(), tVec3(3.0f, 0.0f, 0.0f));
    dynamics->UpdateDynamics(0.02f);
    EXPECT_EQ(*system->GetPointPosition(5), tVec3(3.0f, 0.0f, 1.5f));
    for (int32_t i = 0; i < 5; ++i)
        EXPECT_EQ(*system->GetPointVelocity(i), tVec3());
    EXPECT_EQ(*system->GetPointVelocity(5), tVec3());
    EXPECT_EQ(dynamics->GetBodyNode()->GetLocalMatrix(), bodyBefore);

    // A short move is driven: the anchors take the move as their velocity.
    SetTranslation(Root(), tVec3(3.2f, 0.0f, 0.0f));
    dynamics->UpdateDynamics(0.02f);
    EXPECT_NEAR(system->GetPointVelocity(4)->x, 0.2f, 1e-5f);
}

TEST_F(EntityDynamicsTest, AnImpulseRocksTheBodyAwayFromItsSourceAndItSettles)
{
    cEntityDynamics* dynamics = Make(true, true);
    cMassSpringSystem* system = dynamics->GetSystem();
    // From the body point itself nothing happens.
    dynamics->ApplyImpulse(*system->GetPointPosition(5), 1.0f);
    EXPECT_EQ(*system->GetPointPosition(5), tVec3(0.0f, 0.0f, 1.5f));
    EXPECT_EQ(*system->GetPointVelocity(5), tVec3());

    // Unturned, a push from behind leans the upright body forward along x.
    dynamics->ApplyImpulse(tVec3(-10.0f, 0.0f, 1.5f), 0.01f);
    dynamics->UpdateDynamics(0.02f);
    {
        const tMatrix4& upright = dynamics->GetBodyNode()->GetWorldMatrix();
        EXPECT_NEAR(upright[0], 1.0f, 0.01f);
        EXPECT_NEAR(upright[10], 1.0f, 0.01f);
        EXPECT_GT(upright[8], 0.0f);
    }
    for (int i = 0; i < 500; ++i)
        dynamics->UpdateDynamics(0.02f);

    // Turned a quarter to the left, hit from its right side.
    tMatrix4 turned = tMatrix4::FromAxisAngle(0.0f, 0.0f, 1.0f, 1.5707964f);
    ASSERT_NEAR(turned.TransformVector(tVec3(1.0f, 0.0f, 0.0f)).y, 1.0f, 1e-5f);
    Root().SetLocalMatrix(turned);
    dynamics->UpdateDynamics(0.02f);
    dynamics->ApplyImpulse(tVec3(10.0f, 0.0f, 1.5f), 0.01f);
    EXPECT_NEAR(system->GetPointPosition(5)->x, -0.04f, 1e-6f);
    EXPECT_NEAR(system->GetPointVelocity(5)->x, -0.01f, 1e-6f);
    dynamics->UpdateDynamics(0.02f);
    const tMatrix4& body = dynamics->GetBodyNode()->GetWorldMatrix();
    // The body leans away from the hit and keeps the hull's heading.
    EXPECT_LT(body[8], 0.0f);
    EXPECT_NEAR(body[1], 1.0f, 0.01f);
    EXPECT_NEAR(Translation(body).z, 1.5f, 0.05f);
    for (int i = 0; i < 500; ++i)
        dynamics->UpdateDynamics(0.02f);
    EXPECT_NEAR(system->GetPointPosition(5)->x, 0.0f, 0.01f);
    EXPECT_LT(std::fabs(system->GetPointVelocity(5)->x), 0.001f);
}

TEST_F(EntityDynamicsTest, ASystemThatBlowsUpIsBoundAgainAndAResetFreesIt)
{
    cEntityDynamics* dynamics =
        Make(true, true, [](cEntityDynamicsBase& base) { base.SetSuspensionHardnessX(1e30f); });
    dynamics->ApplyImpulse(tVec3(5.0f, 0.0f, 1.5f), 1.0f);
    for (int i = 0; i < 20; ++i)
        dynamics->UpdateDynamics(0.02f);
    ASSERT_NE(dynamics->GetSystem(), nullptr);
    const tVec3 body = *dynamics->GetSystem()->GetPointPosition(5);
    EXPECT_TRUE(std::isfinite(body.x) && std::isfinite(body.y) && std::isfinite(body.z));
    const tMatrix4& placed = dynamics->GetBodyNode()->GetLocalMatrix();
    for (int i = 0; i < 16; ++i)
        EXPECT_TRUE(std::isfinite(placed[i]));

    dynamics->Reset();
    EXPECT_EQ(dynamics->GetSystem(), nullptr);
    EXPECT_FALSE(dynamics->GetBodyNode());
}

TEST(MassSpringSystem, GizmoColoursShowStretchAndCompression)
{
    const struct
    {
        float rest, q;
        uint32_t color;
    } cases[] = {{1.0f, 1.05f, 0xFF7FFF7Fu},  // stretched by 5 % of the squared length
                 {1.0f, 0.99f, 0xFFFFE5E5u},  // compressed by 1 %
                 {1.0f, 1.0f, 0xFFFFFFFFu},   // at rest
                 {1.0f, 2.0f, 0xFF00FF00u},   // far stretched
                 {0.0f, 1.0f, 0xFF00FF00u}};  // no rest length: any length stretches it
    for (const auto& c : cases)
        EXPECT_EQ(cMassSpringSystem::SpringColor(c.rest, c.q), c.color) << c.rest << " " << c.q;
}
