// The level editor's own kinds of three entity tools. cPlaceTool gives each entity it places a random
// scale and turn from the Random bar's values, kept in the place step so a Redo makes the same entity;
// cMoveTool copies the selection when a drag begins with Alt held (the copies move, the sources stay),
// and at the drag's end stands every moved unit on the ground with the height above it kept as its
// RelativeZ; the level's select tool keeps dragged entities on the ground. All three keep places inside
// the level; with Shift held the move tool takes any place. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "Libs/Editor/Tools/EntitySelectTool.h"
#include "Libs/Editor/Tools/EntityTransformTools.h"
#include "Libs/Editor/Tools/PlaceEntityTool.h"
#include "Libs/Editor/Views/EntityTransformSteps.h"
#include "Libs/Runtime/Quat.h"

class cEntityListTree;

// What the Random bar holds when an entity is placed.
struct tRandomPlacement
{
    double MinScale = 1.0;
    double MaxScale = 1.0;
    bool AboutZ = false;
    bool AboutX = false;
    bool AboutY = false;
};

// The height of the running level's ground at (x, y), 0 without a level.
float LevelGroundHeight(float x, float y);
// position.z becomes the ground's height there; true when (x, y) lies inside the level.
bool ClampToLevelGround(tVec3& position);
// Where the ray from the control's mouse first meets the running level's ground; false without one.
bool FindGroundUnderMouse(const cEditorCtrl& control, tVec3& ground);

// A uniform scale between the two values in hundredths (both ends included; a minimum above the maximum
// gives the minimum), drawn on the looks' stream.
float DrawPlacementScale(double minScale, double maxScale);
// The turns about z, x and y for the switches that are on, in that order, each by its own draw of
// 0 to 6.28 in hundredths; none when no switch is on.
std::optional<tQuat> DrawPlacementTurn(const tRandomPlacement& placement);

class cPlaceTool : public cPlaceEntityTool
{
public:
    using tRandomSource = std::function<tRandomPlacement()>;

    cPlaceTool(cEditorCtrl& control, cUndoStack& history);

    void SetRandomSource(tRandomSource source) { m_Random = std::move(source); }
    void OnToolEvent(int32_t event) override;
    // The level's ground is no node of the scene: where the mouse ray misses every model, it goes on to
    // the ground.
    void PickCursorHit(EditorHit& hit) override;
    bool CheckPosition(tVec3& position) override { return ClampToLevelGround(position); }

private:
    tRandomSource m_Random;
};

class cLevelSelectTool : public cEntitySelectTool
{
public:
    using cEntitySelectTool::cEntitySelectTool;
    bool AcceptPosition(tVec3& position) override { return ClampToLevelGround(position); }
};

// A copy made by an Alt-drag: the template's new entity at the source's place, with its turn, scale and
// height above the ground.
class cPlaceCopyStep : public cPlaceEntityStep
{
public:
    cPlaceCopyStep(cEntity& source, cEntityListTree* list);
    bool Do() override;

private:
    float m_RelativeZ = 0.0f;
};

// A finished drag of the move tool: the places and each unit's height above the ground, both ways.
class cGroundMoveStep : public cMoveEntityStep
{
public:
    cGroundMoveStep(const tArray<cEntity*>& entities, const tArray<tVec3>& newPositions,
                    const tArray<tVec3>& oldPositions, std::vector<float> newHeights, std::vector<float> oldHeights);

protected:
    void ApplyNewState(cEntity& entity, int32_t index) override;
    void ApplyOldState(cEntity& entity, int32_t index) override;

private:
    std::vector<float> m_NewHeights;
    std::vector<float> m_OldHeights;
};

class cMoveTool : public cEntityMoveTool
{
public:
    // Heights above the ground within this count as none.
    static constexpr float kLeastRelativeZ = 0.01f;

    cMoveTool(cEditorCtrl& control, cUndoStack& history) : cEntityMoveTool(control, history) {}

    // The list copies join (the entities pane's); null lists them nowhere.
    void SetListSource(std::function<cEntityListTree*()> source) { m_ListSource = std::move(source); }
    void OnToolEvent(int32_t event) override;

protected:
    bool AcceptEntityPosition(cEntity& entity, tVec3& place) override;
    tVec3 MovedPosition(cEntity& entity, const tVec3& place) override;
    bool HasMoved(cEntity& entity, const tVec3& standing, const tVec3& old) override;
    std::unique_ptr<cUndoStep> MakeMoveStep(const tArray<cEntity*>& entities, const tArray<tVec3>& newPositions,
                                            const tArray<tVec3>& oldPositions) override;

private:
    // The selection is replaced by copies of its entities, each one "Place entity" step.
    void CopySelection();
    float HeightAtBegin(const cEntity& entity) const;

    std::function<cEntityListTree*()> m_ListSource;
    // Each moved unit's RelativeZ when the drag began, and the one its end gives.
    std::vector<std::pair<tObjectRef<cEntity>, float>> m_BeginHeights;
    std::vector<std::pair<const cEntity*, float>> m_EndHeights;
};
