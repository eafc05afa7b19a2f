/*
 * Extends the editor's placing and moving tools so that entities stand on the level's terrain. A
 * unit's position lies on the ground, and its model's height above it is kept apart as the
 * relative Z. While a move runs, cMoveTool records the heights at its beginning, joins them to the
 * ground while dragging, splits them off again at the end and passes both sets to a
 * cGroundMoveStep for undo and redo. Placing adds a random scale and turn, and copying pushes one
 * cPlaceCopyStep for each entity.
 */
#include "Source/Editor/Frame/LevelEditorTools.h"

#include <cmath>

#include "Libs/Editor/Frame/EditorCtrl.h"
#include "Libs/Editor/Views/EditorMode.h"
#include "Libs/Editor/Views/EditorPick.h"
#include "Libs/Engine/Entities/Entity.h"
#include "Libs/Engine/Entities/EntityBase.h"
#include "Libs/Engine/World/World.h"
#include "Libs/Objects/Random.h"
#include "Libs/Runtime/InputSystem.h"
#include "Libs/Scene/TGroup.h"
#include "Source/Editor/Terrain/TerrainEditorTool.h"
#include "Source/Game/Entities/QVEntity.h"
#include "Source/Game/World/QVWorld.h"
#include "Source/Game/World/WorldSeams.h"

namespace
{
// Random draws are on the looks' stream: placing in the editor must not move the game's decisions.
constexpr int32_t kPlacementStream = 0;
constexpr double kPlacementPi = 3.14159265358979323846;
// How far the mouse's ray is followed to the ground, as the terrain tool follows it.
constexpr float kPlacementRayLength = 4000.0f;

// Null when there is no current world or it is of another class; the helpers below then fall back
// instead of failing.
cQVWorld* PlacementWorld()
{
    return dynamic_cast<cQVWorld*>(cWorld::GetCurrent());
}

// A field's value in hundredths, truncated; a value that is no number, or past the draw's range, is held
// inside it (the cast would be undefined).
int32_t PlacementHundredths(double value)
{
    const double scaled = value * 100.0;
    if (!std::isfinite(scaled))
        return 0;
    // fmin and fmax hold the value within two thousand million either way, which fits int32, so
    // the cast is defined. 1.25 gives 125.
    return int32_t(std::trunc(std::fmax(-2.0e9, std::fmin(2.0e9, scaled))));
}

// The unit at the place with its model that height above it.
void StandUnitAt(cQVEntity& unit, const tVec3& place, float height)
{
    // Set before the position, so that placing the unit already uses the new height.
    unit.SetRelativeZ(height);
    // A unit passes over a place it has already; the model must still take the new height.
    if (unit.GetPosition() == place)
        unit.cQVEntity::SetPosition(place);
    else
        unit.SetPosition(place);
}
} // namespace

float LevelGroundHeight(float x, float y)
{
    cQVWorld* world = PlacementWorld();
    return world != nullptr ? world->GetHeightAt(tVec2(x, y), false) : 0.0f;
}

// Puts only z on the ground; x and y are not moved, and the result tells whether they lie on the
// level. z is changed even when the answer is false. The upper edge is outside: on a level of size
// 65, x = 65 is refused.
bool ClampToLevelGround(tVec3& position)
{
    cQVWorld* world = PlacementWorld();
    if (world == nullptr)
        return true;
    position.z = world->GetHeightAt(tVec2(position.x, position.y), false);
    const tVec2& size = world->GetSize();
    return position.x >= 0.0f && position.x < size.x && position.y >= 0.0f && position.y < size.y;
}

// Draws in whole hundredths: limits of 0.5 and 1.5 become 50 and 150, and a draw of 120 gives a
// scale of about 1.2.
float DrawPlacementScale(double minScale, double maxScale)
{
    return float(GetRandomInt(kPlacementStream, PlacementHundredths(minScale), PlacementHundredths(maxScale))) * 0.01f;
}

std::optional<tQuat> DrawPlacementTurn(const tRandomPlacement& placement)
{
    // Gives 628, so the angles drawn go from 0 to 6.28 radians, about one full turn, in steps of
    // 0.01.
    const int32_t steps = int32_t(std::trunc(kPlacementPi * 200.0));
    const struct
    {
        bool on;
        tVec3 axis;
    } turns[] = {{placement.AboutZ, tVec3(0, 0, 1)}, {placement.AboutX, tVec3(1, 0, 0)}, {placement.AboutY, tVec3(0, 1, 0)}};
    std::optional<tQuat> turn;
    for (const auto& t : turns)
    {
        if (!t.on)
            continue;
        const float angle = float(GetRandomInt(kPlacementStream, 0, steps)) * 0.01f;
        const tQuat r = tQuat::FromAxisAngle(t.axis.x, t.axis.y, t.axis.z, angle);
        // The turns are multiplied in the fixed order Z, X, Y; quaternion products depend on
        // order, so reordering the table would change the result. With no axis chosen the optional
        // stays empty, which differs from a turn by zero.
        turn = turn ? *turn * r : r;
    }
    return turn;
}

