/*
 * Gives level regions their geometry: point tests, unit gathering and the distance maths behind
 * them. Property setters feed the shapes, and a circle also refreshes its cached squared radius
 * and outline count there. Taking an id or changing the composite id enters the area in the
 * composite registry again, and destruction takes it out. A rectangle's point test turns its
 * corners into world space, splits them into two triangles and measures a vertical segment against
 * each. Unit gathering goes through the current cAreaWorld and adds nothing when there is none.
 */
#include "Source/Game/Entities/Area.h"

#include <algorithm>
#include <cmath>

#include "Libs/Objects/Property.h"
#include "Libs/Scene/TGroup.h"
#include "Libs/Scene/TModel.h"
#include "Source/Game/Entities/CompositeArea.h"

QV_DEFINE_DESCRIPTOR(cAreaBase, cQVEntityBase, Creatable)
QV_DEFINE_DESCRIPTOR(cCircleAreaBase, cAreaBase, Creatable)

void cRectAreaBase::DescribeClass(cClassDescriptor& descriptor)
{
    descriptor.AddProperty(cProperty::InitFloat<&cRectAreaBase::GetSizeX, &cRectAreaBase::SetSizeX>("SizeX"));
    descriptor.AddProperty(cProperty::InitFloat<&cRectAreaBase::GetSizeY, &cRectAreaBase::SetSizeY>("SizeY"));
}

QV_DEFINE_DESCRIPTOR(cRectAreaBase, cAreaBase, Creatable, &cRectAreaBase::DescribeClass)

void cArea::DescribeClass(cClassDescriptor& descriptor)
{
    // Writing this property ends in SetCompositeID, so reading a level value also moves the area
    // in the registry.
    descriptor.AddProperty(cProperty::InitString<&cArea::GetCompositeIDValue, &cArea::SetCompositeIDValue>("CompositeID"));
}

QV_DEFINE_ENTITY_DESCRIPTOR(cArea, cQVEntity, &cArea::DescribeClass)

void cCircleArea::DescribeClass(cClassDescriptor& descriptor)
{
    // Writes go through SetRadius, which keeps the squared radius and the outline count in step
    // with the radius.
    descriptor.AddProperty(cProperty::InitFloat<&cCircleArea::GetRadiusValue, &cCircleArea::SetRadius>("Radius"));
}

QV_DEFINE_ENTITY_DESCRIPTOR(cCircleArea, cArea, &cCircleArea::DescribeClass)

void cRectArea::DescribeClass(cClassDescriptor& descriptor)
{
    descriptor.AddProperty(cProperty::InitFloat<&cRectArea::GetSizeXValue, &cRectArea::SetSizeX>("SizeX"));
    descriptor.AddProperty(cProperty::InitFloat<&cRectArea::GetSizeYValue, &cRectArea::SetSizeY>("SizeY"));
}

QV_DEFINE_ENTITY_DESCRIPTOR(cRectArea, cArea, &cRectArea::DescribeClass)

void cArea::AssignNewId()
{
    cQVEntity::AssignNewId();
    Start();
}

void cRectArea::SetEntityBaseName(cString name)
{
    cArea::SetEntityBaseName(name);
    // A missing template, or one of another class, fails the cast and the sizes stay as they are.
    if (const auto* base = dynamic_cast<const cRectAreaBase*>(GetEntityBase())) {
        SetSizeX(base->GetSizeX());
        SetSizeY(base->GetSizeY());
    }
}

void SetSceneModelsHidden(const cEntity& entity, bool hidden, bool firstOnly)
{
    if (!entity.GetModel())
        return;
    // Only direct children are visited; a model nested in a deeper group keeps its flag.
    for (cTNode* child : entity.GetModel()->GetChildren())
        if (auto* model = dynamic_cast<cTModel*>(child)) {
            // Only the hidden bit changes, so the model's other render flags survive hiding and
            // showing.
            model->SetRenderFlags(hidden ? model->GetRenderFlags() | kModelHidden : model->GetRenderFlags() & ~kModelHidden);
            if (firstOnly)
                return;
        }
}

void cArea::Activate()
{
    cQVEntity::Activate();
    SetSceneModelsHidden(*this, true, false);
}

void cArea::Deactivate()
{
    cQVEntity::Deactivate();
    SetSceneModelsHidden(*this, false, false);
}

