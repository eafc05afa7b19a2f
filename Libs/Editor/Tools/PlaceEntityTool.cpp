/*
 * Places new entities of a chosen template where the mouse points, each as one step on the undo
 * history. A mouse move brings the preview model up to date with the template source, sets it at
 * the picked point and colours it by the overlap check. A left click picks the point afresh, may
 * be refused by the same check, and otherwise pushes a step whose Do makes the entity. The step
 * holds its template, list and entity by object reference and tests each before use, since any of
 * them may be gone by the time of an Undo or Redo.
 */
#include "Libs/Editor/Tools/PlaceEntityTool.h"

#include "Libs/Editor/Frame/EditorCtrl.h"
#include "Libs/Editor/ObjectLists/EntityListTree.h"
#include "Libs/Editor/ObjectLists/OverlapCheck.h"
#include "Libs/Editor/Views/EditorMode.h"
#include "Libs/Editor/Views/EditorPick.h"
#include "Libs/Editor/Views/EditorView.h"
#include "Libs/Engine/Entities/Entity.h"
#include "Libs/Engine/Entities/EntityBase.h"
#include "Libs/Engine/World/World.h"
#include "Libs/Engine/World/WorldRegistry.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/Property.h"
#include "Libs/Runtime/Exception.h"
#include "Libs/Scene/Engine.h"
#include "Libs/Scene/FileLoader.h"
#include "Libs/Scene/TGroup.h"
#include "Platform/System/DebugOutput.h"

namespace
{
constexpr int32_t kPlaceToolMode = 1;
constexpr int32_t kPlaceOverlapRefuses = 2;

const cProperty* FindSeedProperty(cEntity& entity)
{
    const cClassDescriptor* descriptor = entity.GetDescriptor();
    const cProperty* seed = descriptor != nullptr ? descriptor->FindProperty("RandSeed") : nullptr;
    // A property of that name but another kind counts as no seed, because the callers use GetInt
    // and SetInt on the result.
    return seed != nullptr && seed->GetKind() == kPropertyInt ? seed : nullptr;
}

cEntity* FindPlacedEntity(const cString& name)
{
    cWorld* world = cWorld::GetCurrent();
    cWorldRegistry* registry = world != nullptr ? world->GetRegistry() : nullptr;
    // An empty name finds nothing; that is the state of a step whose Do has not yet succeeded.
    return registry != nullptr && !name.IsEmpty() ? registry->FindByStringID(name) : nullptr;
}
} // namespace

cPlaceEntityStep::cPlaceEntityStep(cEntityBase* entityBase, const tVec3& position, cEntityListTree* list)
    : m_Base(entityBase), m_Position(position), m_List(list)
{
}

bool cPlaceEntityStep::Do()
{
    cUndoStep::Do();
    // A template that has died gives null here. The entity reference is still assigned, so a
    // failed Redo leaves it empty and not on an older entity.
    auto* entityBase = dynamic_cast<cEntityBase*>(m_Base.Get());
    cEntity* entity = entityBase != nullptr ? entityBase->CreateEntity(true) : nullptr;
    m_Entity.Assign(entity);
    if (entity == nullptr)
        return false;
    entity->SetStringID(cWorld::MakeUniqueStringID(entity));
    // A generator draws its seed when it is made: the first one stays, so a Redo makes the same entity.
    if (const cProperty* seed = FindSeedProperty(*entity))
    {
        // For example, the first Do reads seed 41 and keeps it; the entity made by a Redo draws
        // 977 and is set back to 41. A seed given through KeepSeed beforehand is already imposed
        // on the first entity.
        if (m_Seed)
            seed->SetInt(entity, *m_Seed);
        else
            m_Seed = seed->GetInt(entity);
    }
    entity->SetPos(m_Position);
    ApplyLook(*entity);
    if (auto* list = dynamic_cast<cEntityListTree*>(m_List.Get()))
        list->AddEntity(entity);
    // Saved last, after the unique name is set, so that Undo can still find the entity by name
    // when the reference no longer leads to it.
    m_Name = entity->GetStringID();
    return true;
}

