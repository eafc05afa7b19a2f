// The camera bar (12053, resource 701): "Zoom Selected Entities" points the current view at the
// selection, "Default Camera" switches to the game view and resets it to the default camera. Main thread
// only.
#pragma once

#include <cstdint>

#include "Platform/Ui/ControlBars.h"
#include "Platform/Ui/MessageMap.h"

class cEditorCtrl;
class cEditorFrame;

constexpr int32_t kCameraToolBarId = 12053;
constexpr uint32_t kCameraToolBarResource = 701;
constexpr uint32_t kCommandZoomSelected = 40701;
constexpr uint32_t kCommandDefaultCamera = 40702;
// The game view's default camera: view 7, target at the origin, no roll or rotation, 45 degrees down,
// 500 away.
constexpr int32_t kDefaultCameraView = 7;
constexpr float kDefaultCameraPitch = -45.0f;
constexpr float kDefaultCameraDistance = 500.0f;

class cCameraToolBar : public Platform::ToolBar
{
public:
    // frame: the level editor's frame (null: the editor frame singleton).
    explicit cCameraToolBar(cEditorFrame* frame = nullptr) : m_Frame(frame) {}
    // False when the window is refused.
    bool Create(Platform::WindowObject& parent);
    static const Platform::MessageMapBase* ThisMessageMap();
    const Platform::MessageMapBase* GetMessageMap() const override { return ThisMessageMap(); }
    // On the level editor's control.
    void OnZoomSelected();
    void OnDefaultCamera();
    static void ResetToDefaultCamera(cEditorCtrl& ctrl);

private:
    cEditorCtrl* Ctrl() const;
    cEditorFrame* m_Frame;
};
