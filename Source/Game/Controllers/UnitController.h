// The unit controller moves a ground unit: it keeps the heading, speed and rotation speed, follows the
// path points that the unit hands it, accelerates, brakes, turns on the spot or drives backwards, keeps
// the unit on the ground, leaves wheel tracks, animates track textures, tells areas when the unit enters
// or leaves them, and posts "Arrive", "Enter Area", "Exit Area", "Start", "Stop", "Stopped" and the
// unnamed 6 (stopped after arriving) and 7 (the new possible maximum speed) with its own class id, the
// owner as sender. Its logic runs ten times a "GameLogic" second; the pose interpolator smooths the
// entity's transform between ticks every frame. The car, plane and human controllers derive from it and
// replace steps. Speeds are km/h, headings radians in (-pi, pi], the template's angles degrees. Main
// thread only.
#pragma once

#include <array>
#include <cstdint>

#include "Libs/Objects/ObjectRef.h"
#include "Libs/Runtime/Array.h"
#include "Libs/Runtime/String.h"
#include "Libs/Runtime/Vector.h"
#include "Libs/Scene/TNode.h"
#include "Source/Game/Controllers/Controller.h"
#include "Source/Game/Controllers/PoseInterpolator.h"

class cObject;
class cTerrainMap;
class cUnitMark;
class cVirtualTimeManager;
class cWeapon;

// Movement styles.
enum eMovementStyle : int32_t
{
    kMovementNone = 0,
    kMovementRun = 1,
    kMovementCrawl = 2,
    kMovementWalk = 3,
};

// Messages of the class cUnitController.
enum eUnitControllerMessage : int32_t
{
    kUnitMsgArrive = 0,
    kUnitMsgEnterArea = 1,     // the area
    kUnitMsgExitArea = 2,      // the area
    kUnitMsgStart = 3,
    kUnitMsgStop = 4,
    kUnitMsgStopped = 5,
    kUnitMsgArrivedStopped = 6, // after "Stopped" when "Arrive" was posted for the path
    kUnitMsgMaxSpeed = 7,       // the float PossibleMaxSpeed
};

class cUnitControllerBase : public cControllerBase
{
public:
    QV_DECLARE_DESCRIPTOR(cUnitControllerBase)

    cUnitControllerBase() = default;
    ~cUnitControllerBase() override;
    cUnitControllerBase(const cUnitControllerBase&) = delete;
    cUnitControllerBase& operator=(const cUnitControllerBase&) = delete;

    virtual void SetReversingDistance(float value) { m_ReversingDistance = value; }
    virtual void SetMaxSpeedWalk(float value) { m_MaxSpeedWalk = value; }
    virtual void SetMaxSpeedRun(float value) { m_MaxSpeedRun = value; }
    virtual void SetMaxSpeedCrawl(float value) { m_MaxSpeedCrawl = value; }
    virtual void SetAcceleration(float value) { m_Acceleration = value; }
    virtual void SetDeceleration(float value) { m_Deceleration = value; }
    virtual void SetMaxRotationSpeedWalk(float value) { m_MaxRotationSpeedWalk = value; }
    virtual void SetMaxRotationSpeedRun(float value) { m_MaxRotationSpeedRun = value; }
    virtual void SetMaxRotationSpeedCrawl(float value) { m_MaxRotationSpeedCrawl = value; }
    virtual void SetRotationAcceleration(float value) { m_RotationAcceleration = value; }
    virtual void SetTimeStep(float value) { m_TimeStep = value; }
    virtual void SetMinTurningAngle(float value) { m_MinTurningAngle = value; }
    virtual void SetMaxTurningAngle(float value) { m_MaxTurningAngle = value; }
    virtual void SetShootingAngle(float value) { m_ShootingAngle = value; }
    virtual void SetTextureAnimNode(cString value) { m_TextureAnimNode = value; }
    virtual void SetTextureAnimFactor(float value) { m_TextureAnimFactor = value; }
    // The list accessors of WheelTrackMarkBases: -1 appends; the removed element is deleted.
    virtual void InsertWheelTrackMarkBase(cObject* markBase, int32_t index);
    virtual void RemoveWheelTrackMarkBase(int32_t index);

