// What a device reset gives back and what comes again, the frame queues, the video-memory probe's
// bound, and the shader and material files as the renderer really reads them.
#include <gtest/gtest.h>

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

using namespace Platform;
using D3D9Test::RenderTest;
using D3D9Test::WriteFile;

namespace
{
// The little-endian bytes of a shader's tokens.
std::string ShaderFile(const std::vector<uint32_t>& tokens)
{
    std::string bytes;
    for (uint32_t token : tokens)
        for (int32_t i = 0; i < 4; ++i)
            bytes += char((token >> (8 * i)) & 0xFF);
    return bytes;
}

// Loses the device at the next present and lets the next frame's start recover it.
void LoseAndRecover(cTD3D9Render& render, GfxHost& gfx)
{
    gfx.LoseDeviceAtPresent(1);
    render.BeginFrame();
    render.EndFrame();
    gfx.ScriptCooperativeLevel({kGfxDeviceNotReset});
    gfx.ClearCalls();
    render.BeginFrame();
}
} // namespace

TEST_F(RenderTest, VideoMemoryProbeStopsWhereTheModesStopBeingThinned)
{
    Profile().videoMemoryBytes = 4096ull << 20;
    Open();
    EXPECT_EQ(m_Gfx.CountCalls("CreateRenderTarget"), 6);
    EXPECT_EQ(m_Render->GetVideoMemory(), 96);
    EXPECT_NE(RenderLog().find("INFO: Detecting available videomemory... roughly 96 MB\n"), std::string::npos);
}

TEST_F(RenderTest, ResetGivesBackEveryDefaultPoolResourceAndTheGlowComesBack)
{
    Open();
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
    EXPECT_EQ(m_Render->GetDynamicVertexBuffer(24)->next, tDynamicVertexBuffer::kCapacity);
    ASSERT_NE(m_Render->GetDynamicVertexBuffer(12), nullptr);
    EXPECT_EQ(m_Render->GetDynamicVertexBuffer(128), nullptr);

    LoseAndRecover(*m_Render, m_Gfx);
    const GfxCall* reset = m_Gfx.LastCall("Reset");
    ASSERT_NE(reset, nullptr);
    EXPECT_EQ(reset->result, kGfxOk);
    EXPECT_NE(reset->arguments.find("live default 0,"), std::string::npos) << reset->arguments;
    EXPECT_EQ(m_Render->GetDynamicVertexBufferRecord(24), nullptr);
    EXPECT_EQ(m_Render->GetDynamicVertexBufferRecord(12), nullptr);
    EXPECT_EQ(m_Render->GetGlowTexture(0), nullptr);
    EXPECT_EQ(m_Render->GetActiveEffects(), 0u);
    // The request is kept; only what was applied lost the glow.
    EXPECT_EQ(m_Render->m_RenderFlags, kRenderGlow);
    EXPECT_EQ(m_Render->GetAppliedFeatures(), 0u);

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
    EXPECT_EQ(dynamic->uploadedVersion, -1);
    EXPECT_EQ(indices->indexBuffer, nullptr);
    EXPECT_NE(managed->vertexBuffer, nullptr); // the managed pool survives a reset
    EXPECT_EQ(managed->bufferMode, kBufferModeStatic);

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
    m_Render->BeginView(&viewport);
    m_Render->EndView();
    ASSERT_EQ(m_Render->GetModelRecords().GetCount(), 1);
    ASSERT_EQ(m_Render->GetSpriteRecords().GetCount(), 1);
    EXPECT_EQ(m_Render->GetViewCount(), 2);
    EXPECT_EQ(model->GetReferenceCount(), modelReferences + 1);
    EXPECT_EQ(model->m_TriangleSets->GetReferenceCount(), setReferences + 1);
    EXPECT_EQ(sprite->GetMaterial()->GetReferenceCount(), materialReferences + 1);
    m_Render->BindModelRecord(m_Render->ModelRecordAt(0));
    const tDrawItem item;
    m_Render->ApplyDrawItem(&item);
    m_Render->EndFrame();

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
    m_Render->NewScene();
    EXPECT_EQ(m_Render->GetModelRecords().GetCount(), 0);
    EXPECT_EQ(m_Render->GetCurrentModelRecord(), nullptr);
    EXPECT_EQ(model->GetReferenceCount(), modelReferences);
    m_Render->EndFrame();
}

