// The editor's primitives: small models of their own, outside the level's scene, that the editor
// views draw on request (selection brackets, handle cones and boxes, a view's grid and axis
// indicator, the axis tripod, circles of ranges and gizmo rings, free line lists). Each owns a root
// group with its model below; the owner sets the fields, calls Update (which rebuilds the geometry and
// moves the model to the placement matrix) and Draw in a pass of the editor control. A line model's
// index records are (first, second, 0). Screen-space primitives (EditorPrim2D) place their points in
// normalised device units. Main thread only.
#pragma once

#include <cstdint>

#include "Libs/Editor/Views/EditorPick.h"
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

    // The placement matrix itself.
    virtual tMatrix4& GetMatrix() = 0;
    // Reaches the drawn model only at the next Update.
    virtual void SetMatrix(const tMatrix4& matrix) = 0;
    // The base is never hit.
    virtual bool Pick(EditorHit& hit, const EditorRay& ray);
    virtual void Update() = 0;
    virtual void Draw() = 0;

    const tRefPtr<cTGroup>& GetRoot() const { return m_Root; }

protected:
    tRefPtr<cTGroup> m_Root;
};

// A primitive placed by a matrix of its own.
class EditorPrimPlaced : public EditorPrim
{
public:
    tMatrix4& GetMatrix() override { return m_Matrix; }
    void SetMatrix(const tMatrix4& matrix) override { m_Matrix = matrix; }

protected:
    tMatrix4 m_Matrix = tMatrix4::Identity;
};

// Three segments of length size from the transform's origin along its axes: X red, Y green, Z blue.
class EditorPrimAxis : public EditorPrimPlaced
{
public:
    static constexpr uint32_t kColourX = 0xFFFF0000u;
    static constexpr uint32_t kColourY = 0xFF00FF00u;
    static constexpr uint32_t kColourZ = 0xFF0000FFu;

    EditorPrimAxis();
    ~EditorPrimAxis() override;

    void Update() override;
    void Draw() override;

    float m_Size = 1.0f;
    const tRefPtr<cTModel>& GetModel() const { return m_Model; }

private:
    tRefPtr<cTModel> m_Model;
};

// A closed loop of segments in the transform's XY plane, centred on its origin, in one colour (the
// model's colour). The buffers only grow: fewer segments keep them and draw fewer points.
class EditorPrimCircle : public EditorPrimPlaced
{
public:
    // Each point is a vertex with a 16-bit index.
    static constexpr int32_t kMaxSegments = 65536;

    EditorPrimCircle();
    ~EditorPrimCircle() override;

    void Update() override;
    // Nothing while the last Update drew no segment.
    void Draw() override;

    float m_Radius = 1.0f;
    // Below 1, or above kMaxSegments (reported once), nothing is drawn.
    int32_t m_Segments = 3;
    uint32_t m_Colour = 0xFFFFFFFFu;
    const tRefPtr<cTModel>& GetModel() const { return m_Model; }

private:
    tRefPtr<cTModel> m_Model;
    bool m_ReportedTooMany = false;
};

// Free segments, each with a colour at either end; shared corners are not merged.
class EditorPrimLines : public EditorPrimPlaced
{
public:
    EditorPrimLines();
    ~EditorPrimLines() override;

    void Clear();
    // Refused (reported once) when the second vertex would pass the 16-bit index range.
    bool AddLine(const tVec3& a, const tVec3& b, uint32_t colourA, uint32_t colourB);

    void Update() override;
    // Nothing when the last Update had no line.
    void Draw() override;

    int32_t GetLineCount() const { return m_Lines.GetCount(); }
    const tArray<tVec3>& GetVertices() const { return m_Vertices; }
    const tRefPtr<cTModel>& GetModel() const { return m_Model; }

private:
    tArray<tVec3> m_Vertices{1};
    tArray<tColor> m_Colours{1};
    tArray<tTriangleIndices> m_Lines{1};
    tRefPtr<cTModel> m_Model;
    bool m_ReportedFull = false;
};

