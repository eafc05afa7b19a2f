// The render materials of the two material files ("/td3dmats.inf", "/td3deff.inf"): a material holds
// techniques, a technique passes, a pass texture stages, all read once when the window opens, after
// the device's limits are known, so that techniques the device cannot run are dropped while reading.
// Engine materials find theirs by name (FindMaterial) and keep a plain pointer to it, so the array is
// not changed after the window opened. Main thread only.
#pragma once

#include <cfloat>
#include <cstdint>

#include "Libs/Runtime/Array.h"
#include "Libs/Runtime/String.h"
#include "Platform/Gfx/GfxDevice.h"

class cRenderLog;

// Material flags.
constexpr uint32_t kRenderMaterialMasterAlphaDisable = 1;
constexpr uint32_t kRenderMaterialVertexAlphaDisable = 2;

// Technique flags.
constexpr uint32_t kTechniqueShadowable = 1;
constexpr uint32_t kTechniqueTextureFactor = 2;      // also: every stage of a fixed-function pass taken
constexpr uint32_t kTechniqueTextureFactorArg = 4;
constexpr uint32_t kTechniqueTextureSlot8 = 8;
constexpr uint32_t kTechniqueProgrammable = 16;      // texture factor, Style 2 or a pixel shader
constexpr uint32_t kTechniqueAutoShadow = 32;
constexpr uint32_t kTechniqueAlphaTest = 64;

// Pass flags.
constexpr uint32_t kPassLightingDisable = 1;
constexpr uint32_t kPassOnlyZ = 2;

// Argument codes the reader looks at.
constexpr int32_t kArgTextureFactor = 3;
constexpr int32_t kArgTextureFactorReplicated = 35;
constexpr int32_t kArgSpecular = 4;
constexpr int32_t kArgItemColour = 64; // the drawn item's colour

// One texture stage; its position in the pass is its device stage number.
struct cRenderStage
{
    int32_t textureSlot = -1; // -1: the stage keeps its texture
    int32_t texCoordIndex = 0;
    int32_t textureTransformFlags = 0;
    int32_t matrix = -1; // -1: no texture matrix is loaded
    int32_t minFilter = 2;
    int32_t magFilter = 2;
    int32_t mipFilter = 2;
    int32_t addressU = 1;
    int32_t addressV = 1;
    int32_t addressW = 1;
    int32_t colorOp = -1;
    int32_t colorArg1 = -1;
    int32_t colorArg2 = -1;
    int32_t colorArg0 = -1;
    int32_t alphaOp = -1;
    int32_t alphaArg1 = -1;
    int32_t alphaArg2 = -1;
    int32_t alphaArg0 = -1;
    int32_t resultArg = 1;
};

class cRenderPass
{
public:
    cRenderPass() = default;
    cRenderPass(const cRenderPass&) = delete;
    cRenderPass& operator=(const cRenderPass&) = delete;
    cRenderPass(cRenderPass&& other) noexcept;
    cRenderPass& operator=(cRenderPass&& other) noexcept;
    ~cRenderPass() { ReleasePixelShader(); }
    void ReleasePixelShader();

    tArray<cRenderStage> stages{32};
    int32_t alphaTestEnable = 0;
    int32_t alphaBlendEnable = 0;
    int32_t srcBlend = -1;
    int32_t blendOp = -1; // -1: addition
    int32_t destBlend = -1;
    int32_t specularEnable = 0;
    int32_t localViewer = -1;
    int32_t textureFactor = 0;
    uint32_t flags = 0;
    int32_t style = 1;
    Platform::GfxShader* pixelShader = nullptr; // null: fixed-function pipeline
    int32_t serial = 0;
};

class cRenderTechnique
{
public:
    tArray<cRenderPass> passes{32};
    int32_t maxStages = 0; // -1: invalid
    uint32_t styleMask = 0;
    uint32_t flags = 0;
    int32_t shadowMethod = 0;
    float range = FLT_MAX;
    int32_t serial = 0;
};

class cRenderMaterial
{
public:
    explicit cRenderMaterial(const cString& name) : m_Name(name) {}

    const cString& GetName() const { return m_Name; }

    tArray<cRenderTechnique> techniques{32};
    uint32_t flags = 0;
    int32_t shadowTechnique = -1; // the last technique with a shadow-map method, -1 for none
    int32_t serial = 0;

private:
    cString m_Name;
};

// What reading a file needs of the device: its texture-stage limit, its shadow-map method and the
// device on which pixel shaders are made (null: every pass naming one is invalid).
struct tMaterialReadContext
{
    Platform::GfxDevice* device = nullptr;
    int32_t shadowMapMethod = 0;
    uint32_t maxSimultaneousTextures = 8;
    cRenderLog* log = nullptr;
};

// Appends one material per child section of the file's "MATERIALS" section, in file order, logging
// 'INFO: Loading "name"... OK (n techs)' for each. A file that cannot be read adds nothing and logs an
// error (the window still opens, with fewer materials).
void LoadMaterialFile(const cString& path, tArray<cRenderMaterial*>& materials, const tMaterialReadContext& context);
// Deletes every material and empties the array.
void FreeRenderMaterials(tArray<cRenderMaterial*>& materials);
// The material of exactly that name (case-sensitive), else the first of the array; null for an empty
// array. found tells which of the two it was.
cRenderMaterial* FindMaterial(const tArray<cRenderMaterial*>& materials, const cString& name, bool* found = nullptr);