void cPlaceEntityStep::KeepLook(const tVec3& scale, const std::optional<tQuat>& rotation)
{
    m_Scale = scale;
    m_Rotation = rotation;
    // Before the first Do there is no entity and the look is only stored; Do applies it later.
    if (cEntity* entity = m_Entity.Get())
        ApplyLook(*entity);
}

void cPlaceEntityStep::ApplyLook(cEntity& entity) const
{
    if (m_Scale)
        entity.SetScale(*m_Scale);
    // Without a kept rotation the entity keeps the one it has; it is not reset.
    if (m_Rotation)
        entity.SetRot(*m_Rotation);
}

std::optional<int32_t> cPlaceEntityStep::FindSeed(cEntity& entity)
{
    const cProperty* seed = FindSeedProperty(entity);
    return seed != nullptr ? std::optional<int32_t>(seed->GetInt(&entity)) : std::nullopt;
}

void cPlaceEntityStep::Undo()
{
    cUndoStep::Undo();
    cEntity* entity = m_Entity.Get();
    if (entity == nullptr)
        entity = FindPlacedEntity(m_Name);
    // Cleared before the entity is ended, so GetEntity gives null after an Undo whichever way the
    // entity was found.
    m_Entity.Assign(nullptr);
    if (entity == nullptr)
        return;
    // One path or the other ends the entity: the list's removal while the list lives, the direct
    // Release when there is no list.
    if (auto* list = dynamic_cast<cEntityListTree*>(m_List.Get()))
        list->RemoveObjectFromList(entity);
    else
        entity->Release();
}

cPlaceEntityTool::cPlaceEntityTool(cEditorCtrl& control, cUndoStack& history)
    : cEntityTool(kPlaceEntityToolCommand, kPlaceToolMode, control, history)
{
    // These are the two events that OnToolEvent handles; a new case there needs its event added
    // here.
    GetLink().GetEvents() = {kEditorEventPlaceLeftClick, kEditorEventPlaceMouseMoved};
}

cPlaceEntityTool::~cPlaceEntityTool()
{
    ReleasePreview();
}

void cPlaceEntityTool::Activate()
{
    cEntityTool::Activate();
    if (m_OnActivate)
        m_OnActivate();
}

void cPlaceEntityTool::Deactivate()
{
    ReleasePreview();
    // Forgetting the template makes the next mouse move after activation see a difference and load
    // the preview again.
    m_PreviewBase.Assign(nullptr);
    cEntityTool::Deactivate();
}

void cPlaceEntityTool::ReleasePreview()
{
    if (!m_Preview)
        return;
    if (cWorld* world = cWorld::GetCurrent())
        world->GetScene().RemoveRoot(tRefPtr<cTNode>(m_Preview.Get()));
    m_Preview = nullptr;
}

void cPlaceEntityTool::OnToolEvent(int32_t event)
{
    // The pointer leads to a step that the history owns and may delete, so it is dropped before
    // each event and not kept from an earlier click.
    m_JustPlaced = nullptr;
    if (event == kEditorEventPlaceMouseMoved)
        OnMouseMovedToPlace();
    else if (event == kEditorEventPlaceLeftClick)
        OnLeftClickToPlace();
}

void cPlaceEntityTool::UpdatePreview()
{
    cEntityBase* chosen = m_TemplateSource ? m_TemplateSource() : nullptr;
    // A preview made for a template that died since is made again.
    if (chosen == m_PreviewBase.Get() && (chosen != nullptr || !m_Preview))
        return;
    // Two null templates get here only while a preview is left over: its template died and nothing
    // is chosen now, so the model must leave the scene.
    ReleasePreview();
    // Recorded before the load, so a template whose model cannot be loaded is not tried again on
    // every mouse move, only after another choice or a new activation.
    m_PreviewBase.Assign(chosen);
    if (chosen == nullptr || chosen->GetModelName().IsEmpty() || g_FileLoader == nullptr)
        return;
    try
    {
        tRefPtr<cTObject> loaded = g_FileLoader->LoadFile(chosen->GetModelName(), 0);
        // A file whose root is not a group gives null and so no preview; placing by click still
        // works without one.
        m_Preview = tRefPtr<cTGroup>(dynamic_cast<cTGroup*>(loaded.Get()));
    }
    catch (cException* exception)
    {
        Platform::DebugOutput((cString("Entity placement: no preview of ") + chosen->GetModelName() + ": " +
                               exception->GetText() + "\n")
                                  .GetText());
        // The exception is thrown as a pointer, so the handler has to delete it.
        delete exception;
    }
    if (!m_Preview)
        return;
    tMatrix4& local = m_Preview->GetLocalMatrixForWriting();
    // Elements 0, 5 and 10 are the diagonal, so a template scale of (2, 2, 2) writes 2 into each.
    // The mouse move later writes only elements 12 to 14, which leaves this scale in place.
    local[0] = chosen->GetScale().x;
    local[5] = chosen->GetScale().y;
    local[10] = chosen->GetScale().z;
    m_Preview->InvalidateTransforms();
    m_Preview->SetModelColor(kPlacePreviewColour);
    if (cWorld* world = cWorld::GetCurrent())
        world->GetScene().AddRoot(tRefPtr<cTNode>(m_Preview.Get()));
}

