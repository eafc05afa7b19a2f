// What a device reset gives back and what comes again, the frame queues, the video-memory probe's
// bound, and the shader and material files as the renderer really reads them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Libs/Render/D3D9/DeviceItems.h"
#include "Libs/Render/D3D9/RenderShaders.h"
#include "Libs/Render/D3D9/tests/RenderTestSupport.h"
#include "Libs/Scene/Engine.h"
#include "Libs/Scene/TGeometryBuffer.h"
#include "Libs/Scene/TModel.h"
#include "Libs/Scene/TSprite.h"
#include "Libs/Scene/Viewport.h"
#include "Platform/Gfx/GfxShaderAssembler.h"

using namespace Platform;
using D3D9Test::RenderTest;
using D3D9Test::WriteFile;

namespace
{
// The little-endian bytes of a shader's tokens.
std::string ShaderFile(const std::vector<uint32_t>& tokens)
{
    // Writes the low byte first whatever the host's byte order: the token 0x01020304 becomes the
    // bytes 04 03 02 01. The cast to char keeps the bit pattern, so bytes above 0x7F survive. An
    // empty token list gives an empty string.
    std::string bytes;
    for (uint32_t token : tokens)
        for (int32_t i = 0; i < 4; ++i)
            bytes += char((token >> (8 * i)) & 0xFF);
    return bytes;
}

// Loses the device at the next present and lets the next frame's start recover it.
void LoseAndRecover(cTD3D9Render& render, GfxHost& gfx)
{
    // The order matters. The loss is armed first so that the present in EndFrame() meets it, then
    // the cooperative level is scripted so that the next BeginFrame() finds a device that can be
    // reset. The call log is cleared just before, so a "Reset" found later comes from this
    // recovery. The frame is left open: the caller looks at the state straight after the reset and
    // must call EndFrame() itself.
    gfx.LoseDeviceAtPresent(1);
    render.BeginFrame();
    render.EndFrame();
    gfx.ScriptCooperativeLevel({kGfxDeviceNotReset});
    gfx.ClearCalls();
    render.BeginFrame();
}
} // namespace

// The profile offers 4 GiB, far more than the 96 MB expected, so the result shows the probe's own
// bound and not memory running out. The suffix on 4096ull is needed: 4096 << 20 is 2 to the 32nd,
// which does not fit a 32-bit int.
TEST_F(RenderTest, VideoMemoryProbeStopsWhereTheModesStopBeingThinned)
{
    Profile().videoMemoryBytes = 4096ull << 20;
    Open();
    EXPECT_EQ(m_Gfx.CountCalls("CreateRenderTarget"), 6);
    EXPECT_EQ(m_Render->GetVideoMemory(), 96);
    EXPECT_NE(RenderLog().find("INFO: Detecting available videomemory... roughly 96 MB\n"), std::string::npos);
}

