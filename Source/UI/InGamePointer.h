// cInGamePointer: the pointer of a running mission ("DefaultPointer") and the base of the target pointers.
// It finds the ground point and the entity under the cursor (a sector query round the ground point, a
// sphere test, the exact model test only for rays that pass close to a candidate's centre), writes the
// hover tooltip of the main view, selects by click, double click and box, and posts the interface command
// 28 on a right release. Main thread only.
#pragma once

#include <cstdint>
#include <functional>

#include "Libs/Runtime/Vector.h"
#include "Source/UI/Pointer.h"

class cSelectionManager;
class cTNode;
struct tBoundingBox;

inline constexpr int32_t kInGamePointerMsgHoveredChanged = 105;
// The named message of the interface commands; the one a right release over the world posts.
inline constexpr const char* kInterfaceCommandName = "QvUICommand";
inline constexpr int32_t kInterfaceCommandRightClick = 28;
// The pick asks the sector grid within the camera distance times this (the single-precision 1/22).
inline constexpr float kPickRadiusFactor = 0.0454545f;
// Less than this squared distance on the ground between press and release is a click, not a box.
inline constexpr float kClickSquaredDistance = 9.0f;
// The drag box shows its size on the ground beyond this many units.
inline constexpr float kDragLabelDistance = 3.0f;
// Over the minimap button only this corner of the screen picks (x below, y above, in pixels).
inline constexpr float kMapCornerMaxX = 250.0f;
inline constexpr float kMapCornerMinY = 500.0f;
inline constexpr float kHoverRate = 5.0f;

// The ground point under a screen point (fractions 0..1, y down); (-1, -1, -1) without the level's maps or
// a camera.
tVec3 PickGroundPoint(tVec2 screenFraction);
// The widget under the cursor is "MapButton", respectively "Background".
bool IsCursorOverMapButton();
bool IsCursorOverBackground();
// Grows the box by the world boxes of the models below the node (render-flag bit 1 and node-flag bit 8
// leave a model or a branch out).
void GetModelBounds(cTNode* node, tBoundingBox& box);
// A vehicle whose body is gone while its wreck still stands.
bool IsStandingVehicleWreck(cEntity* entity);
// The selection of the in-game interface, null without one.
cSelectionManager* GetInGameSelection();
// Posts "QvUICommand" with the command id and the sender as the target provider.
void PostInterfaceCommand(cPointer* sender, int32_t commandId);
// The minimap's turn of a screen position into a level position; none installed leaves the ground
// point at (-1, -1, -1) over the map button.
using tMiniMapToLevel = std::function<tVec2(tVec2 screenPixels)>;
void SetMiniMapToLevel(tMiniMapToLevel convert);

// What the picks did, for the benchmark and tests.
struct tPickWork
{
    int64_t picks = 0;
    int64_t candidates = 0;
    int64_t exactTests = 0;
};

class cInGamePointer : public cPointer
{
public:
    QV_DECLARE_DESCRIPTOR(cInGamePointer)

    explicit cInGamePointer(const cString& name);
    ~cInGamePointer() override;

    void Activate(cPointer* previous) override;
    void Deactivate() override;
    void SetDragStart(tVec2 pixels) override;
    void Draw() override;
    void UpdatePosition() override;
    void OnLeftDown() override;
    void OnLeftUp() override;
    void OnRightUp() override;
    void OnLeftDoubleClick() override;
    void TakeOver(cPointer* previous) override;
    virtual cEntity* GetHoveredEntity() const;
    virtual tVec3 GetGroundPos() const { return m_GroundPos; }
    virtual void RefreshPick();

    tVec3 GetTargetPos() override { return m_GroundPos; }
    cEntity* GetTargetEntity() override { return GetHoveredEntity(); }

    tVec3 GetDragStartGroundPos() const { return m_DragStartGroundPos; }
    // The label the drag box shows in its middle, empty when none.
    const cString& GetDragLabel() const { return m_DragLabel; }
    const tPickWork& GetPickWork() const { return m_PickWork; }

protected:
    void PickHoveredEntity();
    void SetGroundPos(const tVec3& position) { m_GroundPos = position; }

private:
    void UpdateGroundPoint();
    void UpdateToolTip();
    void AttachInGameHandlers();
    void RemoveInGameHandlers();

    tVec3 m_GroundPos = tVec3(-1.0f, -1.0f, -1.0f);
    tVec3 m_DragStartGroundPos = tVec3(-1.0f, -1.0f, -1.0f);
    cString m_DragLabel;
    tPickWork m_PickWork;
    bool m_HandlersAttached = false;
};
