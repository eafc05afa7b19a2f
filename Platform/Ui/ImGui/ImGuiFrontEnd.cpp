/*
 * Draws a desktop's windows, menus, bars and trees through ImGui's background draw list and feeds
 * ImGui input while a modal loop runs. Attach sets up the ImGui context; after it, DrawFrame and
 * RunNestedFrame both go through BeginFrame, DrawModel and Submit. DrawModel walks the windows
 * back to front and, as it draws, records items with a path, text and rectangles for later lookup.
 * A nested frame also takes the desktop's messages, lays the captured picture under the windows
 * and presents by itself. It needs the device that an earlier DrawFrame stored, so without one it
 * refuses to run.
 */
#include "Platform/Ui/ImGui/ImGuiFrontEnd.h"

#include <imgui.h>
#include <imgui_freetype.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <deque>

#include "Platform/Gfx/GfxDevice.h"
#include "Platform/System/FileSystem.h"
#include "Platform/System/StopSignals.h"
#include "Platform/System/Thread.h"
#include "Platform/Ui/ControlBars.h"
#include "Platform/Ui/Dialogs.h"
#include "Platform/Ui/Docking.h"
#include "Platform/Ui/Framework.h"
#include "Platform/Ui/ImGui/ImGuiControls.h"
#include "Platform/Ui/Menu.h"
#include "Platform/Ui/TreeControl.h"

namespace Platform
{
namespace
{
constexpr const char* kFrontEndFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr float kFrontEndFontSize = 13.0f;
// Space left and right of a menu title's text.
constexpr float kMenuTitlePadding = 8.0f;
constexpr int32_t kFrontEndButtons = 3;

// IM_COL32 takes red, green, blue, alpha, so the 10, 36, 106 used for captions and selections is a
// dark blue.
constexpr ImU32 kColourFace = IM_COL32(212, 208, 200, 255);
constexpr ImU32 kColourLight = IM_COL32(255, 255, 255, 255);
constexpr ImU32 kColourShadow = IM_COL32(128, 128, 128, 255);
constexpr ImU32 kColourDark = IM_COL32(64, 64, 64, 255);
constexpr ImU32 kColourText = IM_COL32(0, 0, 0, 255);
constexpr ImU32 kColourGreyText = IM_COL32(128, 128, 128, 255);
constexpr ImU32 kColourHover = IM_COL32(232, 230, 224, 255);
constexpr ImU32 kColourChecked = IM_COL32(236, 234, 230, 255);
constexpr ImU32 kColourCaption = IM_COL32(10, 36, 106, 255);
constexpr ImU32 kColourCaptionText = IM_COL32(255, 255, 255, 255);
constexpr ImU32 kColourWindow = IM_COL32(255, 255, 255, 255);
constexpr ImU32 kColourBehindMissing = IM_COL32(58, 110, 165, 255);
constexpr ImU32 kColourSelection = IM_COL32(10, 36, 106, 255);
// Odd on purpose of the drawing: half of 9 is 4, which leaves four pixels on each side of the
// middle one where the strokes of the plus cross.
constexpr int32_t kTreeButtonSide = 9;

// Shared by all front ends, since ImGui's allocator functions are global and not kept per context.
std::atomic<uint64_t> g_ImGuiAllocations{0};

void* ImGuiFrontEndAllocate(size_t size, void*)
{
    // Only the total matters and no other data is ordered by it, so relaxed order is enough.
    g_ImGuiAllocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which a caller would take for a failed allocation, so an empty
    // request gets one byte.
    return std::malloc(size == 0 ? 1 : size);
}

// The counterpart of ImGuiFrontEndAllocate: blocks come from malloc and must go back through free.
// The count is left alone, so it tells requests made, not blocks alive.
void ImGuiFrontEndFree(void* block, void*)
{
    std::free(block);
}

ImVec2 ToVec(UiPoint point)
{
    return ImVec2(float(point.x), float(point.y));
}

// A menu text as drawn: the mnemonic marks gone ("&&" an ampersand), up to the tab before the shortcut.
void PlainLabel(std::string_view text, std::string& out)
{
    out.clear();
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] == '\t')
            break;
        // Skips the mark and takes the next character as it is: "&File" gives "File" and "Save &&
        // Exit" gives "Save & Exit". A lone "&" at the very end has nothing to mark and is kept.
        if (text[i] == '&' && i + 1 < text.size())
            ++i;
        out += text[i];
    }
}

// Tells the messages a modal loop keeps for itself from those it must still dispatch. The three
// tests are ranges, so they rest on the message constants of each group being numbered in one run.
bool IsNestedInputMessage(uint32_t message)
{
    return (message >= kMessageMouseMove && message <= kMessageMouseWheel) ||
           (message >= kMessageNcMouseMove && message <= kMessageNcMButtonUp) ||
           (message >= kMessageKeyDown && message <= kMessageSysKeyUp);
}

// A tree item's 0x00BBGGRR text colour, opaque.
ImU32 ItemTextColour(uint32_t colour)
{
    // The lowest byte is red: 0x000000FF comes out as 255, 0, 0. The images in DrawTree keep red
    // and blue the other way round.
    return IM_COL32(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF, 255);
}
} // namespace

// A person's input in a modal loop, handed to ImGui in frames; a button or key changes at most once a
// frame, so a press and its release taken in one poll still make a click.
struct ImGuiFrontEnd::Context
{
    struct Event
    {
        enum Kind : uint8_t
        {
            Move,
            Button,
            Wheel,
            Character,
            Key,
        };
        // The kind decides which fields count: Button and Key use index and down, Character uses
        // index, Wheel uses wheel, and Move and Button use point, in screen coordinates.
        Kind kind = Move;
        UiPoint point;
        int32_t index = 0; // button, key or character
        bool down = false;
        float wheel = 0.0f;
    };

    // Owned here: made by Attach and destroyed by Detach, null between the two.
    ImGuiContext* imgui = nullptr;
    // Filled by TakeNestedInput and emptied by BeginFrame, which may leave a rest for the next
    // frame.
    std::deque<Event> events;
    // The picture shown under the windows in a modal loop. One reference is held, released when
    // the last modal view goes or on Detach; null if the capture failed.
    GfxTexture* behind = nullptr;
    // Means the capture was tried, not that it worked, so a failure is not repeated on each nested
    // frame.
    bool behindTaken = false;
};

ImGuiFrontEnd::ImGuiFrontEnd()
    : m_Context(std::make_unique<Context>()), m_Controls(std::make_unique<ImGuiControlDrawer>())
{
}

ImGuiFrontEnd::~ImGuiFrontEnd()
{
    Detach();
}

// Counts allocations since the program started, over all front ends. The difference between two
// readings tells how many were made in between.
uint64_t ImGuiFrontEnd::GetAllocationCount()
{
    return g_ImGuiAllocations.load(std::memory_order_relaxed);
}

