/*
 * Drives the library's exports and hook procedures with delivered events and checks what comes
 * out. The main test is a table: each case sets the driver's switches in the block, plays its
 * events, then compares the posted messages, chosen fields and the number of events passed on. A
 * second mapping of the same block plays the driver, so values are checked from the other side of
 * the block. Further tests cover negative codes, repeated and failed installs, detaching, a block
 * that cannot be mapped and a child process sharing the block.
 */
#include "Hook/HookSharedState.h"
#include "Hook/Library.h"
#include "Hook/Pivtel.h"

#include "Platform/Hooks/HookHost.h"
#include "Platform/Hooks/PostedMessages.h"
#include "Platform/Hooks/Process.h"
#include "Platform/Hooks/SharedMemory.h"
#include "Platform/Hooks/Windows.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

namespace
{
using Pivtel::SharedField;
using Platform::HookKind;
using Platform::WindowHandle;

// Only its address is used, as the argument that ModuleOf turns into a module.
const int gModuleMarker = 0;

// The windows of the desktop every case runs on.
enum W
{
    // Being 0, this is also the default in Event, Post and FieldValue, where it means that no
    // window was given.
    None,
    Driver,
    DriverChild,
    DriverGrandchild,
    Trv,
    Other,
    Edit,
    HScroll,
    VScroll,
    DisabledHScroll,
    SizeBox,
    LegoScroll,
    OpusH,
    OpusV,
    DocPane,
    DocScroll,
    JsScroll,
    MsoBar,
    Dropdown,
    Dialog,
    // Has to stay last: it sizes Handles and ends the check loop in MakeDesktop.
    WindowCount
};

struct Event
{
    enum Kind
    {
        // The order matters: Play uses the mouse kinds, Move to NonClientButtonUp with values 2 to
        // 5, as indexes into its message array.
        KeyDown,
        KeyUp,
        Move,
        NonClientMove,
        ButtonUp,
        NonClientButtonUp,
        KeyboardActivation,
        MouseActivation,
    } What;
    std::uint32_t Key = 0;
    W Window = None;
    std::int32_t HitTest = 0;
    W UnderCursor = None; // the cursor is put in the middle of this window (default: of Window)
};

// This and the helpers below fill Event by position, in the order What, Key, Window, HitTest,
// UnderCursor, so reordering those members would break them.
Event Down(std::uint32_t key)
{
    return {Event::KeyDown, key};
}
Event Up(std::uint32_t key)
{
    return {Event::KeyUp, key};
}
// Giving a second window makes the event's window differ from the one under the cursor, the
// situation in which the library may choose another pointer window.
Event MoveOn(W window, W underCursor = None)
{
    return {Event::Move, 0, window, 0, underCursor};
}
Event NcMoveOn(W window, std::int32_t hit)
{
    return {Event::NonClientMove, 0, window, hit};
}
Event ReleaseOn(W window)
{
    return {Event::ButtonUp, 0, window};
}
Event NcReleaseOn(W window)
{
    return {Event::NonClientButtonUp, 0, window};
}
Event Activate(W window, bool byMouse)
{
    return {byMouse ? Event::MouseActivation : Event::KeyboardActivation, 0, window};
}

// An expected message. It names windows by W because the table is written without knowing the
// handles, which exist only once MakeDesktop has run; the test translates them.
struct Post
{
    W To;
    std::uint32_t Message;
    std::uintptr_t WParam;
    std::intptr_t LParam;
    W LParamWindow = None; // lParam is this window's handle
};

// What the driver would have written to the block before the events. Members a case leaves out
// stay 0, which means switched off.
struct Switches
{
    std::uint32_t InputReportMode = 0;
    std::uint32_t CtrlTapReport = 0;
    std::uint32_t ScrollBarWatch = 0;
    std::uint32_t DocumentScrollBarWatch = 0;
    std::uint32_t ScrollBarEntered = 0;
    // Leaves the driver window field at 0, to show that reports are then dropped.
    bool NoDriverWindow = false;
};

// An expected field after the last event. When Window is given, its handle is compared and Value
// is ignored.
struct FieldValue
{
    SharedField Field;
    std::uint32_t Value;
    W Window = None; // the value is this window's handle
};

// Posts has to match everything posted, in order, so an empty list demands silence. Fields names
// only the values worth checking; others may hold anything.
struct Case
{
    const char* Name;
    Switches On;
    std::vector<Event> Events;
    std::vector<Post> Posts;
    std::vector<FieldValue> Fields;
};

// Repeated here because the library's own key constants are local to its source file.
constexpr std::uint32_t kShift = 0x10, kCtrl = 0x11, kAlt = 0x12, kArrowLeft = 0x25, kArrowDown = 0x28, kLetterA = 0x41,
                        kF11 = 0x7A, kF12 = 0x7B, kInputMethod = 0xE5;
constexpr std::uint32_t kReport = Pivtel::kMessageInputReport;
constexpr std::uint32_t kScroll = Pivtel::kMessageScrollBar;
const Post kReported{Driver, kReport, 0, 0};
const Post kEnteredBar{Driver, kScroll, 0, 1};
const Post kLeftBar{Driver, kScroll, 0, 0};

// The cases share one installation of the hooks, but each starts from a cleared block, so their
// order does not matter and a new one can go anywhere.
const std::vector<Case>& Cases()
{
    // Two traces show how to count. "Input report mode 1" plays twelve events for four reports:
    // bit 0 silences both arrow events, the letter reports on press and release, Shift and Alt
    // report on press only, and Ctrl and the input-method key never do. In "Moves while a scroll
    // bar is entered" the move over the bar is silent, and both moves over the edit window report
    // leaving, because ScrollBarEntered stays 1 throughout.
    static const std::vector<Case> cases = {
        {"Ctrl tap",
         {.CtrlTapReport = 1},
         {Down(kCtrl), Up(kCtrl)},
         {{Driver, Pivtel::kMessageCtrlTap, 0, 0}},
         {{SharedField::CtrlOnly, 0}}},
        {"Ctrl tap not asked for", {}, {Down(kCtrl), Up(kCtrl)}, {}, {}},
        {"Ctrl with Shift",
         {.CtrlTapReport = 1},
         {Down(kCtrl), Down(kShift), Up(kShift), Up(kCtrl)},
         {},
         {{SharedField::ShiftHeld, 0}, {SharedField::CtrlOnly, 0}}},
        {"Ctrl held is Ctrl only", {}, {Down(kCtrl)}, {}, {{SharedField::CtrlOnly, 1}}},
        {"Ctrl leaves an entered scroll bar", {.ScrollBarEntered = 1}, {Down(kCtrl)}, {kLeftBar}, {}},
        {"Alt Shift F12 once",
         {},
         {Down(kAlt), Down(kShift), Down(kF12), Down(kF12), Up(kF12)},
         {{Driver, Pivtel::kMessageCommand, Pivtel::kCommandSnap, 0}},
         {{SharedField::AltHeld, 0}, {SharedField::ShiftHeld, 0}}},
        {"Alt Shift F11",
         {},
         {Down(kShift), Down(kAlt), Down(kF11)},
         {{Driver, Pivtel::kMessageCommand, Pivtel::kCommandSnap, 0}},
         {{SharedField::AltHeld, 0}, {SharedField::ShiftHeld, 0}}},
        {"F12 with Alt alone",
         {},
         {Down(kAlt), Down(kF12)},
         {},
         {{SharedField::AltHeld, 1}, {SharedField::ShiftHeld, 0}}},
        {"F12 released under Alt Shift", {}, {Down(kAlt), Down(kShift), Up(kF12)}, {}, {{SharedField::AltHeld, 1}}},
        {"Input report mode 1",
         {.InputReportMode = 1},
         {Down(kArrowLeft), Up(kArrowLeft), Down(kLetterA), Up(kLetterA), Down(kShift), Up(kShift), Down(kAlt),
          Up(kAlt), Down(kCtrl), Up(kCtrl), Down(kInputMethod), Up(kInputMethod)},
         {kReported, kReported, kReported, kReported},
         {{SharedField::ShiftHeld, 0}, {SharedField::AltHeld, 0}}},
        {"Input report mode 2",
         {.InputReportMode = 2},
         {Down(kArrowLeft), Up(kArrowLeft), Down(kArrowDown), Down(kCtrl), Up(kCtrl), Down(kInputMethod)},
         {kReported, kReported, kReported},
         {}},
        {"Release on the driver's child and grandchild",
         {.InputReportMode = 1},
         {ReleaseOn(DriverChild), ReleaseOn(DriverGrandchild), NcReleaseOn(DriverChild)},
         {},
         {}},
        {"Release elsewhere",
         {.InputReportMode = 1},
         {ReleaseOn(Edit), NcReleaseOn(Other)},
         {kReported, kReported},
         {}},
        {"Release not asked for", {}, {ReleaseOn(Edit)}, {}, {}},
        {"No driver window yet",
         {.InputReportMode = 2, .NoDriverWindow = true},
         {Down(kLetterA), ReleaseOn(Edit)},
         {},
         {}},
        {"Enter a horizontal scroll bar",
         {.ScrollBarWatch = 1},
         {MoveOn(HScroll)},
         {kEnteredBar},
         {{SharedField::PointerWindow, 0, HScroll}, {SharedField::InNonClientArea, 0}}},
        {"Vertical, disabled and size-box bars",
         {.ScrollBarWatch = 1},
         {MoveOn(VScroll), MoveOn(DisabledHScroll), MoveOn(SizeBox), MoveOn(OpusV)},
         {},
         {}},
        {"Other scroll-bar classes",
         {.ScrollBarWatch = 1},
         {MoveOn(LegoScroll), MoveOn(OpusH)},
         {kEnteredBar, kEnteredBar},
         {}},
        {"Moves while a scroll bar is entered",
         {.ScrollBarWatch = 1, .ScrollBarEntered = 1},
         {MoveOn(HScroll), MoveOn(Edit), MoveOn(Edit)},
         {kLeftBar, kLeftBar},
         {{SharedField::PointerWindow, 0, Edit}}},
        {"Ctrl held over a scroll bar", {.ScrollBarWatch = 1}, {Down(kCtrl), MoveOn(HScroll)}, {}, {}},
        {"Scroll bars not watched",
         {.ScrollBarEntered = 1},
         {MoveOn(HScroll), MoveOn(Edit)},
         {},
         {{SharedField::PointerWindow, 0, Edit}}},
        {"Document pane rule", {.DocumentScrollBarWatch = 1}, {MoveOn(HScroll), MoveOn(DocScroll)}, {kEnteredBar}, {}},
        {"Document pane rule while entered",
         {.DocumentScrollBarWatch = 1, .ScrollBarEntered = 1},
         {MoveOn(DocScroll), MoveOn(Edit)},
         {kLeftBar},
         {}},
        {"Non-client horizontal bar",
         {.ScrollBarWatch = 1},
         {NcMoveOn(Other, Platform::kHitHorizontalScrollBar)},
         {kEnteredBar},
         {{SharedField::PointerWindow, 0, Other}, {SharedField::InNonClientArea, 0}}},
        {"Non-client caption while entered",
         {.ScrollBarWatch = 1, .ScrollBarEntered = 1},
         {NcMoveOn(Other, 2)},
         {kLeftBar},
         {{SharedField::InNonClientArea, 1}}},
        {"Non-client vertical bar",
         {.ScrollBarWatch = 1},
         {NcMoveOn(Other, Platform::kHitVerticalScrollBar)},
         {},
         {{SharedField::InNonClientArea, 0}}},
        {"Non-client bar with Ctrl held",
         {.ScrollBarWatch = 1},
         {Down(kCtrl), NcMoveOn(Other, Platform::kHitHorizontalScrollBar)},
         {},
         {}},
        {"Non-client bar of a disabled window",
         {.ScrollBarWatch = 1},
         {NcMoveOn(DisabledHScroll, Platform::kHitHorizontalScrollBar)},
         {},
         {{SharedField::PointerWindow, 0, DisabledHScroll}, {SharedField::InNonClientArea, 1}}},
        {"Non-client bar not watched",
         {.ScrollBarEntered = 1},
         {NcMoveOn(Other, Platform::kHitHorizontalScrollBar)},
         {},
         {{SharedField::InNonClientArea, 0}}},
        {"Client move after non-client",
         {},
         {NcMoveOn(Other, 2), MoveOn(Edit)},
         {},
         {{SharedField::InNonClientArea, 0}}},
        {"Pointer window follows a JS scroll bar",
         {.ScrollBarWatch = 1},
         {MoveOn(Edit, JsScroll)},
         {kEnteredBar},
         {{SharedField::PointerWindow, 0, JsScroll}}},
        {"Office command bar",
         {.ScrollBarWatch = 1, .ScrollBarEntered = 1},
         {MoveOn(MsoBar, Dropdown)},
         {kLeftBar},
         {{SharedField::PointerWindow, 0, Dropdown}}},
        {"Office command bar keeps itself over a JS bar",
         {.ScrollBarWatch = 1},
         {MoveOn(MsoBar, JsScroll)},
         {},
         {{SharedField::PointerWindow, 0, MsoBar}}},
        {"Keyboard activation", {}, {Activate(Dialog, false)}, {{Trv, Pivtel::kMessageActivation, 0, 0, Dialog}}, {}},
        {"Mouse activation", {}, {Activate(Dialog, true)}, {}, {}},
    };
    return cases;
}

std::vector<int> gPassedOn; // the codes that reached the hooks behind the library's

// Ends its chain: it notes the code and calls no further hook.
std::intptr_t Recorder(int code, std::uintptr_t, std::intptr_t)
{
    gPassedOn.push_back(code);
    return 0;
}

// Stands for one process that has loaded the library, beside the driver's own view of the block.
class Hookers : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // The hook host, the windows and the posted messages are shared by all tests in the
        // process, so leftovers are cleared before the library attaches.
        Platform::ResetHookHost();
        Platform::ResetWindows();
        Platform::TakePostedMessages();
        gPassedOn.clear();
        ASSERT_TRUE(Pivtel::ProcessAttach(Platform::ModuleOf(&gModuleMarker)));
        // Opens the same name with the same size as the library did, so DriverView and the
        // library's view reach the same bytes.
        ASSERT_TRUE(DriverMapping.Open(Pivtel::kSharedBlockName, Pivtel::kSharedBlockSize));
        DriverView = Pivtel::HookSharedState(DriverMapping.Data());
    }

    void TearDown() override
    {
        // Detaching comes before the host is reset, so the library removes its hooks while the
        // host still knows them. A test that has already detached reaches this too; the handles
        // are then 0 and nothing is removed twice.
        Pivtel::ProcessDetach();
        Platform::ResetHookHost();
        Platform::ResetWindows();
        Platform::TakePostedMessages();
    }

    // The rectangles matter as much as the classes: Play puts the cursor in the middle of a
    // window, and the document pane rule looks at the window just above a bar.
    void MakeDesktop()
    {
        using Platform::CreateWindow;
        Handles[None] = 0;
        Handles[Driver] = CreateWindow("QvDriverFrame", 0, 0, {0, 0, 400, 300});
        Handles[DriverChild] = CreateWindow("Button", 0, Handles[Driver], {10, 10, 100, 100});
        Handles[DriverGrandchild] = CreateWindow("Static", 0, Handles[DriverChild], {20, 20, 50, 50});
        // Kept apart from the Driver window so that a case shows which one a message went to:
        // activation reports go here, the others to the handle in the block.
        Handles[Trv] = CreateWindow(Pivtel::kDriverWindowClass, 0, 0, {0, 2000, 10, 2010});
        Handles[Other] = CreateWindow("Notepad", 0, 0, {500, 0, 900, 400});
        Handles[Edit] = CreateWindow("Edit", 0, Handles[Other], {500, 0, 900, 380});
        // Its upper neighbour is the edit window, which ends at 380, so this bar fails the
        // document pane rule.
        Handles[HScroll] = CreateWindow("ScrollBar", 0, Handles[Other], {500, 380, 900, 400});
        Handles[VScroll] = CreateWindow("ScrollBar", 0x1, Handles[Other], {880, 0, 900, 380});
        Handles[DisabledHScroll] = CreateWindow("SCROLLBAR", Platform::kWindowStyleDisabled, 0, {0, 400, 400, 420});
        Handles[SizeBox] = CreateWindow("ScrollBar", 0x8, 0, {0, 420, 20, 440});
        // Lower case on purpose, as with "opusrsb" below: the library has to match these classes
        // without regard to case.
        Handles[LegoScroll] = CreateWindow("lego.scrollbar", 0, 0, {0, 440, 400, 460});
        Handles[OpusH] = CreateWindow("opusrsb", 0, 0, {0, 460, 400, 480});
        Handles[OpusV] = CreateWindow("OpusRSB", 0x20, 0, {0, 480, 400, 500});
        Handles[DocPane] = CreateWindow("_WwG", 0, 0, {1000, 0, 1400, 300});
        // Touches the bottom edge of the pane at 300, so the library's probe at (1200, 299) lands
        // in "_WwG".
        Handles[DocScroll] = CreateWindow("ScrollBar", 0, 0, {1000, 300, 1400, 320});
        Handles[JsScroll] = CreateWindow("JSScrollBar", 0, 0, {0, 600, 400, 620});
        Handles[MsoBar] = CreateWindow("MsoCommandBar", 0, 0, {0, 700, 400, 730});
        Handles[Dropdown] = CreateWindow("OfficeDropdown", 0, 0, {0, 800, 200, 900});
        Handles[Dialog] = CreateWindow("#32770", 0, 0, {1500, 0, 1700, 200});
        // Starts after None, whose handle is meant to be 0.
        for (int w = Driver; w < WindowCount; ++w)
            ASSERT_NE(Handles[w], 0u);
    }

    void Play(const Event& event)
    {
        // Gives the middle of a window: HScroll, from (500, 380) to (900, 400), gives (700, 390).
        const auto point = [&](W window) {
            Platform::ScreenRect rect;
            Platform::GetWindowScreenRect(Handles[window], rect);
            return Platform::ScreenPoint{(rect.Left + rect.Right) / 2, (rect.Top + rect.Bottom) / 2};
        };
        switch (event.What)
        {
        case Event::KeyDown:
        case Event::KeyUp:
            Platform::DeliverKeyEvent(event.Key, event.What == Event::KeyUp);
            return;
        case Event::KeyboardActivation:
        case Event::MouseActivation:
            // The first member says whether the mouse caused the activation, which decides whether
            // the library reports it. The library does not read the second.
            Platform::DeliverActivation(Handles[event.Window], {event.What == Event::MouseActivation, Handles[Other]});
            return;
        default:
            break;
        }
        Platform::MouseEventRecord record;
        record.Point = point(event.UnderCursor != None ? event.UnderCursor : event.Window);
        record.Window = Handles[event.Window];
        record.HitTestCode = event.HitTest;
        // Set before delivery because the library asks for the cursor position itself and does not
        // use the point in the record.
        Platform::SetCursorPosition(record.Point);
        // Indexed by Event::Kind. The two zeros stand in for KeyDown and KeyUp, which have
        // returned above, as have the activation kinds, whose values would lie beyond the end.
        const std::uint32_t messages[] = {0,
                                          0,
                                          Platform::kMessageMouseMove,
                                          Platform::kMessageNonClientMouseMove,
                                          Platform::kMessageLeftButtonUp,
                                          Platform::kMessageNonClientLeftButtonUp};
        Platform::DeliverMouseEvent(messages[event.What], record);
    }

    // Also wipes the driver's window handle, so that has to be stored again afterwards.
    void ClearBlock() { std::memset(DriverMapping.Data(), 0, Pivtel::kSharedBlockSize); }

    // As the first member it is in force before SetUp opens the block by name, and it is destroyed
    // after DriverMapping.
    Platform::PrivateSharedMemoryNames Names{Pivtel::kSharedBlockName};
    Platform::SharedMemory DriverMapping;
    // Points into DriverMapping, so it is usable only while that stays open.
    Pivtel::HookSharedState DriverView;
    std::array<WindowHandle, WindowCount> Handles{};
};

