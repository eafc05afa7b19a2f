// The whole renderer on the OpenGL back end, its pictures compared with committed PNG references
// within a tolerance per channel and a share of pixels that may differ. On a mismatch the actual
// picture and a difference picture are written beside the test program; QV_RENDER_WRITE_REFERENCES=
// <folder> writes the references instead (look at each before committing it). The fixture builds
// models in memory with the program's own render materials, lights, a camera and one view, and draws
// frames the way the game does: lights, models and sprites submitted between BeginView and EndView.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Libs/Render/D3D9/tests/RenderTestSupport.h"
#include "Libs/Scene/TCamera.h"
#include "Libs/Scene/TLight.h"
#include "Libs/Scene/TModel.h"
#include "Libs/Scene/TSprite.h"
#include "Libs/Scene/TTexture.h"
#include "Libs/Scene/Viewport.h"
#include "Platform/Gfx/Gl/GlBackend.h"

namespace D3D9Test
{
// The streams of a mesh built in memory; colours and texture coordinates are left out when empty.
struct tMeshData
{
    std::vector<tVec3> corners;
    std::vector<tVec3> normals;
    std::vector<uint32_t> colours;
    std::vector<tVec2> uvs;
    std::vector<uint16_t> triangles;
};

class GlRenderImageTest : public RenderTest
{
protected:
    static constexpr uint32_t kSize = 128;
    static constexpr int kChannelTolerance = 12;
    static constexpr double kShareAllowed = 0.01;

    void SetUp() override;
    void TearDown() override;

    void OpenRenderer();

    // Triangles of both windings, so that either side faces the camera and the sun.
    tRefPtr<cTModel> Mesh(const tMeshData& data, const tRefPtr<cTMaterial>& material, uint32_t flags,
                          uint32_t colour);
    tRefPtr<cTModel> Mesh(const std::vector<tVec3>& corners, const std::vector<tVec3>& normals,
                          const std::vector<uint16_t>& triangles, const char* material, uint32_t flags,
                          uint32_t colour);
    // A registered material of that render material's name, asked to load; slot 1 takes the texture.
    tRefPtr<cTMaterial> Material(const char* name, const tRefPtr<cTTexture>& texture = nullptr);
    // A registered texture filled from memory with width x height pixels of the value.
    tRefPtr<cTTexture> FlatTexture(int32_t width, int32_t height, uint32_t argb);

    tRefPtr<cTModel> Ground();
    // A box standing on y = 0, half wide and that high, each face of the box with its own normal.
    static tMeshData BoxData(float half, float height);
    tRefPtr<cTModel> Box(float half, float height, uint32_t colour);
    // A sun looking from eye at the origin, orthographic and 14 units wide.
    tRefPtr<cTLight> Sun(const tVec3& eye);
    tRefPtr<cTLight> Ambient(uint32_t colour);
    void Look(const tVec3& eye, const tVec3& target);

    void Frame(const std::vector<tRefPtr<cTLight>>& lights, const std::vector<tRefPtr<cTModel>>& models,
               const std::vector<tRefPtr<cTSprite>>& sprites = {});
    std::vector<uint32_t> Picture();
    void Compare(const std::string& name);
    uint32_t PixelAt(const std::vector<uint32_t>& picture, uint32_t x, uint32_t y) const
    {
        return picture[size_t(y) * kSize + x] & 0xFFFFFFu;
    }

    Platform::GlBackend* m_Backend = nullptr;
    tRefPtr<cTCamera> m_Camera;
    cTViewport m_Viewport;
    std::vector<tRefPtr<cTObject>> m_Kept;
};
} // namespace D3D9Test