// May be called again for another desktop or surface, as it first drops the old state. The desktop
// is kept by pointer and must outlive the attachment.
void ImGuiFrontEnd::Attach(Desktop& desktop, WindowId surface)
{
    Detach();
    m_Desktop = &desktop;
    m_Surface = surface;
    // Must come before CreateContext, which already allocates: a block taken from one allocator
    // and freed by another would corrupt the heap.
    ImGui::SetAllocatorFunctions(ImGuiFrontEndAllocate, ImGuiFrontEndFree, nullptr);
    m_Context->imgui = ImGui::CreateContext();
    // CreateContext makes the new context current only if there was none, so it is set here before
    // GetIO is used.
    ImGui::SetCurrentContext(m_Context->imgui);
    ImGuiIO& io = ImGui::GetIO();
    // Nothing of ImGui's own outlives the frame: the model holds every place.
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    io.BackendRendererName = "Qv graphics device";
    io.BackendPlatformName = "Qv desktop";
    // Lets ImGui build draw lists with more vertices than 16-bit indices can reach, provided the
    // renderer adds each command's vertex offset.
    io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
    io.ConfigFlags |= ImGuiConfigFlags_NoMouseCursorChange;
    // A fixed step, not measured time: ImGui's clock advances one second per 60 frames, so its
    // double-click and key repeat times run in frames.
    io.DeltaTime = 1.0f / 60.0f;
    // The codes are the virtual key numbers that key messages carry in wParam. KeyMap makes them
    // indices into KeysDown, which BeginFrame fills with those same numbers, so a key missing here
    // does nothing in ImGui's navigation and text editing.
    const std::pair<ImGuiKey, int32_t> keys[] = {
        {ImGuiKey_Tab, 0x09},       {ImGuiKey_LeftArrow, 0x25}, {ImGuiKey_RightArrow, 0x27}, {ImGuiKey_UpArrow, 0x26},
        {ImGuiKey_DownArrow, 0x28}, {ImGuiKey_PageUp, 0x21},    {ImGuiKey_PageDown, 0x22},   {ImGuiKey_Home, 0x24},
        {ImGuiKey_End, 0x23},       {ImGuiKey_Insert, 0x2D},    {ImGuiKey_Delete, 0x2E},     {ImGuiKey_Backspace, 0x08},
        {ImGuiKey_Space, 0x20},     {ImGuiKey_Enter, 0x0D},     {ImGuiKey_Escape, 0x1B},     {ImGuiKey_A, 'A'},
        {ImGuiKey_C, 'C'},          {ImGuiKey_V, 'V'},          {ImGuiKey_X, 'X'},           {ImGuiKey_Z, 'Z'},
    };
    for (const auto& [key, code] : keys)
        io.KeyMap[key] = code;
    // The builder has to be chosen before Build, which makes the glyphs.
    io.Fonts->FontBuilderIO = ImGuiFreeType::GetBuilderForFreeType();
    // ImGui asserts when a font file cannot be opened, so the path is tested first.
    if (PathExists(kFrontEndFontFile))
        io.Fonts->AddFontFromFileTTF(kFrontEndFontFile, kFrontEndFontSize);
    // Covers both a missing file and a font that failed to load, as NewFrame needs at least one
    // font.
    if (io.Fonts->Fonts.empty())
        io.Fonts->AddFontDefault();
    io.Fonts->Build();
    ImGui::StyleColorsLight();
    ImGuiStyle& style = ImGui::GetStyle();
    style.WindowRounding = 0.0f;
    style.FrameRounding = 0.0f;
    style.PopupRounding = 0.0f;
    // Zero alpha keeps ImGui from dimming the picture behind a modal popup.
    style.Colors[ImGuiCol_ModalWindowDimBg] = ImVec4(0, 0, 0, 0);
}

// Called by Attach and the destructor whether or not anything is attached; the null checks on the
// picture and the context allow that. The renderer and the controls let go while the ImGui context
// still exists.
void ImGuiFrontEnd::Detach()
{
    m_Renderer.Release();
    m_Controls->Release();
    if (m_Context->behind)
        m_Context->behind->Release();
    m_Context->behind = nullptr;
    m_Context->behindTaken = false;
    m_Context->events.clear();
    if (m_Context->imgui)
        ImGui::DestroyContext(m_Context->imgui);
    m_Context->imgui = nullptr;
    m_Desktop = nullptr;
    // RunNestedFrame refuses to run until DrawFrame has stored a device again.
    m_Device = nullptr;
    m_ItemCount = 0;
}

// Searches the items of the latest frame in drawing order; if two share a path, the one drawn
// first is found. The pointer is good only until the next frame is drawn, which reuses the
// entries.
const ImGuiDrawnItem* ImGuiFrontEnd::FindDrawnItem(std::string_view path) const
{
    for (size_t i = 0; i < m_ItemCount; ++i)
        if (m_Items[i].path == path)
            return &m_Items[i];
    return nullptr;
}

// Hands out the next entry, growing the list only when a frame draws more than any before it.
// Cleared strings keep their memory, so a steady picture needs few new allocations. The rectangles
// are not reset: the caller must set rect and clip, and should finish with the reference before
// adding another item.
ImGuiDrawnItem& ImGuiFrontEnd::AddDrawnItem()
{
    if (m_ItemCount == m_Items.size())
        m_Items.emplace_back();
    ImGuiDrawnItem& item = m_Items[m_ItemCount++];
    item.enabled = true;
    item.check = 0;
    item.text.clear();
    item.path.clear();
    return item;
}

// The picture's origin is the client corner of the surface. With that corner at screen (100, 50),
// screen point (130, 70) becomes (30, 20). Without a desktop the point comes back unchanged.
UiPoint ImGuiFrontEnd::ScreenToPicture(UiPoint screen) const
{
    if (!m_Desktop)
        return screen;
    const UiPoint origin = m_Desktop->ClientToScreen(m_Surface, {0, 0});
    return {screen.x - origin.x, screen.y - origin.y};
}

// The inverse of ScreenToPicture: with the corner at (100, 50), (30, 20) becomes (130, 70) again.
UiPoint ImGuiFrontEnd::PictureToScreen(UiPoint picture) const
{
    if (!m_Desktop)
        return picture;
    const UiPoint origin = m_Desktop->ClientToScreen(m_Surface, {0, 0});
    return {picture.x + origin.x, picture.y + origin.y};
}

// Tests the rectangles that DrawMenuBar stored, so the answer fits the menu as last drawn, not as
// changed since. Greyed titles are found too; -1 means no title lies there.
int32_t ImGuiFrontEnd::MenuTitleAt(WindowId frame, UiPoint screen) const
{
    const UiPoint at = ScreenToPicture(screen);
    for (size_t i = 0; i < m_MenuTitleCount; ++i)
    {
        if (m_MenuTitles[i].frame != frame)
            continue;
        for (size_t title = 0; title < m_MenuTitles[i].rects.size(); ++title)
            if (m_MenuTitles[i].rects[title].Contains(at))
                return int32_t(title);
    }
    return -1;
}