bool FindGroundUnderMouse(const cEditorCtrl& control, tVec3& ground)
{
    cQVWorld* world = PlacementWorld();
    if (world == nullptr || world->GetTerrainMaps() == nullptr || control.GetGameViewport() == nullptr)
        return false;
    const tVec2 mouse = control.GetMousePosition();
    return FindTerrainGround(*world->GetTerrainMaps(), control.GetMouseRayOrigin(mouse),
                             control.GetMouseRayDirection(mouse), kPlacementRayLength, ground);
}

void cPlaceTool::PickCursorHit(EditorHit& hit)
{
    cPlaceEntityTool::PickCursorHit(hit);
    tVec3 ground;
    // The terrain is asked only when the base found nothing, so an entity under the mouse keeps
    // precedence over the ground behind it.
    if (!hit.HasHit && FindGroundUnderMouse(GetControl(), ground))
    {
        hit.HasHit = true;
        hit.Point = ground;
    }
}

cPlaceTool::cPlaceTool(cEditorCtrl& control, cUndoStack& history) : cPlaceEntityTool(control, history)
{
}

void cPlaceTool::OnToolEvent(int32_t event)
{
    // The base must handle the event first, as it is what makes the step that GetJustPlaced
    // returns.
    cPlaceEntityTool::OnToolEvent(event);
    cPlaceEntityStep* placed = GetJustPlaced();
    if (event != kEditorEventPlaceLeftClick || placed == nullptr || !m_Random)
        return;
    const tRandomPlacement values = m_Random();
    const float scale = DrawPlacementScale(values.MinScale, values.MaxScale);
    // One draw is used for all three axes, so the entity keeps its proportions.
    placed->KeepLook(tVec3(scale, scale, scale), DrawPlacementTurn(values));
}

cPlaceCopyStep::cPlaceCopyStep(cEntity& source, cEntityListTree* list)
    : cPlaceEntityStep(source.GetEntityBase(), source.GetPos(), list)
{
    KeepLook(source.GetScale(), source.GetRot());
    // A copied generator lays out its pieces as its source does.
    if (const std::optional<int32_t> seed = FindSeed(source))
        KeepSeed(*seed);
    if (auto* unit = dynamic_cast<cQVEntity*>(&source))
        m_RelativeZ = unit->GetRelativeZ();
}

bool cPlaceCopyStep::Do()
{
    // The base makes the entity first; only then is there a unit to receive the source's height.
    // As this is part of Do, a redo gives the copy its height again.
    const bool made = cPlaceEntityStep::Do();
    if (auto* unit = dynamic_cast<cQVEntity*>(GetEntity()))
        StandUnitAt(*unit, unit->GetPosition(), m_RelativeZ);
    return made;
}

cGroundMoveStep::cGroundMoveStep(const tArray<cEntity*>& entities, const tArray<tVec3>& newPositions,
                                 const tArray<tVec3>& oldPositions, std::vector<float> newHeights,
                                 std::vector<float> oldHeights)
    : cMoveEntityStep(entities, newPositions, oldPositions), m_NewHeights(std::move(newHeights)),
      m_OldHeights(std::move(oldHeights))
{
}

void cGroundMoveStep::ApplyNewState(cEntity& entity, int32_t index)
{
    auto* unit = dynamic_cast<cQVEntity*>(&entity);
    // Heights are matched to entities by index. Entities that are not units, or have no entry,
    // take the base's plain move, as they have no relative height.
    if (unit != nullptr && size_t(index) < m_NewHeights.size() && HasValues(index))
        StandUnitAt(*unit, m_NewPositions[index], m_NewHeights[size_t(index)]);
    else
        cMoveEntityStep::ApplyNewState(entity, index);
}

void cGroundMoveStep::ApplyOldState(cEntity& entity, int32_t index)
{
    auto* unit = dynamic_cast<cQVEntity*>(&entity);
    if (unit != nullptr && size_t(index) < m_OldHeights.size() && HasValues(index))
        StandUnitAt(*unit, m_OldPositions[index], m_OldHeights[size_t(index)]);
    else
        cMoveEntityStep::ApplyOldState(entity, index);
}

void cMoveTool::OnToolEvent(int32_t event)
{
    // The copies' and the moved units' obstacles change the movement map once, not once per entity.
    cQVWorld* world = PlacementWorld();
    cMovementService* movement = world != nullptr ? world->GetMovementManager() : nullptr;
    // Paired with EndGridUpdate at the bottom. Keep early returns out of the code between them, or
    // the update would stay open.
    if (movement != nullptr)
        movement->BeginGridUpdate();
    // Worked out before the base sees the event, since its handling may change what IsMoveTaken
    // answers.
    const bool begins = event == kEditorEventMoveBegin && !IsMoveTaken();
    // Copies are made and selected before the base starts the move, so it is the copies that get
    // dragged and the originals stay where they are.
    if (begins && IsKeyHeld(kKeyAlt))
        CopySelection();
    cEntityMoveTool::OnToolEvent(event);
    if (begins)
    {
        m_BeginHeights.clear();
        for (const tObjectRef<cEntity>& entity : GetSelectedEntities())
            if (auto* unit = dynamic_cast<cQVEntity*>(entity.Get()))
                m_BeginHeights.emplace_back(tObjectRef<cEntity>(unit), unit->GetRelativeZ());
    }
    if (event == kEditorEventMoveEnd)
    {
        // Cleared after the base has dealt with the end of the move, because the move step is
        // built from both lists. m_EndHeights holds plain pointers, which must not be kept beyond
        // this.
        m_BeginHeights.clear();
        m_EndHeights.clear();
    }
    if (movement != nullptr)
        movement->EndGridUpdate();
}

