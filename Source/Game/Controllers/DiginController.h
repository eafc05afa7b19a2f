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
    void OnStart() override;
    // The controller's start, BindToOwner, then the listeners for the owner's death, hits and visibility.
    void Start() override;
    // Removes the listeners; a digging under way ends where a stored one would be restored (digging in:
    // dug in; digging out: not dug in), without its message.
    void Stop() override;
    // A unit stored while digging is restored dug in, or not dug in, and its executor told so.
    void OnEntityNotify() override;
    void Reset() override;
    // The sandbags shown or hidden with the owner.
    void BindToOwner() override;

    virtual void SetDiginState(int32_t value) { m_DiginState = value; }
    virtual void SetDigCounter(int32_t value) { m_DigCounter = value; }
    virtual void SetVerticesInitialized(bool value) { m_VerticesInitialized = value; }
    // The hidden "DigStep" of a running game's digging under way: the step's seconds by their bits. Read whole,
    // the next OnEntityNotify (the loaded game's start) goes on digging from the saved stage.
    cString GetDigStepText() const;
    virtual void SetDigStepText(const cString& text);
    // One stage, from a "GameLogic" timer at the number of stages over the digging time.
    virtual void StepDigging(float elapsed);
    // Called by the Digin and Digout orders.
    virtual void StartDigin();
    virtual void StartDigout();

    int32_t GetDiginState() const { return m_DiginState; }
    int32_t GetDigCounter() const { return m_DigCounter; }
    bool GetVerticesInitialized() const { return m_VerticesInitialized; }
    const tRefPtr<cTNode>& GetSandbagModel() const { return m_SandbagModel; }
    int32_t GetStageCount() const { return m_SandbagStages.GetCount(); }
    const tRefPtr<cTNode>& GetStage(int32_t index) const { return m_SandbagStages[index]; }
    // The hits that dented the emplacement.
    int32_t GetDents() const { return m_Dents; }
    // The time of one digging step last started.
    float GetStepSeconds() const { return m_StepSeconds; }

    void OnOwnerDeath(cRoutedMessage* message);
    void OnOwnerUnitDamage(cRoutedMessage* message);
    void OnOwnerVisibilityChanged(cRoutedMessage* message);

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    void RemoveOwnerListeners();
    // Loads the emplacement and sorts its stages, once.
    void SetupSandbags();
    // At the front edge of the owner's body, turned like the unit.
    void PlaceSandbags();
    void ShowCompleteEmplacement();
    // Hidden with an unseen or dead owner; shown while dug in or digging.
    void ApplySandbagVisibility();
    // Heading +- TurnAngle.
    void RestrictFacing();
    void AnnounceDigging(int32_t number);
    // One stage per step over the duration, no step shorter than a millisecond.
    void StartStepTimer(float duration);
    void PlayDiggingSound();
    // The stages shown after DigCounter steps, and the step timer again.
    void ResumeDigging();

    int32_t m_DiginState = kDiginNone;
    int32_t m_DigCounter = 0;
    bool m_VerticesInitialized = false;
    tRefPtr<cTNode> m_SandbagModel;
    tArray<tRefPtr<cTNode>> m_SandbagStages{1};
    bool m_SandbagsSetUp = false;
    int32_t m_Dents = 0;
    float m_StepSeconds = 0.0f;
    // A saved step waiting for the loaded game's start; 0 for none.
    float m_ResumeStep = 0.0f;
};