// Follows the glow and the dynamic buffers through a whole cycle: made, given back by the reset,
// made again at the end of the next frame, then switched off on request. m_RenderFlags is what was
// asked for and GetAppliedFeatures() what is in effect; the two may differ between a reset and the
// next EndFrame().
TEST_F(RenderTest, ResetGivesBackEveryDefaultPoolResourceAndTheGlowComesBack)
{
    Open();
    // Setting the flag makes nothing by itself; a frame has to run before the glow textures exist.
    m_Render->m_RenderFlags = kRenderGlow;
    m_Render->BeginFrame();
    m_Render->EndFrame();
    ASSERT_NE(m_Render->GetGlowTexture(0), nullptr);
    ASSERT_NE(m_Render->GetGlowTexture(1), nullptr);
    EXPECT_EQ(m_Render->GetActiveEffects(), kEffectGlow);
    EXPECT_NE(RenderLog().find("- INFO: Enabling post-effects... OK\n"), std::string::npos);
    ASSERT_NE(m_Render->GetDynamicVertexBuffer(24), nullptr);
    ASSERT_NE(m_Render->GetDynamicVertexBuffer(24)->buffer, nullptr);
    EXPECT_EQ(m_Render->GetDynamicVertexBuffer(24), m_Render->GetDynamicVertexBuffer(24)); // made once
    // A new buffer counts as full. That makes its first lock wrap to the front and discard, as no
    // vertices can be appended below the capacity.
    EXPECT_EQ(m_Render->GetDynamicVertexBuffer(24)->next, tDynamicVertexBuffer::kCapacity);
    ASSERT_NE(m_Render->GetDynamicVertexBuffer(12), nullptr);
    // Not every stride gets a buffer: 128 is refused with null, so callers have to check the
    // result.
    EXPECT_EQ(m_Render->GetDynamicVertexBuffer(128), nullptr);

    LoseAndRecover(*m_Render, m_Gfx);
    const GfxCall* reset = m_Gfx.LastCall("Reset");
    ASSERT_NE(reset, nullptr);
    EXPECT_EQ(reset->result, kGfxOk);
    // Direct3D 9 refuses a reset while default-pool resources are alive, so the count logged with
    // the call has to be 0 at that moment and not merely afterwards.
    EXPECT_NE(reset->arguments.find("live default 0,"), std::string::npos) << reset->arguments;
    // The record lookup is used here because GetDynamicVertexBuffer() would make the missing
    // buffer and hide that it had been released.
    EXPECT_EQ(m_Render->GetDynamicVertexBufferRecord(24), nullptr);
    EXPECT_EQ(m_Render->GetDynamicVertexBufferRecord(12), nullptr);
    EXPECT_EQ(m_Render->GetGlowTexture(0), nullptr);
    EXPECT_EQ(m_Render->GetActiveEffects(), 0u);
    // The request is kept; only what was applied lost the glow.
    EXPECT_EQ(m_Render->m_RenderFlags, kRenderGlow);
    EXPECT_EQ(m_Render->GetAppliedFeatures(), 0u);

    // Closes the frame that LoseAndRecover() left open. The request survived the reset, so the end
    // of this frame builds the glow again without the caller asking twice.
    m_Render->EndFrame();
    EXPECT_NE(m_Render->GetGlowTexture(0), nullptr);
    EXPECT_EQ(m_Render->GetAppliedFeatures(), kRenderGlow);
    m_Render->m_RenderFlags = 0;
    m_Render->BeginFrame();
    m_Render->EndFrame();
    EXPECT_EQ(m_Render->GetGlowTexture(0), nullptr);
    EXPECT_NE(RenderLog().find("- INFO: Disabling post-effects\n"), std::string::npos);
    // Only the quad index buffer is left.
    EXPECT_EQ(m_Render->GetDevice()->LiveResourceCount(GfxPool::Default), 1);
}

// The request is made on a device whose pixel shader version, 1.4, is below 2.0. The frame still
// completes: no glow texture exists, no effect is active and the log reports the failure.
TEST_F(RenderTest, PostEffectsNeedPixelShaders2)
{
    Profile().caps.pixelShaderVersion = GfxPixelShaderVersion(1, 4);
    Open();
    m_Render->m_RenderFlags = kRenderGlow;
    m_Render->BeginFrame();
    m_Render->EndFrame();
    EXPECT_EQ(m_Render->GetGlowTexture(0), nullptr);
    EXPECT_EQ(m_Render->GetActiveEffects(), 0u);
    EXPECT_NE(RenderLog().find("- INFO: Enabling post-effects... FAILED!\n"), std::string::npos);
}

