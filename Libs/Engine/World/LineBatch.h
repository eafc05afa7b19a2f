// cLineBatch: coloured line segments collected during a frame and drawn in one go, screen lines (overlays,
// given from 0 to 1 with y downwards) and world lines (debugging aids in the scene). Each set is copied into
// its own engine model and drawn through the material "FONT.MAT". The owner's order per frame: Flush, then
// DrawWorldLines in the scene pass or DrawScreenLines in the overlay pass, then Clear. The engine must be
// running while a batch exists. Main thread only.
#pragma once

#include <cstdint>

#include "Libs/Runtime/Array.h"
#include "Libs/Runtime/Vector.h"
#include "Libs/Scene/TGeometryBuffer.h"
#include "Libs/Scene/TObject.h"

class cTModel;
class cTMaterial;

// The primitive kinds a model's renderer draws; a model keeps its kind in its first render value.
constexpr uint32_t kPrimitiveTriangleList = 0;
constexpr uint32_t kPrimitiveLineList = 1;
uint32_t GetPrimitiveKind(const cTModel& model);
void SetPrimitiveKind(cTModel& model, uint32_t kind);

class cLineBatch
{
public:
    // A set takes a new line while it holds at most this many, so it ends with at most one more.
    static constexpr int32_t kMaxLines = 15000;

    cLineBatch();
    ~cLineBatch();
    cLineBatch(const cLineBatch&) = delete;
    cLineBatch& operator=(const cLineBatch&) = delete;

    // a and b from 0 to 1, x to the right and y downwards.
    void AddScreenLine(const tVec2& a, const tVec2& b, tColor colorA, tColor colorB);
    void AddWorldLine(const tVec3& a, const tVec3& b, tColor colorA, tColor colorB);
    // A segment from the last world vertex to p. On an empty world set p only begins the strip.
    void ContinueWorldLine(const tVec3& p, tColor color);
    void Clear();

    // Copies both sets into their models, making bigger models when a set outgrew its model's buffers.
    void Flush();
    // Draw the set flushed last; a set flushed empty submits nothing.
    void DrawScreenLines();
    void DrawWorldLines();

    // The index records are (first vertex, second vertex, 0): they go into a triangle buffer unchanged.
    struct tLineSet
    {
        tArray<tVec3> positions;
        tArray<tColor> colors;
        tArray<tTriangleIndices> lines;
    };
    const tLineSet& GetScreenSet() const { return m_Screen; }
    const tLineSet& GetWorldSet() const { return m_World; }
    const tRefPtr<cTModel>& GetScreenModel() const { return m_ScreenModel; }
    const tRefPtr<cTModel>& GetWorldModel() const { return m_WorldModel; }
    const tRefPtr<cTMaterial>& GetMaterial() const { return m_Material; }

private:
    static void AddLine(tLineSet& set, const tVec3& a, const tVec3& b, tColor colorA, tColor colorB);
    void FlushSet(const tLineSet& set, tRefPtr<cTModel>& model);
    static void DrawSet(const tRefPtr<cTModel>& model);

    tLineSet m_Screen;
    tLineSet m_World;
    tRefPtr<cTModel> m_ScreenModel;
    tRefPtr<cTModel> m_WorldModel;
    tRefPtr<cTMaterial> m_Material;
};
