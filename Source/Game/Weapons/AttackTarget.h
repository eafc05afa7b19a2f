// What an attack aims at: nothing, an entity or a point, with the part of a vehicle to hit. Commands,
// states, weapons and the unit AI hold targets by tracked reference; a target outlives the entity it
// names and then reads as none. A real change is announced to the target's listeners (plain message,
// sender the target, type the class id of cAttackTarget, number 0). CommandTargetList owns the targets
// made for orders from scripts, support calls and other peers; the world's clean-up empties it.
#pragma once

#include <cstdint>

#include "Libs/Engine/Entities/Entity.h"
#include "Libs/Objects/ObjectRef.h"
#include "Libs/Objects/ObjectRefArray.h"
#include "Libs/Objects/ReferencedObject.h"
#include "Libs/Runtime/Array.h"
#include "Libs/Runtime/Vector.h"

enum eAttackTargetType : int32_t
{
    kAttackTargetNone = 0,
    kAttackTargetEntity = 1,
    kAttackTargetPosition = 2,
};

// Location: the part of a vehicle aimed at.
constexpr int32_t kTargetLocationTurret = 1;
constexpr int32_t kTargetLocationCaterpillar = 2;
constexpr int32_t kTargetLocationWhole = 3;

class cAttackTarget : public cReferencedObject
{
public:
    QV_DECLARE_DESCRIPTOR(cAttackTarget)

    cAttackTarget() = default;
    cAttackTarget(cEntity* entity, int32_t location);
    explicit cAttackTarget(const tVec3& position);
    cAttackTarget(const cAttackTarget& other) = delete;
    // Copies and announces unless the two are already equal.
    cAttackTarget& operator=(const cAttackTarget& other);
    // Copies every field, the location too, and announces nothing (a saved target taken back).
    void CopyQuietly(const cAttackTarget& other);
    ~cAttackTarget() override;

    // The stored type, except that an entity target whose entity has died is none.
    int32_t GetType() const;
    int32_t GetStoredType() const { return m_Type; }
    // Stores and announces; the references and the position stay.
    void SetType(int32_t type);
    // Type 1 with an entity, 0 without; announces.
    void SetEntity(cEntity* entity);
    // Entity targets: the entity's position; position targets: Position; else zero.
    tVec3 GetTargetPosition() const;
    // The same, from the entity's scene node.
    tVec3 GetNodePosition() const;
    // Same type and same entity, or the same position exactly; two none targets are unequal.
    bool operator==(const cAttackTarget& other) const;

    tObjectRef<cEntity>& GetEntityRef() { return m_Entity; }
    cEntity* GetEntity() const { return m_Entity.Get(); }
    tObjectRef<cReferencedObject>& GetSquadRef() { return m_Squad; }
    const tVec3& GetPosition() const { return m_Position; }
    int32_t GetEntityCount() const { return m_Entities.GetCount(); }
    tObjectRef<cEntity>& GetEntityAt(int32_t index) { return m_Entities[index]; }
    int32_t GetLocation() const { return m_Location; }

    // The reflected setters; none of them announces.
    virtual void SetEntityRef(cEntity* entity) { m_Entity = entity; }
    virtual void SetSquad(cReferencedObject* squad) { m_Squad = squad; }
    virtual void SetPosition(tVec3 position) { m_Position = position; }
    // -1 appends.
    virtual void InsertEntity(cEntity* entity, int32_t index);
    virtual void RemoveEntity(int32_t index);
    virtual void SetLocation(int32_t location) { m_Location = location; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    int32_t GetTypeValue() const { return m_Type; }
    void SwapEntities(int32_t i, int32_t j) { m_Entities.Swap(i, j); }
    void Announce();

    int32_t m_Type = kAttackTargetNone;
    tObjectRef<cEntity> m_Entity;
    // The AI squad aimed at; kept and copied only.
    tObjectRef<cReferencedObject> m_Squad;
    tVec3 m_Position;
    tObjectRefArray<cEntity> m_Entities{1};
    int32_t m_Location = kTargetLocationWhole;
};

// The targets of orders issued outside the player's interface; owns its members.
tArray<cAttackTarget*>& GetCommandTargetList();
// Deletes every member and empties the list (the world's clean-up).
void ClearCommandTargetList();
