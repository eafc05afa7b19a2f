/*
 * Gates the machines' debug notifications by a flag cached from the settings, and hands the
 * debugger's functions to the host as callbacks. ScriptDebugHook sees a changed setting only after
 * ReadScriptDebuggerFlag has run again.
 */
#include "Source/Game/Scripting/ScriptDebugHook.h"

#include "Libs/Engine/Script/LevelScript.h"
#include "Libs/Engine/Shell/Application.h"
#include "Source/Game/Scripting/Debugger/DebuggerSettings.h"
#include "Source/Game/Scripting/Debugger/ScriptDebugger.h"

namespace
{
int32_t g_ScriptDebuggerFlag = 0;

void UpdateDebuggerVisibility(bool refreshTree)
{
    GetScriptDebugger()->UpdateVisibility(refreshTree);
}

void MakeDebugger()
{
    // Called for its effect alone; the returned debugger is not needed.
    GetScriptDebugger();
}
} // namespace

int32_t ReadScriptDebuggerFlag()
{
    int32_t flag = 0;
    // Goes through a local that starts at 0, which remains if the setting is absent.
    TruncateSettingInto(kDebuggerEnabledSetting.Get(), flag);
    g_ScriptDebuggerFlag = flag;
    return flag;
}

int32_t GetScriptDebuggerFlag()
{
    return g_ScriptDebuggerFlag;
}

int32_t ScriptDebugHook(Platform::Amx::Machine& machine)
{
    if (g_ScriptDebuggerFlag == 0)
        return 0;
    return GetScriptDebugger()->OnDebugNotification(machine);
}

void InstallScriptDebugger()
{
    SetScriptDebuggerVisibility(&UpdateDebuggerVisibility);
    SetScriptDebuggerMaker(&MakeDebugger);
}