void cMoveTool::CopySelection()
{
    cEntityListTree* list = m_ListSource ? m_ListSource() : nullptr;
    std::vector<cEntity*> copies;
    // Goes through a copy of the selection, so that changes to the list while steps are pushed
    // cannot upset the loop.
    for (const tObjectRef<cEntity>& source : std::vector<tObjectRef<cEntity>>(GetSelectedEntities()))
    {
        if (!source || source->GetEntityBase() == nullptr)
            continue;
        auto step = std::make_unique<cPlaceCopyStep>(*source.Get(), list);
        // The plain pointer is taken before the move, which empties step; the history owns the
        // step from then on.
        cPlaceCopyStep* made = step.get();
        GetHistory().Push(std::move(step));
        if (cEntity* copy = made->GetEntity())
            copies.push_back(copy);
    }
    if (copies.empty())
        return;
    cEditorCtrl& control = GetControl();
    control.ClearSelection();
    for (cEntity* copy : copies)
        if (copy->GetModel())
            control.Select(tRefPtr<cTNode>(copy->GetModel().Get()));
    control.FireEditorEvent(kEditorEventSelectionChanged);
    SyncSelection(false);
}

// The recorded height, or the present relative Z for a unit without a record. Anything that is not
// a unit gives 0.
float cMoveTool::HeightAtBegin(const cEntity& entity) const
{
    for (const auto& [unit, height] : m_BeginHeights)
        if (unit.Get() == &entity)
            return height;
    const auto* unit = dynamic_cast<const cQVEntity*>(&entity);
    return unit != nullptr ? unit->GetRelativeZ() : 0.0f;
}

bool cMoveTool::AcceptEntityPosition(cEntity& entity, tVec3& place)
{
    // Holding Shift leaves the place as dragged, off the ground or beyond the level's edge if need
    // be.
    if (IsKeyHeld(kKeyShift))
        return true;
    const bool inside = ClampToLevelGround(place);
    // The model keeps its height above the ground it is dragged over.
    if (dynamic_cast<cQVEntity*>(&entity) != nullptr)
        place.z += HeightAtBegin(entity);
    return inside;
}

// Splits a dragged place back into ground and height: over ground at 12, z = 15 stores a height of
// 3 and returns z = 12. Entities that are not units keep their place unchanged.
tVec3 cMoveTool::MovedPosition(cEntity& entity, const tVec3& place)
{
    if (dynamic_cast<cQVEntity*>(&entity) == nullptr)
        return place;
    const float ground = LevelGroundHeight(place.x, place.y);
    float height = place.z - ground;
    // Heights too small to matter become exactly 0, so rounding in the subtraction does not count
    // as a lift. The negated form also turns NaN into 0.
    if (!(std::fabs(height) > kLeastRelativeZ))
        height = 0.0f;
    m_EndHeights.emplace_back(&entity, height);
    return tVec3(place.x, place.y, ground);
}

bool cMoveTool::HasMoved(cEntity& entity, const tVec3& standing, const tVec3& old)
{
    // A unit lifted straight up keeps the same ground position, so the base's comparison alone
    // would miss it and no undo step would record the lift.
    for (const auto& [unit, height] : m_EndHeights)
        if (unit == &entity && height != HeightAtBegin(entity))
            return true;
    return cEntityMoveTool::HasMoved(entity, standing, old);
}

std::unique_ptr<cUndoStep> cMoveTool::MakeMoveStep(const tArray<cEntity*>& entities, const tArray<tVec3>& newPositions,
                                                   const tArray<tVec3>& oldPositions)
{
    std::vector<float> newHeights;
    std::vector<float> oldHeights;
    for (int32_t i = 0; i < entities.GetCount(); ++i)
    {
        // Starts from the height at the beginning, so an entity without an end record keeps it.
        // Both lists get one entry for each entity, in the order cGroundMoveStep reads them by
        // index.
        float end = HeightAtBegin(*entities[i]);
        for (const auto& [unit, height] : m_EndHeights)
            if (unit == entities[i])
                end = height;
        newHeights.push_back(end);
        oldHeights.push_back(HeightAtBegin(*entities[i]));
    }
    return std::make_unique<cGroundMoveStep>(entities, newPositions, oldPositions, std::move(newHeights),
                                             std::move(oldHeights));
}
