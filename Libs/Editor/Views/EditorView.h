// cEditorView: one of the editor control's eight views (left, right, top, bottom, front, back,
// perspective, game): the camera the control shows, its navigation, its picks and its grid frame
// (rows 0 to 2 the grid's axes, row 3 its origin). The control forwards to the current view.
// cEditorLeastView keeps the camera values it is given and picks nothing, until the real views come.
// Main thread only.
#pragma once

#include <cstdint>

#include "Libs/Runtime/Matrix.h"
#include "Libs/Runtime/Vector.h"
#include "Libs/Scene/TNode.h"

class cEditorCtrl;

// The control's view indices.
enum eEditorViewIndex : int32_t
{
    kEditorViewLeft = 0,
    kEditorViewRight = 1,
    kEditorViewTop = 2,
    kEditorViewBottom = 3,
    kEditorViewFront = 4,
    kEditorViewBack = 5,
    kEditorViewPerspective = 6,
    kEditorViewGame = 7,
    kEditorViewCount = 8,
};

class cEditorView
{
public:
    explicit cEditorView(cEditorCtrl& owner) : m_Owner(owner) {}
    cEditorView(const cEditorView&) = delete;
    cEditorView& operator=(const cEditorView&) = delete;
    virtual ~cEditorView() = default;

    virtual void Activate() = 0;
    virtual void Deactivate() = 0;
    // Degrees.
    virtual float GetRoll() const = 0;
    virtual tVec3 GetTarget() const = 0;
    virtual float GetDistance() const = 0;
    // Rotation and pitch in radians.
    virtual tVec2 GetAngles() const = 0;
    virtual void SetRoll(float degrees) = 0;
    virtual void SetTarget(const tVec3& target) = 0;
    // Kept within the control's CameraDistanceMinMax.
    virtual void SetDistance(float distance) = 0;
    // Degrees; the pitch kept within the control's CameraPitchMinMax.
    virtual void SetAngles(float rotation, float pitch) = 0;
    // Before the first render pass, and at the end of passes 0, 2, 3 and 4.
    virtual void PrepareRender() {}
    virtual void AfterPass0() {}
    virtual void AfterPass2() {}
    virtual void AfterPass3() {}
    virtual void AfterPass4() {}

    virtual void ChangeFov(float degrees) = 0;
    virtual void Roll(float degrees) = 0;
    virtual void Pan(const tVec2& amount) = 0;
    virtual void Zoom(float amount) = 0;
    virtual void Rotate(const tVec2& amount) = 0;

    // Screen positions from 0 to 1, y downward. The point on the grid plane under the position.
    virtual bool PickPointOnGrid(tVec3& point, const tVec2& screen) = 0;
    // The nearest node hit; with skipHiddenAndLocked, nodes their editor extension hides or locks are
    // passed over.
    virtual tRefPtr<cTNode> PickNode(const tVec2& screen, bool skipHiddenAndLocked) = 0;
    // The vertex of the node's models nearest the ray's line, among those closer than the limit.
    virtual bool FindNearestVertex(const tRefPtr<cTNode>& node, const tVec3& origin, const tVec3& direction,
                                   float limit, tVec3& point) = 0;
    virtual tMatrix4 GetGridFrame() const = 0;

    cEditorCtrl& GetOwner() const { return m_Owner; }

private:
    cEditorCtrl& m_Owner;
};

class cEditorLeastView : public cEditorView
{
public:
    // Degrees of the field of view a perspective view keeps within.
    static constexpr float kMinFov = 1.0f;
    static constexpr float kMaxFov = 180.0f;

    cEditorLeastView(cEditorCtrl& owner, int32_t index) : cEditorView(owner), m_Index(index) {}

    void Activate() override { m_Active = true; }
    void Deactivate() override { m_Active = false; }
    float GetRoll() const override { return m_Roll; }
    tVec3 GetTarget() const override { return m_Target; }
    float GetDistance() const override { return m_Distance; }
    tVec2 GetAngles() const override { return m_Angles; }
    void SetRoll(float degrees) override { m_Roll = degrees; }
    void SetTarget(const tVec3& target) override { m_Target = target; }
    void SetDistance(float distance) override;
    void SetAngles(float rotation, float pitch) override;

    void ChangeFov(float degrees) override;
    void Roll(float degrees) override { m_Roll += degrees; }
    void Pan(const tVec2& amount) override;
    void Zoom(float amount) override;
    void Rotate(const tVec2& amount) override;

    bool PickPointOnGrid(tVec3&, const tVec2&) override { return false; }
    tRefPtr<cTNode> PickNode(const tVec2&, bool) override { return nullptr; }
    bool FindNearestVertex(const tRefPtr<cTNode>&, const tVec3&, const tVec3&, float, tVec3&) override { return false; }
    // The axes of the world, at the control's GridPosition.
    tMatrix4 GetGridFrame() const override;

    int32_t GetIndex() const { return m_Index; }
    bool IsActive() const { return m_Active; }
    float GetFov() const { return m_Fov; }
    bool IsPerspective() const { return m_Index >= kEditorViewPerspective; }

private:
    int32_t m_Index;
    bool m_Active = false;
    float m_Roll = 0.0f;
    tVec3 m_Target;
    float m_Distance = 1000.0f;
    tVec2 m_Angles;
    float m_Fov = 60.0f;
};
