// The looks of a damaged vehicle: dirt spots on the model's vertex colours where it is hit, the wreck
// part ("_DEST") in place of the intact body at death, and loose pieces that fly off. It posts its message
// 0 (its own class, the hit unit as sender, the dirt spot) when the unit is hit. Main thread only.
#pragma once

#include <cstdint>

#include "Libs/Objects/ObjectRef.h"
#include "Libs/Runtime/Array.h"
#include "Libs/Runtime/String.h"
#include "Libs/Runtime/Vector.h"
#include "Libs/Scene/TNode.h"
#include "Source/Game/Controllers/Controller.h"

class cDRSimple;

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

class cUnitDamageController : public cController
{
public:
    QV_DECLARE_DESCRIPTOR(cUnitDamageController)

    cUnitDamageController() = default;
    ~cUnitDamageController() override;
    cUnitDamageController(const cUnitDamageController&) = delete;
    cUnitDamageController& operator=(const cUnitDamageController&) = delete;

    void Start() override;
    void OnEntityNotify() override {}
    void BindToOwner() override {}

    virtual void SetTimerActive(bool value) { m_TimerActive = value; }
    virtual void SetSimTime(float value) { m_SimTime = value; }
    virtual void SetNow(float value) { m_Now = value; }
    virtual void SetCreateDefaultDecal(bool value) { m_CreateDefaultDecal = value; }
    virtual void SetDefaultDirtyLevel(int32_t value) { m_DefaultDirtyLevel = value; }
    virtual void SetVerticesInitialized(bool value) { m_VerticesInitialized = value; }
    virtual void SetDead(bool value) { m_Dead = value; }
    virtual void SetDying(bool value) { m_Dying = value; }
    virtual void ShowWreck() {}
    virtual void OnDamaged() {}
    virtual void Die() {}
    virtual void AddDirtSpot(const cDirtSpot& spot) {}

    bool GetCreateDefaultDecal() const { return m_CreateDefaultDecal; }
    int32_t GetDefaultDirtyLevel() const { return m_DefaultDirtyLevel; }
    bool GetVerticesInitialized() const { return m_VerticesInitialized; }
    bool GetDead() const { return m_Dead; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);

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
};
