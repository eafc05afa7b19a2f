// The movement and animation controller of soldiers, civilians and animals: a unit controller whose
// motion drives a human animator (movements chosen from the movement list of its type), with aiming,
// seat postures, death and run-over. It owns its animator and always has one. Its owner is a soldier.
// Main thread only.
#pragma once

#include <cstdint>

#include "Libs/Runtime/String.h"
#include "Libs/Runtime/Vector.h"
#include "Source/Game/Controllers/HumanAnimator.h"
#include "Source/Game/Controllers/UnitController.h"

class cEntity;
class cRoutedMessage;

// Movement-list types.
enum eMovementListType : int32_t
{
    kMovementListRifleman = 0,
    kMovementListPistol = 1,
    kMovementListCivilianMan = 2,
    kMovementListCivilianWoman = 3,
    kMovementListAnimal = 4,
    kMovementListMachinegunner = 5,
    kMovementListFlamethrower = 6,
};

class cHumanControllerBase : public cUnitControllerBase
{
public:
    QV_DECLARE_DESCRIPTOR(cHumanControllerBase)

    virtual void SetMovementList(cString value) { m_MovementList = value; }
    virtual void SetMovementListType(int32_t value) { m_MovementListType = value; }
    virtual void SetAimSustainTime(float value) { m_AimSustainTime = value; }
    virtual void SetMuzzlePosStand(tVec3 value) { m_MuzzlePosStand = value; }
    virtual void SetMuzzlePosCrawl(tVec3 value) { m_MuzzlePosCrawl = value; }

    cString GetMovementList() const { return m_MovementList; }
    int32_t GetMovementListType() const { return m_MovementListType; }
    float GetAimSustainTime() const { return m_AimSustainTime; }
    tVec3 GetMuzzlePosStand() const { return m_MuzzlePosStand; }
    tVec3 GetMuzzlePosCrawl() const { return m_MuzzlePosCrawl; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);

    cString m_MovementList;
    int32_t m_MovementListType = kMovementListRifleman;
    float m_AimSustainTime = 3.0f;
    tVec3 m_MuzzlePosStand{-0.2f, -1.5f, 1.6f};
    tVec3 m_MuzzlePosCrawl{-0.2f, -2.0f, 0.2f};
};

class cHumanController : public cUnitController
{
public:
    QV_DECLARE_DESCRIPTOR(cHumanController)

    cHumanController();
    ~cHumanController() override;
    cHumanController(const cHumanController&) = delete;
    cHumanController& operator=(const cHumanController&) = delete;

    // Overrides of the component and the unit controller.
    // Initialize: the movement list and the node ids.
    void OnEntityInit() override;
    // A new soldier (no last command) takes its first idle posture at once.
    void OnStart() override;
    void Start() override;
    void Stop() override;
    // A dead owner keeps the pose it shows.
    void OnEntityNotify() override;
    void Reset() override;
    void BindToOwner() override;
    void SetMovementStyle(int32_t value) override;
    void CheckTurnInPlace(float& targetSpeed) override;
    void UpdateRotation(float elapsed) override;
    void FollowPath() override;
    void RotateBy(float angle) override;
    // A lethal blast: " BLASTDEATH ", once.
    void BlastDeath(float value, bool lethal) override;
    void PlayCrewShoot() override;
    void AimAt(const tVec3& target) override;
    void Accelerate(float elapsed, float target, float& speed) override;
    void Decelerate(float elapsed, float target, float& speed) override;
    // A human never drives backwards.
    void UpdateReversing() override {}
    void Unpause() override;
    void SetPathPoints(const tArray<tVec3>& points, bool flag) override;
    void StopMovement() override;
    void StopMoving() override;
    void SyncFromEntity() override;
    void UpdateMovement(float elapsed) override;
    void FrameUpdate(float elapsed) override;
    // Upright on the ground, no tilt.
    void FollowGround() override;

