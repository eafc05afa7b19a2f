/*
 * Passes what the engine asks of a script on to whichever machine is installed, through four
 * file-wide pointers that start as null. Load decides whether a script counts as loaded, and Run,
 * Resume and Suspend reach the host only after a successful one. Each setter hands back the
 * pointer it replaced, so a caller can put it back later.
 */
#include "Libs/Engine/Script/LevelScript.h"

#include "Libs/Objects/ClassDescriptor.h"

namespace
{
IScriptHost* g_ScriptHost = nullptr;
tScriptFactory g_ScriptFactory = nullptr;
constexpr int32_t kNotRun = 1;
tScriptDebuggerVisibility g_ScriptDebuggerVisibility = nullptr;
tScriptDebuggerMaker g_ScriptDebuggerMaker = nullptr;
} // namespace

IScriptHost* SetScriptHost(IScriptHost* host)
{
    IScriptHost* previous = g_ScriptHost;
    g_ScriptHost = host;
    return previous;
}

IScriptHost* GetScriptHost()
{
    return g_ScriptHost;
}

QV_DEFINE_DESCRIPTOR(cScript, cReferencedObject, Creatable)

int32_t cScript::Load(const cString& fileName)
{
    m_FileName = fileName;
    // Only a result of 0 counts as loaded. A failed load over a working script therefore leaves it
    // unloaded, yet with the new file name.
    const int32_t result = g_ScriptHost != nullptr ? g_ScriptHost->Load(*this, fileName) : 1;
    m_Loaded = result == 0;
    return result;
}

void cScript::Resume()
{
    // The host is tested as well as the flag, because it can be taken away after a successful
    // load.
    if (m_Loaded && g_ScriptHost != nullptr)
        g_ScriptHost->Resume(*this);
}

void cScript::Suspend()
{
    if (m_Loaded && g_ScriptHost != nullptr)
        g_ScriptHost->Suspend(*this);
}

int32_t cScript::Run(const cString& name, int32_t parameter)
{
    if (!m_Loaded || g_ScriptHost == nullptr)
        return kNotRun;
    return g_ScriptHost->Run(*this, name.IsEmpty() ? cString("main") : name, parameter);
}

tScriptFactory SetScriptFactory(tScriptFactory factory)
{
    tScriptFactory previous = g_ScriptFactory;
    g_ScriptFactory = factory;
    return previous;
}

cScript* CreateScript()
{
    return g_ScriptFactory != nullptr ? g_ScriptFactory() : new cScript();
}

void cScript::Serialize(cInfArchiveContext& context)
{
    // Unlike Run, this does not ask for a loaded script: the host is called either way.
    if (g_ScriptHost != nullptr)
        g_ScriptHost->Serialize(*this, context);
}

tScriptDebuggerVisibility SetScriptDebuggerVisibility(tScriptDebuggerVisibility update)
{
    const tScriptDebuggerVisibility previous = g_ScriptDebuggerVisibility;
    g_ScriptDebuggerVisibility = update;
    return previous;
}

void UpdateScriptDebuggerVisibility(bool refreshTree)
{
    if (g_ScriptDebuggerVisibility != nullptr)
        g_ScriptDebuggerVisibility(refreshTree);
}

tScriptDebuggerMaker SetScriptDebuggerMaker(tScriptDebuggerMaker make)
{
    const tScriptDebuggerMaker previous = g_ScriptDebuggerMaker;
    g_ScriptDebuggerMaker = make;
    return previous;
}

void EnsureScriptDebugger()
{
    if (g_ScriptDebuggerMaker != nullptr)
        g_ScriptDebuggerMaker();
}
