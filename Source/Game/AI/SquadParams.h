// The squad parameters: a level entity (cSquadParams, template cSquadParamsBase) that declares a squad of
// computer-played units by its SquadName. When the world has set up a loaded level (its message 1) it
// makes and owns a locked AI squad, puts into it every actor whose own SquadName equals its name
// (byte-wise, case-sensitive) and hands it the tactical AI of the team's computer player; it does so once.
// It carries the behaviours the squad's units follow unless something more specific decides, the
// squad's retreat and help rules, and mirrors the membership into the game's object group named
// SquadName. The enumerations the editor shows for these settings (shared with the actors' behaviours,
// the soldiers' mount settings and the unit controller's movement style) are defined here once.
// Main thread only.
#pragma once

#include <cstdint>

#include "Libs/Objects/ObjectRef.h"
#include "Libs/Runtime/String.h"
#include "Libs/Runtime/Vector.h"
#include "Source/Game/AI/Squad.h"
#include "Source/Game/Entities/QVEntity.h"

class cAISquadObject;
class cAttribute;
class cRoutedMessage;

// The editor's value lists ("#%d;%d - %s|" per value, in list order); each call makes a new attribute.
namespace SquadEnums
{
cAttribute* NewFiringBehavior();
cAttribute* NewMovementBehavior();
// No entry for 3.
cAttribute* NewMountBehavior();
cAttribute* NewMountTargetPreference();
cAttribute* NewSyncTargets();
cAttribute* NewDestroyEmpty();
cAttribute* NewUnmountBehavior();
// One class each for RetreatTrigger and HelpTrigger, with the same list.
cAttribute* NewRetreatTrigger();
cAttribute* NewHelpTrigger();
cAttribute* NewRetreatTarget();
cAttribute* NewRetreatStyle();
cAttribute* NewHelpTarget();
// Listed 0, 2, 3, 1.
cAttribute* NewMovementStyle();
} // namespace SquadEnums

// The squad name of a parameters entity nobody has named.
inline constexpr const char* kUndefinedSquadName = "UNDEFINED";

class cSquadParamsBase : public cQVEntityBase
{
public:
    QV_DECLARE_DESCRIPTOR(cSquadParamsBase)
};

class cSquadParams : public cQVEntity
{
public:
    QV_DECLARE_DESCRIPTOR(cSquadParams)

    // The defaults; listens once for the world's message 1, which binds the units.
    cSquadParams();
    cSquadParams(const cSquadParams&) = delete;
    cSquadParams& operator=(const cSquadParams&) = delete;
    // Deletes the squad it owns, unless that died first.
    ~cSquadParams() override;

    // Activation sets, deactivation clears bit 0 of the render flags of the models of its scene group.
    void Activate() override;
    void Deactivate() override;

    // Property setters, in slot order (SetSquad has no property).
    // Also makes the object group of the name.
    virtual void SetSquadName(cString name);
    virtual void SetSquad(cSquad* squad) { m_Squad = squad; }
    virtual void SetFiringBehavior(int32_t v) { m_FiringBehavior = v; }
    virtual void SetMovementBehavior(int32_t v) { m_MovementBehavior = v; }
    virtual void SetMountBehavior(int32_t v) { m_MountBehavior = v; }
    virtual void SetMountTargetPreference(int32_t v) { m_MountTargetPreference = v; }
    virtual void SetSyncTargetsBehavior(int32_t v) { m_SyncTargetsBehavior = v; }
    virtual void SetDestroyEmptyBehavior(int32_t v) { m_DestroyEmptyBehavior = v; }
    virtual void SetUnmountBehavior(int32_t v) { m_UnmountBehavior = v; }
    virtual void SetRetreatTrigger(int32_t v) { m_RetreatTrigger = v; }
    virtual void SetRetreatTriggerParam(float v) { m_RetreatTriggerParam = v; }
    virtual void SetRetreatTarget(int32_t v) { m_RetreatTarget = v; }
    virtual void SetRetreatTargetSquad(cString v) { m_RetreatTargetSquad = v; }
    virtual void SetRetreatTargetPos(tVec3 v) { m_RetreatTargetPos = v; }
    virtual void SetRetreatStyle(int32_t v) { m_RetreatStyle = v; }
    virtual void SetRetreatStyleParam(float v) { m_RetreatStyleParam = v; }
    virtual void SetHelpTrigger(int32_t v) { m_HelpTrigger = v; }
    virtual void SetHelpTriggerParam(float v) { m_HelpTriggerParam = v; }
    virtual void SetHelperSquad(cString v) { m_HelperSquad = v; }
    virtual void SetHelpTarget(int32_t v) { m_HelpTarget = v; }