TEST_F(Hookers, EventSequencesGiveTheirMessagesAndFields)
{
    MakeDesktop();
    // Hooks installed earlier sit behind the library's and must see every event.
    const Platform::ModuleHandle module = Platform::ModuleOf(&gModuleMarker);
    Platform::InstallHook(HookKind::Keyboard, Recorder, module);
    Platform::InstallHook(HookKind::Mouse, Recorder, module);
    Platform::InstallHook(HookKind::Activation, Recorder, module);
    ASSERT_EQ(InstallHookers(), 1);
    ASSERT_EQ(SetSnapToButton(), 1);

    for (const Case& c : Cases())
    {
        SCOPED_TRACE(c.Name);
        // Removes what the previous case left behind; "Ctrl held is Ctrl only", for one, ends with
        // CtrlOnly still 1.
        ClearBlock();
        DriverView.Store(SharedField::DriverWindow, c.On.NoDriverWindow ? 0 : Handles[Driver]);
        DriverView.Store(SharedField::InputReportMode, c.On.InputReportMode);
        DriverView.Store(SharedField::CtrlTapReport, c.On.CtrlTapReport);
        DriverView.Store(SharedField::ScrollBarWatch, c.On.ScrollBarWatch);
        DriverView.Store(SharedField::DocumentScrollBarWatch, c.On.DocumentScrollBarWatch);
        DriverView.Store(SharedField::ScrollBarEntered, c.On.ScrollBarEntered);
        // Drops whatever is pending, so that the comparison below sees only this case's messages.
        Platform::TakePostedMessages();
        gPassedOn.clear();

        for (const Event& event : c.Events)
            Play(event);

        // Replaces window names by the handles of this run; lParam becomes a handle only where the
        // case names a window for it.
        std::vector<Platform::PostedMessage> expected;
        for (const Post& post : c.Posts)
            expected.push_back(
                {Handles[post.To], post.Message, post.WParam,
                 post.LParamWindow != None ? static_cast<std::intptr_t>(Handles[post.LParamWindow]) : post.LParam});
        EXPECT_EQ(Platform::TakePostedMessages(), expected);
        for (const FieldValue& field : c.Fields)
            EXPECT_EQ(DriverView.Load(field.Field), field.Window != None ? Handles[field.Window] : field.Value)
                << "field at offset " << static_cast<std::uint32_t>(field.Field);
        // One code per event shows that none was swallowed or passed on twice, including events
        // that led to a report.
        EXPECT_EQ(gPassedOn.size(), c.Events.size()) << "every event is passed on";
    }
}