// One buffer of each sort is attached to a registered scene object: a dynamic vertex buffer and a
// dynamic index buffer in the default pool, and a static vertex buffer in the managed pool. The
// first two have to go before a reset, while the third keeps its contents and its mode.
TEST_F(RenderTest, ResetReleasesTheDynamicBuffersOfEngineObjectsOnly)
{
    Open();
    GfxDevice& device = *m_Render->GetDevice();
    tRefPtr<cTColorBuffer> colours = new cTColorBuffer();
    tRefPtr<cTNormalBuffer> normals = new cTNormalBuffer();
    tRefPtr<cTTriBuffer> triangles = new cTTriBuffer();
    colours->Register();
    normals->Register();
    triangles->Register();
    auto* dynamic = new cStreamItem(kDeviceItemColor);
    ASSERT_EQ(device.CreateVertexBuffer(64, kGfxUsageDynamic, 0, GfxPool::Default, &dynamic->vertexBuffer), kGfxOk);
    // Mode and version are set by hand, as if data had been uploaded. Both differ from the values
    // expected after the reset, kBufferModeNone and -1, so the checks can tell that the item was
    // really put back.
    dynamic->bufferMode = kBufferModeDynamic;
    dynamic->uploadedVersion = 3;
    colours->SetRenderItem(dynamic);
    auto* managed = new cStreamItem(kDeviceItemVector3);
    ASSERT_EQ(device.CreateVertexBuffer(64, 0, 0, GfxPool::Managed, &managed->vertexBuffer), kGfxOk);
    managed->bufferMode = kBufferModeStatic;
    normals->SetRenderItem(managed);
    auto* indices = new cIndexItem();
    ASSERT_EQ(device.CreateIndexBuffer(60, kGfxUsageDynamic, GfxFormat::Index16, GfxPool::Default,
                                       &indices->indexBuffer),
              kGfxOk);
    indices->bufferMode = kBufferModeDynamic;
    triangles->SetRenderItem(indices);

    m_Render->NewScene();
    EXPECT_EQ(device.LiveResourceCount(GfxPool::Default), 1); // the quad index buffer, made again
    EXPECT_EQ(dynamic->vertexBuffer, nullptr);
    EXPECT_EQ(dynamic->bufferMode, kBufferModeNone);
    // The version has to fall back together with the buffer; an item still claiming version 3
    // would describe data that is no longer on the device.
    EXPECT_EQ(dynamic->uploadedVersion, -1);
    EXPECT_EQ(indices->indexBuffer, nullptr);
    EXPECT_NE(managed->vertexBuffer, nullptr); // the managed pool survives a reset
    EXPECT_EQ(managed->bufferMode, kBufferModeStatic);

    // The items were made here with new, so they are deleted here, and the pointer is cleared so
    // that no scene object is left with a deleted item.
    for (cTObject* object : {static_cast<cTObject*>(colours.Get()), static_cast<cTObject*>(normals.Get()),
                             static_cast<cTObject*>(triangles.Get())})
    {
        delete object->GetRenderItem();
        object->SetRenderItem(nullptr);
    }
}

TEST_F(RenderTest, FrameStartEmptiesTheQueuesAndForgetsTheBoundRecord)
{
    // The engine's renderer, so that the model gets its item and layout.
    ASSERT_EQ(g_Engine->SetRenderer(cTD3D9Render::kTypeName), 1);
    ASSERT_EQ(m_Render->OpenWindow(D3D9Test::kRenderWindow, D3D9Test::kMainWindow), 1);
    tRefPtr<cTModel> model = new cTModel();
    model->Register();
    model->CreateBuffers(3, 0, 1, 1, kBufferPositions | kBufferTriangles | kBufferTriangleSets);
    model->SetRenderFlags(kModelAlwaysVisible);
    model->RequestLoad(kLoadRequestLayout);
    tRefPtr<cTSprite> sprite = new cTSprite();
    // The counts are taken after loading, because setting up the model and sprite may hold
    // references of its own. The later checks compare with these baselines instead of fixed
    // numbers.
    const int32_t modelReferences = model->GetReferenceCount();
    const int32_t setReferences = model->m_TriangleSets->GetReferenceCount();
    ASSERT_TRUE(sprite->GetMaterial());
    const int32_t materialReferences = sprite->GetMaterial()->GetReferenceCount();
    cTViewport viewport;

    m_Render->BeginFrame();
    m_Render->SubmitModel(model); // no view open: counted, not queued
    EXPECT_EQ(m_Render->GetModelRecords().GetCount(), 0);
    m_Render->BeginView(&viewport);
    m_Render->SubmitModel(model);
    m_Render->SubmitSprite(sprite);
    m_Render->EndView();
    // A view with nothing in it still counts, so the frame has two views but one model record.
    m_Render->BeginView(&viewport);
    m_Render->EndView();
    ASSERT_EQ(m_Render->GetModelRecords().GetCount(), 1);
    ASSERT_EQ(m_Render->GetSpriteRecords().GetCount(), 1);
    EXPECT_EQ(m_Render->GetViewCount(), 2);
    // A queued record holds one reference to the model, its triangle sets and the sprite's
    // material, so that none of them can go away before the frame is drawn.
    EXPECT_EQ(model->GetReferenceCount(), modelReferences + 1);
    EXPECT_EQ(model->m_TriangleSets->GetReferenceCount(), setReferences + 1);
    EXPECT_EQ(sprite->GetMaterial()->GetReferenceCount(), materialReferences + 1);
    // Binds a record and applies an item so that there is something to forget. A pointer kept past
    // the next BeginFrame() would refer to a record that has been emptied from the queue.
    m_Render->BindModelRecord(m_Render->ModelRecordAt(0));
    const tDrawItem item;
    m_Render->ApplyDrawItem(&item);
    m_Render->EndFrame();

    // The queues are emptied at the start of a frame and not at its end, which is why the
    // references are expected back only after this call.
    m_Render->BeginFrame();
    EXPECT_EQ(m_Render->GetModelRecords().GetCount(), 0);
    EXPECT_EQ(m_Render->GetSpriteRecords().GetCount(), 0);
    EXPECT_EQ(m_Render->GetViewCount(), 0);
    EXPECT_EQ(m_Render->GetCurrentModelRecord(), nullptr);
    EXPECT_EQ(m_Render->GetCurrentDrawItem(), nullptr);
    EXPECT_EQ(model->GetReferenceCount(), modelReferences);
    EXPECT_EQ(model->m_TriangleSets->GetReferenceCount(), setReferences);
    EXPECT_EQ(sprite->GetMaterial()->GetReferenceCount(), materialReferences);
    m_Render->EndFrame();

    // A reset empties the queues too, and forgets the record bound before it.
    m_Render->BeginFrame();
    m_Render->BeginView(&viewport);
    m_Render->SubmitModel(model);
    m_Render->EndView();
    m_Render->BindModelRecord(m_Render->ModelRecordAt(0));
    // Comes in the middle of an open frame with a record still queued and bound, so the reset
    // itself has to release the reference; no BeginFrame() does it here.
    m_Render->NewScene();
    EXPECT_EQ(m_Render->GetModelRecords().GetCount(), 0);
    EXPECT_EQ(m_Render->GetCurrentModelRecord(), nullptr);
    EXPECT_EQ(model->GetReferenceCount(), modelReferences);
    m_Render->EndFrame();
}