// Gives the rectangle in picture coordinates. The range check lets the -1 of MenuTitleAt be passed
// straight on: it yields a default rectangle, as an unknown frame does.
UiRect ImGuiFrontEnd::MenuTitleRect(WindowId frame, int32_t index) const
{
    for (size_t i = 0; i < m_MenuTitleCount; ++i)
        if (m_MenuTitles[i].frame == frame && index >= 0 && size_t(index) < m_MenuTitles[i].rects.size())
            return m_MenuTitles[i].rects[size_t(index)];
    return {};
}

// Keeps a pointer to the caller's view, so the view must be popped before it is destroyed. The
// serial rises with each push, so a view pushed twice gets a new number the second time.
void ImGuiFrontEnd::PushModal(ImGuiModalView& view)
{
    view.serial = ++m_ModalSerial;
    m_Modal.push_back(&view);
}

// Looks the view up by address, so it need not be the topmost one; a view that is not in the list
// is ignored.
void ImGuiFrontEnd::PopModal(ImGuiModalView& view)
{
    const auto found = std::find(m_Modal.begin(), m_Modal.end(), &view);
    if (found != m_Modal.end())
        m_Modal.erase(found);
    if (m_Modal.empty())
    {
        // The next modal loop takes the picture behind it anew.
        if (m_Context->behind)
            m_Context->behind->Release();
        m_Context->behind = nullptr;
        m_Context->behindTaken = false;
        // Input left over from the closed loop must not reach the next one, where an old click
        // could press a button.
        m_Context->events.clear();
    }
}

// Sets ImGui's size and input and opens the frame. An ordinary frame passes on only the pointer
// position; buttons, keys and characters are fed in nested frames alone.
void ImGuiFrontEnd::BeginFrame(bool nested)
{
    ImGui::SetCurrentContext(m_Context->imgui);
    ImGuiIO& io = ImGui::GetIO();
    float width = 0;
    float height = 0;
    // The render target comes first because that is what the frame is drawn to; the surface's
    // client area stands in while there is none.
    if (m_Device && m_Device->State().renderTarget)
    {
        width = float(m_Device->State().renderTarget->Width());
        height = float(m_Device->State().renderTarget->Height());
    }
    else if (UiRect client; m_Desktop->GetClientRect(m_Surface, client))
    {
        width = float(client.Width());
        height = float(client.Height());
    }
    // A missing or empty area becomes 1 by 1, so neither ImGui nor the renderer has to work with a
    // zero size.
    io.DisplaySize = ImVec2(std::max(width, 1.0f), std::max(height, 1.0f));
    if (!nested)
    {
        io.MousePos = ToVec(ScreenToPicture(m_Desktop->GetCursorPosition()));
        io.MouseWheel = 0.0f;
    }
    else
    {
        // The buttons as the desktop holds them when the loop opened, then the events in order.
        static const uint32_t kButtonKeys[kFrontEndButtons] = {kVirtualKeyLeftButton, kVirtualKeyRightButton,
                                                               kVirtualKeyMiddleButton};
        if (!m_Context->behindTaken)
        {
            for (int32_t b = 0; b < kFrontEndButtons; ++b)
                io.MouseDown[b] = m_Desktop->IsKeyDown(kButtonKeys[b]);
            io.MousePos = ToVec(ScreenToPicture(m_Desktop->GetCursorPosition()));
        }
        bool buttonChanged[kFrontEndButtons] = {};
        // One flag for each of KeysDown's 512 entries; the mask in TakeNestedInput keeps key
        // indices below that.
        bool keyChanged[512] = {};
        io.MouseWheel = 0.0f;
        while (!m_Context->events.empty())
        {
            const Context::Event& event = m_Context->events.front();
            if (event.kind == Context::Event::Button)
            {
                // Leaves this event and all after it for the next frame, so their order holds. If
                // a press and release are queued together, the first frame takes the press and
                // stops at the release, and the next frame takes the release.
                if (buttonChanged[event.index])
                    break;
                // Only a real change counts: a press of a button already held does not use up the
                // frame's one change.
                buttonChanged[event.index] = io.MouseDown[event.index] != event.down;
                io.MouseDown[event.index] = event.down;
                io.MousePos = ToVec(ScreenToPicture(event.point));
            }
            else if (event.kind == Context::Event::Key)
            {
                if (keyChanged[event.index])
                    break;
                // Repeated key-down messages of a held key change nothing, so a whole run of them
                // is taken in one frame.
                keyChanged[event.index] = io.KeysDown[event.index] != event.down;
                io.KeysDown[event.index] = event.down;
            }
            else if (event.kind == Context::Event::Move)
                io.MousePos = ToVec(ScreenToPicture(event.point));
            else if (event.kind == Context::Event::Wheel)
                io.MouseWheel += event.wheel;
            else
                io.AddInputCharacter(uint32_t(event.index));
            // Removed only after use, as event refers to the front of the queue.
            m_Context->events.pop_front();
        }
        // The modifiers are read from the desktop as they are now, not from the queue, so they can
        // be ahead of key events still waiting.
        io.KeyCtrl = m_Desktop->IsKeyDown(kVirtualKeyControl);
        io.KeyShift = m_Desktop->IsKeyDown(kVirtualKeyShift);
        io.KeyAlt = m_Desktop->IsKeyDown(kVirtualKeyAlt);
    }
    // NewFrame reads the input set above, so everything in io has to be in place by now.
    ImGui::NewFrame();
    // Only the counts go back to zero; the entries stay for reuse, and lookups find nothing until
    // they are drawn again.
    m_ItemCount = 0;
    m_MenuTitleCount = 0;
}

void ImGuiFrontEnd::DrawModel()
{
    m_ChildDepth = 0;
    m_Desktop->GetChildren(kNoWindow, m_TopLevel);
    // The frame's picture lies under every other window drawn, so the frame stays the last in the order
    // too: raised by a click on the picture, it would take the clicks aimed at the windows seen over it.
    const WindowId frame = m_Desktop->GetTopLevel(m_Surface);
    // A frame that is already last is left alone, so the window order is touched only when it has
    // to change.
    if (frame != kNoWindow && !m_TopLevel.empty() && m_TopLevel.back() != frame)
    {
        // The flags hold position, size and activation, so the zeros are ignored and only the
        // order changes.
        m_Desktop->SetWindowPosition(frame, kPlaceBottom, 0, 0, 0, 0, kPlaceNoMove | kPlaceNoSize | kPlaceNoActivate);
        // The list read above still has the old order, so it is read again.
        m_Desktop->GetChildren(kNoWindow, m_TopLevel);
    }
    // Back to front, the list being front to back.
    for (auto window = m_TopLevel.rbegin(); window != m_TopLevel.rend(); ++window)
        DrawTopLevel(*window);
}

