// The game camera's own modifiers, entered in the world's camera controller when a level starts: arrow-key
// scrolling ("KBScroll"), the pitch limit ("PitchBlock") and the target's following of the ground or the
// water ("LandscapeFollowing"); the scroll limit ("ScrollBlock"), the zoom limit ("ZoomBlock"); the
// stand-in for the script follow that its owner will bring ("Script"); and the alert target, the unit last
// reported under attack that the player can jump to while the alert is fresh. None has reflected properties
// of its own. Main thread only.
#pragma once

#include <cstdint>
#include <utility>

#include "Libs/Engine/Cameras/CameraModifier.h"
#include "Libs/Engine/Entities/Entity.h"
#include "Libs/Objects/ObjectRef.h"
#include "Libs/Runtime/Vector.h"

class cEntity;
class cQVWorld;

// Virtual keys of the keyboard query.
inline constexpr int32_t kVirtualKeyShift = 16;
inline constexpr int32_t kVirtualKeyControl = 17;
inline constexpr int32_t kVirtualKeyAlt = 18;
inline constexpr int32_t kVirtualKeyLeft = 37;
inline constexpr int32_t kVirtualKeyUp = 38;
inline constexpr int32_t kVirtualKeyRight = 39;
inline constexpr int32_t kVirtualKeyDown = 40;

class cKBScrollModifier : public cCameraModifier
{
public:
    bool Apply(cCameraState& target, const cCameraState& actual) override;
    virtual void SetSpeed(float speed) { m_Speed = speed; }
    float GetSpeed() const { return m_Speed; }

private:
    float m_Speed = 1.0f;
};

class cPitchBlockModifier : public cCameraModifier
{
public:
    // -55 and -89 degrees, compared in double precision.
    static constexpr double kHighest = -0.95993108859688;
    static constexpr double kLowest = -1.55334303427495;

    bool Apply(cCameraState& target, const cCameraState& actual) override;
};

class cLandscapeFollowingModifier : public cCameraModifier
{
public:
    // The terrain type of water cells.
    static constexpr uint32_t kWaterTerrainType = 7;

    // The world whose size, ground and water the target follows; it outlives the modifier.
    explicit cLandscapeFollowingModifier(cQVWorld* world) : m_World(world) {}
    bool Apply(cCameraState& target, const cCameraState& actual) override;

private:
    cQVWorld* m_World;
};

// The zoom limit: the target's distance stays within [15, 50] (a distance that is not a number becomes 15).
// The level editor's zoom switch reads the same limits.
class cZoomBlockModifier : public cCameraModifier
{
public:
    static constexpr float kMinDistance = 15.0f;
    static constexpr float kMaxDistance = 50.0f;

    bool Apply(cCameraState& target, const cCameraState& actual) override;
    // Fills the pair with the minimum and the maximum and answers it.
    std::pair<float, float>& GetLimits(std::pair<float, float>& limits) const;
};

// The scroll limit: the target stays BorderWidth + 3 from the level's low edges and BorderWidth + 7 from its
// high edges (the low limits first, so on a level too narrow for both the high one wins).
class cScrollBlockModifier : public cCameraModifier
{
public:
    // The world whose size and border bound the target; it outlives the modifier.
    explicit cScrollBlockModifier(cQVWorld* world) : m_World(world) {}
    bool Apply(cCameraState& target, const cCameraState& actual) override;

private:
    cQVWorld* m_World;
};

// The scripts' follow: while the reference points at an object, the target looks at it.
class cScriptCameraModifier : public cCameraModifier
{
public:
    bool Apply(cCameraState& target, const cCameraState& actual) override;
    tObjectRef<cEntity> Follow;
};

class cTimedTarget
{
public:
    // The attacked unit for duration seconds of "GameLogic" time; 0 or less: no expiry.
    void SetTarget(cEntity* entity, float duration);
    bool IsValid() const;
    tVec3 GetPosition() const;
    void Clear() { Target = nullptr; }

    tObjectRef<cEntity> Target;
    float Expiry = -1.0f;
};