// Each file name stands for one case of the search or of a failure. One failed variant leaves its
// slot null without stopping the others: the skin set ends with three shaders and an empty fourth
// slot.
TEST_F(RenderTest, VertexShadersComeFromTheFirstVariantOfTheShadowMapMethod)
{
    // The default device uses depth-texture shadow maps: ".nv.bin", ".nv", ".bin", then the name.
    const std::vector<uint32_t> code{GfxVertexShaderVersion(1, 1), 0x00000000u /* nop */, kGfxShaderEndToken};
    WriteFile("inf/skin.vs.nv.bin", ShaderFile(code));
    // Two instructions, unlike the nop in the ".nv.bin" file, so the code of the loaded shader
    // tells which of the two files was taken.
    WriteFile("inf/skin.vs.nv", "vs_1_1\nmov oPos, v0\nmov oPos, v0\n");
    WriteFile("inf/skin-colored.vs.bin", ShaderFile(code));
    WriteFile("inf/skin-cast.vs.nv", "vs_1_1\nmov oPos, v0\n");        // source, assembled
    WriteFile("inf/skin-receive.vs.ati.bin", ShaderFile(code));         // the other method's variant
    WriteFile("inf/interpolate.vs.bin", "");                            // empty
    WriteFile("inf/interpolate-colored.vs.bin", ShaderFile({1, 2}));   // not shader code
    WriteFile("inf/interpolate-cast.vs", "vs_1_1\nfrobnicate oPos\n"); // does not assemble
    Open();
    ASSERT_EQ(m_Render->GetShadowMapMethod(), kShadowMapDepthTexture);
    const tVertexShaderSet& skin = m_Render->GetSkinShaders();
    ASSERT_NE(skin.shaders[0], nullptr);
    EXPECT_EQ(skin.shaders[0]->Code(), code); // the ".nv.bin" before the ".nv"
    ASSERT_NE(skin.shaders[1], nullptr);
    ASSERT_NE(skin.shaders[2], nullptr);
    std::vector<uint32_t> assembled;
    std::string error;
    ASSERT_TRUE(AssembleShader("vs_1_1\nmov oPos, v0\n", assembled, error)) << error;
    EXPECT_EQ(skin.shaders[2]->Code(), assembled);
    EXPECT_EQ(skin.shaders[3], nullptr);
    // The kind belongs to the set and does not depend on loading: the interpolation set below
    // keeps kind 1 though all its slots are null.
    EXPECT_EQ(skin.kind, 2);
    const tVertexShaderSet& interpolation = m_Render->GetInterpolationShaders();
    for (Platform::GfxShader* shader : interpolation.shaders)
        EXPECT_EQ(shader, nullptr);
    EXPECT_EQ(interpolation.kind, 1);
    // Three calls for the skin files that load and one for the tokens {1, 2}, which are handed
    // over and refused by the device.
    EXPECT_EQ(m_Gfx.CountCalls("CreateVertexShader"), 4); // the empty file and the bad source never reach it
}

