// The whole renderer on the OpenGL back end with the program's own materials and shaders: a box
// casting the sun's shadow on a ground, and the glow around a bright sprite, compared with committed
// PNG references within a tolerance per channel and a share of pixels that may differ. On a mismatch
// the actual picture is written beside the test program; QV_RENDER_WRITE_REFERENCES=<folder> writes
// the references instead (look at each before committing it).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Libs/Render/D3D9/DeviceItems.h"
#include "Libs/Render/D3D9/tests/RenderTestSupport.h"
#include "Libs/Scene/Engine.h"
#include "Libs/Scene/TCamera.h"
#include "Libs/Scene/TLight.h"
#include "Libs/Scene/TModel.h"
#include "Libs/Scene/TSprite.h"
#include "Libs/Scene/TTexture.h"
#include "Libs/Scene/Viewport.h"
#include "Platform/Gfx/Gl/GlBackend.h"
#include "TestSupport/ImageReference.h"

using namespace Platform;
using D3D9Test::RenderTest;

namespace
{
constexpr uint32_t kSize = 128;
constexpr int kChannelTolerance = 12;
constexpr double kShareAllowed = 0.01;

GlBackend* SharedBackend()
{
    // One context for the process, kept to its end.
    static GlBackend* backend = [] {
        auto* instance = new GlBackend;
        std::string error;
        return instance->Open(error) ? instance : nullptr;
    }();
    return backend;
}

class GlRenderImageTest : public RenderTest
{
protected:
    void SetUp() override
    {
        RenderTest::SetUp();
        if (HasFatalFailure())
            return;
        m_Backend = SharedBackend();
        if (m_Backend == nullptr)
            GTEST_SKIP() << "no OpenGL 4.5 context on this machine";
        m_Gfx.SetBackend(m_Backend);
        m_Gfx.EnableCallLog(false);
        m_Gfx.SetWindowClientSize(D3D9Test::kRenderWindow, kSize, kSize);
        std::filesystem::copy(QV_SAMPLE_DATA "/inf", "inf",
                              std::filesystem::copy_options::recursive |
                                  std::filesystem::copy_options::overwrite_existing);
    }

    void TearDown() override
    {
        m_Kept.clear();
        RenderTest::TearDown();
        m_Gfx.SetBackend(nullptr);
    }

    void OpenRenderer()
    {
        ASSERT_EQ(g_Engine->SetRenderer(cTD3D9Render::kTypeName), 1);
        ASSERT_EQ(m_Render->OpenWindow(D3D9Test::kRenderWindow, D3D9Test::kMainWindow), 1);
    }

    // Triangles of both windings, so that either side faces the camera and the sun.
    tRefPtr<cTModel> Mesh(const std::vector<tVec3>& corners, const std::vector<tVec3>& normals,
                          const std::vector<uint16_t>& triangles, const char* material, uint32_t flags,
                          uint32_t colour)
    {
        tRefPtr<cTModel> model = new cTModel();
        model->Register();
        const int32_t vertices = int32_t(corners.size());
        const int32_t count = int32_t(triangles.size() / 3) * 2;
        model->CreateBuffers(vertices, 0, count, 1,
                             kBufferPositions | kBufferNormals | kBufferTriangles | kBufferTriangleSets |
                                 kBufferMaterials);
        tVec3* p = model->m_Streams.positions[0]->Lock();
        tVec3* n = model->m_Streams.normals[0]->Lock();
        for (int32_t i = 0; i < vertices; ++i)
        {
            p[i] = corners[size_t(i)];
            n[i] = normals[size_t(i)];
        }
        model->m_Streams.normals[0]->Unlock();
        model->m_Streams.positions[0]->Unlock();
        tTriangleIndices* t = model->m_Triangles->Lock();
        for (size_t i = 0; i < triangles.size() / 3; ++i)
        {
            t[2 * i] = tTriangleIndices{{triangles[3 * i], triangles[3 * i + 1], triangles[3 * i + 2]}};
            t[2 * i + 1] = tTriangleIndices{{triangles[3 * i], triangles[3 * i + 2], triangles[3 * i + 1]}};
        }
        model->m_Triangles->Unlock();
        model->m_TriangleSets->AllocateElements(1);
        tTriangleSet* set = model->m_TriangleSets->Lock();
        set[0] = tTriangleSet{0, uint32_t(vertices), 0, uint32_t(count), 0};
        model->m_TriangleSets->Unlock();
        tRefPtr<cTMaterial> named = new cTMaterial();
        named->Register();
        named->SetName(material);
        named->RequestLoad(kLoadRequest);
        m_Kept.push_back(named.Get());
        model->m_Materials.SetAt(0, named.Get());
        model->SetRenderFlags(kModelAlwaysVisible | flags);
        model->SetColor(colour);
        model->RequestLoad(kLoadRequestLayout);
        m_Kept.push_back(model.Get());
        return model;
    }

