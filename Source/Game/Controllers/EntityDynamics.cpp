/*
 * Turns the movement of a vehicle's model into a rocking pose of its body node. BindToOwner builds
 * five immovable anchor points and one body point from the model and joins them with springs whose
 * rest state is the pose found at that moment. UpdateDynamics then gathers elapsed time, carries
 * the anchors along with the root, steps the system and writes the body point's place back to the
 * node through PlaceBodyNode. ApplyImpulse disturbs the body point between steps. The point
 * indices are shared by all these methods: 0 to 3 are the outer anchors, 4 the centre one, 5 the
 * body.
 */
#include "Source/Game/Controllers/EntityDynamics.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <string>
#include <string_view>

#include "Libs/Engine/Entities/Entity.h"
#include "Libs/Engine/Shell/Game.h"
#include "Libs/Engine/World/LineBatch.h"
#include "Libs/Engine/World/WorldResume.h"
#include "Libs/Objects/Attribute.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/HexWords.h"
#include "Libs/Objects/LogChannel.h"
#include "Libs/Objects/Property.h"
#include "Libs/Objects/Scheduler.h"
#include "Libs/Runtime/Quat.h"
#include "Libs/Scene/TGroup.h"
#include "Source/Game/Controllers/MountPoint.h"

namespace
{
// A vehicle that moved farther than this (squared) between steps was placed, not driven.
constexpr float kJumpSquared = 0.25f;
// Speeds here are units per step, so this squared limit is 0.001 units a step; at or below it the
// body node is left where it is.
constexpr float kBodyRestSquared = 1e-6f;
// The centre spring has this fixed stiffness, while the four outer springs take theirs from the
// settings.
constexpr float kCentreSpringStiffness = 0.7f;

float LengthSquared(const tVec3& v)
{
    return v.x * v.x + v.y * v.y + v.z * v.z;
}

bool IsFiniteVector(const tVec3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Elements 12 to 14 hold the translation; the axes lie in elements 0, 4 and 8 onward, which
// BindToOwner and PlaceBodyNode read directly.
tVec3 TranslationOf(const tMatrix4& m)
{
    return {m[12], m[13], m[14]};
}

// Without a match the result is the zero vector and found is left untouched. Zero can also be a
// real position, so callers tell the two apart by the node, not by the vector.
tVec3 FirstNamedNodePosition(const tRefPtr<cTNode>& root, const char* tag, tRefPtr<cTNode>* found)
{
    tArray<tNodeRef<cTNode>> nodes;
    CollectNamedNodes(tag, root, nodes, false);
    if (nodes.GetCount() == 0)
        return tVec3();
    if (found != nullptr)
        *found = tRefPtr<cTNode>(nodes[0].Get());
    return TranslationOf(nodes[0]->GetWorldMatrix());
}
} // namespace

void cEntityDynamicsBase::DescribeClass(cClassDescriptor& descriptor)
{
    using C = cEntityDynamicsBase;
    descriptor.AddProperty(cProperty::InitFloat<&C::GetSuspensionMass, &C::SetSuspensionMass>("SuspensionMass"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetSuspensionPosX, &C::SetSuspensionPosX>("SuspensionPosX"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetSuspensionPosY, &C::SetSuspensionPosY>("SuspensionPosY"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetSuspensionHardnessX, &C::SetSuspensionHardnessX>("SuspensionHardnessX"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetSuspensionHardnessY, &C::SetSuspensionHardnessY>("SuspensionHardnessY"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetSuspensionDamping, &C::SetSuspensionDamping>("SuspensionDamping"));
    descriptor.AddProperty(
        cProperty::InitFloat<&C::GetSuspensionHeightMultiplier, &C::SetSuspensionHeightMultiplier>("SuspensionHeightMultiplier"));
}

QV_DEFINE_DESCRIPTOR(cEntityDynamicsBase, cControllerBase, Creatable, &cEntityDynamicsBase::DescribeClass)

// The system's records are not reflected: they answer the descriptor of cObject.
cMassPoint::cMassPoint(const tVec3& position, uint32_t userWord, float mass)
    : m_Position(position), m_UserWord(userWord), m_Mass(mass), m_InverseMass(mass != 0.0f ? 1.0f / mass : 0.0f)
{
}

cClassDescriptor* cMassPoint::GetDescriptor() const
{
    return cObject::GetClassDescriptor();
}

cMassSpring::cMassSpring(int32_t first, int32_t second, float stiffness, float damping)
    : First(first), Second(second), Stiffness(stiffness), Damping(damping)
{
}

cClassDescriptor* cMassSpring::GetDescriptor() const
{
    return cObject::GetClassDescriptor();
}

cClassDescriptor* cMassSpringSystem::GetDescriptor() const
{
    return cObject::GetClassDescriptor();
}

void cMassPoint::Integrate()
{
    // An anchor keeps the velocity UpdateDynamics gave it but is not moved by it. The springs
    // still read that velocity for their damping.
    if (m_InverseMass == 0.0f)
        return;
    // No time factor appears because velocity is distance per step: 0.01 here means 0.5 units a
    // second at 50 steps. The new velocity moves the point in the same step, so the order of these
    // two lines matters.
    m_Velocity = m_Velocity + m_Force * m_InverseMass;
    m_Position = m_Position + m_Velocity;
}

void cMassSpringSystem::Reserve(int32_t points, int32_t springs)
{
    m_Points.Reserve(points);
    m_Springs.Reserve(springs);
}

void cMassSpringSystem::AddPoint(const cMassPoint& point)
{
    m_Points.Add(point);
}

void cMassSpringSystem::AddSpring(const cMassSpring& spring)
{
    // Step and DrawGizmo index the points without a test and rely on this check, so points must be
    // added before the springs that name them.
    if (!m_Points.IsValidIndex(spring.First) || !m_Points.IsValidIndex(spring.Second))
        return;
    cMassSpring added = spring;
    // The distance at this moment becomes the rest length. An anchor 2 to the side of and 1 below
    // the body gives a squared rest length of 5.
    added.RestLengthSquared = LengthSquared(m_Points[spring.Second].GetPosition() - m_Points[spring.First].GetPosition());
    added.RestLength = std::sqrt(added.RestLengthSquared);
    m_Springs.Add(added);
}

void cMassSpringSystem::Step()
{
    for (int32_t i = 0; i < m_Points.GetCount(); ++i)
        m_Points[i].SetForce(tVec3());
    // All spring forces are summed from the same positions and velocities before any point moves,
    // so the order of the springs does not favour one side of the vehicle.
    for (int32_t i = 0; i < m_Springs.GetCount(); ++i)
    {
        cMassSpring& spring = m_Springs[i];
        cMassPoint& a = m_Points[spring.First];
        cMassPoint& b = m_Points[spring.Second];
        const tVec3 d = b.GetPosition() - a.GetPosition();
        const float q = LengthSquared(d);
        tVec3 force;
        // Two points in the same place give no direction to push along; the force stays zero and
        // the divisions by q and length are avoided.
        if (q != 0.0f)
        {
            const float length = std::sqrt(q);
            const tVec3 v = b.GetVelocity() - a.GetVelocity();
            const float along = (v.x * d.x + v.y * d.y + v.z * d.z) / length;
            // The force on b; a gets its opposite. The elastic part has the size stiffness * (q -
            // rest squared) / length: with stiffness 0.5, rest squared 4 and a length of 3, b is
            // pulled towards a by 0.5 * 5 / 3, about 0.83. The second part brakes only the
            // relative speed along the spring, so a swing across it is not damped by that spring.
            force = d * (-spring.Stiffness * (q - spring.RestLengthSquared) / q) - d * (spring.Damping * along / length);
        }
        spring.SpringForce = force;
        a.SetForce(a.GetForce() - force);
        b.SetForce(b.GetForce() + force);
    }
    for (int32_t i = 0; i < m_Points.GetCount(); ++i)
    {
        m_Points[i].Integrate();
        // The default factor of 1 leaves the velocities as they are; damping then comes from the
        // springs alone.
        m_Points[i].SetVelocity(m_Points[i].GetVelocity() * m_VelocityFactor);
    }
}

// Six floats a point and two a spring, in the order TakeState reads: a vehicle's 6 points and 5
// springs give 46. The rest lengths are included because a system bound on loading measures them
// from whatever pose the model then has.
void cMassSpringSystem::AppendState(std::vector<float>& out) const
{
    for (const cMassPoint& point : m_Points)
        for (const tVec3* v : {&point.GetPosition(), &point.GetVelocity()})
            out.insert(out.end(), {v->x, v->y, v->z});
    for (const cMassSpring& spring : m_Springs)
        out.insert(out.end(), {spring.RestLength, spring.RestLengthSquared});
}

bool cMassSpringSystem::TakeState(const std::vector<float>& values)
{
    // The count is checked before anything is written, so a refused state leaves the system as it
    // was bound.
    if (values.size() != size_t(m_Points.GetCount()) * 6 + size_t(m_Springs.GetCount()) * 2)
        return false;
    size_t at = 0;
    for (cMassPoint& point : m_Points)
    {
        point.SetPosition(tVec3(values[at], values[at + 1], values[at + 2]));
        point.SetVelocity(tVec3(values[at + 3], values[at + 4], values[at + 5]));
        at += 6;
    }
    for (cMassSpring& spring : m_Springs)
    {
        spring.RestLength = values[at];
        spring.RestLengthSquared = values[at + 1];
        at += 2;
    }
    return true;
}

uint32_t cMassSpringSystem::SpringColor(float restLengthSquared, float q)
{
    // A spring of no rest length is stretched by any length at all.
    const float e = restLengthSquared != 0.0f ? (restLengthSquared - q) / restLengthSquared : (q > 0.0f ? -1.0f : 0.0f);
    // The spring is white at rest and reaches full colour when its squared length is off by a
    // tenth. For a rest squared of 4 and q of 4.2, e is -0.05 and shade 127.5, so c is 127 and the
    // line is a half-pale green.
    const float shade = 255.0f - std::fabs(e) * 2550.0f;
    const uint32_t c = shade > 0.0f ? uint32_t(shade) : 0u;
    if (e < 0.0f)
        return 0xFF000000u | (c << 16) | (0xFFu << 8) | c;
    return 0xFF000000u | (0xFFu << 16) | (c << 8) | c;
}

void cMassSpringSystem::DrawGizmo()
{
    cGame* game = cGame::FindInstance();
    cLineBatch* lines = game != nullptr ? game->GetLineBatch() : nullptr;
    if (lines == nullptr)
        return;
    for (int32_t i = 0; i < m_Springs.GetCount(); ++i)
    {
        const cMassSpring& spring = m_Springs[i];
        const tVec3& a = m_Points[spring.First].GetPosition();
        const tVec3& b = m_Points[spring.Second].GetPosition();
        const uint32_t color = SpringColor(spring.RestLengthSquared, LengthSquared(b - a));
        lines->AddWorldLine(a, b, color, color);
    }
}

void cEntityDynamics::DescribeClass(cClassDescriptor& descriptor)
{
    descriptor.AddProperty(cProperty::InitBool<&cEntityDynamics::GetShowGizmo, &cEntityDynamics::SetShowGizmo>("ShowGizmo"));
    // The setter only parks the values; they reach the system in Start, once there is one to take
    // them.
    descriptor
        .AddProperty(cProperty::InitString<&cEntityDynamics::GetSavedBodyText, &cEntityDynamics::SetSavedBodyText>(
            "BodyState"))
        ->SetAttribute(kAttributeHidden, new cAttribute);
}

QV_DEFINE_DESCRIPTOR(cEntityDynamics, cController, Creatable, &cEntityDynamics::DescribeClass)

cEntityDynamics::~cEntityDynamics()
{
    // A virtual call from a destructor runs this class's version, so an override in a derived
    // class would not take part here.
    ReleaseSystem();
}

namespace
{
constexpr size_t kAnchorCount = 5;
// The anchors (15), the root's place and the time not stepped (4), then the body node's rows (12), after the
// system's state.
constexpr size_t kSavedBodyTail = kAnchorCount * 3 + 4 + 16;
// No vehicle's system holds more.
constexpr size_t kMaxSavedBodyValues = 1024;
// Beyond this a value is no place, speed or length of a vehicle's body.
constexpr float kMaxSavedBodyValue = 1.0e7f;
} // namespace

void cEntityDynamics::Start()
{
    cController::Start();
    BindToOwner();
    // The binding has to come first, since the saved values overwrite a system that already has
    // its points and springs. The size test also keeps the subtraction of the tail below within
    // the vector.
    if (IsResumingSavedGame() && m_System != nullptr && m_BodyNode && m_SavedBody.size() > kSavedBodyTail)
    {
        const std::vector<float> system(m_SavedBody.begin(), m_SavedBody.end() - kSavedBodyTail);
        if (m_System->TakeState(system))
        {
            // The tail is read in the order GetSavedBodyText writes it: anchors, root position,
            // time left over, node matrix. A change to one side needs the same change on the other
            // and in kSavedBodyTail.
            const float* tail = m_SavedBody.data() + system.size();
            for (size_t i = 0; i < kAnchorCount; ++i)
                m_Anchors[i] = tVec3(tail[i * 3], tail[i * 3 + 1], tail[i * 3 + 2]);
            tail += kAnchorCount * 3;
            m_PreviousRootPosition = tVec3(tail[0], tail[1], tail[2]);
            m_Accumulator = tail[3];
            tMatrix4& local = m_BodyNode->GetLocalMatrixForWriting();
            for (int32_t k = 0; k < 16; ++k)
                local[k] = tail[4 + k];
            // The matrix was written in place through the reference, so the node has to be told
            // that its derived transforms are out of date.
            m_BodyNode->InvalidateTransforms();
        }
    }
    // Dropped whether used or not, so that a later start cannot take up an old state.
    m_SavedBody.clear();
    // Registered under this object, which is how Stop finds the timer to remove it.
    GetTimeManager()->AddTimer("GameLogic", 50.0f, 0, this, &cEntityDynamics::UpdateDynamics);
}

cString cEntityDynamics::GetSavedBodyText() const
{
    const cEntity* owner = GetOwner();
    if (m_System == nullptr || !m_BodyNode || owner == nullptr || !owner->IsGameStarted())
        return cString();
    std::vector<float> values;
    m_System->AppendState(values);
    for (const tVec3& anchor : m_Anchors)
        values.insert(values.end(), {anchor.x, anchor.y, anchor.z});
    values.insert(values.end(), {m_PreviousRootPosition.x, m_PreviousRootPosition.y, m_PreviousRootPosition.z,
                                 m_Accumulator});
    const tMatrix4& local = m_BodyNode->GetLocalMatrix();
    for (int32_t k = 0; k < 16; ++k)
        values.push_back(local[k]);
    std::string text;
    // Each float is written as its bit pattern, 1.0 as the word 0x3F800000, so it comes back
    // exactly, without decimal rounding. A vehicle's text holds 46 system values and 35 of the
    // tail, 81 in all.
    for (const float value : values)
        AppendHexWord(text, std::bit_cast<uint32_t>(value));
    return cString(text.c_str());
}

void cEntityDynamics::SetSavedBodyText(const cString& text)
{
    // Whole or not at all: finite words, no more than a system holds.
    m_SavedBody.clear();
    const std::string_view line(text.GetText(), size_t(text.GetLength()));
    std::vector<float> values;
    // The loop can take one value more than the maximum and then ends. The size test after it
    // refuses such a text, so an overlong one is not parsed to its end.
    for (size_t at = 0; at < line.size() && values.size() <= kMaxSavedBodyValues;)
    {
        const size_t end = std::min(line.find(' ', at), line.size());
        float value = 0.0f;
        // Returning here leaves the saved body empty, as it was cleared first, and Start keeps the
        // freshly bound pose.
        if (!ParseHexFloat(line.substr(at, end - at), kMaxSavedBodyValue, value))
            return;
        values.push_back(value);
        at = end + 1;
    }
    if (values.size() > kSavedBodyTail && values.size() <= kMaxSavedBodyValues)
        m_SavedBody = std::move(values);
}

void cEntityDynamics::Stop()
{
    cController::Stop();
    GetTimeManager()->RemoveTimers(this);
}

void cEntityDynamics::Reset()
{
    cController::Reset();
    SetShowGizmo(false);
    // The system is the controller's: a reset frees it rather than losing it.
    ReleaseSystem();
    SetSystem(nullptr);
    for (tVec3& anchor : m_Anchors)
        anchor = tVec3();
    m_PreviousRootPosition = tVec3();
    m_Accumulator = 0.0f;
}

cTNode* cEntityDynamics::GetRootNode() const
{
    cEntity* owner = GetOwner();
    return owner != nullptr ? owner->GetModel().Get() : nullptr;
}

void cEntityDynamics::BindToOwner()
{
    // A standing system is kept; binding anew needs ReleaseSystem first, as the recovery in
    // UpdateDynamics does.
    if (m_System != nullptr)
        return;
    const auto* base = GetBaseAs<cEntityDynamicsBase>();
    cTNode* rootNode = GetRootNode();
    if (base == nullptr || rootNode == nullptr)
        return;
    const tRefPtr<cTNode> root(rootNode);
    const tMatrix4 m = root->GetWorldMatrix();
    tRefPtr<cTNode> body;
    const tVec3 bodyPosition = FirstNamedNodePosition(root, "BODY_", &body);
    tRefPtr<cTNode> chassis;
    tVec3 offset = FirstNamedNodePosition(root, "CHASSIS_", &chassis);
    // A model without a chassis node gets its anchors centred on the root's origin.
    offset = chassis ? offset - TranslationOf(m) : tVec3();
    if (!body)
        return;
    m_BodyNode = body;

    m_HeightMultiplier = base->GetSuspensionHeightMultiplier();
    if (m_HeightMultiplier == 0.0f || !std::isfinite(m_HeightMultiplier))
    {
        LogPrintf(ProgLogChannel, "Entity dynamics: SuspensionHeightMultiplier %g cannot place the body, 1 used",
                  double(m_HeightMultiplier));
        m_HeightMultiplier = 1.0f;
    }
    m_System = new cMassSpringSystem;
    m_System->Reserve(int32_t(kAnchorCount) + 1, int32_t(kAnchorCount));
    // Set here so that the first update measures movement from the place of binding; measured from
    // the world's origin it would look like a jump.
    m_PreviousRootPosition = TranslationOf(m);
    const tVec3 x{base->GetSuspensionPosX(), 0.0f, 0.0f};
    const tVec3 y{0.0f, base->GetSuspensionPosY(), 0.0f};
    // A cross around the centre: with both settings at 2 and an offset of (0, 0, 1) the anchors
    // are (-2, 0, 1), (0, -2, 1), (2, 0, 1), (0, 2, 1) and (0, 0, 1). The springs below pair 0
    // with 2 and 1 with 3 by these indices.
    m_Anchors[0] = offset - x;
    m_Anchors[1] = offset - y;
    m_Anchors[2] = offset + x;
    m_Anchors[3] = offset + y;
    m_Anchors[4] = offset;
    // A mass of 0 keeps the springs from moving the anchors; UpdateDynamics alone carries them
    // along.
    for (uint32_t i = 0; i < 5; ++i)
        m_System->AddPoint(cMassPoint(m.TransformPoint(m_Anchors[i]), i, 0.0f));
    const tVec3 w = m.TransformPoint(m_Anchors[4]);
    // The multiplier stretches the lever between centre anchor and body point, and PlaceBodyNode
    // divides it out again. With 2, a node 1 above the anchor gets a point 2 above it, and a
    // sideways sway of 0.4 at the point shows as 0.2 at the node.
    const tVec3 bodyPoint = w + (bodyPosition - w) * m_HeightMultiplier;
    // A SuspensionMass of 0 would make this point immovable too, and the springs could not rock
    // the body.
    m_System->AddPoint(cMassPoint(bodyPoint, 5, base->GetSuspensionMass()));
    // The springs hang the body from above: placed from a body point at or below the centre anchor, the body
    // would turn by the mirror of the hull's heading at every rock. Said once; the model is the one to mend.
    const tVec3 up{m[8], m[9], m[10]};
    const tVec3 lift = bodyPoint - w;
    if (lift.x * up.x + lift.y * up.y + lift.z * up.z <= 0.0f && !m_ReportedLowBody)
    {
        LogPrintf(ProgLogChannel, "Entity dynamics: the body node \"%s\" does not stand above the chassis point",
                  body->GetName().GetText());
        m_ReportedLowBody = true;
    }
    const float damping = base->GetSuspensionDamping();
    m_System->AddSpring(cMassSpring(0, 5, base->GetSuspensionHardnessX(), damping));
    m_System->AddSpring(cMassSpring(2, 5, base->GetSuspensionHardnessX(), damping));
    m_System->AddSpring(cMassSpring(1, 5, base->GetSuspensionHardnessY(), damping));
    m_System->AddSpring(cMassSpring(3, 5, base->GetSuspensionHardnessY(), damping));
    m_System->AddSpring(cMassSpring(4, 5, kCentreSpringStiffness, damping));
}

// Stepped and pushed wherever the camera is: the turret and the muzzle hang under the body node, so its
// pose places the turret's aim and the shots' origin.
void cEntityDynamics::ApplyImpulse(const tVec3& from, float strength)
{
    if (m_System == nullptr)
        return;
    const tVec3 body = *m_System->GetPointPosition(5);
    const tVec3 d = body - from;
    const float length = std::sqrt(LengthSquared(d));
    if (length == 0.0f)
        return;
    const tVec3 unit = d * (1.0f / length);
    // The push is both a shift and a speed, directed away from the given point. With the body at
    // (3, 0, 4), the source at the origin and a strength of 0.1, the point moves by (0.24, 0,
    // 0.32) and gains (0.06, 0, 0.08) a step.
    m_System->SetPointPosition(5, body + unit * (4.0f * strength));
    m_System->SetPointVelocity(5, *m_System->GetPointVelocity(5) + unit * strength);
}

// May be called repeatedly, as the pointers are cleared. SetSystem(nullptr) does not free the
// system, so this has to run before it.
void cEntityDynamics::ReleaseSystem()
{
    if (m_System != nullptr)
        m_System->Delete();
    m_System = nullptr;
    m_BodyNode = nullptr;
}

void cEntityDynamics::DrawDebugGizmo()
{
    if (m_System != nullptr && m_ShowGizmo)
        m_System->DrawGizmo();
}

void cEntityDynamics::UpdateDynamics(float elapsed)
{
    if (m_System == nullptr)
        return;
    cTNode* root = GetRootNode();
    if (root == nullptr)
        return;
    const tMatrix4 m = root->GetWorldMatrix();
    m_Accumulator += elapsed;
    // Short frames add up: two of 0.015 s run no step at the first and one at the second, with
    // 0.01 s left. Written as a negation so that a time that is not a number also enters this
    // branch.
    if (!(m_Accumulator >= kStepSeconds))
    {
        // A time that is not a number would never be stepped off.
        if (!std::isfinite(m_Accumulator))
            m_Accumulator = 0.0f;
        return;
    }
    bool bodyMoved = false;
    int32_t steps = 0;
    while (m_Accumulator >= kStepSeconds)
    {
        if (steps == kMaxStepsPerFrame)
        {
            // Whole steps beyond the limit are dropped, but the fraction below one step is kept,
            // so the loop condition no longer holds and the rhythm goes on.
            m_Accumulator = std::fmod(m_Accumulator, kStepSeconds);
            break;
        }
        const tVec3 position = TranslationOf(m);
        // The root's matrix is read once for the call, so its whole movement falls on the first
        // step; later steps of the same call see no movement and anchors at rest.
        const tVec3 delta = position - m_PreviousRootPosition;
        m_PreviousRootPosition = position;
        if (LengthSquared(delta) > kJumpSquared)
        {
            // After a jump of more than half a unit the body point is carried along by the same
            // distance and keeps its velocity, while the anchors are set down without speed. The
            // springs are then not stretched by the distance covered.
            m_System->SetPointPosition(5, *m_System->GetPointPosition(5) + delta);
            for (int32_t i = 0; i < 5; ++i)
            {
                m_System->SetPointPosition(i, m.TransformPoint(m_Anchors[i]));
                m_System->SetPointVelocity(i, tVec3());
            }
        }
        else
        {
            for (int32_t i = 0; i < 5; ++i)
            {
                const tVec3 anchor = m.TransformPoint(m_Anchors[i]);
                // The distance to the new place is the anchor's speed for this step, in the same
                // unit as the body's. A sharp turn on the spot can swing an anchor past the limit
                // although the root stayed put, so that case is tested for each anchor.
                tVec3 v = anchor - *m_System->GetPointPosition(i);
                if (LengthSquared(v) > kJumpSquared)
                    v = tVec3();
                m_System->SetPointVelocity(i, v);
                m_System->SetPointPosition(i, anchor);
            }
        }
        // The node is placed at most once a call and before the step, so it shows the state the
        // step starts from.
        if (!bodyMoved && m_BodyNode && LengthSquared(*m_System->GetPointVelocity(5)) > kBodyRestSquared)
        {
            PlaceBodyNode(m);
            bodyMoved = true;
        }
        m_System->Step();
        ++m_StepsTaken;
        ++steps;
        m_Accumulator -= kStepSeconds;
        if (!IsFiniteVector(*m_System->GetPointPosition(5)))
        {
            // Settings that blow the system up: start again from the body as it stands, said once.
            if (!m_ReportedBlowUp)
                LogPrintf(ProgLogChannel, "Entity dynamics: the body left the finite numbers, bound again");
            m_ReportedBlowUp = true;
            ReleaseSystem();
            BindToOwner();
            m_Accumulator = 0.0f;
            // The binding may have found no body node and left no system, so the loop must not go
            // round again.
            break;
        }
    }
    // Runs once after the loop, and only when the node was placed, so several steps in a frame
    // cost one snap.
    if (bodyMoved && GetOwner() != nullptr)
        if (auto* mountPoint = GetOwner()->GetComponent<cMountPoint>())
            mountPoint->SnapSeatedSoldiers(nullptr);
}

void cEntityDynamics::PlaceBodyNode(const tMatrix4& rootWorld)
{
    const tVec3 anchor = *m_System->GetPointPosition(4);
    const tVec3 dir = anchor - *m_System->GetPointPosition(5);
    // A direction alone leaves the turn about itself open; the heading for it is measured from the
    // root's reversed first axis.
    const float heading = WrapAngle(GetSignedAngle2D(tVec3{-rootWorld[0], -rootWorld[1], -rootWorld[2]}, tVec3{1.0f, 0.0f, 0.0f}));
    const tQuat rotation = LengthSquared(dir) > 0.0f ? RotationBetweenDirections(dir, heading, tVec3{0.0f, 0.0f, 1.0f}, true)
                                                     : tQuat::Identity;
    // Undoes the stretch made in BindToOwner, which is why the multiplier kept from the binding is
    // used and not the setting's present value.
    const tVec3 position = anchor - dir * (1.0f / m_HeightMultiplier);
    tMatrix4 world = tMatrix4::FromTranslationRotationScale(position, rotation, tVec3{1.0f, 1.0f, 1.0f});
    // The pose was worked out in world space, but the node stores its matrix relative to its
    // parent.
    if (cTNode* parent = m_BodyNode->GetParent())
        world = tMatrix4::Multiply(parent->GetInverseWorldMatrix(), world);
    m_BodyNode->SetLocalMatrix(world);
}
