/*
 * Keeps the single debugger object, which ties each registered script machine to an item and to
 * one shared window. A registered machine reports through its debug hook to OnDebugNotification,
 * which decodes the machine's debug state into a call on the window. The visible setting decides
 * whether the window exists, and the hooks are muted or unmuted to match after a change of window
 * or setting. The window can end by a call from here or by itself, and in both cases its
 * destructor reports back through ForgetWindow.
 */
#include "Source/Game/Scripting/Debugger/ScriptDebugger.h"

#include "Libs/Engine/EngineSettings.h"
#include "Libs/Engine/Script/LevelScript.h"
#include "Libs/Engine/Shell/Application.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/Scheduler.h"
#include "Libs/Runtime/ExitList.h"
#include "Platform/Amx/Image.h"
#include "Platform/System/DebugOutput.h"
#include "Source/Game/Scripting/Debugger/DebuggerSettings.h"
#include "Source/Game/Scripting/Debugger/ScriptDebuggerFrame.h"

using Platform::Amx::Cell;
using Platform::Amx::DebugCode;
using Platform::Amx::Machine;

namespace
{
cZmScriptDebugger* g_ScriptDebugger = nullptr;

// Clearing the pointer lets FindScriptDebugger report that no instance is left once the exit list
// has run this.
void DestroyScriptDebugger()
{
    delete g_ScriptDebugger;
    g_ScriptDebugger = nullptr;
}

constexpr int32_t kCannotDebug = int32_t(Platform::Amx::Error::Debug);
// The value of the bits above the low byte of dbgparam that marks a symbol whose address is
// relative to the stack frame.
constexpr int32_t kLocalClass = 1;

void DrawApplicationFrame()
{
    cApplication* application = GetApplication();
    if (application != nullptr && application->IsActive() && !application->IsRenderingSuspended())
        application->Render();
}

// Never null, because SetFrameDrawer puts the default back when it is given null, so
// DrawFrameAfterStop can call it unchecked.
cZmScriptDebugger::tFrameDrawer g_FrameDrawer = &DrawApplicationFrame;
} // namespace

QV_DEFINE_DESCRIPTOR(cZmScriptDebugger, cObject, Creatable)

cZmScriptDebugger* GetScriptDebugger()
{
    if (g_ScriptDebugger == nullptr)
    {
        g_ScriptDebugger = new cZmScriptDebugger;
        RegisterAtExit(&DestroyScriptDebugger);
    }
    return g_ScriptDebugger;
}

cZmScriptDebugger* FindScriptDebugger()
{
    return g_ScriptDebugger;
}

// Returns the drawer it replaces, so that a caller can put it back later.
cZmScriptDebugger::tFrameDrawer cZmScriptDebugger::SetFrameDrawer(tFrameDrawer drawer)
{
    const tFrameDrawer previous = g_FrameDrawer;
    g_FrameDrawer = drawer != nullptr ? drawer : &DrawApplicationFrame;
    return previous;
}

void cZmScriptDebugger::DrawFrameAfterStop()
{
    g_FrameDrawer();
}

cZmScriptDebugger::cZmScriptDebugger()
{
    m_Visible = ProvidedNumber(kDebuggerVisibleSetting);
    m_SortedTree = ProvidedNumber(kDebuggerSortedTreeSetting) != 0.0f;
    kDebuggerShowFullPathSetting.Provide();
    kDebuggerTitleSetting.Provide();
    // A missing source path is created from the start path setting and stored, because OnFile
    // reads the path from the setting and not from m_SourcePath.
    if (kScriptSourcePathSetting.Find() != nullptr)
        m_SourcePath = kScriptSourcePathSetting.Get();
    else
        m_SourcePath = kScriptSourcePathSetting.Set(kStartPathSetting.Get()).GetValue();
    cScheduler* scheduler = GetTimeManager();
    for (const char* domain : {"GameLogic", "AnimLogic", "GUI", "MPLogic"})
        scheduler->SetPauseReason(kScriptDebuggerPauseReason, domain, true);
}

