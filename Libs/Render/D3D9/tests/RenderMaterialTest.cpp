// The material files as the renderer reads them: sections and their letter case, defaults, overrides,
// the derived technique flags, dropped techniques, shadow-map techniques and the lookup by name.
#include <gtest/gtest.h>

#include <cfloat>
#include <string>
#include <vector>

#include "Libs/Render/D3D9/RenderLog.h"
#include "Libs/Render/D3D9/RenderMaterial.h"
#include "Libs/Render/D3D9/tests/RenderTestSupport.h"
#include "TestSupport/TestData.h"

using namespace Platform;
using D3D9Test::RenderTest;
using D3D9Test::WriteFile;

namespace
{
// The text format with CR LF line ends, written as the files are.
std::string Inf(const std::string& text)
{
    // An "a\n" comes out as "a\r\n". The input has to use bare line feeds, because a "\r\n"
    // already in it would become "\r\r\n".
    std::string out;
    for (char c : text)
    {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

// Holds the list that the loader fills with raw pointers. The fixture owns these materials and has
// to release them through FreeRenderMaterials, which also leaves the list empty.
class MaterialFileTest : public RenderTest
{
protected:
    // Reads one file with the given limits into m_Materials, logging to "logs/materials.log".
    void Read(const std::string& text, int32_t shadowMapMethod = 0, uint32_t maxTextures = 8)
    {
        // The text has to be on disk before LoadMaterialFile opens it by name. Each call
        // overwrites the same file, so only the last text of a test remains.
        WriteFile("inf/test.inf", Inf(text));
        m_Log = std::make_unique<cRenderLog>(cString("materials"));
        tMaterialReadContext context;
        context.shadowMapMethod = shadowMapMethod;
        context.maxSimultaneousTextures = maxTextures;
        // The context only borrows the log. m_Log stays alive after the load, and Log() reads the
        // file while it does, so the lines must reach the disk without the log being destroyed
        // first.
        context.log = m_Log.get();
        LoadMaterialFile("inf/test.inf", m_Materials, context);
    }
    void TearDown() override
    {
        // Runs before the base teardown because passes can hold pixel shaders. Some tests have
        // already freed the list by now, so freeing an empty one must do no harm.
        FreeRenderMaterials(m_Materials);
        RenderTest::TearDown();
    }
    std::string Log() const { return D3D9Test::ReadFile("logs/materials.log"); }
    // There is no range check here, so most tests assert the count before they index.
    const cRenderMaterial& Material(int32_t i) const { return *m_Materials[i]; }

    std::unique_ptr<cRenderLog> m_Log;
    tArray<cRenderMaterial*> m_Materials;
};

// The smallest pass that keeps its technique: one stage with no keys, so every value of it is a
// default.
constexpr const char* kOneStage = "[PASS]\n{\n[STAGE]\n{\n}\n}\n";
} // namespace

TEST_F(MaterialFileTest, TechniqueWithAStagelessPassIsDroppedAndItsLaterPassesAreNotRead)
{
    Read(std::string("[MATERIALS]\n{\n[ROCK.MAT]\n{\n"
                     "[TECH]\n{\n") +
         kOneStage +
         "}\n"
         "[TECH]\n{\n" +
         kOneStage +
         "[PASS]\n{\n}\n" // no stage: the technique is invalid
         "[PASS]\n{\n[STAGE]\n{\n}\n}\n" // never read
         "}\n}\n"
         "[NEXT.MAT]\n{\n[TECH]\n{\n" +
         kOneStage + "}\n}\n}\n");
    ASSERT_EQ(m_Materials.GetCount(), 2);
    EXPECT_EQ(Material(0).techniques.GetCount(), 1);
    // The count in brackets is of the techniques kept: ROCK.MAT has two in the file and logs one.
    EXPECT_EQ(Log(), "- INFO: Loading \"ROCK.MAT\"... OK (1 techs)\n"
                     "- INFO: Loading \"NEXT.MAT\"... OK (1 techs)\n");
    // Passes 0, 1 and 2 were read; the third pass of the dropped technique took no number.
    EXPECT_EQ(Material(1).techniques[0].passes[0].serial, 3);
    // A dropped technique still uses up its number: ROCK.MAT took 0 and 1, so the next technique
    // gets 2.
    EXPECT_EQ(Material(1).techniques[0].serial, 2);
    EXPECT_EQ(Material(1).serial, 1);
}

TEST_F(MaterialFileTest, SectionNamesOfTechniquesPassesAndStagesAreCaseSensitive)
{
    // The outer "[materials]" is found in lower case, while "[tech]", "[Pass]" and "[stage]" are
    // passed over without spoiling the sections around them.
    Read(std::string("[materials]\n{\n[M]\n{\n"
                     "[tech]\n{\n") +
         kOneStage + "}\n" + "[TECH]\n{\n[Pass]\n{\n[STAGE]\n{\n}\n}\n" + kOneStage +
         "}\n"
         "[TECH]\n{\n[PASS]\n{\n[stage]\n{\n}\n[STAGE]\n{\ncolorop = 7\nCOLORARG1 = 2\n}\n}\n}\n"
         "}\n}\n");
    ASSERT_EQ(m_Materials.GetCount(), 1);
    const cRenderMaterial& material = Material(0);
    // Three technique sections are written, but "[tech]" does not count, so index 0 is the second
    // one in the text.
    ASSERT_EQ(material.techniques.GetCount(), 2);
    EXPECT_EQ(material.techniques[0].passes.GetCount(), 1); // "Pass" is not a pass
    ASSERT_EQ(material.techniques[1].passes[0].stages.GetCount(), 1);
    const cRenderStage& stage = material.techniques[1].passes[0].stages[0];
    EXPECT_EQ(stage.colorOp, 7); // keys match in any case
    EXPECT_EQ(stage.colorArg1, 2);
}

TEST_F(MaterialFileTest, StagesTakeTheirDefaultsOverridesAndTruncatedNumbers)
{
    Read("[MATERIALS]\n{\n[M]\n{\n[TECH]\n{\n[PASS]\n{\n"
         "[STAGE]\n{\n}\n"
         "[STAGE]\n{\nAddress = 3\nAddressU = 1\nFilter = 1\nMagFilter = 3\n}\n"
         "[STAGE]\n{\nAddress = -1\nAddressV = 4\nFilter = -1\n}\n"
         "[STAGE]\n{\nTextureSlot = 2.9\nTexCoordIndex = -0.5\nResultArg = 2\nMatrix = 3\n}\n"
         "}\n}\n}\n}\n");
    ASSERT_EQ(m_Materials.GetCount(), 1);
    const tArray<cRenderStage>& stages = Material(0).techniques[0].passes[0].stages;
    ASSERT_EQ(stages.GetCount(), 4);
    // A stage without keys shows the defaults. For the slot, matrix and operation, -1 stands for a
    // key that was not given.
    const cRenderStage& plain = stages[0];
    EXPECT_EQ(plain.textureSlot, -1);
    EXPECT_EQ(plain.matrix, -1);
    EXPECT_EQ(plain.minFilter, 2);
    EXPECT_EQ(plain.addressW, 1);
    EXPECT_EQ(plain.colorOp, -1);
    EXPECT_EQ(plain.alphaArg0, -1);
    EXPECT_EQ(plain.resultArg, 1);
    // Address sets all three axes and beats the stage's own AddressU = 1. Filter does the same to
    // MagFilter = 3 below.
    EXPECT_EQ(stages[1].addressU, 3);
    EXPECT_EQ(stages[1].addressV, 3);
    EXPECT_EQ(stages[1].addressW, 3);
    EXPECT_EQ(stages[1].minFilter, 1);
    EXPECT_EQ(stages[1].magFilter, 1);
    EXPECT_EQ(stages[1].mipFilter, 1);
    // An Address or Filter of -1 overrides nothing: U falls back to its default 1, V keeps its own
    // 4 and the filter stays 2.
    EXPECT_EQ(stages[2].addressU, 1);
    EXPECT_EQ(stages[2].addressV, 4);
    EXPECT_EQ(stages[2].magFilter, 2);
    EXPECT_EQ(stages[3].textureSlot, 2);
    // Fractions are cut towards zero, so -0.5 gives 0 where rounding down would give -1. In the
    // same way 2.9 gives 2 above.
    EXPECT_EQ(stages[3].texCoordIndex, 0);
    EXPECT_EQ(stages[3].resultArg, 2);
    EXPECT_EQ(stages[3].matrix, 3);
}

TEST_F(MaterialFileTest, TechniqueFlagsFollowTheirStagesAndPasses)
{
    struct Case
    {
        const char* pass; // keys of the pass, then its stages
        // The whole flag word is compared, so an extra bit fails the case as surely as a missing
        // one. For example, 22 is 16 + 4 + 2.
        uint32_t flags;
    };
    const Case kCases[] = {
        {"[STAGE]\n{\nColorArg1 = 3\n}\n", 22},
        {"[STAGE]\n{\nColorArg2 = 35\n}\n", 22},
        {"[STAGE]\n{\nAlphaArg2 = 3\n}\n", 22},
        {"[STAGE]\n{\nAlphaArg1 = 35\n}\n", 0}, // the replicated factor counts for colours only
        {"[STAGE]\n{\nTextureSlot = 8\n}\n", 8},
        {"AlphaTestEnable = 1\n[STAGE]\n{\n}\n", 64},
        {"Style = 2\n[STAGE]\n{\n}\n", 16},
        {"Style = 3\n[STAGE]\n{\n}\n", 0},
        {"[STAGE]\n{\n}\n[STAGE]\n{\n}\n", 2}, // as many stages as the device textures at once
    };
    std::string text = "[MATERIALS]\n{\n";
    // Each case becomes a material of its own, M0, M1 and so on, so the index in the table is also
    // the index in m_Materials.
    for (size_t i = 0; i < std::size(kCases); ++i)
        text += "[M" + std::to_string(i) + "]\n{\n[TECH]\n{\n[PASS]\n{\n" + kCases[i].pass + "}\n}\n}\n";
    text += "[S]\n{\n[TECH]\n{\nShadowable = 1\nAutoShadow = 1\nRange = 12.5\n[PASS]\n{\n[STAGE]\n{\n}\n}\n}\n}\n";
    text += "}\n";
    // The limit of 2 textures is what makes the last case, with its two stages, reach the device's
    // maximum and get flag 2.
    Read(text, 0, 2);
    ASSERT_EQ(m_Materials.GetCount(), int32_t(std::size(kCases)) + 1);
    for (size_t i = 0; i < std::size(kCases); ++i)
    {
        ASSERT_EQ(Material(int32_t(i)).techniques.GetCount(), 1) << kCases[i].pass;
        EXPECT_EQ(Material(int32_t(i)).techniques[0].flags, kCases[i].flags) << kCases[i].pass;
    }
    // Material S was appended after the cases, so its index equals their number.
    const cRenderTechnique& shadowable = Material(int32_t(std::size(kCases))).techniques[0];
    EXPECT_EQ(shadowable.flags, kTechniqueShadowable | kTechniqueAutoShadow);
    EXPECT_EQ(shadowable.range, 12.5f);
    EXPECT_EQ(Material(0).techniques[0].range, FLT_MAX);
    // Index 7 is the "Style = 3" case. Moving or inserting cases before it means changing this
    // number.
    EXPECT_EQ(Material(7).techniques[0].styleMask, 3u);
}

TEST_F(MaterialFileTest, MoreStagesThanTheDeviceTexturesDropTheTechnique)
{
    Read("[MATERIALS]\n{\n[M]\n{\n"
         "[TECH]\n{\n[PASS]\n{\n[STAGE]\n{\n}\n[STAGE]\n{\n}\n[STAGE]\n{\n}\n}\n}\n"
         "[TECH]\n{\n[PASS]\n{\n[STAGE]\n{\n}\n}\n[PASS]\n{\n[STAGE]\n{\n}\n[STAGE]\n{\n}\n}\n}\n"
         "}\n}\n",
         0, 2);
    // With a limit of 2, the three stages in one pass drop the first technique. The second has 1 +
    // 2 stages and stays, because the limit holds per pass.
    ASSERT_EQ(Material(0).techniques.GetCount(), 1);
    // The largest stage count of a single pass, max(1, 2) = 2, not the sum of 3.
    EXPECT_EQ(Material(0).techniques[0].maxStages, 2);
    EXPECT_EQ(Material(0).techniques[0].passes.GetCount(), 2);
}

TEST_F(MaterialFileTest, ShadowMapTechniquesTakeTheDevicesMethod)
{
    const std::string text = "[MATERIALS]\n{\n[M]\n{\n"
                             "[TECH]\n{\nShadowmap = 1\n[PASS]\n{\n[STAGE]\n{\n}\n}\n}\n"
                             "[TECH]\n{\nShadowmap = 5\n[PASS]\n{\n[STAGE]\n{\n}\n}\n}\n"
                             "[TECH]\n{\n[PASS]\n{\n[STAGE]\n{\n}\n}\n}\n"
                             "}\n}\n";
    // Method 0 stands for a device without shadow maps. The techniques that ask for one are kept,
    // but get method 0 and are not chosen as the shadow technique.
    Read(text, 0);
    ASSERT_EQ(Material(0).techniques.GetCount(), 3);
    EXPECT_EQ(Material(0).techniques[0].shadowMethod, 0);
    EXPECT_EQ(Material(0).shadowTechnique, -1);
    // Emptying the list first makes Material(0) below the one from the second reading.
    FreeRenderMaterials(m_Materials);
    Read(text, 2);
    EXPECT_EQ(Material(0).techniques[0].shadowMethod, 2);
    // The key only switches the technique on: Shadowmap = 5 gives the device's method 2, just as
    // Shadowmap = 1 does.
    EXPECT_EQ(Material(0).techniques[1].shadowMethod, 2);
    EXPECT_EQ(Material(0).techniques[2].shadowMethod, 0);
    EXPECT_EQ(Material(0).shadowTechnique, 1); // the last one wins
}

TEST_F(MaterialFileTest, PassKeysAndTheLocalViewerTheyImply)
{
    Read("[MATERIALS]\n{\nMasterAlphaDisable = 1\n[M]\n{\nVertexAlphaDisable = 1\n[TECH]\n{\n"
         "[PASS]\n{\n[STAGE]\n{\n}\n}\n"
         "[PASS]\n{\nSpecularEnable = 1\n[STAGE]\n{\n}\n}\n"
         "[PASS]\n{\n[STAGE]\n{\nColorArg2 = 4\n}\n}\n"
         "[PASS]\n{\nSpecularEnable = 1\nLocalViewer = 0\nTFactor = -8355712\nLightingDisable = 1\nOnlyZ = 1\n"
         "AlphaBlendEnable = 1\nSrcBlend = 5\nDestBlend = 6\nBlendOp = 2\n[STAGE]\n{\n}\n}\n"
         "}\n}\n}\n");
    const cRenderMaterial& material = Material(0);
    EXPECT_EQ(material.flags, kRenderMaterialVertexAlphaDisable); // keys of "MATERIALS" itself are no material's
    const tArray<cRenderPass>& passes = material.techniques[0].passes;
    ASSERT_EQ(passes.GetCount(), 4);
    EXPECT_EQ(passes[0].localViewer, 0);
    EXPECT_EQ(passes[0].srcBlend, -1);
    EXPECT_EQ(passes[0].blendOp, -1);
    EXPECT_EQ(passes[0].style, 1);
    EXPECT_EQ(passes[0].pixelShader, nullptr);
    EXPECT_EQ(passes[1].localViewer, 1);
    // A stage can imply the local viewer too: ColorArg2 = 4 turns it on without SpecularEnable.
    EXPECT_EQ(passes[2].localViewer, 1);
    // A LocalViewer key that is given wins over the one SpecularEnable implies.
    EXPECT_EQ(passes[3].localViewer, 0);
    // The file holds the colour as a signed number: 4294967296 - 8355712 = 4286611584, which is
    // 0xFF808080.
    EXPECT_EQ(uint32_t(passes[3].textureFactor), 0xFF808080u);
    EXPECT_EQ(passes[3].flags, kPassLightingDisable | kPassOnlyZ);
    EXPECT_EQ(passes[3].alphaBlendEnable, 1);
    EXPECT_EQ(passes[3].srcBlend, 5);
    EXPECT_EQ(passes[3].destBlend, 6);
    EXPECT_EQ(passes[3].blendOp, 2);
}

TEST_F(MaterialFileTest, APassWhosePixelShaderCannotBeMadeDropsItsTechnique)
{
    // Nothing in this test writes missing.ps, so the first technique is lost and the second moves
    // up to index 0.
    Read("[MATERIALS]\n{\n[M]\n{\n[TECH]\n{\n[PASS]\n{\nPixelShader = missing.ps\n[STAGE]\n{\n}\n}\n}\n"
         "[TECH]\n{\n[PASS]\n{\nPixelShader = \"\"\n[STAGE]\n{\n}\n}\n}\n}\n}\n");
    ASSERT_EQ(Material(0).techniques.GetCount(), 1);
    EXPECT_EQ(Material(0).techniques[0].passes[0].pixelShader, nullptr);
    // A technique dropped for its shader gets no log line of its own; only the lower count shows
    // it.
    EXPECT_EQ(Log(), "- INFO: Loading \"M\"... OK (1 techs)\n");
}

TEST_F(MaterialFileTest, LookupIsExactAndFallsBackToTheFirstMaterial)
{
    // A material section without techniques is still added, which is enough for a lookup by name.
    Read("[MATERIALS]\n{\n[TERRAIN.MAT]\n{\n}\n[WATER1.MAT]\n{\n}\n}\n");
    bool found = false;
    // Asks for the second material, since the fallback to the first would otherwise look like a
    // hit.
    EXPECT_EQ(FindMaterial(m_Materials, "WATER1.MAT", &found), m_Materials[1]);
    EXPECT_TRUE(found);
    EXPECT_EQ(FindMaterial(m_Materials, "water1.mat", &found), m_Materials[0]);
    // The returned pointer is not null on a miss, so this flag is the only sign that the name was
    // not found.
    EXPECT_FALSE(found);
    EXPECT_EQ(FindMaterial(m_Materials, "WATER1.MA", &found), m_Materials[0]);
    EXPECT_EQ(FindMaterial(m_Materials, "", &found), m_Materials[0]);
    FreeRenderMaterials(m_Materials);
    // With an empty list there is no first material to fall back to, so callers must expect null.
    EXPECT_EQ(FindMaterial(m_Materials, "WATER1.MAT", &found), nullptr);
}

TEST_F(MaterialFileTest, FileWithoutMaterialsAddsNothingAndLogsNothing)
{
    // The "[M]" inside another section is not taken for a material.
    Read("[OTHER]\n{\n[M]\n{\n}\n}\n");
    EXPECT_EQ(m_Materials.GetCount(), 0);
    EXPECT_EQ(Log(), "");
}

TEST_F(RenderTest, BothFilesNumberTheirMaterialsFromZeroAndOnlyTheFirstNamesThem)
{
    // Both files have to be in place before Open(), which loads them.
    WriteFile("inf/td3dmats.inf", Inf("[MATERIALS]\n{\n[TERRAIN.MAT]\n{\n}\n[WATER1.MAT]\n{\n}\n}\n"));
    WriteFile("inf/td3deff.inf", Inf("[MATERIALS]\n{\n[GLOW]\n{\n}\n}\n"));
    Open();
    const tArray<cRenderMaterial*>& materials = m_Render->GetRenderMaterials();
    ASSERT_EQ(materials.GetCount(), 3);
    // The second file's material follows the first file's two in the list but starts again at
    // serial 0. A serial is therefore neither unique nor an index into this list.
    EXPECT_EQ(materials[2]->serial, 0);
    EXPECT_EQ(materials[1]->serial, 1);
    EXPECT_EQ(m_Render->GetMaterialNames().GetCount(), 2);
}

TEST_F(RenderTest, PassesMakeTheirPixelShadersFromTheMethodsVariant)
{
    // The device of the test profile has depth-texture shadow maps: ".nv.bin" comes first.
    std::string code;
    // Builds the shortest shader, a version token and an end token, as 8 bytes with the low byte
    // of each token first.
    for (uint32_t token : {GfxPixelShaderVersion(1, 1), kGfxShaderEndToken})
        for (int32_t i = 0; i < 4; ++i)
            code += char((token >> (8 * i)) & 0xFF);
    // Only this variant exists on disk, while the material asks for plain "glow.ps". The shader
    // can therefore load only if the renderer adds the suffix for its shadow-map method.
    WriteFile("inf/glow.ps.nv.bin", code);
    WriteFile("inf/td3dmats.inf",
              Inf("[MATERIALS]\n{\n[GLOW.MAT]\n{\n[TECH]\n{\n[PASS]\n{\nPixelShader = glow.ps\n[STAGE]\n{\n}\n}\n}\n}\n}\n"));
    Open();
    // Checked first because the choice of the ".nv.bin" file depends on it; with another method
    // the checks below would fail for a misleading reason.
    ASSERT_EQ(m_Render->GetShadowMapMethod(), kShadowMapDepthTexture);
    const cRenderTechnique& technique = m_Render->GetRenderMaterials()[0]->techniques[0];
    EXPECT_NE(technique.passes[0].pixelShader, nullptr);
    EXPECT_EQ(technique.flags, kTechniqueProgrammable);
    EXPECT_NE(RenderLog().find("INFO: Loading \"GLOW.MAT\"... OK (1 techs)\n"), std::string::npos);
}

TEST_F(RenderTest, SampleMaterialFilesGiveEveryBuiltInMaterialItsTechnique)
{
    const std::string testData = QvTest::DataPath("");
    // Cuts the path at the test data folder and goes to the program's own data:
    // "/src/Libs/Render/D3D9/tests/data/" becomes "/src/data/inf/". The search runs from the end,
    // so a like-named folder earlier in the path does not matter.
    const std::string folder = testData.substr(0, testData.rfind("Libs/Render/D3D9/tests/data")) + "data/inf/";
    for (const char* file : {"td3dmats.inf", "td3deff.inf", "shadowmap.ps", "shadowmap.ps.bin", "shadowmap-alpha.ps",
                             "shadowmap-alpha.ps.bin", "effect-blur.ps.bin", "effect-downsample.ps.bin",
                             "receive.ps.nv.bin"})
        WriteFile(std::string("inf/") + file, D3D9Test::ReadFile(folder + file));
    Open();
    const std::string log = RenderLog();
    for (const char* name : {"DEFAULT.MAT", "D3DFULL", "D3DFULLALPHA", "D3DFULLALPHA2", "D3DFSQUAD", "D3DEFFECT1",
                             "D3DEFFECT2", "D3DEFFECT3"})
        EXPECT_NE(log.find("INFO: Loading \"" + std::string(name) + "\"... OK (1 techs)\n"), std::string::npos)
            << name << "\n"
            << log;
    // The sample models' material has a shadow-map technique and a plain one.
    EXPECT_NE(log.find("INFO: Loading \"BOXSKIN\"... OK (2 techs)\n"), std::string::npos) << log;
    // The ground receives through the depth-texture variant of its pixel shader.
    EXPECT_NE(log.find("INFO: Loading \"GROUND.MAT\"... OK (2 techs)\n"), std::string::npos) << log;
    // The shadow-map casters' pixel shaders load, so their materials keep their technique.
    for (const char* name : {"D3DSHADOWMAP", "D3DSHADOWMAPALPHA"})
    {
        // This check also guards the lookup below, which would quietly return the first material
        // if the name were missing.
        EXPECT_NE(log.find("INFO: Loading \"" + std::string(name) + "\"... OK (1 techs)\n"), std::string::npos) << log;
        const cRenderMaterial* material = FindMaterial(m_Render->GetRenderMaterials(), name);
        // Stops the test here if the list is empty, since the next line indexes its first
        // technique.
        ASSERT_FALSE(material->techniques.IsEmpty()) << name;
        EXPECT_NE(material->techniques[0].passes[0].pixelShader, nullptr) << name;
    }
    const tArray<cRenderMaterial*>& materials = m_Render->GetRenderMaterials();
    bool found = false;
    FindMaterial(materials, "BOXSKIN", &found);
    EXPECT_TRUE(found);
    // Index 0 is the shadow-map technique of the two; a value of -1 would mean that none was
    // chosen.
    EXPECT_EQ(FindMaterial(materials, "BOXSKIN")->shadowTechnique, 0);
    EXPECT_EQ(m_Render->GetCasterDrawItem().material->GetName(), "D3DFULL");
}
