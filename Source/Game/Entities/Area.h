// Invisible level entities that mark a region of the ground: a circle (centre and radius) or a rectangle
// (centre, half extents and the entity's own rotation). Areas answer whether a point lies inside and
// which units stand in them; areas of one CompositeID form a composite area (CompositeArea.h).
#pragma once

#include <string>
#include <vector>

#include "Source/Game/Entities/AreaWorld.h"

// The templates: the rectangle's carries its half extents, the others only a class of their own.
class cAreaBase : public cQVEntityBase
{
public:
    QV_DECLARE_DESCRIPTOR(cAreaBase)
};

class cCircleAreaBase : public cAreaBase
{
public:
    QV_DECLARE_DESCRIPTOR(cCircleAreaBase)
};

class cRectAreaBase : public cAreaBase
{
public:
    QV_DECLARE_DESCRIPTOR(cRectAreaBase)

    virtual void SetSizeX(float v) { m_SizeX = v; }
    virtual void SetSizeY(float v) { m_SizeY = v; }
    float GetSizeX() const { return m_SizeX; }
    float GetSizeY() const { return m_SizeY; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    float m_SizeX = 10.0f;
    float m_SizeY = 10.0f;
};

class cArea : public cQVEntity
{
public:
    QV_DECLARE_DESCRIPTOR(cArea)

    cArea() = default;
    cArea(const cArea&) = delete;
    cArea& operator=(const cArea&) = delete;
    // Leaves its composite area first.
    ~cArea() override;

    // Re-enters the area in the composite-area registry, so it belongs to exactly one composite.
    virtual void Start();
    const std::string& GetCompositeID() const { return m_CompositeID; }
    virtual void SetCompositeID(const std::string& id);
    virtual bool IsPointInside(const tVec3&) const { return false; }
    // Appends candidates (a superset for the rectangle); the caller filters.
    virtual void CollectUnits(std::vector<cQVEntity*>&) const {}
    // Taking its id (a level read, a start by the world) is the area's start.
    void AssignNewId() override;
    // An active area hides the models of its scene group; an inactive one shows them.
    void Activate() override;
    void Deactivate() override;

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    cString GetCompositeIDValue() const { return cString(m_CompositeID.c_str()); }
    void SetCompositeIDValue(cString id) { SetCompositeID(id.GetText()); }

    std::string m_CompositeID;
};

class cCircleArea : public cArea
{
public:
    QV_DECLARE_DESCRIPTOR(cCircleArea)

    cCircleArea() = default;

    float GetRadius() const { return m_Radius; }
    float GetRadiusSquared() const { return m_RadiusSquared; }
    int32_t GetOutlineSegments() const { return m_OutlineSegments; }
    // 0.0 exactly is ignored.
    virtual void SetRadius(float r);
    // Ground distance only: a point on the circle is outside.
    bool IsPointInside(const tVec3& p) const override;
    void CollectUnits(std::vector<cQVEntity*>& out) const override;

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    float GetRadiusValue() const { return m_Radius; }

    float m_Radius = 10.0f;
    float m_RadiusSquared = 100.0f;
    int32_t m_OutlineSegments = 20;
};

class cRectArea : public cArea
{
public:
    QV_DECLARE_DESCRIPTOR(cRectArea)

    cRectArea() = default;

    float GetSizeX() const { return m_SizeX; }
    float GetSizeY() const { return m_SizeY; }
    // 0.0 exactly is ignored.
    virtual void SetSizeX(float v);
    virtual void SetSizeY(float v);
    // The rotated rectangle, edges included, within 1000 units above or below its plane.
    bool IsPointInside(const tVec3& p) const override;
    // Entities in the unrotated box around the centre.
    void CollectUnits(std::vector<cQVEntity*>& out) const override;
    // The template's half extents replace the defaults (a template value of 0 leaves them).
    void SetEntityBaseName(cString name) override;

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    float GetSizeXValue() const { return m_SizeX; }
    float GetSizeYValue() const { return m_SizeY; }

    float m_SizeX = 10.0f;
    float m_SizeY = 10.0f;
};

// Sets or clears the hidden flag of the models among the children of the entity's scene group (only the
// first one with firstOnly).
void SetSceneModelsHidden(const cEntity& entity, bool hidden, bool firstOnly);

// Squared distance between the segment from p with direction d and the triangle (a, b, c).
float SegmentTriangleDistanceSquared(const tVec3& p, const tVec3& d, const tVec3& a, const tVec3& b, const tVec3& c);