    float GetReversingDistance() const { return m_ReversingDistance; }
    float GetMaxSpeedWalk() const { return m_MaxSpeedWalk; }
    float GetMaxSpeedRun() const { return m_MaxSpeedRun; }
    float GetMaxSpeedCrawl() const { return m_MaxSpeedCrawl; }
    float GetAcceleration() const { return m_Acceleration; }
    float GetDeceleration() const { return m_Deceleration; }
    float GetMaxRotationSpeedWalk() const { return m_MaxRotationSpeedWalk; }
    float GetMaxRotationSpeedRun() const { return m_MaxRotationSpeedRun; }
    float GetMaxRotationSpeedCrawl() const { return m_MaxRotationSpeedCrawl; }
    float GetRotationAcceleration() const { return m_RotationAcceleration; }
    float GetTimeStep() const { return m_TimeStep; }
    float GetMinTurningAngle() const { return m_MinTurningAngle; }
    float GetMaxTurningAngle() const { return m_MaxTurningAngle; }
    float GetShootingAngle() const { return m_ShootingAngle; }
    cString GetTextureAnimNode() const { return m_TextureAnimNode; }
    float GetTextureAnimFactor() const { return m_TextureAnimFactor; }
    int32_t GetWheelTrackMarkBaseCount() const { return m_WheelTrackMarkBases.GetCount(); }
    cObject* GetWheelTrackMarkBaseAt(int32_t index) const { return m_WheelTrackMarkBases[index]; }
    void SwapWheelTrackMarkBases(int32_t i, int32_t j);

private:
    static void DescribeClass(cClassDescriptor& descriptor);

    float m_ReversingDistance = 10.0f;
    float m_MaxSpeedWalk = 2.0f;
    float m_MaxSpeedRun = 5.0f;
    float m_MaxSpeedCrawl = 1.0f;
    float m_Acceleration = 5.0f;
    float m_Deceleration = 5.0f;
    float m_MaxRotationSpeedWalk = 2.0f;
    float m_MaxRotationSpeedRun = 2.0f;
    float m_MaxRotationSpeedCrawl = 2.0f;
    float m_RotationAcceleration = 114.59156f;
    float m_TimeStep = 0.02f;
    float m_MinTurningAngle = 22.5f;
    float m_MaxTurningAngle = 90.0f;
    float m_ShootingAngle = 0.2f;
    cString m_TextureAnimNode{"TRACK_"};
    float m_TextureAnimFactor = 0.08f;
    tPtrArray<cObject*> m_WheelTrackMarkBases{1};
};

class cUnitController : public cController
{
public:
    QV_DECLARE_DESCRIPTOR(cUnitController)

    cUnitController();
    // Deletes the path points and the wheel-mark emitters.
    ~cUnitController() override;
    cUnitController(const cUnitController&) = delete;
    cUnitController& operator=(const cUnitController&) = delete;

    // Registers LogicUpdate ("GameLogic", 10, mode 2) and FrameUpdate ("GameLogic", 50, mode 0).
    void Start() override;
    void Stop() override;
    // The owner's display update: the track texture.
    void ComponentHook() override;
    void Reset() override;
    // Pose interpolator, speed limits, wheel marks, track textures.
    void BindToOwner() override;

