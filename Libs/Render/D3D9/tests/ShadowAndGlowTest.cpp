// The shadow map by device (kinds, sizes, formats, failures, the sun's projection and the caster pass)
// and the glow (its targets, passes and failures), each switched by the requested features at the
// start of a frame's end.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "Libs/Render/D3D9/DeviceItems.h"
#include "Libs/Render/D3D9/tests/RenderTestSupport.h"
#include "Libs/Scene/Engine.h"
#include "Libs/Scene/TLight.h"
#include "Libs/Scene/TModel.h"
#include "Libs/Scene/Viewport.h"

using namespace Platform;
using D3D9Test::RenderTest;

namespace
{
// Takes a capability away from the simulated device, and has to run before the renderer opens on
// it. An entry goes when it shares at least one bit with usage, not just when all its bits match.
void RemoveFormat(GfxProfile& profile, GfxResourceType type, GfxFormat format, uint32_t usage)
{
    std::erase_if(profile.formats, [&](const GfxFormatSupport& support) {
        return support.type == type && support.format == format && (support.usage & usage) != 0;
    });
}

// Counts matches that do not overlap, since each search starts behind the last match. The part
// must not be empty: the position would then stand still and the loop would not end.
size_t Occurrences(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

// What each draw had as target, stream stride and first vertex, with the vertices it read.
class DrawRecorder final : public GfxBackend
{
public:
    struct Record
    {
        const GfxSurface* target = nullptr;
        uint32_t stride = 0;
        uint32_t fvf = 0;
        const GfxTexture* texture0 = nullptr;
        // Stays empty for an indexed draw, for a draw without a buffer on stream 0 and for one
        // whose first vertex reaches past the buffer's end, so tests check its size before they
        // index it.
        std::vector<float> vertex0; // the first vertex of the draw, as floats
    };
    GfxResult OpenSwapChain(const GfxPresentParameters&) override { return kGfxOk; }
    void CloseSwapChain() override {}
    void ReadBack(GfxSurface&) override {}
    void ContentsChanged(GfxResource&) override {}
    void ResourceDestroyed(GfxResource&) override {}
    // Copies the vertex at the time of the draw, because the same buffer may be filled again
    // before the test looks at the record. The surface and texture are kept as bare pointers, for
    // comparison by identity.
    void Draw(const GfxDeviceState& state, const GfxDrawCall& call) override
    {
        Record draw;
        draw.target = state.renderTarget;
        draw.fvf = state.fvf;
        draw.texture0 = state.textures[0];
        if (!state.streams.empty() && state.streams[0].buffer != nullptr)
        {
            const GfxStreamBinding& stream = state.streams[0];
            draw.stride = stream.stride;
            const uint8_t* bytes = stream.buffer->Bytes();
            // The first vertex lies call.start strides behind the stream's own offset: with offset
            // 0, stride 52 and start 4 it begins at byte 208.
            const size_t offset = size_t(stream.offset) + size_t(call.start) * stream.stride;
            if (!call.indexed && offset + stream.stride <= stream.buffer->Size())
            {
                // Whole floats only: a stride of 52 gives 13 floats, and a remainder below four
                // bytes would be dropped from both the size and the copy.
                draw.vertex0.resize(stream.stride / 4);
                std::memcpy(draw.vertex0.data(), bytes + offset, stream.stride / 4 * 4);
            }
        }
        draws.push_back(draw);
    }
    void Present(GfxSurface&) override {}
    std::vector<Record> draws;
};

// Adds a recorder, a view without a camera and ready-made scene objects to the base fixture. The
// usual course is to set options and profile, open, set bits in m_RenderFlags, run EmptyFrame so
// that they take effect, and then draw with Frame.
class ShadowTest : public RenderTest
{
protected:
    void TearDown() override
    {
        // The fixture's references go while the engine still runs. The recorder is detached after
        // the base has closed the window, but it must be detached here: m_Recorder belongs to the
        // derived class and is destroyed before m_Gfx, which would be left with a dangling
        // pointer.
        m_Kept.clear();
        RenderTest::TearDown();
        m_Gfx.SetBackend(nullptr);
    }

    // The program's own render materials and shaders.
    void UseSampleMaterials()
    {
        std::filesystem::copy(QV_SAMPLE_DATA "/inf", "inf",
                              std::filesystem::copy_options::recursive |
                                  std::filesystem::copy_options::overwrite_existing);
    }

    // Selects the renderer through g_Engine, where Open calls Init on it directly. The tests that
    // draw models or submit a sun use this way.
    void OpenWithEngine()
    {
        ASSERT_EQ(g_Engine->SetRenderer(cTD3D9Render::kTypeName), 1);
        ASSERT_EQ(m_Render->OpenWindow(D3D9Test::kRenderWindow, D3D9Test::kMainWindow), 1);
    }

    // A frame without views is enough to apply changed feature flags, because they are compared
    // and switched in EndFrame. Shadow map and glow targets therefore exist after this call, not
    // right after the flag is set.
    void EmptyFrame()
    {
        m_Render->BeginFrame();
        m_Render->EndFrame();
    }

    // A negative fieldOfView asks for an orthographic projection of that width: -40 gives a map 40
    // units wide. The light stands at z = -5 and looks along +z, so with planes 1 and 15 the
    // square at z = 5 is 10 units away, at depth (10 - 1) / 14, about 0.64.
    tRefPtr<cTLight> Sun(float fieldOfView, float nearPlane = 1.0f, float farPlane = 15.0f)
    {
        tRefPtr<cTLight> sun = new cTLight();
        sun->m_LightType = kLightSun;
        sun->m_LightMode = 0;
        sun->m_RangeInner = nearPlane;
        sun->m_RangeOuter = farPlane;
        sun->m_LightValue = fieldOfView;
        tMatrix4 place = tMatrix4::Identity;
        place.m[14] = -5.0f;
        sun->SetLocalMatrix(place);
        // The fixture holds a reference too, so the light outlives the test's own local until
        // TearDown clears the list.
        m_Kept.push_back(sun.Get());
        return sun;
    }

    // A square of two triangles in the z = 0 plane, casting and receiving, with one named material.
    tRefPtr<cTModel> Square(const char* material)
    {
        tRefPtr<cTModel> model = new cTModel();
        model->Register();
        model->CreateBuffers(4, 0, 2, 1,
                             kBufferPositions | kBufferNormals | kBufferTriangles | kBufferTriangleSets |
                                 kBufferMaterials);
        tVec3* p = model->m_Streams.positions[0]->Lock();
        p[0] = tVec3(-1, -1, 0);
        p[1] = tVec3(1, -1, 0);
        p[2] = tVec3(-1, 1, 0);
        p[3] = tVec3(1, 1, 0);
        model->m_Streams.positions[0]->Unlock();
        tTriangleIndices* t = model->m_Triangles->Lock();
        // Both triangles run clockwise as seen from the light, with x to the right and y up, and
        // share the edge between vertices 1 and 2. Reversing one would turn its face away from the
        // other's.
        t[0] = tTriangleIndices{{0, 2, 1}};
        t[1] = tTriangleIndices{{1, 2, 3}};
        model->m_Triangles->Unlock();
        model->m_TriangleSets->AllocateElements(1);
        tTriangleSet* set = model->m_TriangleSets->Lock();
        // One set spans all four vertices and both triangles, so the square makes a single draw in
        // a pass. The caster test counts on that.
        set[0] = tTriangleSet{0, 4, 0, 2, 0};
        model->m_TriangleSets->Unlock();
        tRefPtr<cTMaterial> named = new cTMaterial();
        named->Register();
        // The name comes before the load request, as it says which material is wanted. Tests that
        // build a square call UseSampleMaterials first.
        named->SetName(material);
        named->RequestLoad(kLoadRequest);
        m_Kept.push_back(named.Get());
        model->m_Materials.SetAt(0, named.Get());
        tMatrix4 local = tMatrix4::Identity;
        local.m[14] = 5.0f;
        model->SetLocalMatrix(local);
        model->SetRenderFlags(kModelAlwaysVisible | kModelCastsShadows | kModelReceivesShadows);
        // The layout is requested last, once the vertices, triangles and material are in place.
        model->RequestLoad(kLoadRequestLayout);
        m_Kept.push_back(model.Get());
        return model;
    }

    // One frame of one view: the sun (when given), then the models.
    void Frame(const tRefPtr<cTLight>& sun, const std::vector<tRefPtr<cTModel>>& models)
    {
        // Lights and models belong to the view that is open, so they are submitted between
        // BeginView and EndView. A null sun gives a frame without a light, and an empty list one
        // without models.
        m_Render->BeginFrame();
        m_Render->BeginView(&m_Viewport);
        if (sun)
            m_Render->SubmitLight(sun);
        for (const tRefPtr<cTModel>& model : models)
            m_Render->SubmitModel(model);
        m_Render->EndView();
        m_Render->EndFrame();
    }

    DrawRecorder m_Recorder;
    cTViewport m_Viewport;
    std::vector<tRefPtr<cTObject>> m_Kept;
};

// A row of the device table. The shader version and the two switches describe the device and its
// options; the remaining values are what the renderer must choose from them.
struct tMapCase
{
    const char* name;
    uint32_t pixelShader;
    // When false, the D16 depth-stencil texture format is removed from the profile, which leaves
    // the pixel shader kind of map.
    bool depthTextures;
    bool ultraHires;
    int32_t mode;
    uint32_t size;
    GfxFormat depth;
    GfxFormat colour;
    // The end of the log line with its line break, so that a longer text after "OK (...)" would
    // not match.
    const char* result;
};

class ShadowMapKindTest : public ShadowTest, public ::testing::WithParamInterface<tMapCase>
{
};
} // namespace

// Switches shadows on for one described device and checks everything the choice settles: the kind
// of map, its size and formats, the lookup matrix, the log lines and the shadow viewport.
TEST_P(ShadowMapKindTest, FormatsAndSizeFollowTheDevice)
{
    const tMapCase& c = GetParam();
    // Verbose is needed for the "CHECK:" lines read from the result log further down. Options and
    // profile are both set before Open, which is where the renderer meets the device.
    WriteOptions(std::string("[OPTIONS]\r\n{\r\n\tVerbose = 1\r\n") + (c.ultraHires ? "\tUltraHiresShadow = 1\r\n" : "") +
                 "}\r\n");
    Profile().caps.pixelShaderVersion = c.pixelShader;
    Profile().videoMemoryBytes = 512ull << 20;
    if (!c.depthTextures)
        RemoveFormat(Profile(), GfxResourceType::Texture, GfxFormat::D16, kGfxUsageDepthStencil);
    Open();
    m_Render->m_RenderFlags |= kRenderShadowsInEffect;
    EmptyFrame();
    // Fatal, because the expected textures and surfaces below depend on the mode. GetShadowMode
    // tells the depth texture kind from the pixel shader kind.
    ASSERT_EQ(m_Render->GetShadowMode(), c.mode);
    EXPECT_EQ(m_Render->GetShadowSize(), int32_t(c.size));
    GfxTexture* colour = m_Render->GetShadowColourTexture();
    ASSERT_NE(colour, nullptr);
    EXPECT_EQ(colour->Level(0)->Format(), c.colour);
    EXPECT_EQ(colour->Level(0)->Width(), c.size);
    EXPECT_EQ(colour->GetLevelCount(), 1u);
    EXPECT_EQ(colour->GetPool(), GfxPool::Default);
    EXPECT_EQ(colour->GetUsage(), kGfxUsageRenderTarget);
    ASSERT_NE(m_Render->GetShadowDepthSurface(), nullptr);
    EXPECT_EQ(m_Render->GetShadowDepthSurface()->Format(), c.depth);
    EXPECT_EQ(m_Render->GetShadowDepthSurface()->Width(), c.size);
    if (c.mode == kShadowMapDepthTexture)
    {
        ASSERT_NE(m_Render->GetShadowDepthTexture(), nullptr);
        EXPECT_EQ(m_Render->GetShadowDepthTexture()->GetUsage(), kGfxUsageDepthStencil);
    }
    else
        EXPECT_EQ(m_Render->GetShadowDepthTexture(), nullptr); // a plain surface
    // The matrix takes clip space to texture space: x from -1..1 to 0..1 by 0.5 * x + 0.5, and y
    // the same way with its sign turned, as texture rows run downwards. The extra 0.5 / size is
    // half a texel, the Direct3D 9 shift between pixel and texel centres; for 2048 the offset is
    // 0.500244140625.
    const float offset = 0.5f + 0.5f / float(c.size);
    EXPECT_EQ(g_ShadowTextureAdjust.m[12], offset);
    EXPECT_EQ(g_ShadowTextureAdjust.m[13], offset);
    EXPECT_EQ(g_ShadowTextureAdjust.m[0], 0.5f);
    EXPECT_EQ(g_ShadowTextureAdjust.m[5], -0.5f);
    EXPECT_NE(RenderLog().find(std::string("INFO: Enabling shadowmap... ") + c.result), std::string::npos)
        << RenderLog();
    const std::string checks = ResultLog();
    const char* step = c.mode == kShadowMapDepthTexture ? "CHECK: Creating nVidia ShadowMap... OK (0)\n"
                                                        : "CHECK: Creating PixelShader ShadowMap... OK (0)\n";
    EXPECT_NE(checks.find(step), std::string::npos) << checks;
    // The camera sees a square: width fraction 1, height fraction width / height.
    ASSERT_NE(m_Render->GetShadowViewport(), nullptr);
    // The fraction is above 1 on purpose: 600 lines times 800 / 600 equals the width of 800, so
    // both sides are equal.
    EXPECT_EQ(m_Render->GetShadowViewport()->m_HeightFraction, 800.0f / 600.0f);
    EXPECT_EQ(m_Render->GetShadowViewport()->GetCamera(), m_Render->GetShadowCamera());
}

// The first three rows offer depth textures and the last two do not. Pixel shader 1.1 pairs D24X8
// with a 32-bit colour target, while 2.0 pairs D16 with a 16-bit one. UltraHires doubles 2048 to
// 4096 for the depth texture kind, but the last row shows that the pixel shader kind stays at
// 2048. The lambda turns each row's name into the end of its test name.
INSTANTIATE_TEST_SUITE_P(
    Devices, ShadowMapKindTest,
    ::testing::Values(
        tMapCase{"Ps11", GfxPixelShaderVersion(1, 1), true, false, kShadowMapDepthTexture, 2048, GfxFormat::D24X8,
                 GfxFormat::X8R8G8B8, "OK (nVidia)\n"},
        tMapCase{"Ps11UltraHires", GfxPixelShaderVersion(1, 1), true, true, kShadowMapDepthTexture, 4096,
                 GfxFormat::D24X8, GfxFormat::X8R8G8B8, "OK (nVidia)\n"},
        tMapCase{"Ps20", GfxPixelShaderVersion(2, 0), true, false, kShadowMapDepthTexture, 2048, GfxFormat::D16,
                 GfxFormat::R5G6B5, "OK (nVidia)\n"},
        tMapCase{"Ps20FloatOnly", GfxPixelShaderVersion(2, 0), false, false, kShadowMapPixelShader, 2048,
                 GfxFormat::D16, GfxFormat::R16F, "OK (Pixel Shader)\n"},
        tMapCase{"Ps20FloatOnlyUltraHires", GfxPixelShaderVersion(2, 0), false, true, kShadowMapPixelShader, 2048,
                 GfxFormat::D16, GfxFormat::R16F, "OK (Pixel Shader)\n"}),
    [](const ::testing::TestParamInfo<tMapCase>& param) { return std::string(param.param.name); });

// Plain equality is right here: 0.5 / 2048 and 0.5 / 4096 are powers of two, so their sums with
// 0.5 have no rounding in a float.
TEST_F(ShadowTest, UltraHiresOffsetsAreExact)
{
    WriteOptions("[OPTIONS]\r\n{\r\n\tUltraHiresShadow = 1\r\n}\r\n");
    Profile().videoMemoryBytes = 512ull << 20; // two 64 MB targets
    Profile().caps.pixelShaderVersion = GfxPixelShaderVersion(1, 1);
    Open();
    // The starting matrix is already that of a 2048 map, 0.5 + 0.5 / 2048. Creating the 4096 map
    // must replace it with 0.5 + 0.5 / 4096.
    EXPECT_EQ(g_ShadowTextureAdjust.m[12], 0.500244140625f); // before any map
    m_Render->m_RenderFlags |= kRenderShadowsInEffect;
    EmptyFrame();
    ASSERT_EQ(m_Render->GetShadowSize(), 4096) << RenderLog();
    EXPECT_EQ(g_ShadowTextureAdjust.m[12], 0.5001220703125f);
    EXPECT_EQ(g_ShadowTextureAdjust.m[13], 0.5001220703125f);
}

// Feature switching compares the requested bits with the applied ones. A failed attempt still
// counts as applied, which keeps the renderer from trying, and logging, again in each frame.
TEST_F(ShadowTest, AFailedMapIsReportedOnceAndTriedAgainOnlyWhenSwitchedAgain)
{
    Open();
    m_Gfx.FailOperation(GfxOperation::CreateTexture, 2); // the colour target, after the depth texture
    // Attempts keeps a running total, so the number before the switch is subtracted. Five frames
    // must add two: the depth texture that succeeds and the colour target that fails.
    const int32_t before = m_Gfx.Attempts(GfxOperation::CreateTexture);
    m_Render->m_RenderFlags |= kRenderShadowsInEffect;
    for (int32_t frame = 0; frame < 5; ++frame)
        EmptyFrame();
    EXPECT_EQ(m_Render->GetShadowMode(), kShadowMapNone);
    EXPECT_EQ(m_Render->GetShadowDepthTexture(), nullptr); // the depth texture went back
    EXPECT_EQ(m_Render->GetShadowCamera(), nullptr);
    EXPECT_EQ(m_Gfx.Attempts(GfxOperation::CreateTexture) - before, 2);
    EXPECT_EQ(Occurrences(RenderLog(), "INFO: Enabling shadowmap... FAILED!\n"), 1u) << RenderLog();
    EXPECT_EQ(m_Render->GetAppliedFeatures() & kRenderShadowsInEffect, kRenderShadowsInEffect);
    EXPECT_EQ(m_Render->GetDevice()->LiveResourceCount(GfxPool::Default), 1); // the quad indices only

    // Clearing the bit for one frame also clears it from the applied features, so the next request
    // counts as new. The scripted failure is used up by then, and the second attempt succeeds.
    m_Render->m_RenderFlags &= ~kRenderShadowsInEffect;
    EmptyFrame();
    EXPECT_EQ(Occurrences(RenderLog(), "INFO: Disabling shadowmap\n"), 1u);
    m_Render->m_RenderFlags |= kRenderShadowsInEffect;
    EmptyFrame();
    EXPECT_EQ(m_Render->GetShadowMode(), kShadowMapDepthTexture);
    EXPECT_EQ(Occurrences(RenderLog(), "INFO: Enabling shadowmap... OK (nVidia)\n"), 1u);
}

// With no map made, switching off has nothing to release, yet the log line must still appear and
// the mode stay none.
TEST_F(ShadowTest, DisablingWithoutAMapOnlyWritesTheLine)
{
    Profile().caps.vertexShaderVersion = 0; // no shadow maps on this device
    Open();
    m_Render->m_RenderFlags |= kRenderShadowsInEffect;
    EmptyFrame();
    EXPECT_NE(RenderLog().find("INFO: Enabling shadowmap... FAILED!\n"), std::string::npos);
    // Forgets the calls of opening and of the failed attempt, so the count below covers the
    // disabling frame alone.
    m_Gfx.ClearCalls();
    m_Render->m_RenderFlags &= ~kRenderShadowsInEffect;
    EmptyFrame();
    EXPECT_NE(RenderLog().find("INFO: Disabling shadowmap\n"), std::string::npos);
    EXPECT_EQ(m_Gfx.CountCalls("CreateTexture"), 0);
    EXPECT_EQ(m_Render->GetShadowMode(), kShadowMapNone);
}

// The camera's change count shows whether the sun was written to it again. The same light in a
// second frame must leave the count alone, and one new value must raise it by exactly one.
TEST_F(ShadowTest, TheSunSetsTheShadowCameraOnlyWhenItsValuesChange)
{
    OpenWithEngine();
    m_Render->m_RenderFlags |= kRenderShadowsInEffect;
    EmptyFrame();
    ASSERT_EQ(m_Render->GetShadowMode(), kShadowMapDepthTexture);
    tRefPtr<cTLight> sun = Sun(-40.0f);
    Frame(sun, {});
    const uint32_t changes = m_Render->GetShadowCamera()->GetChangeCount();
    Frame(sun, {});
    EXPECT_EQ(m_Render->GetShadowCamera()->GetChangeCount(), changes);
    // Orthographic, 40 units wide, depth from 1 to 15.
    const tMatrix4& projection = m_Render->GetShadowProjection();
    // An orthographic scale is 2 / width, here 0.05, and the depth scale is 1 / (far - near) = 1 /
    // (15 - 1). An element 15 of 1 means that w stays 1, without a perspective divide.
    EXPECT_FLOAT_EQ(projection.m[0], 2.0f / 40.0f);
    EXPECT_FLOAT_EQ(projection.m[5], 2.0f / 40.0f);
    EXPECT_FLOAT_EQ(projection.m[10], 1.0f / 14.0f);
    EXPECT_FLOAT_EQ(projection.m[15], 1.0f);
    // The light's matrix is the camera's: the view takes the light at z = -5 to the origin.
    EXPECT_FLOAT_EQ(m_Render->GetShadowView().m[14], 5.0f);
    const tMatrix4 expected = tMatrix4::Multiply(m_Render->GetShadowProjection(), m_Render->GetShadowView());
    for (int32_t i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(m_Render->GetShadowViewProjection().m[i], expected.m[i]);
    // Halving the width to 20 doubles the scale to 0.1.
    sun->m_LightValue = -20.0f;
    Frame(sun, {});
    EXPECT_EQ(m_Render->GetShadowCamera()->GetChangeCount(), changes + 1);
    EXPECT_FLOAT_EQ(m_Render->GetShadowProjection().m[0], 2.0f / 20.0f);
}

// Follows one point by hand through the matrix the receivers use to look up the shadow map,
// covering view, projection and the half-texel adjustment together.
TEST_F(ShadowTest, TextureMatrixTwoTakesACameraSpacePointIntoTheMap)
{
    OpenWithEngine();
    m_Render->m_RenderFlags |= kRenderShadowsInEffect;
    EmptyFrame();
    tRefPtr<cTLight> sun = Sun(-40.0f);
    Frame(sun, {});
    // The view has no camera: camera space is world space. The point on the light's axis at depth 8
    // is the centre of the map, at depth (8 - 1) / 14.
    const tMatrix4& t = m_Render->GetTextureMatrix(2);
    const float p[4] = {0.0f, 0.0f, 3.0f, 1.0f};
    float out[4] = {};
    // The point is a row vector multiplied from the left, matching matrices that keep their
    // translation in elements 12 to 14. At z = 3 it is 8 units from the light at z = -5, giving
    // depth 7 / 14 = 0.5; x and y of 0 land on 0.5 + 0.5 / 2048.
    for (int32_t c = 0; c < 4; ++c)
        for (int32_t r = 0; r < 4; ++r)
            out[c] += p[r] * t.m[r * 4 + c];
    EXPECT_FLOAT_EQ(out[0] / out[3], 0.500244140625f);
    EXPECT_FLOAT_EQ(out[1] / out[3], 0.500244140625f);
    EXPECT_FLOAT_EQ(out[2] / out[3], 0.5f);
}

// Draws are told apart by their target: one that went to level 0 of the shadow colour texture is a
// caster draw, the others belong to the view or its effects.
TEST_F(ShadowTest, CastersAreDrawnIntoTheMapOnlyInAFrameWithASun)
{
    UseSampleMaterials();
    DrawRecorder& recorder = m_Recorder;
    m_Gfx.SetBackend(&recorder);
    OpenWithEngine();
    m_Render->m_RenderFlags |= kRenderShadowsInEffect;
    EmptyFrame();
    tRefPtr<cTModel> square = Square("TERRAIN.MAT");
    tRefPtr<cTLight> sun = Sun(-40.0f);
    Frame(sun, {square});
    const GfxSurface* map = m_Render->GetShadowColourTexture()->Level(0);
    int32_t intoMap = 0;
    for (const auto& draw : recorder.draws)
        intoMap += draw.target == map ? 1 : 0;
    // One square with one triangle set gives one caster draw.
    EXPECT_EQ(intoMap, 1);
    EXPECT_EQ(m_Render->GetView(0).shadowPassUsed, 1);
    // A slope bias left behind by the caster pass would shift the depth of whatever is drawn next.
    EXPECT_EQ(m_Render->GetStateCache().renderStates[kGfxRsSlopeScaleDepthBias], 0u); // reset at the view's end
    EXPECT_FLOAT_EQ(m_Render->GetCasterMaterial()->m_DepthBias, 0.0005f);
    const GfxCall* clear = nullptr;
    for (const GfxCall& call : m_Gfx.Calls())
        if (call.name == "Clear" && clear == nullptr)
            clear = &call;
    ASSERT_NE(clear, nullptr);

    // Without a sun in the frame the map keeps what it has and the view draws no caster.
    recorder.draws.clear();
    Frame(nullptr, {square});
    intoMap = 0;
    for (const auto& draw : recorder.draws)
        intoMap += draw.target == map ? 1 : 0;
    EXPECT_EQ(intoMap, 0);
    EXPECT_EQ(m_Render->GetView(0).shadowPassUsed, 0);
}

// Direct3D 9 refuses Reset while resources of the default pool are alive, and the shadow map and
// glow targets live there. The test loses the device with both in use and checks that they are
// released before the reset and made again after it.
TEST_F(ShadowTest, ThePoolCheckAtResetPassesWithShadowsAndGlowOn)
{
    UseSampleMaterials();
    OpenWithEngine();
    m_Render->m_RenderFlags |= kRenderShadowsInEffect | kRenderGlow;
    EmptyFrame();
    tRefPtr<cTModel> square = Square("TERRAIN.MAT");
    tRefPtr<cTLight> sun = Sun(-40.0f);
    Frame(sun, {square});
    ASSERT_EQ(m_Render->GetShadowMode(), kShadowMapDepthTexture);
    ASSERT_EQ(m_Render->GetActiveEffects(), kEffectGlow);
    ASSERT_NE(m_Render->GetGlowMaterial(0), nullptr);
    // The loss is scripted for the next present, which the following Frame reaches. The
    // cooperative level then reports that the device can be reset, and BeginFrame does so.
    m_Gfx.LoseDeviceAtPresent(1);
    Frame(sun, {square});
    m_Gfx.ScriptCooperativeLevel({kGfxDeviceNotReset});
    m_Render->BeginFrame();
    const GfxCall* reset = m_Gfx.LastCall("Reset");
    ASSERT_NE(reset, nullptr);
    EXPECT_EQ(reset->result, kGfxOk) << reset->arguments;
    EXPECT_NE(reset->arguments.find("live default 0,"), std::string::npos) << reset->arguments;
    // Between BeginFrame and EndFrame both features are gone, though their flags are still
    // requested. EndFrame sees the difference and builds them again.
    EXPECT_EQ(m_Render->GetShadowMode(), kShadowMapNone);
    EXPECT_EQ(m_Render->GetGlowMaterial(0), nullptr);
    // Both come back at the first frame's end.
    m_Render->EndFrame();
    EXPECT_EQ(m_Render->GetShadowMode(), kShadowMapDepthTexture);
    EXPECT_EQ(m_Render->GetActiveEffects(), kEffectGlow);
    // Calls made around the loss may have failed, so the list is cleared first and the check
    // covers one complete frame after recovery.
    m_Gfx.ClearCalls();
    Frame(sun, {square});
    EXPECT_EQ(m_Gfx.CountCalls("StretchRect"), 1);
    for (const GfxCall& call : m_Gfx.Calls())
        EXPECT_TRUE(GfxSucceeded(call.result)) << call.name << " " << call.arguments;
}

// The glow follows the same rule as the shadow map: three frames with the flag set give one
// failure line, and a second line needs the flag to go off for a frame and on again.
TEST_F(ShadowTest, PostEffectsOnPixelShaders14FailOnceUntilSwitchedAgain)
{
    Profile().caps.pixelShaderVersion = GfxPixelShaderVersion(1, 4);
    Open();
    m_Render->m_RenderFlags |= kRenderGlow;
    for (int32_t frame = 0; frame < 3; ++frame)
        EmptyFrame();
    EXPECT_EQ(Occurrences(RenderLog(), "INFO: Enabling post-effects... FAILED!\n"), 1u);
    EXPECT_EQ(m_Render->GetAppliedFeatures() & kRenderGlow, kRenderGlow);
    EXPECT_EQ(m_Render->GetActiveEffects(), 0u);
    m_Render->m_RenderFlags &= ~kRenderGlow;
    EmptyFrame();
    m_Render->m_RenderFlags |= kRenderGlow;
    EmptyFrame();
    EXPECT_EQ(Occurrences(RenderLog(), "INFO: Enabling post-effects... FAILED!\n"), 2u);
}

// Fails the glow's first texture and then its second. The two cases have different log lines, and
// the second must also release the texture that was already made.
TEST_F(ShadowTest, GlowTargetFailuresGiveTheirLines)
{
    WriteOptions("[OPTIONS]\r\n{\r\n\tVerbose = 1\r\n}\r\n");
    Open();
    m_Gfx.FailOperation(GfxOperation::CreateTexture, 1);
    m_Render->m_RenderFlags |= kRenderGlow;
    EmptyFrame();
    EXPECT_NE(RenderLog().find("INFO: Enabling post-effects... FAILED! (No HW support)\n"), std::string::npos);
    EXPECT_NE(ResultLog().find("CHECK: Creating SmallTEX... FAILED ("), std::string::npos) << ResultLog();
    m_Render->m_RenderFlags &= ~kRenderGlow;
    EmptyFrame();
    // The number counts from this call, so 2 means the second texture of the next attempt,
    // whatever was created before.
    m_Gfx.FailOperation(GfxOperation::CreateTexture, 2);
    m_Render->m_RenderFlags |= kRenderGlow;
    EmptyFrame();
    EXPECT_NE(RenderLog().find("INFO: Enabling post-effects... FAILED! (Could not create textures)\n"),
              std::string::npos);
    EXPECT_EQ(m_Render->GetGlowTexture(0), nullptr);
    EXPECT_EQ(m_Render->GetDevice()->LiveResourceCount(GfxPool::Default), 1);
}

// Checks the glow pass by pass through the recorded draws: one downsample, twelve blurs that swap
// two textures, and one composite onto the back buffer.
TEST_F(ShadowTest, TheGlowShrinksBlursTwelveTimesAndAddsBack)
{
    UseSampleMaterials();
    DrawRecorder& recorder = m_Recorder;
    m_Gfx.SetBackend(&recorder);
    OpenWithEngine();
    m_Render->m_RenderFlags |= kRenderShadowsInEffect | kRenderGlow;
    EmptyFrame();
    ASSERT_EQ(m_Render->GetActiveEffects(), kEffectGlow);
    ASSERT_EQ(m_Render->GetGlowMaterial(0)->GetName(), cString("D3DEFFECT1"));
    ASSERT_EQ(m_Render->GetGlowMaterial(1)->GetName(), cString("D3DEFFECT2"));
    ASSERT_EQ(m_Render->GetGlowMaterial(2)->GetName(), cString("D3DEFFECT3"));
    EXPECT_EQ(m_Render->GetGlowMaterial(0)->m_Textures[1], m_Render->GetGlowSlot());
    tRefPtr<cTModel> square = Square("TERRAIN.MAT");
    tRefPtr<cTLight> sun = Sun(-40.0f);
    m_Gfx.ClearCalls();
    Frame(sun, {square});
    EXPECT_EQ(m_Gfx.CountCalls("StretchRect"), 1);
    const GfxSurface* a = m_Render->GetGlowTexture(0)->Level(0);
    const GfxSurface* b = m_Render->GetGlowTexture(1)->Level(0);
    std::vector<DrawRecorder::Record> glow;
    // Picks the glow's quads by vertex size: 52 bytes are 13 floats, a position and five
    // coordinate pairs; 68 bytes are 17 floats, a position and seven pairs; 24 bytes are the
    // composite's six floats. Other draws may also have a stride of 24, so that one must use an
    // FVF as well. One downsample, twelve blurs and one composite make 14.
    for (const auto& draw : recorder.draws)
        if (draw.stride == 52 || draw.stride == 68 || (draw.stride == 24 && draw.fvf != 0))
            glow.push_back(draw);
    ASSERT_EQ(glow.size(), 14u);
    // Downsample into A from B, with the five taps around the base coordinates.
    EXPECT_EQ(glow[0].target, a);
    EXPECT_EQ(glow[0].stride, 52u);
    EXPECT_EQ(glow[0].texture0, m_Render->GetGlowTexture(1));
    ASSERT_EQ(glow[0].vertex0.size(), 13u);
    EXPECT_FLOAT_EQ(glow[0].vertex0[0], -1.0f);
    EXPECT_FLOAT_EQ(glow[0].vertex0[1], 1.0f);
    // The coordinate pairs start at float 3. The first tap lies one texel of the 256-wide target
    // to the left, and the fifth, in floats 11 and 12, one texel down.
    EXPECT_FLOAT_EQ(glow[0].vertex0[3], -1.0f / 256.0f);
    EXPECT_FLOAT_EQ(glow[0].vertex0[5], 0.0f);
    EXPECT_FLOAT_EQ(glow[0].vertex0[12], 1.0f / 256.0f);
    // Twelve blur passes: B from A vertically, A from B horizontally, scales 1, 1, 2, 2, ... 6, 6.
    for (int32_t p = 0; p < 12; ++p)
    {
        SCOPED_TRACE(p);
        const auto& draw = glow[size_t(1 + p)];
        // Even passes read A and write B, odd passes the reverse, so a pass does not read its own
        // target. The last one, p = 11, is odd and leaves the result in A, where the composite
        // reads it.
        const bool vertical = p % 2 == 0;
        EXPECT_EQ(draw.target, vertical ? b : a);
        EXPECT_EQ(draw.texture0, m_Render->GetGlowTexture(vertical ? 0 : 1));
        ASSERT_EQ(draw.vertex0.size(), 17u);
        // Integer division gives both passes of a pair the same scale: p = 4 and 5 give 3, so
        // their first tap is 9 / 256 away from the base.
        const float scale = float(p / 2 + 1);
        // Tap 0 of the first vertex (base 0, 0): offset -3 texels times the scale on one axis.
        EXPECT_FLOAT_EQ(draw.vertex0[3], vertical ? 0.0f : -3.0f / 256.0f * scale);
        EXPECT_FLOAT_EQ(draw.vertex0[4], vertical ? -3.0f / 256.0f * scale : 0.0f);
        EXPECT_FLOAT_EQ(draw.vertex0[9], 0.0f); // tap 3 is the centre
        EXPECT_FLOAT_EQ(draw.vertex0[10], 0.0f);
    }
    // Composite: A over the back buffer, half a texel in.
    const auto& composite = glow[13];
    EXPECT_EQ(composite.stride, 24u);
    EXPECT_EQ(composite.texture0, m_Render->GetGlowTexture(0));
    EXPECT_NE(composite.target, a);
    EXPECT_NE(composite.target, b);
    // Half of 1 / 256 is 1 / 512.
    EXPECT_FLOAT_EQ(composite.vertex0[4], 1.0f / 512.0f);
    EXPECT_FLOAT_EQ(composite.vertex0[5], 1.0f / 512.0f);
    // The device state the cache claims is the device's.
    EXPECT_EQ(m_Render->GetStateCache().declaration, m_Render->GetDevice()->State().declaration);
    EXPECT_EQ(m_Render->GetStateCache().renderStates[kGfxRsZEnable], m_Render->GetDevice()->State().renderStates[kGfxRsZEnable]);
    for (uint32_t stage = 0; stage < 8; ++stage)
        EXPECT_EQ(m_Render->GetStateCache().textures[stage], m_Render->GetDevice()->State().textures[stage]) << stage;
}

// The square has its cast flag, but there is no sun in the frame and shadows are not requested, so
// no caster pass runs. The active glow must then leave the view alone, without even the back
// buffer copy.
TEST_F(ShadowTest, AViewWithoutCastersGetsNoGlow)
{
    UseSampleMaterials();
    OpenWithEngine();
    m_Render->m_RenderFlags |= kRenderGlow;
    EmptyFrame();
    ASSERT_EQ(m_Render->GetActiveEffects(), kEffectGlow);
    m_Gfx.ClearCalls();
    Frame(nullptr, {Square("TERRAIN.MAT")});
    EXPECT_EQ(m_Gfx.CountCalls("StretchRect"), 0);
}

// A failed copy is a matter of one frame: it logs one error and skips the remaining passes, but
// unlike a failed target it does not switch the effect off.
TEST_F(ShadowTest, AFailedBackBufferCopySkipsTheGlowForTheFrameOnly)
{
    UseSampleMaterials();
    OpenWithEngine();
    m_Render->m_RenderFlags |= kRenderShadowsInEffect | kRenderGlow;
    EmptyFrame();
    tRefPtr<cTModel> square = Square("TERRAIN.MAT");
    tRefPtr<cTLight> sun = Sun(-40.0f);
    m_Gfx.FailOperation(GfxOperation::StretchRect, 1, kGfxInvalidCall);
    m_Gfx.ClearCalls();
    Frame(sun, {square});
    EXPECT_EQ(m_Gfx.CountCalls("StretchRect"), 1);
    // The glow's quads are drawn with an FVF, so a count of zero shows that no pass followed the
    // failed copy.
    EXPECT_EQ(m_Gfx.CountCalls("SetFVF"), 0); // nothing more of the glow
    EXPECT_EQ(Occurrences(RenderLog(), "ERROR: Copying the back buffer for the glow FAILED!\n"), 1u);
    EXPECT_EQ(m_Render->GetActiveEffects(), kEffectGlow);
    m_Gfx.ClearCalls();
    // The scripted failure was used up, so the same frame now copies successfully and the glow's
    // FVF calls are back.
    Frame(sun, {square});
    const GfxCall* copy = m_Gfx.LastCall("StretchRect");
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->result, kGfxOk);
    EXPECT_GE(m_Gfx.CountCalls("SetFVF"), 4);
}