TEST_F(Hookers, NegativeCodesArePassedOnUntouched)
{
    MakeDesktop();
    const Platform::ModuleHandle module = Platform::ModuleOf(&gModuleMarker);
    Platform::InstallHook(HookKind::Keyboard, Recorder, module);
    Platform::InstallHook(HookKind::Mouse, Recorder, module);
    ASSERT_EQ(InstallHookers(), 1);
    DriverView.Store(SharedField::DriverWindow, Handles[Driver]);
    // With this mode a handled press of Shift would post a report, so the silence below shows that
    // the event was skipped, not merely switched off.
    DriverView.Store(SharedField::InputReportMode, 2);
    DriverView.Store(SharedField::ScrollBarWatch, 1);

    Platform::DeliverKeyEvent(kShift, false, -1);
    Platform::DeliverMouseEvent(Platform::kMessageMouseMove, {{0, 0}, Handles[HScroll], 0, 0}, -2);
    EXPECT_TRUE(Platform::TakePostedMessages().empty());
    EXPECT_EQ(DriverView.Load(SharedField::ShiftHeld), 0u);
    EXPECT_EQ(DriverView.Load(SharedField::PointerWindow), 0u);
    ASSERT_EQ(gPassedOn.size(), 2u);
    // Different codes show that each event arrived with its own code unchanged, the key event
    // first.
    EXPECT_EQ(gPassedOn, (std::vector<int>{-1, -2}));
}

