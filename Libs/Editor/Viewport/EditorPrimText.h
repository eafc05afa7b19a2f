// EditorPrimText: the editor's labels, an immediate-mode batch. During a frame texts are added at screen
// positions (0 to 1, y downward); the control's screen pass commits the batch into one textured model,
// draws it with one call and clears it. Glyphs come from cEditorFont: the printable ASCII characters
// (32 to 126) of one face at one pixel size, drawn once into a 256 x 256 texture that every text
// primitive of that face and size shares. Other characters draw nothing; a glyph that does not fit the
// atlas is cut off at its edge; a batch that would pass 16-bit vertex indices keeps what it has (reported
// once). Main thread only.
#pragma once

#include <cstdint>

#include "Libs/Editor/Views/EditorPrim.h"
#include "Libs/Runtime/Array.h"
#include "Libs/Runtime/String.h"
#include "Libs/Runtime/Vector.h"
#include "Libs/Scene/TGeometryBuffer.h"
#include "Libs/Scene/TMaterial.h"
#include "Libs/Scene/TTexture.h"

class cGlyphRasterizer;

class cEditorFont
{
public:
    static constexpr int32_t kAtlasSize = 256;
    static constexpr int32_t kFirstCode = 32;
    static constexpr int32_t kLastCode = 126;
    static constexpr uint32_t kCacheBuckets = 31;

    struct tGlyphRect
    {
        float Left = 0.0f;
        float Top = 0.0f;
        float Right = 0.0f;
        float Bottom = 0.0f;
    };

    // The shared atlas of the face at that pixel size, drawn on first use.
    static cEditorFont* Acquire(const cString& face, int32_t size);
    // By a dying text primitive, before its material goes: the atlas goes once no other material holds
    // its texture, the cache with its last atlas.
    static void Release(cEditorFont* font);
    // The atlases cached now.
    static int32_t GetCachedCount();
    // Draws the atlases made from now on; null goes back to the system's font engine. Not owned.
    static void UseRasterizer(cGlyphRasterizer* rasterizer);

    float GetGlyphSize() const { return m_GlyphSize; }
    // The glyph of a code from 32 to 126, else null.
    const tGlyphRect* FindGlyph(int32_t code) const;
    const tRefPtr<cTTexture>& GetTexture() const { return m_Texture; }
    const cString& GetKey() const { return m_Key; }

private:
    cEditorFont() = default;
    void Draw(cGlyphRasterizer& rasterizer, const cString& face, int32_t size);

    cString m_Key;
    float m_GlyphSize = 0.0f;
    tArray<tGlyphRect> m_Rects{1};
    tRefPtr<cTTexture> m_Texture;
};

class EditorPrimText : public EditorPrim2D
{
public:
    // The last vertex a 16-bit index reaches.
    static constexpr int32_t kMaxVertices = 65536;

    EditorPrimText(const cString& face, int32_t size);
    ~EditorPrimText() override;

    void AddText(const tVec2& position, const cString& text, uint32_t colour);
    // Into the model, which grows to the largest batch and never shrinks.
    void Commit();
    void Render();
    // Keeps the lists' storage.
    void Clear();

    void Update() override { Commit(); }
    void Draw() override { Render(); }

    float m_ScaleX = 0.1f;
    float m_ScaleY = 0.1f;
    const tArray<tVec3>& GetPositions() const { return m_Positions; }
    const tArray<tVec2>& GetTexCoords() const { return m_TexCoords; }
    const tArray<tColor>& GetColours() const { return m_Colours; }
    const tArray<tTriangleIndices>& GetTriangles() const { return m_Triangles; }
    const tRefPtr<cTModel>& GetModel() const { return m_Model; }
    const tRefPtr<cTMaterial>& GetMaterial() const { return m_Material; }
    cEditorFont* GetFont() const { return m_Font; }

private:
    void MakeModel(int32_t vertices, int32_t triangles);

    tArray<tVec3> m_Positions{1};
    tArray<tVec2> m_TexCoords{1};
    tArray<tColor> m_Colours{1};
    tArray<tTriangleIndices> m_Triangles{1};
    cEditorFont* m_Font = nullptr;
    tRefPtr<cTMaterial> m_Material;
    tRefPtr<cTModel> m_Model;
    bool m_ReportedFull = false;
};
