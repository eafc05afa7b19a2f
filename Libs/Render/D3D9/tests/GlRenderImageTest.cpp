/*
 * Builds small scenes by hand, draws them through the D3D9 renderer on an OpenGL backend, and
 * compares the front buffer with a stored reference picture. A test opens the renderer, builds
 * meshes and lights, places the camera with Look, draws with Frame and ends with Compare. The
 * builders that make models, materials, textures and lights record them in m_Kept, which TearDown
 * empties before the base fixture shuts down. The backend is shared by the tests of one process,
 * while the device layer is attached to it and detached again around each test.
 */
#include "Libs/Render/D3D9/tests/GlRenderImageTest.h"

#include <cmath>
#include <cstring>
#include <filesystem>

#include "Libs/Render/D3D9/DeviceItems.h"
#include "Libs/Scene/Engine.h"
#include "Libs/Scene/TMaterial.h"
#include "TestSupport/ImageReference.h"

using namespace Platform;

namespace D3D9Test
{
namespace
{
GlBackend* SharedBackend()
{
    // One context for the process, kept to its end.
    static GlBackend* backend = [] {
        // The initialiser runs once, on the first call, so a failed Open stores null and later
        // calls return null without trying again.
        auto* instance = new GlBackend;
        std::string error;
        return instance->Open(error) ? instance : nullptr;
    }();
    return backend;
}
} // namespace

void GlRenderImageTest::SetUp()
{
    RenderTest::SetUp();
    // A fatal assertion in the base SetUp only returns from that function, so without this check
    // the setup would carry on after it.
    if (HasFatalFailure())
        return;
    m_Backend = SharedBackend();
    // The skip returns from SetUp and the test body is not run, but TearDown still is, so it has
    // to work when no backend was ever attached.
    if (m_Backend == nullptr)
        GTEST_SKIP() << "no OpenGL 4.5 context on this machine";
    m_Gfx.SetBackend(m_Backend);
    m_Gfx.EnableCallLog(false);
    m_Gfx.SetWindowClientSize(kRenderWindow, kSize, kSize);
    // The target is relative to the working directory. Overwriting lets a later test copy over
    // files left by an earlier one, where the copy would otherwise throw.
    std::filesystem::copy(QV_SAMPLE_DATA "/inf", "inf",
                          std::filesystem::copy_options::recursive |
                              std::filesystem::copy_options::overwrite_existing);
}

void GlRenderImageTest::TearDown()
{
    // Emptied first, while the base fixture is still up. The backend is detached last, so it stays
    // attached throughout the base teardown.
    m_Kept.clear();
    RenderTest::TearDown();
    m_Gfx.SetBackend(nullptr);
}

void GlRenderImageTest::OpenRenderer()
{
    // A failed ASSERT leaves only this function, so a caller that must stop has to check
    // HasFatalFailure itself.
    ASSERT_EQ(g_Engine->SetRenderer(cTD3D9Render::kTypeName), 1);
    ASSERT_EQ(m_Render->OpenWindow(kRenderWindow, kMainWindow), 1);
}

// Corners and normals must have equal counts; colours and uvs must be empty or match them too. An
// empty one gets no buffer, because its mask bit stays clear. Each input triangle is stored twice,
// so 6 indices give a count of 4.
tRefPtr<cTModel> GlRenderImageTest::Mesh(const tMeshData& data, const tRefPtr<cTMaterial>& material, uint32_t flags,
                                         uint32_t colour)
{
    tRefPtr<cTModel> model = new cTModel();
    model->Register();
    const int32_t vertices = int32_t(data.corners.size());
    const int32_t count = int32_t(data.triangles.size() / 3) * 2;
    uint32_t mask = kBufferPositions | kBufferNormals | kBufferTriangles | kBufferTriangleSets | kBufferMaterials;
    if (!data.colours.empty())
        mask |= kBufferColors;
    if (!data.uvs.empty())
        mask |= kBufferTexCoords0;
    model->CreateBuffers(vertices, 0, count, 1, mask);
    tVec3* p = model->m_Streams.positions[0]->Lock();
    tVec3* n = model->m_Streams.normals[0]->Lock();
    for (int32_t i = 0; i < vertices; ++i)
    {
        p[i] = data.corners[size_t(i)];
        n[i] = data.normals[size_t(i)];
    }
    model->m_Streams.normals[0]->Unlock();
    model->m_Streams.positions[0]->Unlock();
    if (!data.colours.empty())
    {
        cTColorBuffer* buffer = model->m_Streams.colors[0];
        tColor* c = buffer->Lock();
        for (int32_t i = 0; i < vertices; ++i)
        {
            c[i] = data.colours[size_t(i)];
            // The top byte is alpha. A single vertex below 0xFF, such as 0x80FFFFFF, marks the
            // whole buffer translucent.
            if ((c[i] >> 24) != 0xFFu)
                buffer->m_Translucent = 1;
        }
        buffer->Unlock();
    }
    if (!data.uvs.empty())
    {
        tVec2* t = model->m_Streams.texCoords[0]->Lock();
        for (int32_t i = 0; i < vertices; ++i)
            t[i] = data.uvs[size_t(i)];
        model->m_Streams.texCoords[0]->Unlock();
    }
    tTriangleIndices* t = model->m_Triangles->Lock();
    const std::vector<uint16_t>& triangles = data.triangles;
    for (size_t i = 0; i < triangles.size() / 3; ++i)
    {
        // The second copy swaps the last two indices: 0, 2, 1 is followed by 0, 1, 2. With both
        // windings present, a mesh shows from either side whatever the culling, and the order of
        // the input indices does not matter.
        t[2 * i] = tTriangleIndices{{triangles[3 * i], triangles[3 * i + 1], triangles[3 * i + 2]}};
        t[2 * i + 1] = tTriangleIndices{{triangles[3 * i], triangles[3 * i + 2], triangles[3 * i + 1]}};
    }
    model->m_Triangles->Unlock();
    model->m_TriangleSets->AllocateElements(1);
    tTriangleSet* set = model->m_TriangleSets->Lock();
    // One set spans all vertices and both windings, which for Ground means 4 vertices and 4
    // triangles.
    set[0] = tTriangleSet{0, uint32_t(vertices), 0, uint32_t(count), 0};
    model->m_TriangleSets->Unlock();
    model->m_Materials.SetAt(0, material.Get());
    model->SetRenderFlags(kModelAlwaysVisible | flags);
    model->SetColor(colour);
    model->RequestLoad(kLoadRequestLayout);
    m_Kept.push_back(model.Get());
    return model;
}

// Leaves colours and uvs empty, so the model gets neither buffer.
tRefPtr<cTModel> GlRenderImageTest::Mesh(const std::vector<tVec3>& corners, const std::vector<tVec3>& normals,
                                         const std::vector<uint16_t>& triangles, const char* material, uint32_t flags,
                                         uint32_t colour)
{
    tMeshData data;
    data.corners = corners;
    data.normals = normals;
    data.triangles = triangles;
    return Mesh(data, Material(material), flags, colour);
}

tRefPtr<cTMaterial> GlRenderImageTest::Material(const char* name, const tRefPtr<cTTexture>& texture)
{
    tRefPtr<cTMaterial> material = new cTMaterial();
    material->Register();
    material->SetName(name);
    // Set before the load request below; a null texture leaves the slot as the constructor made
    // it.
    if (texture)
        material->m_Textures[1] = texture;
    material->RequestLoad(kLoadRequest);
    m_Kept.push_back(material.Get());
    return material;
}

tRefPtr<cTTexture> GlRenderImageTest::FlatTexture(int32_t width, int32_t height, uint32_t argb)
{
    tRefPtr<cTTexture> texture = new cTTexture();
    texture->Register();
    uint32_t* pixels = texture->AllocatePixels(width, height);
    // Pixels are written as one run without row padding, so the allocation must hold width *
    // height packed values.
    for (int32_t i = 0; i < width * height; ++i)
        pixels[i] = argb;
    texture->RequestLoad(kLoadRequest);
    m_Kept.push_back(texture.Get());
    return texture;
}

// A 10 by 10 square at y = 0, centred on the origin, which is where BoxData puts the foot of its
// boxes.
tRefPtr<cTModel> GlRenderImageTest::Ground()
{
    const tVec3 up(0, 1, 0);
    return Mesh({tVec3(-5, 0, -5), tVec3(5, 0, -5), tVec3(-5, 0, 5), tVec3(5, 0, 5)}, {up, up, up, up},
                {0, 2, 1, 1, 2, 3}, "GROUND.MAT", kModelReceivesShadows, 0xFFFFFFFFu);
}

// Each face gets its own four corners, 24 in all, because neighbouring faces need different
// normals and uvs at a shared corner.
tMeshData GlRenderImageTest::BoxData(float half, float height)
{
    tMeshData data;
    const tVec3 faceNormals[6] = {tVec3(1, 0, 0),  tVec3(-1, 0, 0), tVec3(0, 1, 0),
                                  tVec3(0, -1, 0), tVec3(0, 0, 1),  tVec3(0, 0, -1)};
    for (const tVec3& normal : faceNormals)
    {
        // Two axes across the face.
        const tVec3 u = std::fabs(normal.y) > 0.5f ? tVec3(1, 0, 0) : tVec3(0, 1, 0);
        // This is normal cross u: for normal +x and u = +y it gives +z. The choice of u above
        // avoids an axis parallel to the normal, which would make v zero and collapse the face.
        const tVec3 v(normal.y * u.z - normal.z * u.y, normal.z * u.x - normal.x * u.z,
                      normal.x * u.y - normal.y * u.x);
        const uint16_t first = uint16_t(data.corners.size());
        for (const float a : {-1.0f, 1.0f})
            for (const float b : {-1.0f, 1.0f})
            {
                const tVec3 unit(normal.x + u.x * a + v.x * b, normal.y + u.y * a + v.y * b,
                                 normal.z + u.z * a + v.z * b);
                // Unit coordinates run from -1 to 1. x and z scale about the centre, but y is
                // shifted to start at zero: with height 2, -1 becomes 0 and 1 becomes 2.
                data.corners.push_back(tVec3(unit.x * half, (unit.y + 1.0f) * 0.5f * height, unit.z * half));
                data.normals.push_back(normal);
                data.uvs.push_back(tVec2((a + 1.0f) * 0.5f, (b + 1.0f) * 0.5f));
            }
        // Corners are pushed with b varying fastest, so 1 and 2 are the diagonal both triangles
        // share. The second face starts at 4 and yields 4, 5, 6, 6, 5, 7.
        for (const uint16_t i : {0, 1, 2, 2, 1, 3})
            data.triangles.push_back(uint16_t(first + i));
    }
    return data;
}

tRefPtr<cTModel> GlRenderImageTest::Box(float half, float height, uint32_t colour)
{
    tMeshData data = BoxData(half, height);
    data.uvs.clear();
    return Mesh(data, Material("GROUND.MAT"), kModelCastsShadows, colour);
}

tRefPtr<cTLight> GlRenderImageTest::Sun(const tVec3& eye)
{
    tRefPtr<cTLight> sun = new cTLight();
    sun->m_LightType = kLightSun;
    sun->m_LightMode = 0;
    sun->m_Color = 0xFFFFFFFFu;
    sun->m_Intensity = 1.0f;
    sun->m_RangeInner = 1.0f;
    sun->m_RangeOuter = 40.0f;
    sun->m_LightValue = -14.0f;
    // LookAt yields a world-to-view matrix, so it is inverted to give the light's own placement,
    // at eye and aimed at the origin.
    tMatrix4 place = tMatrix4::LookAt(eye, tVec3(0, 0, 0));
    place.InvertAffine();
    sun->SetLocalMatrix(place);
    m_Kept.push_back(sun.Get());
    return sun;
}

tRefPtr<cTLight> GlRenderImageTest::Ambient(uint32_t colour)
{
    tRefPtr<cTLight> light = new cTLight();
    light->m_LightType = kLightAmbient;
    light->m_Color = colour;
    light->m_Intensity = 1.0f;
    m_Kept.push_back(light.Get());
    return light;
}

// Each call makes a fresh camera that replaces the previous one in the viewport. The view matrix
// is inverted for the same reason as in Sun.
void GlRenderImageTest::Look(const tVec3& eye, const tVec3& target)
{
    m_Camera = new cTCamera();
    m_Camera->Register();
    tMatrix4 place = tMatrix4::LookAt(eye, target);
    place.InvertAffine();
    m_Camera->SetLocalMatrix(place);
    m_Viewport.SetCamera(m_Camera);
    m_Viewport.m_BackgroundColor = 0xFF203040u;
}

// Submissions must fall between BeginView and EndView. The view uses whatever m_Viewport holds at
// that moment, so Look has to come first.
void GlRenderImageTest::Frame(const std::vector<tRefPtr<cTLight>>& lights, const std::vector<tRefPtr<cTModel>>& models,
                              const std::vector<tRefPtr<cTSprite>>& sprites)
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

// EXPECT is used because gtest's fatal assertions need a void function. If no surface is created,
// the result is still full size but all zero, so the caller can index it without a check.
std::vector<uint32_t> GlRenderImageTest::Picture()
{
    GfxDevice* device = m_Render->GetDevice();
    GfxSurface* surface = nullptr;
    EXPECT_EQ(device->CreateOffscreenPlainSurface(kSize, kSize, GfxFormat::A8R8G8B8, GfxPool::SystemMemory, &surface),
              kGfxOk);
    std::vector<uint32_t> pixels(size_t(kSize) * kSize);
    if (surface == nullptr)
        return pixels;
    EXPECT_EQ(device->GetFrontBufferData(0, surface), kGfxOk);
    // Copied in one block, which relies on rows of exactly kSize * 4 bytes.
    std::memcpy(pixels.data(), surface->Bytes(), pixels.size() * 4);
    surface->Release();
    return pixels;
}

// Reads the front buffer as it stands now, so it must follow the Frame call whose result is
// wanted.
void GlRenderImageTest::Compare(const std::string& name)
{
    TestSupport::CompareWithReference(TestSupport::PictureFromXrgb(Picture(), int(kSize), int(kSize)),
                                      QV_RENDER_REFERENCES, name, "QV_RENDER_WRITE_REFERENCES",
                                      {kChannelTolerance, kShareAllowed});
}
} // namespace D3D9Test
