// The body of a vehicle rocking on its suspension: a mass-spring system of five anchors that follow the
// chassis and one body point, stepped 50 times a second wherever the camera is, drives the model
// node "BODY_". cEntityDynamicsBase holds the suspension settings. Main thread only.
#pragma once

#include <cstdint>

#include "Libs/Objects/Object.h"
#include "Libs/Runtime/Array.h"
#include "Libs/Runtime/Matrix.h"
#include "Libs/Runtime/Vector.h"
#include "Libs/Scene/TNode.h"
#include "Source/Game/Controllers/Controller.h"

class cEntityDynamicsBase : public cControllerBase
{
public:
    QV_DECLARE_DESCRIPTOR(cEntityDynamicsBase)

    virtual void SetSuspensionMass(float value) { m_SuspensionMass = value; }
    virtual void SetSuspensionPosX(float value) { m_SuspensionPosX = value; }
    virtual void SetSuspensionPosY(float value) { m_SuspensionPosY = value; }
    virtual void SetSuspensionHardnessX(float value) { m_SuspensionHardnessX = value; }
    virtual void SetSuspensionHardnessY(float value) { m_SuspensionHardnessY = value; }
    virtual void SetSuspensionDamping(float value) { m_SuspensionDamping = value; }
    virtual void SetSuspensionHeightMultiplier(float value) { m_SuspensionHeightMultiplier = value; }

    float GetSuspensionMass() const { return m_SuspensionMass; }
    float GetSuspensionPosX() const { return m_SuspensionPosX; }
    float GetSuspensionPosY() const { return m_SuspensionPosY; }
    float GetSuspensionHardnessX() const { return m_SuspensionHardnessX; }
    float GetSuspensionHardnessY() const { return m_SuspensionHardnessY; }
    float GetSuspensionDamping() const { return m_SuspensionDamping; }
    float GetSuspensionHeightMultiplier() const { return m_SuspensionHeightMultiplier; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);

    float m_SuspensionMass = 9.0f;
    float m_SuspensionPosX = 2.0f;
    float m_SuspensionPosY = 2.0f;
    float m_SuspensionHardnessX = 0.2f;
    float m_SuspensionHardnessY = 0.4f;
    float m_SuspensionDamping = 0.7f;
    float m_SuspensionHeightMultiplier = 1.0f;
};

// One point of the system; a mass of 0 makes it immovable. Final, as the spring and the system are: the
// steps call their accessors directly rather than through the table of each record.
class cMassPoint final : public cObject
{
public:
    cMassPoint() = default;
    cMassPoint(const tVec3& position, uint32_t userWord, float mass);
    cClassDescriptor* GetDescriptor() const override;

    virtual void SetPosition(const tVec3& value) { m_Position = value; }
    virtual const tVec3& GetPosition() const { return m_Position; }
    virtual void SetVelocity(const tVec3& value) { m_Velocity = value; }
    virtual const tVec3& GetVelocity() const { return m_Velocity; }
    virtual void SetForce(const tVec3& value) { m_Force = value; }
    virtual const tVec3& GetForce() const { return m_Force; }
    virtual void SetUserWord(uint32_t value) { m_UserWord = value; }
    virtual uint32_t GetUserWord() const { return m_UserWord; }
    // velocity += force / mass, then position += velocity: one fixed step; an immovable point stays.
    virtual void Integrate();

    float GetMass() const { return m_Mass; }
    float GetInverseMass() const { return m_InverseMass; }

private:
    tVec3 m_Position;
    tVec3 m_Velocity;
    tVec3 m_Force;
    uint32_t m_UserWord = 0;
    float m_Mass = 0.0f;
    float m_InverseMass = 0.0f;
};

// A spring between two points; the rest lengths are set when it is added to a system.
class cMassSpring final : public cObject
{
public:
    cMassSpring() = default;
    cMassSpring(int32_t first, int32_t second, float stiffness, float damping);
    cClassDescriptor* GetDescriptor() const override;

    int32_t First = 0;
    int32_t Second = 0;
    float Stiffness = 1.0f;
    float Damping = 0.5f;
    float RestLength = 0.0f;
    float RestLengthSquared = 0.0f;
    tVec3 SpringForce;
};

class cMassSpringSystem final : public cObject
{
public:
    cClassDescriptor* GetDescriptor() const override;

    virtual void SetVelocityFactor(float value) { m_VelocityFactor = value; }
    virtual float GetVelocityFactor() const { return m_VelocityFactor; }
    // One fixed 0.02 s step: spring forces (the elastic part on squared lengths), integration, damping
    // of every velocity by VelocityFactor. No allocation.
    virtual void Step();
    // Each spring as a world line in the game's line batch: green when stretched, red when compressed.
    virtual void DrawGizmo();
    // A spare slot kept in the class's interface: nothing calls it.
    virtual void SetSpare(uint32_t /*value*/) {}

