/*
 * Turns an INF file into a tree of materials, techniques, passes and stages, and searches and
 * frees the resulting array. LoadMaterialFile opens the file and walks its list; ReadMaterial,
 * ReadTechnique, ReadPass and ReadStage each fill one level and descend into the child sections of
 * the next. Failure travels upward as state: a pass left without stages sets its technique's
 * maxStages to -1, and ReadMaterial then removes that technique. The device, its limits and the
 * log come in through one context.
 */
#include "Libs/Render/D3D9/RenderMaterial.h"

#include <algorithm>
#include <memory>

#include "Libs/Objects/InfFile.h"
#include "Libs/Render/D3D9/RenderLog.h"
#include "Libs/Render/D3D9/RenderShaders.h"
#include "Libs/Runtime/Exception.h"

// The member defaults run first, so pixelShader is null here and the assignment finds nothing to
// release.
cRenderPass::cRenderPass(cRenderPass&& other) noexcept
{
    *this = std::move(other);
}

cRenderPass& cRenderPass::operator=(cRenderPass&& other) noexcept
{
    // Without this test, moving a pass onto itself would release its shader and then copy back the
    // null left behind.
    if (this == &other)
        return *this;
    // The shader held so far must go before the pointer is overwritten, or its reference could no
    // longer be released.
    ReleasePixelShader();
    stages = std::move(other.stages);
    alphaTestEnable = other.alphaTestEnable;
    alphaBlendEnable = other.alphaBlendEnable;
    srcBlend = other.srcBlend;
    blendOp = other.blendOp;
    destBlend = other.destBlend;
    specularEnable = other.specularEnable;
    localViewer = other.localViewer;
    textureFactor = other.textureFactor;
    flags = other.flags;
    style = other.style;
    pixelShader = other.pixelShader;
    // Ownership has moved: if the source kept the pointer, both destructors would release the same
    // reference.
    other.pixelShader = nullptr;
    serial = other.serial;
    return *this;
}

void cRenderPass::ReleasePixelShader()
{
    if (pixelShader != nullptr)
        pixelShader->Release();
    pixelShader = nullptr;
}

