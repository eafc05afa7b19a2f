/*
 * Runs the root of the interface: it loads screens from a layout, keeps the active ones sorted by
 * position, draws them from the lowest up and searches them for input from the highest down. Input
 * listeners turn keys, characters, wheel turns and double clicks into messages for the hovered or
 * focused widget and for a screen, or into shortcuts when nothing has the focus. Construction goes
 * through Start, then loading if there is a layout, then Finish, which hooks up input and timers;
 * the destructor unhooks these before it destroys the screens. Widgets are referred to by plain
 * pointers, which have to be cleared before a widget or screen dies.
 */
#include "Libs/Interface/Vitrel.h"

#include <algorithm>
#include <atomic>
#include <cstdint>

#include "Libs/Interface/TextRenderer.h"
#include "Libs/Interface/VitrelScene.h"
#include "Libs/Objects/InfFile.h"
#include "Libs/Objects/Scheduler.h"
#include "Libs/Runtime/Exception.h"
#include "Libs/Runtime/ExitList.h"
#include "Libs/Runtime/InputState.h"
#include "Libs/Scene/Engine.h"
#include "Libs/Scene/TRender.h"
#include "Platform/System/DebugOutput.h"

QV_DEFINE_DESCRIPTOR(cVitrel, cReferencedObject, Creatable)

namespace
{
// Set by Start while the root is still being constructed, and cleared when that root is destroyed.
cVitrel* g_Instance = nullptr;

constexpr const char* kToolTipSection = "ToolTip";
// Screen positions are section indices, 0 and up.
constexpr int32_t kBeforeFirstScreen = -1;
constexpr int32_t kAfterLastScreen = INT32_MAX;
constexpr const char* kPointerScreen = "MainScene2d";
constexpr const char* kPointerWidget = "Pointer";

std::atomic<bool> g_ReportedPointer{false};

// The exchange sets the flag and returns its old value in one step, so only the first caller
// prints.
void ReportOnce(std::atomic<bool>& flag, const char* text)
{
    if (!flag.exchange(true))
        Platform::DebugOutput(text);
}

cTRender* RootRenderer() { return g_Engine != nullptr ? g_Engine->GetRenderer() : nullptr; }

// Input-state key codes of the mouse buttons.
constexpr int32_t kKeyLeft = 1;
constexpr int32_t kKeyRight = 2;
constexpr int32_t kKeyMiddle = 4;
} // namespace

// The file name counts only on the call that makes the root; later calls return the existing one
// whatever name they pass.
cVitrel* cVitrel::GetOrCreate(const cString& fileName)
{
    if (g_Instance == nullptr)
    {
        // The scheduler goes after the root: the root's destruction withdraws its timers.
        GetTimeManager();
        RegisterAtExit(&cVitrel::DestroyInstance);
        // The pointer is not stored here because Start, called by the constructor, has already put
        // it in g_Instance.
        new cVitrel(fileName);
    }
    return g_Instance;
}

cVitrel* cVitrel::Instance() { return g_Instance; }

// g_Instance is not cleared first, so code run by the destructor can still find the root. Without
// a root, the delete of a null pointer does nothing.
void cVitrel::DestroyInstance()
{
    cVitrel* root = g_Instance;
    delete root;
    g_Instance = nullptr;
}

cVitrel::cVitrel()
{
    Start();
    Finish();
}

// A layout that cannot be read is reported, not passed on: the root keeps the screens loaded
// before the failure, and Finish still hooks up input and timers.
cVitrel::cVitrel(const cString& fileName)
{
    Start();
    try
    {
        cInfFile file(fileName);
        Load(file.GetRoot());
    }
    catch (cException* error)
    {
        const cString line = cString("Vitrel: ") + error->GetText() + cString("\n");
        Platform::DebugOutput(line.GetText());
        delete error;
    }
    Finish();
}

// Unlike the constructor that takes a file name, this one lets an exception from loading reach the
// caller.
cVitrel::cVitrel(cInfSection& layout)
{
    Start();
    Load(layout);
    Finish();
}