    // Setting another animator destroys the one held.
    virtual void SetAnimator(cHumanAnimator* animator);
    virtual void SetMountPosition(int32_t value) { m_MountPosition = value; }
    virtual void SetMountNodeName(cString value) { m_MountNodeName = value; }
    virtual void SetAnimating(bool value) { m_Animating = value; }
    virtual void SetStopping(bool value) { m_Stopping = value; }
    virtual void SetMountCommand(cString value) { m_MountCommand = value; }
    virtual void SetWalkingMountPosition(bool value) { m_WalkingMountPosition = value; }
    virtual void SetRotationAllowed(bool value) { m_RotationAllowed = value; }
    virtual void SetMovementAllowed(bool value) { m_MovementAllowed = value; }
    virtual void SetHidden(bool value) { m_Hidden = value; }
    virtual void SetDefaultNode(int32_t value) { m_DefaultNode = value; }
    virtual void SetRunLoopNode(int32_t value) { m_RunLoopNode = value; }
    virtual void SetWalkLoopNode(int32_t value) { m_WalkLoopNode = value; }
    virtual void SetCrawlLoopNode(int32_t value) { m_CrawlLoopNode = value; }
    virtual void SetCrawlNode(int32_t value) { m_CrawlNode = value; }
    virtual void SetCrawlAimNode(int32_t value) { m_CrawlAimNode = value; }
    virtual void SetAimNode(int32_t value) { m_AimNode = value; }
    virtual void SetDeadNode(int32_t value) { m_DeadNode = value; }
    virtual void SetLastCurrentNode(int32_t value) { m_LastCurrentNode = value; }
    virtual void SetLastNextNode(int32_t value) { m_LastNextNode = value; }
    virtual void SetSustainTimer(float value) { m_SustainTimer = value; }
    virtual void SetMountPostureApplied(bool value) { m_MountPostureApplied = value; }
    // The hidden "MountPostureApplied" entry.
    cString GetSavedMountPostureText() const;
    void SetSavedMountPostureText(const cString& text);
    // A different value is applied to the model at once.
    virtual void SetTextureStatus(int32_t value);
    // The template's list, its names looked up lower-cased in the movement registry.
    virtual void ResolveMovementList();
    // The aim hold and the rest check.
    virtual void UpdateAnimating(float elapsed);
    // The texture variant of the model's first material: "<base>." for 0, "<base>_<n>." for n.
    virtual void ApplyTextureStatus(int32_t status);
    // The soldier follows the node, or the first "BODY_" node under it; detached he follows none.
    virtual void AttachToMountNode(cTNode* node);
    virtual void DetachFromMountNode(cTNode* node);
    // A walking gun crew starts and stops with its carrier.
    virtual void OnCarrierStarted();
    virtual void OnCarrierStopped();
    // Once per animator, once the owner has a model: the type's list from the settings, then Init.
    virtual void LoadMovementList();
    // Every frame: the animator to TargetTime, the soldier told of new nodes, the movement gate.
    virtual void AnimationTick(float elapsed);
    // Once, when the level has started: a soldier stored seated takes his seat's posture again.
    virtual void ApplyDeferredMount();
    // A stance change waits until the soldier rests or aims.
    virtual void UpdateStance();
    // Once: " DEATH ", thrown away from a blast's origin (" BLASTDEATH1 ") or burning (" BURNDEATH ").
    virtual void Die(float blast, const tVec3& origin);
    virtual void PlayCrewStop();
    // The run-over death: turns toward the vehicle, then " RUNOVER " and " DEATH ".
    virtual void RunOver(const tVec3& origin);
    // The body shows the last frame of " DEATHNORMAL " at once and leaves the seat, forced.
    virtual void DieInSeat(cEntity* carrier, bool scatter);
    // The seat's posture (" CAR_DRIVER " ... " STOP "; other seats hide the soldier), queued to show at once.
    virtual void TakeSeat(int32_t seat, cEntity* carrier, cTNode* seatNode);
    // Back on foot (" IDLE " unless forced); a dead soldier leaves only when forced or from a building.
    virtual void LeaveSeat(cEntity* carrier, cTNode* exitNode, bool force, bool scatter);
    virtual bool IsRestingInStance();
    virtual bool IsAiming();
    virtual bool IsRestingAiming();
    virtual void GetMuzzleOffset(tVec3& offset);

