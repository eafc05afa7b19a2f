#include "Source/Game/Controllers/CarController.h"

#include <charconv>
#include <cmath>

#include "Libs/Engine/World/WorldResume.h"
#include "Libs/Objects/Attribute.h"
#include "Libs/Objects/BoxedValue.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/Property.h"

namespace
{
constexpr float kCarPi = 3.14159265358979323846f;
// km/h to metres per second.
constexpr float kCarKmh = 0.2777777777777778f;
// Waypoints this close to a circle's rim still count as inside it.
constexpr float kCircleMargin = 0.5f;
constexpr float kDefaultSweep = kCarPi / 6.0f;
constexpr float kMarkerDistance = 5.0f;

float CarDistanceSquaredXY(const tVec3& a, const tVec3& b)
{
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    return dx * dx + dy * dy;
}

// Inside either turning circle of a car at position heading along d, less the margin.
bool InsideATurningCircle(const tVec3& position, const tVec3& d, float radius, const tVec3& point)
{
    const tVec3 right{position.x + radius * d.y, position.y - radius * d.x, 0.0f};
    const tVec3 left{position.x - radius * d.y, position.y + radius * d.x, 0.0f};
    const float inner = (radius - kCircleMargin) * (radius - kCircleMargin);
    return CarDistanceSquaredXY(right, point) < inner || CarDistanceSquaredXY(left, point) < inner;
}
} // namespace

void cCarControllerBase::DescribeClass(cClassDescriptor& descriptor)
{
    descriptor.AddProperty(
        cProperty::InitFloat<&cCarControllerBase::GetTurningRadius, &cCarControllerBase::SetTurningRadius>("TurningRadius"));
}

QV_DEFINE_DESCRIPTOR(cCarControllerBase, cUnitControllerBase, Creatable, &cCarControllerBase::DescribeClass)

cCarControllerBase::~cCarControllerBase() = default;

void cCarController::DescribeClass(cClassDescriptor& descriptor)
{
    // A loaded car goes on with the manoeuvre it was in: a car braking for a turn point reached its waypoint
    // standing once the load forgot it, and stopped short.
    descriptor.AddProperty(
        cProperty::InitString<&cCarController::GetSavedTurnText, &cCarController::SetSavedTurnText>("TurnState"))
        ->SetAttribute(kAttributeHidden, new cAttribute);
}

QV_DEFINE_DESCRIPTOR(cCarController, cUnitController, Creatable, &cCarController::DescribeClass)

cCarController::~cCarController() = default;

float cCarController::GetTurningRadius() const
{
    const auto* base = GetBaseAs<cCarControllerBase>();
    return base != nullptr ? base->GetTurningRadius() : 0.0f;
}

cString cCarController::GetSavedTurnText() const
{
    if (!GetStarted())
        return cString();
    int32_t waypoint = -1;
    for (int32_t i = 0; i < GetPathCount() && m_TurnWaypoint != nullptr; ++i)
        if (GetPathAt(i) == m_TurnWaypoint)
            waypoint = i;
    cString text;
    text.Format("%d %d %d %d", m_TurnPending ? 1 : 0, int(m_LastTurnSide), int(m_TurnPointsInserted), int(waypoint));
    return text;
}

void cCarController::SetSavedTurnText(const cString& text)
{
    std::array<int32_t, 4> values{};
    const char* at = text.GetText();
    const char* end = at + text.GetLength();
    m_HasSavedTurn = false;
    for (size_t i = 0; i < values.size(); ++i)
    {
        // One blank between the numbers, none after the last.
        const auto [next, error] = std::from_chars(at, end, values[i]);
        const bool last = i + 1 == values.size();
        if (error != std::errc() || (last ? next != end : next == end || *next != ' '))
            return;
        at = last ? next : next + 1;
    }
    if (values[0] < 0 || values[0] > 1 || values[1] < 0 || values[1] > 2 || values[2] < 0 ||
        values[2] > kMaxTurnPointsPerWaypoint || values[3] < -1)
        return;
    m_SavedTurn = values;
    m_HasSavedTurn = true;
}