void ImGuiFrontEnd::DrawTopLevel(WindowId window)
{
    if (!m_Desktop->IsVisible(window))
        return;
    // The surface's own top-level window gets only its menu, dock sites and bars; filling it as a
    // plain window would cover the picture.
    if (window == m_Desktop->GetTopLevel(m_Surface))
        DrawFrameFurniture(window);
    else
        DrawPlainWindow(window, (m_Desktop->GetStyle(window) & kStyleCaption) == kStyleCaption);
}

void ImGuiFrontEnd::DrawFrameFurniture(WindowId frame)
{
    // The dock sites' face behind their bars: a row shorter than its site leaves no hole to the picture.
    auto* frameWindow = dynamic_cast<FrameWindow*>(WindowObject::FromHandle(frame));
    // A frame that is no FrameWindow, or has no dock manager, skips the site faces but still goes
    // on to its bars.
    if (const DockManager* dock = frameWindow ? frameWindow->GetDockManager() : nullptr)
    {
        const UiPoint origin = ScreenToPicture(m_Desktop->ClientToScreen(frame, {0, 0}));
        ImDrawList& list = *ImGui::GetBackgroundDrawList();
        for (int32_t site = 0; site < kDockSiteCount; ++site)
        {
            const UiRect rect = dock->GetSiteRect(DockSite(site));
            if (!rect.IsEmpty())
                list.AddRectFilled(ToVec({origin.x + rect.left, origin.y + rect.top}),
                                   ToVec({origin.x + rect.right, origin.y + rect.bottom}), kColourFace);
        }
    }
    DrawMenuBar(frame);
    // One child list is kept per nesting level, so a frame reuses the lists of the one before.
    if (m_Children.size() <= m_ChildDepth)
        m_Children.resize(m_ChildDepth + 1);
    std::vector<WindowId>& children = m_Children[m_ChildDepth];
    m_Desktop->GetChildren(frame, children);
    // Raised while the children are walked, so that DrawBar fills the next level's list instead of
    // overwriting this one.
    ++m_ChildDepth;
    // The main pane and whatever else the frame holds is the picture under the furniture.
    for (auto child = children.rbegin(); child != children.rend(); ++child)
        if (m_Desktop->IsVisible(*child) && dynamic_cast<ControlBar*>(WindowObject::FromHandle(*child)))
            DrawBar(*child);
    --m_ChildDepth;
}

// Draws the strip along the top of the client area and stores the title rectangles that
// MenuTitleAt and MenuTitleRect use. A frame without a menu stores none.
void ImGuiFrontEnd::DrawMenuBar(WindowId frameWindow)
{
    auto* frame = dynamic_cast<FrameWindow*>(WindowObject::FromHandle(frameWindow));
    Menu* menu = frame ? frame->GetMenu() : nullptr;
    if (!menu)
        return;
    UiRect client;
    m_Desktop->GetClientRect(frameWindow, client);
    const UiPoint corner = ScreenToPicture(m_Desktop->ClientToScreen(frameWindow, {0, 0}));
    const UiRect strip{corner.x, corner.y, corner.x + client.Width(), corner.y + kMenuBarHeight};
    ImDrawList& list = *ImGui::GetBackgroundDrawList();
    list.PushClipRect(ToVec({strip.left, strip.top}), ToVec({strip.right, strip.bottom}), true);
    list.AddRectFilled(ToVec({strip.left, strip.top}), ToVec({strip.right, strip.bottom}), kColourFace);
    if (m_MenuTitles.size() <= m_MenuTitleCount)
        m_MenuTitles.resize(m_MenuTitleCount + 1);
    MenuTitles& titles = m_MenuTitles[m_MenuTitleCount++];
    titles.frame = frameWindow;
    titles.rects.clear();
    const UiPoint cursor = ScreenToPicture(m_Desktop->GetCursorPosition());
    float x = float(strip.left);
    for (size_t i = 0; i < menu->GetItemCount(); ++i)
    {
        const Menu::Item& entry = menu->GetItem(i);
        PlainLabel(entry.text, m_Scratch);
        const ImVec2 size = ImGui::CalcTextSize(m_Scratch.data(), m_Scratch.data() + m_Scratch.size());
        // The padding goes on both sides: text 30 wide gives a title 8 + 30 + 8 = 46 wide, so one
        // starting at 0 ends at 46.
        const UiRect rect{int32_t(x), strip.top, int32_t(x + size.x + 2 * kMenuTitlePadding), strip.bottom};
        // Stored for each item, greyed ones too, so that a title's place here equals its index in
        // the menu.
        titles.rects.push_back(rect);
        if (entry.enabled && rect.Contains(cursor))
            list.AddRect(ToVec({rect.left, rect.top}), ToVec({rect.right, rect.bottom}), kColourShadow);
        list.AddText(ImVec2(float(rect.left) + kMenuTitlePadding, float(strip.top) + (kMenuBarHeight - size.y) * 0.5f),
                     entry.enabled ? kColourText : kColourGreyText, m_Scratch.data(), m_Scratch.data() + m_Scratch.size());
        ImGuiDrawnItem& item = AddDrawnItem();
        // For a frame titled "Editor" the path reads "Editor/Menu/File", with the mnemonic mark
        // already gone.
        item.path.assign(frame->GetWindowText()).append("/Menu/").append(m_Scratch);
        item.text.assign(m_Scratch);
        item.rect = rect;
        item.clip = strip;
        item.enabled = entry.enabled;
        // Continues from the whole-number edge, not from the exact text width, so neighbouring
        // titles neither overlap nor leave a gap.
        x = float(rect.right);
    }
    list.PopClipRect();
}

