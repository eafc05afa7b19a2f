// The level script and the script debugger as the world and the game mode see them. The script machine
// itself belongs to the scripting library, which is linked later. It plugs in at two places: its host
// class takes the place of the plain cScript through SetScriptFactory (the world and the script setups
// hold their scripts by pointer and make them through CreateScript), and a machine can serve the plain
// cScript through SetScriptHost. Until either is installed a script loads nothing (Load fails). Tests install a host of their own to see what the engine asks of a script.
// Main thread only.
#pragma once

#include <cstdint>

#include "Libs/Objects/ObjectRef.h"
#include "Libs/Objects/ReferencedObject.h"
#include "Libs/Runtime/Array.h"
#include "Libs/Runtime/String.h"

class cScript;
class cRoutedMessage;

// The machine's answer for a program that is not loaded.
inline constexpr int32_t kScriptNotLoaded = 22;

// What a script machine does for a cScript.
class IScriptHost
{
public:
    virtual ~IScriptHost() = default;
    // 0 on success, any other value on failure.
    virtual int32_t Load(cScript& script, const cString& fileName) = 0;
    // Runs the public function (never empty) with one parameter when it is not 0; 0 when it ran.
    virtual int32_t Run(cScript& script, const cString& name, int32_t parameter) = 0;
    // Reads (direction 0) or writes the machine's saved state; nothing by default.
    virtual void Serialize(cScript&, cInfArchiveContext&) {}
    // The game view was entered (the script goes on) or left (a running script stops listening).
    virtual void Resume(cScript&) {}
    virtual void Suspend(cScript&) {}
};

// Returns the host that was installed before; null restores the default (no machine).
IScriptHost* SetScriptHost(IScriptHost* host);
IScriptHost* GetScriptHost();

// The host of one compiled script program; the world holds one for its level script.
class cScript : public cReferencedObject
{
public:
    QV_DECLARE_DESCRIPTOR(cScript)

    cScript() = default;
    cScript(const cScript&) = delete;
    cScript& operator=(const cScript&) = delete;

    // Loads a compiled script (".amx"); 0 on success. Without a machine: 1.
    virtual int32_t Load(const cString& fileName);
    // The object the script calls "self" (the world for the level script).
    virtual void SetSelf(cReferencedObject* self) { m_Self = self; }
    // Runs "main" when the name is empty, else the named public, with one parameter when it is not 0
    // and none when it is 0. 0 when it ran; nothing runs unless a script is loaded.
    virtual int32_t Run(const cString& name, int32_t parameter);
    // Passed to the machine while a script is loaded; nothing otherwise.
    virtual void Resume();
    virtual void Suspend();
    // The natives the loaded program names that no table gave it (a host with a machine fills it).
    virtual tArray<cString> GetUnboundNatives() const { return tArray<cString>(1); }
    // What the script setups ask of a program; the plain host has no machine and answers nothing.
    // Fills the map from public name to index from the loaded program.
    virtual void BuildPublicMap() {}
    // The public's index in that map (equal bytes), or -1.
    virtual int32_t FindPublicIndex(const cString&) const { return -1; }
    // The map's names in the map's order.
    virtual tArray<cString> GetPublicNames() const { return tArray<cString>(1); }
    // Runs the public by index with two cells while the message is the script's current one.
    virtual int32_t ExecPublic(int32_t, int32_t, int32_t, cRoutedMessage*) { return kScriptNotLoaded; }
    // Before a new program replaces the loaded one: which events are bound to which publics, by name;
    // after it: the events bound again to the publics of those names.
    virtual void SaveEventBindings() {}
    virtual void RestoreEventBindings() {}
    // The machine's saved state: the ": cScript" section of a level file.
    void Serialize(cInfArchiveContext& context) override;

    cReferencedObject* GetSelf() const { return m_Self.Get(); }
    bool IsLoaded() const { return m_Loaded; }
    const cString& GetFileName() const { return m_FileName; }

private:
    tObjectRef<> m_Self;
    cString m_FileName;
    bool m_Loaded = false;
};

// Makes the script hosts of the world and of the script setups. Returns the factory installed before;
// null restores the plain cScript.
using tScriptFactory = cScript* (*)();
tScriptFactory SetScriptFactory(tScriptFactory factory);
cScript* CreateScript();

// The script debugger's visibility: the game mode asks it to follow the settings when it becomes current
// (refreshTree true) and when it ends. The debugger belongs to the scripting library, which installs its
// operation here; until then nothing happens. Returns the operation installed before.
using tScriptDebuggerVisibility = void (*)(bool refreshTree);
tScriptDebuggerVisibility SetScriptDebuggerVisibility(tScriptDebuggerVisibility update);
void UpdateScriptDebuggerVisibility(bool refreshTree);
// Makes the script debugger's one instance when it does not exist yet (the script-setup holder asks for it
// when it is made). Installed by the scripting library as the visibility is; until then nothing happens.
using tScriptDebuggerMaker = void (*)();
tScriptDebuggerMaker SetScriptDebuggerMaker(tScriptDebuggerMaker make);
void EnsureScriptDebugger();
