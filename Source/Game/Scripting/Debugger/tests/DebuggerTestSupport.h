// The debugger tests' fixture: a work folder, the clock and the scheduler, a fresh desktop whose back end
// plays the user during stops (each wait of a stop's loop notes what the window shows, then does the next
// action), and scripts of assembly text in machines that report to the debugger.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "Libs/Engine/Script/LevelScript.h"
#include "Libs/Objects/Scheduler.h"
#include "Libs/Objects/Settings.h"
#include "Libs/Objects/tests/WorkFolderTestSupport.h"
#include "Libs/Runtime/Clock.h"
#include "Platform/Amx/Assembler.h"
#include "Platform/Amx/Image.h"
#include "Platform/System/Clock.h"
#include "Platform/Ui/Desktop.h"
#include "Source/Game/Scripting/Debugger/ScriptDebugger.h"
#include "Source/Game/Scripting/Debugger/ScriptDebuggerFrame.h"

namespace DebuggerTest
{
using Platform::Amx::Cell;
using Platform::Amx::Error;
using Platform::Amx::Machine;

// Works as the machine's debug hook: a plain function without state, so it looks the debugger up
// at each notification. The debugger's answer goes back to the machine unchanged.
inline int32_t ReportToDebugger(Machine& machine)
{
    return GetScriptDebugger()->OnDebugNotification(machine);
}

// Copies by length and not up to the first zero, so a comparison sees the whole string.
inline std::string Text(const cString& text)
{
    return std::string(text.GetText(), size_t(text.GetLength()));
}

// The order matters: sStop::paused uses the same indexes.
inline constexpr const char* kDomains[4] = {"GameLogic", "AnimLogic", "GUI", "MPLogic"};

// A script as the host makes one: registered unnamed, its machine initialised with the debugger's hook,
// registered again under its file name.
class cDebuggedScript
{
public:
    // The first registration has to come before Init, because Init already sends a notification
    // and the debugger must know the machine by then. A failed assembly or Init is only recorded
    // as a test failure, and construction goes on.
    explicit cDebuggedScript(const std::string& text, const char* name = "level.amx")
    {
        GetScriptDebugger()->RegisterScript(cString(), m_Script, m_Machine);
        m_Machine.SetDebugHook(&ReportToDebugger);
        const Platform::Amx::AssemblyResult assembled = Platform::Amx::Assemble(text);
        EXPECT_TRUE(assembled.ok) << assembled.message;
        EXPECT_EQ(m_Machine.Init(assembled.image), Error::None);
        GetScriptDebugger()->RegisterScript(name, m_Script, m_Machine);
    }
    ~cDebuggedScript()
    {
        // Looks for an existing debugger rather than making one just to unregister. This body runs
        // before the members are destroyed, so the machine still exists while its item is removed.
        if (cZmScriptDebugger* debugger = FindScriptDebugger())
            debugger->UnregisterScript(m_Machine);
    }
    // The debugger finds an item by its machine, so a copy would hold a machine that was never
    // registered.
    cDebuggedScript(const cDebuggedScript&) = delete;
    cDebuggedScript& operator=(const cDebuggedScript&) = delete;

    // A stop's loop runs inside this call, so the driver's actions must be queued beforehand. The
    // script's own result is dropped and only the machine's error is returned.
    Error Run()
    {
        Cell result = 0;
        return m_Machine.Exec(result, Machine::kExecMain);
    }
    cZmScriptDebuggerItem* Item() { return GetScriptDebugger()->FindItem(m_Machine); }
    Machine& GetMachine() { return m_Machine; }
    cScript& GetScript() { return m_Script; }

private:
    cScript m_Script;
    Machine m_Machine;
};

// What the window showed at one wait of a stop.
struct sStop
{
    int32_t line = 0;
    std::string file;
    std::vector<std::string> callStack;
    std::vector<std::string> locals;
    // Per local what its entry reads: the cell it names (a reference: the cell referred to), or an
    // array's elements; "?" where that is no script memory.
    std::vector<std::string> localValues;
    // Indexed like kDomains: paused[2] tells of "GUI".
    bool paused[4] = {};
    bool goEnabled = false;
    bool stopAtNextEnabled = false;
};

class cStopDriver final : public Platform::DesktopBackEnd
{
public:
    // Notes the window first and acts second, so a stop shows the state before its action. With
    // two actions queued, the first two waits return true and the third returns false, which
    // reports that no input is left. A wait outside a stop records nothing but still uses up an
    // action.
    bool WaitForInput() override
    {
        cZmScriptDebugger* debugger = FindScriptDebugger();
        cScriptDebuggerFrame* frame = debugger != nullptr ? debugger->GetWindow() : nullptr;
        if (frame != nullptr && frame->IsStopped() && frame->GetStoppedSource() != nullptr)
        {
            sStop stop;
            stop.line = frame->GetStoppedSource()->GetStoppedLine();
            stop.file = Text(frame->GetStoppedSource()->GetFileName());
            stop.callStack = frame->GetCallStack();
            // Without a current item both lists stay empty. Otherwise locals and localValues grow
            // together, so one index serves both.
            if (cZmScriptDebuggerItem* item = frame->GetCurrentItem())
                for (int32_t i = 0; i < item->GetLocalCount(); ++i)
                {
                    auto* local = static_cast<cZMScriptDebuggerVariable*>(item->GetLocal(i));
                    stop.locals.push_back(Text(local->GetDisplayText()));
                    stop.localValues.push_back(ValuesOf(*local));
                }
            for (int32_t i = 0; i < 4; ++i)
                stop.paused[i] = GetTimeManager()->IsPaused(kDomains[i]);
            stop.goEnabled = frame->IsButtonEnabled(kDebuggerGo);
            stop.stopAtNextEnabled = frame->IsButtonEnabled(kDebuggerStopAtNext);
            stops.push_back(stop);
        }
        if (actions.empty())
            return false;
        // Copied and removed before it runs: a further wait started by the action must meet the
        // next entry and not this one again.
        const std::function<void()> action = actions.front();
        actions.pop_front();
        action();
        return true;
    }