// A valid shader file is in place, so the null slot can come only from the stream count. The check
// is made before loading starts: neither the loading message nor a create call appears.
TEST_F(RenderTest, ADeviceWithFifteenStreamsLoadsNoVertexShader)
{
    WriteFile("inf/skin.vs.bin", ShaderFile({GfxVertexShaderVersion(1, 1), kGfxShaderEndToken}));
    Profile().caps.maxStreams = 15;
    Open();
    EXPECT_NE(RenderLog().find("INFO: Skipping vertex shaders (no support)\n"), std::string::npos);
    EXPECT_EQ(RenderLog().find("INFO: Loading vertex shaders"), std::string::npos);
    EXPECT_EQ(m_Render->GetSkinShaders().shaders[0], nullptr);
    EXPECT_EQ(m_Gfx.CountCalls("CreateVertexShader"), 0);
}

// The files hold a single "x", since the choice is made by name and the contents are not parsed.
// With files a, b and c the same request falls through to a different variant; for d nothing
// exists and the path comes back empty.
TEST_F(RenderTest, ShaderFileChoiceTakesTheVariantsOfTheMethodInOrder)
{
    WriteFile("inf/a.ps.ati.bin", "x");
    WriteFile("inf/a.ps.nv.bin", "x");
    WriteFile("inf/a.ps.nv", "x");
    WriteFile("inf/a.ps", "x");
    WriteFile("inf/b.ps.nv", "x");
    WriteFile("inf/b.ps.bin", "x");
    WriteFile("inf/c.ps.nv.bin", "x");
    WriteFile("inf/c.ps", "x");
    // The text is copied into a std::string before the temporary strings end with the statement.
    const auto choose = [](const char* path, int32_t method) {
        return std::string(ChooseShaderFile(cString(path), method).GetText());
    };
    EXPECT_EQ(choose("inf/a.ps", kShadowMapDepthTexture), "inf/a.ps.nv.bin");
    EXPECT_EQ(choose("inf/a.ps", kShadowMapPixelShader), "inf/a.ps.ati.bin");
    EXPECT_EQ(choose("inf/a.ps", kShadowMapNone), "inf/a.ps");
    EXPECT_EQ(choose("inf/b.ps", kShadowMapDepthTexture), "inf/b.ps.nv");
    EXPECT_EQ(choose("inf/b.ps", kShadowMapPixelShader), "inf/b.ps.bin");
    EXPECT_EQ(choose("inf/b.ps", kShadowMapNone), "inf/b.ps.bin");
    EXPECT_EQ(choose("inf/c.ps", kShadowMapPixelShader), "inf/c.ps"); // never the other method's variant
    EXPECT_EQ(choose("inf/d.ps", kShadowMapDepthTexture), "");
}