    // 1. The published motion and the speed limits. Once started, a limit setter given a new value
    // recomputes the limits; before, files and saved games only store them and the activation recomputes.
    virtual void SetDirection(float value) { m_Direction = value; }
    virtual void SetSpeed(float value) { m_Speed = value; }
    virtual void SetRotationSpeed(float value) { m_RotationSpeed = value; }
    virtual void SetSpeedMultiplier(float value);
    virtual void SetSpeedOverride(float value);
    virtual void SetGroupSpeedOverride(float value);
    virtual void SetPossibleMaxSpeed(float value) { m_PossibleMaxSpeed = value; }
    // 2. The heading; a new target heading ends a rotation brake.
    virtual void SetHeadingVector(const tVec3& value) { m_HeadingVector = value; }
    virtual void SetHeadingAngle(float value) { m_HeadingAngle = value; }
    virtual void SetTargetHeading(float value);
    // 3.
    virtual void SetAlpha(float value) { m_Alpha = value; }
    virtual void SetActMaxSpeed(float value) { m_ActMaxSpeed = value; }
    virtual void SetTargetSpeed(float value) { m_TargetSpeed = value; }
    // Sets the style ordered and the style in force.
    virtual void SetMovementStyle(int32_t value);
    virtual void SetLastCheckedPos(tVec3 value) { m_LastCheckedPos = value; }
    // 4.
    virtual void SetMultiplayerGame(bool value) { m_MultiplayerGame = value; }
    virtual void SetRealMovementStyle(int32_t value) { m_RealMovementStyle = value; }
    virtual void SetOverrun(bool value) { m_Overrun = value; }
    virtual void SetBrake(bool value) { m_Brake = value; }
    virtual void SetBrakeRotation(bool value) { m_BrakeRotation = value; }
    virtual void SetMounted(bool value) { m_Mounted = value; }
    virtual void SetReversing(bool value) { m_Reversing = value; }
    virtual void SetReversingApproach(bool value) { m_ReversingApproach = value; }
    virtual void SetPaused(bool value) { m_Paused = value; }
    virtual void SetQuickRotationMode(bool value) { m_QuickRotationMode = value; }
    virtual void SetMoving(bool value) { m_Moving = value; }
    virtual void SetTurning(bool value) { m_Turning = value; }
    virtual void SetNoRefresh(bool value) { m_NoRefresh = value; }
    // 5. Ground following, track textures, wheel marks, clocks.
    virtual void SetExtraFloat(float value) { m_ExtraFloat = value; }
    virtual void SetGroundPoseValid(bool value) { m_GroundPoseValid = value; }
    virtual void SetGroundSamplePos(const tVec3& value) { m_GroundSamplePos = value; }
    virtual void SetGroundSampleHeading(float value) { m_GroundSampleHeading = value; }
    virtual void SetExtraValue1(uint32_t value) { m_ExtraValue1 = value; }
    virtual void SetExtraValue2(uint32_t value) { m_ExtraValue2 = value; }
    virtual void SetFrontHeight(float value) { m_FrontHeight = value; }
    virtual void SetSideHeight(float value) { m_SideHeight = value; }
    virtual void SetTrackAnimPos(const tVec3& value) { m_TrackAnimPos = value; }
    virtual void SetTrackAnimHeading(float value) { m_TrackAnimHeading = value; }
    virtual void SetTrackAnimFrame(int32_t value) { m_TrackAnimFrame = value; }
    virtual void SetLastWheelTrackPos(tVec3 value) { m_LastWheelTrackPos = value; }
    virtual void InsertWheelMark(cObject* mark, int32_t index);
    virtual void RemoveWheelMark(int32_t index);
    virtual void SetTargetTime(float value) { m_TargetTime = value; }
    virtual void SetActTime(float value) { m_ActTime = value; }
    virtual void SetArrivalReported(bool value) { m_ArrivalReported = value; }
    virtual void SetDead(bool value) { m_Dead = value; }
    // 6. The movement step.
    virtual void CheckTurnInPlace(float& targetSpeed);
    // Lets a subclass lower the maximum rotation speed of the style.
    virtual void AdjustMaxRotationSpeed(float& limit) {}
    virtual void UpdateHeadingVector();
    virtual void UpdateSpeed(float elapsed);
    // Tells the change between moving and still: "Start", or "Stop" and, with no path point left, "Stopped";
    // a unit asked to stop while it already stood gets its "Stopped" here as well.
    void ReportMotion();
    virtual void MoveStep(float elapsed);
    virtual void UpdateRotation(float elapsed);
    virtual void FollowPath();
    // Adds the angle to the heading, wrapped into (-pi, pi].
    virtual void RotateBy(float angle);
    // 7. Hooks that subclasses fill.
    virtual void BlastDeath(float value, bool lethal) {}
    virtual void StartFalling() {}
    // A spare slot kept in the class's interface: nothing calls it.
    virtual void UnitHookC(int32_t value) {}
    virtual void PlayCrewShoot() {}
    virtual void AimAt(const tVec3& target) {}
    // 8. Speed limits, wheel tracks, the path list, speed control, arrival, track textures.
    // Posts message 7 with the new PossibleMaxSpeed.
    virtual void UpdateMaxSpeed();
    virtual void BuildWheelMarks();
    virtual void UpdateWheelTracks();
    virtual void InsertPathPoint(cObject* point, int32_t index);
    virtual void RemovePathPoint(int32_t index);
    virtual void SetPathIndex(int32_t value) { m_PathIndex = value; }
    virtual void Accelerate(float elapsed, float target, float& speed);
    virtual void Decelerate(float elapsed, float target, float& speed);
    // False while path points are left; else, unless silent, posts "Arrive".
    virtual bool CheckArrived(bool silent);
    virtual void UpdateReversing();
    virtual float GetTargetHeading();
    // The distance within which the current path point counts as reached.
    virtual float GetPassRadius();
    virtual void SetupTrackTextureAnim();
    virtual void AnimateTrackTexture();
    virtual void SetMessageType(int32_t value) { m_MessageType = value; }
    // 9. Orders and queries.
    virtual void Pause();
    virtual void Unpause();
    // A spare slot kept in the class's interface: nothing calls it.
    virtual void UnitHookF() {}
    virtual void SetPathToPoint(const tVec3& point);
    // Takes the points (the caller's array is the controller's from now on); null is refused.
    void SetPath(tArray<tVec3>* points, bool flag);
    // The same from points the caller keeps: the path's boxes take their values.
    virtual void SetPathPoints(const tArray<tVec3>& points, bool flag);
    virtual void StopMovement();
    virtual void ForceStopped(bool arrived);
    virtual float HeadingTo(const tVec3& point);
    virtual void TurnToPoint(const tVec3& point);
    virtual void TurnTo(float angle, bool absolute);
    virtual bool IsInShootAngle(const tVec3& point, cWeapon* weapon);
    // A spare slot kept in the class's interface: nothing calls it.
    virtual void UnitHookG() {}
    // The stop order; a human stops his walk.
    virtual void StopMoving() {}
    // A spare slot kept in the class's interface: nothing calls it.
    virtual bool UnitHookH() { return false; }
    // Of RealMovementStyle, radians per second; 0 for a style without a limit.
    virtual float GetMaxRotationSpeed();
    virtual void SyncFromEntity();
    virtual void UpdateMovement(float elapsed);
    virtual void LogicUpdate(float elapsed);
    virtual void FrameUpdate(float elapsed);
    virtual void RefreshPoseNow();
    virtual void FollowGround();