void cVitrel::Start()
{
    // Code run while the screens load already finds the root.
    if (g_Instance == nullptr)
        g_Instance = this;
    // Starting from the present position keeps the first hover from taking the pointer's place for
    // a move.
    if (IInputQuery* input = GetInputQuery())
        m_LastMouse = tVec2(input->ScreenPosition().x, input->ScreenPosition().y);
    cTRender* renderer = RootRenderer();
    int32_t width = 0;
    int32_t height = 0;
    // Without a renderer the size handed to the scales below stays 0 by 0.
    if (renderer != nullptr)
    {
        renderer->m_InterfaceWidth = kVitrelInterfaceWidth;
        renderer->m_InterfaceHeight = kVitrelInterfaceHeight;
        renderer->m_SpritesInInterface = true;
        renderer->GetScreenSize(width, height);
    }
    // Non-scaling areas are converted while the screens load.
    SetVitrelScalesFromScreen(width, height);
}

// An entry missing from the section leaves its setting at the value it already has.
void cVitrel::ReadToolTip(cInfSection& section)
{
    if (cInfEntry* entry = section.FindEntry("Color"))
        m_Style.TextColor = ReadVitrelColor(entry);
    if (cInfEntry* entry = section.FindEntry("Align"))
        m_Style.Align = entry->GetValueAsInt(0);
    if (cInfEntry* entry = section.FindEntry("Font"))
        m_Style.Font = entry->GetValue(0).Text;
    if (cInfEntry* entry = section.FindEntry("Delay"))
        m_ToolTipDelay = entry->GetValueAsInt(0);
    if (cInfEntry* entry = section.FindEntry("BackgroundImage"))
        m_Style.BackgroundImage = entry->GetValue(0).Text;
    if (cInfEntry* entry = section.FindEntry("BackgroundColor"))
        m_Style.BackgroundColor = ReadVitrelColor(entry);
}

void cVitrel::Load(cInfSection& layout)
{
    // Read ahead of the screens, wherever the section stands in the layout.
    if (cInfSection* tip = layout.FindSection(kToolTipSection))
        ReadToolTip(*tip);
    for (int32_t i = 0; i < layout.GetSectionCount(); ++i)
    {
        cInfSection* section = layout.GetSection(i);
        if (section->Name == kToolTipSection)
            continue;
        // The position is the index among all sections, the tooltip's included, so positions may
        // have gaps but keep the layout's order: ToolTip, A, B gives A position 1 and B position
        // 2.
        m_Screens.push_back(std::make_unique<cVitrelScreen>(*section, i));
        m_Screens.back()->SetRoot(this);
    }
    // Every screen may be active at once: no frame grows the list.
    m_ActiveScreens.reserve(m_Screens.size());
}

// Brings the sorted list into line with the screen's own flag, so a repeated call changes nothing.
// With positions 1 and 4 listed, activating the screen at 3 finds the slot of 4 and inserts before
// it. The order has to hold, because the lookups below are binary searches.
void cVitrel::OnScreenActiveChanged(cVitrelScreen* screen)
{
    const auto byPosition = [](const cVitrelScreen* a, const cVitrelScreen* b) {
        return a->GetPosition() < b->GetPosition();
    };
    auto at = std::lower_bound(m_ActiveScreens.begin(), m_ActiveScreens.end(), screen, byPosition);
    const bool listed = at != m_ActiveScreens.end() && *at == screen;
    if (screen->IsActive() && !listed)
        m_ActiveScreens.insert(at, screen);
    else if (!screen->IsActive() && listed)
        m_ActiveScreens.erase(at);
}

// Callers step by position and not by iterator, so the list may change between two steps. With 1,
// 4 and 6 active, the screen after 4 is 6, and it still is if 4 has just been deactivated.
cVitrelScreen* cVitrel::ActiveScreenAfter(int32_t position) const
{
    auto at = std::upper_bound(m_ActiveScreens.begin(), m_ActiveScreens.end(), position,
                               [](int32_t p, const cVitrelScreen* s) { return p < s->GetPosition(); });
    return at != m_ActiveScreens.end() ? *at : nullptr;
}

