// The game entity that can be destroyed (cDamageableEntity) and its template. Its hit points live in its
// damage-receiver component; it runs its death handling when that receiver posts "Death" and carries the
// model's target points and the nationality flag node. Actors derive from it. Main thread only.
#pragma once

class cTModel;

#include <cstdint>

#include <vector>

#include "Source/Game/Entities/QVEntity.h"

class cComponent;
class cComponentBase;
class cDRSimple;
class cDRSimpleBase;
class cFlammability;
class cRoutedMessage;
class cTNode;

class cDamageableEntityBase : public cQVEntityBase
{
public:
    QV_DECLARE_DESCRIPTOR(cDamageableEntityBase)

    // Every template follows the "Death" messages of all damage receivers (see GetLatestDeath).
    cDamageableEntityBase();
    ~cDamageableEntityBase() override;
    cDamageableEntityBase(const cDamageableEntityBase&) = delete;
    cDamageableEntityBase& operator=(const cDamageableEntityBase&) = delete;

    // What the latest "Death" message carried; empty once that object is gone.
    static cReferencedObject* GetLatestDeath();

    virtual void SetRemoveObstacleOnDeath(bool v) { m_RemoveObstacleOnDeath = v; }
    bool GetRemoveObstacleOnDeath() const { return m_RemoveObstacleOnDeath; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    void OnAnyDeath(cRoutedMessage* message);
    bool m_RemoveObstacleOnDeath = true;
};

class cDamageableEntity : public cQVEntity
{
public:
    QV_DECLARE_DESCRIPTOR(cDamageableEntity)

    cDamageableEntity();
    ~cDamageableEntity() override;
    cDamageableEntity(const cDamageableEntity&) = delete;
    cDamageableEntity& operator=(const cDamageableEntity&) = delete;

    // Caches the flammability and the damage receiver, starts, follows the receiver's "Death"; a level that
    // stores a dead entity does not block line of fire.
    void NotifyComponents() override;
    // The flag node "_FLAG" (hidden) and the "_TARGET" nodes in search order.
    void OnModelLoaded() override;
    void SetNationality(cString name) override;
    // A dead entity whose template removes the obstacle on death gets none back.
    void UpdateObstacle() override;

    // The alive flag is the one the area queries read.
    virtual void SetAlive(bool v) { Alive = v; }
    // Shows the flag of the nationality on the flag node; hidden for the template's own nationality.
    virtual void UpdateFlag();
    // A spare slot kept in the class's interface: nothing calls it.
    virtual void OnDamageHook(float) {}
    // The damage receiver posted "Death"; the parameter is its message's.
    virtual void OnDeath(cMessageParameter* parameter);
    // Line of fire aims at the target points.
    bool IsDamageable() override { return true; }
    // A model without "_TARGET" nodes still has one target point, the middle of its box: with none the
    // entity could never be fired on.
    int32_t GetTargetPointCount() override { return m_TargetPoints.empty() ? 1 : int32_t(m_TargetPoints.size()); }
    // The centre of the target node's box, else the model's place.
    tVec3 GetTargetPoint(int32_t index) override;
    // The damage receiver template's Body; 0 without a receiver.
    virtual float GetMaxHitPoints();

    // The damage receiver's Body; 0 without one.
    float GetHitPoints();
    cDRSimple* GetDamageReceiver();
    cDRSimpleBase* GetDamageReceiverBase();
    cFlammability* GetFlammability();
    cTNode* GetFlagNode() const { return m_FlagNode.Get(); }

    bool GetAlive() const { return Alive; }
    bool IsAlive() const { return Alive; }
    // While set the component lookups answer from their caches only.
    bool IsTearingDown() const { return m_TearDown; }
    void SetTearDown(bool v) { m_TearDown = v; }

protected:
    // The part's materials become the entity's own, drawn with the picture (named with any extension).
    static void RetextureOwnMaterials(cTModel* part, const cString& picture);

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    void OnDeathMessage(cRoutedMessage* message);
    // The picture in every texture slot of the flag part's own materials.
    void ShowFlagPicture(const cString& picture);

    bool m_TearDown = false;
    std::vector<tRefPtr<cTNode>> m_TargetPoints;
    tRefPtr<cTNode> m_FlagNode;
    cFlammability* m_Flammability = nullptr;
    cDRSimple* m_DamageReceiver = nullptr;
    cDRSimpleBase* m_DamageReceiverBase = nullptr;
};
