/*
 * Feeds mouse and keyboard input to the input feed from two sources: window messages that the
 * render window relays to a hidden child window, and a timer that reads the cursor. One instance,
 * held in g_Translator, does the work. Install makes it, gives it a window, lists that window with
 * the render window and starts the timer; uninstalling undoes the last two steps but keeps the
 * object and its window for a later Install. Positions arrive relative to the render window and
 * pass through ToBackBuffer before they are fed. While there is no feed, input is dropped.
 */
#include "Libs/Engine/Shell/MFCInputTranslator.h"

#include "Libs/Engine/Shell/MFCApplication.h"
#include "Libs/Engine/Shell/RenderWindow.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/Scheduler.h"
#include "Libs/Runtime/ExitList.h"
#include "Libs/Runtime/InputState.h"

using namespace Platform;

QV_DEFINE_DESCRIPTOR(cMFCInputTranslator, cReferencedObject, Creatable)

namespace
{
cMFCInputTranslator* g_Translator = nullptr;
// Kept apart from g_Translator because the object outlives Uninstall, so a non-null pointer does
// not mean installed. Install sets this before it tries to make the window, so it is true even
// when only the poll could be started.
bool g_Installed = false;

constexpr float kPollFrequency = 30.0f;
constexpr int32_t kPollEveryFrame = 0;

// The key each button is fed as, and its double-click record.
constexpr int32_t kButtonKeys[3] = {int32_t(kVirtualKeyLeftButton), int32_t(kVirtualKeyMiddleButton), int32_t(kVirtualKeyRightButton)};
// Index 0 is left, 1 middle, 2 right, as in kButtonKeys and m_Held. The message map passes these
// numbers as literals, so all of them must keep the same order.
constexpr int32_t kDoubleClickRecords[3] = {kRecordLeftDoubleClick, kRecordMiddleDoubleClick,
                                            kRecordRightDoubleClick};

// Runs from the exit list. If the translator is still installed, its destructor calls the time
// manager, which must therefore still exist at that point.
void DestroyTranslator()
{
    delete g_Translator;
    g_Translator = nullptr;
}

cRenderWindow* GetRenderView()
{
    cMFCApplication* application = GetMFCApplication();
    return application != nullptr ? application->GetRenderView() : nullptr;
}

void FeedMouse(int32_t x, int32_t y)
{
    if (IInputFeed* feed = GetInputFeed())
        feed->MouseMove(x, y);
}

// A point of the render window's client area, fed as the back buffer's.
void FeedViewPoint(int32_t x, int32_t y)
{
    const cRenderWindow* view = GetRenderView();
    const UiPoint point = view != nullptr ? view->ToBackBuffer({x, y}) : UiPoint{x, y};
    FeedMouse(point.x, point.y);
}

void FeedKeyDown(int32_t key)
{
    if (IInputFeed* feed = GetInputFeed())
        feed->KeyDown(key);
}

void FeedKeyUp(int32_t key)
{
    if (IInputFeed* feed = GetInputFeed())
        feed->KeyUp(key);
}

// The second press of a double click comes as this message instead of a button-down, so no key is
// fed, no capture is taken and m_Held stays false. The release that follows is then dropped by
// OnButtonUp.
intptr_t DoubleClick(int32_t button, const MessageArgs& m)
{
    FeedViewPoint(m.X(), m.Y());
    if (IInputFeed* feed = GetInputFeed())
        feed->SetRecordByte(kDoubleClickRecords[button], 1);
    return 0;
}
} // namespace

cMFCInputTranslator::~cMFCInputTranslator()
{
    // DoUninstall reaches the window handle and the timers through g_Translator, not through this,
    // so it has to run before the pointer is cleared below. An instance that is not g_Translator
    // leaves the shared state alone.
    if (g_Translator == this && g_Installed)
        DoUninstall();
    if (g_Translator == this)
        g_Translator = nullptr;
}