// The mirror of ActiveScreenAfter: lower_bound finds the first screen at or above the position,
// and the one before it is the answer. With 1, 4 and 6 active, the screen before 4 is 1; null
// means there is none below.
cVitrelScreen* cVitrel::ActiveScreenBefore(int32_t position) const
{
    auto at = std::lower_bound(m_ActiveScreens.begin(), m_ActiveScreens.end(), position,
                               [](const cVitrelScreen* s, int32_t p) { return s->GetPosition() < p; });
    return at != m_ActiveScreens.begin() ? *(at - 1) : nullptr;
}

void cVitrel::Finish()
{
    if (IInputQuery* input = GetInputQuery())
    {
        m_LeftDown = input->IsKeyHeld(kKeyLeft);
        m_MiddleDown = input->IsKeyHeld(kKeyMiddle);
        m_RightDown = input->IsKeyHeld(kKeyRight);
        // Kept so that Unhook can tell whether the current input state is still the one these
        // listeners were added to.
        m_Input = input;
        // Three kinds share OnKey, which tells them apart by its argument.
        input->AddListener(kInputStateKeyDown, this, &cVitrel::OnKey);
        input->AddListener(kInputStateKeyDownAfter, this, &cVitrel::OnKey);
        input->AddListener(kInputStateKeyUp, this, &cVitrel::OnKey);
        input->AddListener(kInputStateCharacter, this, &cVitrel::OnChar);
        input->AddListener(kInputStateRecord, this, &cVitrel::OnInputValue);
    }
    m_ProcessedShortcuts.clear();
    m_Capture = nullptr;
    cScheduler* scheduler = GetTimeManager();
    scheduler->AddTimer(kGuiDomain, kTickRate, 1, this, &cVitrel::CountHoverTick);
    scheduler->AddTimer(kGuiDomain, m_ShortcutRate, 1, this, &cVitrel::OnShortcutTick);
    m_Timers = true;
    cVitrelScreen* screen = FindScreen(kPointerScreen);
    cVitrelWidget* pointer = screen != nullptr ? screen->FindWidget(kPointerWidget) : nullptr;
    // Tooltips hang on the pointer widget: each time its view begins, CheckToolTip decides whether
    // to draw one. The lambda holds this root, which outlives the widget because the destructor
    // destroys the screens first.
    if (pointer != nullptr)
        pointer->GetEvents().AddListener(kVitrelSceneEventViewBegun, cEventListener::kAnySubId,
                                         new cVitrelCall(this, [this] { CheckToolTip(); }));
    else if (!m_Screens.empty())
        ReportOnce(g_ReportedPointer, "Vitrel: no widget \"Pointer\" on a screen \"MainScene2d\": no tooltips are shown\n");
}

// Both halves reset what they test, so a second call does nothing.
void cVitrel::Unhook()
{
    // The input state may have gone before the root (the program's shut-down sets it to null).
    if (m_Input != nullptr && GetInputQuery() == m_Input)
        for (int32_t kind : {kInputStateKeyDown, kInputStateKeyDownAfter, kInputStateKeyUp, kInputStateCharacter,
                             kInputStateRecord})
            m_Input->RemoveListener(kind, this);
    m_Input = nullptr;
    if (m_Timers)
    {
        cScheduler* scheduler = GetTimeManager();
        scheduler->RemoveTimer(this, &cVitrel::CountHoverTick);
        scheduler->RemoveTimer(this, &cVitrel::OnShortcutTick);
        m_Timers = false;
    }
}

cVitrel::~cVitrel()
{
    Unhook();
    // Screens go first, while every field they clear is still there.
    while (!m_Screens.empty())
    {
        // Each screen leaves the list before it is destroyed, last one first, so a lookup made
        // during its destruction cannot return the dying screen.
        std::unique_ptr<cVitrelScreen> screen = std::move(m_Screens.back());
        m_Screens.pop_back();
        screen.reset();
    }
    m_Focus = m_Hovered = m_Held = m_Capture = m_OpenPopupMenu = nullptr;
    // Compared first because only the first root becomes the instance; destroying another must not
    // clear it.
    if (g_Instance == this)
        g_Instance = nullptr;
}

// When two screens share a name, the one earlier in the layout is found; with no match the answer
// is null.
cVitrelScreen* cVitrel::FindScreen(const cString& name) const
{
    for (const auto& screen : m_Screens)
        if (screen->GetName() == name)
            return screen.get();
    return nullptr;
}

