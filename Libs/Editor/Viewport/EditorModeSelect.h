// cEditorModeSelect: the select tool's working mode. A left click makes the node under the cursor the
// selection (with Shift toggles it); a left drag draws a rubber band and on release adds every top-level
// node whose position lies inside the band's view volume. The mouse events only record what happened;
// the picking and the selection changes run in Update, once a frame, in the order recorded. Each change
// is announced with SelectionChanged; the end of the gesture with SelectFinished and ModeFinished.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "Libs/Editor/Views/EditorMode.h"
#include "Libs/Editor/Views/EditorPrim.h"
#include "Libs/Editor/Views/EditorPrimRect2D.h"
#include "Libs/Runtime/Vector.h"
#include "Libs/Scene/TNode.h"

class cTScene;

// The four side planes of a rubber band's view volume: a point p is inside when n . p - d > 0 for all.
struct tEditorBandVolume
{
    tVec3 Normal[4];
    float Distance[4] = {0.0f, 0.0f, 0.0f, 0.0f};

    bool Contains(const tVec3& p) const
    {
        for (int32_t i = 0; i < 4; ++i)
            if (Normal[i].Dot(p) - Distance[i] <= 0.0f)
                return false;
        return true;
    }
};

class cEditorModeSelect : public cEditorMode
{
public:
    QV_DECLARE_DESCRIPTOR(cEditorModeSelect)

    enum eState : int32_t
    {
        kIdle = 0,
        kPressed = 1,
        kDragging = 2,
        kReleased = 3,
    };
    enum ePhase : int32_t
    {
        kPhasePress = 1,
        kPhaseBand = 2,
    };
    struct tRecord
    {
        bool Shift = false;
        int32_t Phase = kPhasePress;
        tVec2 Press;
        tVec2 Current;
    };

    explicit cEditorModeSelect(cEditorCtrl& owner);

    void Activate() override;
    void Deactivate() override;
    void OnButtonDown(cMouseEvent* event) override;
    void OnButtonUp(cMouseEvent* event) override;
    void OnMouseMove(cMouseEvent* event) override;
    void Update() override;
    void Render() override;
    void RenderOverlay() override;

    // The band between two screen points (0 to 1, y downward) as the control's current camera sees it.
    // A band without area holds nothing.
    static tEditorBandVolume BandVolume(const cEditorCtrl& control, const tVec2& a, const tVec2& b);
    // Appends the scene's top-level nodes with a bounding box whose position lies inside and that are not
    // in the selection yet.
    static void CollectInside(const tEditorBandVolume& volume, const cTScene& scene,
                              const std::vector<tRefPtr<cTNode>>& selection, std::vector<tRefPtr<cTNode>>& found);

    // Told the selection's size at every change the mode makes (the program's input report); none by default.
    static void SetSelectionReport(std::function<void(int32_t count)> report);

    int32_t GetState() const { return m_State; }
    const std::vector<tRecord>& GetRecords() const { return m_Records; }
    EditorPrimRect2D& GetBand() { return m_Band; }
    EditorPrimAxis& GetAxis() { return m_Axis; }

protected:
    // Where the axis stands: the current reference system's frame; without one, the selection's centre
    // with the world's axes (the control's origin without a selection).
    virtual tMatrix4 AxisFrame() const;

private:
    void ApplyPress(const tRecord& record);
    void ApplyBand(const tRecord& record);
    void AnnounceChange();
    static bool ShiftHeld();

    EditorPrimAxis m_Axis;
    EditorPrimRect2D m_Band;
    int32_t m_State = kIdle;
    tVec2 m_Press;
    tVec2 m_Current;
    std::vector<tRecord> m_Records;
    std::vector<tRefPtr<cTNode>> m_Found;
};