    static std::string ValuesOf(cZMScriptDebuggerVariable& entry)
    {
        // A failed read becomes "?" instead of a test failure, so a test can expect an address
        // outside script memory.
        const auto read = [&entry](Cell address) {
            Cell value = 0;
            return entry.GetMachine()->ReadCell(address, value) == Error::None ? std::to_string(value) : "?";
        };
        // A plain entry is read at its value address, which follows a reference to the cell behind
        // it. Array elements below are read at their own addresses.
        if (!entry.IsArray())
            return read(entry.GetValueAddress());
        auto& array = static_cast<cZMScriptDebuggerCellArrayVariable&>(entry);
        std::string values;
        // Elements are joined by single blanks: cells 4, 5 and 6 give "4 5 6", and an array
        // without elements gives an empty text.
        for (int32_t i = 0; i < array.GetElementCount(); ++i)
            values += (i == 0 ? "" : " ") +
                      read(static_cast<cZMScriptDebuggerVariable*>(array.GetElement(i))->GetOwnAddress());
        return values;
    }

    // The stopped lines in the order of the waits, so a line appears twice if two waits found the
    // window stopped there.
    std::vector<int32_t> Lines() const
    {
        std::vector<int32_t> lines;
        for (const sStop& stop : stops)
            lines.push_back(stop.line);
        return lines;
    }

    // Taken from the front, one for each wait.
    std::deque<std::function<void()>> actions;
    std::vector<sStop> stops;
};

inline Platform::WindowId DebuggerWindow()
{
    cScriptDebuggerFrame* frame = GetScriptDebugger()->GetWindow();
    return frame != nullptr ? frame->GetHandle() : Platform::kNoWindow;
}

// The command as the toolbar or the menu sends it.
inline std::function<void()> Command(uint32_t id)
{
    // The window is looked up when the action runs and not when it is made, so a command can be
    // queued before the window exists. It is posted, so it takes effect once the queue is read.
    return [id] { Platform::GetDesktop().PostMessage(DebuggerWindow(), Platform::kMessageCommand, id, 0); };
}

inline std::function<void()> Key(uint32_t key)
{
    return [key] { Platform::GetDesktop().PostMessage(DebuggerWindow(), Platform::kMessageKeyDown, key, 0); };
}

// Windows virtual key codes, counted from F1 at 0x70: F5 is 0x70 + 4.
inline constexpr uint32_t kKeyF5 = 0x74;
inline constexpr uint32_t kKeyF9 = 0x78;
inline constexpr uint32_t kKeyF11 = 0x7A;

class cDebuggerTest : public WorkFolderTest::cWorkFolderTest
{
protected:
    void SetUp() override
    {
        cWorkFolderTest::SetUp();
        // Time moves on by being read, so code that waits for the clock makes progress without
        // real waiting.
        m_Clock.tickStepPerRead = 1;
        TimeSystem::Get()->Init();
        GetTimeManager();
        Platform::GetDesktop().Reset();
        Platform::GetDesktop().SetBackEnd(&m_Driver);
        // Set before a test makes its first script, so that registering it finds the debugger
        // visible.
        SetVisible(1.0f);
        // The counter is static and outlives a test, so it starts again here.
        Frames() = 0;
        cZmScriptDebugger::SetFrameDrawer([] { ++Frames(); });
    }
    void TearDown() override
    {
        // The window goes while its desktop is still set up. The drawer and the back end are then
        // taken off, since m_Driver dies with the fixture.
        if (cZmScriptDebugger* debugger = FindScriptDebugger())
            debugger->DestroyWindow();
        cZmScriptDebugger::SetFrameDrawer(nullptr);
        Platform::GetDesktop().SetBackEnd(nullptr);
        Platform::GetDesktop().Reset();
        cWorkFolderTest::TearDown();
    }

    // Writes the setting alone. An open or closed window follows at the debugger's next
    // UpdateVisibility.
    static void SetVisible(float visible)
    {
        GetSettings()->SetNumber(kScriptDebuggerSection, "Visible", visible, kSettingUser, kSettingLocal);
    }
    static int32_t& Frames()
    {
        static int32_t frames = 0;
        return frames;
    }
    // Needs an open window, since the pointer is followed even after the failed expectation is
    // recorded.
    static cScriptDebuggerFrame& Window()
    {
        cScriptDebuggerFrame* frame = GetScriptDebugger()->GetWindow();
        EXPECT_NE(frame, nullptr);
        return *frame;
    }
    // Takes and hands on every queued message as the application's pump would, keys through the window's
    // accelerators.
    static void Pump()
    {
        // Ends at an empty queue or at a quit message, which is removed but not handed on.
        Platform::QueuedMessage message;
        while (Platform::GetDesktop().PeekMessage(message, true) && message.message != Platform::kMessageQuit)
        {
            // Looked up for each message, because the one before may have closed the window.
            cScriptDebuggerFrame* frame = GetScriptDebugger()->GetWindow();
            if (frame == nullptr || !frame->TranslateAccelerator(message))
                Platform::GetDesktop().DispatchMessage(message);
        }
    }

    Platform::FakeClock m_Clock;
    cStopDriver m_Driver;
};
} // namespace DebuggerTest
