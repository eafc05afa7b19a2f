// What the engine's native functions share with the script host, which comes with the scripting
// subsystem: the list of native tables that the host registers with every script it loads (after its
// own tables), and the reader of a script's text argument. Tables are entered by the registration
// function of their library, run at start-up after the class lists (never by static initialisers, which
// the linker may drop); entering a table twice changes nothing. Objects reach scripts as handles
// (ScriptObjectHandles.h). Main thread only.
#pragma once

#include <cstdint>

#include "Libs/Runtime/Array.h"
#include "Libs/Runtime/String.h"
#include "Libs/Runtime/Vector.h"
#include "Platform/Amx/AbstractMachine.h"

class NativeTableList
{
public:
    // Made empty on first use; destroyed by the exit list.
    static NativeTableList* GetInstance();

    // A table of (name, function) entries ended by an entry of two nulls; it must outlive the list.
    void Add(const Platform::Amx::NativeEntry* table);
    // In the order they were added.
    const tArray<const Platform::Amx::NativeEntry*>& GetTables() const { return m_Tables; }
    // The first function of that name in any table, or null.
    Platform::Amx::NativeFunction Find(const char* name) const;

private:
    tArray<const Platform::Amx::NativeEntry*> m_Tables{2};
};

// The native tables of the engine library, in a fixed order.
void RegisterLevelScriptNatives();

// The script text at the address held by the cell, in either of the machine's forms; empty for an
// address outside the script's memory or a text that does not end inside it.
cString SFLB_cScript_GetStringParam(Platform::Amx::Machine& machine, Platform::Amx::Cell address);
// The two (three) float cells at the address into the vector, bits as they are; an address the machine
// refuses leaves the vector untouched.
void SFLB_cScript_GetVec2Param(Platform::Amx::Machine& machine, Platform::Amx::Cell address, tVec2* vector);
void SFLB_cScript_GetVec3Param(Platform::Amx::Machine& machine, Platform::Amx::Cell address, tVec3* vector);
// The vector's x, y and z as float cells at the address; nothing when the address or its two cells after it
// are refused.
void SetScriptVec3(Platform::Amx::Machine& machine, Platform::Amx::Cell address, const tVec3& vector);
// The text, one character a cell and a zero cell, at the destination; with a size (its cells, the
// terminator's included) cut to size - 1 characters. The characters written; 0 when the destination is
// refused or has no room.
int32_t SetScriptString(Platform::Amx::Machine& machine, Platform::Amx::Cell address, const cString& text,
                        int32_t sizeCells);
