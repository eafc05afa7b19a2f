#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Libs/Runtime/File.h"
#include "Libs/Scene/BmodFormat.h"
#include "Libs/Scene/BmodLoader.h"
#include "Libs/Scene/TAnimation.h"
#include "Libs/Scene/TLodExtension.h"
#include "Libs/Scene/TMaterial.h"
#include "Libs/Scene/TSkin.h"
#include "Libs/Scene/TTexture.h"
#include "Libs/Scene/tests/SceneGraphTest.h"
#include "Platform/System/TemporaryDirectory.h"
#include "TestSupport/ExceptionTest.h"
#include "tools/bmod/BmodWriter.h"

using namespace SceneTest;
using BmodWriter::tFile;

namespace
{
// Keeps what the loader hands to its seams.
class cSeamLoader : public cBMODLoader
{
public:
    std::vector<std::pair<cTNode*, std::vector<tBmodTrack>>> keyframes;
    std::vector<cTModel*> glows;
    std::vector<std::vector<tBmodLevel>> levels;
    std::vector<std::vector<tBmodBoneRecord>> skins;
    tRefPtr<cTInfluenceBuffer> influences;
    std::vector<int32_t> frameCounts;

protected:
    void AttachKeyframes(cTNode& node, std::vector<tBmodTrack>& tracks) override { keyframes.emplace_back(&node, tracks); }
    void AttachSkin(cTModel&, const tRefPtr<cTInfluenceBuffer>& buffer, const std::vector<tBmodBoneRecord>& records,
                    cTGroup&) override
    {
        influences = buffer;
        skins.push_back(records);
    }
    void AttachVertexAnimation(cTModel&, std::vector<tVertexStreams*>& frames) override
    {
        frameCounts.push_back(int32_t(frames.size()));
    }
    void AttachLevels(cTModel&, std::vector<tBmodLevel>& list) override { levels.push_back(list); }
    void AttachGlow(cTModel& model) override { glows.push_back(&model); }
};

class BmodLoaderTest : public SceneGraphTest
{
protected:
    // The path of the file, as the driver hands it over: upper case, '/' separators.
    std::string Save(const tFile& file, const std::string& name = "MODEL.BMOD")
    {
        return SaveBytes(BmodWriter::Write(file), name);
    }
    std::string SaveBytes(const std::vector<uint8_t>& bytes, const std::string& name = "MODEL.BMOD")
    {
        const std::string path = m_Folder.GetPath() + "/" + name;
        EXPECT_TRUE(BmodWriter::SaveFile(path, bytes));
        return path;
    }
    tRefPtr<cTGroup> Load(const std::string& path, uint32_t flags = 0)
    {
        tRefPtr<cTObject> loaded = m_Loader.Load(cString(path.c_str()), flags);
        return tRefPtr<cTGroup>(dynamic_cast<cTGroup*>(loaded.Get()));
    }
    static cTModel* FindModel(cTGroup& group, const char* name)
    {
        for (int32_t i = 0; i < group.GetModels().GetCount(); ++i)
            if (group.GetModels()[i].Get()->GetName() == name)
                return group.GetModels()[i].Get();
        return nullptr;
    }

