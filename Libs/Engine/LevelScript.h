// The level script and the script debugger as the world and the game mode see them. The script machine
// itself belongs to the scripting library, which is linked later: it plugs in through SetScriptHost,
// and until it does a script loads nothing (Load fails) and the debugger has no window. Tests install
// a host of their own to see what the engine asks of a script. Main thread only.
#pragma once

#include <cstdint>

#include "Libs/Objects/ObjectRef.h"
#include "Libs/Objects/ReferencedObject.h"
#include "Libs/Runtime/String.h"

class cScript;

// What a script machine does for a cScript.
class IScriptHost
{
public:
    virtual ~IScriptHost() = default;
    // 0 on success, any other value on failure.
    virtual int32_t Load(cScript& script, const cString& fileName) = 0;
    virtual void RunPublic(cScript& script, const cString& name) = 0;
    // Reads (direction 0) or writes the machine's saved state; nothing by default.
    virtual void Serialize(cScript&, cInfArchiveContext&) {}
    // The script debugger's show operation.
    virtual void ShowDebugger(bool) {}
};

// Returns the host that was installed before; null restores the default (no machine).
IScriptHost* SetScriptHost(IScriptHost* host);
IScriptHost* GetScriptHost();

// The host of one compiled script program; the level script is embedded in the world.
class cScript : public cReferencedObject
{
public:
    QV_DECLARE_DESCRIPTOR(cScript)

    cScript() = default;
    cScript(const cScript&) = delete;
    cScript& operator=(const cScript&) = delete;

    // Loads a compiled script (".amx"); 0 on success. Without a machine: 1.
    virtual int32_t Load(const cString& fileName);
    virtual void SetOwner(cReferencedObject* owner) { m_Owner = owner; }
    // Runs the public function with no argument; nothing unless a script is loaded.
    virtual void RunPublic(const cString& name);
    // The machine's saved state: the ": cScript" section of a level file.
    void Serialize(cInfArchiveContext& context) override;

    cReferencedObject* GetOwner() const { return m_Owner.Get(); }
    bool IsLoaded() const { return m_Loaded; }
    const cString& GetFileName() const { return m_FileName; }

private:
    tObjectRef<> m_Owner;
    cString m_FileName;
    bool m_Loaded = false;
};

// The script debugger: a process-wide object shown while the game mode is entered.
class cZmScriptDebugger
{
public:
    static cZmScriptDebugger* GetInstance();
    // Hands the request to the script machine's debugger, which reads its own "Visible" setting.
    void Show(bool show);
};