TEST_F(Hookers, ActivationReportIsDroppedWithoutADriverClassWindow)
{
    // MakeDesktop is not called, so no window of the driver's class exists and the lookup finds
    // nothing.
    const WindowHandle dialog = Platform::CreateWindow("#32770", 0, 0, {});
    ASSERT_EQ(SetSnapToButton(), 1);
    // Marked as not caused by the mouse, so that the filter for mouse activations cannot be the
    // reason for the silence.
    Platform::DeliverActivation(dialog, {false, 0});
    EXPECT_TRUE(Platform::TakePostedMessages().empty());
}

TEST_F(Hookers, InstallingTwiceInstallsEachHookOnce)
{
    EXPECT_EQ(InstallHookers(), 1);
    EXPECT_EQ(InstallHookers(), 1);
    EXPECT_EQ(SetSnapToButton(), 1);
    EXPECT_EQ(SetSnapToButton(), 1);
    EXPECT_EQ(Platform::InstalledHookCount(HookKind::Mouse), 1u);
    EXPECT_EQ(Platform::InstalledHookCount(HookKind::Keyboard), 1u);
    EXPECT_EQ(Platform::InstalledHookCount(HookKind::Activation), 1u);

    // Takes out the activation hook alone, which the mouse hook count below confirms.
    CancelSnapToButton();
    EXPECT_EQ(Platform::InstalledHookCount(HookKind::Activation), 0u);
    EXPECT_EQ(Platform::InstalledHookCount(HookKind::Mouse), 1u);
    EXPECT_EQ(SetSnapToButton(), 1);
    // Unlike the cancel call, this removes all three hooks, including the activation hook
    // installed again just before.
    UninstallHookers();
    for (HookKind kind : {HookKind::Mouse, HookKind::Keyboard, HookKind::Activation})
        EXPECT_EQ(Platform::InstalledHookCount(kind), 0u);
    EXPECT_EQ(InstallHookers(), 1) << "the handles were forgotten, so the hooks go in again";
    EXPECT_EQ(Platform::InstalledHookCount(HookKind::Mouse), 1u);
}

