/*
 * Moves and limits a camera's target state and keeps a reference to a unit for a limited time.
 * Each Apply edits the target state in place, so a modifier works on whatever ran before it left
 * there: the ground following reads distance, pitch and rotation as they stand at its turn. Every
 * Apply here returns true, even when it changed nothing. The timed target stands apart and
 * measures its expiry on the GameLogic clock.
 */
#include "Source/Game/World/WorldCamera.h"

#include <cmath>

#include "Libs/Engine/Entities/Entity.h"
#include "Libs/Objects/Scheduler.h"
#include "Libs/Runtime/InputState.h"
#include "Source/Game/Terrain/Water.h"
#include "Source/Game/World/QVWorld.h"

namespace
{
float GameLogicTime() { return GetTimeManager()->GetTime("GameLogic"); }
} // namespace

bool cKBScrollModifier::Apply(cCameraState& target, const cCameraState& actual)
{
    const IInputQuery* input = GetInputQuery();
    if (input == nullptr)
        return true;
    const auto held = [input](int32_t key) { return input->IsKeyHeld(key); };
    // Any of these modifiers held with an arrow key suppresses the scroll completely.
    if (held(kVirtualKeyControl) || held(kVirtualKeyAlt) || held(kVirtualKeyShift))
        return true;
    int32_t forward = 0;
    int32_t side = 0;
    if (held(kVirtualKeyUp))
        forward = -1;
    // Tested after the opposite key, so with both held down wins over up, and right over left
    // below.
    if (held(kVirtualKeyDown))
        forward = 1;
    if (held(kVirtualKeyLeft))
        side = -1;
    if (held(kVirtualKeyRight))
        side = 1;
    // The step grows with the actual camera distance: at distance 30 and speed 1 one call moves
    // the target 0.6. No elapsed time enters, so the travel depends on how often Apply runs.
    const float step = actual.m_nDistance * 0.02f;
    const float s = std::sin(target.m_nRotate) * m_Speed;
    const float c = std::cos(target.m_nRotate) * m_Speed;
    float x = target.m_cTarget.x;
    float y = target.m_cTarget.y;
    // Sideways and forward moves add up, so a diagonal is about 1.41 times as long. At rotation 0
    // right is +x and up is +y.
    if (side < 0)
    {
        x -= c * step;
        y += s * step;
    }
    else if (side > 0)
    {
        x += c * step;
        y -= s * step;
    }
    if (forward < 0)
    {
        x += s * step;
        y += c * step;
    }
    else if (forward > 0)
    {
        x -= s * step;
        y -= c * step;
    }
    target.m_cTarget.x = x;
    target.m_cTarget.y = y;
    return true;
}

bool cPitchBlockModifier::Apply(cCameraState& target, const cCameraState&)
{
    if (double(target.m_nPitch) > kHighest)
        target.m_nPitch = float(kHighest);
    if (double(target.m_nPitch) < kLowest)
        target.m_nPitch = float(kLowest);
    return true;
}

bool cZoomBlockModifier::Apply(cCameraState& target, const cCameraState&)
{
    // Written as a negated comparison because NaN fails every ordered test; a plain less-than
    // would let it through.
    if (!(target.m_nDistance >= kMinDistance))
        target.m_nDistance = kMinDistance;
    if (target.m_nDistance > kMaxDistance)
        target.m_nDistance = kMaxDistance;
    return true;
}

std::pair<float, float>& cZoomBlockModifier::GetLimits(std::pair<float, float>& limits) const
{
    limits = {kMinDistance, kMaxDistance};
    return limits;
}

bool cScrollBlockModifier::Apply(cCameraState& target, const cCameraState&)
{
    const float margin = m_World->GetBorderWidth() + 3.0f;
    const tVec2& size = m_World->GetSize();
    tVec3& point = target.m_cTarget;
    if (point.x < margin)
        point.x = margin;
    if (point.y < margin)
        point.y = margin;
    // With a border of 10 and a size of 256 the margin is 13, so x stays between 13 and 239.
    const float xMax = size.x - margin - 1.0f - 3.0f;
    const float yMax = size.y - margin - 1.0f - 3.0f;
    if (point.x > xMax)
        point.x = xMax;
    if (point.y > yMax)
        point.y = yMax;
    return true;
}

bool cLandscapeFollowingModifier::Apply(cCameraState& target, const cCameraState&)
{
    const tVec2 size = m_World != nullptr ? m_World->GetSize() : tVec2(0.0f, 0.0f);
    const tVec3 original = target.m_cTarget;
    float x = std::max(original.x, 0.0f);
    float y = std::max(original.y, 0.0f);
    // Stops one short of the size, so that the truncated coordinates name a cell inside the level.
    if (x > size.x - 1.0f)
        x = size.x - 1.0f;
    if (y > size.y - 1.0f)
        y = size.y - 1.0f;
    float z = 0.0f;
    cWater* water = m_World != nullptr ? m_World->GetWater() : nullptr;
    if (m_World != nullptr && m_World->GetTerrainType(int32_t(x), int32_t(y)) == kWaterTerrainType &&
        water != nullptr && water->GetEnable())
        z = water->GetLevel();
    else
    {
        const float r = target.m_nRotate;
        const float p = target.m_nPitch;
        // Unit view direction from rotation and pitch. At rotation 0 and pitch -60 degrees it is
        // about (0, 0.5, -0.87).
        tVec3 direction(std::sin(r) * std::cos(p), std::cos(r) * std::cos(p), std::sin(p));
        const float length = std::sqrt(direction.x * direction.x + direction.y * direction.y + direction.z * direction.z);
        direction = length == 0.0f ? tVec3(0.0f, 0.0f, 0.0f) : tVec3(direction.x / length, direction.y / length,
                                                                       direction.z / length);
        // Steps back from the unclamped target to the ground position under the eye; with that
        // direction and distance 30 it lies 15 behind the target.
        const float cx = original.x - target.m_nDistance * direction.x;
        const float cy = original.y - target.m_nDistance * direction.y;
        float sum = 0.0f;
        // Offsets -3 to 2 on both axes give 36 samples, the divisor below; change them together.
        // The average keeps small bumps from shaking the height.
        for (int32_t i = -3; i <= 2; ++i)
            for (int32_t j = -3; j <= 2; ++j)
                sum += m_World != nullptr ? m_World->GetHeightAt(tVec2(cx + float(i), cy + float(j)), true) : 0.0f;
        z = sum / 36.0f;
    }
    target.m_cTarget = tVec3(x, y, z);
    return true;
}

bool cScriptCameraModifier::Apply(cCameraState& target, const cCameraState&)
{
    // Once the reference is empty the target stays where it was last put.
    if (cEntity* entity = Follow.Get())
        target.m_cTarget = entity->GetPosition();
    return true;
}

void cTimedTarget::SetTarget(cEntity* entity, float duration)
{
    Target = entity;
    // An absolute time: 5 seconds set at time 12 expire at 17, and at exactly 17 the target is no
    // longer valid. The huge addend serves as no expiry.
    Expiry = GameLogicTime() + (duration > 0.0f ? duration : 1e10f);
}

bool cTimedTarget::IsValid() const { return Target.Get() != nullptr && GameLogicTime() < Expiry; }

tVec3 cTimedTarget::GetPosition() const
{
    cEntity* entity = Target.Get();
    // Without an entity this is just a default vector, so ask IsValid first.
    return entity != nullptr ? entity->GetPosition() : tVec3();
}
