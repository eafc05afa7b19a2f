/*
 * Checks message maps, command routing, layout, the message pump and the life of an application
 * against a simulated desktop. Small frames, a pane, an editor and applications record what
 * reaches them, and the tests compare those records with the expected order and values. A message
 * goes through the map of the most derived class first and then through the maps chained behind
 * it, while a command may go on from the frame to further targets. The pump tests script the
 * waiting for input or post a quit message, so that Run() comes to an end.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Platform/Ui/Framework.h"
#include "Platform/Ui/ModalHost.h"
#include "UiTestSupport.h"

using namespace Platform;

namespace
{
// Both frame classes answer kAsk, with different results, while only BaseFrame answers kBaseOnly.
// This tells an overriding entry from an inherited one.
constexpr uint32_t kAsk = kMessageUser + 1;
constexpr uint32_t kBaseOnly = kMessageUser + 2;

class BaseFrame : public FrameWindow
{
  public:
    static const MessageMapBase* ThisMessageMap()
    {
        using Map = MessageMap<BaseFrame>;
        // Chained to the FrameWindow map, so messages without an entry here keep the frame's own
        // handling.
        static const Map map(FrameWindow::ThisMessageMap(),
                             {
                                 Map::Message(kAsk, [](BaseFrame&, const MessageArgs&) { return intptr_t(1); }),
                                 Map::Message(kBaseOnly,
                                              [](BaseFrame& self, const MessageArgs& m) {
                                                  self.seenWParam = m.wParam;
                                                  return intptr_t(2);
                                              }),
                                 Map::Message(kMessageSize,
                                              [](BaseFrame& self, const MessageArgs& m) {
                                                  // Notes the client width, then calls OnSize()
                                                  // itself, because an entry here wins over the maps
                                                  // behind it and would otherwise swallow the message.
                                                  self.sizes.push_back(m.Width());
                                                  self.OnSize(m.SizeType(), m.Width(), m.Height());
                                                  return intptr_t(0);
                                              }),
                                 Map::Command(100, [](BaseFrame& self, uint32_t) { ++self.runs; }),
                                 Map::Update(100,
                                             [](BaseFrame&, CommandUpdate& update) {
                                                 // Refuses the command and checks it, two values that
                                                 // differ from the defaults, so a test can see that
                                                 // this handler was asked.
                                                 update.Enable(false);
                                                 update.SetCheck(1);
                                             }),
                                 Map::Command(101, [](BaseFrame& self, uint32_t) { ++self.runs; }),
                                 Map::CommandRange(200, 209, [](BaseFrame& self, uint32_t id) { self.lastId = id; }),
                             });
        return &map;
    }
    const MessageMapBase* GetMessageMap() const override { return ThisMessageMap(); }

    // Records the message before deciding, so a swallowed one is listed too. Returning true ends
    // its way here, and it is not dispatched.
    bool PreTranslateMessage(QueuedMessage& message) override
    {
        preTranslated.push_back(message.message);
        return message.message == swallow;
    }

    std::vector<int32_t> sizes;
    std::vector<uint32_t> preTranslated;
    // No test posts kMessageNull, so nothing is swallowed until a test sets another value.
    uint32_t swallow = kMessageNull;
    uintptr_t seenWParam = 0;
    // Commands 100 and 101 share this counter.
    int runs = 0;
    uint32_t lastId = 0;
};

class DerivedFrame : public BaseFrame
{
  public:
    static const MessageMapBase* ThisMessageMap()
    {
        using Map = MessageMap<DerivedFrame>;
        // Chained to the BaseFrame map rather than straight to FrameWindow, which keeps kBaseOnly
        // and the commands reachable.
        static const Map map(BaseFrame::ThisMessageMap(),
                             {
                                 Map::Message(kAsk, [](DerivedFrame&, const MessageArgs&) { return intptr_t(10); }),
                                 // Closing asks first; handlers reach the default handling with Default().
                                 Map::Message(kMessageClose,
                                              [](DerivedFrame& self, const MessageArgs&) {
                                                  // Returning 0 counts as handled and leaves the
                                                  // window alive; Default() passes the same message on
                                                  // to the handling that destroys it.
                                                  return self.mayClose ? self.Default() : intptr_t(0);
                                              }),
                             });
        return &map;
    }
    const MessageMapBase* GetMessageMap() const override { return ThisMessageMap(); }

    bool mayClose = false;
};

// A command target outside the window tree, reached through the frame's routing.
class Editor : public CommandTarget
{
  public:
    static const RuntimeClass* ThisRuntimeClass()
    {
        // The record links to the CommandTarget record, which is what IsKindOf() climbs. The
        // factory returns a new object that the caller has to delete.
        static const RuntimeClass record{"Editor", kNoSchema, [] { return static_cast<CommandTarget*>(new Editor); },
                                         CommandTarget::ThisRuntimeClass()};
        return &record;
    }
    const RuntimeClass* GetRuntimeClass() const override { return ThisRuntimeClass(); }

    static const MessageMapBase* ThisMessageMap()
    {
        using Map = MessageMap<Editor>;
        // The empty update handler is deliberate: it claims the command without changing its
        // state, so the defaults of enabled and unchecked must survive.
        static const Map map(CommandTarget::ThisMessageMap(),
                             {
                                 Map::Command(40106, [](Editor& self, uint32_t) { self.shown = !self.shown; }),
                                 Map::Update(40106, [](Editor&, CommandUpdate&) {}),
                             });
        return &map;
    }
    const MessageMapBase* GetMessageMap() const override { return ThisMessageMap(); }
    bool shown = false;
};

// Extends command routing beyond the window classes: the frame's own maps get the first chance,
// then the targets in list order, and the first one that handles the command ends the search.
class RoutingFrame : public DerivedFrame
{
  public:
    bool OnCommandMessage(uint32_t id, int32_t code, CommandUpdate* update) override
    {
        // Update requests come through here as well, with update set, so running a command and
        // asking for its state follow the same route.
        if (DerivedFrame::OnCommandMessage(id, code, update))
            return true;
        for (CommandTarget* target : targets)
        {
            if (target->OnCommandMessage(id, code, update))
                return true;
        }
        return false;
    }
    // Not owned. A target has to stay alive as long as commands can reach the frame.
    std::vector<CommandTarget*> targets;
};

class Framework_ : public UiTest::DesktopTest
{
};

// Returns false for every message, so it only watches and the walk goes on to its parent.
class Pane : public WindowObject
{
  public:
    bool PreTranslateMessage(QueuedMessage& message) override
    {
        seen.push_back(message.message);
        return false;
    }
    std::vector<uint32_t> seen;
};
} // namespace

TEST_F(Framework_, MessageMapsDispatchThroughTheClassChain)
{
    DerivedFrame frame;
    ASSERT_TRUE(frame.CreateFrame("Frame", kStyleOverlappedWindow | kStyleVisible, {0, 0, 400, 300}));
    EXPECT_EQ(WindowObject::FromHandle(frame.GetHandle()), &frame);
    // Both maps have an entry for kAsk, and the search starts at the derived one, so 10 comes back
    // and not 1.
    EXPECT_EQ(frame.SendMessage(kAsk), 10) << "the derived entry wins";
    EXPECT_EQ(frame.SendMessage(kBaseOnly, 5), 2) << "the base entry is still reached";
    EXPECT_EQ(frame.seenWParam, 5u);
    // 400 less 12 for the two side borders. The list has one entry, so creation sends exactly one
    // size message.
    EXPECT_EQ(frame.sizes, (std::vector<int32_t>{388})) << "the creation's size message";
    EXPECT_EQ(frame.SendMessage(kMessagePowerBroadcast), 1) << "unmapped: the default procedure";

    // mayClose is still false, so the handler answers 0 and the window must survive.
    frame.SendMessage(kMessageClose);
    EXPECT_TRUE(desktop.IsWindow(frame.GetHandle()));
    frame.mayClose = true;
    // Kept in a local because the frame forgets its handle when the window is destroyed, as the
    // check below the close shows.
    const WindowId handle = frame.GetHandle();
    frame.SendMessage(kMessageClose);
    EXPECT_FALSE(desktop.IsWindow(handle));
    EXPECT_EQ(frame.GetHandle(), kNoWindow);

    // A table never hands an object to a handler of a class it is not.
    BaseFrame base;
    ASSERT_TRUE(base.CreateFrame("Base", kStylePopup, {}));
    // The map behind this one does have command 100, but base is no DerivedFrame, so the lookup is
    // refused at the start instead of casting the object wrongly.
    EXPECT_FALSE(DerivedFrame::ThisMessageMap()->HandleCommand(base, 100, kCommandProbe, nullptr));
    EXPECT_EQ(base.SendMessage(kAsk), 1);
}

TEST_F(Framework_, FrameLayoutStretchesThePane)
{
    BaseFrame frame;
    ASSERT_TRUE(frame.CreateFrame("Frame", kStyleOverlappedWindow | kStyleVisible, {0, 0, 400, 300}));
    Pane pane;
    WindowCreation creation;
    creation.style = kStyleChild | kStyleVisible;
    creation.parent = frame.GetHandle();
    creation.id = kFirstPaneId;
    ASSERT_TRUE(pane.Create(creation));
    // The pane was created after the frame's first size message, so nothing has placed it yet.
    frame.RecalcLayout();
    UiRect client;
    pane.GetClientRect(client);
    // The frame takes 12 of the width and 31 of the height: 400 - 12 = 388 and 300 - 31 = 269.
    EXPECT_EQ(client, (UiRect{0, 0, 388, 269}));
    // The position arguments are ignored because of kPlaceNoMove. No RecalcLayout() follows: the
    // size message alone must stretch the pane, to 612 - 12 = 600 by 444 - 31 = 413.
    frame.SetWindowPosition(kPlaceTop, 0, 0, 612, 444, kPlaceNoMove | kPlaceNoZOrder);
    pane.GetClientRect(client);
    EXPECT_EQ(client, (UiRect{0, 0, 600, 413}));
}

TEST_F(Framework_, CommandsRunAndUpdateHandlersDecideTheCommandState)
{
    Application application("Test");
    RoutingFrame frame;
    ASSERT_TRUE(frame.CreateFrame("Frame", kStyleOverlappedWindow | kStyleVisible, {0, 0, 400, 300}));
    Editor editor;
    // Command 40106 has no entry in the frame's own classes, so it can be answered only through
    // this target.
    frame.targets.push_back(&editor);

    struct Case
    {
        uint32_t id;
        bool enabled;
        int32_t check;
    };
    const Case cases[] = {
        {100, false, 1},  // its update handler disables and checks it
        {101, true, 0},   // a command without update handler is enabled
        {205, true, 0},   // inside a command range
        {102, false, 0},  // nobody runs it: greyed
        {40106, true, 0}, // an update handler that does nothing leaves it enabled and unchecked
    };
    for (const Case& c : cases)
    {
        // Asks for the state without running anything. Had it run the commands, runs would exceed
        // 1 further down and the editor would have been toggled once too often.
        const CommandState state = UpdateCommand(frame, c.id);
        EXPECT_EQ(state.enabled, c.enabled) << c.id;
        EXPECT_EQ(state.check, c.check) << c.id;
    }

    // Posted, so nothing runs until Pump(). The id travels in the low word of the first parameter,
    // and the high word stays 0.
    frame.PostMessage(kMessageCommand, MakeWParam(100, 0));
    frame.PostMessage(kMessageCommand, MakeWParam(207, 0));
    frame.PostMessage(kMessageCommand, MakeWParam(40106, 0));
    Pump();
    // Command 100 runs although its update handler disables it: the state is for display, and a
    // command message sent directly is not held back by it.
    EXPECT_EQ(frame.runs, 1);
    EXPECT_EQ(frame.lastId, 207u);
    EXPECT_TRUE(editor.shown);
    // Sent rather than posted, so the editor has already toggled back when the call returns.
    frame.SendMessage(kMessageCommand, MakeWParam(40106, 0));
    EXPECT_FALSE(editor.shown) << "the command toggles";

    // The class record makes a bare object and knows the class chain.
    std::unique_ptr<CommandTarget> made(Editor::ThisRuntimeClass()->CreateObject());
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->IsKindOf(CommandTarget::ThisRuntimeClass()));
    EXPECT_STREQ(made->GetRuntimeClass()->name, "Editor");
    // The chain is followed upwards only: an Editor is a CommandTarget, but a plain CommandTarget
    // is no Editor.
    EXPECT_FALSE(CommandTarget().IsKindOf(Editor::ThisRuntimeClass()));
    // The base record makes no object, so callers of CreateObject() must expect null.
    EXPECT_EQ(CommandTarget::ThisRuntimeClass()->CreateObject(), nullptr);
}

namespace
{
// Notes the count and the queue length at each idle call. With framesToQuit at 0 the framework's
// own idle decides whether to go on; otherwise every call asks for another and the one with that
// number posts the quit.
class CountingApplication : public Application
{
  public:
    CountingApplication() : Application("Counting") {}
    bool OnIdle(int32_t count) override
    {
        idleCounts.push_back(count);
        // Taken before anything is posted below, so it shows what the pump had left in the queue.
        queuedAtIdle.push_back(GetDesktop().GetQueuedCount());
        if (framesToQuit > 0 && int32_t(idleCounts.size()) == framesToQuit)
            GetDesktop().PostQuitMessage(7);
        // Returning true asks the pump for another idle call at once, without waiting for input.
        return framesToQuit > 0 ? true : Application::OnIdle(count);
    }
    std::vector<int32_t> idleCounts;
    std::vector<size_t> queuedAtIdle;
    int32_t framesToQuit = 0;
};

// Supplies input for one wait and reports the end of input at the second, which makes Run()
// return.
struct OneMessageBackEnd : DesktopBackEnd
{
    bool WaitForInput() override
    {
        // The old value is compared: the first call sees 0 and goes on, the second sees 1 and
        // returns false.
        if (waits++ > 0)
            return false;
        // Set before the moves are posted, so that both report a point where the cursor already
        // is.
        GetDesktop().SetCursorPosition({5, 5});
        GetDesktop().PostMessage(kNoWindow, kMessageUser, 0, 0);
        // The same point again: not a reason to start the idle time anew.
        GetDesktop().PostMessage(kNoWindow, kMessageMouseMove, 0, MakeLParam(5, 5));
        GetDesktop().PostMessage(kNoWindow, kMessageMouseMove, 0, MakeLParam(5, 5));
        return true;
    }
    int waits = 0;
};
} // namespace

TEST_F(Framework_, PumpEmptiesTheQueueThenIdlesWhileAskedAndWaits)
{
    OneMessageBackEnd backEnd;
    // The earlier back end is kept because this one is a local object and must not stay installed
    // after the test.
    DesktopBackEnd* previous = desktop.SetBackEnd(&backEnd);
    CountingApplication application;
    desktop.PostMessage(kNoWindow, kMessageUser, 0, 0);
    desktop.PostMessage(kNoWindow, kMessageUser, 0, 0);
    // Two messages are handled, then idle runs with 0 and 1 and the pump waits. The back end posts
    // three messages, so the count starts again with 0 and 1, and the second wait ends the run.
    EXPECT_EQ(application.Run(), kExitCodeInputEnded);
    // The framework's idle asks for one more call (count 0), then the pump waits for input.
    EXPECT_EQ(application.idleCounts, (std::vector<int32_t>{0, 1, 0, 1}));
    // Several messages were waiting each time, yet no idle call ever sees one: the queue is
    // emptied completely first.
    EXPECT_EQ(application.queuedAtIdle, (std::vector<size_t>{0, 0, 0, 0}));
    desktop.SetBackEnd(previous);
}

TEST_F(Framework_, IdleThatAlwaysAsksRunsOneFramePerCallUntilQuit)
{
    CountingApplication application;
    // The tenth idle call posts the quit with code 7, which Run() returns. No message comes in
    // between, so the count climbs from 0 to 9 without starting anew.
    application.framesToQuit = 10;
    EXPECT_EQ(application.Run(), 7);
    EXPECT_EQ(application.idleCounts.size(), 10u);
    EXPECT_EQ(application.idleCounts.back(), 9);
}

TEST_F(Framework_, PreTranslationWalksFromTheTargetUpToTheMainWindow)
{
    Application application("Test");
    BaseFrame frame;
    ASSERT_TRUE(frame.CreateFrame("Frame", kStyleOverlappedWindow | kStyleVisible, {0, 0, 400, 300}));
    // The walk ends at the main window, so the frame has to be made known to the application.
    application.SetMainWindow(&frame);
    Pane pane;
    WindowCreation creation;
    creation.style = kStyleChild | kStyleVisible;
    creation.parent = frame.GetHandle();
    ASSERT_TRUE(pane.Create(creation));

    // The frame swallows only the key release, yet both lists must hold both messages: the pane is
    // asked first, and the frame records before it swallows.
    frame.swallow = kMessageKeyUp;
    desktop.PostMessage(pane.GetHandle(), kMessageKeyDown, 'Q', 0);
    desktop.PostMessage(pane.GetHandle(), kMessageKeyUp, 'Q', 0);
    // Queued behind the two keys, so Run() handles both before it ends.
    desktop.PostQuitMessage(0);
    application.Run();
    EXPECT_EQ(pane.seen, (std::vector<uint32_t>{kMessageKeyDown, kMessageKeyUp}));
    EXPECT_EQ(frame.preTranslated, (std::vector<uint32_t>{kMessageKeyDown, kMessageKeyUp}));
}

TEST_F(Framework_, DestroyingTheMainWindowEndsTheProgramWithCodeZero)
{
    struct ShellApplication : Application
    {
        ShellApplication() : Application("Shell") {}
        bool InitInstance() override
        {
            frame = new BaseFrame;
            // From here the frame belongs to its window and is deleted with it, so the application
            // keeps only a plain pointer and must not delete it.
            frame->SetAutoDelete(true);
            if (!frame->CreateFrame("Shell", kStyleOverlappedWindow | kStyleVisible, {0, 0, 800, 600}))
                return false;
            SetMainWindow(frame);
            // Posted, not sent: the window must still exist when InitInstance() returns, and the
            // message is handled once the pump runs. BaseFrame has no entry for it, so the default
            // handling destroys the window.
            frame->PostMessage(kMessageClose);
            // With succeed set to false the start fails late, after the frame has been created, so
            // there is a window left to clear away.
            return succeed;
        }
        int32_t ExitInstance() override
        {
            exited = true;
            return Application::ExitInstance();
        }
        BaseFrame* frame = nullptr;
        bool succeed = true;
        bool exited = false;
    };
    {
        ShellApplication shell;
        EXPECT_EQ(shell.Main(), 0);
        EXPECT_TRUE(shell.exited);
        // The application must drop its pointer when the window goes, since the frame object is
        // deleted with it.
        EXPECT_EQ(shell.GetMainWindow(), nullptr);
        EXPECT_TRUE(desktop.GetChildren(kNoWindow).empty()) << "the frame deleted itself with its window";
    }
    {
        ShellApplication failing;
        failing.succeed = false;
        // A failed start skips the pump but still goes through ExitInstance(), gives code 0 and
        // leaves no top-level window.
        EXPECT_EQ(failing.Main(), 0);
        EXPECT_TRUE(failing.exited);
        EXPECT_TRUE(desktop.GetChildren(kNoWindow).empty());
    }
}

TEST_F(Framework_, ApplicationMessageBoxIsOwnedByTheMainWindowAndCaptionedWithTheName)
{
    ScriptedModalHost modal;
    // Turns a mismatch between script and request into a failure of this test.
    modal.onFailure = [](const std::string& text) { ADD_FAILURE() << text; };
    Application application("Qv");
    BaseFrame frame;
    ASSERT_TRUE(frame.CreateFrame("Frame", kStyleOverlappedWindow | kStyleVisible, {0, 0, 400, 300}));
    application.SetMainWindow(&frame);
    // Must be queued before the call, which takes its answer from the script. The caption "Qv" is
    // never passed to MessageBox(), so it can come only from the application's name.
    modal.Expect({ModalKind::MessageBox, "Are you sure you want to quit?", "Qv", kBoxYesNo, {kAnswerNo, {}, 0}});
    EXPECT_EQ(application.MessageBox("Are you sure you want to quit?", kBoxYesNo), kAnswerNo);
    ASSERT_EQ(modal.GetRequests().size(), 1u);
    // The call names no owner either; the application has to fill in its main window.
    EXPECT_EQ(modal.GetRequests()[0].owner, frame.GetHandle());
}
