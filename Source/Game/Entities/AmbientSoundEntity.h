// A game entity placed only to carry ambient sounds (cAmbientSoundEntity) and its template. Its sound is its
// ambient-sound component's; the entity shows the two ranges in the level editor, a blue circle for the
// event sounds and a red one for the continuous sounds, and answers whether a point is in the larger
// range. Main thread only.
#pragma once

#include <cstdint>

#include "Source/Game/Entities/QVEntity.h"

// An editor circle primitive: centre, radius, colour and the editor's mode field.
struct tEditorCircle
{
    tVec3 Centre;
    float Radius = 0.0f;
    uint32_t Colour = 0;
    int32_t Mode = 0;
};

// What the entity asks of its ambient-sound component and of the editor frame, until both exist.
class cAmbientSoundSeam
{
public:
    virtual ~cAmbientSoundSeam() = default;
    // Whether the level editor is the application's current mode (mode 1).
    virtual bool InLevelEditor();
    // The MaxDistance of the component's EventSounds and ContinuousSounds sets; false without component.
    virtual bool GetSoundRanges(const cEntity&, float& /*event*/, float& /*continuous*/) { return false; }
    // Puts the circle into the editor frame's primitive list for this frame.
    virtual void DrawCircle(const tEditorCircle&) {}
};
cAmbientSoundSeam& GetAmbientSoundSeam();
// Null restores the default; the caller keeps the seam alive while installed.
void SetAmbientSoundSeam(cAmbientSoundSeam* seam);

class cAmbientSoundEntityBase : public cQVEntityBase
{
public:
    QV_DECLARE_DESCRIPTOR(cAmbientSoundEntityBase)
};

class cAmbientSoundEntity : public cQVEntity
{
public:
    QV_DECLARE_DESCRIPTOR(cAmbientSoundEntity)

    static constexpr uint32_t kEventCircleColour = 0xFF0000FFu;
    static constexpr uint32_t kContinuousCircleColour = 0xFFFF0000u;
    static constexpr int32_t kCircleMode = 16;

    cAmbientSoundEntity();

    // Both circles follow, half a unit above the entity.
    void SetPosition(const tVec3& p) override;
    void SetTransform(const tMatrix4& world) override;
    using cQVEntity::SetTransform;
    // In the level editor, draws the two ranges as the component gives them.
    void DrawDebugText() override;

    // Strictly inside the larger of the two ranges last drawn.
    virtual bool IsInSoundRange(const tVec3& point);

    float GetEventRange() const { return m_EventRange; }
    float GetContinuousRange() const { return m_ContinuousRange; }
    const tEditorCircle& GetEventCircle() const { return m_EventCircle; }
    const tEditorCircle& GetContinuousCircle() const { return m_ContinuousCircle; }

private:
    void PlaceCircles();

    float m_EventRange = 0.0f;
    float m_ContinuousRange = 0.0f;
    tEditorCircle m_EventCircle;
    tEditorCircle m_ContinuousCircle;
};