cVitrelWidget* cVitrel::FindWidget(const cString& screen, const cString& widget) const
{
    cVitrelScreen* found = FindScreen(screen);
    return found != nullptr ? found->FindWidget(widget) : nullptr;
}

// Works in two passes from the lowest position up: every active screen draws before any viewport
// is rendered. A screen activated during the first pass is still drawn in it if its position is
// higher than that of the screen drawing.
void cVitrel::DrawScreens()
{
    for (cVitrelScreen* screen = ActiveScreenAfter(kBeforeFirstScreen); screen != nullptr;
         screen = ActiveScreenAfter(screen->GetPosition()))
    {
        // CheckToolTip, called while the pointer's screen draws, uses this to pick the text
        // renderer, so it has to be set before Draw.
        m_ScreenBeingDrawn = screen;
        screen->Draw();
    }
    m_ScreenBeingDrawn = nullptr;
    for (cVitrelScreen* screen = ActiveScreenAfter(kBeforeFirstScreen); screen != nullptr;
         screen = ActiveScreenAfter(screen->GetPosition()))
        screen->RenderViewport();
}

void cVitrel::ActivateScreen(cVitrelScreen* screen)
{
    if (screen != nullptr)
        screen->ActivateScreen();
}

void cVitrel::DeactivateScreen(cVitrelScreen* screen)
{
    if (screen != nullptr)
        screen->DeactivateScreen();
}

// Message button values differ from the key codes: left stays 1, right goes from 2 to 4 and middle
// from 4 to 2. Zero means the key is not a mouse button, which is how OnKey tells the two apart.
int32_t cVitrel::MapMouseButton(int32_t key)
{
    switch (key)
    {
    case kKeyLeft:
        return 1;
    case kKeyRight:
        return 4;
    case kKeyMiddle:
        return 2;
    default:
        return 0;
    }
}

// Asks the input state directly; m_LeftDown and its fellows hold what was true at the last hover.
bool cVitrel::AnyButtonDown() const
{
    const IInputQuery* input = GetInputQuery();
    return input != nullptr &&
           (input->IsKeyHeld(kKeyLeft) || input->IsKeyHeld(kKeyRight) || input->IsKeyHeld(kKeyMiddle));
}

// Searches from the highest position down. A screen with no widget at the point does not block
// those below it, so the answer may lie under another active screen. The position is cut to whole
// units: 4.9 becomes 4.
cVitrelScreen* cVitrel::FindScreenUnderMouse()
{
    IInputQuery* input = GetInputQuery();
    if (input == nullptr)
        return nullptr;
    const int32_t x = int32_t(input->ScreenPosition().x);
    const int32_t y = int32_t(input->ScreenPosition().y);
    for (cVitrelScreen* screen = ActiveScreenBefore(kAfterLastScreen); screen != nullptr;
         screen = ActiveScreenBefore(screen->GetPosition()))
        if (screen->Draws() && screen->WidgetAt(x, y) != nullptr)
            return screen;
    return nullptr;
}

tVitrelMessage cVitrel::MouseMessage(int32_t code) const
{
    tVitrelMessage message;
    message.Kind = code;
    if (const IInputQuery* input = GetInputQuery())
    {
        // The cast is there because ScreenPosition is called through a non-const pointer, while
        // this method is const.
        IInputQuery* query = const_cast<IInputQuery*>(input);
        message.X = int32_t(query->ScreenPosition().x);
        message.Y = int32_t(query->ScreenPosition().y);
    }
    return message;
}

// Null is accepted here and in the overload for screens, so callers pass m_Hovered, m_Focus or a
// search result without a check.
void cVitrel::SendTo(cVitrelWidget* widget, const tVitrelMessage& message)
{
    if (widget != nullptr)
        widget->OnMouseEvent(message);
}

void cVitrel::SendTo(cVitrelScreen* screen, const tVitrelMessage& message)
{
    if (screen != nullptr)
        screen->HandleMessage(message);
}

void cVitrel::UpdateHover() { Hover(AnyButtonDown()); }

