// libFuzzer target of the script debugger: any bytes are a compiled program initialised in a machine that
// reports to the debugger with its window open, and also the program's source file. What initialises runs
// "main" under a small instruction budget, stepping through its first stops and then going on;
// then every source is shown and searched and every entry's display text and value is read. Programs and
// sources are outside input: nothing may read outside the machine, hang or fail. Seeds: debug programs of
// our own (corpus) and the script machine's corpus (ScriptDebuggerFuzz.seeds).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "Libs/Engine/Script/LevelScript.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/Scheduler.h"
#include "Libs/Objects/Settings.h"
#include "Libs/Runtime/Clock.h"
#include "Platform/Amx/AbstractMachine.h"
#include "Platform/System/TemporaryDirectory.h"
#include "Platform/Ui/Desktop.h"
#include "Source/ClassLists.h"
#include "Source/Game/Scripting/Debugger/ScriptDebugger.h"
#include "Source/Game/Scripting/Debugger/ScriptDebuggerFrame.h"

namespace
{
constexpr uint64_t kFuzzBudget = 20000;
// Each stop shows the source again: larger inputs only cost time.
constexpr size_t kMostBytes = 16 * 1024;
// Stops stepped through before the run goes on to its end.
constexpr int32_t kSteppedStops = 50;

// The user: steps at the first stops, then lets the script go.
class cFuzzUser final : public Platform::DesktopBackEnd
{
public:
    bool WaitForInput() override
    {
        cScriptDebuggerFrame* window = GetScriptDebugger()->GetWindow();
        if (window == nullptr)
            return false;
        Platform::GetDesktop().PostMessage(window->GetHandle(), Platform::kMessageCommand,
                                           ++m_Stops <= kSteppedStops ? kDebuggerStepInto : kDebuggerGo, 0);
        return true;
    }
    void Reset() { m_Stops = 0; }

private:
    int32_t m_Stops = 0;
};

int32_t Report(Platform::Amx::Machine& machine)
{
    return GetScriptDebugger()->OnDebugNotification(machine);
}

void ReadEntries(cZmScriptDebuggerItem& item)
{
    const auto read = [](cObject* object) {
        auto* entry = static_cast<cZMScriptDebuggerVariable*>(object);
        (void)entry->GetDisplayText();
        if (entry->GetDescriptor()->IsKindOf(cZMScriptDebuggerFloatVariable::GetClassDescriptor()))
            (void)static_cast<cZMScriptDebuggerFloatVariable*>(entry)->GetFloatValue();
        if (entry->GetDescriptor()->IsKindOf(cZMScriptDebuggerCellArrayVariable::GetClassDescriptor()))
        {
            auto* array = static_cast<cZMScriptDebuggerCellArrayVariable*>(entry);
            for (int32_t i = 0; i < array->GetElementCount(); ++i)
                (void)static_cast<cZMScriptDebuggerVariable*>(array->GetElement(i))->GetDisplayText();
        }
    };
    for (int32_t i = 0; i < item.GetGlobalCount(); ++i)
        read(item.GetGlobal(i));
    for (int32_t i = 0; i < item.GetLocalCount(); ++i)
        read(item.GetLocal(i));
    for (int32_t i = 0; i < item.GetFunctionCount(); ++i)
        read(item.GetFunction(i));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Platform::TemporaryDirectory folder;
    static cFuzzUser user;
    static const bool ready = [] {
        QvClassLists::RegisterThrough<QvClassLists::eCut::ScriptDebugger>();
        TimeSystem::Get()->Init();
        Platform::GetDesktop().SetBackEnd(&user);
        GetTimeManager();
        GetSettings()->SetNumber(kScriptDebuggerSection, "Visible", 1.0f, kSettingUser, kSettingLocal);
        GetSettings()->SetString("Script", "SourcePath", (folder.GetPath() + "/").c_str(), kSettingDeveloper,
                                 kSettingLocal, kStringSettingDir);
        return true;
    }();
    (void)ready;
    if (size > kMostBytes)
        return 0;
    // Every file name of the program reads these bytes (the names the program gives are made harmless
    // by the folder: a name with a separator or ".." simply names no file there).
    for (const char* name : {"level.p", "stops.p", "first.p", "second.p"})
        if (FILE* file = std::fopen((folder.GetPath() + "/" + name).c_str(), "wb"))
        {
            std::fwrite(data, 1, size, file);
            std::fclose(file);
        }
    user.Reset();
    cScript script;
    Platform::Amx::Machine machine;
    cZmScriptDebugger* debugger = GetScriptDebugger();
    debugger->RegisterScript(cString(), script, machine);
    machine.SetDebugHook(&Report);
    machine.SetInstructionBudget(kFuzzBudget);
    if (machine.Init(std::span<const uint8_t>(data, size)) == Platform::Amx::Error::None)
    {
        debugger->RegisterScript("fuzz.amx", script, machine);
        Platform::Amx::Cell result = 0;
        machine.Exec(result, Platform::Amx::Machine::kExecMain);
        for (int32_t i = 0; i < machine.NumPublics() && i < 8; ++i)
            machine.Exec(result, i);
    }
    if (cZmScriptDebuggerItem* item = debugger->FindItem(machine))
    {
        ReadEntries(*item);
        if (cScriptDebuggerFrame* window = debugger->GetWindow())
            for (int32_t i = 0; i < item->GetSourceCount(); ++i)
            {
                window->ShowSource(*item->GetSourceItem(i));
                window->SetSearchText("TANK");
                window->Search();
                window->ToggleBreakpoint();
            }
    }
    debugger->UnregisterScript(machine);
    return 0;
}