namespace
{
// The serial counters restart with every file, so the two files' numbers overlap.
struct tSerials
{
    int32_t material = 0;
    int32_t technique = 0;
    int32_t pass = 0;
};

// Keys are found in any case; an absent key keeps the default. Numbers are floats in the file and
// are truncated toward zero.
void ReadInt(cInfSection& section, const char* key, int32_t& value)
{
    if (cInfEntry* entry = section.FindEntry(cString(key)))
        value = entry->GetValueAsInt(0);
}

// An absent key counts as off, and so does 0.5, because it is truncated to 0 before the test.
bool IsOn(cInfSection& section, const char* key)
{
    int32_t value = 0;
    ReadInt(section, key, value);
    return value != 0;
}

// Address and Filter set all three of their modes when present and not -1.
void ReadOverride(cInfSection& section, const char* key, int32_t& first, int32_t& second, int32_t& third)
{
    // Starting at -1 lets an absent key and an explicit -1 leave by the same exit, with the three
    // modes untouched.
    int32_t value = -1;
    ReadInt(section, key, value);
    if (value == -1)
        return;
    first = value;
    second = value;
    third = value;
}

void ReadStage(cInfSection& section, cRenderStage& stage)
{
    ReadInt(section, "TextureSlot", stage.textureSlot);
    ReadInt(section, "TexCoordIndex", stage.texCoordIndex);
    ReadInt(section, "TextureTransformFlags", stage.textureTransformFlags);
    ReadInt(section, "Matrix", stage.matrix);
    ReadInt(section, "MinFilter", stage.minFilter);
    ReadInt(section, "MagFilter", stage.magFilter);
    ReadInt(section, "MipFilter", stage.mipFilter);
    ReadInt(section, "AddressU", stage.addressU);
    ReadInt(section, "AddressV", stage.addressV);
    ReadInt(section, "AddressW", stage.addressW);
    ReadInt(section, "ColorOp", stage.colorOp);
    ReadInt(section, "ColorArg1", stage.colorArg1);
    ReadInt(section, "ColorArg2", stage.colorArg2);
    ReadInt(section, "ColorArg0", stage.colorArg0);
    ReadInt(section, "AlphaOp", stage.alphaOp);
    ReadInt(section, "AlphaArg1", stage.alphaArg1);
    ReadInt(section, "AlphaArg2", stage.alphaArg2);
    ReadInt(section, "AlphaArg0", stage.alphaArg0);
    ReadInt(section, "ResultArg", stage.resultArg);
    // The combined keys come after the single ones and win over them: AddressU = 3 with Address =
    // 1 ends as 1 in all three directions.
    ReadOverride(section, "Address", stage.addressU, stage.addressV, stage.addressW);
    ReadOverride(section, "Filter", stage.minFilter, stage.magFilter, stage.mipFilter);
}

// Fills one pass from its section. The pass's own values are read before the shader, so they are
// set even when a failed shader makes the function return early with no stages.
void ReadPass(cInfSection& section, cRenderPass& pass, const tMaterialReadContext& context, tSerials& serials)
{
    ReadInt(section, "AlphaTestEnable", pass.alphaTestEnable);
    ReadInt(section, "AlphaBlendEnable", pass.alphaBlendEnable);
    ReadInt(section, "SrcBlend", pass.srcBlend);
    ReadInt(section, "BlendOp", pass.blendOp);
    ReadInt(section, "DestBlend", pass.destBlend);
    ReadInt(section, "SpecularEnable", pass.specularEnable);
    ReadInt(section, "LocalViewer", pass.localViewer);
    ReadInt(section, "TFactor", pass.textureFactor);
    if (IsOn(section, "LightingDisable"))
        pass.flags |= kPassLightingDisable;
    if (IsOn(section, "OnlyZ"))
        pass.flags |= kPassOnlyZ;
    ReadInt(section, "Style", pass.style);
    pass.serial = serials.pass++;

    // An empty PixelShader value is treated like an absent key: the pass stays fixed-function and
    // its stages are read.
    if (cInfEntry* entry = section.FindEntry("PixelShader"); entry != nullptr && !entry->GetValue(0).Text.IsEmpty())
    {
        if (context.device != nullptr)
            pass.pixelShader = CreatePixelShaderFromFile(*context.device, entry->GetValue(0).Text,
                                                         context.shadowMapMethod);
        // Without its shader the pass keeps no stage, which makes its technique invalid.
        if (pass.pixelShader == nullptr)
            return;
    }

    // Children with other names are skipped without using up a position, so the second STAGE
    // section gets index 1 whatever stands between it and the first.
    for (int32_t i = 0; i < section.GetSectionCount(); ++i)
    {
        cInfSection* child = section.GetSection(i);
        if (child->Name != "STAGE")
            continue;
        ReadStage(*child, *pass.stages.Add(cRenderStage{}));
    }

    // -1 means the file gave no value, and only then is one derived; an explicit 0 or 1 is kept.
    // Specular lighting turns it on, as does a stage with specular as its first or second colour
    // argument; otherwise it becomes 0.
    if (pass.localViewer == -1 && pass.specularEnable != 0)
        pass.localViewer = 1;
    if (pass.localViewer == -1 &&
        std::any_of(pass.stages.begin(), pass.stages.end(), [](const cRenderStage& stage) {
            return stage.colorArg1 == kArgSpecular || stage.colorArg2 == kArgSpecular;
        }))
        pass.localViewer = 1;
    if (pass.localViewer == -1)
        pass.localViewer = 0;
}

// Colour arguments match either code, 3 or 35, alpha arguments only 3. The Arg0 values are not
// looked at.
bool UsesTextureFactor(const cRenderStage& stage)
{
    const auto isFactor = [](int32_t arg) { return arg == kArgTextureFactor || arg == kArgTextureFactorReplicated; };
    return isFactor(stage.colorArg1) || isFactor(stage.colorArg2) || stage.alphaArg1 == kArgTextureFactor ||
           stage.alphaArg2 == kArgTextureFactor;
}

void ReadTechnique(cInfSection& section, cRenderTechnique& technique, const tMaterialReadContext& context,
                   tSerials& serials)
{
    // The file's number serves only as a switch: with a context method of 2, Shadowmap = 1 is
    // stored as 2. A context method of 0 stores 0, and the technique then doesn't count as a
    // shadow technique.
    ReadInt(section, "Shadowmap", technique.shadowMethod);
    if (technique.shadowMethod != 0)
        technique.shadowMethod = context.shadowMapMethod;
    if (cInfEntry* entry = section.FindEntry("Range"))
        technique.range = entry->GetNumber(0);
    if (IsOn(section, "Shadowable"))
        technique.flags |= kTechniqueShadowable;
    if (IsOn(section, "AutoShadow"))
        technique.flags |= kTechniqueAutoShadow;
    // The number is taken before the passes are read, so a dropped technique leaves a gap: if the
    // second of three is removed, serials 0 and 2 remain at indexes 0 and 1. A serial is therefore
    // no array index.
    technique.serial = serials.technique++;

    const int32_t stageLimit = int32_t(context.maxSimultaneousTextures);
    for (int32_t i = 0; i < section.GetSectionCount(); ++i)
    {
        cInfSection* child = section.GetSection(i);
        if (child->Name != "PASS")
            continue;
        cRenderPass& pass = *technique.passes.Add(cRenderPass{});
        ReadPass(*child, pass, context, serials);
        // Styles are combined as bits: passes of style 1 and 2 give a mask of 3.
        technique.styleMask |= uint32_t(pass.style);
        for (const cRenderStage& stage : pass.stages)
        {
            if (UsesTextureFactor(stage))
                technique.flags |= kTechniqueTextureFactor | kTechniqueTextureFactorArg | kTechniqueProgrammable;
            if (stage.textureSlot == 8)
                technique.flags |= kTechniqueTextureSlot8;
            if (pass.style == 2)
                technique.flags |= kTechniqueProgrammable;
            if (pass.alphaTestEnable != 0)
                technique.flags |= kTechniqueAlphaTest;
        }
        // A pass without stages (or whose shader failed) ends the technique: later passes are not read.
        if (pass.stages.IsEmpty())
        {
            technique.maxStages = -1;
            return;
        }
        // The pass with the most stages decides: passes of 2 and 3 stages give 3.
        technique.maxStages = std::max(technique.maxStages, pass.stages.GetCount());
        // For a fixed-function pass, reaching the limit is enough: with a limit of 4, a pass of 4
        // stages sets the flag and one of 3 does not.
        if (pass.pixelShader != nullptr)
            technique.flags |= kTechniqueProgrammable;
        else if (pass.stages.GetCount() >= stageLimit)
            technique.flags |= kTechniqueTextureFactor;
    }
    // The limit itself is still allowed: with a limit of 8, 8 stages pass and 9 make the technique
    // invalid. This applies to pixel-shader passes too. A technique without any pass keeps 0 and
    // stays valid.
    if (technique.maxStages > stageLimit)
        technique.maxStages = -1;
}

void ReadMaterial(cInfSection& section, cRenderMaterial& material, const tMaterialReadContext& context,
                  tSerials& serials)
{
    if (IsOn(section, "MasterAlphaDisable"))
        material.flags |= kRenderMaterialMasterAlphaDisable;
    if (IsOn(section, "VertexAlphaDisable"))
        material.flags |= kRenderMaterialVertexAlphaDisable;
    material.shadowTechnique = -1;
    material.serial = serials.material++;
    for (int32_t i = 0; i < section.GetSectionCount(); ++i)
    {
        cInfSection* child = section.GetSection(i);
        if (child->Name != "TECH")
            continue;
        // The technique is added first and read in place, so the one just read is the last
        // element, which is what the check below looks at.
        ReadTechnique(*child, *material.techniques.Add(cRenderTechnique{}), context, serials);
        // Dropping the technique releases its passes' pixel shaders.
        if (material.techniques[material.techniques.GetCount() - 1].maxStages == -1)
            material.techniques.RemoveAt(material.techniques.GetCount() - 1);
    }
    // Runs once the invalid techniques are gone, so the index fits the final array. The loop
    // doesn't stop at a match: methods 2, 0, 2 give index 2.
    for (int32_t i = 0; i < material.techniques.GetCount(); ++i)
        if (material.techniques[i].shadowMethod != 0)
            material.shadowTechnique = i;
}
} // namespace

