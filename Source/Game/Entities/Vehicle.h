// The wheeled or tracked unit (cVehicle) and its template, with the upgrade levels (cLevelModifier). The
// template lists the level modifiers and the mount modifiers by number of living occupants; the vehicle keeps
// its crew, occupant and combined modifiers, and the unit that repairs it. Main thread only.
#pragma once

#include <cstdint>

#include "Libs/Objects/ObjectRef.h"
#include "Source/Game/Entities/OwnedObjectList.h"
#include "Source/Game/Entities/Unit.h"

class cLevelModifier : public cObject
{
public:
    QV_DECLARE_DESCRIPTOR(cLevelModifier)

    virtual void SetBodyHP(float v) { m_BodyHP = v; }
    virtual void SetPointDamageHP(float v) { m_PointDamageHP = v; }
    virtual void SetName(cString v) { m_Name = v; }

    float GetBodyHP() const { return m_BodyHP; }
    float GetPointDamageHP() const { return m_PointDamageHP; }
    cString GetName() const { return m_Name; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    float m_BodyHP = 1.0f;
    float m_PointDamageHP = 1.0f;
    cString m_Name;
};

class cVehicleBase : public cUnitBase
{
public:
    QV_DECLARE_DESCRIPTOR(cVehicleBase)

    // Entry i applies when i + 1 occupants are alive; -1 appends, removal deletes.
    virtual void InsertMountModifier(cMountModifier* modifier, int32_t index) { m_MountModifiers.Insert(modifier, index); }
    virtual void RemoveMountModifierAt(int32_t index) { m_MountModifiers.RemoveAt(index); }
    // Entry i belongs to Level i.
    virtual void InsertLevelModifier(cLevelModifier* modifier, int32_t index) { m_LevelModifiers.Insert(modifier, index); }
    virtual void RemoveLevelModifierAt(int32_t index) { m_LevelModifiers.RemoveAt(index); }
    virtual void SetUnmountTargetAngle(float v) { m_UnmountTargetAngle = v; }

    int32_t GetMountModifierCount() const { return m_MountModifiers.Count(); }
    cMountModifier* GetMountModifierAt(int32_t index) const { return m_MountModifiers.At(index); }
    void SwapMountModifiers(int32_t i, int32_t j) { m_MountModifiers.Swap(i, j); }
    int32_t GetLevelModifierCount() const { return m_LevelModifiers.Count(); }
    cLevelModifier* GetLevelModifierAt(int32_t index) const { return m_LevelModifiers.At(index); }
    void SwapLevelModifiers(int32_t i, int32_t j) { m_LevelModifiers.Swap(i, j); }
    float GetUnmountTargetAngle() const { return m_UnmountTargetAngle; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    tOwnedObjectList<cMountModifier> m_MountModifiers;
    tOwnedObjectList<cLevelModifier> m_LevelModifiers;
    float m_UnmountTargetAngle = 0.0f;
};

class cVehicle : public cUnit
{
public:
    QV_DECLARE_DESCRIPTOR(cVehicle)

    cVehicle() = default;
    ~cVehicle() override;
    cVehicle(const cVehicle&) = delete;
    cVehicle& operator=(const cVehicle&) = delete;

    // Start: the level applied, the modifier update on the world's message, the track and turret reports.
    void NotifyComponents() override;
    // The damageable entity's value times the level's BodyHP.
    float GetMaxHitPoints() override;
    // Not while static or while a disableable caterpillar is lost.
    bool CanMove() override;
    bool CanTurn() override;
    // Not while a disableable turret is lost.
    bool CanAttack() override;

    // The vehicle's own operations, in slot order.
    // Once started the level is applied at once.
    virtual void SetLevel(int32_t v);
    // The unit that repairs the vehicle (empty when none).
    virtual void SetRepairer(const tObjectRef<>& repairer) { m_Repairer = repairer.Get(); }
    virtual bool IsCaterpillarDisableable();
    bool CaterpillarLost();
    virtual bool IsTurretDisableable();
    virtual void OnCaterpillarDisabled(cRoutedMessage& message);
    // A lost part shows its state icon ("CaterpillarDisabled", "TurretDisabled") until it works again.
    virtual void OnCaterpillarRepaired(cRoutedMessage& message);
    virtual void OnTurretDisabled(cRoutedMessage& message);
    virtual void OnTurretRepaired(cRoutedMessage& message);
    virtual void BecomeTransparentForPointer() { SetTransparentForPointer(true); }
    virtual bool IsTurretWorking();

    // The crew modifier by the living occupants, the occupants' best values, and their product.
    void UpdateMountModifiers();
    // The level's hit points (an undamaged vehicle only) and skin.
    void ApplyLevel();
    // The skin the level chose: the model's name with ".dds", "_l2.dds" or "_l3.dds" (".dds" when that file
    // is missing); empty before the level is applied or without a model name.
    const cString& GetLevelSkin() const { return m_LevelSkin; }

    int32_t GetLevel() const { return m_Level; }
    cReferencedObject* GetRepairer() const { return m_Repairer.Get(); }
    // The template's level modifier of Level, or null.
    cLevelModifier* GetLevelModifier() const;
    const cMountModifier& GetCombinedModifier() const { return m_Combined; }
    const cMountModifier& GetCrewModifier() const { return m_Crew; }
    const cMountModifier& GetOccupantModifier() const { return m_Occupant; }
    int32_t GetLivingOccupantsSeen() const { return m_LivingOccupants; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    void OnWorldObjectsRead(cRoutedMessage* message);
    void RemoveVehicleListeners();
    void OnCaterpillarDisabledMessage(cRoutedMessage* message) { OnCaterpillarDisabled(*message); }
    void OnCaterpillarRepairedMessage(cRoutedMessage* message) { OnCaterpillarRepaired(*message); }
    void OnTurretDisabledMessage(cRoutedMessage* message) { OnTurretDisabled(*message); }
    void OnTurretRepairedMessage(cRoutedMessage* message) { OnTurretRepaired(*message); }
    // Floating texts for the factors that changed by 0.001 or more, each followed by the suffix.
    void ShowModifierChanges(const cMountModifier& before, const cMountModifier& after, const cString& suffix);
    bool ShowsModifierTexts();
    // One icon of the name, or none.
    void ShowPartIcon(const char* name, bool shown);

    int32_t m_Level = 0;
    tObjectRef<> m_Repairer;
    cMountModifier m_Combined;
    cMountModifier m_Crew;
    cMountModifier m_Occupant;
    int32_t m_LivingOccupants = 0;
    cString m_LevelSkin;
};