    // Called by the AI squad after a unit joined / left it.
    virtual void OnUnitAdded(cEntity* unit);
    virtual void OnUnitRemoved(cEntity* unit);
    // The world's message 1: makes the squad when there is none, releases its units and gathers the
    // level's actors of this name; runs once.
    virtual void BindUnits(cRoutedMessage* message);

    // The squad these parameters own; null before the binding or after the squad died.
    cAISquadObject* GetSquad() const;
    tObjectRef<cSquad>& GetSquadRef() { return m_Squad; }
    cString GetSquadName() const { return m_SquadName; }
    int32_t GetFiringBehavior() const { return m_FiringBehavior; }
    int32_t GetMovementBehavior() const { return m_MovementBehavior; }
    int32_t GetMountBehavior() const { return m_MountBehavior; }
    int32_t GetMountTargetPreference() const { return m_MountTargetPreference; }
    int32_t GetSyncTargetsBehavior() const { return m_SyncTargetsBehavior; }
    int32_t GetDestroyEmptyBehavior() const { return m_DestroyEmptyBehavior; }
    int32_t GetUnmountBehavior() const { return m_UnmountBehavior; }
    int32_t GetRetreatTrigger() const { return m_RetreatTrigger; }
    float GetRetreatTriggerParam() const { return m_RetreatTriggerParam; }
    int32_t GetRetreatTarget() const { return m_RetreatTarget; }
    cString GetRetreatTargetSquad() const { return m_RetreatTargetSquad; }
    tVec3 GetRetreatTargetPos() const { return m_RetreatTargetPos; }
    int32_t GetRetreatStyle() const { return m_RetreatStyle; }
    float GetRetreatStyleParam() const { return m_RetreatStyleParam; }
    int32_t GetHelpTrigger() const { return m_HelpTrigger; }
    float GetHelpTriggerParam() const { return m_HelpTriggerParam; }
    cString GetHelperSquad() const { return m_HelperSquad; }
    int32_t GetHelpTarget() const { return m_HelpTarget; }

    // Whether two squad names are the same name: equal length, then byte for byte.
    static bool SameSquadName(const cString& a, const cString& b);

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    void SetModelsRenderBit(bool on);
    // The tactical AI of the team's computer player, or null.
    static cReferencedObject* FindTacticalAIOfTeam(int32_t team);
    // The members it holds leave, then the level's actors of this name join, each through its unit AI.
    void BindMembers(cSquad* squad);

    cString m_SquadName;
    tObjectRef<cSquad> m_Squad;
    int32_t m_FiringBehavior = 3;
    int32_t m_MovementBehavior = 3;
    int32_t m_MountBehavior = 0;
    int32_t m_MountTargetPreference = 0;
    int32_t m_SyncTargetsBehavior = 0;
    int32_t m_DestroyEmptyBehavior = 0;
    int32_t m_UnmountBehavior = 0;
    int32_t m_RetreatTrigger = 5;
    float m_RetreatTriggerParam = 0.0f;
    int32_t m_RetreatTarget = 0;
    cString m_RetreatTargetSquad;
    tVec3 m_RetreatTargetPos;
    int32_t m_RetreatStyle = 2;
    float m_RetreatStyleParam = 1.0f;
    int32_t m_HelpTrigger = 5;
    float m_HelpTriggerParam = 0.0f;
    cString m_HelperSquad;
    int32_t m_HelpTarget = 3;
};