void cCarController::Start()
{
    cUnitController::Start();
    if (!m_HasSavedTurn || !IsResumingSavedGame())
        return;
    m_HasSavedTurn = false;
    // A waypoint outside the path read is none: the next turn point counts afresh.
    m_TurnPending = m_SavedTurn[0] == 1;
    m_LastTurnSide = m_SavedTurn[1];
    const bool known = m_SavedTurn[3] >= 0 && m_SavedTurn[3] < GetPathCount();
    m_TurnWaypoint = known ? GetPathAt(m_SavedTurn[3]) : nullptr;
    m_TurnPointsInserted = known ? m_SavedTurn[2] : 0;
}

void cCarController::Reset()
{
    m_TurnPending = false;
    m_LastTurnSide = 0;
    m_AuxWord = 0;
    m_TurnPointsInserted = 0;
    m_TurnWaypoint = nullptr;
    m_SecondCircleCentre = m_TurnCircleCentre = m_TurnTarget = m_ArcCentre = m_BearingMarker = tVec3();
}

void cCarController::AdjustMaxRotationSpeed(float& limit)
{
    const float radius = GetTurningRadius();
    // 0 switches the limit off; a negative or broken radius from a file limits nothing either.
    if (!(radius > 0.0f) || !std::isfinite(radius))
        return;
    const float circle = std::fabs(GetPoseInterpolator().CurSpeed) / radius * kCarKmh;
    if (circle < limit)
        limit = circle;
}

void cCarController::UpdateRotation(float elapsed)
{
    cPoseInterpolator& pose = GetPoseInterpolator();
    if (!GetBrake() && !GetPaused())
    {
        // One per cent of the top speed, rounded once, so that exactly 1 % counts as standing.
        if (std::fabs(pose.CurSpeed) > GetActMaxSpeed() / 100.0f)
            cUnitController::UpdateRotation(elapsed);
        return;
    }
    // Coasting: the car keeps turning at its rate, within what the circle allows now.
    float limit = GetMaxRotationSpeed();
    AdjustMaxRotationSpeed(limit);
    pose.CurRotSpeed = std::fmax(-limit, std::fmin(limit, pose.CurRotSpeed));
    RotateBy(pose.CurRotSpeed * elapsed);
    ReportMotion();
}

void cCarController::FollowPath()
{
    if (GetPaused())
        return;
    const int32_t index = GetPathIndex();
    const int32_t count = GetPathCount();
    cUnitController::FollowPath();
    if (GetPathIndex() != index && GetPathIndex() >= 0)
    {
        // The waypoint that made the car brake is tried again now that it stands.
        if (m_TurnPending && GetPathIndex() != 0 && GetPoseInterpolator().CurSpeed == 0.0f)
            SetPathIndex(GetPathIndex() - 1);
        InsertTurnPoint();
    }
    if (GetPathCount() != count || GetPathIndex() != index)
        CheckArrivalNow();
}

void cCarController::CheckArrivalNow()
{
    cUnitController::CheckArrived(false);
}

float cCarController::GetPassRadius()
{
    const cPoseInterpolator& pose = GetPoseInterpolator();
    const tVec3& position = pose.TargetPos;
    float r = 0.0f;
    bool braking = true;
    if (HasPointLeft())
    {
        const tVec3 w = GetPathPoint(GetPathIndex());
        tVec3 v{w.x - position.x, w.y - position.y, w.z - position.z};
        const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
        v = length != 0.0f ? tVec3{v.x / length, v.y / length, v.z / length} : tVec3();
        tVec3 d = GetHeadingVector();
        if (GetReversing() != GetReversingApproach())
            d = tVec3{-d.x, -d.y, -d.z};
        const float c = v.x * d.x + v.y * d.y + v.z * d.z;
        const float deviation = c >= 1.0f ? 0.0f : (c <= -1.0f ? kCarPi : std::acos(c));
        if (deviation <= kCarPi / 8.0f)
        {
            if (GetPathIndex() == GetPathCount() - 1)
                braking = false;
        }
        else if (deviation > kCarPi / 3.0f && !(GetReversingApproach() && GetBrake()))
        {
            const tVec3 p{position.x, position.y, 0.0f};
            const tVec3 target{w.x, w.y, 0.0f};
            if (InsideATurningCircle(p, d, GetTurningRadius(), target))
                return std::sqrt(CarDistanceSquaredXY(target, p)) + 0.1f;
        }
    }
    if (braking)
    {
        const auto* base = GetBaseAs<cUnitControllerBase>();
        const float v = pose.CurSpeed / 3.6f;
        const float b = base != nullptr ? base->GetDeceleration() / 3.6f : 0.0f;
        // Without a deceleration there is no braking distance to keep.
        r = b > 0.0f ? v * v / (2.0f * b) : 0.0f;
    }
    if (GetReversingApproach())
        return 0.0f;
    return std::fmax(r, 0.2f);
}