// Corner brackets around a box of that size centred on the placement's origin: a quarter of each
// edge at either end.
class EditorPrimBBox : public EditorPrimPlaced
{
public:
    EditorPrimBBox();
    ~EditorPrimBBox() override;

    void Update() override;
    void Draw() override;

    tVec3 m_Size = tVec3::One;
    uint32_t m_Colour = 0xFFFFFFFFu;
    const tRefPtr<cTModel>& GetModel() const { return m_Model; }

private:
    tRefPtr<cTModel> m_Model;
};

// A solid cone along z, apex at -height / 2; a negative height mirrors it. Segments at least 1 (the
// owner keeps to it). The model only grows.
class EditorPrimCone : public EditorPrimPlaced
{
public:
    EditorPrimCone();
    ~EditorPrimCone() override;

    bool Pick(EditorHit& hit, const EditorRay& ray) override;
    void Update() override;
    void Draw() override;

    float m_Radius = 1.0f;
    float m_Height = 1.0f;
    int32_t m_Segments = 16;
    uint32_t m_Colour = 0xFFFFFFFFu;
    const tRefPtr<cTModel>& GetModel() const { return m_Model; }

private:
    tRefPtr<cTModel> m_Model;
};

// A solid box of that size centred on the placement's origin; a size component of 0 makes it flat.
class EditorPrimBox : public EditorPrimPlaced
{
public:
    EditorPrimBox();
    ~EditorPrimBox() override;

    bool Pick(EditorHit& hit, const EditorRay& ray) override;
    void Update() override;
    void Draw() override;

    tVec3 m_Size = tVec3::One;
    uint32_t m_Colour = 0xFFFFFFFFu;
    const tRefPtr<cTModel>& GetModel() const { return m_Model; }

private:
    tRefPtr<cTModel> m_Model;
};

// A line grid in the placement's z = 0 plane, from -(cells div 2) cells, the two lines through the
// origin in the centre-line colour. Cell counts at least 1 (the owner keeps to it). The model only grows.
class EditorPrimGrid : public EditorPrimPlaced
{
public:
    EditorPrimGrid();
    ~EditorPrimGrid() override;

    void Update() override;
    void Draw() override;
    // The ray against the grid's plane (through the placement's origin, normal its third row), in
    // front of the ray's origin only; a record keeps a strictly nearer hit.
    virtual bool PickPlane(EditorHit& hit, const EditorRay& ray);

    float m_Width = 1.0f;
    float m_Depth = 1.0f;
    int32_t m_CellsX = 10;
    int32_t m_CellsY = 10;
    uint32_t m_LineColour = 0x80C0C0C0u;
    uint32_t m_CentreLineColour = 0x80FFFFFFu;
    const tRefPtr<cTModel>& GetModel() const { return m_Model; }

private:
    tRefPtr<cTModel> m_Model;
};

class EditorPrim2D
{
public:
    EditorPrim2D();
    EditorPrim2D(const EditorPrim2D&) = delete;
    EditorPrim2D& operator=(const EditorPrim2D&) = delete;
    virtual ~EditorPrim2D();

    // A screen point, fractions of the view; the base is never hit.
    virtual bool HitTest(const tVec2& point);
    virtual void Update() = 0;
    virtual void Draw() = 0;

    const tRefPtr<cTGroup>& GetRoot() const { return m_Root; }

protected:
    tRefPtr<cTGroup> m_Root;
};

// Three coloured lines from a screen point showing the rows of an axes matrix by their first (mirrored)
// and third components: red, green, blue.
class EditorPrimAxis2D : public EditorPrim2D
{
public:
    EditorPrimAxis2D();
    ~EditorPrimAxis2D() override;

    void Update() override;
    void Draw() override;

    float m_Length = 1.0f;
    float m_ScreenX = 0.5f;
    float m_ScreenY = 0.5f;
    uint32_t m_Colour = 0xFFFFFFFFu;
    tMatrix4 m_Axes = tMatrix4::Identity;
    const tRefPtr<cTModel>& GetModel() const { return m_Model; }

private:
    tRefPtr<cTModel> m_Model;
};