TEST_F(Hookers, InstallFailuresLeaveNoHalfInstalledHooks)
{
    // The mouse hook goes in before the keyboard hook, so a failing keyboard hook is the case that
    // needs an installed hook to be taken back.
    Platform::SetHookInstallFailure(HookKind::Keyboard, true);
    EXPECT_EQ(InstallHookers(), 0);
    EXPECT_EQ(Platform::InstalledHookCount(HookKind::Mouse), 0u) << "the mouse hook is removed again";
    EXPECT_EQ(Platform::InstalledHookCount(HookKind::Keyboard), 0u);
    Platform::SetHookInstallFailure(HookKind::Keyboard, false);
    EXPECT_EQ(InstallHookers(), 1);
    EXPECT_EQ(Platform::InstalledHookCount(HookKind::Mouse), 1u);
    UninstallHookers();

    // Here the first step fails, so the keyboard hook is never attempted and there is nothing to
    // take back.
    Platform::SetHookInstallFailure(HookKind::Mouse, true);
    EXPECT_EQ(InstallHookers(), 0);
    EXPECT_EQ(Platform::InstalledHookCount(HookKind::Keyboard), 0u);
    Platform::SetHookInstallFailure(HookKind::Mouse, false);

    Platform::SetHookInstallFailure(HookKind::Activation, true);
    EXPECT_EQ(SetSnapToButton(), 1) << "the activation hook reports success regardless";
    EXPECT_EQ(Platform::InstalledHookCount(HookKind::Activation), 0u);
    Platform::SetHookInstallFailure(HookKind::Activation, false);
    // The failed attempt left the stored handle at 0, which is why the same call now installs the
    // hook.
    EXPECT_EQ(SetSnapToButton(), 1);
    EXPECT_EQ(Platform::InstalledHookCount(HookKind::Activation), 1u);
}

