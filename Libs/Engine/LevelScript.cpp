/*
 * Passes script and debugger requests to one process-wide host, and does without when none is
 * installed.
 */
#include "Libs/Engine/LevelScript.h"

#include "Libs/Objects/ClassDescriptor.h"

namespace
{
IScriptHost* g_ScriptHost = nullptr;
cZmScriptDebugger g_ScriptDebugger;
} // namespace

IScriptHost* SetScriptHost(IScriptHost* host)
{
    IScriptHost* previous = g_ScriptHost;
    // The host is not owned: the old one is returned, not deleted, so a caller can put it back
    // later.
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
    const int32_t result = g_ScriptHost != nullptr ? g_ScriptHost->Load(*this, fileName) : 1;
    // A failed load also clears the flag of an earlier success, after which RunPublic does
    // nothing.
    m_Loaded = result == 0;
    return result;
}

void cScript::RunPublic(const cString& name)
{
    if (m_Loaded && g_ScriptHost != nullptr)
        g_ScriptHost->RunPublic(*this, name);
}

void cScript::Serialize(cInfArchiveContext& context)
{
    if (g_ScriptHost != nullptr)
        g_ScriptHost->Serialize(*this, context);
}

cZmScriptDebugger* cZmScriptDebugger::GetInstance()
{
    return &g_ScriptDebugger;
}

void cZmScriptDebugger::Show(bool show)
{
    if (g_ScriptHost != nullptr)
        g_ScriptHost->ShowDebugger(show);
}