// Draws the face and edges that bars share, then the inside by kind: tool bar, status bar, or any
// other bar with its name and children.
void ImGuiFrontEnd::DrawBar(WindowId barWindow)
{
    auto* bar = dynamic_cast<ControlBar*>(WindowObject::FromHandle(barWindow));
    if (!bar)
        return;
    UiRect screen;
    m_Desktop->GetWindowRect(barWindow, screen);
    const UiPoint corner = ScreenToPicture({screen.left, screen.top});
    const UiRect rect{corner.x, corner.y, corner.x + screen.Width(), corner.y + screen.Height()};
    ImDrawList& list = *ImGui::GetBackgroundDrawList();
    list.PushClipRect(ToVec({rect.left, rect.top}), ToVec({rect.right, rect.bottom}), true);
    list.AddRectFilled(ToVec({rect.left, rect.top}), ToVec({rect.right, rect.bottom}), kColourFace);
    list.AddLine(ToVec({rect.left, rect.top}), ToVec({rect.right, rect.top}), kColourLight);
    // The bottom edge lies just outside the rectangle, so the last row within the clip is one
    // higher.
    list.AddLine(ToVec({rect.left, rect.bottom - 1}), ToVec({rect.right, rect.bottom - 1}), kColourShadow);
    // The frame the bar's commands go to names its path.
    WindowId frame = bar->GetDockManager() ? bar->GetDockManager()->GetFrame() : m_Desktop->GetTopLevel(barWindow);
    const std::string frameName = m_Desktop->GetWindowText(frame);
    const std::string barName = bar->GetName();
    const UiPoint cursor = ScreenToPicture(m_Desktop->GetCursorPosition());
    // Buttons and panes are placed relative to the bar: with the bar at (10, 40), a left edge of 5
    // becomes 15.
    const auto toPicture = [&](const UiRect& inBar) {
        return UiRect{rect.left + inBar.left, rect.top + inBar.top, rect.left + inBar.right, rect.top + inBar.bottom};
    };
    if (auto* tools = dynamic_cast<ToolBar*>(bar))
    {
        // Only a docked bar shows the grip: two lines across its leading end. For a horizontal bar
        // the light one stands 3 pixels from the left edge and the dark one 5; for a vertical bar
        // they lie at the same distances from the top.
        if (!bar->IsFloating())
        {
            const bool horizontal = bar->IsHorizontal();
            const UiPoint g0 = horizontal ? UiPoint{rect.left + 3, rect.top + 3} : UiPoint{rect.left + 3, rect.top + 3};
            const UiPoint g1 = horizontal ? UiPoint{rect.left + 3, rect.bottom - 3} : UiPoint{rect.right - 3, rect.top + 3};
            list.AddLine(ToVec(g0), ToVec(g1), kColourLight);
            list.AddLine(ToVec({g0.x + (horizontal ? 2 : 0), g0.y + (horizontal ? 0 : 2)}),
                         ToVec({g1.x + (horizontal ? 2 : 0), g1.y + (horizontal ? 0 : 2)}), kColourShadow);
        }
        for (size_t i = 0; i < tools->GetButtonCount(); ++i)
        {
            const ToolButton& button = tools->GetButton(i);
            const UiRect box = toPicture(tools->GetButtonRect(i));
            if ((button.style & kButtonSeparator) != 0)
            {
                const int32_t middle = (box.left + box.right) / 2;
                list.AddLine(ToVec({middle, box.top + 2}), ToVec({middle, box.bottom - 2}), kColourShadow);
                // Separators get no drawn item, so they cannot be found by path.
                continue;
            }
            // A box in the bar is drawn as the control it is, over the bar's face.
            if ((button.style & kButtonControl) != 0)
            {
                if (button.control && m_Desktop->IsVisible(button.control->GetHandle()))
                    m_Controls->Draw(*this, button.control->GetHandle(), list);
                continue;
            }
            const bool hover = button.enabled && box.Contains(cursor);
            // Any non-zero check draws the button as checked, and this goes before the hover look,
            // so a checked button does not change under the pointer.
            if (button.check != 0)
            {
                list.AddRectFilled(ToVec({box.left, box.top}), ToVec({box.right, box.bottom}), kColourChecked);
                list.AddRect(ToVec({box.left, box.top}), ToVec({box.right, box.bottom}), kColourDark);
            }
            else if (hover)
            {
                list.AddRectFilled(ToVec({box.left, box.top}), ToVec({box.right, box.bottom}), kColourHover);
                list.AddRect(ToVec({box.left, box.top}), ToVec({box.right, box.bottom}), kColourShadow);
            }
            // A button without texts is named by its command.
            m_Scratch.assign(!button.tip.empty() ? button.tip : button.prompt);
            if (m_Scratch.empty())
                m_Scratch.assign(std::to_string(button.id));
            // Only another name for m_Scratch, which must not be reused until the item below has
            // taken its text.
            const std::string& label = m_Scratch;
            list.PushClipRect(ToVec({box.left, box.top}), ToVec({box.right, box.bottom}), true);
            const ImVec2 size = ImGui::CalcTextSize(label.data(), label.data() + label.size());
            // The label is centred in the space left of the arrow, not in the whole button.
            const int32_t textRight = (button.style & kButtonDropDown) != 0 ? box.right - kDropArrowWidth : box.right;
            // A label too wide for its box starts 2 pixels in, so its beginning stays readable. In
            // a box from 0 to 23, text 40 wide would centre at -8.5, and max picks 2 instead.
            list.AddText(ImVec2(std::max(float(box.left) + 2.0f, (float(box.left + textRight) - size.x) * 0.5f),
                                (float(box.top + box.bottom) - size.y) * 0.5f),
                         button.enabled ? kColourText : kColourGreyText, label.data(), label.data() + label.size());
            if ((button.style & kButtonDropDown) != 0)
            {
                const float ax = float(box.right) - kDropArrowWidth * 0.5f;
                const float ay = float(box.top + box.bottom) * 0.5f;
                // Six pixels wide and three high, pointing down, in the middle of the arrow's
                // strip.
                list.AddTriangleFilled(ImVec2(ax - 3, ay - 1), ImVec2(ax + 3, ay - 1), ImVec2(ax, ay + 2),
                                       button.enabled ? kColourText : kColourGreyText);
            }
            list.PopClipRect();
            ImGuiDrawnItem& item = AddDrawnItem();
            item.path.assign(frameName).append("/").append(barName).append("/").append(label);
            item.text.assign(label);
            item.rect = box;
            item.clip = rect;
            item.enabled = button.enabled;
            item.check = button.check;
        }
    }
    else if (auto* status = dynamic_cast<StatusBar*>(bar))
    {
        for (size_t i = 0; i < status->GetPaneCount(); ++i)
        {
            const UiRect pane = toPicture(status->GetPaneRect(i));
            list.AddRect(ToVec({pane.left, pane.top + 2}), ToVec({pane.right, pane.bottom - 1}), kColourShadow);
            list.PushClipRect(ToVec({pane.left + 1, pane.top}), ToVec({pane.right - 1, pane.bottom}), true);
            const std::string text = status->GetPaneText(i);
            const ImVec2 size = ImGui::CalcTextSize(text.data(), text.data() + text.size());
            list.AddText(ImVec2(float(pane.left) + 4.0f, (float(pane.top + pane.bottom) - size.y) * 0.5f), kColourText,
                         text.data(), text.data() + text.size());
            list.PopClipRect();
            ImGuiDrawnItem& item = AddDrawnItem();
            // Panes are named by index, as in "Editor/Status/0", because their text can change
            // from frame to frame.
            item.path.assign(frameName).append("/Status/").append(std::to_string(i));
            item.text.assign(text);
            item.rect = pane;
            // Matches the clip pushed for the text: one pixel in at the left and right, so the
            // border is not overdrawn.
            item.clip = UiRect{pane.left + 1, pane.top, pane.right - 1, pane.bottom};
        }
    }
    else
    {
        list.AddText(ImVec2(float(rect.left) + 4.0f, float(rect.top) + 2.0f), kColourText, barName.data(),
                     barName.data() + barName.size());
        ImGuiDrawnItem& item = AddDrawnItem();
        item.path.assign(frameName).append("/").append(barName);
        item.text.assign(barName);
        item.rect = rect;
        item.clip = rect;
        // A dialog bar's face: its trees and its plain controls. The kept lists, so a frame without
        // controls makes no heap object.
        if (m_Children.size() <= m_ChildDepth)
            m_Children.resize(m_ChildDepth + 1);
        std::vector<WindowId>& children = m_Children[m_ChildDepth];
        m_Desktop->GetChildren(barWindow, children);
        ++m_ChildDepth;
        // Trees are drawn in any bar that gets here, but other controls only in a dialog bar.
        const bool face = dynamic_cast<DialogBar*>(bar) != nullptr;
        for (WindowId child : children)
        {
            if (!m_Desktop->IsVisible(child))
                continue;
            if (auto* tree = dynamic_cast<TreeControl*>(WindowObject::FromHandle(child)))
                DrawTree(*tree, std::string(frameName).append("/").append(barName));
            else if (face && !m_Controls->Draw(*this, child, list))
                DrawPlainWindow(child, false);
        }
        --m_ChildDepth;
    }
    list.PopClipRect();
}