void cPlaceEntityTool::PickCursorHit(EditorHit& hit)
{
    cEditorCtrl& control = GetControl();
    const tVec2 mouse = control.GetMousePosition();
    // The world is taken once and both tests below use the same condition, so a preview taken out
    // is put back into the same scene. An early return between them would lose it from the view.
    cWorld* world = cWorld::GetCurrent();
    // The preview under the mouse must not be what the mouse hits.
    if (m_Preview && world != nullptr)
        world->GetScene().RemoveRoot(tRefPtr<cTNode>(m_Preview.Get()));
    if (control.GetGameViewport() != nullptr)
        control.GetCurrentView().PickGeometry(hit, mouse, true);
    if (m_Preview && world != nullptr)
        world->GetScene().AddRoot(tRefPtr<cTNode>(m_Preview.Get()));
}

bool cPlaceEntityTool::GetCursorPosition(tVec3& position)
{
    cEditorCtrl& control = GetControl();
    EditorHit hit;
    // The grid point is only a starting value for PickCursorHit; without HasHit it is not accepted
    // as a place.
    control.PickPointOnGrid(hit.Point, control.GetMousePosition());
    PickCursorHit(hit);
    if (!hit.HasHit)
        return false;
    position = hit.Point;
    // The check sees the point before snapping, so snapping has the last word on the coordinates.
    // On a refusal position has already been written, and callers must not use it.
    if (!CheckPosition(position))
        return false;
    if (control.m_SnapToGrid)
        control.SnapToGrid(position);
    return true;
}

void cPlaceEntityTool::OnMouseMovedToPlace()
{
    UpdatePreview();
    tVec3 position;
    if (!m_Preview || !GetCursorPosition(position))
        return;
    auto* chosen = dynamic_cast<cEntityBase*>(m_PreviewBase.Get());
    const bool refused = cOverlapCheck::Get().Overlaps(position, m_Preview.Get(), chosen);
    // The overlap colour shows in every mode of the check, while a click is refused only in the
    // mode kPlaceOverlapRefuses.
    m_Preview->SetModelColor(refused ? cOverlapCheck::Get().GetOverlapColour() : kPlacePreviewColour);
    tMatrix4& local = m_Preview->GetLocalMatrixForWriting();
    local[12] = position.x;
    local[13] = position.y;
    local[14] = position.z;
    m_Preview->InvalidateTransforms();
}

void cPlaceEntityTool::OnLeftClickToPlace()
{
    cEntityBase* chosen = m_TemplateSource ? m_TemplateSource() : nullptr;
    tVec3 position;
    if (chosen == nullptr || !GetCursorPosition(position))
        return;
    cOverlapCheck& check = cOverlapCheck::Get();
    if (check.GetMode() == kPlaceOverlapRefuses && check.Overlaps(position, m_Preview.Get(), chosen))
        return;
    auto step = std::make_unique<cPlaceEntityStep>(chosen, position, m_ListSource ? m_ListSource() : nullptr);
    // The plain pointer is taken before ownership moves to the history. It is read only after Push
    // reports success, because a refused step may no longer exist.
    cPlaceEntityStep* placed = step.get();
    if (GetHistory().Push(std::move(step)) && placed->GetEntity() != nullptr)
        m_JustPlaced = placed;
    check.RecolourAll();
}