// The circle or rectangle part is already destroyed here, so a virtual call made on this area
// during the removal reaches cArea's own version.
cArea::~cArea() { GetCompositeAreaRegistry().RemoveArea(this); }

void cArea::Start() { GetCompositeAreaRegistry().ReAddArea(this); }

void cArea::SetCompositeID(const std::string& id)
{
    // The id is stored first because ReAddArea receives only the area, not the new id.
    m_CompositeID = id;
    GetCompositeAreaRegistry().ReAddArea(this);
}

void cCircleArea::SetRadius(float r)
{
    if (r == 0.0f)
        return;
    m_Radius = r;
    m_RadiusSquared = r * r;
    // Twice the whole part of the radius, at least 16: 12.7 gives 24 and 5 gives 16. The clamp
    // keeps the float within what int32_t can hold before the cast.
    m_OutlineSegments = std::max(2 * static_cast<int32_t>(std::trunc(std::clamp(r, -1.0e6f, 1.0e6f))), 16);
}

bool cCircleArea::IsPointInside(const tVec3& p) const
{
    const tVec3& c = GetPosition();
    const float dx = c.x - p.x;
    const float dy = c.y - p.y;
    // Comparing squares avoids a root. With radius 10, a point 6 and 8 away gives 36 + 64 = 100,
    // which is not below 100, so it is outside.
    return dx * dx + dy * dy < m_RadiusSquared;
}

void cCircleArea::CollectUnits(std::vector<cQVEntity*>& out) const
{
    if (cAreaWorld* world = cAreaWorld::Current())
        world->QueryUnitsInRadius(GetPosition(), m_Radius, out);
}

void cRectArea::SetSizeX(float v)
{
    if (v != 0.0f)
        m_SizeX = v;
}

void cRectArea::SetSizeY(float v)
{
    if (v != 0.0f)
        m_SizeY = v;
}

namespace
{
// Projects p onto the line through a and b and clamps the result to the segment. For a = (0,0,0),
// b = (10,0,0), p = (13,4,0), t is 1.3, clamped to 1, and the result is 9 + 16 = 25. A segment of
// no length counts as the point a.
float PointSegmentDistanceSquared(const tVec3& p, const tVec3& a, const tVec3& b)
{
    const tVec3 ab = b - a;
    const float len2 = ab.LengthSquared();
    float t = len2 > 0.0f ? (p - a).Dot(ab) / len2 : 0.0f;
    t = std::clamp(t, 0.0f, 1.0f);
    return (a + ab * t - p).LengthSquared();
}

// Finds the nearest points p1 + d1 * s and p2 + d2 * t, with s and t held between 0 and 1.
// Segments of no length are handled apart because a and e are divisors.
float SegmentSegmentDistanceSquared(const tVec3& p1, const tVec3& q1, const tVec3& p2, const tVec3& q2)
{
    const tVec3 d1 = q1 - p1;
    const tVec3 d2 = q2 - p2;
    const tVec3 r = p1 - p2;
    const float a = d1.Dot(d1);
    const float e = d2.Dot(d2);
    const float f = d2.Dot(r);
    float s = 0.0f;
    float t = 0.0f;
    if (a <= 0.0f && e <= 0.0f)
        return r.LengthSquared();
    if (a <= 0.0f) {
        t = std::clamp(f / e, 0.0f, 1.0f);
    } else {
        const float c = d1.Dot(r);
        if (e <= 0.0f) {
            s = std::clamp(-c / a, 0.0f, 1.0f);
        } else {
            const float b = d1.Dot(d2);
            const float denom = a * e - b * b;
            // Parallel segments make denom zero; s = 0 is then as good a start as any, and t
            // follows from it.
            s = denom > 0.0f ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
            t = (b * s + f) / e;
            // When t falls outside the second segment, it is set to the nearer end and s is worked
            // out again for that end; keeping the old s could miss the nearest point.
            if (t < 0.0f) {
                t = 0.0f;
                s = std::clamp(-c / a, 0.0f, 1.0f);
            } else if (t > 1.0f) {
                t = 1.0f;
                s = std::clamp((b - c) / a, 0.0f, 1.0f);
            }
        }
    }
    return ((p1 + d1 * s) - (p2 + d2 * t)).LengthSquared();
}

// Whether q lies in the triangle (a, b, c) that lies in a plane with normal n, edges included.
bool InsideTriangle(const tVec3& q, const tVec3& a, const tVec3& b, const tVec3& c, const tVec3& n)
{
    // Each cross product must not point against n, so n has to come from the same corner order.
    // Only the signs matter, so n need not have unit length.
    return (b - a).Cross(q - a).Dot(n) >= 0.0f && (c - b).Cross(q - b).Dot(n) >= 0.0f &&
           (a - c).Cross(q - c).Dot(n) >= 0.0f;
}
} // namespace

