/*
 * Keeps two range circles in step with an entity and tests points against the larger range.
 * DrawDebugText fetches the ranges through the replaceable seam, makes the circles when first
 * needed, rebuilds one whose range changed and queues both for drawing. The ranges it stores are
 * the ones IsInSoundRange reads, while both position setters go through PlaceCircles.
 */
#include "Source/Game/Entities/AmbientSoundEntity.h"

#include <algorithm>

#include "Libs/Editor/Frame/EditorCtrl.h"
#include "Libs/Editor/Views/EditorPrim.h"
#include "Libs/Engine/Shell/Application.h"

namespace
{
constexpr float kAmbientCircleLift = 0.5f;

cAmbientSoundSeam g_DefaultAmbientSound;
// Never null, since the setter swaps null for the default; the getter can dereference it
// unchecked.
cAmbientSoundSeam* g_AmbientSound = &g_DefaultAmbientSound;
} // namespace

bool cAmbientSoundSeam::InLevelEditor()
{
    const cApplication* application = GetApplication();
    return application != nullptr && application->GetCurrentModeIndex() == 1;
}

void cAmbientSoundSeam::DrawCircle(EditorPrimCircle& circle)
{
    // With no active control nothing is queued. The queue receives the circle's address, and the
    // entity keeps ownership.
    if (cEditorCtrl* control = cEditorCtrl::GetActive())
        control->QueueDrawable(cAmbientSoundEntity::kCirclePass, &circle);
}

cAmbientSoundSeam& GetAmbientSoundSeam() { return *g_AmbientSound; }
void SetAmbientSoundSeam(cAmbientSoundSeam* seam) { g_AmbientSound = seam != nullptr ? seam : &g_DefaultAmbientSound; }

QV_DEFINE_DESCRIPTOR(cAmbientSoundEntityBase, cQVEntityBase, Creatable)
QV_DEFINE_ENTITY_DESCRIPTOR(cAmbientSoundEntity, cQVEntity)

cAmbientSoundEntity::cAmbientSoundEntity() = default;

cAmbientSoundEntity::~cAmbientSoundEntity() = default;

void cAmbientSoundEntity::PlaceCircles()
{
    const tMatrix4 place = tMatrix4::FromTranslationRotationScale(GetPosition() + tVec3(0.0f, 0.0f, kAmbientCircleLift),
                                                                  tQuat::Identity, tVec3::One);
    for (EditorPrimCircle* circle : {m_EventCircle.get(), m_ContinuousCircle.get()})
    {
        // The entity can be moved before its circles exist.
        if (circle == nullptr)
            continue;
        circle->SetMatrix(place);
        circle->Update();
    }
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
    // The circles are made as a pair, so testing one covers both. They are placed at once because
    // earlier moves had no circle to carry along.
    if (!m_EventCircle)
    {
        m_EventCircle = std::make_unique<EditorPrimCircle>();
        m_EventCircle->m_Colour = kEventCircleColour;
        m_ContinuousCircle = std::make_unique<EditorPrimCircle>();
        m_ContinuousCircle->m_Colour = kContinuousCircleColour;
        PlaceCircles();
    }
    const auto draw = [&seam](EditorPrimCircle& circle, float& range, float wanted) {
        // The geometry is rebuilt only when the range differs from the one last drawn, but the
        // circle is queued on every call.
        if (wanted != range)
        {
            circle.m_Radius = wanted;
            circle.m_Segments = kCircleSegments;
            circle.Update();
            range = wanted;
        }
        seam.DrawCircle(circle);
    };
    draw(*m_EventCircle, m_EventRange, event);
    draw(*m_ContinuousCircle, m_ContinuousRange, continuous);
}

bool cAmbientSoundEntity::IsInSoundRange(const tVec3& point)
{
    // Squared lengths avoid a square root. With ranges 10 and 25, a point exactly 25 away gives
    // 625 < 625 and is outside; while both ranges are 0 no point is inside.
    const float r = std::max(m_EventRange, m_ContinuousRange);
    return (GetPosition() - point).LengthSquared() < r * r;
}
