// The editor's 3D primitives: small line models of their own, outside the level's scene, that the
// editor views draw on request (the axis tripod of the selection, circles of ranges and gizmo rings,
// free line lists). Each owns a root group with its model below; the owner sets the fields, calls
// Update (which rebuilds the geometry and moves the model to the transform) and Render in a pass of
// the editor control. A line model's index records are (first, second, 0). Main thread only.
#pragma once

#include <cstdint>

#include "Libs/Engine/Entities/RayTest.h"
#include "Libs/Runtime/Array.h"
#include "Libs/Runtime/Matrix.h"
#include "Libs/Runtime/Vector.h"
#include "Libs/Scene/TGeometryBuffer.h"
#include "Libs/Scene/TObject.h"

class cTGroup;
class cTModel;

class EditorPrim
{
public:
    EditorPrim();
    EditorPrim(const EditorPrim&) = delete;
    EditorPrim& operator=(const EditorPrim&) = delete;
    virtual ~EditorPrim();

    virtual tMatrix4 GetTransform() const = 0;
    // Reaches the drawn model only at the next Update.
    virtual void SetTransform(const tMatrix4& transform) = 0;
    // The base is never hit.
    virtual bool HitTest(tRayHit& hit, const tRay& ray);
    virtual void Update() = 0;
    virtual void Render() = 0;

    const tRefPtr<cTGroup>& GetRoot() const { return m_Root; }

protected:
    tRefPtr<cTGroup> m_Root;
};

// Three segments of length size from the transform's origin along its axes: X red, Y green, Z blue.
class EditorPrimAxis : public EditorPrim
{
public:
    static constexpr uint32_t kColourX = 0xFFFF0000u;
    static constexpr uint32_t kColourY = 0xFF00FF00u;
    static constexpr uint32_t kColourZ = 0xFF0000FFu;

    EditorPrimAxis();
    ~EditorPrimAxis() override;

    tMatrix4 GetTransform() const override { return m_Transform; }
    void SetTransform(const tMatrix4& transform) override { m_Transform = transform; }
    void Update() override;
    void Render() override;

    float m_Size = 1.0f;
    const tRefPtr<cTModel>& GetModel() const { return m_Model; }

private:
    tMatrix4 m_Transform = tMatrix4::Identity;
    tRefPtr<cTModel> m_Model;
};

// A closed loop of segments in the transform's XY plane, centred on its origin, in one colour (the
// model's colour). The buffers only grow: fewer segments keep them and draw fewer points.
class EditorPrimCircle : public EditorPrim
{
public:
    // Each point is a vertex with a 16-bit index.
    static constexpr int32_t kMaxSegments = 65536;

    EditorPrimCircle();
    ~EditorPrimCircle() override;

    tMatrix4 GetTransform() const override { return m_Transform; }
    void SetTransform(const tMatrix4& transform) override { m_Transform = transform; }
    void Update() override;
    // Nothing while the last Update drew no segment.
    void Render() override;

    float m_Radius = 1.0f;
    // Below 1, or above kMaxSegments (reported once), nothing is drawn.
    int32_t m_Segments = 3;
    uint32_t m_Colour = 0xFFFFFFFFu;
    const tRefPtr<cTModel>& GetModel() const { return m_Model; }

private:
    tMatrix4 m_Transform = tMatrix4::Identity;
    tRefPtr<cTModel> m_Model;
    bool m_ReportedTooMany = false;
};

// Free segments, each with a colour at either end; shared corners are not merged.
class EditorPrimLines : public EditorPrim
{
public:
    EditorPrimLines();
    ~EditorPrimLines() override;

    void Clear();
    // Refused (reported once) when the second vertex would pass the 16-bit index range.
    bool AddLine(const tVec3& a, const tVec3& b, uint32_t colourA, uint32_t colourB);

    tMatrix4 GetTransform() const override { return m_Transform; }
    void SetTransform(const tMatrix4& transform) override { m_Transform = transform; }
    void Update() override;
    // Nothing when the last Update had no line.
    void Render() override;

    int32_t GetLineCount() const { return m_Lines.GetCount(); }
    const tArray<tVec3>& GetVertices() const { return m_Vertices; }
    const tRefPtr<cTModel>& GetModel() const { return m_Model; }

private:
    tMatrix4 m_Transform = tMatrix4::Identity;
    tArray<tVec3> m_Vertices{1};
    tArray<tColor> m_Colours{1};
    tArray<tTriangleIndices> m_Lines{1};
    tRefPtr<cTModel> m_Model;
    bool m_ReportedFull = false;
};
