// Towing of guns: the towing vehicle carries a cHaulerController, the gun a cHauledController. The haul
// order handling of the command executors couples and uncouples them; the gun then follows the vehicle's
// "_HOOK" node with its "_BAR" node once a frame while coupled, never swinging more than 85 degrees off the
// vehicle's axis, its crew hidden. The references are tracked; a gun whose vehicle is gone or destroyed
// lets go by itself. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "Libs/Engine/Entities/Entity.h"
#include "Libs/Objects/ObjectRef.h"
#include "Libs/Runtime/Vector.h"
#include "Libs/Scene/TNode.h"
#include "Source/Game/Controllers/Controller.h"



class cHaulerControllerBase : public cControllerBase
{
public:
    QV_DECLARE_DESCRIPTOR(cHaulerControllerBase)
};

class cHauledControllerBase : public cControllerBase
{
public:
    QV_DECLARE_DESCRIPTOR(cHauledControllerBase)
};

class cHaulerController : public cController
{
public:
    QV_DECLARE_DESCRIPTOR(cHaulerController)

    // Finds the hook node; a gun already coupled (a loaded game) is announced again. Does not run the
    // controller's start.
    void Start() override;
    void Stop() override {}

    virtual void SetHauledUnit(cEntity* unit) { m_HauledUnit = unit; }
    virtual void SetHaulTarget(cEntity* unit) { m_HaulTarget = unit; }
    virtual void SetHauledInRange(bool value) { m_HauledInRange = value; }

    // False, and nothing changes, while a gun is coupled.
    bool HookUnit(cEntity* unit);
    // Uncouples the gun (its Detach) and forgets the haul target in every case.
    void ReleaseHauled();
    // The first "_HOOK" node of the model, looked for again while none is found.
    const tRefPtr<cTNode>& GetHookNode();

    tObjectRef<>& GetHauledUnitRef() { return m_HauledUnit; }
    tObjectRef<>& GetHaulTargetRef() { return m_HaulTarget; }
    cEntity* GetHauledUnit() const;
    cEntity* GetHaulTarget() const;
    bool GetHauledInRange() const { return m_HauledInRange; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);

    tObjectRef<> m_HauledUnit;
    tObjectRef<> m_HaulTarget;
    bool m_HauledInRange = false;
    tRefPtr<cTNode> m_HookNode;
};

class cHauledController : public cController
{
public:
    QV_DECLARE_DESCRIPTOR(cHauledController)

    // The controller's start, the bar's place, and a coupling of a loaded game made again.
    void Start() override;
    void Stop() override;

    virtual void SetHaulerUnit(cEntity* unit) { m_HaulerUnit = unit; }
    virtual void SetBarPosition(const tVec3& value) { m_BarPosition = value; }
    virtual void SetBarLength(float value) { m_BarLength = value; }
    // A started gun's bar (place and length by their bits); empty in a level and before the start.
    cString GetSavedBarText() const;
    virtual void SetSavedBarText(const cString& text);
    // The following of the towing vehicle's hook, once a frame while coupled.
    virtual void UpdateHaul(float elapsed);

    // False while a vehicle is set, and (the vehicle kept) when it has no towing controller.
    bool Attach(cEntity* hauler);
    // Ends both halves of the coupling; nothing without a vehicle.
    void Detach();

    tObjectRef<>& GetHaulerUnitRef() { return m_HaulerUnit; }
    cEntity* GetHaulerUnit() const;
    const tVec3& GetBarPosition() const { return m_BarPosition; }
    float GetBarLength() const { return m_BarLength; }
    bool IsFollowing() const { return m_Following; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    // The timer goes, the vehicle's side is released, the crew shows, the unit moves by itself again.
    void Uncouple();

    tObjectRef<> m_HaulerUnit;
    tVec3 m_BarPosition;
    float m_BarLength = 0.0f;
    // The bar a save holds, for the start that resumes it; empty otherwise.
    std::vector<float> m_SavedBar;
    tRefPtr<cTNode> m_HaulerHookNode;
    // The follow timer is registered.
    bool m_Following = false;
};