// A crossing through the face gives 0 at once. Otherwise the nearest pair involves an edge or an
// end of the segment above the face, so the smallest of those distances wins.
float SegmentTriangleDistanceSquared(const tVec3& p, const tVec3& d, const tVec3& a, const tVec3& b, const tVec3& c)
{
    const tVec3 q = p + d;
    const tVec3 n = (b - a).Cross(c - a);
    if (n.LengthSquared() > 0.0f) {
        const float dp = (p - a).Dot(n);
        const float dq = (q - a).Dot(n);
        // The segment crosses the plane inside the triangle.
        if ((dp <= 0.0f && dq >= 0.0f) || (dp >= 0.0f && dq <= 0.0f)) {
            const float denom = dp - dq;
            // With dp = 3 and dq = -1 the crossing lies at 3/4 of d. Here denom is zero only if
            // both ends lie in the plane; p is then tested, and the edge distances below catch a
            // segment that enters from outside.
            const tVec3 x = denom != 0.0f ? p + d * (dp / denom) : p;
            if (InsideTriangle(x, a, b, c, n))
                return 0.0f;
        }
    }
    float best = SegmentSegmentDistanceSquared(p, q, a, b);
    best = std::min(best, SegmentSegmentDistanceSquared(p, q, b, c));
    best = std::min(best, SegmentSegmentDistanceSquared(p, q, c, a));
    if (n.LengthSquared() > 0.0f) {
        // An end of the segment over the triangle's face.
        const tVec3 nn = n.Normalized();
        // Unit length is needed here, since h must be a true distance for the foot of the
        // perpendicular to land in the plane.
        for (const tVec3& e : {p, q}) {
            const float h = (e - a).Dot(nn);
            const tVec3 foot = e - nn * h;
            if (InsideTriangle(foot, a, b, c, n))
                best = std::min(best, h * h);
        }
    } else {
        best = std::min(best, PointSegmentDistanceSquared(p, a, b));
    }
    return best;
}

bool cRectArea::IsPointInside(const tVec3& p) const
{
    const tMatrix4& m = GetWorldMatrix();
    // The sizes are half extents, so 10 gives a side of 20 before the world matrix acts. The
    // corners run round the rectangle, and the two triangles below share the diagonal from p1 to
    // p3.
    const tVec3 p1 = m.TransformPoint({m_SizeX, m_SizeY, 0.0f});
    const tVec3 p2 = m.TransformPoint({-m_SizeX, m_SizeY, 0.0f});
    const tVec3 p3 = m.TransformPoint({-m_SizeX, -m_SizeY, 0.0f});
    const tVec3 p4 = m.TransformPoint({m_SizeX, -m_SizeY, 0.0f});
    const tVec3 from{p.x, p.y, p.z - 1000.0f};
    const tVec3 dir{0.0f, 0.0f, 2000.0f};
    // The limit applies to a squared distance, so it allows 0.0001 units of rounding at the edges
    // and along the shared diagonal.
    return SegmentTriangleDistanceSquared(from, dir, p1, p2, p3) <= 1.0e-8f ||
           SegmentTriangleDistanceSquared(from, dir, p3, p4, p1) <= 1.0e-8f;
}

void cRectArea::CollectUnits(std::vector<cQVEntity*>& out) const
{
    cAreaWorld* world = cAreaWorld::Current();
    if (!world)
        return;
    const tVec3& c = GetPosition();
    // The height span matches the reach of the vertical segment in IsPointInside.
    world->QueryBox({c.x - m_SizeX, c.y - m_SizeY, c.z - 1000.0f}, {c.x + m_SizeX, c.y + m_SizeY, c.z + 1000.0f}, out);
}
