// The list of engine systems, in ascending priority; a system of the same priority as listed ones goes
// before them. Systems enter it from their constructors during static initialisation, so the global
// list is made by the first GetSystemList call. The application shell calls InitAll at start-up,
// UpdateAll once per frame, ShutdownAll at exit and then DestroySystemList. The list does not own the
// systems and never removes one. Main thread only.
#pragma once

#include "Libs/Runtime/Array.h"
#include "Libs/Runtime/System.h"

class cSystemList
{
  public:
    static constexpr int32_t kInitialRoom = 32;

    cSystemList();
    cSystemList(const cSystemList&) = delete;
    cSystemList& operator=(const cSystemList&) = delete;

    void Add(cSystem* system);
    void InitAll();
    void ShutdownAll();
    void UpdateAll();

    int32_t GetCount() const { return m_Entries.GetCount(); }

  private:
    // Linked by index, not address: the array's storage moves when it grows past its room.
    struct Entry
    {
        float priority;
        cSystem* system;
        int32_t next;
    };
    static constexpr int32_t kNone = -1;

    void CallAll(void (cSystem::*operation)());

    tArray<Entry> m_Entries;
    int32_t m_Head = kNone;
};

// The global list, made empty on first call.
cSystemList* GetSystemList();
// Deletes the global list; the next GetSystemList makes a new, empty one.
void DestroySystemList();