// Takes the button state as an argument so that OnKey can pass false: the press being handled
// already counts as held, and would otherwise keep a capturing widget hovered when the pointer has
// moved off it.
void cVitrel::Hover(bool buttons)
{
    IInputQuery* input = GetInputQuery();
    if (input == nullptr)
        return;
    cVitrelWidget* previous = m_Hovered;
    const tVec2 mouse(input->ScreenPosition().x, input->ScreenPosition().y);
    cVitrelScreen* top = FindScreenUnderMouse();
    // The order sets the priority: an open popup menu wins, then an explicit capture, then a
    // hovered widget that captures the mouse while a button is down. Only when none applies does
    // the position decide, and then a null result means nothing is hovered.
    if (m_OpenPopupMenu != nullptr)
        m_Hovered = m_Held = m_OpenPopupMenu;
    else if (m_Capture != nullptr)
        m_Hovered = m_Held = m_Capture;
    else if (m_Hovered != nullptr && m_Hovered->CapturesMouse() && buttons)
        m_Held = m_Hovered;
    else
        m_Hovered = top != nullptr ? top->WidgetAt(int32_t(mouse.x), int32_t(mouse.y)) : nullptr;
    const bool moved = mouse.x != m_LastMouse.x || mouse.y != m_LastMouse.y;
    const tVitrelMessage move = MouseMessage(kVitrelMouseMoved);
    if (m_Hovered != previous)
    {
        // On a change the old widget hears that the mouse left, then the new one that it entered,
        // each followed by a move if the pointer really moved. The root's own listeners then get
        // two move events for the one movement.
        SendTo(previous, MouseMessage(kVitrelMouseLeft));
        if (moved)
        {
            SendTo(previous, move);
            m_Handlers.FireEventToListeners(kVitrelMouseMoved);
        }
        // The member is read again because handlers have run since it was set; if it was cleared
        // meanwhile, SendTo drops the message.
        SendTo(m_Hovered, MouseMessage(kVitrelMouseEntered));
        if (moved)
        {
            SendTo(m_Hovered, move);
            m_Handlers.FireEventToListeners(kVitrelMouseMoved);
        }
        // The tooltip delay counts from the moment a widget becomes hovered, so passing quickly
        // over several widgets shows none.
        m_HoverTicks = 0;
    }
    else if (m_Hovered != nullptr && moved)
    {
        SendTo(m_Hovered, move);
        SendTo(top, move);
        m_Handlers.FireEventToListeners(kVitrelMouseMoved);
    }
    // A button held over empty space takes the focus away, unless a widget is still held.
    if (m_Hovered == nullptr && m_Held == nullptr && buttons)
        SetInputFocus(nullptr);
    m_LeftDown = input->IsKeyHeld(kKeyLeft);
    m_MiddleDown = input->IsKeyHeld(kKeyMiddle);
    m_RightDown = input->IsKeyHeld(kKeyRight);
    m_LastMouse = mouse;
}

void cVitrel::SetInputFocus(cVitrelWidget* widget)
{
    if (widget == m_Focus)
        return;
    if (cVitrelWidget* old = m_Focus)
    {
        // Cleared before the message goes out, so a handler that asks for the focus or changes it
        // does not find the old widget there and send it a second loss.
        m_Focus = nullptr;
        tVitrelMessage lost;
        lost.Kind = kVitrelFocusLost;
        old->OnMouseEvent(lost);
    }
    if (widget != nullptr)
    {
        tVitrelMessage gained;
        gained.Kind = kVitrelFocusGained;
        widget->OnMouseEvent(gained);
    }
}

void cVitrel::ClearFocusReferences(cVitrelWidget* widget)
{
    if (widget == nullptr)
        return;
    // The focus goes through SetInputFocus, so the widget is told that it lost it; the other
    // references are dropped without a message.
    if (m_Focus == widget)
        SetInputFocus(nullptr);
    if (m_Hovered == widget)
        m_Hovered = nullptr;
    if (m_Held == widget)
        m_Held = nullptr;
    if (m_Capture == widget)
        m_Capture = nullptr;
    if (m_ShownToolTip == widget)
        m_ShownToolTip = nullptr;
    if (m_OpenPopupMenu == widget)
        m_OpenPopupMenu = nullptr;
}

