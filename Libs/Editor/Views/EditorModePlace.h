// cEditorModePlace: the entity tools' idle mode. Plain clicks and double-clicks become Place events for
// the tools (a left press is handed over at once through PlacePress); Ctrl+left drags zoom, middle or
// Ctrl+right drags orbit, the wheel zooms, and a cursor resting at a screen edge scrolls the view. It
// changes nothing in the level. Main thread only.
#pragma once

#include <cstdint>
#include <functional>

#include "Libs/Editor/Views/EditorMode.h"
#include "Libs/Editor/Views/EditorPrim.h"

class cEditorModePlace : public cEditorMode
{
public:
    QV_DECLARE_DESCRIPTOR(cEditorModePlace)

    enum eState : int32_t
    {
        kIdle = 0,
        kLeftPressed = 1,
        kRightPressed = 3,
        kOrbiting = 5,
        kZooming = 7,
        kActionPending = 8,
    };
    enum eAction : int32_t
    {
        kNoAction = 0,
        kLeftClick = 1,
        kLeftDoubleClick = 2,
        kRightClick = 3,
        kRightDoubleClick = 4,
    };

    explicit cEditorModePlace(cEditorCtrl& owner);

    // No press is taken over: the press that chose this mode belongs to the mode left.
    void Activate() override;
    void Deactivate() override;
    void HandleInput(cMouseEvent* event) override;
    void OnButtonDown(cMouseEvent* event) override;
    void OnButtonUp(cMouseEvent* event) override;
    void OnMouseMove(cMouseEvent* event) override;
    void Update() override;
    void Render() override;

    // Told the control at each idle frame (the program's input report); none by default.
    static void SetFrameReport(std::function<void(cEditorCtrl& control)> report);

    int32_t GetState() const { return m_State; }
    int32_t GetAction() const { return m_Action; }
    EditorPrimAxis& GetAxis() { return m_Axis; }

private:
    void ScrollAtEdges();

    EditorPrimAxis m_Axis;
    int32_t m_State = kIdle;
    int32_t m_Action = kNoAction;
    bool m_Moved = false;
    float m_LastScrollTime = 0.0f;
};