    tRefPtr<cTModel> Ground()
    {
        const tVec3 up(0, 1, 0);
        return Mesh({tVec3(-5, 0, -5), tVec3(5, 0, -5), tVec3(-5, 0, 5), tVec3(5, 0, 5)}, {up, up, up, up},
                    {0, 2, 1, 1, 2, 3}, "GROUND.MAT", kModelReceivesShadows, 0xFFFFFFFFu);
    }

    tRefPtr<cTModel> Box(float half, float height, uint32_t colour)
    {
        std::vector<tVec3> corners;
        std::vector<tVec3> normals;
        std::vector<uint16_t> triangles;
        const tVec3 faceNormals[6] = {tVec3(1, 0, 0), tVec3(-1, 0, 0), tVec3(0, 1, 0),
                                      tVec3(0, -1, 0), tVec3(0, 0, 1), tVec3(0, 0, -1)};
        for (const tVec3& normal : faceNormals)
        {
            // Two axes across the face.
            const tVec3 u = std::fabs(normal.y) > 0.5f ? tVec3(1, 0, 0) : tVec3(0, 1, 0);
            const tVec3 v(normal.y * u.z - normal.z * u.y, normal.z * u.x - normal.x * u.z,
                          normal.x * u.y - normal.y * u.x);
            const uint16_t first = uint16_t(corners.size());
            for (const float a : {-1.0f, 1.0f})
                for (const float b : {-1.0f, 1.0f})
                {
                    const tVec3 unit(normal.x + u.x * a + v.x * b, normal.y + u.y * a + v.y * b,
                                     normal.z + u.z * a + v.z * b);
                    corners.push_back(tVec3(unit.x * half, (unit.y + 1.0f) * 0.5f * height, unit.z * half));
                    normals.push_back(normal);
                }
            for (const uint16_t i : {0, 1, 2, 2, 1, 3})
                triangles.push_back(uint16_t(first + i));
        }
        return Mesh(corners, normals, triangles, "GROUND.MAT", kModelCastsShadows, colour);
    }

    // A sun looking from eye at the origin, orthographic and 14 units wide.
    tRefPtr<cTLight> Sun(const tVec3& eye)
    {
        tRefPtr<cTLight> sun = new cTLight();
        sun->m_LightType = kLightSun;
        sun->m_LightMode = 0;
        sun->m_Color = 0xFFFFFFFFu;
        sun->m_Intensity = 1.0f;
        sun->m_RangeInner = 1.0f;
        sun->m_RangeOuter = 40.0f;
        sun->m_LightValue = -14.0f;
        tMatrix4 place = tMatrix4::LookAt(eye, tVec3(0, 0, 0));
        place.InvertAffine();
        sun->SetLocalMatrix(place);
        m_Kept.push_back(sun.Get());
        return sun;
    }

    tRefPtr<cTLight> Ambient(uint32_t colour)
    {
        tRefPtr<cTLight> light = new cTLight();
        light->m_LightType = kLightAmbient;
        light->m_Color = colour;
        light->m_Intensity = 1.0f;
        m_Kept.push_back(light.Get());
        return light;
    }

    void Look(const tVec3& eye, const tVec3& target)
    {
        m_Camera = new cTCamera();
        m_Camera->Register();
        tMatrix4 place = tMatrix4::LookAt(eye, target);
        place.InvertAffine();
        m_Camera->SetLocalMatrix(place);
        m_Viewport.SetCamera(m_Camera);
        m_Viewport.m_BackgroundColor = 0xFF203040u;
    }

    void Frame(const std::vector<tRefPtr<cTLight>>& lights, const std::vector<tRefPtr<cTModel>>& models,
               const std::vector<tRefPtr<cTSprite>>& sprites = {})
    {
        m_Render->BeginFrame();
        m_Render->BeginView(&m_Viewport);
        for (const tRefPtr<cTLight>& light : lights)
            m_Render->SubmitLight(light);
        for (const tRefPtr<cTModel>& model : models)
            m_Render->SubmitModel(model);
        for (const tRefPtr<cTSprite>& sprite : sprites)
            m_Render->SubmitSprite(sprite);
        m_Render->EndView();
        m_Render->EndFrame();
    }

    std::vector<uint32_t> Picture()
    {
        GfxDevice* device = m_Render->GetDevice();
        GfxSurface* surface = nullptr;
        EXPECT_EQ(device->CreateOffscreenPlainSurface(kSize, kSize, GfxFormat::A8R8G8B8, GfxPool::SystemMemory, &surface),
                  kGfxOk);
        std::vector<uint32_t> pixels(size_t(kSize) * kSize);
        if (surface == nullptr)
            return pixels;
        EXPECT_EQ(device->GetFrontBufferData(0, surface), kGfxOk);
        std::memcpy(pixels.data(), surface->Bytes(), pixels.size() * 4);
        surface->Release();
        return pixels;
    }