void cVitrel::ClearScreenReferences(cVitrelScreen* screen)
{
    for (int32_t i = 0; i < screen->GetWidgetCount(); ++i)
    {
        cVitrelWidget* widget = screen->GetWidget(i);
        // A dying widget takes no focus message: the references are only dropped.
        if (m_Focus == widget)
            m_Focus = nullptr;
        ClearFocusReferences(widget);
    }
    // A tooltip check would otherwise ask a destroyed screen for its renderer.
    if (m_ScreenBeingDrawn == screen)
        m_ScreenBeingDrawn = nullptr;
}

// Pressing a button restarts the tooltip delay, but only over a widget whose tooltip is enabled.
void cVitrel::ResetTicksOnPress()
{
    if (m_Hovered != nullptr && m_Hovered->GetToolTip() != nullptr && m_Hovered->GetToolTip()->IsEnabled())
        m_HoverTicks = 0;
}

void cVitrel::OnKey(int32_t kind)
{
    IInputQuery* input = GetInputQuery();
    if (input == nullptr)
        return;
    // Each kind of event has its own getter for the key, so the kind has to be tested before the
    // key means anything.
    const int32_t key = kind == kInputStateKeyDown       ? input->PressedKey()
                        : kind == kInputStateKeyDownAfter ? input->LastPressedKey()
                                                          : input->ReleasedKey();
    cVitrelScreen* top = FindScreenUnderMouse();
    const int32_t button = MapMouseButton(key);
    if (button != 0)
    {
        static constexpr int32_t kCodes[3] = {kVitrelMousePressed, kVitrelMouseDown, kVitrelMouseReleased};
        // A screen with disabled input swallows the button: neither the focus nor the hovered
        // widget changes.
        if (top != nullptr && top->IsInputDisabled())
            return;
        // The index relies on the kinds being numbered 1 to 3 in the order of the table; the clamp
        // keeps any other value inside it.
        tVitrelMessage message = MouseMessage(kCodes[std::clamp(kind, 1, 3) - 1]);
        message.Button = button;
        // A press that came in the same batch as the move before it lands where it is, not on the
        // widget the last frame's hover found.
        const tVec2 at(input->ScreenPosition().x, input->ScreenPosition().y);
        if (kind == kInputStateKeyDown && (at.x != m_LastMouse.x || at.y != m_LastMouse.y))
            Hover(false);
        ResetTicksOnPress();
        // Only the press moves the focus, not the repeat or the release. Over empty space
        // m_Hovered is null, so the focus is dropped.
        if (kind == kInputStateKeyDown)
            SetInputFocus(m_Hovered);
        SendTo(m_Hovered, message);
        // Searched again instead of using top, because the handlers just called may have activated
        // or deactivated screens.
        SendTo(FindScreenUnderMouse(), message);
        return;
    }
    static constexpr int32_t kKeyCodes[3] = {kVitrelKeyPressed, kVitrelKeyDown, kVitrelKeyReleased};
    const int32_t code = kKeyCodes[std::clamp(kind, 1, 3) - 1];
    // Without a focused widget the key goes to the shortcuts, and DispatchShortcuts checks each
    // screen for disabled input itself. With one, the key goes to that widget and to the screen
    // under the mouse, and no shortcuts are tried from here.
    if (m_Focus == nullptr)
    {
        DispatchShortcuts(code);
        return;
    }
    if (top != nullptr && top->IsInputDisabled())
        return;
    tVitrelMessage message;
    message.Kind = code;
    message.Key = key;
    SendTo(m_Focus, message);
    SendTo(top, message);
}

void cVitrel::OnChar(int32_t)
{
    IInputQuery* input = GetInputQuery();
    if (input == nullptr)
        return;
    tVitrelMessage message;
    message.Key = input->Character();
    // Codes below 32 are control characters: Enter, 13, is sent as one, while "A", 65, goes out as
    // an ordinary character.
    message.Kind = message.Key < 32 ? kVitrelControlCharacter : kVitrelCharacter;
    SendTo(m_Focus, message);
    SendTo(FindScreenUnderMouse(), message);
}