    // The style of the unit's artificial intelligence when it orders one, else the own.
    int32_t GetMovementStyle() const;
    // Posts "Enter Area" and "Exit Area" for every active area whose border lies between the positions.
    void CheckAreaTransitions(const tVec3& from, const tVec3& to);
    // The area check of a working position that moved more than 0.5 from the last checked one.
    void CheckAreasAfterMove(const tVec3& position);
    // The world's "HeightMap", looked up once.
    cTerrainMap* EnsureHeightMap();

    float GetDirection() const { return m_Direction; }
    float GetSpeed() const { return m_Speed; }
    float GetRotationSpeed() const { return m_RotationSpeed; }
    float GetAlpha() const { return m_Alpha; }
    float GetActMaxSpeed() const { return m_ActMaxSpeed; }
    float GetTargetSpeed() const { return m_TargetSpeed; }
    int32_t GetRealMovementStyle() const { return m_RealMovementStyle; }
    bool GetOverrun() const { return m_Overrun; }
    bool GetBrake() const { return m_Brake; }
    bool GetBrakeRotation() const { return m_BrakeRotation; }
    bool GetMounted() const { return m_Mounted; }
    bool GetReversing() const { return m_Reversing; }
    bool GetReversingApproach() const { return m_ReversingApproach; }
    bool GetPaused() const { return m_Paused; }
    bool GetQuickRotationMode() const { return m_QuickRotationMode; }
    tVec3 GetLastWheelTrackPos() const { return m_LastWheelTrackPos; }
    float GetSpeedMultiplier() const { return m_SpeedMultiplier; }
    float GetSpeedOverride() const { return m_SpeedOverride; }
    float GetGroupSpeedOverride() const { return m_GroupSpeedOverride; }
    float GetPossibleMaxSpeed() const { return m_PossibleMaxSpeed; }
    bool GetMoving() const { return m_Moving; }
    bool GetTurning() const { return m_Turning; }
    bool GetNoRefresh() const { return m_NoRefresh; }
    int32_t GetOwnMovementStyle() const { return m_MovementStyle; }
    int32_t GetMessageType() const { return m_MessageType; }
    float GetTargetTime() const { return m_TargetTime; }
    float GetActTime() const { return m_ActTime; }
    bool GetDead() const { return m_Dead; }
    int32_t GetPathCount() const { return m_Path.GetCount(); }
    cObject* GetPathAt(int32_t index) const;
    void SwapPathPoints(int32_t i, int32_t j);
    int32_t GetPathIndex() const { return m_PathIndex; }
    tVec3 GetLastCheckedPos() const { return m_LastCheckedPos; }
    int32_t GetWheelMarkCount() const { return m_WheelMarks.GetCount(); }
    cUnitMark* GetWheelMarkAt(int32_t index) const;
    bool GetGroundPoseValid() const { return m_GroundPoseValid; }
    const tVec3& GetGroundSamplePos() const { return m_GroundSamplePos; }
    float GetGroundSampleHeading() const { return m_GroundSampleHeading; }
    float GetFrontHeight() const { return m_FrontHeight; }
    float GetSideHeight() const { return m_SideHeight; }
    int32_t GetTrackAnimFrame() const { return m_TrackAnimFrame; }
    const tVec3& GetTrackAnimPos() const { return m_TrackAnimPos; }
    float GetTrackAnimHeading() const { return m_TrackAnimHeading; }
    int32_t GetTrackModelCount() const { return m_TrackModels.GetCount(); }
    int32_t GetTrackTextureCount() const { return m_TrackTextures.GetCount(); }
    cTObject* GetTrackTextureAt(int32_t index) const { return m_TrackTextures[index].Get(); }
    cVirtualTimeManager* GetGameLogicDomain() const { return m_GameLogicDomain; }
    float GetTimeOffset() const { return m_TimeOffset; }
    const tVec3& GetHeadingVector() const { return m_HeadingVector; }
    float GetHeadingAngle() const { return m_HeadingAngle; }
    float GetStoredTargetHeading() const { return m_TargetHeading; }
    float GetExtraFloat() const { return m_ExtraFloat; }
    bool GetArrivalReported() const { return m_ArrivalReported; }
    cPoseInterpolator& GetPoseInterpolator() { return m_Pose; }
    // The hidden "PoseState" entry: the clock's offset, the pose smoothing record and the ground sample of a
    // started controller, each float by its bits; empty before the start.
    cString GetSavedPoseText() const;
    // Kept for a start that resumes a saved game; text that does not read whole is refused and sets nothing.
    void SetSavedPoseText(const cString& text);
    bool HasSavedPose() const { return m_HasSavedPose; }