cZmScriptDebugger::~cZmScriptDebugger()
{
    // The window goes first, while the items still exist, because its end walks them through
    // ForgetWindow. That walk leaves the hooks muted, so the loop below must come after it.
    DestroyWindow();
    // A machine outliving the debugger calls its hook again.
    for (const cZmScriptDebuggerItem* item : m_Scripts.GetItems())
        item->GetMachine()->MuteDebugHook(false);
    m_Scripts.Clear();
}

// This also turns the hooks back on, so it has to follow each change of m_Visible or m_Window.
void cZmScriptDebugger::MuteHiddenMachines()
{
    const bool muted = m_Visible == 0.0f || m_Window == nullptr;
    for (const cZmScriptDebuggerItem* item : m_Scripts.GetItems())
        item->GetMachine()->MuteDebugHook(muted);
}

void cZmScriptDebugger::DestroyWindow()
{
    // The window's end clears the pointer.
    if (m_Window != nullptr)
        m_Window->DestroyWindow();
    m_Window = nullptr;
    MuteHiddenMachines();
}

void cZmScriptDebugger::ForgetWindow(cScriptDebuggerFrame* window)
{
    // The comparison matters when Create deletes a frame it could not open: that frame was never
    // stored here, and a stored pointer must stay.
    if (m_Window == window)
        m_Window = nullptr;
    MuteHiddenMachines();
}

// Reads the setting anew, so m_Visible is only a copy from the last such read. Zero ends the
// window, any other value makes one if there is none.
void cZmScriptDebugger::UpdateVisibility(bool refreshTree)
{
    m_Visible = kDebuggerVisibleSetting.Get();
    if (m_Visible == 0.0f)
    {
        DestroyWindow();
        return;
    }
    if (m_Window == nullptr)
        CreateDebuggerWindow();
    if (refreshTree && m_Window != nullptr)
        m_Window->RebuildTree(true);
    MuteHiddenMachines();
}

// Overwrites m_Window, so callers check first that it is null. Create may return null, and the
// hooks are then muted.
void cZmScriptDebugger::CreateDebuggerWindow()
{
    kDebuggerTitleSetting.Provide();
    const cString title = kDebuggerTitleSetting.Get();
    cApplication* application = GetApplication();
    const auto parent = Platform::WindowId(application != nullptr ? application->GetMainWindow() : 0);
    m_Window = cScriptDebuggerFrame::Create(*this, parent, title);
    MuteHiddenMachines();
}

// The machine is the key. Registering the same machine again only renames its item, which keeps
// its sources and breakpoints.
void cZmScriptDebugger::RegisterScript(const cString& name, cScript& script, Machine& machine)
{
    cZmScriptDebuggerItem* item = m_Scripts.Find(&machine);
    if (item == nullptr)
    {
        item = new cZmScriptDebuggerItem(name, &script, &machine);
        m_Scripts.Insert(item);
        if (m_Window != nullptr)
            m_Window->AddScriptNode(*item, true);
    }
    else
    {
        item->SetName(name);
        if (m_Window != nullptr)
            m_Window->AddScriptNode(*item, false);
    }
    m_Visible = kDebuggerVisibleSetting.Get();
    if (!name.IsEmpty())
    {
        cString text;
        text.Format("cZmScriptDebugger: follows the script %s, %s\n", name.GetText(),
                    m_Visible != 0.0f ? "shown" : "hidden");
        Platform::DebugOutput(text.GetText());
    }
    if (m_Visible == 0.0f)
    {
        DestroyWindow();
        return;
    }
    // A new window starts with an empty tree. RebuildTree fills it from the map, so scripts
    // registered while the debugger was hidden appear too.
    if (m_Window == nullptr)
        CreateDebuggerWindow();
    if (m_Window != nullptr)
        m_Window->RebuildTree(true);
    MuteHiddenMachines();
}

