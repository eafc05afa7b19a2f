/*
 * Hosts the picture's window and spreads its input to two kinds of receivers: the translators in
 * the application's list, called directly, and listener windows, which get the raw message by
 * SendMessage. PreTranslateMessage serves both before the render window handles a queued message
 * itself. OnSize keeps renderer and mouse scale in step with the window, using the parent's client
 * area as the back buffer, the same space ToBackBuffer converts into. The free functions for
 * scale, focus and editor mode are shared with the main frame and the hidden translator window.
 */
#include "Libs/Engine/Shell/RenderWindow.h"

#include "Libs/Engine/Shell/Application.h"
#include "Libs/Runtime/InputState.h"
#include "Libs/Runtime/InputSystem.h"
#include "Libs/Runtime/MFCInputTranslator.h"
#include "Libs/Scene/Engine.h"
#include "Libs/Scene/TRender.h"

using namespace Platform;

namespace
{
// The virtual screen over a window of that size; false for a zero size or without an application object.
bool GetMouseScale(int32_t width, int32_t height, float& scaleX, float& scaleY)
{
    cApplication* application = ::GetApplication();
    if (width == 0 || height == 0 || application == nullptr)
        return false;
    // Virtual units per window pixel: an aspect width of 640 over a window 1280 wide gives 0.5.
    // The zero test above keeps the divisions defined.
    scaleX = float(application->GetAspectX()) / float(width);
    scaleY = float(application->GetAspectY()) / float(height);
    return true;
}
// Calls each of the input system's translators in list order; one may leave the list while it handles
// the message, so a copy is walked.
template <typename TCall>
void ForEachRenderWindowTranslator(TCall call)
{
    cApplication* application = ::GetApplication();
    tInputTranslatorArray* list = application != nullptr ? application->GetTranslators() : nullptr;
    if (list == nullptr || list->GetCount() == 0)
        return;
    const tInputTranslatorArray translators = *list;
    for (MFCInputTranslator* translator : translators)
        call(*translator);
}

// Ties the three window messages of one mouse button to the value the translators are given for
// it.
struct tRenderWindowButton
{
    uint32_t down;
    uint32_t up;
    uint32_t doubleClick;
    MouseButton button;
};

constexpr tRenderWindowButton kRenderWindowButtons[] = {
    {kMessageLButtonDown, kMessageLButtonUp, kMessageLButtonDoubleClick, MouseButton::Left},
    {kMessageMButtonDown, kMessageMButtonUp, kMessageMButtonDoubleClick, MouseButton::Middle},
    {kMessageRButtonDown, kMessageRButtonUp, kMessageRButtonDoubleClick, MouseButton::Right},
};
} // namespace

// Sets the scale on both the feed and the mouse device, so that the two agree. When no scale can
// be worked out, both keep their earlier one.
void SetMouseScale(int32_t width, int32_t height)
{
    float scaleX = 0.0f;
    float scaleY = 0.0f;
    if (!GetMouseScale(width, height, scaleX, scaleY))
        return;
    if (IInputFeed* feed = GetInputFeed())
        feed->SetScale(scaleX, scaleY);
    if (cMouseDevice* mouse = InputSystem::Get()->GetMouse())
        mouse->SetScale(scaleX, scaleY);
}

// Touches the feed alone and leaves the mouse device's scale as it is, unlike SetMouseScale.
void SetFeedMouseScale(int32_t width, int32_t height)
{
    float scaleX = 0.0f;
    float scaleY = 0.0f;
    IInputFeed* feed = GetInputFeed();
    if (feed != nullptr && GetMouseScale(width, height, scaleX, scaleY))
        feed->SetScale(scaleX, scaleY);
}

// Once another window has the focus, key releases are no longer delivered here, so a key held at
// that moment would seem to stay down without the reset.
void NotifyFocusLost()
{
    if (IInputFeed* feed = GetInputFeed())
        feed->Reset();
}

void NotifyFocusRegained() { InputSystem::Get()->Resync(); }

// False without an application object, in which case the set-cursor handlers here and in the main
// frame skip the default handling.
bool IsLevelEditorMode()
{
    const cApplication* application = ::GetApplication();
    return application != nullptr && application->GetCurrentModeIndex() == 1;
}

const MessageMapBase* cRenderWindow::ThisMessageMap()
{
    using Map = MessageMap<cRenderWindow>;
    static const Map map(WindowObject::ThisMessageMap(),
                         {
                             Map::Message(kMessageMouseMove, [](cRenderWindow& self, const MessageArgs&) { return self.Default(); }),
                             Map::Message(kMessageSize,
                                          [](cRenderWindow& self, const MessageArgs& m) {
                                              self.OnSize(m.SizeType(), m.Width(), m.Height());
                                              return intptr_t(0);
                                          }),
                             Map::Message(kMessageSetFocus,
                                          [](cRenderWindow&, const MessageArgs&) {
                                              NotifyFocusRegained();
                                              return intptr_t(0);
                                          }),
                             Map::Message(kMessageKillFocus,
                                          [](cRenderWindow&, const MessageArgs&) {
                                              NotifyFocusLost();
                                              return intptr_t(0);
                                          }),
                             Map::Message(kMessageSetCursor,
                                          [](cRenderWindow& self, const MessageArgs&) {
                                              // The level editor shows the standard cursor; the game draws its own.
                                              if (IsLevelEditorMode())
                                                  self.Default();
                                              return intptr_t(0);
                                          }),
                         });
    return &map;
}