    // The editor's list of the message types, in its order.
    static cString MessageTypeText();

protected:
    bool HasPointLeft() const { return m_PathIndex >= 0 && m_PathIndex < m_Path.GetCount(); }
    // The point at the index, as stored (0 for an entry that holds no point).
    tVec3 GetPathPoint(int32_t index) const;
    // The message with the owner as sender, the class id and 666.666.
    void Post(int32_t number);

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    // Reset's body, which the constructor runs without the virtual call.
    void ResetUnitState();
    void DeletePath();
    // A stored index outside the stored path is brought into it and reported.
    void ClampPathIndex();
    bool IsOwnerAlive() const;
    static constexpr size_t kSavedPoseFloats = 37;
    // The floats of the "PoseState" entry in its order (const or not, after the controller).
    template <typename TSelf>
    static auto SavedPoseFields(TSelf& self) -> std::array<decltype(&self.m_TimeOffset), kSavedPoseFloats>;

    float m_Direction = 0.0f;
    float m_Speed = 0.0f;
    float m_RotationSpeed = 0.0f;
    float m_Alpha = 0.0f;
    float m_ActMaxSpeed = 0.0f;
    float m_TargetSpeed = 0.0f;
    int32_t m_RealMovementStyle = kMovementRun;
    bool m_Overrun = false;
    bool m_Brake = false;
    bool m_BrakeRotation = false;
    bool m_Mounted = false;
    bool m_Reversing = false;
    bool m_ReversingApproach = false;
    bool m_Paused = false;
    bool m_QuickRotationMode = false;
    tVec3 m_LastWheelTrackPos;
    float m_SpeedMultiplier = 1.0f;
    float m_SpeedOverride = 0.0f;
    float m_GroupSpeedOverride = 0.0f;
    float m_PossibleMaxSpeed = 0.0f;
    bool m_Moving = false;
    // A stop was asked for and its "Stopped" not yet told.
    bool m_StopOwed = false;
    bool m_Turning = false;
    bool m_NoRefresh = false;
    int32_t m_MovementStyle = kMovementRun;
    // Lists the message names to the editor; its value is not used.
    int32_t m_MessageType = 0;
    float m_TargetTime = 0.0f;
    float m_ActTime = 0.0f;
    bool m_Dead = false;
    tPtrArray<cObject*> m_Path{1};
    // The boxes of a path being deleted, out of the list first; its storage is kept for the next.
    tPtrArray<cObject*> m_DyingPath{1};
    int32_t m_PathIndex = 0;
    tVec3 m_LastCheckedPos;