const MessageMapBase* cMFCInputTranslator::ThisMessageMap()
{
    using Map = MessageMap<cMFCInputTranslator>;
    using Self = cMFCInputTranslator;
    static const Map map(
        WindowObject::ThisMessageMap(),
        {
            Map::Message(kMessageLButtonDown, [](Self& self, const MessageArgs& m) { self.OnButtonDown(0, m.X(), m.Y()); return intptr_t(0); }),
            Map::Message(kMessageLButtonUp, [](Self& self, const MessageArgs& m) { self.OnButtonUp(0, m.X(), m.Y()); return intptr_t(0); }),
            Map::Message(kMessageLButtonDoubleClick, [](Self&, const MessageArgs& m) { return DoubleClick(0, m); }),
            Map::Message(kMessageMButtonDown, [](Self& self, const MessageArgs& m) { self.OnButtonDown(1, m.X(), m.Y()); return intptr_t(0); }),
            Map::Message(kMessageMButtonUp, [](Self& self, const MessageArgs& m) { self.OnButtonUp(1, m.X(), m.Y()); return intptr_t(0); }),
            Map::Message(kMessageMButtonDoubleClick, [](Self&, const MessageArgs& m) { return DoubleClick(1, m); }),
            Map::Message(kMessageRButtonDown, [](Self& self, const MessageArgs& m) { self.OnButtonDown(2, m.X(), m.Y()); return intptr_t(0); }),
            Map::Message(kMessageRButtonUp, [](Self& self, const MessageArgs& m) { self.OnButtonUp(2, m.X(), m.Y()); return intptr_t(0); }),
            Map::Message(kMessageRButtonDoubleClick, [](Self&, const MessageArgs& m) { return DoubleClick(2, m); }),
            Map::Message(kMessageMouseWheel,
                         [](Self&, const MessageArgs& m) {
                             if (IInputFeed* feed = GetInputFeed())
                                 feed->SetRecordValue(kRecordWheel, m.WheelDelta());
                             return intptr_t(1);
                         }),
            Map::Message(kMessageKeyDown, [](Self&, const MessageArgs& m) { FeedKeyDown(int32_t(m.Key())); return intptr_t(0); }),
            Map::Message(kMessageSysKeyDown,
                         [](Self&, const MessageArgs& m) {
                             // Alt is held for every system key, even when its own press went elsewhere.
                             if (m.Key() != kVirtualKeyAlt)
                                 FeedKeyDown(int32_t(kVirtualKeyAlt));
                             FeedKeyDown(int32_t(m.Key()));
                             return intptr_t(0);
                         }),
            Map::Message(kMessageKeyUp, [](Self&, const MessageArgs& m) { FeedKeyUp(int32_t(m.Key())); return intptr_t(0); }),
            Map::Message(kMessageSysKeyUp, [](Self&, const MessageArgs& m) { FeedKeyUp(int32_t(m.Key())); return intptr_t(0); }),
            Map::Message(kMessageChar,
                         [](Self&, const MessageArgs& m) {
                             // For a character message Key() carries the character code, not a
                             // virtual key, so it goes to Character and not to KeyDown.
                             if (IInputFeed* feed = GetInputFeed())
                                 feed->Character(int32_t(m.Key()));
                             return intptr_t(0);
                         }),
            Map::Message(kMessageSize,
                         [](Self&, const MessageArgs& m) {
                             SetFeedMouseScale(m.Width(), m.Height());
                             return intptr_t(0);
                         }),
            Map::Message(kMessageSetCursor, [](Self&, const MessageArgs&) { return intptr_t(0); }),
        });
    return &map;
}

// Takes x and y in the render window's client coordinates. A press outside that area, or without a
// render window, changes nothing, and since m_Held stays false its release is ignored too.
void cMFCInputTranslator::OnButtonDown(int32_t button, int32_t x, int32_t y)
{
    cRenderWindow* view = GetRenderView();
    UiRect client;
    if (view == nullptr || !view->GetClientRect(client) || !client.Contains(UiPoint{x, y}))
        return;
    m_Held[button] = true;
    // The capture goes to the render window, not to this hidden one: messages reach the translator
    // only by way of the render window's listener list, so the release must be addressed there.
    GetDesktop().SetCapture(view->GetHandle());
    // The position goes in before the key, so that the feed already has the place of the press
    // when the key arrives.
    FeedViewPoint(x, y);
    FeedKeyDown(kButtonKeys[button]);
}

