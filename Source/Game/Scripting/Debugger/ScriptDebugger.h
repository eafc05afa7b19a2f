// The script debugger: a developer tool the settings switch on. With "Script/Debugger" "Enabled" the
// script host registers every script here and runs its machine in debug mode; with "Visible" the
// debugger keeps its window (ScriptDebuggerFrame.h) and follows every registered script line by line,
// stopping at breakpoints and after steps. It turns the machine's debug notifications into calls on the
// window and finds and reads each script's source files. One instance (GetScriptDebugger), made on
// first use and destroyed by the exit list. Main thread only.
#pragma once

#include <cstdint>

#include "Libs/Objects/Object.h"
#include "Libs/Runtime/String.h"
#include "Platform/Amx/AbstractMachine.h"
#include "Source/Game/Scripting/Debugger/DebuggerSettings.h"
#include "Source/Game/Scripting/Debugger/ScriptDebuggerItems.h"

class cScript;
class cScriptDebuggerFrame;

inline constexpr const char* kScriptDebuggerPauseReason = "ScriptDebugger";

class cZmScriptDebugger : public cObject
{
public:
    QV_DECLARE_DESCRIPTOR(cZmScriptDebugger)

    // Reads its settings (making the missing ones) and lets "ScriptDebugger" pause all four domains.
    cZmScriptDebugger();
    cZmScriptDebugger(const cZmScriptDebugger&) = delete;
    cZmScriptDebugger& operator=(const cZmScriptDebugger&) = delete;
    // Destroys the window and every item.
    ~cZmScriptDebugger() override;

    virtual void SetSortedTree(bool sorted) { m_SortedTree = sorted; }
    bool& GetSortedTree() { return m_SortedTree; }
    virtual void SetSourcePath(cString path) { m_SourcePath = path; }
    cString& GetSourcePath() { return m_SourcePath; }

    // Called when the game mode becomes current (true) and when it ends (false).
    void UpdateVisibility(bool refreshTree);
    void RegisterScript(const cString& name, cScript& script, Platform::Amx::Machine& machine);
    // The window drops every reference into the item first.
    void UnregisterScript(Platform::Amx::Machine& machine);
    void CreateDebuggerWindow();
    // The machine's debug notification: 0, or 21 for a program the debugger cannot follow.
    int32_t OnDebugNotification(Platform::Amx::Machine& machine);

    cScriptDebuggerFrame* GetWindow() const { return m_Window; }
    // The window is going (its own end clears the pointer).
    void ForgetWindow(cScriptDebuggerFrame* window);
    void DestroyWindow();
    float GetVisible() const { return m_Visible; }
    cDebuggerScriptMap& GetScripts() { return m_Scripts; }
    cZmScriptDebuggerItem* FindItem(const Platform::Amx::Machine& machine) const { return m_Scripts.Find(&machine); }

    // After a stop one frame is drawn when the application is active and draws; tests count them.
    using tFrameDrawer = void (*)();
    static tFrameDrawer SetFrameDrawer(tFrameDrawer drawer);
    static void DrawFrameAfterStop();

private:
    // Without a window to show them the registered machines need not call in: their hooks are muted.
    void MuteHiddenMachines();

    cScriptDebuggerFrame* m_Window = nullptr;
    float m_Visible = 0.0f;
    cDebuggerScriptMap m_Scripts;
    bool m_SortedTree = false;
    cString m_SourcePath;
};

// The instance, made on first use.
cZmScriptDebugger* GetScriptDebugger();
// The instance when it exists; never makes it.
cZmScriptDebugger* FindScriptDebugger();
