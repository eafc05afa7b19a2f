// The looks of a damaged vehicle: dirt spots on the model's vertex colours where it is hit (never below
// MinimumDirtyLevel x 255, and only while the vehicle is on screen), the wreck part ("_DEST") in place of
// the intact body at death with the "DEST" animation, and the loose "PIECE_" parts that fly off, bounce
// and come to rest (50 fixed steps a second of "GameLogic" time on an "AnimLogic" timer, drawn between the
// last two). A vehicle already dead when it is activated is put straight into its wreck look. After every
// dirt spot it posts its message 0 (its own class id, the owner as sender, the cDirtSpot by pointer).
// Looks draw on random stream 0 only. Main thread only.
#pragma once

#include <cstdint>

#include "Libs/Objects/ObjectRef.h"
#include "Libs/Runtime/Array.h"
#include "Libs/Runtime/Matrix.h"
#include "Libs/Runtime/String.h"
#include "Libs/Runtime/Vector.h"
#include "Libs/Scene/TNode.h"
#include "Source/Game/Controllers/Controller.h"

class cDRSimple;
class cTModel;
class cTGroup;
class cTColorBuffer;

class cUnitDamageControllerBase : public cControllerBase
{
public:
    QV_DECLARE_DESCRIPTOR(cUnitDamageControllerBase)

    virtual void SetCreateDefaultDecal(bool value) { m_CreateDefaultDecal = value; }
    virtual void SetDefaultDirtyLevel(int32_t value) { m_DefaultDirtyLevel = value; }
    virtual void SetMinimumDirtyLevel(float value) { m_MinimumDirtyLevel = value; }
    virtual void SetPieceEffect(cString value) { m_PieceEffect = value; }
    virtual void SetPieceSpeedRange(tVec2 value) { m_PieceSpeedRange = value; }
    virtual void SetPieceRotationSpeedRange(tVec2 value) { m_PieceRotationSpeedRange = value; }
    virtual void SetPieceProbability(float value) { m_PieceProbability = value; }

    bool GetCreateDefaultDecal() const { return m_CreateDefaultDecal; }
    int32_t GetDefaultDirtyLevel() const { return m_DefaultDirtyLevel; }
    float GetMinimumDirtyLevel() const { return m_MinimumDirtyLevel; }
    cString GetPieceEffect() const { return m_PieceEffect; }
    tVec2 GetPieceSpeedRange() const { return m_PieceSpeedRange; }
    tVec2 GetPieceRotationSpeedRange() const { return m_PieceRotationSpeedRange; }
    float GetPieceProbability() const { return m_PieceProbability; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);

    bool m_CreateDefaultDecal = true;
    int32_t m_DefaultDirtyLevel = 2;
    float m_MinimumDirtyLevel = 0.35f;
    cString m_PieceEffect;
    tVec2 m_PieceSpeedRange{5.0f, 10.0f};
    tVec2 m_PieceRotationSpeedRange{5.0f, 10.0f};
    float m_PieceProbability = 1.0f;
};

// One dirt spot, passed by pointer with the message and to AddDirtSpot.
struct cDirtSpot
{
    tVec3 Position;
    float Radius = 0.0f;
    float Variation = 0.0f;
    float Strength = 0.0f;
};

// One loose part of the model. Node: the part before launch, the group carrying it after.
struct cFlyingPiece
{
    bool Flying = false;
    tRefPtr<cTNode> Node;
    tVec3 AngularVelocity{0.0f, 0.0f, 1.0f};
    tVec3 Velocity;
    tMatrix4 Previous = tMatrix4::Identity;
    tMatrix4 Current = tMatrix4::Identity;
};

// The free dirt operations, shared with the dig-in controller's own model. InitDirtVertices gives every
// model of the root a white colour buffer and keeps a copy of its positions; ApplyDirtSpot darkens the
// vertices near the spot, no channel below floor.
void InitDirtVertices(cTGroup* modelRoot, tPtrArray<tArray<tVec3>*>& positions, tArray<tRefPtr<cTNode>>& models);
void ApplyDirtSpot(const cDirtSpot& spot, const tArray<tRefPtr<cTNode>>& models,
                   const tPtrArray<tArray<tVec3>*>& positions, int32_t floor);