void cMFCInputTranslator::OnButtonUp(int32_t button, int32_t x, int32_t y)
{
    // Lets through only the release of a press that OnButtonDown accepted. There is no test of the
    // position, because with the mouse captured the release may lie outside the client area.
    if (!m_Held[button])
        return;
    m_Held[button] = false;
    FeedViewPoint(x, y);
    FeedKeyUp(kButtonKeys[button]);
    GetDesktop().ReleaseCapture();
}

bool cMFCInputTranslator::MakeWindow()
{
    cMFCApplication* application = GetMFCApplication();
    WindowObject* main = application != nullptr ? application->GetMainWindow() : nullptr;
    // A child window needs an existing parent. On failure the translator stays without a window,
    // and the next Install tries again.
    if (main == nullptr || main->GetHandle() == kNoWindow)
        return false;
    WindowCreation creation;
    creation.className = kFrameworkWindowClass;
    creation.text = kInputTranslatorName;
    creation.style = kStyleChild;
    creation.parent = main->GetHandle();
    if (!Create(creation))
        return false;
    ShowWindow(kShowHide);
    return true;
}

void cMFCInputTranslator::Install()
{
    g_Installed = true;
    if (g_Translator == nullptr)
    {
        g_Translator = new cMFCInputTranslator;
        RegisterAtExit(&DestroyTranslator);
    }
    // The window goes with the main frame; a later frame gets a new one.
    if (g_Translator->GetHandle() == kNoWindow)
        g_Translator->MakeWindow();
    // AddListener ignores a handle it already has, so a repeated Install does not deliver messages
    // twice. The list belongs to one render window, so a replacement window needs Install to run
    // again.
    if (cRenderWindow* view = GetRenderView(); view != nullptr && g_Translator->GetHandle() != kNoWindow)
        view->AddListener(g_Translator->GetHandle());
    // Installing twice keeps one poll.
    GetTimeManager()->RemoveTimers(g_Translator);
    GetTimeManager()->AddTimer(kMouseMoveDomain, kPollFrequency, kPollEveryFrame, g_Translator,
                               &cMFCInputTranslator::PollMouse);
}

void cMFCInputTranslator::Uninstall()
{
    if (g_Translator != nullptr)
        DoUninstall();
    g_Installed = false;
}

// Needs a non-null g_Translator, which both callers check first. The render window may already be
// gone; the timers are removed either way.
void cMFCInputTranslator::DoUninstall()
{
    g_Installed = false;
    if (cRenderWindow* view = GetRenderView())
        view->RemoveListener(g_Translator->GetHandle());
    GetTimeManager()->RemoveTimers(g_Translator);
}

bool cMFCInputTranslator::IsInstalled() { return g_Installed; }

cMFCInputTranslator* cMFCInputTranslator::GetInstance() { return g_Translator; }

void cMFCInputTranslator::PollMouse(float)
{
    cRenderWindow* view = GetRenderView();
    UiRect rect;
    if (view == nullptr || !view->GetWindowRect(rect))
        return;
    const UiPoint cursor = GetDesktop().GetCursorPosition();
    // The render window is made without a border style, so its window rectangle starts where its
    // client area does and the subtraction gives a client point. With the cursor at (500, 300) and
    // the window at (200, 100) that is (300, 200); if the pane sits 40 below the top of the
    // parent's client area, (300, 240) is fed. Nothing is clamped, so a cursor left of or above
    // the window can give negative values.
    const UiPoint at = view->ToBackBuffer({cursor.x - rect.left, cursor.y - rect.top});
    FeedMouse(at.x, at.y);
}