// Draws the rows from the scroll position down to the bottom edge. The prefix is the path of
// whatever holds the tree, and each item's own path is appended to it.
void ImGuiFrontEnd::DrawTree(const TreeControl& tree, const std::string& prefix)
{
    UiRect screen;
    m_Desktop->GetWindowRect(tree.GetHandle(), screen);
    const UiPoint corner = ScreenToPicture({screen.left, screen.top});
    const UiRect rect{corner.x, corner.y, corner.x + screen.Width(), corner.y + screen.Height()};
    ImDrawList& list = *ImGui::GetBackgroundDrawList();
    list.PushClipRect(ToVec({rect.left, rect.top}), ToVec({rect.right, rect.bottom}), true);
    list.AddRectFilled(ToVec({rect.left, rect.top}), ToVec({rect.right, rect.bottom}), kColourWindow);
    list.AddRect(ToVec({rect.left, rect.top}), ToVec({rect.right, rect.bottom}), kColourShadow);
    const ImageList* images = tree.GetImageList();
    const bool buttons = (tree.GetTreeStyle() & kTreeHasButtons) != 0;
    const std::vector<TreeItem> rows = tree.GetVisibleItems();
    // A negative scroll row counts as 0, since the cast to size_t would turn it into a huge index
    // and no row would be drawn.
    for (size_t r = size_t(std::max(0, tree.GetScrollRow())); r < rows.size(); ++r)
    {
        const TreeItem itemId = rows[r];
        const UiRect inTree = tree.GetItemRect(itemId);
        // Rows follow one another downwards, so the first one starting below the edge ends the
        // walk. A row that is partly in view is still drawn and cut by the clip.
        if (inTree.top >= rect.Height())
            break;
        const UiRect row{rect.left + inTree.left, rect.top + inTree.top, rect.left + inTree.right, rect.top + inTree.bottom};
        const int32_t depth = tree.GetDepth(itemId);
        int32_t x = row.left + TreeControl::ButtonLeft(depth);
        // Only an item with children gets a button, as the others have nothing to open.
        if (buttons && tree.GetChildItem(itemId) != 0)
        {
            const int32_t bx = x + (kTreeIndent - kTreeButtonSide) / 2;
            const int32_t by = row.top + (kTreeRowHeight - kTreeButtonSide) / 2;
            list.AddRect(ToVec({bx, by}), ToVec({bx + kTreeButtonSide, by + kTreeButtonSide}), kColourShadow);
            const int32_t mx = bx + kTreeButtonSide / 2;
            const int32_t my = by + kTreeButtonSide / 2;
            list.AddLine(ToVec({bx + 2, my}), ToVec({bx + kTreeButtonSide - 2, my}), kColourText);
            // The horizontal stroke alone is a minus, for an open item; the upright one makes it a
            // plus. In a box at 0 both strokes run from 2 to 7 and cross at 4.
            if (!tree.IsExpanded(itemId))
                list.AddLine(ToVec({mx, by + 2}), ToVec({mx, by + kTreeButtonSide - 2}), kColourText);
        }
        // Taken with or without a button, so the items of one depth line up.
        x += kTreeIndent;
        int32_t image = 0;
        int32_t selectedImage = 0;
        tree.GetItemImage(itemId, image, selectedImage);
        const bool selected = tree.IsSelected(itemId);
        const int32_t shown = selected ? selectedImage : image;
        // An index outside the list draws no image, and the label then moves left into its place.
        if (images && shown >= 0 && shown < images->GetCount())
        {
            // Runs of one colour along each line: a few rectangles an image, whatever its size.
            const std::vector<uint32_t>& pixels = images->images[size_t(shown)];
            const int32_t top = row.top + (kTreeRowHeight - images->height) / 2;
            for (int32_t py = 0; py < images->height; ++py)
                for (int32_t px = 0; px < images->width;)
                {
                    const uint32_t colour = pixels[size_t(py) * size_t(images->width) + size_t(px)];
                    int32_t end = px + 1;
                    // Widens the run while the colour stays the same: a line A A B gives a
                    // rectangle 2 wide at 0, then one 1 wide at 2.
                    while (end < images->width && pixels[size_t(py) * size_t(images->width) + size_t(end)] == colour)
                        ++end;
                    // Only a fully transparent run is left out; any other alpha is drawn opaque.
                    // The pixels are 0xAARRGGBB, so red comes from bits 16 to 23.
                    if ((colour >> 24) != 0)
                        list.AddRectFilled(ToVec({x + px, top + py}), ToVec({x + end, top + py + 1}),
                                           IM_COL32((colour >> 16) & 0xFF, (colour >> 8) & 0xFF, colour & 0xFF, 255));
                    px = end;
                }
            x += images->width + 3;
        }
        const std::string text = tree.GetItemText(itemId);
        const ImVec2 size = ImGui::CalcTextSize(text.data(), text.data() + text.size());
        // Two pixels of room on each side of the text, the 4 here matching the 2 by which the text
        // is moved in.
        const UiRect label{x, row.top, x + int32_t(size.x) + 4, row.bottom};
        if (selected)
            list.AddRectFilled(ToVec({label.left, label.top}), ToVec({label.right, label.bottom}), kColourSelection);
        list.AddText(ImVec2(float(x) + 2.0f, float(row.top) + (kTreeRowHeight - size.y) * 0.5f),
                     selected ? kColourCaptionText : ItemTextColour(tree.GetItemColor(itemId)), text.data(),
                     text.data() + text.size());
        // The item's path from the top names it: "Editor/Speech Actors/Root/Anna".
        m_Scratch.assign(text);
        // Puts each parent's text in front: "Anna" under "Root" becomes "Root/Anna". The root item
        // itself is not named. Siblings with equal texts get equal paths, and a lookup finds the
        // upper one.
        for (TreeItem above = tree.GetParentItem(itemId); above != kTreeRootItem; above = tree.GetParentItem(above))
            m_Scratch.insert(0, tree.GetItemText(above) + "/");
        ImGuiDrawnItem& item = AddDrawnItem();
        item.path.assign(prefix).append("/").append(m_Scratch);
        item.text.assign(text);
        item.rect = label;
        item.clip = rect;
        // For a tree item, check tells whether it is expanded.
        item.check = tree.IsExpanded(itemId) ? 1 : 0;
        item.enabled = true;
    }
    list.PopClipRect();
}

