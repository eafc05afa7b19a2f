// The drawn front end of the desktop model: every frame, the windows of the desktop drawn with Dear ImGui
// through the graphics device into the picture the renderer just made, before it is presented. The model
// is the one truth: places, docking, checks, texts and enabled states are read from the desktop each
// frame and nothing is kept from one frame to the next (no settings file). Over a frame the front end
// draws the menu bar, the tool bars as button rows, the status bar's panes, floating bars in their frames
// and any other top-level window as its frame and text, trees (a dialog bar's or a window's) as tree
// nodes; the main pane (the 3D view) is never drawn over.
// What a person does reaches the model through the desktop's entry points as before: the front end
// changes no control's state itself.
//
// Modal requests (ImGuiModalHost) run RunNestedFrame until answered: the last picture behind, the model,
// then every open modal view, presented. Main thread only; one front end draws one desktop.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Ui/Desktop.h"
#include "Platform/Ui/ImGui/ImGuiGfxRenderer.h"

namespace Platform
{
class GfxDevice;
class ImGuiControlDrawer;
class ImGuiModalView;
class TreeControl;

// One thing drawn, by the path name that is its drawing ID and the tests' handle ("Model/Menu/View",
// "Model/Toolbar 0/Grid", "Model/Status/0", "MessageBox/OK").
struct ImGuiDrawnItem
{
    std::string path;
    std::string text;
    UiRect rect; // picture coordinates
    UiRect clip; // the rectangle its drawing was cut to
    bool enabled = true;
    int32_t check = 0;
};

class ImGuiFrontEnd
{
  public:
    ImGuiFrontEnd();
    ~ImGuiFrontEnd();
    ImGuiFrontEnd(const ImGuiFrontEnd&) = delete;
    ImGuiFrontEnd& operator=(const ImGuiFrontEnd&) = delete;

    // The picture is the client area of surface (its top-left the picture's origin). Fonts: DejaVu Sans
    // through FreeType, ImGui's own when the system has none.
    void Attach(Desktop& desktop, WindowId surface);
    void Detach();
    bool IsAttached() const { return m_Desktop != nullptr; }
    void SetSurfaceWindow(WindowId surface) { m_Surface = surface; }
    WindowId GetSurfaceWindow() const { return m_Surface; }
    // Whether a person can answer modal requests (a window is shown); without one the host gives the
    // headless defaults.
    void SetInteractive(bool interactive) { m_Interactive = interactive; }
    bool IsInteractive() const { return m_Interactive; }

    // One frame of the desktop's windows into the device's render target, inside the renderer's scene.
    // False when nothing could be drawn (not attached, the device refused a resource).
    bool DrawFrame(GfxDevice& device);
    // One frame of an open modal loop on the device last drawn on: its input, the picture behind, the
    // model, the modal views, then Present. False without a device or once the run is to end (the quit
    // message, which is posted again, or input that can never come).
    bool RunNestedFrame();
    int32_t GetNestedDepth() const { return int32_t(m_Modal.size()); }
    // Milliseconds a nested frame waits before the next (tests: 0).
    void SetNestedFramePause(uint32_t ms) { m_NestedPauseMs = ms; }
    // Called after each nested frame with the depth (tests replay a person's input there).
    void SetNestedFrameObserver(std::function<void(int32_t)> observer) { m_NestedObserver = std::move(observer); }

    // What the last frame drew, in drawing order.
    const std::vector<ImGuiDrawnItem>& GetDrawnItems() const { return m_Items; }
    size_t GetDrawnItemCount() const { return m_ItemCount; }
    const ImGuiDrawnItem* FindDrawnItem(std::string_view path) const;
    const ImGuiRenderCounts& GetRenderCounts() const { return m_Renderer.LastCounts(); }
    // Blocks ImGui took from the heap since the process started.
    static uint64_t GetAllocationCount();
    GfxDevice* GetDevice() const { return m_Device; }

    // The menu bar's titles as the last frame laid them out: the title of a frame's bar under a screen
    // point, -1 for none.
    int32_t MenuTitleAt(WindowId frame, UiPoint screen) const;
    UiRect MenuTitleRect(WindowId frame, int32_t index) const; // picture coordinates

    // For the modal views.
    void PushModal(ImGuiModalView& view);
    void PopModal(ImGuiModalView& view);
    ImGuiDrawnItem& AddDrawnItem();
    UiPoint ScreenToPicture(UiPoint screen) const;
    UiPoint PictureToScreen(UiPoint picture) const;
    Desktop& GetDesktopModel() const { return *m_Desktop; }
    // Grids, plain controls and canvases (ImGuiControls.h).
    const ImGuiControlDrawer& GetControlDrawer() const { return *m_Controls; }

    struct Context;

  private:
    void BeginFrame(bool nested);
    void DrawModel();
    void DrawTopLevel(WindowId window);
    void DrawFrameFurniture(WindowId frame);
    void DrawMenuBar(WindowId frame);
    void DrawBar(WindowId bar);
    void DrawPlainWindow(WindowId window, bool caption);
    // Rows as tree nodes: button, image, text (a selected one highlighted), each a drawn item.
    void DrawTree(const TreeControl& tree, const std::string& prefix);
    bool TakeNestedInput();
    void CaptureBehind();
    bool Submit(GfxDevice& device);

    Desktop* m_Desktop = nullptr;
    WindowId m_Surface = kNoWindow;
    bool m_Interactive = false;
    std::unique_ptr<Context> m_Context;
    ImGuiGfxRenderer m_Renderer;
    GfxDevice* m_Device = nullptr;
    std::vector<ImGuiDrawnItem> m_Items;
    size_t m_ItemCount = 0;
    std::vector<ImGuiModalView*> m_Modal;
    uint32_t m_NestedPauseMs = 10;
    uint64_t m_ModalSerial = 0;
    std::function<void(int32_t)> m_NestedObserver;
    // Kept lists, so a steady frame makes none.
    std::vector<WindowId> m_TopLevel;
    // One list a depth of the window tree; a deque keeps the outer lists in place while inner ones come.
    std::deque<std::vector<WindowId>> m_Children;
    size_t m_ChildDepth = 0;
    std::string m_Scratch;
    struct MenuTitles
    {
        WindowId frame = kNoWindow;
        std::vector<UiRect> rects;
    };
    std::vector<MenuTitles> m_MenuTitles;
    size_t m_MenuTitleCount = 0;
    std::unique_ptr<ImGuiControlDrawer> m_Controls;
};

// A modal request drawn in the nested frames: message box, dialog or menu. Draw runs inside an ImGui
// frame; top is false for a view under another (drawn greyed).
class ImGuiModalView
{
  public:
    virtual ~ImGuiModalView() = default;
    virtual void Draw(ImGuiFrontEnd& frontEnd, bool top) = 0;
    // Once the frame is shown, outside ImGui's frame: where a view may make a modal request of its own.
    virtual void AfterFrame(ImGuiFrontEnd&) {}
    // A person's input message for the top view to take itself (a dialog of the desktop's works by the
    // desktop's messages); false gives it to ImGui.
    virtual bool TakeDesktopInput(QueuedMessage&) { return false; }
    bool answered = false;
    // Names the view's ImGui windows: a new request is a new window, even at the address of an old one.
    uint64_t serial = 0;
};
} // namespace Platform