void cCarController::SetPathPoints(const tArray<tVec3>& points, bool flag)
{
    m_TurnPointsInserted = 0;
    m_TurnWaypoint = nullptr;
    cUnitController::SetPathPoints(points, flag);
    InsertTurnPoint();
}

bool cCarController::ComputeTurnPoint(const tVec3& from, const tVec3& to, tVec3& turnPoint, int32_t& side)
{
    m_SecondCircleCentre = tVec3();
    side = 0;
    const float radius = GetTurningRadius();
    // Without a turning circle the car steers anywhere; a turn point would be the car's own place.
    if (!(radius > 0.0f))
        return false;
    tVec3 d = GetHeadingVector();
    if (GetReversing())
        d = tVec3{-d.x, -d.y, -d.z};
    const tVec3 c1{from.x + radius * d.y, from.y - radius * d.x, from.z};
    const tVec3 c2{from.x - radius * d.y, from.y + radius * d.x, from.z};
    const float ahead = (to.x - from.x) * d.x + (to.y - from.y) * d.y;
    const float inner = (radius - kCircleMargin) * (radius - kCircleMargin);
    const float to1 = CarDistanceSquaredXY(c1, to);
    const float to2 = CarDistanceSquaredXY(c2, to);
    if (ahead > 0.0f && to1 > inner && to2 > inner)
        return false;
    float s = 1.0f;
    tVec3 k = c1;
    side = 1;
    if (to2 >= to1)
    {
        s = -1.0f;
        k = c2;
        side = 2;
    }
    const float vx = to.x - k.x;
    const float vy = to.y - k.y;
    const float dSquared = vx * vx + vy * vy;
    float sweep = kDefaultSweep;
    if (dSquared < 9.0f * radius * radius)
    {
        const float distance = std::sqrt(dSquared);
        // A waypoint on the centre itself: the argument grows without bound and clamps to 1.
        const float argument = distance > 0.0f ? (dSquared + 3.0f * radius * radius) / (4.0f * distance * radius) : 1.0f;
        sweep = std::acos(std::fmax(-1.0f, std::fmin(1.0f, argument)));
    }
    const float bearing = std::atan2(vy, vx);
    const float theta = bearing + s * sweep;
    const float ct = std::cos(theta);
    const float st = std::sin(theta);
    turnPoint = tVec3{k.x + radius * ct, k.y + radius * st, k.z};
    m_SecondCircleCentre = tVec3{k.x + 2.0f * radius * ct, k.y + 2.0f * radius * st, k.z};
    m_TurnCircleCentre = k;
    m_TurnTarget = to;
    m_ArcCentre = k;
    m_BearingMarker = tVec3{k.x + kMarkerDistance * std::cos(bearing), k.y + kMarkerDistance * std::sin(bearing), k.z};
    return true;
}

void cCarController::InsertTurnPoint()
{
    m_TurnPending = false;
    if (!HasPointLeft())
        return;
    tVec3 from = GetPoseInterpolator().TargetPos;
    tVec3 to = GetPathPoint(GetPathIndex());
    from.z = 0.0f;
    to.z = 0.0f;
    tVec3 turnPoint;
    int32_t side = 0;
    const cObject* waypoint = GetPathAt(GetPathIndex());
    if (waypoint != m_TurnWaypoint)
    {
        m_TurnWaypoint = waypoint;
        m_TurnPointsInserted = 0;
    }
    // A waypoint that took its turn points and still is not steerable is driven at as it is.
    if (!ComputeTurnPoint(from, to, turnPoint, side) || m_TurnPointsInserted >= kMaxTurnPointsPerWaypoint)
    {
        m_LastTurnSide = 0;
        return;
    }
    if (GetPoseInterpolator().CurSpeed > 0.0f || side != m_LastTurnSide)
    {
        SetBrake(true);
        m_TurnPending = true;
        SetReversingApproach(true);
        m_LastTurnSide = side;
        return;
    }
    InsertPathPoint(new cVec3o(turnPoint), GetPathIndex());
    ++m_TurnPointsInserted;
    SetReversingApproach(true);
    m_LastTurnSide = side;
}