void cZmScriptDebugger::UnregisterScript(Machine& machine)
{
    // Taken out of the map before ForgetItem, which rebuilds the tree from the map and would
    // otherwise add the item again. The item is deleted last, once the window holds no pointer to
    // it.
    cZmScriptDebuggerItem* item = m_Scripts.Take(&machine);
    if (item == nullptr)
        return;
    // MuteHiddenMachines no longer reaches this machine, so its hook is unmuted here.
    machine.MuteDebugHook(false);
    if (m_Window != nullptr)
        m_Window->ForgetItem(item);
    item->Delete();
}

int32_t cZmScriptDebugger::OnDebugNotification(Machine& machine)
{
    if (m_Visible == 0.0f || m_Window == nullptr)
        return 0;
    if ((machine.Flags() & Platform::Amx::kFlagDebug) == 0)
        return kCannotDebug;
    Platform::Amx::DebugState& state = machine.Debug();
    if (int32_t(state.dbgcode) < 0 || int32_t(state.dbgcode) > int32_t(DebugCode::SymbolRange))
        return kCannotDebug;
    cScriptDebuggerFrame& window = *m_Window;
    switch (state.dbgcode)
    {
    case DebugCode::File:
        window.OnFile(machine, state.curfile, cString(state.dbgname.c_str(), int32_t(state.dbgname.size())));
        break;
    case DebugCode::Line:
        // With the browse flag set, lines are dropped and cannot cause a stop, while files and
        // symbols still reach the window.
        if ((machine.Flags() & Platform::Amx::kFlagBrowse) == 0)
            window.OnLine(machine, state.curfile, state.curline);
        break;
    case DebugCode::Symbol:
    {
        // The low byte is the kind and the rest the class: 0x103 gives kind 3 and class 1, a local
        // array.
        const int32_t kind = state.dbgparam & 0xFF;
        const bool local = (state.dbgparam >> 8) == kLocalClass;
        Cell address = state.dbgaddr;
        // Makes a frame offset absolute and stores it back in the machine's state. The unsigned
        // sum wraps instead of overflowing: offset -8 with the frame at 1000 gives 992.
        if (local)
            state.dbgaddr = address = Cell(uint32_t(address) + uint32_t(machine.GetFrame()));
        const cString name(state.dbgname.c_str(), int32_t(state.dbgname.size()));
        Cell referred = -1;
        switch (kind)
        {
        case 1:
            window.OnSymbol(machine, name, address, address, local ? kSymbolLocal : kSymbolGlobal);
            break;
        // Kinds 2 and 4 hold the address of their data in their own cell, so the value address is
        // read from there. For kinds 1 and 3 both addresses are the same.
        case 2:
            machine.ReadCell(address, referred);
            window.OnSymbol(machine, name, address, referred, local ? kSymbolLocal : kSymbolGlobal);
            break;
        case 3:
            window.OnSymbol(machine, name, address, address, local ? kSymbolLocalArray : kSymbolGlobalArray);
            break;
        case 4:
            machine.ReadCell(address, referred);
            window.OnSymbol(machine, name, address, referred, local ? kSymbolLocalArray : kSymbolGlobalArray);
            break;
        case 9:
            window.OnSymbol(machine, name, address, address, kSymbolFunction);
            break;
        default:
            break;
        }
        break;
    }
    case DebugCode::ClearSymbols:
        window.OnClearSymbols(machine, machine.GetStackPointer());
        break;
    case DebugCode::Call:
        window.OnCall(machine, state.dbgaddr);
        break;
    case DebugCode::Return:
        window.OnReturn(machine);
        break;
    case DebugCode::SymbolRange:
        window.OnSymbolRange(machine, state.dbgparam);
        break;
    default:
        break;
    }
    return 0;
}