// The two possible results differ, a bare version and end token against the assembled source, so
// comparing code shows which file was used and whether it was assembled. Names are passed without
// "inf/" here, unlike with ChooseShaderFile(), which takes the whole path.
TEST_F(RenderTest, PixelShadersAreAssembledFromSourceOrReadAsTokensByTheirChosenName)
{
    const char* const source = "ps_1_1\ntex t0\nmov r0, t0\n";
    std::vector<uint32_t> assembled;
    std::string error;
    ASSERT_TRUE(AssembleShader(source, assembled, error)) << error;
    const std::vector<uint32_t> compiled{GfxPixelShaderVersion(1, 1), kGfxShaderEndToken};
    WriteFile("inf/one.ps.nv.bin", ShaderFile(compiled));
    WriteFile("inf/one.ps.nv", source);
    WriteFile("inf/two.ps.nv", source);
    WriteFile("inf/three.ps.nv.bin", ShaderFile(compiled));
    WriteFile("inf/three.ps", source);
    WriteFile("inf/empty.ps.bin", "");
    std::filesystem::create_directories("inf/set.bin");
    WriteFile("inf/set.bin/four.ps", ShaderFile(compiled));
    WriteFile("inf/set.bin/five.ps", source);
    Open();
    GfxDevice& device = *m_Render->GetDevice();
    const auto make = [&](const char* name, int32_t method) {
        return CreatePixelShaderFromFile(device, cString(name), method);
    };
    // The maker hands its reference to the caller, so the shader is released after its code is
    // copied. A null shader gives an empty list, which equals neither expected code.
    const auto codeOf = [](GfxShader* shader) {
        std::vector<uint32_t> code = shader != nullptr ? shader->Code() : std::vector<uint32_t>{};
        if (shader != nullptr)
            shader->Release();
        return code;
    };
    EXPECT_EQ(codeOf(make("one.ps", kShadowMapDepthTexture)), compiled);
    EXPECT_EQ(codeOf(make("two.ps", kShadowMapDepthTexture)), assembled);
    EXPECT_EQ(codeOf(make("three.ps", kShadowMapPixelShader)), assembled); // ".nv*" is never used by method 2
    EXPECT_EQ(make("empty.ps", kShadowMapNone), nullptr);
    // ".bin" in a folder's name makes the file a token stream: read as it stands, never assembled.
    EXPECT_EQ(codeOf(make("set.bin/four.ps", kShadowMapNone)), compiled);
    // Source text in such a folder is taken as tokens too, and the characters do not form a
    // shader, so the result is null.
    EXPECT_EQ(make("set.bin/five.ps", kShadowMapNone), nullptr);
}

// Section names are matched by case: of the three sections the lower-case [tech] is not counted,
// which gives 2 techs. The second material file is missing; that is logged as an error, yet
// loading as a whole still ends with OK.
TEST_F(RenderTest, MaterialFilesLogWhatWasRead)
{
    WriteFile("inf/td3dmats.inf", "[MATERIALS]\r\n{\r\n\t[TERRAIN.MAT]\r\n\t{\r\n\t\t[TECH]\r\n\t\t{\r\n\t\t}\r\n"
                                  "\t\t[TECH]\r\n\t\t{\r\n\t\t}\r\n\t\t[tech]\r\n\t\t{\r\n\t\t}\r\n\t}\r\n}\r\n");
    Open();
    const std::string log = RenderLog();
    EXPECT_NE(log.find("-     INFO: Loading materials\n"
                       "-         INFO: Loading \"TERRAIN.MAT\"... OK (2 techs)\n"
                       "-         ERROR: Cannot open \"inf/td3deff.inf\", no materials read from it\n"
                       "-     INFO: Loading materials OK\n"),
              std::string::npos)
        << log;
}

// After a failed reset the renderer is not ready, but it still holds its device and shaders.
// Closing has to release them in that state as well, or they would outlive the window.
TEST_F(RenderTest, ClosingAfterAFailedResetGivesBackTheVertexShaders)
{
    WriteFile("inf/skin.vs.bin", ShaderFile({GfxVertexShaderVersion(1, 1), kGfxShaderEndToken}));
    Open();
    Platform::GfxShader* shader = m_Render->GetSkinShaders().shaders[0];
    ASSERT_NE(shader, nullptr);
    // The extra reference keeps the shader alive past CloseWindow(), so that its count can be read
    // at all. A count of 1 at the end then means that the renderer's own reference is gone.
    shader->AddRef();
    m_Gfx.FailOperation(GfxOperation::Reset, 1);
    m_Render->ResizeWindow(800, 600);
    ASSERT_EQ(m_Render->GetFlags() & kRenderDeviceReady, 0u);
    m_Render->CloseWindow();
    EXPECT_EQ(m_Render->GetDevice(), nullptr);
    EXPECT_EQ(m_Render->GetSkinShaders().shaders[0], nullptr);
    EXPECT_EQ(shader->RefCount(), 1u); // only this test's
    shader->Release();
}
