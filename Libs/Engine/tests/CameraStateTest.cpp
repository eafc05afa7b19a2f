/*
 * Checks the camera state as a value: its tolerant comparison, its add, subtract and interpolate
 * with a rotation that wraps at pi, and its creation by name through the class registry. States
 * are built in degrees by the shared helper and held in radians, so tolerances are radians too.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Libs/Engine/Cameras/CameraState.h"
#include "Libs/Engine/tests/CameraTestSupport.h"
#include "Libs/Objects/ClassRegistry.h"

namespace
{
using CameraTest::Deg;
using CameraTest::MakeState;

TEST(CameraState, EqualityComparesTargetAndAnglesStrictlyButNotDistance)
{
    struct Case
    {
        const char* what;
        cCameraState other;
        bool equal;
    };
    // The base sits at 179 degrees, next to the wrap: -179 is 2 degrees away, about 0.035 radians,
    // but 358 by plain subtraction.
    const cCameraState base = MakeState({0, 0, 0}, 10.0f, Deg(179.0));
    const Case cases[] = {
        {"distance alone", MakeState({0, 0, 0}, 5000.0f, Deg(179.0)), true},
        {"rotation across the wrap", MakeState({0, 0, 0}, 10.0f, Deg(-179.0)), true},
        {"target 0.1 away", MakeState({0.1f, 0, 0}, 10.0f, Deg(179.0)), false},
        {"target 0.09 away", MakeState({0, 0.09f, 0}, 10.0f, Deg(179.0)), true},
        {"pitch 0.2 apart", MakeState({0, 0, 0}, 10.0f, Deg(179.0), Deg(-45.0) + 0.2f), false},
        {"roll 0.2 apart", MakeState({0, 0, 0}, 10.0f, Deg(179.0), Deg(-45.0), 0.2f), false},
        {"fov 0.2 apart", MakeState({0, 0, 0}, 10.0f, Deg(179.0), Deg(-45.0), 0.0f, Deg(90.0) + 0.2f), false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(base.IsEqual(c.other), c.equal) << c.what;
        EXPECT_EQ(base.Differs(c.other), !c.equal) << c.what;
    }
    // Distances of 10 and 1 pass even at this small tolerance, so IsNear leaves the distance out
    // as well.
    EXPECT_TRUE(base.IsNear(MakeState({0, 0, 0}, 1.0f, Deg(179.0)), 0.001f));
}

TEST(CameraState, ArithmeticWrapsTheRotationSoBlendsTakeTheShortWay)
{
    const cCameraState a = MakeState({0, 0, 0}, 10.0f, Deg(179.0));
    const cCameraState b = MakeState({10, 20, 30}, 20.0f, Deg(-179.0));
    // 179 - (-179) = 358 degrees, wrapped to -2.
    EXPECT_NEAR(cCameraState::Subtract(a, b).m_nRotate, Deg(-2.0), 1e-5f);

    // The way from 179 to -179 is 2 degrees once wrapped, so half of it ends at 180; a plain
    // average would give 0, the opposite direction. The sign at exactly pi is left open, hence the
    // fabs.
    const cCameraState half = cCameraState::Interpolate(a, b, 0.5f);
    EXPECT_NEAR(std::fabs(half.m_nRotate), float(kPi), 1e-5f);
    EXPECT_NEAR(half.m_cTarget.y, 10.0f, 1e-5f);
    EXPECT_NEAR(half.m_nDistance, 15.0f, 1e-5f);

    CameraTest::ExpectStateNear(cCameraState::Interpolate(a, b, 0.0f), a);
    // 179 + 2 = 181 has to be wrapped to -179 here, because the helper compares the raw rotations.
    CameraTest::ExpectStateNear(cCameraState::Interpolate(a, b, 1.0f), b);
    // A full turn and more comes back into -pi up to pi.
    EXPECT_NEAR(cCameraState::Add(a, MakeState({0, 0, 0}, 0.0f, Deg(360.0))).m_nRotate, Deg(179.0), 1e-4f);
}

TEST(CameraState, IsCreatableByNameWithTheDefaults)
{
    cClassDescriptor* descriptor = cClassRegistry::FindClass("cCameraState");
    ASSERT_NE(descriptor, nullptr);
    cObject* made = descriptor->CreateInstance();
    auto* state = dynamic_cast<cCameraState*>(made);
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->m_nDistance, 1.0f);
    EXPECT_FLOAT_EQ(state->m_nPitch, Deg(-45.0));
    EXPECT_FLOAT_EQ(state->m_nFov, Deg(90.0));
    // The test destroys the instance itself, through the base pointer it was handed.
    made->Destroy();
    EXPECT_FALSE(cClassRegistry::FindClass("cCameraStateParam")->IsCreatable());
}
} // namespace