// Draws a window the front end has no special look for, then its children by the same rules as a
// bar's, calling itself for children that are neither bar, tree nor known control.
void ImGuiFrontEnd::DrawPlainWindow(WindowId window, bool caption)
{
    UiRect outer;
    UiRect client;
    m_Desktop->GetWindowRect(window, outer);
    m_Desktop->GetClientRect(window, client);
    const UiPoint topLeft = ScreenToPicture({outer.left, outer.top});
    const UiRect rect{topLeft.x, topLeft.y, topLeft.x + outer.Width(), topLeft.y + outer.Height()};
    const UiPoint clientCorner = ScreenToPicture(m_Desktop->ClientToScreen(window, {0, 0}));
    const UiRect inside{clientCorner.x, clientCorner.y, clientCorner.x + client.Width(), clientCorner.y + client.Height()};
    ImDrawList& list = *ImGui::GetBackgroundDrawList();
    list.PushClipRect(ToVec({rect.left, rect.top}), ToVec({rect.right, rect.bottom}), true);
    // Top-level windows have the grey face, child windows a white ground.
    const bool topLevel = m_Desktop->GetParent(window) == kNoWindow;
    list.AddRectFilled(ToVec({rect.left, rect.top}), ToVec({rect.right, rect.bottom}), topLevel ? kColourFace : kColourWindow);
    list.AddRect(ToVec({rect.left, rect.top}), ToVec({rect.right, rect.bottom}), kColourDark);
    const std::string text = m_Desktop->GetWindowText(window);
    // A caption needs room between the outer and the client top; without it the text goes into the
    // client area. With the outer top at 0 and the client top at 22, the caption runs from 3 to
    // 21.
    if (caption && inside.top > rect.top)
    {
        const UiRect bar{rect.left + 3, rect.top + 3, rect.right - 3, inside.top - 1};
        list.AddRectFilled(ToVec({bar.left, bar.top}), ToVec({bar.right, bar.bottom}), kColourCaption);
        list.AddText(ImVec2(float(bar.left) + 4.0f, float(bar.top) + 2.0f), kColourCaptionText, text.data(),
                     text.data() + text.size());
    }
    else if (!text.empty())
        list.AddText(ImVec2(float(inside.left) + 2.0f, float(inside.top) + 2.0f), kColourText, text.data(),
                     text.data() + text.size());
    ImGuiDrawnItem& item = AddDrawnItem();
    // The path is the window's own text alone, also for a child, so windows with equal texts share
    // a path and the one drawn first is found.
    item.path.assign(text);
    item.text.assign(text);
    item.rect = rect;
    item.clip = rect;
    item.enabled = m_Desktop->IsEnabled(window);
    // Ends the clip to the outer rectangle; the children get a narrower one, the client area, so
    // they cannot paint over the border or caption.
    list.PopClipRect();

    if (m_Children.size() <= m_ChildDepth)
        m_Children.resize(m_ChildDepth + 1);
    std::vector<WindowId>& children = m_Children[m_ChildDepth];
    m_Desktop->GetChildren(window, children);
    ++m_ChildDepth;
    list.PushClipRect(ToVec({inside.left, inside.top}), ToVec({inside.right, inside.bottom}), true);
    // The list runs front to back, so it is walked from the end and the front child is painted
    // last.
    for (auto child = children.rbegin(); child != children.rend(); ++child)
    {
        if (!m_Desktop->IsVisible(*child))
            continue;
        if (dynamic_cast<ControlBar*>(WindowObject::FromHandle(*child)))
            DrawBar(*child);
        else if (auto* tree = dynamic_cast<TreeControl*>(WindowObject::FromHandle(*child)))
            DrawTree(*tree, text);
        else if (!m_Controls->Draw(*this, *child, list))
            DrawPlainWindow(*child, false);
    }
    list.PopClipRect();
    --m_ChildDepth;
}

// Closes the ImGui frame and passes its draw data to the renderer. It must follow BeginFrame, and
// gives false if there is no data or the renderer fails.
bool ImGuiFrontEnd::Submit(GfxDevice& device)
{
    ImGui::Render();
    const ImDrawData* data = ImGui::GetDrawData();
    return data && m_Renderer.Render(device, *data, *ImGui::GetIO().Fonts);
}

// Draws one ordinary frame into the device. Beginning the scene and presenting are left to the
// caller, unlike in RunNestedFrame.
bool ImGuiFrontEnd::DrawFrame(GfxDevice& device)
{
    if (!IsAttached())
        return false;
    // Kept for the nested frames, which get no device of their own, so the device must live until
    // Detach or until another one takes its place.
    m_Device = &device;
    BeginFrame(false);
    DrawModel();
    return Submit(device);
}

