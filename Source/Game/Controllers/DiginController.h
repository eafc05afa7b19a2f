// Digging in behind a sandbag emplacement and out again: the controller owns a separate sandbag model
// whose "SANDBAG_" stages it shows one after the other over DiginTime and hides again over DigoutTime.
// While dug in the unit faces only within TurnAngle of its heading at the start. It announces the end of
// either with the class cUnit's messages 1 (dug in) and 2 (dug out). DiginState: 0 not dug in, 1 dug
// in, 2 digging in, 3 digging out. Main thread only.
#pragma once

#include <cstdint>

#include "Libs/Runtime/Array.h"
#include "Libs/Runtime/String.h"
#include "Libs/Scene/TNode.h"
#include "Source/Game/Controllers/Controller.h"

class cRoutedMessage;

enum eDiginState : int32_t
{
    kDiginNone = 0,
    kDiginDone = 1,
    kDiginDigging = 2,
    kDiginDiggingOut = 3,
};

class cDiginControllerBase : public cControllerBase
{
public:
    QV_DECLARE_DESCRIPTOR(cDiginControllerBase)

    virtual void SetModelName(cString value) { m_ModelName = value; }
    virtual void SetDiginTime(float value) { m_DiginTime = value; }
    virtual void SetDigoutTime(float value) { m_DigoutTime = value; }
    virtual void SetDiginEffect(cString value) { m_DiginEffect = value; }
    virtual void SetTurnAngle(float value) { m_TurnAngle = value; }

    cString GetModelName() const { return m_ModelName; }
    float GetDiginTime() const { return m_DiginTime; }
    float GetDigoutTime() const { return m_DigoutTime; }
    cString GetDiginEffect() const { return m_DiginEffect; }
    float GetTurnAngle() const { return m_TurnAngle; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);

    cString m_ModelName;
    float m_DiginTime = 2.0f;
    float m_DigoutTime = 2.0f;
    cString m_DiginEffect;
    float m_TurnAngle = 0.0f;
};

class cDiginController : public cController
{
public:
    QV_DECLARE_DESCRIPTOR(cDiginController)

    cDiginController() = default;
    ~cDiginController() override;
    cDiginController(const cDiginController&) = delete;
    cDiginController& operator=(const cDiginController&) = delete;

    // Sets the sandbags up.
    void OnStart() override {}
    // The controller's start, BindToOwner, then the listeners for the owner's death, hits and visibility.
    void Start() override;
    // Removes the listeners; a digging under way goes on to its end.
    void Stop() override;
    // A unit stored while digging is restored dug in, or not dug in.
    void OnEntityNotify() override {}
    void Reset() override;
    void BindToOwner() override {}

    virtual void SetDiginState(int32_t value) { m_DiginState = value; }
    virtual void SetDigCounter(int32_t value) { m_DigCounter = value; }
    virtual void SetVerticesInitialized(bool value) { m_VerticesInitialized = value; }
    // One stage, from a "GameLogic" timer at the number of stages over the digging time.
    virtual void StepDigging(float elapsed);
    // Called by the Digin and Digout orders.
    virtual void StartDigin();
    virtual void StartDigout();

    int32_t GetDiginState() const { return m_DiginState; }
    int32_t GetDigCounter() const { return m_DigCounter; }
    bool GetVerticesInitialized() const { return m_VerticesInitialized; }

    void OnOwnerDeath(cRoutedMessage* message);
    void OnOwnerUnitDamage(cRoutedMessage* message);
    void OnOwnerVisibilityChanged(cRoutedMessage* message);

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    void RemoveOwnerListeners();

    int32_t m_DiginState = kDiginNone;
    int32_t m_DigCounter = 0;
    bool m_VerticesInitialized = false;
    tRefPtr<cTNode> m_SandbagModel;
    tArray<tRefPtr<cTNode>> m_SandbagStages{1};
    bool m_SandbagsSetUp = false;
};
