// What the camera tests share: degrees, a mouse device installed in the input dispatcher, and driving
// the "GameLogic" clock that the key framer plays against.
#pragma once

#include <gtest/gtest.h>

#include "Libs/Engine/Effects/EffectServer.h"
#include "Libs/Engine/Cameras/CameraState.h"
#include "Libs/Objects/Scheduler.h"
#include "Libs/Runtime/InputSystem.h"

namespace CameraTest
{
inline float Deg(double degrees)
{
    return float(degrees * kDegToRad);
}

// The input dispatcher owns the device; the exit list after each test removes it.
inline cMouseDevice* InstallMouse()
{
    auto* mouse = new cMouseDevice;
    InputSystem::Get()->SetMouse(mouse);
    return mouse;
}

inline cKeyboardDevice* InstallKeyboard()
{
    auto* keyboard = new cKeyboardDevice;
    InputSystem::Get()->SetKeyboard(keyboard);
    return keyboard;
}

// A fresh effect server of the engine's own, installed.
inline cEffectServer* UseEffectServer()
{
    cEffectServer::SetInstance(new cEffectServer);
    return cEffectServer::GetInstance();
}

inline void AdvanceGameLogic(float seconds)
{
    GetTimeManager()->FindOrCreateDomain(kGameLogicDomain)->Update(seconds);
}

inline cCameraState MakeState(tVec3 target, float distance, float rotate, float pitch = Deg(-45.0), float roll = 0.0f,
                              float fov = Deg(90.0))
{
    cCameraState state;
    state.m_cTarget = target;
    state.m_nDistance = distance;
    state.m_nRotate = rotate;
    state.m_nPitch = pitch;
    state.m_nRoll = roll;
    state.m_nFov = fov;
    return state;
}

inline void ExpectStateNear(const cCameraState& actual, const cCameraState& expected, float tolerance = 1e-5f)
{
    EXPECT_NEAR(actual.m_cTarget.x, expected.m_cTarget.x, tolerance);
    EXPECT_NEAR(actual.m_cTarget.y, expected.m_cTarget.y, tolerance);
    EXPECT_NEAR(actual.m_cTarget.z, expected.m_cTarget.z, tolerance);
    EXPECT_NEAR(actual.m_nDistance, expected.m_nDistance, tolerance);
    EXPECT_NEAR(actual.m_nRotate, expected.m_nRotate, tolerance);
    EXPECT_NEAR(actual.m_nPitch, expected.m_nPitch, tolerance);
    EXPECT_NEAR(actual.m_nRoll, expected.m_nRoll, tolerance);
    EXPECT_NEAR(actual.m_nFov, expected.m_nFov, tolerance);
}
} // namespace CameraTest
