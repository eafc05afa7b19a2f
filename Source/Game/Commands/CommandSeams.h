// What the command executors ask of their entity and its unit AI: one seam, installed by whoever knows
// the entity (the game entity library, tests). The default answers "no team check, no building, no
// towing controller, no mount point"; its unit AI is the entity's first component that is one, and the
// class id is that of the registered class "cUnitAI".
// cFlags is the reflected flag set of the unit AI's reaction requests.
#pragma once

#include <cstdint>

#include "Libs/Objects/ReferencedObject.h"
#include "Libs/Runtime/Array.h"
#include "Libs/Runtime/Vector.h"

class cEntity;
class tQMessageBase;

class cFlags : public cReferencedObject
{
public:
    QV_DECLARE_DESCRIPTOR(cFlags)

    cFlags() = default;
    explicit cFlags(int32_t flags) : m_Flags(flags) {}
    cFlags(const cFlags& other) : cReferencedObject(other), m_Flags(other.m_Flags) {}
    cFlags& operator=(const cFlags& other)
    {
        m_Flags = other.m_Flags;
        return *this;
    }

    int32_t GetFlags() const { return m_Flags; }
    virtual void SetFlags(int32_t flags) { m_Flags = flags; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    int32_t m_Flags = 0;
};

// The least unit AI the executors talk to (reaction requests, refresh rate, the order clock, anchors).
class cUnitAISeam
{
public:
    virtual ~cUnitAISeam() = default;
    virtual float GetRefreshFrequencyMultiplier() const { return 1.0f; }
    virtual void SetTimeSinceLastCommand(float) {}
    // Writes the AI's answer into the set.
    virtual void ExecuteActions(cFlags&) {}
    virtual void SetAnchor(const tVec3&) {}
    virtual void SetDirAnchor(float) {}
};

class cCommandOwnerSeam
{
public:
    virtual ~cCommandOwnerSeam() = default;
    // The entity's `Team`; without a game entity every entity counts as having one.
    virtual int32_t GetTeam(cEntity*) { return 1; }
    virtual bool IsBuilding(cEntity*) { return false; }
    virtual bool HasHaulerController(cEntity*) { return false; }
    virtual bool IsAlive(cEntity*) { return true; }
    // The entity's unit AI, or null.
    virtual cUnitAISeam* GetUnitAI(cEntity* entity);
    // The class id the unit AI announces its messages with (number 4: its refresh multiplier changed);
    // -1 while there is no unit AI class.
    virtual int32_t GetUnitAIClassId();
    // The units seated in the entity's mount point, in slot order; none without a mount point.
    virtual void GetOccupants(cEntity*, tArray<cEntity*>&) {}
    // Hands an order to another entity's command intake; the default destroys it.
    virtual void ReceiveCommand(cEntity* entity, tQMessageBase* command, int32_t run);
};

cCommandOwnerSeam& GetCommandOwnerSeam();
// Null restores the default. The caller keeps the seam alive while installed.
void SetCommandOwnerSeam(cCommandOwnerSeam* seam);