    Platform::TemporaryDirectory m_Folder;
    cSeamLoader m_Loader;
};

TEST(BmodFormat, VertexFormatStridesAndInfluences)
{
    struct Case
    {
        uint32_t format;
        int32_t stride, blendWords, influences, normal, diffuse, texSet0;
    };
    const Case kCases[] = {
        {0x0112, 32, 0, 0, 12, -1, 24},
        {0x114C, 40, 4, 4, -1, 28, 32},
        {0x0006, 16, 1, 0, -1, -1, -1},
        {0x100E, 32, 5, 5, -1, -1, -1},
        {0x30112, 28, 0, 0, 12, -1, 24},  // one texture set of one float (size code 3)
        {0x01F2, 44, 0, 0, 12, 28, 36},  // normal, point size, diffuse, specular
    };
    for (const Case& c : kCases)
    {
        Bmod::tVertexLayout layout;
        ASSERT_TRUE(Bmod::DecodeVertexFormat(c.format, layout)) << std::hex << c.format;
        EXPECT_EQ(layout.stride, c.stride) << std::hex << c.format;
        EXPECT_EQ(uint32_t(layout.stride), BmodWriter::VertexStride(c.format));
        EXPECT_EQ(layout.blendWords, c.blendWords) << std::hex << c.format;
        EXPECT_EQ(layout.influences, c.influences) << std::hex << c.format;
        EXPECT_EQ(layout.normal, c.normal) << std::hex << c.format;
        EXPECT_EQ(layout.diffuse, c.diffuse) << std::hex << c.format;
        EXPECT_EQ(layout.texSet[0], c.texSet0) << std::hex << c.format;
    }
}

TEST(BmodFormat, DirectoryPrefixOfPaths)
{
    const std::pair<const char*, const char*> kCases[] = {
        {"UNITS/TANK.BMOD", "UNITS/"}, {"TANK.BMOD", ""}, {"/TANK.BMOD", ""}, {"UNITS/T#1.BMOD", ""},
        {"A\\B/C.BMOD", "A\\B/"},
    };
    for (const auto& [path, prefix] : kCases)
        EXPECT_EQ(cBMODLoader::GetDirectoryPrefix(path), prefix) << path;
}

TEST_F(BmodLoaderTest, TexturedBoxInEveryAcceptedVersion)
{
    for (uint32_t version = Bmod::kVersionFirst; version <= Bmod::kVersionLast; ++version)
    {
        tFile file = BmodWriter::MakeTexturedBox(version);
        file.nodes[0].visibility = 0; // hides the model only where the word exists
        const std::string path = Save(file);
        tRefPtr<cTGroup> group = Load(path);
        ASSERT_TRUE(group) << version;
        EXPECT_EQ(group->GetName(), path.c_str());
        cTModel* model = FindModel(*group, "BOX");
        ASSERT_NE(model, nullptr);
        EXPECT_EQ(model->GetRenderFlags() & kModelHidden, version >= Bmod::kVersionVisibility ? 1u : 0u);
        ASSERT_EQ(model->m_Streams.positions.GetCount(), 1);
        EXPECT_EQ(model->m_Streams.GetPositions(0)->GetCount(), 8);
        EXPECT_EQ(model->m_Streams.GetNormals(0)->GetElements()[7].x, 1.0f);
        EXPECT_EQ(model->m_Streams.GetTexCoords(0)->GetElements()[1].x, 1.0f);
        ASSERT_TRUE(model->m_Triangles);
        EXPECT_EQ(model->m_Triangles->GetCount(), 12);
        EXPECT_EQ(model->m_Triangles->m_ActiveCount, 12);
        EXPECT_EQ(model->m_Triangles->GetElements()[1].vertex[2], 2);
        ASSERT_TRUE(model->m_TriangleSets);
        EXPECT_EQ(model->m_TriangleSets->m_Spans.vertexCount, 8);
        ASSERT_EQ(model->m_Materials.GetCount(), 1);
        cTMaterial* material = model->m_Materials[0];
        EXPECT_EQ(material->GetName(), "BOXSKIN");
        EXPECT_EQ(material->m_RendererValue0, 4u | 16u); // shading 2, second word non-zero
        EXPECT_EQ(material->m_RendererValue2, std::bit_cast<uint32_t>(0.25f));
        ASSERT_TRUE(material->m_Textures[0]);
        cString texture = cBMODLoader::GetDirectoryPrefix(path.c_str()) + "BOX.";
        texture.MakeUpper();
        EXPECT_EQ(material->m_Textures[0]->GetName(), texture);
        EXPECT_TRUE(model->m_SecondReference); // the edge list
    }
}

TEST_F(BmodLoaderTest, TextureNamesAndMaterialFlags)
{
    tFile file = BmodWriter::MakeTexturedBox();
    file.textures = {"tank.tga", "tank.dds", "a.b.c.tga", "noext"};
    BmodWriter::tMaterial plain;
    plain.name = "Plain";
    plain.shading = 1;
    plain.secondWord = 0;
    plain.maps = {{0, 2}, {1, 4}, {1, 3}, {2, 3}, {3, 10}};
    BmodWriter::tMaterial glass;
    glass.name = "Glass[xZ]";
    file.materials = {plain, glass};
    file.nodes[0].mesh.levels[0].sections = {{0, 0, 8, 0, 18}, {1, 0, 8, 18, 36}};
    tRefPtr<cTGroup> group = Load(Save(file, "UNITS_TANK.BMOD"), 0);
    ASSERT_TRUE(group);
    cTModel* model = FindModel(*group, "BOX");
    ASSERT_EQ(model->m_Materials.GetCount(), 2);
    cTMaterial* first = model->m_Materials[0];
    cTMaterial* second = model->m_Materials[1];
    EXPECT_EQ(first->GetName(), "PLAIN");
    EXPECT_EQ(first->m_RendererValue0, 1u | 2u);
    cString prefix = cBMODLoader::GetDirectoryPrefix((m_Folder.GetPath() + "/").c_str());
    prefix.MakeUpper();
    // The last map naming a slot wins; tank.tga and tank.dds are one texture.
    EXPECT_EQ(first->m_Textures[3]->GetName(), prefix + "A.B.C.");
    EXPECT_EQ(first->m_Textures[10]->GetName(), prefix);
    EXPECT_EQ(second->GetName(), "GLASS");
    EXPECT_EQ(second->m_RendererValue0, 4u | 16u);
    ASSERT_TRUE(first->m_Textures[2]);
    EXPECT_EQ(first->m_Textures[2]->GetName(), prefix + "TANK.");
    EXPECT_EQ(first->m_Textures[2].Get(), first->m_Textures[4].Get());
}

TEST_F(BmodLoaderTest, SpecialModelNames)
{
    tFile file = BmodWriter::MakeGlow();
    file.nodes.push_back(file.nodes[0]);
    file.nodes.back().name = "LP_Shadow";
    file.nodes.back().position[0] = 10.0f;
    tRefPtr<cTGroup> group = Load(Save(file));
    ASSERT_TRUE(group);
    ASSERT_EQ(m_Loader.glows.size(), 1u);
    EXPECT_EQ(m_Loader.glows[0]->GetName(), "PLANETHALO");
    EXPECT_FALSE(FindModel(*group, "PLANETHALO")->IsHidden());
    EXPECT_TRUE(FindModel(*group, "PLANETHALO2")->IsHidden());
    EXPECT_FALSE(FindModel(*group, "PLANETHALO3")->IsHidden());
    EXPECT_EQ(FindModel(*group, "PLANETHALO3")->GetRenderFlags(), 0u);
    EXPECT_EQ(FindModel(*group, "LP_SHADOW")->GetRenderFlags() & kModelHidden, kModelHidden);
    // The box of the group leaves the LP_ model out: the others reach 3, it reaches 1.
    ASSERT_NE(group->GetLocalBoundingBox(), nullptr);
    EXPECT_EQ(group->GetLocalBoundingBox()->max.x, 3.0f);
}

TEST_F(BmodLoaderTest, SkinnedFigureWithBonesInfluencesAndKeys)
{
    tRefPtr<cTGroup> group = Load(Save(BmodWriter::MakeSkinnedFigure()));
    ASSERT_TRUE(group);
    ASSERT_EQ(m_Loader.skins.size(), 1u);
    // The third entry names the skinned model itself, no bone: dropped.
    ASSERT_EQ(m_Loader.skins[0].size(), 2u);
    EXPECT_EQ(m_Loader.skins[0][1].boneIndex, 1);
    ASSERT_TRUE(m_Loader.influences);
    const tInfluence& influence = m_Loader.influences->GetElements()[0];
    EXPECT_EQ(influence.weight[0], 0.5f);
    EXPECT_EQ(influence.weight[1], 0.25f);
    EXPECT_EQ(influence.weight[2], 0.0f);
    EXPECT_EQ(influence.weight[3], 0.25f);
    EXPECT_EQ(influence.bone[0], 0);
    EXPECT_EQ(influence.bone[1], 1);
    cTModel* body = FindModel(*group, "BODY");
    EXPECT_EQ(body->m_Streams.GetColors(0)->m_Translucent, 1u);
    // Keys 0, 400, 500 kept; 100 lies closer than 300 to 0.
    ASSERT_EQ(m_Loader.keyframes.size(), 1u);
    EXPECT_EQ(m_Loader.keyframes[0].first->GetName(), "BIP01 ARM");
    const tBmodTrack& track = m_Loader.keyframes[0].second.at(0);
    ASSERT_EQ(track.positionKeys.size(), 3u);
    EXPECT_EQ(track.positionKeys[1].time, 400.0f);
    EXPECT_EQ(track.restPosition.z, 1.0f);
    // The sections keep their names, upper-cased, and lengths; the selection sets list the names.
    ASSERT_EQ(group->GetAnimSections().GetCount(), 2);
    EXPECT_EQ(group->GetAnimSection(0)->name, "WALK");
    EXPECT_EQ(group->GetAnimSection(0)->length, 500.0f);
    EXPECT_EQ(group->GetAnimSection(1)->name, "IDLE");
    EXPECT_EQ(group->GetAnimSection(1)->length, 2400.0f);
    EXPECT_TRUE(group->GetAnimSection(0)->notifications.IsEmpty());
    EXPECT_EQ(group->GetAnimSection(2), nullptr);
    EXPECT_EQ(group->GetAnimSection(-1), nullptr);
    ASSERT_EQ(group->GetSelectionSets().GetCount(), 2);
    EXPECT_EQ(group->GetSelectionSets()[1].name, "IDLE");
}

TEST_F(BmodLoaderTest, LevelsOfDetailAndTheirSwitchOff)
{
    const std::string path = Save(BmodWriter::MakeLevelsOfDetail());
    tRefPtr<cTGroup> group = Load(path);
    ASSERT_EQ(m_Loader.levels.size(), 1u);
    ASSERT_EQ(m_Loader.levels[0].size(), 3u);
    EXPECT_EQ(m_Loader.levels[0][2].distance, 400.0f);
    cTModel* model = FindModel(*group, "TOWER");
    EXPECT_EQ(model->m_TriangleSets.Get(), m_Loader.levels[0][0].sections.Get());
    EXPECT_EQ(m_Loader.levels[0][1].sections->GetElements()[0].triangleCount, 8u);
    EXPECT_TRUE(m_Loader.levels[0][1].edges);

    const std::string unlevelled = Save(BmodWriter::MakeLevelsOfDetail(), "A&B.BMOD");
    ASSERT_TRUE(Load(unlevelled));
    EXPECT_EQ(m_Loader.levels.size(), 1u);
}

TEST_F(BmodLoaderTest, VertexAnimationFramesAndTheShownBlock)
{
    tFile file = BmodWriter::MakeTexturedBox();
    BmodWriter::tMesh& mesh = file.nodes[0].mesh;
    for (float scale : {2.0f, 3.0f, 4.0f})
    {
        BmodWriter::tVertexBlock block = mesh.blocks[0];
        block.tag = "VERA";
        block.vertices.clear();
        for (int v = 0; v < 8; ++v)
            for (float f : {scale, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f})
                block.Float(f);
        mesh.blocks.push_back(block);
    }
    tRefPtr<cTGroup> group = Load(Save(file));
    ASSERT_EQ(m_Loader.frameCounts, std::vector<int32_t>{3});
    EXPECT_EQ(FindModel(*group, "BOX")->m_Streams.GetPositions(0)->GetElements()[0].x, 2.0f);
}

TEST_F(BmodLoaderTest, TheExtensionsAreMadeForReal)
{
    cBMODLoader loader;
    tRefPtr<cTObject> figure = loader.Load(Save(BmodWriter::MakeSkinnedFigure()).c_str(), 0);
    cTGroup& group = *dynamic_cast<cTGroup*>(figure.Get());
    auto* skin = dynamic_cast<cTSkinExtension*>(
        FindModel(group, "BODY")->GetExtension(cTSkinExtension::GetClassDescriptor()).Get());
    ASSERT_NE(skin, nullptr);
    EXPECT_EQ(skin->m_BoneRecords.GetCount(), 2);
    EXPECT_TRUE(skin->m_Influences);
    cTNode* root = group.GetChildren()[0];
    EXPECT_NE(dynamic_cast<cTBone*>(root), nullptr);
    auto* keys = dynamic_cast<cTKeyframeExtension*>(
        root->GetChildren()[0]->GetExtension(cTKeyframeExtension::GetClassDescriptor()).Get());
    ASSERT_NE(keys, nullptr);
    ASSERT_EQ(keys->GetTrackCount(), 2);
    EXPECT_EQ(keys->GetTrack(0)->m_PositionKeys.Keys.GetCount(), 3);
    EXPECT_FALSE(root->GetExtension(cTKeyframeExtension::GetClassDescriptor()));
    // The info text finds the sections in the file's group, and in the group of a copy.
    const char* kInfo = "Number of Anim tracks: 2\n"
                        "  0:WALK\n      Length: 500\n      Pos keys: 3\n      Rot keys: 1\n      Scale keys: 1\n"
                        "  1:IDLE\n      Length: 2400\n      Pos keys: 0\n      Rot keys: 3\n      Scale keys: 0\n";
    EXPECT_STREQ(keys->GetInfoText().GetText(), kInfo);
    tRefPtr<cTObject> copy = group.Copy();
    auto* copiedGroup = dynamic_cast<cTGroup*>(copy.Get());
    ASSERT_NE(copiedGroup, nullptr);
    EXPECT_EQ(copiedGroup->GetAnimSections().GetCount(), 2);
    cTNode* copiedArm = copiedGroup->GetChildren()[0]->GetChildren()[0];
    tRefPtr<cTExtension> copiedKeys = copiedArm->GetExtension(cTKeyframeExtension::GetClassDescriptor());
    ASSERT_TRUE(copiedKeys);
    EXPECT_STREQ(copiedKeys->GetInfoText().GetText(), kInfo);

    tRefPtr<cTObject> tower = loader.Load(Save(BmodWriter::MakeLevelsOfDetail()).c_str(), 0);
    auto* lod = dynamic_cast<cTLODExtension*>(FindModel(*dynamic_cast<cTGroup*>(tower.Get()), "TOWER")
                                                   ->GetExtension(cTLODExtension::GetClassDescriptor())
                                                   .Get());
    ASSERT_NE(lod, nullptr);
    EXPECT_EQ(lod->GetLevelCount(), 3);
    tRefPtr<cTObject> halo = loader.Load(Save(BmodWriter::MakeGlow()).c_str(), 0);
    EXPECT_TRUE(FindModel(*dynamic_cast<cTGroup*>(halo.Get()), "PLANETHALO")
                    ->GetExtension(cTGlowExtension::GetClassDescriptor()));
}

TEST_F(BmodLoaderTest, RefusesBadFilesWithItsMessagesAndLeavesNothing)
{
    const std::string kBroken = "Error in reading Chunk file!";
    using Edit = std::function<void(tFile&)>;
    struct Case
    {
        const char* what;
        Edit edit;
        std::string message;
    };
    const Case kCases[] = {
        {"version below", [](tFile& f) { f.version = 0x00010009; }, "cBMODLoader: Incompatible file version!"},
        {"version above", [](tFile& f) { f.version = 0x0001000E; }, "cBMODLoader: Incompatible file version!"},
        {"node one byte long", [](tFile& f) { f.nodes[0].sizeError = 1; }, kBroken},
        {"node one byte short", [](tFile& f) { f.nodes[0].sizeError = -1; }, kBroken},
        {"zero rotation", [](tFile& f) { f.nodes[0].rotation[3] = 0.0f; }, "quat(0,0,0,0) nem letezhet!"},
        {"texture index", [](tFile& f) { f.materials[0].maps[0].texture = 1; }, kBroken},
        {"slot", [](tFile& f) { f.materials[0].maps[0].slot = 11; }, kBroken},
        {"material index", [](tFile& f) { f.nodes[0].mesh.levels[0].sections[0].material = 1; }, kBroken},
        {"vertex index", [](tFile& f) { f.nodes[0].mesh.indices[5] = 8; }, kBroken},
        {"section past the vertices", [](tFile& f) { f.nodes[0].mesh.levels[0].sections[0].endVertex = 9; }, kBroken},
        {"edge triangle", [](tFile& f) { f.nodes[0].mesh.levels[0].edges[0].triangle[0] = 12; }, kBroken},
        {"faces first", [](tFile& f) { f.nodes[0].mesh.facesFirst = true; }, kBroken},
        {"faces alone", [](tFile& f) { f.nodes[0].mesh.hasIndices = false; }, kBroken},
        {"frame without VERA", [](tFile& f) { f.nodes[0].mesh.blocks.push_back(f.nodes[0].mesh.blocks[0]); }, kBroken},
        {"five influences", [](tFile& f) { f.nodes[0].mesh.blocks[0].format = 0x100E; }, kBroken},
        {"more sections than counted", [](tFile& f) { f.nodes[0].mesh.levels[0].sectionCount = 0; }, kBroken},
        {"huge section count", [](tFile& f) { f.nodes[0].mesh.levels[0].sectionCount = 0xFFFFFFFF; }, kBroken},
        {"bone index", [](tFile& f) { f = BmodWriter::MakeSkinnedFigure(); f.bones.resize(1); }, kBroken},
    };
    for (const Case& c : kCases)
    {
        tFile file = BmodWriter::MakeTexturedBox();
        c.edit(file);
        const std::string path = Save(file);
        const int32_t objects = Manager().GetObjectCount();
        const std::string message = c.message.rfind("quat", 0) == 0
                                        ? c.message + cBMODLoader::GetDirectoryPrefix(path.c_str()).GetText() + path
                                        : c.message;
        EXPECT_TRUE(QvTest::ThrowsException<cException>([&] { Load(path); }, "Simple Exception", message)) << c.what;
        EXPECT_EQ(Manager().GetObjectCount(), objects) << c.what;
    }
}

TEST_F(BmodLoaderTest, RefusesBrokenFramesAndCounts)
{
    const std::vector<uint8_t> good = BmodWriter::Write(BmodWriter::MakeTexturedBox());
    auto patched = [&](size_t offset, uint32_t value) {
        std::vector<uint8_t> bytes = good;
        for (int i = 0; i < 4; ++i)
            bytes[offset + size_t(i)] = uint8_t(value >> (8 * i));
        return bytes;
    };
    // The first chunk after the version word is "TEXT" at 12: its size at 16, its name length at 24.
    const std::vector<std::vector<uint8_t>> kBad = {
        patched(16, 0), patched(16, 7), patched(16, 0x7FFFFFFF), patched(24, 0xFFFFFFF0),
        patched(4, uint32_t(good.size()) + 1), std::vector<uint8_t>(good.begin(), good.end() - 1),
    };
    for (size_t i = 0; i < kBad.size(); ++i)
    {
        const std::string path = SaveBytes(kBad[i]);
        const int32_t objects = Manager().GetObjectCount();
        EXPECT_TRUE(QvTest::ThrowsException<cException>([&] { Load(path); }, "Simple Exception",
                                                        "Error in reading Chunk file!"))
            << i;
        EXPECT_EQ(Manager().GetObjectCount(), objects) << i;
    }
    std::vector<uint8_t> notModel = good;
    notModel[0] = 'X';
    const std::string path = SaveBytes(notModel, "NOT.BMOD");
    EXPECT_TRUE(QvTest::ThrowsException<cException>([&] { Load(path); }, "Simple Exception",
                                                    "This is not a BMOD file: " + path));
}

TEST_F(BmodLoaderTest, SameModelTwiceThroughTheFileLoaderIsReadOnce)
{
    g_Engine->SetLoader(cTFileLoader::kTypeName);
    const std::string path = Save(BmodWriter::MakeTexturedBox());
    tRefPtr<cTObject> first = g_FileLoader->LoadFile(path.c_str(), 0);
    ASSERT_TRUE(first);
    // Gone from the disk: the second must come from the cache.
    EXPECT_EQ(RemoveFile(path.c_str()), 0);
    tRefPtr<cTObject> second = g_FileLoader->LoadFile(path.c_str(), 0);
    ASSERT_TRUE(second);
    EXPECT_NE(first.Get(), second.Get());
    EXPECT_EQ(first->GetCloneGeneration(), 1);
    EXPECT_EQ(second->GetCloneGeneration(), 1);
    EXPECT_EQ(g_FileLoader->GetCacheCount(), 1);
}

// The sample models of the program's data are what the writer makes today, and they load.
TEST_F(BmodLoaderTest, SampleModelsOfTheDataMatchTheWriter)
{
    // The repository's root, from this folder's test data path.
    const std::string testData = QV_TEST_DATA_DIR;
    const std::string folder = testData.substr(0, testData.rfind("Libs/Scene/tests/data")) + "data/Models/";
    const std::pair<const char*, tFile> kSamples[] = {
        {"Box.bmod", BmodWriter::MakeTexturedBox()},
        {"Figure.bmod", BmodWriter::MakeSkinnedFigure()},
        {"Tower.bmod", BmodWriter::MakeLevelsOfDetail()},
        {"Halo.bmod", BmodWriter::MakeGlow()},
    };
    cBMODLoader real;
    for (const auto& [name, file] : kSamples)
    {
        SCOPED_TRACE(name);
        cFile stored((folder + name).c_str(), cFile::kAccessRead);
        std::vector<uint8_t> bytes(size_t(std::max(stored.GetSize(), 0)));
        ASSERT_EQ(stored.Read(bytes.data(), int32_t(bytes.size())), int32_t(bytes.size()));
        EXPECT_EQ(bytes, BmodWriter::Write(file)) << "run scripts/make-sample-models.sh";
        EXPECT_TRUE(real.Load((folder + name).c_str(), 0));
    }
}

// Deterministic mutations of writer-made files: each load either succeeds or throws the loader's
// exception, and a refused load leaves no object behind.
TEST_F(BmodLoaderTest, MutatedFilesNeverCrashOrLeak)
{
    const std::vector<std::vector<uint8_t>> sources = {
        BmodWriter::Write(BmodWriter::MakeTexturedBox()), BmodWriter::Write(BmodWriter::MakeSkinnedFigure()),
        BmodWriter::Write(BmodWriter::MakeLevelsOfDetail()), BmodWriter::Write(BmodWriter::MakeGlow(0x0001000A))};
    uint32_t seed = 12345;
    auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    int refused = 0;
    cBMODLoader real; // with the extensions made for real
    for (const std::vector<uint8_t>& source : sources)
        for (int round = 0; round < 200; ++round)
        {
            std::vector<uint8_t> bytes = source;
            const int edits = 1 + int(next() % 3);
            for (int e = 0; e < edits && bytes.size() > 8; ++e)
            {
                const size_t at = 8 + next() % (bytes.size() - 8);
                switch (next() % 3)
                {
                case 0: bytes[at] = uint8_t(next() >> 24); break;
                case 1: bytes[at] ^= uint8_t(1u << (next() % 8)); break;
                default: bytes.resize(at); break;
                }
            }
            const std::string path = SaveBytes(bytes);
            const int32_t objects = Manager().GetObjectCount();
            try
            {
                real.Load(path.c_str(), 0);
            }
            catch (cException* error)
            {
                ++refused;
                delete error;
            }
            EXPECT_EQ(Manager().GetObjectCount(), objects);
        }
    EXPECT_GT(refused, 0);
}
} // namespace
