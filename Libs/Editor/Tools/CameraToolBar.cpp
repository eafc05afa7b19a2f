/*
 * Gives the level editor a dockable bar with two camera commands. A click arrives through the
 * message map at OnZoomSelected or OnDefaultCamera, which looks up the editor control at that
 * moment and does nothing when there is none. Create has to register the bar's template before the
 * buttons can be loaded from it.
 */
#include "Libs/Editor/Tools/CameraToolBar.h"

#include "Libs/Editor/Frame/EditorCtrl.h"
#include "Libs/Editor/Frame/EditorFrame.h"
#include "Libs/Editor/Views/EditorView.h"
#include "Libs/Engine/Editor/EditorFrame.h"
#include "Platform/Ui/Resources.h"

cEditorCtrl* cCameraToolBar::Ctrl() const
{
    // A frame given to the constructor wins. Otherwise the singleton is looked up on each call,
    // and the cast gives null if it is no level editor frame.
    cEditorFrame* frame = m_Frame != nullptr ? m_Frame : dynamic_cast<cEditorFrame*>(GetEditorFrame());
    return frame != nullptr ? &frame->GetEditorCtrl() : nullptr;
}

bool cCameraToolBar::Create(Platform::WindowObject& parent)
{
    Platform::ResourceSet& resources = Platform::GetResources();
    // Added only when missing, so a template registered earlier under this number is kept and a
    // second bar reuses it.
    if (resources.FindToolBar(kCameraToolBarResource) == nullptr)
        resources.AddToolBar(kCameraToolBarResource, Platform::ToolBarTemplate{16, 15, {kCommandZoomSelected, kCommandDefaultCamera}});
    if (!CreateBar(parent.GetHandle(), "Common Camera", Platform::kBarTooltips | Platform::kBarFlyBy, kCameraToolBarId))
        return false;
    LoadToolBar(*resources.FindToolBar(kCameraToolBarResource), resources);
    const char* tips[] = {"Zoom Selected Entities\nZoom Selected Entities", "Default Camera\nDefault Camera"};
    // Fills in only tips the template left empty. The bound of 2 is the size of the tips array,
    // since a template registered elsewhere may have more buttons or fewer.
    for (size_t i = 0; i < GetButtonCount() && i < 2; ++i)
        if (GetButton(i).tip.empty())
            SetButtonText(i, tips[i]);
    EnableDocking(Platform::kDockTop | Platform::kDockBottom);
    return true;
}

const Platform::MessageMapBase* cCameraToolBar::ThisMessageMap()
{
    using Map = Platform::MessageMap<cCameraToolBar>;
    // Built once, on the first call, and chained to the tool bar's own map, so that the base
    // class's handlers stay in reach.
    static const Map map(Platform::ToolBar::ThisMessageMap(),
                         {
                             Map::Command(kCommandZoomSelected, [](cCameraToolBar& self, uint32_t) { self.OnZoomSelected(); }),
                             Map::Command(kCommandDefaultCamera, [](cCameraToolBar& self, uint32_t) { self.OnDefaultCamera(); }),
                         });
    return &map;
}

void cCameraToolBar::OnZoomSelected()
{
    if (cEditorCtrl* ctrl = Ctrl())
        ctrl->ZoomToSelection();
}

void cCameraToolBar::OnDefaultCamera()
{
    if (cEditorCtrl* ctrl = Ctrl())
        ResetToDefaultCamera(*ctrl);
}

void cCameraToolBar::ResetToDefaultCamera(cEditorCtrl& ctrl)
{
    // The view is switched first because GetCurrentView is asked next; the other way round, the
    // view the user is leaving would be reset.
    ctrl.SetView(kDefaultCameraView);
    cEditorView& view = ctrl.GetCurrentView();
    view.SetPosition(tVec3(0.0f, 0.0f, 0.0f));
    view.SetRoll(0.0f);
    view.SetRotation(tVec2(0.0f, kDefaultCameraPitch));
    view.SetDistance(kDefaultCameraDistance);
}