    void Compare(const std::string& name)
    {
        TestSupport::CompareWithReference(TestSupport::PictureFromXrgb(Picture(), int(kSize), int(kSize)),
                                          QV_RENDER_REFERENCES, name, "QV_RENDER_WRITE_REFERENCES",
                                          {kChannelTolerance, kShareAllowed});
    }

    uint32_t PixelAt(const std::vector<uint32_t>& picture, uint32_t x, uint32_t y) const
    {
        return picture[size_t(y) * kSize + x] & 0xFFFFFFu;
    }

    GlBackend* m_Backend = nullptr;
    tRefPtr<cTCamera> m_Camera;
    cTViewport m_Viewport;
    std::vector<tRefPtr<cTObject>> m_Kept;
};
} // namespace

TEST_F(GlRenderImageTest, ABoxCastsTheSunsShadowOnTheGroundThroughTheFloatMap)
{
    // This back end offers no depth textures: the device makes the pixel-shader map.
    AdaptProfileToGl(Profile());
    OpenRenderer();
    ASSERT_EQ(m_Render->GetShadowMapMethod(), kShadowMapPixelShader);
    m_Render->m_RenderFlags |= kRenderShadowsInEffect;
    Look(tVec3(0.0f, 9.0f, -9.0f), tVec3(0.0f, 0.0f, 0.5f));
    const std::vector<tRefPtr<cTLight>> lights = {Ambient(0xFF404040u), Sun(tVec3(-8.0f, 14.0f, 6.0f))};
    const std::vector<tRefPtr<cTModel>> models = {Ground(), Box(0.8f, 2.0f, 0xFFE08040u)};
    Frame(lights, models); // the map is made at this frame's end
    ASSERT_EQ(m_Render->GetShadowMode(), kShadowMapPixelShader);
    Frame(lights, models);
    EXPECT_EQ(m_Render->GetSkippedItemCount(), 0);
    EXPECT_EQ(m_Backend->Statistics().skippedDraws, 0u) << m_Backend->LastError();
    Compare("float-shadow-map");
}

TEST_F(GlRenderImageTest, ABrightSpriteGlowsOverTheView)
{
    AdaptProfileToGl(Profile());
    OpenRenderer();
    // The glow runs in views that drew shadow casters.
    m_Render->m_RenderFlags |= kRenderShadowsInEffect | kRenderGlow;
    Look(tVec3(0.0f, 9.0f, -9.0f), tVec3(0.0f, 0.0f, 0.5f));
    const std::vector<tRefPtr<cTLight>> lights = {Ambient(0xFF202020u), Sun(tVec3(-8.0f, 14.0f, 6.0f))};
    const std::vector<tRefPtr<cTModel>> models = {Box(0.3f, 0.3f, 0xFF303030u)};
    tRefPtr<cTTexture> white = new cTTexture();
    white->Register();
    uint32_t* pixels = white->AllocatePixels(4, 4);
    for (int32_t i = 0; i < 16; ++i)
        pixels[i] = 0xFFFFFFFFu;
    white->RequestLoad(kLoadRequest);
    m_Kept.push_back(white.Get());
    tRefPtr<cTMaterial> material = new cTMaterial();
    material->Register();
    material->SetName("SPRITE.MAT");
    material->m_Textures[1] = white;
    material->RequestLoad(kLoadRequest);
    m_Kept.push_back(material.Get());
    tRefPtr<cTSprite> sprite = new cTSprite();
    sprite->SetMaterial(material);
    sprite->m_Position = tVec2(24.0f, 24.0f);
    sprite->m_Size = tVec2(5.0f, 5.0f); // 20 pixels of the 4-pixel texture
    sprite->m_SourceRect = tSpriteRect{0.0f, 0.0f, 1.0f, 1.0f};
    m_Kept.push_back(sprite.Get());
    Frame(lights, models, {sprite});
    ASSERT_EQ(m_Render->GetActiveEffects(), kEffectGlow);
    Frame(lights, models, {sprite});
    EXPECT_EQ(m_Backend->Statistics().skippedDraws, 0u) << m_Backend->LastError();
    const std::vector<uint32_t> picture = Picture();
    // Beside the sprite the background is lit by its glow; far from it, it is not.
    const uint32_t near = PixelAt(picture, 48, 34);
    const uint32_t far = PixelAt(picture, 110, 110);
    EXPECT_GT(near & 0xFF, far & 0xFF) << std::hex << near << " " << far;
    Compare("sprite-glow");
}