class cUnitDamageController : public cController
{
public:
    QV_DECLARE_DESCRIPTOR(cUnitDamageController)

    cUnitDamageController() = default;
    ~cUnitDamageController() override;
    cUnitDamageController(const cUnitDamageController&) = delete;
    cUnitDamageController& operator=(const cUnitDamageController&) = delete;

    // Puts a vehicle that is already dead into its wreck look.
    void Start() override;
    // Binds the model when the owner starts.
    void OnEntityNotify() override;
    // Finds the wreck and intact children, hides the wreck and collects the pieces.
    void BindToOwner() override;

    virtual void SetTimerActive(bool value) { m_TimerActive = value; }
    virtual void SetSimTime(float value) { m_SimTime = value; }
    virtual void SetNow(float value) { m_Now = value; }
    virtual void SetCreateDefaultDecal(bool value) { m_CreateDefaultDecal = value; }
    virtual void SetDefaultDirtyLevel(int32_t value) { m_DefaultDirtyLevel = value; }
    virtual void SetVerticesInitialized(bool value) { m_VerticesInitialized = value; }
    virtual void SetDead(bool value) { m_Dead = value; }
    virtual void SetDying(bool value) { m_Dying = value; }
    // The wreck in place of the intact body once the receiver is dead (an aircraft only after its crash).
    virtual void ShowWreck();
    // After a hit: death when the receiver is no longer alive.
    virtual void OnDamaged();
    virtual void Die();
    virtual void AddDirtSpot(const tVec3& position, float radius, float variation, float strength);

    // The flying pieces.
    void CollectPieces();
    // The number launched.
    int32_t LaunchPieces();
    // The "AnimLogic" callback; reads the "GameLogic" clock itself.
    void UpdatePieces(float elapsed);

    bool GetCreateDefaultDecal() const { return m_CreateDefaultDecal; }
    int32_t GetDefaultDirtyLevel() const { return m_DefaultDirtyLevel; }
    bool GetVerticesInitialized() const { return m_VerticesInitialized; }
    bool GetDead() const { return m_Dead; }
    bool GetDying() const { return m_Dying; }
    bool GetTimerActive() const { return m_TimerActive; }
    float GetSimTime() const { return m_SimTime; }
    const tRefPtr<cTNode>& GetWreckNode() const { return m_WreckNode; }
    const tRefPtr<cTNode>& GetIntactNode() const { return m_IntactNode; }
    const tArray<cFlyingPiece>& GetPieces() const { return m_Pieces; }
    const tArray<tRefPtr<cTNode>>& GetDirtModels() const { return m_DirtModels; }

    // Piece steps one update may take; a longer stall is dropped, not caught up.
    static constexpr int32_t kMaxPieceStepsPerUpdate = 50;
    static constexpr float kPieceStepsPerSecond = 50.0f;
    static constexpr float kPieceStep = 0.02f;

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    cDRSimple* BindDamageReceiver();
    void PlayDestroyedAnimation(int32_t mode);
    void RestoreWreck();
    void CloneWornMetal();

    tObjectRef<> m_AnimatorRef;
    tObjectRef<> m_DamageReceiverRef;
    tPtrArray<tArray<tVec3>*> m_DirtPositions{1};
    bool m_TimerActive = false;
    float m_SimTime = 0.0f;
    float m_Now = 0.0f;
    bool m_CreateDefaultDecal = true;
    int32_t m_DefaultDirtyLevel = 2;
    bool m_VerticesInitialized = false;
    bool m_Dead = false;
    bool m_Dying = false;
    tRefPtr<cTNode> m_ModelRoot;
    tRefPtr<cTNode> m_WreckNode;
    tRefPtr<cTNode> m_IntactNode;
    tArray<tRefPtr<cTNode>> m_DirtModels{1};
    tArray<cFlyingPiece> m_Pieces{1};
};
