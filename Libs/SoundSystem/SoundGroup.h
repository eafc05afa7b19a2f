// cSoundGroup names a sound group in every call: by index (name empty) or by name (index -1, looked up in
// the process-wide group name table, which stores index + 1). A name that is not there resolves to -1 and
// is looked up again at the next use.
#pragma once

#include <cstdint>

#include "Libs/Runtime/String.h"

class cSoundGroup
{
public:
    cSoundGroup() = default;
    cSoundGroup(int32_t index) : m_Index(index) {}
    cSoundGroup(const cString& name) : m_Name(name) {}
    cSoundGroup(const char* name) : m_Name(name) {}
    cSoundGroup(const cSoundGroup& other) = default;
    // Copies only the index when the source has one (the target keeps its name), else the name.
    cSoundGroup& operator=(const cSoundGroup& other);

    // The index, looked up (and kept) for a name; -1 when the name is unknown.
    int32_t Resolve();
    int32_t GetIndex() const { return m_Index; }
    const cString& GetName() const { return m_Name; }

private:
    cString m_Name;
    int32_t m_Index = -1;
};

// The group name table (31 buckets, name to index + 1).
void EnterSoundGroupName(const cString& name, int32_t index);
void ClearSoundGroupNames();
// -1 when the name is not there.
int32_t FindSoundGroupIndex(const cString& name);
// The first name entered for the index; empty when none.
cString FindSoundGroupName(int32_t index);