TEST_F(RenderTest, VertexShadersComeFromTheCompiledVariantOfTheShadowMapMethod)
{
    // The default device uses depth-texture shadow maps: ".nv.bin", ".nv", ".bin", then the name.
    const std::vector<uint32_t> code{GfxVertexShaderVersion(1, 1), 0x00000000u /* nop */, kGfxShaderEndToken};
    WriteFile("inf/skin.vs.nv.bin", ShaderFile(code));
    WriteFile("inf/skin.vs.bin", ShaderFile({GfxVertexShaderVersion(1, 1), kGfxShaderEndToken}));
    WriteFile("inf/skin-colored.vs.bin", ShaderFile(code));
    WriteFile("inf/skin-cast.vs.nv", "vs_1_1\nmov oPos, v0\n");       // source: no assembler here
    WriteFile("inf/skin-receive.vs.ati.bin", ShaderFile(code));       // the other method's variant
    WriteFile("inf/interpolate.vs.bin", "");                          // empty
    WriteFile("inf/interpolate-colored.vs.bin", ShaderFile({1, 2})); // not shader code
    Open();
    ASSERT_EQ(m_Render->GetShadowMapMethod(), kShadowMapDepthTexture);
    const tVertexShaderSet& skin = m_Render->GetSkinShaders();
    ASSERT_NE(skin.shaders[0], nullptr);
    EXPECT_EQ(skin.shaders[0]->Code(), code); // the ".nv.bin" before the ".bin"
    ASSERT_NE(skin.shaders[1], nullptr);
    EXPECT_EQ(skin.shaders[2], nullptr);
    EXPECT_EQ(skin.shaders[3], nullptr);
    EXPECT_EQ(skin.kind, 2);
    const tVertexShaderSet& interpolation = m_Render->GetInterpolationShaders();
    for (Platform::GfxShader* shader : interpolation.shaders)
        EXPECT_EQ(shader, nullptr);
    EXPECT_EQ(interpolation.kind, 1);
    EXPECT_EQ(m_Gfx.CountCalls("CreateVertexShader"), 3);
}

TEST_F(RenderTest, ShaderFileChoiceFollowsTheMethodAndReadsOnlyCompiledFiles)
{
    WriteFile("inf/a.ps.ati.bin", "x");
    WriteFile("inf/a.ps.nv.bin", "x");
    WriteFile("inf/a.ps", "x");
    WriteFile("inf/b.ps.bin", "x");
    EXPECT_EQ(std::string(ChooseShaderFile(cString("inf/a.ps"), kShadowMapPixelShader).GetText()), "inf/a.ps.ati.bin");
    EXPECT_EQ(std::string(ChooseShaderFile(cString("inf/a.ps"), kShadowMapDepthTexture).GetText()), "inf/a.ps.nv.bin");
    EXPECT_EQ(std::string(ChooseShaderFile(cString("inf/a.ps"), kShadowMapNone).GetText()), "");
    EXPECT_EQ(std::string(ChooseShaderFile(cString("inf/b.ps"), kShadowMapNone).GetText()), "inf/b.ps.bin");
    EXPECT_EQ(std::string(ChooseShaderFile(cString("inf/c.ps"), kShadowMapDepthTexture).GetText()), "");
}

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

TEST_F(RenderTest, ClosingAfterAFailedResetGivesBackTheVertexShaders)
{
    WriteFile("inf/skin.vs.bin", ShaderFile({GfxVertexShaderVersion(1, 1), kGfxShaderEndToken}));
    Open();
    Platform::GfxShader* shader = m_Render->GetSkinShaders().shaders[0];
    ASSERT_NE(shader, nullptr);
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