TEST_F(Hookers, DetachRemovesTheHooksAndUnmapsTheBlock)
{
    ASSERT_EQ(InstallHookers(), 1);
    ASSERT_EQ(SetSnapToButton(), 1);
    DriverView.Store(SharedField::CtrlTapReport, 9);
    // A value written through the driver's mapping is read through the library's, which shows that
    // both reach the same block before one of them goes away.
    ASSERT_EQ(Pivtel::SharedState().Load(SharedField::CtrlTapReport), 9u);
    Pivtel::ProcessDetach();
    for (HookKind kind : {HookKind::Mouse, HookKind::Keyboard, HookKind::Activation})
        EXPECT_EQ(Platform::InstalledHookCount(kind), 0u);
    EXPECT_FALSE(Pivtel::SharedState().IsMapped());
    // Both exports fail because the view is now unmapped, though nothing prevents the hooks
    // themselves from being installed.
    EXPECT_EQ(InstallHookers(), 0);
    EXPECT_EQ(SetSnapToButton(), 0);
    EXPECT_EQ(DriverView.Load(SharedField::CtrlTapReport), 9u) << "the block outlives a detaching copy";
}

// Does not use the fixture, whose SetUp requires a successful attach.
TEST(HookersWithoutBlock, ExportsDoNothingAndFailWhenTheBlockCannotBeMapped)
{
    Platform::ResetHookHost();
    // The second argument is a name under which the block cannot be opened, so the attach below
    // has to fail.
    Platform::PrivateSharedMemoryNames names(Pivtel::kSharedBlockName, "/not/a/name");
    EXPECT_FALSE(Pivtel::ProcessAttach(Platform::ModuleOf(&gModuleMarker)));
    EXPECT_EQ(InstallHookers(), 0);
    EXPECT_EQ(SetSnapToButton(), 0);
    // With no hooks installed these two have nothing to do; they are called to show that this
    // causes no trouble, and the same goes for the detach at the end.
    UninstallHookers();
    CancelSnapToButton();
    for (HookKind kind : {HookKind::Mouse, HookKind::Keyboard, HookKind::Activation})
        EXPECT_EQ(Platform::InstalledHookCount(kind), 0u);
    Pivtel::ProcessDetach();
}

