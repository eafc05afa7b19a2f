#include "Source/Game/Entities/AmbientSoundEntity.h"

#include <algorithm>

#include "Libs/Engine/Shell/Application.h"

namespace
{
constexpr float kAmbientCircleLift = 0.5f;

cAmbientSoundSeam g_DefaultAmbientSound;
cAmbientSoundSeam* g_AmbientSound = &g_DefaultAmbientSound;
} // namespace

bool cAmbientSoundSeam::InLevelEditor()
{
    const cApplication* application = GetApplication();
    return application != nullptr && application->GetCurrentModeIndex() == 1;
}

cAmbientSoundSeam& GetAmbientSoundSeam() { return *g_AmbientSound; }
void SetAmbientSoundSeam(cAmbientSoundSeam* seam) { g_AmbientSound = seam != nullptr ? seam : &g_DefaultAmbientSound; }

QV_DEFINE_DESCRIPTOR(cAmbientSoundEntityBase, cQVEntityBase, Creatable)
QV_DEFINE_ENTITY_DESCRIPTOR(cAmbientSoundEntity, cQVEntity)

cAmbientSoundEntity::cAmbientSoundEntity()
{
    m_EventCircle.Colour = kEventCircleColour;
    m_ContinuousCircle.Colour = kContinuousCircleColour;
}

void cAmbientSoundEntity::PlaceCircles()
{
    const tVec3 centre = GetPosition() + tVec3(0.0f, 0.0f, kAmbientCircleLift);
    m_EventCircle.Centre = centre;
    m_ContinuousCircle.Centre = centre;
}

void cAmbientSoundEntity::SetPosition(const tVec3& p)
{
    cQVEntity::SetPosition(p);
    PlaceCircles();
}

void cAmbientSoundEntity::SetTransform(const tMatrix4& world)
{
    cQVEntity::SetTransform(world);
    PlaceCircles();
}

void cAmbientSoundEntity::DrawDebugText()
{
    cQVEntity::DrawDebugText();
    cAmbientSoundSeam& seam = GetAmbientSoundSeam();
    float event = 0.0f;
    float continuous = 0.0f;
    if (!seam.InLevelEditor() || !seam.GetSoundRanges(*this, event, continuous))
        return;
    const auto draw = [&seam](tEditorCircle& circle, float& range, float wanted) {
        if (wanted != range)
        {
            circle.Radius = wanted;
            circle.Mode = kCircleMode;
            range = wanted;
        }
        seam.DrawCircle(circle);
    };
    draw(m_EventCircle, m_EventRange, event);
    draw(m_ContinuousCircle, m_ContinuousRange, continuous);
}

bool cAmbientSoundEntity::IsInSoundRange(const tVec3& point)
{
    const float r = std::max(m_EventRange, m_ContinuousRange);
    return (GetPosition() - point).LengthSquared() < r * r;
}
