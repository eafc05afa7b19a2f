// The transform handles the move, rotate and scale modes show at the selection's pivot: arrows along
// the frame's axes with plane patches (scale: quads and a centre triangle; move: flat boxes), or rings
// about the axes and one facing the camera (rotate). Every dimension is a multiple of m_Size; the
// frame's axes need not be unit length (the arrows follow their lengths, the parts their directions).
// The lit part draws bright; GetPartAt names the part nearest along a pick ray. A mode writes the
// frame, size and lit part, calls Update and Draw each frame and GetPartAt under the mouse. A handle is
// drawn only after one Update. Main thread only.
#pragma once

#include <cstdint>

#include "Libs/Editor/Views/EditorPrim.h"

class cEditorView;

// Colours of the parts, normal and lit.
namespace EditorHandleColour
{
constexpr uint32_t kX = 0xFF800000u;
constexpr uint32_t kXLit = 0xFFFF0000u;
constexpr uint32_t kY = 0xFF008000u;
constexpr uint32_t kYLit = 0xFF00FF00u;
constexpr uint32_t kZ = 0xFF000080u;
constexpr uint32_t kZLit = 0xFF0000FFu;
constexpr uint32_t kPatch = 0x80808080u;
constexpr uint32_t kPatchLit = 0xC0FFFFFFu;
constexpr uint32_t kCentre = 0x80A0A0A0u;
constexpr uint32_t kCentreLit = 0xC0FFFFFFu;
constexpr uint32_t kViewRing = 0xFF808080u;
constexpr uint32_t kViewRingLit = 0xFFFFFFFFu;
} // namespace EditorHandleColour

// A bounding sphere of one tested part, so that a ray past it skips the part's faces.
struct tEditorHandleSphere
{
    tVec3 centre;
    float radius = -1.0f; // below 0: no sphere, the part is always tested
};

class EditorHandle : public EditorPrimPlaced
{
public:
    using EditorPrimPlaced::Update;
    // A mode's frame update: the frame (rows 0 to 2 the axes, row 3 the pivot), then Update; the rotate
    // handle's view ring faces this view's camera rather than the renderer's current one.
    void Update(const cEditorView& view, const tMatrix4& frame);
    // 0 for none.
    virtual int32_t GetPartAt(const EditorRay& ray) = 0;
    void SetLitPart(int32_t part) { m_ActivePart = part; }
    int32_t GetLitPart() const { return m_ActivePart; }

    float m_Size = 1.0f;
    int32_t m_ActivePart = 0;

protected:
    explicit EditorHandle(int32_t litPart) : m_ActivePart(litPart) {}
    // The normalised axes u0, u1, u2 and the origin of the frame.
    void FrameAxes(tVec3 (&axes)[3], tVec3& origin) const;
    // Rows 0 to 2 and the translation, each row's fourth column from the frame.
    tMatrix4 Placement(const tVec3& row0, const tVec3& row1, const tVec3& row2, const tVec3& translation) const;
    // Whether the sphere may be trusted: the frame is affine (fourth column 0, 0, 0, 1).
    bool FrameIsAffine() const;
    // The part's test, skipped when the ray's line passes its sphere; true when the record improved.
    static bool PickPart(EditorHit& hit, const EditorRay& ray, EditorPrim& part, const tEditorHandleSphere& sphere);
    static bool PickPartModel(EditorHit& hit, const EditorRay& ray, cTModel& model, const tEditorHandleSphere& sphere);

    // The camera matrix the view ring faces during Update(view, frame), else null.
    const tMatrix4* m_FacingCamera = nullptr;
};

// The six cones of the arrows: X head, X shaft, Y head, Y shaft, Z head, Z shaft.
class EditorArrowHandle : public EditorHandle
{
public:
    static constexpr int32_t kHeadSegments = 32;
    static constexpr int32_t kShaftSegments = 4;

    EditorPrimCone& GetHead(int32_t axis) { return m_Cones[2 * axis]; }
    EditorPrimCone& GetShaft(int32_t axis) { return m_Cones[2 * axis + 1]; }
    // The arrow lengths A0, A1, A2 the last Update used.
    const float* GetArrowLengths() const { return m_Lengths; }

protected:
    explicit EditorArrowHandle(int32_t litPart);
    // Colours by the lit arrows, places the cones and updates them.
    void UpdateArrows(const bool (&litArrows)[3]);
    // The cones in order (parts 1, 1, 2, 2, 3, 3): the last part whose test answered, or 0.
    int32_t PickArrows(EditorHit& hit, const EditorRay& ray);
    // Which arrows a patch part (4 XY, 5 XZ, 6 YZ, 7 all) lights, and which patch (0 to 2) or none.
    static void LitByPart(int32_t part, bool (&litArrows)[3], int32_t& litPatch);
    void DrawArrows();
    bool PickArrowsInto(EditorHit& hit, const EditorRay& ray);

    EditorPrimCone m_Cones[6];
    tEditorHandleSphere m_ConeSpheres[6];
    float m_Lengths[3] = {0.0f, 0.0f, 0.0f};
};

// Parts: 1 to 3 the arrows, 4 the XY, 5 the XZ, 6 the YZ quad, 7 the centre triangle.
class EditorScaleHandle : public EditorArrowHandle
{
public:
    using EditorHandle::Update;

    EditorScaleHandle();
    ~EditorScaleHandle() override;

    bool Pick(EditorHit& hit, const EditorRay& ray) override;
    void Update() override;
    void Draw() override;
    int32_t GetPartAt(const EditorRay& ray) override;

    // 0 XY, 1 XZ, 2 YZ, 3 the centre triangle.
    const tRefPtr<cTModel>& GetPatch(int32_t index) const { return m_Patches[index]; }

private:
    tRefPtr<cTModel> m_Patches[4];
    tEditorHandleSphere m_PatchSpheres[4];
};

// Parts: 1 to 3 the arrows, 4 the XY, 5 the XZ, 6 the YZ box.
class EditorMoveHandle : public EditorArrowHandle
{
public:
    using EditorHandle::Update;

    EditorMoveHandle();
    ~EditorMoveHandle() override;

    bool Pick(EditorHit& hit, const EditorRay& ray) override;
    void Update() override;
    void Draw() override;
    int32_t GetPartAt(const EditorRay& ray) override;

    // 0 XY, 1 XZ, 2 YZ.
    EditorPrimBox& GetBox(int32_t index) { return m_Boxes[index]; }

private:
    EditorPrimBox m_Boxes[3];
    tEditorHandleSphere m_BoxSpheres[3];
};

// Parts: 1 to 3 the rings about the X, Y and Z axes, 4 the view ring. A lit part above 4 keeps the
// rings' colours as they were. The small tripod is drawn along the frame's own axes and never picked.
class EditorRotateHandle : public EditorHandle
{
public:
    static constexpr int32_t kRingSegments = 32;

    using EditorHandle::Update;

    EditorRotateHandle();
    ~EditorRotateHandle() override;

    bool Pick(EditorHit& hit, const EditorRay& ray) override;
    void Update() override;
    void Draw() override;
    int32_t GetPartAt(const EditorRay& ray) override;

    // 0 X, 1 Y, 2 Z, 3 the view ring.
    EditorPrimCircle& GetRing(int32_t index) { return m_Rings[index]; }
    EditorPrimAxis& GetTripod() { return m_Tripod; }

private:
    EditorPrimAxis m_Tripod;
    EditorPrimCircle m_Rings[4];
    tEditorHandleSphere m_RingSpheres[4];
};
