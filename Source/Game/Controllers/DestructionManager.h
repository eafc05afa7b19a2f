// A building that crumbles piece by piece as it loses hit points. Its model has an intact child
// "normal", a ruin "destroyed" and floor pieces "floor...": the first damage step swaps the intact model
// for the ruin and every floor piece, and later steps take floor pieces away, the one nearest the hit
// first, so that the share still standing follows the share of hit points left. The fallen pieces are
// saved as a bit mask. Main thread only.
#pragma once

#include <cstdint>

#include "Libs/Runtime/Array.h"
#include "Libs/Runtime/String.h"
#include "Libs/Runtime/Vector.h"
#include "Libs/Scene/TNode.h"
#include "Source/Game/Controllers/Controller.h"

class cEntity;

class cDestructionManagerBase : public cControllerBase
{
public:
    QV_DECLARE_DESCRIPTOR(cDestructionManagerBase)

    virtual void SetMinLevelToDamage(int32_t value) { m_MinLevelToDamage = value; }
    virtual void SetPartDestructionEffect(cString value) { m_PartDestructionEffect = value; }
    int32_t GetMinLevelToDamage() const { return m_MinLevelToDamage; }
    cString GetPartDestructionEffect() const { return m_PartDestructionEffect; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);

    int32_t m_MinLevelToDamage = 1;
    cString m_PartDestructionEffect;
};

// One piece of the building's model; copied by value.
struct cDestructionPart
{
    tRefPtr<cTNode> Node;
    cString Name;
    // Floor pieces whose lower-cased name has "b" as eighth character.
    bool BasePiece = false;
    bool Standing = false;
    int32_t HitsToFall = 1;
};

class cDestructionManager : public cController
{
public:
    QV_DECLARE_DESCRIPTOR(cDestructionManager)

    cDestructionManager() = default;
    ~cDestructionManager() override;
    cDestructionManager(const cDestructionManager&) = delete;
    cDestructionManager& operator=(const cDestructionManager&) = delete;

    // The controller's start, then BindToOwner, which sets the parts up.
    void Start() override;
    void BindToOwner() override;

    virtual void SetDefaultDamagePos(tVec3 value) { m_DefaultDamagePos = value; }
    virtual void SetDestructedParts(int32_t value) { m_DestructedParts = value; }

    // (Re)builds the pieces from the owner's model.
    void SetupParts();
    // One damage step; index -1 takes the piece nearest the position.
    void DamagePart(const tVec3& position, bool byHit, int32_t index);
    int32_t GetStandingPartCount() const;
    int32_t GetFloorPartCount() const { return m_FloorParts.GetCount(); }
    void DestroyAllParts();
    void SyncPartsWithHitPoints();

    tVec3 GetDefaultDamagePos() const { return m_DefaultDamagePos; }
    int32_t GetDestructedParts() const { return m_DestructedParts; }
    bool GetDamaged() const { return m_Damaged; }
    const cDestructionPart& GetFloorPart(int32_t index) const { return m_FloorParts[index]; }
    const cDestructionPart& GetIntactPart() const { return m_IntactPart; }
    const cDestructionPart& GetRuinPart() const { return m_RuinPart; }
    // The part effects a hit has played so far.
    int32_t GetPartEffectsPlayed() const { return m_PartEffectsPlayed; }
    // Hit points over the template's, at least 0; 1 without a receiver. Without template hit points the
    // building stands (1) while it has any and is down (0) once it has none.
    float GetHitPointRatio() const;
    // Whether the share still standing, (standing - 1) / (floors + 1), is at least the ratio: another
    // piece must fall.
    bool ShareAtLeast(float ratio) const;

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    // Lethal damage to every occupant, and every seat closed.
    void KillOccupants();
    // The occupants of the piece's "POS_BUILDING" seats; all of them for a base piece.
    void KillOccupantsOfPart(int32_t index);
    void PlayPartEffect(cDestructionPart& part);

    tVec3 m_DefaultDamagePos;
    int32_t m_DestructedParts = 0;
    tRefPtr<cTNode> m_Model;
    bool m_Damaged = false;
    tArray<cDestructionPart> m_FloorParts{1};
    cDestructionPart m_IntactPart;
    cDestructionPart m_RuinPart;
    int32_t m_PartEffectsPlayed = 0;
};

// What the damage receiver's seam answers for an entity after a hit: its floor pieces and standing
// pieces (0 and 0 without a destruction manager), and one damage step at the hit.
void GetDestructionPartCounts(cEntity* entity, int32_t& parts, int32_t& intact);
void BreakDestructionPartNear(cEntity* entity, const tVec3& position);
// Installs those two answers as the damage receivers' seam, so that buildings crumble as they are hit.
void InstallDestructionReceiverSeam();
