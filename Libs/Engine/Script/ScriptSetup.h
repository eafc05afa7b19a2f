// Script setups as the engine sees them: which publics of a compiled setup program run on which messages
// and timers. The setups themselves, their files and their compiling belong to the editor tools
// (Libs/Editor/ScriptSetup), which install the maker of the game's holder; the engine only keeps the
// holder and lets each entity with a script component (ScriptComponent.h) run a copy of one setup
// through cScriptSetupSeam. Without a maker a game has no holder and its script components run nothing.
// Main thread only.
#pragma once

#include <cstdint>

#include "Libs/Objects/ReferencedObject.h"
#include "Libs/Runtime/String.h"

class cScriptSetupHolder; // Libs/Editor/ScriptSetup/ScriptSetup.h

// One entity's running copy of a setup, owned by its script component.
class cScriptSetupSeam
{
public:
    // Loads the setup's program into the copy's script, gives it the owner and runs "main".
    virtual void StartScript() = 0;
    // The script first when there is none, then every element on.
    virtual void Start() = 0;
    // Every element off.
    virtual void Stop() = 0;
    // The name of the setup this is a copy of.
    virtual cString GetSetupName() const = 0;
    // Destroys the copy.
    virtual void DestroyInstance() = 0;

protected:
    ~cScriptSetupSeam() = default;
};

// The game's holder of setups as the engine reaches it.
class cScriptSetupHolderSeam
{
public:
    virtual ~cScriptSetupHolderSeam() = default;
    // A new copy of the named setup bound to the owner, neither loaded nor started; null when the holder
    // has no setup of the name.
    virtual cScriptSetupSeam* MakeInstance(const cString& name, cReferencedObject* owner) = 0;
    virtual bool HasSetup(const cString& name) const = 0;
    // "#name;name|" for each setup in order: the enumeration of setup-name properties.
    virtual cString GetEnumText() const = 0;
    // Replaces the setups by those of the setup files.
    virtual void LoadAll() = 0;
    virtual cScriptSetupHolder* GetHolder() = 0;
};

// Makes the holder of a new game; returns the maker installed before. Null: games get no holder.
using tScriptSetupHolderMaker = cScriptSetupHolderSeam* (*)();
tScriptSetupHolderMaker SetScriptSetupHolderMaker(tScriptSetupHolderMaker maker);
// Null without a maker.
cScriptSetupHolderSeam* MakeScriptSetupHolder();

// Before a level's entities start: the game's holder filled anew from the setup files.
void LoadGameScriptSetups();
// The game mode's holder, or null.
cScriptSetupHolderSeam* GetGameScriptSetupHolder();
// The enumeration text of the game mode's holder, empty without one.
cString GetScriptSetupEnumText();

// The class ids the setup classes had while they lived in the engine: kept by classes of no use, so no
// later class moves (the real classes are the editor's, registered after every other list).
class cScriptSetupSlotA : public cReferencedObject
{
public:
    QV_DECLARE_DESCRIPTOR(cScriptSetupSlotA)
};
class cScriptSetupSlotB : public cReferencedObject
{
public:
    QV_DECLARE_DESCRIPTOR(cScriptSetupSlotB)
};
class cScriptSetupSlotC : public cReferencedObject
{
public:
    QV_DECLARE_DESCRIPTOR(cScriptSetupSlotC)
};
