// The class registry: every class descriptor, found by class name (for reading objects from files)
// and by class id (for the network's message objects). It owns the descriptors entered in it and is
// made by the first registration or lookup; the application destroys it at shut-down, after which a
// descriptor getter builds its class afresh. It is not in the exit list: descriptors live for the
// whole program. Creating an object by class name is FindClass(name) then CreateInstance(); both
// give null without a report, and every caller decides what a null means to it.
#pragma once

#include <cstdint>

#include "Libs/Runtime/Array.h"
#include "Libs/Runtime/String.h"
#include "Libs/Runtime/StringHashMap.h"

class cClassDescriptor;

class cClassRegistry
{
public:
    using NameMap = tStringHashMap<cClassDescriptor*>;
    static constexpr uint32_t kBucketCount = 251;

    // No test for a name already present: the first descriptor of a name stays the one found.
    static void Register(cClassDescriptor* descriptor);
    static cClassDescriptor* FindClass(const cString& name);
    static cClassDescriptor* GetClassById(uint32_t id);
    // Deletes the registry and every registered descriptor, and restarts the class ids at 0.
    static void Destroy();
    // Every registered class, for walking with the map's iterators.
    static const NameMap& GetNameMap();

private:
    cClassRegistry() = default;
    ~cClassRegistry();
    static cClassRegistry& GetInstance();

    NameMap m_Names{kBucketCount};
    tArray<cClassDescriptor*> m_ById{1}; // element i is the descriptor of class id i, or null
};
