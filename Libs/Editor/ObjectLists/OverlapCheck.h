// cOverlapCheck: the one process-wide judge of whether an entity at a position would overlap another,
// and the tint of entity models by the answer (the move mode tints what it moved; the placement mode
// asks before it places). Each entity takes the sphere of its node's local box at the length of the
// node's first world axis; an entity without a node or a box takes no room. Mode 0, the start, checks
// nothing: nothing overlaps and RecolourAll leaves every tint alone; 2 also makes the placement mode
// refuse overlapping placements. Main thread only.
#pragma once

#include <cstdint>

#include "Libs/Objects/ObjectRef.h"
#include "Libs/Runtime/Vector.h"

class cEntity;
class cEntityBase;
class cTNode;

class cOverlapCheck
{
public:
    static constexpr uint32_t kOverlapColour = 0xFFFF0000u;
    static constexpr uint32_t kFreeColour = 0xFFFFFFFFu;

    // Made on first use; the exit list destroys it.
    static cOverlapCheck& Get();

    cOverlapCheck() = default;
    cOverlapCheck(const cOverlapCheck&) = delete;
    cOverlapCheck& operator=(const cOverlapCheck&) = delete;
    virtual ~cOverlapCheck() = default;

    virtual void SetOverlapColour(uint32_t colour) { m_OverlapColour = colour; }
    virtual uint32_t GetOverlapColour() const { return m_OverlapColour; }
    virtual void SetFreeColour(uint32_t colour) { m_FreeColour = colour; }
    virtual uint32_t GetFreeColour() const { return m_FreeColour; }
    virtual void SetMode(int32_t mode) { m_Mode = mode; }
    virtual int32_t GetMode() const { return m_Mode; }

    // Every model below the entity's node takes the overlap or the free colour.
    void SetEntityTint(cEntity& entity, bool overlapping);
    // Whether the object of that node (of that template, or else of the node's entity) at that position
    // meets another entity's sphere. Always false at mode 0.
    bool Overlaps(const tVec3& position, cTNode* node, cEntityBase* entityBase);
    // Every entity with a node tinted by Overlaps at its own place; nothing at mode 0.
    void RecolourAll();

private:
    uint32_t m_OverlapColour = kOverlapColour;
    uint32_t m_FreeColour = kFreeColour;
    int32_t m_Mode = 0;
};
