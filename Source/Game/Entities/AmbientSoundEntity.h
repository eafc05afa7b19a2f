// A game entity placed only to carry ambient sounds (cAmbientSoundEntity) and its template. Its sound is its
// ambient-sound component's; the entity shows the two ranges in the level editor, a blue circle for the
// event sounds and a red one for the continuous sounds, and answers whether a point is in the larger
// range. Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "Source/Game/Entities/QVEntity.h"

class EditorPrimCircle;

// What the entity asks of its ambient-sound component and of the editor, until the component exists.
class cAmbientSoundSeam
{
public:
    virtual ~cAmbientSoundSeam() = default;
    // Whether the level editor is the application's current mode (mode 1).
    virtual bool InLevelEditor();
    // The MaxDistance of the component's EventSounds and ContinuousSounds sets; false without component.
    virtual bool GetSoundRanges(const cEntity&, float& /*event*/, float& /*continuous*/) { return false; }
    // Queues the circle for this frame in the active editor control, drawn with the level.
    virtual void DrawCircle(EditorPrimCircle& circle);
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
    static constexpr int32_t kCircleSegments = 16;
    // The draw-queue pass of the level's scene.
    static constexpr int32_t kCirclePass = 1;

    cAmbientSoundEntity();
    ~cAmbientSoundEntity() override;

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
    // Null until first drawn in the level editor.
    const EditorPrimCircle* GetEventCircle() const { return m_EventCircle.get(); }
    const EditorPrimCircle* GetContinuousCircle() const { return m_ContinuousCircle.get(); }

private:
    void PlaceCircles();

    float m_EventRange = 0.0f;
    float m_ContinuousRange = 0.0f;
    // Made on the first draw: a level played outside the editor makes no engine objects for them.
    std::unique_ptr<EditorPrimCircle> m_EventCircle;
    std::unique_ptr<EditorPrimCircle> m_ContinuousCircle;
};