    // Room for that many points and springs, taken at once: a vehicle's system then lies in three
    // neighbouring blocks instead of wherever its last growth put them.
    void Reserve(int32_t points, int32_t springs);
    void AddPoint(const cMassPoint& point);
    // Sets the spring's rest lengths from the distance of its two points, then keeps a copy. A spring
    // naming a point the system lacks is refused.
    void AddSpring(const cMassSpring& spring);
    int32_t GetPointCount() const { return m_Points.GetCount(); }
    int32_t GetSpringCount() const { return m_Springs.GetCount(); }
    const tVec3* GetPointPosition(int32_t index) const { return &m_Points[index].GetPosition(); }
    const tVec3* GetPointVelocity(int32_t index) const { return &m_Points[index].GetVelocity(); }
    void SetPointPosition(int32_t index, const tVec3& value) { m_Points[index].SetPosition(value); }
    void SetPointVelocity(int32_t index, const tVec3& value) { m_Points[index].SetVelocity(value); }
    const cMassSpring& GetSpringAt(int32_t index) const { return m_Springs[index]; }
    // What the steps go on from: each point's position and velocity, then each spring's rest lengths.
    void AppendState(std::vector<float>& out) const;
    // The same, taken back; false (nothing taken) unless the values are as many as this system's.
    bool TakeState(const std::vector<float>& values);

    // The gizmo colour of a spring of that rest length squared at the squared length q.
    static uint32_t SpringColor(float restLengthSquared, float q);

private:
    float m_VelocityFactor = 1.0f;
    tArray<cMassPoint> m_Points{1};
    tArray<cMassSpring> m_Springs{1};
};

class cEntityDynamics : public cController
{
public:
    QV_DECLARE_DESCRIPTOR(cEntityDynamics)

    cEntityDynamics() = default;
    ~cEntityDynamics() override;
    cEntityDynamics(const cEntityDynamics&) = delete;
    cEntityDynamics& operator=(const cEntityDynamics&) = delete;

    // The unit's debug drawing: the springs when ShowGizmo is set.
    virtual void DrawDebugGizmo();
    // The base Start, the binding, then UpdateDynamics ("GameLogic", 50, mode 0).
    void Start() override;
    void Stop() override;
    void Reset() override;
    // Builds the system once, from the model's "BODY_" and "CHASSIS_" nodes; none without a body node.
    void BindToOwner() override;

    // Weapons push the firing vehicle and hits the hit one, from a point with a strength.
    virtual void ApplyImpulse(const tVec3& from, float strength);
    virtual void ReleaseSystem();
    // The "GameLogic" timer callback.
    virtual void UpdateDynamics(float elapsed);
    virtual void SetShowGizmo(bool value) { m_ShowGizmo = value; }
    // Forgets the system without destroying it.
    virtual void SetSystem(cMassSpringSystem* system) { m_System = system; }
    virtual cMassSpringSystem* GetSystem() const { return m_System; }

    bool GetShowGizmo() const { return m_ShowGizmo; }
    const tRefPtr<cTNode>& GetBodyNode() const { return m_BodyNode; }
    const tVec3& GetAnchorOffset(int32_t index) const { return m_Anchors[index]; }
    float GetAccumulator() const { return m_Accumulator; }
    // Steps run since construction; for tests and benchmarks.
    uint32_t GetStepsTaken() const { return m_StepsTaken; }
    // The hidden "BodyState" entry of a running game: the system's state, the anchors (taken where the
    // system was built), the root's last place, the time not stepped yet and the body node's matrix, so that
    // a loaded vehicle rocks on as it would have. Read back, it is taken by the start that resumes the game.
    cString GetSavedBodyText() const;
    void SetSavedBodyText(const cString& text);

    static constexpr float kStepSeconds = 0.02f;
    // After a stall no more than this many steps run in one frame; the rest of the time is dropped.
    static constexpr int32_t kMaxStepsPerFrame = 10;

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    cTNode* GetRootNode() const;
    void PlaceBodyNode(const tMatrix4& rootWorld);

    bool m_ShowGizmo = false;
    cMassSpringSystem* m_System = nullptr;
    tRefPtr<cTNode> m_BodyNode;
    tVec3 m_PreviousRootPosition;
    float m_Accumulator = 0.0f;
    tVec3 m_Anchors[5];
    // The multiplier the system was built with: the template's, 1 for one that would divide by zero.
    float m_HeightMultiplier = 1.0f;
    uint32_t m_StepsTaken = 0;
    bool m_ReportedBlowUp = false;
    bool m_ReportedLowBody = false;
    // A "BodyState" entry read whole, waiting for the start.
    std::vector<float> m_SavedBody;
};