// Empties the desktop's queue: input becomes events for BeginFrame and the rest is dispatched.
// Returns false only on a quit message; an empty queue gives true, so the modal loop goes on
// drawing.
bool ImGuiFrontEnd::TakeNestedInput()
{
    QueuedMessage message;
    std::deque<Context::Event>& events = m_Context->events;
    while (m_Desktop->PeekMessage(message, true))
    {
        if (message.message == kMessageQuit)
        {
            // The loop that runs the program ends once the modal requests are answered.
            m_Desktop->PostQuitMessage(int32_t(message.wParam));
            return false;
        }
        // Windows must go on getting their other messages while the modal loop has taken over the
        // message pump.
        if (!IsNestedInputMessage(message.message))
        {
            m_Desktop->DispatchMessage(message);
            continue;
        }
        // The topmost view sees input first, and what it takes does not reach ImGui.
        if (!m_Modal.empty() && m_Modal.back()->TakeDesktopInput(message))
            continue;
        Context::Event event;
        event.point = message.cursor;
        // Each button's messages: down, double click, non-client down, up, non-client up.
        static const uint32_t kButtonMessages[kFrontEndButtons][5] = {
            {kMessageLButtonDown, kMessageLButtonDoubleClick, kMessageNcLButtonDown, kMessageLButtonUp, kMessageNcLButtonUp},
            {kMessageRButtonDown, kMessageRButtonDoubleClick, kMessageNcRButtonDown, kMessageRButtonUp, kMessageNcRButtonUp},
            {kMessageMButtonDown, kMessageMButtonDoubleClick, kMessageNcMButtonDown, kMessageMButtonUp, kMessageNcMButtonUp},
        };
        bool button = false;
        for (int32_t b = 0; b < kFrontEndButtons && !button; ++b)
            for (int32_t m = 0; m < 5 && !button; ++m)
                if (kButtonMessages[b][m] == message.message)
                {
                    button = true;
                    event.kind = Context::Event::Button;
                    event.index = b;
                    // The first three in a row are presses, the last two releases. A double click
                    // arrives in place of the second press, so it counts as one; otherwise ImGui
                    // would miss that click.
                    event.down = m < 3;
                }
        if (button)
        {
            events.push_back(event);
            continue;
        }
        switch (message.message)
        {
        case kMessageMouseWheel:
            event.kind = Context::Event::Wheel;
            // The high word is signed, so rolling back gives a negative step: with a wheel delta
            // of 120, 0xFF88 is -120 and makes -1.
            event.wheel = float(int16_t(HighWord(message.wParam))) / float(kWheelDelta);
            break;
        case kMessageChar:
            event.kind = Context::Event::Character;
            // Only the low byte is kept, so characters come in as codes 0 to 255.
            event.index = int32_t(message.wParam & 0xFFu);
            break;
        case kMessageKeyDown:
        case kMessageSysKeyDown:
        case kMessageKeyUp:
        case kMessageSysKeyUp:
            event.kind = Context::Event::Key;
            // Keeps the index within the 512 entries of KeysDown and of keyChanged in BeginFrame.
            event.index = int32_t(message.wParam & 0x1FFu);
            event.down = message.message == kMessageKeyDown || message.message == kMessageSysKeyDown;
            break;
        default:
            // Whatever else falls in the input ranges only moves the pointer to where the message
            // was sent.
            event.kind = Context::Event::Move;
            break;
        }
        events.push_back(event);
    }
    return true;
}

// Copies what is on the screen into a texture for the nested frames to draw under the windows.
// When any step fails, behind stays null and RunNestedFrame fills the ground with a flat colour.
void ImGuiFrontEnd::CaptureBehind()
{
    m_Context->behindTaken = true;
    const GfxPresentParameters& params = m_Device->PresentParameters();
    const uint32_t width = params.backBufferWidth;
    const uint32_t height = params.backBufferHeight;
    // Before the first present the front buffer holds no picture of the program's to copy.
    if (width == 0 || height == 0 || m_Device->PresentCount() == 0)
        return;
    GfxSurface* copy = nullptr;
    if (!GfxSucceeded(m_Device->CreateOffscreenPlainSurface(width, height, GfxFormat::A8R8G8B8, GfxPool::SystemMemory,
                                                            &copy)))
        return;
    GfxTexture* texture = nullptr;
    // The texture is made only after the copy succeeded, so a failed read leaves just the surface
    // to release.
    if (GfxSucceeded(m_Device->GetFrontBufferData(0, copy)) &&
        GfxSucceeded(m_Device->CreateTexture(width, height, 1, 0, GfxFormat::A8R8G8B8, GfxPool::Managed, &texture)))
    {
        GfxLockedRect locked;
        if (GfxSucceeded(texture->LockRect(0, &locked, nullptr, 0)))
        {
            for (uint32_t y = 0; y < height; ++y)
            {
                // Each row is found by its own side's pitch, as rows may be padded and the two
                // pitches may differ.
                const auto* from = reinterpret_cast<const uint32_t*>(copy->Bytes() + size_t(y) * copy->Pitch());
                auto* to = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.bits) + size_t(y) * size_t(locked.pitch));
                // Forces the alpha to full, 0x00336699 becoming 0xFF336699, so that blending does
                // not make the picture see-through.
                for (uint32_t x = 0; x < width; ++x)
                    to[x] = from[x] | 0xFF000000u;
            }
            texture->UnlockRect(0);
            // The reference passes to the context; PopModal or Detach releases it.
            m_Context->behind = texture;
        }
        else
            texture->Release();
    }
    copy->Release();
}

// One turn of a modal loop: take input, draw the windows and the modal views, present. False tells
// the loop to end, on a quit message or stop request, or when drawing is impossible or failed.
bool ImGuiFrontEnd::RunNestedFrame()
{
    // After Ctrl+C or SIGTERM the run is ending: a modal loop, open or opened on the way out (the close's
    // questions), takes its default answer.
    if (!IsAttached() || !m_Device || WasStopRequested())
        return false;
    if (!TakeNestedInput())
        return false;
    // Has to happen before the loop's first present, while the front buffer still shows the
    // picture without the modal view.
    if (!m_Context->behindTaken)
        CaptureBehind();
    BeginFrame(true);
    ImDrawList& list = *ImGui::GetBackgroundDrawList();
    const ImVec2 size = ImGui::GetIO().DisplaySize;
    if (m_Context->behind)
        list.AddImage(static_cast<ImTextureID>(m_Context->behind), ImVec2(0, 0), size);
    else
        list.AddRectFilled(ImVec2(0, 0), size, kColourBehindMissing);
    // The windows are drawn anew over the still picture, so changes made during the loop show.
    DrawModel();
    for (size_t i = 0; i < m_Modal.size(); ++i)
    {
        // Views are drawn in the order they were pushed and all but the last are disabled: of two,
        // the first has 1 < 2 and is disabled, the second 2 < 2 and takes input.
        ImGui::BeginDisabled(i + 1 < m_Modal.size());
        m_Modal[i]->Draw(*this, i + 1 == m_Modal.size());
        ImGui::EndDisabled();
    }
    GfxDevice& device = *m_Device;
    // The loop that usually frames and presents the scene is waiting for this one, so both are
    // done here.
    device.BeginScene();
    const bool drawn = Submit(device);
    device.EndScene();
    device.Present();
    // Called after the present, so the top view acts on a frame that has already been shown.
    if (!m_Modal.empty())
        m_Modal.back()->AfterFrame(*this);
    if (m_NestedObserver)
        m_NestedObserver(GetNestedDepth());
    // Slows the loop down between frames; a pause of zero or less means no waiting.
    if (m_NestedPauseMs > 0)
        SleepThreadMs(m_NestedPauseMs);
    return drawn;
}
} // namespace Platform