bool cRenderWindow::CreateRenderWindow(WindowId parent)
{
    Desktop& desktop = GetDesktop();
    // The class is registered once and shared by later render windows. Its double-click style is
    // required: without it Windows sends a second button-down in place of the double-click
    // message, and the doubleClick entries in kRenderWindowButtons would not match.
    if (!desktop.IsWindowClassRegistered(kRenderWindowClass))
        desktop.RegisterWindowClass(WindowClass{kRenderWindowClass, kClassStyleDoubleClicks, nullptr});
    WindowCreation creation;
    creation.className = kRenderWindowClass;
    creation.text = kRenderWindowName;
    creation.style = kStyleChild | kStyleVisible;
    creation.parent = parent;
    creation.id = kFirstPaneId;
    return Create(creation);
}

// Decodes one queued message and calls the matching method on each translator. The button messages
// and the switch cases do not overlap, so a message leads to one kind of call at most. Only a
// press carries a position, in this window's client coordinates and not converted to the back
// buffer's; release and double click pass just the button, and OnKey is told nothing about which
// key it was.
void cRenderWindow::HandToInputTranslators(const QueuedMessage& message)
{
    const MessageArgs args{message.window, message.message, message.wParam, message.lParam};
    for (const tRenderWindowButton& button : kRenderWindowButtons)
    {
        if (message.message == button.down)
            ForEachRenderWindowTranslator([&](MFCInputTranslator& t) { t.OnButtonDown(button.button, args.X(), args.Y()); });
        else if (message.message == button.up)
            ForEachRenderWindowTranslator([&](MFCInputTranslator& t) { t.OnButtonUp(button.button); });
        else if (message.message == button.doubleClick)
            ForEachRenderWindowTranslator([&](MFCInputTranslator& t) { t.OnDoubleClick(button.button); });
    }
    switch (message.message)
    {
    case kMessageMouseWheel: ForEachRenderWindowTranslator([&](MFCInputTranslator& t) { t.OnWheel(args.WheelDelta()); }); break;
    case kMessageChar: ForEachRenderWindowTranslator([&](MFCInputTranslator& t) { t.OnCharacter(int32_t(args.Key())); }); break;
    case kMessageKeyDown:
    case kMessageKeyUp:
    case kMessageSysKeyDown:
    case kMessageSysKeyUp: ForEachRenderWindowTranslator([](MFCInputTranslator& t) { t.OnKey(); }); break;
    default: break;
    }
}

bool cRenderWindow::PreTranslateMessage(QueuedMessage& message)
{
    // The translators hear the window's own messages only: presses on the panes beside it reach no tool.
    if (message.window == GetHandle())
        HandToInputTranslators(message);
    // A listener may leave the list while it handles the message: walk a copy.
    const tArray<WindowId> listeners = m_Listeners;
    // SendMessage returns only after the listener has handled the message, so the feed is up to
    // date before the render window gets its turn. The listeners' answers are ignored.
    for (WindowId listener : listeners)
        GetDesktop().SendMessage(listener, message.message, message.wParam, message.lParam);
    // False lets the message go on to its normal dispatch; true would mark it as consumed, and the
    // window would not receive it.
    return false;
}

void cRenderWindow::AddListener(WindowId window)
{
    // A window listed twice would get each message twice, so a second request for it is ignored.
    for (WindowId listed : m_Listeners)
    {
        if (listed == window)
            return;
    }
    m_Listeners.Add(window);
}

// An unlisted handle is ignored, so uninstalling works even if the listener was not added to this
// window.
void cRenderWindow::RemoveListener(WindowId window)
{
    for (int32_t i = 0; i < m_Listeners.GetCount(); ++i)
    {
        if (m_Listeners[i] == window)
        {
            m_Listeners.RemoveAtSwap(i);
            return;
        }
    }
}

// Goes by way of screen coordinates from this window's client area to the parent's. With the pane
// at (200, 40) in the parent, the point (10, 20) becomes (210, 60). Without a parent the window
// itself is the whole area and the point stays unchanged.
UiPoint cRenderWindow::ToBackBuffer(UiPoint client) const
{
    const Desktop& desktop = GetDesktop();
    const WindowId parent = desktop.GetParent(GetHandle());
    if (parent == kNoWindow)
        return client;
    return desktop.ScreenToClient(parent, desktop.ClientToScreen(GetHandle(), client));
}

void cRenderWindow::OnSize(uint32_t, int32_t width, int32_t height)
{
    // A size message is sent, never queued: the translators hear of it here, before the scale below,
    // which spans the bars too and so is the one the mouse keeps.
    ForEachRenderWindowTranslator([&](MFCInputTranslator& t) { t.OnSize(width, height); });
    // A minimised window reports zero, from which no scale can be made; renderer and scale then
    // keep their state until a real size arrives.
    if (width != 0 && height != 0)
    {
        cApplication* application = ::GetApplication();
        const bool fullScreen = application != nullptr && application->GetFullScreen() != 0;
        if (!fullScreen && g_Engine != nullptr && g_Engine->GetRenderer() != nullptr)
            g_Engine->GetRenderer()->ResizeWindow(0, 0);
        // The virtual screen spans the back buffer, bars and all, as the viewports' fractions do.
        UiRect area;
        const WindowId parent = GetDesktop().GetParent(GetHandle());
        // Positions are fed in the parent's client coordinates, so the scale must use the parent's
        // size too. With a parent 1280 wide, a pane 1080 wide and an aspect width of 640, the
        // scale is 640 / 1280 = 0.5, not 640 / 1080. The fallback to the window's own size matches
        // ToBackBuffer, which leaves points unchanged when there is no parent.
        if (parent != kNoWindow && GetDesktop().GetClientRect(parent, area) && !area.IsEmpty())
            SetMouseScale(area.Width(), area.Height());
        else
            SetMouseScale(width, height);
    }
    Default();
}