    tVec3 m_HeadingVector{1.0f, 0.0f, 0.0f};
    float m_HeadingAngle = -100.0f;
    float m_TargetHeading = 0.0f;
    bool m_MultiplayerGame = false;
    // An object of the in-game screen, not owned.
    cObject* m_PauseDisplayState = nullptr;
    float m_ExtraFloat = -1.0f;
    uint32_t m_ExtraValue1 = 0;
    uint32_t m_ExtraValue2 = 0;
    bool m_GroundPoseValid = false;
    tVec3 m_GroundSamplePos{-1.0f, -1.0f, -1.0f};
    float m_GroundSampleHeading = -5.0f;
    float m_FrontHeight = 0.0f;
    float m_SideHeight = 0.0f;
    tVec3 m_TrackAnimPos{-1.0f, -1.0f, -1.0f};
    float m_TrackAnimHeading = 0.0f;
    int32_t m_TrackAnimFrame = 0;
    tArray<tRefPtr<cTNode>> m_TrackModels{1};
    tArray<tRefPtr<cTObject>> m_TrackTextures{1};
    tPtrArray<cObject*> m_WheelMarks{1};
    bool m_ArrivalReported = false;
    cTerrainMap* m_HeightMap = nullptr;
    cVirtualTimeManager* m_GameLogicDomain = nullptr;
    float m_TimeOffset = 0.0f;
    cPoseInterpolator m_Pose;
    // A "PoseState" read whole, applied by a start that resumes the saved game.
    std::array<float, kSavedPoseFloats> m_SavedPose{};
    bool m_SavedGroundPoseValid = false;
    bool m_HasSavedPose = false;
};

// The signed ground-plane angle from b (a unit vector in the ground plane) to a; 0 for a vertical a.
float SignedAngleXY(const tVec3& a, const tVec3& b);
// The heading of v turned by the rotation; 0 when its ground-plane part is zero.
float HeadingOfRotatedVector(const tQuat& rotation, const tVec3& v);
