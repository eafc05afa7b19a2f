// Script setups: which functions of a compiled level script run on which events and timers. The level's
// setups are made in the script-setup editor and held by the game mode's cScriptSetupHolder under their
// names; an entity with a script component (ScriptComponent.h) works on its own clone of one, bound to
// itself, with the setup's compiled script loaded. The editor tools give the elements their full
// behaviour later; here an element keeps its script and a timer element runs a public function of it.
// Main thread only.
#pragma once

#include <cstdint>

#include "Libs/Engine/EngineSettings.h"
#include "Libs/Engine/Script/LevelScript.h"
#include "Libs/Objects/IdentifiedObject.h"
#include "Libs/Objects/ObjectRef.h"
#include "Libs/Runtime/Array.h"
#include "Libs/Runtime/String.h"
#include "Libs/Runtime/StringHashMap.h"

// Where the compiled setup scripts live: BinPath + setup name + "_SETUP.amx".

// One element of a setup: switched on with the setup's script, switched off without it.
class cScriptSetupElement : public cReferencedObject
{
public:
    QV_DECLARE_DESCRIPTOR(cScriptSetupElement)

    virtual void SetScript(cScript* script) { m_Script = script; }
    // Registers the element's script events; the base only notes that it is on.
    virtual void Activate() { m_Active = true; }
    virtual void Deactivate() { m_Active = false; }

    cScript* GetScript() const { return m_Script; }
    bool IsActive() const { return m_Active; }

private:
    cScript* m_Script = nullptr; // the setup's, which outlives its elements' use of it
    bool m_Active = false;
};

// Runs the public function FunctionName of the script Frequency times per "GameLogic" second.
class cScriptSetupElementTimer : public cScriptSetupElement
{
public:
    QV_DECLARE_DESCRIPTOR(cScriptSetupElementTimer)

    ~cScriptSetupElementTimer() override;

    void Activate() override;
    void Deactivate() override;
    virtual void SetFunctionName(cString name) { m_FunctionName = name; }
    virtual void SetFrequency(float frequency) { m_Frequency = frequency; }

    void OnTimer(float elapsed);

    const cString& GetFunctionName() const { return m_FunctionName; }
    float GetFrequency() const { return m_Frequency; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    cString GetFunctionNameValue() const { return m_FunctionName; }

    cString m_FunctionName;
    float m_Frequency = 1.0f;
};

// A setup: its name (StringID), its elements (owned) and, once prepared, its compiled script (owned).
class cScriptSetup : public cIdentifiedObject
{
public:
    QV_DECLARE_DESCRIPTOR(cScriptSetup)

    cScriptSetup() = default;
    // Switches the elements off, deletes them, then the script.
    ~cScriptSetup() override;

    // The object the script works for (an entity); the script gets it when it is made.
    virtual void SetOwner(cReferencedObject* owner) { m_Owner = owner; }
    // Once: makes the script, loads BinPath + name + "_SETUP.amx" and hands it the owner. A script
    // that does not load stays (and runs nothing); it is not loaded again.
    virtual void PrepareScript();
    // Prepares the script when missing, then gives each element the script and switches it on.
    virtual void Activate();
    // Switches each element off and takes the script from it.
    virtual void Deactivate();

    // The "Elements" list accessors: -1 appends; the removed element is deleted.
    virtual void InsertElement(cScriptSetupElement* element, int32_t index);
    virtual void RemoveElementAt(int32_t index);
    int32_t GetElementCount() const { return m_Elements.GetCount(); }
    cScriptSetupElement* GetElementAt(int32_t index) const;

    cScript* GetScript() const { return m_Script; }
    cReferencedObject* GetOwner() const { return m_Owner.Get(); }
    // The compiled script of the setup's name.
    cString GetScriptFileName() const;

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    void SwapElements(int32_t i, int32_t j);

    tPtrArray<cScriptSetupElement*> m_Elements{1};
    tObjectRef<> m_Owner;
    cScript* m_Script = nullptr;
};

// The level's setups by name (any letter case) and in the order they were added; owns them.
class cScriptSetupHolder
{
public:
    cScriptSetupHolder() = default;
    cScriptSetupHolder(const cScriptSetupHolder&) = delete;
    cScriptSetupHolder& operator=(const cScriptSetupHolder&) = delete;
    virtual ~cScriptSetupHolder();

    // Takes the setup under its StringID; false (and the caller keeps it) for an empty or taken name.
    bool AddSetup(cScriptSetup* setup);
    // Deletes the setup of the name; false when there is none.
    bool RemoveSetup(const cString& name);
    // Deletes the setup at the list position; a position outside the list, or one holding none, changes nothing.
    void RemoveSetupAt(int32_t index);
    void Clear();
    cScriptSetup* FindSetup(const cString& name) const;
    int32_t GetSetupCount() const { return m_Setups.GetCount(); }
    cScriptSetup* GetSetupAt(int32_t index) const;
    // "#name;name|" for each setup in order: the enumeration of setup-name properties.
    cString GetEnumText() const;

private:
    tPtrArray<cScriptSetup*> m_Setups{1};
    tStringHashMap<cScriptSetup*> m_Index{31};
};

// Fills a holder from the setup files; the editor tools read those files and install it. Without one a
// game's holder keeps what it was given.
using tScriptSetupLoader = void (*)(cScriptSetupHolder& holder);
void SetScriptSetupLoader(tScriptSetupLoader loader);
// Before a level's entities start: the game's holder filled anew by the loader, when there is one.
void LoadGameScriptSetups();

// The setup of the name in the game mode's holder, or null.
cScriptSetup* FindScriptSetup(const cString& name);
// The enumeration text of the game mode's holder ("#name;name|" per setup), empty without one.
cString GetScriptSetupEnumText();