void LoadMaterialFile(const cString& path, tArray<cRenderMaterial*>& materials, const tMaterialReadContext& context)
{
    std::unique_ptr<cInfFile> file;
    try
    {
        file = std::make_unique<cInfFile>(path);
    }
    catch (cFileException* exception)
    {
        // A missing file leaves the list as it is; the log says so. Passed on, the exception would leave the
        // window's opening uncaught and end the start-up without a word.
        if (context.log != nullptr)
            context.log->Print("ERROR: Cannot open \"%s\", no materials read from it\n", path.GetText());
        // The exception is thrown as a pointer, so this handler has to free it.
        delete exception;
        return;
    }
    cInfSection* list = file->GetRoot().FindSection("MATERIALS");
    if (list == nullptr)
        return;
    tSerials serials;
    for (int32_t i = 0; i < list->GetSectionCount(); ++i)
    {
        cInfSection* section = list->GetSection(i);
        cRenderMaterial* material = new cRenderMaterial(section->Name);
        // The array holds the material from here on, and FreeRenderMaterials deletes it. The
        // section's name becomes the material's name unchecked, so duplicates are added as well.
        materials.Add(material);
        if (context.log != nullptr)
            context.log->Print("INFO: Loading \"%s\"... ", section->Name.GetText());
        ReadMaterial(*section, *material, context, serials);
        if (context.log != nullptr)
            context.log->Print("OK (%i techs)\n", material->techniques.GetCount());
    }
}

// Pointers obtained from FindMaterial dangle after this call, so their holders must drop them or
// look them up again.
void FreeRenderMaterials(tArray<cRenderMaterial*>& materials)
{
    for (cRenderMaterial* material : materials)
        delete material;
    materials.SetCount(0);
    materials.Reserve(0);
}

// Searches from the front, so of two materials with the same name the one loaded first is
// returned.
cRenderMaterial* FindMaterial(const tArray<cRenderMaterial*>& materials, const cString& name, bool* found)
{
    for (cRenderMaterial* material : materials)
    {
        // Exactly the same bytes: letter case counts here, unlike the file's section lookups.
        if (material->GetName().GetLength() == name.GetLength() && material->GetName() == name)
        {
            if (found != nullptr)
                *found = true;
            return material;
        }
    }
    // The fallback is a usable material, so only this flag tells a caller that the name was
    // unknown.
    if (found != nullptr)
        *found = false;
    return materials.IsEmpty() ? nullptr : materials[0];
}