    // Queues an outside command (" " + name + " ") that cuts in.
    void PlayCommand(const cString& name);
    void Initialize();

    cHumanAnimator* GetAnimator() const { return m_Animator; }
    float GetSustainTimer() const { return m_SustainTimer; }
    int32_t GetMountPosition() const { return m_MountPosition; }
    cString GetMountNodeName() const { return m_MountNodeName; }
    bool GetAnimating() const { return m_Animating; }
    bool GetStopping() const { return m_Stopping; }
    cString GetMountCommand() const { return m_MountCommand; }
    bool GetWalkingMountPosition() const { return m_WalkingMountPosition; }
    bool GetRotationAllowed() const { return m_RotationAllowed; }
    bool GetMovementAllowed() const { return m_MovementAllowed; }
    bool GetHidden() const { return m_Hidden; }
    int32_t GetDefaultNode() const { return m_DefaultNode; }
    int32_t GetRunLoopNode() const { return m_RunLoopNode; }
    int32_t GetWalkLoopNode() const { return m_WalkLoopNode; }
    int32_t GetCrawlLoopNode() const { return m_CrawlLoopNode; }
    int32_t GetCrawlNode() const { return m_CrawlNode; }
    int32_t GetCrawlAimNode() const { return m_CrawlAimNode; }
    int32_t GetAimNode() const { return m_AimNode; }
    int32_t GetDeadNode() const { return m_DeadNode; }
    int32_t GetTextureStatus() const { return m_TextureStatus; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    void ResetHumanState();
    // The carrier's "Start" and "Stop", listened to while seated (never twice), and the level's start.
    void ListenToCarrier(cEntity* carrier);
    void StopListeningToCarrier();
    void OnCarrierStartMessage(cRoutedMessage* message);
    void OnCarrierStopMessage(cRoutedMessage* message);
    void OnLevelStartedMessage(cRoutedMessage* message);
    // The soldier's heading as the human controller reads it from his rotation.
    float HeadingOfOwner() const;
    // The command of RealMovementStyle (" RUN ", " CRAWL ", " WALK "), queued to cut in; none for style 0.
    void QueueStyleCommand();
    void Queue(const char* command, bool force, bool interruptMovement, bool instantMovement, bool interruptable);
    void DropPath();
    bool IsOwnerAlive() const;
    // The pose samples start again from the working pose (advanced first when asked).
    void RestartPose(bool advance);
    // The animator hands its samples at once, so that a seat's posture shows in the same frame.
    void UpdateSeatedLooks();
    bool BothNodesAre(int32_t node) const;

    cHumanAnimator* m_Animator = nullptr;
    float m_SustainTimer = -1.0f;
    int32_t m_MountPosition = -1;
    cString m_MountNodeName;
    bool m_Animating = false;
    bool m_Stopping = false;
    cString m_MountCommand;
    bool m_WalkingMountPosition = false;
    bool m_RotationAllowed = false;
    bool m_MovementAllowed = true;
    bool m_Hidden = false;
    int32_t m_TextureStatus = 0;
    int32_t m_DefaultNode = -1;
    int32_t m_RunLoopNode = -1;
    int32_t m_WalkLoopNode = -1;
    int32_t m_CrawlLoopNode = -1;
    int32_t m_CrawlNode = -1;
    int32_t m_CrawlAimNode = -1;
    int32_t m_AimNode = -1;
    int32_t m_DeadNode = -1;
    int32_t m_LastCurrentNode = -1;
    int32_t m_LastNextNode = -1;
    bool m_MountPostureApplied = false;
};