void cVitrel::OnInputValue(int32_t)
{
    IInputQuery* input = GetInputQuery();
    if (input == nullptr)
        return;
    const int32_t index = input->LastRecord();
    if (index == kRecordWheel)
    {
        // The same turn reaches the camera through the input devices: they are told to skip it.
        if (OnWheel(input->RecordValue(index)))
            ClaimDeviceWheel();
    }
    else if (index >= kRecordLeftDoubleClick && index <= kRecordRightDoubleClick)
        OnDoubleClick(index);
}

// Only the highest active screen that wants the message gets it, and the search stops there
// whatever the result. The answer is true when the wheel target is visible, enabled and on an
// active screen; OnInputValue then claims the turn.
bool cVitrel::OnWheel(int32_t value)
{
    m_LastWheel = value;
    for (cVitrelScreen* screen = ActiveScreenBefore(kAfterLastScreen); screen != nullptr;
         screen = ActiveScreenBefore(screen->GetPosition()))
    {
        tVitrelMessage message = MouseMessage(kVitrelWheel);
        message.Key = value;
        if (screen->WantsMessage(message))
        {
            screen->HandleMessage(message);
            // Read after the screen has handled the message, so a target changed by that handling
            // counts.
            const cVitrelWidget* target = m_WheelTarget;
            return target != nullptr && target->IsVisible() && target->IsEnabled() && target->GetScreen() != nullptr &&
                   target->GetScreen()->IsActive();
        }
    }
    return false;
}

void cVitrel::OnDoubleClick(int32_t index)
{
    static constexpr int32_t kButtons[3] = {1, 2, 4};
    tVitrelMessage message;
    message.Kind = kVitrelDoubleClick;
    // The three double-click records map to 1, 2 and 4, the same button values that MapMouseButton
    // gives.
    message.Button = kButtons[std::clamp(index, 1, 3) - 1];
    ResetTicksOnPress();
    SetInputFocus(m_Hovered);
    SendTo(m_Hovered, message);
    SendTo(FindScreenUnderMouse(), message);
}

void cVitrel::DispatchShortcuts(int32_t code)
{
    const IInputQuery* input = GetInputQuery();
    if (input == nullptr)
        return;
    for (cVitrelScreen* screen = ActiveScreenBefore(kAfterLastScreen); screen != nullptr;
         screen = ActiveScreenBefore(screen->GetPosition()))
    {
        // Screens that do not draw, have their input disabled or were only just activated are
        // passed over, but those below them are still tried.
        if (!screen->Draws() || screen->IsInputDisabled() || screen->IsJustActivated())
            continue;
        // The list of processed shortcuts is handed from the higher screens to the lower ones
        // within one dispatch and emptied afterwards, so nothing carries over to the next.
        screen->GetShortcuts().Process(code, m_ProcessedShortcuts, *input);
    }
    m_ProcessedShortcuts.clear();
}

void cVitrel::CountHoverTick(float) { ++m_HoverTicks; }

// Runs the shortcuts with the key-down code from the timer, apart from any key event.
void cVitrel::OnShortcutTick(float) { DispatchShortcuts(kVitrelKeyDown); }

void cVitrel::CheckToolTip()
{
    // Cleared first, so each early return below leaves no tooltip marked as shown.
    m_ShownToolTip = nullptr;
    // The count must exceed the delay: with a delay of 10, the tooltip appears from tick 11 on.
    if (m_Hovered == nullptr || m_HoverTicks <= m_ToolTipDelay)
        return;
    cVitrelToolTip* tip = m_Hovered->GetToolTip();
    if (tip == nullptr)
        return;
    if (tip->IsEnabled() && AnyButtonDown())
        return;
    if (!m_ToolTipsEnabled || tip->GetText().IsEmpty())
        return;
    IInputQuery* input = GetInputQuery();
    const float mx = input != nullptr ? input->ScreenPosition().x : 0.0f;
    const float my = input != nullptr ? input->ScreenPosition().y : 0.0f;
    m_ShownToolTip = m_Hovered;
    ++m_ToolTipFrames;
    // Drawn in the view of the screen being drawn (the pointer's).
    cVitrelScreen* screen = m_ScreenBeingDrawn != nullptr ? m_ScreenBeingDrawn : m_Hovered->GetScreen();
    if (cTextRenderer* renderer = screen != nullptr ? screen->GetTextRenderer() : nullptr)
        tip->Draw(*renderer, m_Style, mx, my);
}