// What the parent tells the child: the handle it should find in the shared block.
struct SecondProcess
{
    WindowHandle Driver;
};

// Another process loading the library: its own mapping of the block, its own hooks.
int SecondProcessPressesAltAndShift(void* context)
{
    const auto& work = *static_cast<SecondProcess*>(context);
    Pivtel::ProcessDetach(); // the parent's copy, inherited
    Platform::ResetHookHost();
    Platform::TakePostedMessages();
    // Each failing step returns its own number, which reaches the parent as the child's result and
    // tells which step went wrong.
    if (!Pivtel::ProcessAttach(Platform::ModuleOf(&gModuleMarker)) || InstallHookers() != 1)
        return 1;
    if (Pivtel::SharedState().Load(SharedField::DriverWindow) != work.Driver)
        return 2;
    Platform::DeliverKeyEvent(kAlt, false);
    Platform::DeliverKeyEvent(kShift, false);
    // The parent set mode 1, in which a press of Alt and a press of Shift each post one report, so
    // two are due.
    if (Platform::TakePostedMessages().size() != 2)
        return 3;
    Pivtel::ProcessDetach();
    return 0;
}

TEST_F(Hookers, TwoProcessesSeeEachOthersWrites)
{
    MakeDesktop();
    DriverView.Store(SharedField::DriverWindow, Handles[Driver]);
    DriverView.Store(SharedField::InputReportMode, 1);
    // Lives until the child has finished, as RunChildProcess is given only its address.
    SecondProcess work{Handles[Driver]};
    ASSERT_EQ(Platform::RunChildProcess(SecondProcessPressesAltAndShift, &work), 0);
    // The child pressed both keys without releasing them, so the two fields stay 1 after it has
    // detached. One is read through the library's view and one through the driver's.
    EXPECT_EQ(Pivtel::SharedState().Load(SharedField::AltHeld), 1u);
    EXPECT_EQ(DriverView.Load(SharedField::ShiftHeld), 1u);
    EXPECT_TRUE(Platform::SharedMemoryExists(Pivtel::kSharedBlockName)) << "the second process left the block alone";
}
} // namespace
