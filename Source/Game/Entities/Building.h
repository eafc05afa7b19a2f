// A house or fortification (cBuilding) and its template: an actor soldiers occupy through its mount point.
// An occupied building of a side is masked (it hides who is inside and whose it is) until enemies see it
// used; it masks itself again after "GameLogic"/"MasqueradingTimer" seconds out of enemy sight. Its
// occupants are shown or hidden with the masking, its sight is its best occupant's, and its "PF_FLOOR"
// nodes are the floor heights inside it. Main thread only.
#pragma once

#include <cstdint>

#include "Source/Game/Entities/ActorEntity.h"
#include "Source/Game/Entities/EntitySettings.h"

class cRoutedMessage;

// Messages of the class cBuilding (the building as sender, an empty name): 2 first on every change, then 0 or 1.
enum eBuildingMessage : int32_t
{
    kBuildingMsgMasked = 0,
    kBuildingMsgUnmasked = 1,
    kBuildingMsgMaskChanged = 2,
};

class cBuildingBase : public cActorEntityBase
{
public:
    QV_DECLARE_DESCRIPTOR(cBuildingBase)

    // A building is an obstacle.
    cBuildingBase() { SetObstacle(true); }

    virtual void SetDisableMasquerading(bool v) { m_DisableMasquerading = v; }
    bool GetDisableMasquerading() const { return m_DisableMasquerading; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    bool m_DisableMasquerading = false;
};

// The re-masking time when the settings have none.
inline constexpr float kDefaultMasqueradingTimer = kMasqueradingTimerSetting.GetDefault();
// "GameLogic"/"MasqueradingTimer", or the default without that setting.
float ReadMasqueradingTimer();

class cBuilding : public cActorEntity
{
public:
    QV_DECLARE_DESCRIPTOR(cBuilding)

    cBuilding();
    // Its listeners and the re-masking timer go first.
    ~cBuilding() override;

    // The entity's serialisation, then the floor, so that a loaded building has it.
    void Serialize(cInfArchiveContext& context) override;
    // The actor's start, the floor, then the world's "objects read" and the visibility change listeners.
    void NotifyComponents() override;
    // The actor's activation, then the bar's side as the local player sees it.
    void Activate() override;
    // The damageable entity's version: the actor's additions do not apply to buildings.
    void SetNationality(cString name) override;
    // A started building masks itself for a side and unmasks for team 0.
    void SetTeam(int32_t team) override;
    // Masked, enemies see nobody's building; unmasked, only friends and the single viewer that sees it.
    int32_t GetVisibleTeam(int32_t viewerTeam) override;
    // Standing still.
    int32_t GetMotionState() override { return 1; }
    // True when one occupant can attack.
    bool CanAttack() override;
    // The actor's, then, with the game's debug information shown, the occupants' overlay of a selected
    // building over it in the main view's text.
    void DrawDebugText() override;
    // "%d.: %.2f HP#b#" for each living occupant by entry, then "Defenders: %d, Attackers: %d" (the living
    // melee attackers); empty without a mount point.
    cString BuildOccupantsText();

    // The building's own operations, in slot order (not the property order).
    virtual void SetDisableMasquerading(bool v);
    virtual void SetMasquaraded(bool v);
    virtual void SetMasquaradingTimer(bool v);

    // The sight range: the template's times the greatest occupant sight factor (1 when empty).
    void UpdateSightRadius();
    // The floor nodes become the heights inside the building, once one is found.
    void BuildFloorCollision();
    void OnMasqueradingTimer(float elapsed);
    void OnVisibilityChange(cRoutedMessage* message);
    void OnWorldMessage(cRoutedMessage* message);

    bool GetMasquaraded() const { return m_Masquaraded; }
    bool GetMasquaradingTimer() const { return m_MasquaradingTimer; }
    bool GetDisableMasquerading() const { return m_DisableMasquerading; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    // The mounted units shown or hidden by one verdict.
    void ShowOccupants();
    void RemoveBuildingListeners();

    bool m_Masquaraded = true;
    bool m_MasquaradingTimer = false;
    bool m_DisableMasquerading = false;
};
