/*
 * Checks that model files turn into the right groups, models, materials, extensions and render
 * requests, and that broken ones are refused with the loader's exception and leave no object in
 * the manager. Most tests describe a file, turn it into bytes, save it in a temporary folder and
 * load it through the helpers of BmodLoaderTest. That fixture's loader overrides the Attach
 * methods and keeps what they receive, so tests that need the real extensions make a plain
 * cBMODLoader. The first tests take their files from BmodWriter, while many later ones spell them
 * out field by field with cHandFile. BmodRequestTest adds a look at the recording renderer, to
 * tell which object asked for which load.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <functional>
#include <limits>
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
#include "tools/bmod/AirModels.h"
#include "tools/bmod/BmodWriter.h"
#include "tools/bmod/CrewModels.h"
#include "tools/bmod/IconModels.h"

using namespace SceneTest;
using BmodWriter::tFile;

namespace
{
// Keeps what the loader hands to its seams.
class cSeamLoader : public cBMODLoader
{
public:
    // One entry for each node that has keys, with a copy of its tracks. The node is not counted,
    // so the pointer is good only while the loaded group is held; the same goes for the models in
    // glows.
    std::vector<std::pair<cTNode*, std::vector<tBmodTrack>>> keyframes;
    std::vector<cTModel*> glows;
    std::vector<std::vector<tBmodLevel>> levels;
    std::vector<std::vector<tBmodBoneRecord>> skins;
    // The buffer of the last skin attached. A load without a skin leaves the earlier one in place,
    // so a test that loads several files sets it to null before each.
    tRefPtr<cTInfluenceBuffer> influences;
    std::vector<int32_t> frameCounts;
    std::vector<std::vector<float>> frameFirstX; // per track: x of the first position of every frame
    std::vector<tVertexStreams> frames;          // of every track

protected:
    // This override and the ones after it only record and do not call the base class, so a model
    // loaded through this loader does not get its extension from these seams.
    void AttachKeyframes(cTNode& node, std::vector<tBmodTrack>& tracks) override { keyframes.emplace_back(&node, tracks); }
    void AttachSkin(cTModel&, const tRefPtr<cTInfluenceBuffer>& buffer, const std::vector<tBmodBoneRecord>& records,
                    cTGroup&) override
    {
        influences = buffer;
        skins.push_back(records);
    }
    void AttachVertexAnimation(cTModel&, std::vector<tVertexStreams*>& trackFrames) override
    {
        // One entry for each call, which is one for each vertex track: a model with two animated
        // meshes adds two.
        frameCounts.push_back(int32_t(trackFrames.size()));
        frameFirstX.emplace_back();
        for (tVertexStreams* frame : trackFrames)
        {
            // Reads the first vertex without a check, so the files loaded through this class need
            // positions and at least one vertex in each frame.
            frameFirstX.back().push_back(frame->GetPositions(0)->GetElements()[0].x);
            // BmodRequestTest looks up requests by the address of the buffers in these copies, so
            // copying the streams must refer to the same buffers and not duplicate them.
            this->frames.push_back(*frame);
        }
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
    // Saving under the default name again replaces the file before, which the tests with many
    // cases rely on. A test that needs two files at a time names them apart. The check is an
    // EXPECT because an ASSERT cannot stand in a function that returns a value.
    std::string SaveBytes(const std::vector<uint8_t>& bytes, const std::string& name = "MODEL.BMOD")
    {
        const std::string path = m_Folder.GetPath() + "/" + name;
        EXPECT_TRUE(BmodWriter::SaveFile(path, bytes));
        return path;
    }
    // Exceptions of the loader pass through to the caller. Null means that the load answered
    // something that is not a group.
    tRefPtr<cTGroup> Load(const std::string& path, uint32_t flags = 0)
    {
        tRefPtr<cTObject> loaded = m_Loader.Load(cString(path.c_str()), flags);
        return tRefPtr<cTGroup>(dynamic_cast<cTGroup*>(loaded.Get()));
    }
    // Refused as a broken file, leaving no object behind.
    void ExpectBroken(const std::string& path, const std::string& what)
    {
        // The count is compared with the one just before the load and not with a fixed number, so
        // a caller may still hold groups loaded earlier, as long as it does not release them in
        // between.
        const int32_t objects = Manager().GetObjectCount();
        EXPECT_TRUE(QvTest::ThrowsException<cException>([&] { Load(path); }, "Simple Exception",
                                                        "Error in reading Chunk file!"))
            << what;
        EXPECT_EQ(Manager().GetObjectCount(), objects) << what;
    }
    // The first model of that name, or null. The loader stores names in upper case, so a node
    // written as "Pair" is asked for as "PAIR".
    static cTModel* FindModel(cTGroup& group, const char* name)
    {
        for (int32_t i = 0; i < group.GetModels().GetCount(); ++i)
            if (group.GetModels()[i].Get()->GetName() == name)
                return group.GetModels()[i].Get();
        return nullptr;
    }
    // The positions of the model of that name in the file, which must hold count vertices; null, with the
    // failure reported, otherwise. The group keeps what was loaded.
    cTPositionBuffer* LoadPositions(const std::string& path, const char* name, uint32_t count,
                                    tRefPtr<cTGroup>& group, const std::string& what)
    {
        // The group goes to the caller's reference because the answer is a bare pointer into it;
        // with a local reference the buffer could die on return.
        group = Load(path);
        cTModel* model = group ? FindModel(*group, name) : nullptr;
        cTPositionBuffer* positions = model != nullptr ? model->m_Streams.GetPositions(0) : nullptr;
        // The exact count is part of the answer's promise: callers index the buffer up to count
        // without looking again.
        if (positions != nullptr && positions->GetCount() == int32_t(count))
            return positions;
        ADD_FAILURE() << what << ": no model " << name << " of " << count << " positions";
        return nullptr;
    }

    Platform::TemporaryDirectory m_Folder;
    // One loader for the whole test. Its records pile up over the loads in their order, so a test
    // that loads twice finds both loads in them.
    cSeamLoader m_Loader;
};

TEST(BmodFormat, VertexFormatStridesAndInfluences)
{
    struct Case
    {
        uint32_t format;
        // Offsets are in bytes from the start of the vertex, and -1 marks an element the format
        // does not have.
        int32_t stride, blendWords, influences, normal, diffuse, texSet0;
    };
    // Worked for 0x114C: 12 bytes of position and four blend words of 16 bytes put the diffuse
    // colour at 28 and the texture set at 32, and its two floats end the vertex at 40. 0x0006 has
    // a blend word but no bone numbers, hence one blend word and no influence.
    const Case kCases[] = {
        {0x0112, 32, 0, 0, 12, -1, 24},
        {0x114C, 40, 4, 4, -1, 28, 32},
        {0x0006, 16, 1, 0, -1, -1, -1},
        {0x100E, 32, 5, 5, -1, -1, -1},
        {0x30112, 28, 0, 0, 12, -1, 24},  // one texture set of one float (size code 3)
        {0x01F2, 44, 0, 0, 12, 28, 36},  // normal, point size, diffuse, specular
        {0x0F02, 132, 0, 0, -1, -1, 12}, // fifteen sets of two floats
        // Sets 0 to 6 of two floats, set 7 of one (code 3 in the top bits), set 8 with no code: two.
        {0xC0000902, 80, 0, 0, -1, -1, 12},
    };
    for (const Case& c : kCases)
    {
        Bmod::tVertexLayout layout;
        Bmod::DecodeVertexFormat(c.format, layout);
        EXPECT_EQ(layout.stride, c.stride) << std::hex << c.format;
        // The writer works out the stride by itself. If the two disagreed, a written file would be
        // read with its vertices shifted.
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
    // The prefix runs through the last '/', with a backslash before it kept. It is empty when
    // there is no '/', when the only one is the first character, and when the file name holds a
    // '#'.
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
        // The group takes the path exactly as it was handed over, unlike the names of models,
        // materials and textures, which are stored in upper case.
        EXPECT_EQ(group->GetName(), path.c_str());
        cTModel* model = FindModel(*group, "BOX");
        ASSERT_NE(model, nullptr);
        // The same node is written in each version. Where the record has no visibility word the 0
        // has no place in the file, and the model must come out shown.
        EXPECT_EQ(model->GetRenderFlags() & kModelHidden, version >= Bmod::kVersionVisibility ? 1u : 0u);
        ASSERT_EQ(model->m_Streams.positions.GetCount(), 1);
        EXPECT_EQ(model->m_Streams.GetPositions(0)->GetCount(), 8);
        EXPECT_EQ(model->m_Streams.GetNormals(0)->GetElements()[7].x, 1.0f);
        EXPECT_EQ(model->m_Streams.GetTexCoords(0)->GetElements()[1].x, 1.0f);
        ASSERT_TRUE(model->m_Triangles);
        EXPECT_EQ(model->m_Triangles->GetCount(), 12);
        // The box has 36 indices, which make 12 triangles, and after a load all of them are
        // active.
        EXPECT_EQ(model->m_Triangles->m_ActiveCount, 12);
        EXPECT_EQ(model->m_Triangles->GetElements()[1].vertex[2], 2);
        ASSERT_TRUE(model->m_TriangleSets);
        EXPECT_EQ(model->m_TriangleSets->m_Spans.vertexCount, 8);
        ASSERT_EQ(model->m_Materials.GetCount(), 1);
        cTMaterial* material = model->m_Materials[0];
        EXPECT_EQ(material->GetName(), "BOXSKIN");
        EXPECT_EQ(material->m_Flags, 4u | 16u); // shading 2, second word non-zero
        EXPECT_EQ(material->m_SpecularPower, 0.25f);
        ASSERT_TRUE(material->m_Textures[0]);
        // The stored name is the model's folder and the texture's name with its extension cut but
        // the dot kept, all in upper case: "box.tga" gives "BOX." after the prefix. The folder is
        // converted too, since a temporary path may hold small letters.
        cString texture = cBMODLoader::GetDirectoryPrefix(path.c_str()) + "BOX.";
        texture.MakeUpper();
        EXPECT_EQ(material->m_Textures[0]->GetName(), texture);
        EXPECT_TRUE(model->m_SecondReference); // the edge list
    }
}

TEST_F(BmodLoaderTest, TextureNamesAndMaterialFlags)
{
    tFile file = BmodWriter::MakeTexturedBox();
    // The cases differ in their dots: the first two are equal up to the dot, the third must be cut
    // at its last dot only, and the fourth has none.
    file.textures = {"tank.tga", "tank.dds", "a.b.c.tga", "noext"};
    BmodWriter::tMaterial plain;
    plain.name = "Plain";
    plain.shading = 1;
    plain.secondWord = 0;
    // Each pair is a texture number and a slot. Slot 3 is named twice, first with texture 1 and
    // then with texture 2.
    plain.maps = {{0, 2}, {1, 4}, {1, 3}, {2, 3}, {3, 10}};
    BmodWriter::tMaterial glass;
    // The bracketed ending is no part of the stored name, which comes out as GLASS.
    glass.name = "Glass[xZ]";
    file.materials = {plain, glass};
    // Two sections split the 36 indices at 18, one for each material, over the same 8 vertices.
    // The first number is the material, and the ends are one past the last vertex and index.
    file.nodes[0].mesh.levels[0].sections = {{0, 0, 8, 0, 18}, {1, 0, 8, 18, 36}};
    tRefPtr<cTGroup> group = Load(Save(file, "UNITS_TANK.BMOD"), 0);
    ASSERT_TRUE(group);
    cTModel* model = FindModel(*group, "BOX");
    ASSERT_EQ(model->m_Materials.GetCount(), 2);
    cTMaterial* first = model->m_Materials[0];
    cTMaterial* second = model->m_Materials[1];
    EXPECT_EQ(first->GetName(), "PLAIN");
    // Shading 1 with a second word of 0 gives the flags 1 and 2; the second material, left at the
    // writer's defaults, gets 4 and 16 as the box does.
    EXPECT_EQ(first->m_Flags, 1u | 2u);
    // The prefix depends on the folder alone, so the folder with a closing slash gives the same
    // one as the file's full path.
    cString prefix = cBMODLoader::GetDirectoryPrefix((m_Folder.GetPath() + "/").c_str());
    prefix.MakeUpper();
    // The last map naming a slot wins; tank.tga and tank.dds are one texture.
    EXPECT_EQ(first->m_Textures[3]->GetName(), prefix + "A.B.C.");
    // A name without a dot leaves nothing to put after the prefix.
    EXPECT_EQ(first->m_Textures[10]->GetName(), prefix);
    EXPECT_EQ(second->GetName(), "GLASS");
    EXPECT_EQ(second->m_Flags, 4u | 16u);
    ASSERT_TRUE(first->m_Textures[2]);
    EXPECT_EQ(first->m_Textures[2]->GetName(), prefix + "TANK.");
    // The same object, not just an equal name: the two file names differ in their extension only
    // and must not make two textures.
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
    // Of the three halo models only PLANETHALO reaches the glow seam. PLANETHALO2 is loaded
    // hidden, and PLANETHALO3 stays shown with no flag set.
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
    tFile figure = BmodWriter::MakeSkinnedFigure();
    // The alpha byte of the last vertex's colour (offset 32 of 44) below 0xFF makes the colours translucent.
    figure.nodes[1].mesh.blocks[0].vertices[5 * 44 + 35] = 0x80;
    tRefPtr<cTGroup> group = Load(Save(figure));
    ASSERT_TRUE(group);
    ASSERT_EQ(m_Loader.skins.size(), 1u);
    // The third entry names the skinned model itself, no bone: dropped.
    ASSERT_EQ(m_Loader.skins[0].size(), 2u);
    EXPECT_EQ(m_Loader.skins[0][1].boneIndex, 1);
    EXPECT_EQ(m_Loader.skins[0][1].matrix.m[14], -1.0f);
    ASSERT_TRUE(m_Loader.influences);
    // One row for each of the six vertices, in their order.
    ASSERT_EQ(m_Loader.influences->GetCount(), 6);
    // The middle row: half of each bone, no third.
    const tInfluence& influence = m_Loader.influences->GetElements()[2];
    EXPECT_EQ(influence.weight[0], 0.5f);
    EXPECT_EQ(influence.weight[1], 0.5f);
    EXPECT_EQ(influence.weight[2], 0.0f);
    EXPECT_EQ(influence.bone[0], 0);
    EXPECT_EQ(influence.bone[1], 1);
    EXPECT_EQ(influence.bone[2], kUnusedBone);
    cTModel* body = FindModel(*group, "BODY");
    // A single vertex with an alpha below 0xFF is enough to mark the whole buffer.
    EXPECT_EQ(body->m_Streams.GetColors(0)->m_Translucent, 1u);
    EXPECT_EQ(body->m_Streams.GetNormals(0)->GetElements()[4].y, -1.0f);
    // Keys 0, 400, 500 kept; 100 lies closer than 300 to 0.
    ASSERT_EQ(m_Loader.keyframes.size(), 1u);
    EXPECT_EQ(m_Loader.keyframes[0].first->GetName(), "BIP01 ARM");
    const tBmodTrack& track = m_Loader.keyframes[0].second.at(0);
    // The spacing does not cost the track its end: 500 is kept although 400 lies only 100 before
    // it, so the keys still span the section's length of 500.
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
    // An index one past the end and a negative one both answer null, so a caller may ask without
    // checking the range first.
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
    // The model starts with the sections of level 0, the very object handed over in the list and
    // not a copy.
    EXPECT_EQ(model->m_TriangleSets.Get(), m_Loader.levels[0][0].sections.Get());
    EXPECT_EQ(m_Loader.levels[0][1].sections->GetElements()[0].triangleCount, 8u);
    EXPECT_TRUE(m_Loader.levels[0][1].edges);

    // An '&' in the file name switches the levels off. The bytes are the same as before, yet no
    // second list arrives, so the record still has the one entry of the first load.
    const std::string unlevelled = Save(BmodWriter::MakeLevelsOfDetail(), "A&B.BMOD");
    ASSERT_TRUE(Load(unlevelled));
    EXPECT_EQ(m_Loader.levels.size(), 1u);
}

TEST_F(BmodLoaderTest, VertexAnimationFramesAndTheShownBlock)
{
    tFile file = BmodWriter::MakeTexturedBox();
    BmodWriter::tMesh& mesh = file.nodes[0].mesh;
    // Three frames in which all eight vertices have the frame's scale as their x, so the first x
    // alone tells which frame is shown. The eight floats are position, normal and texture
    // coordinates, 32 bytes as in the box's own format.
    for (float scale : {2.0f, 3.0f, 4.0f})
    {
        BmodWriter::tVertexBlock block = mesh.blocks[0];
        block.tag = "VERA";
        // The copied block keeps its format and vertex count, so exactly eight vertices must be
        // written back in place of the old bytes.
        block.vertices.clear();
        for (int v = 0; v < 8; ++v)
            for (float f : {scale, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f})
                block.Float(f);
        mesh.blocks.push_back(block);
    }
    tRefPtr<cTGroup> group = Load(Save(file));
    ASSERT_EQ(m_Loader.frameCounts, std::vector<int32_t>{3});
    // The model shows the first frame and not the mesh's own block: x is 2, the smallest scale.
    EXPECT_EQ(FindModel(*group, "BOX")->m_Streams.GetPositions(0)->GetElements()[0].x, 2.0f);
}

TEST_F(BmodLoaderTest, TheExtensionsAreMadeForReal)
{
    // A plain loader, because the fixture's own keeps the data to itself and would leave the
    // models without these extensions.
    cBMODLoader loader;
    tRefPtr<cTObject> figure = loader.Load(Save(BmodWriter::MakeSkinnedFigure()).c_str(), 0);
    cTGroup& group = *dynamic_cast<cTGroup*>(figure.Get());
    auto* skin = dynamic_cast<cTSkinExtension*>(
        FindModel(group, "BODY")->GetExtension(cTSkinExtension::GetClassDescriptor()).Get());
    ASSERT_NE(skin, nullptr);
    // Two records for three entries in the file, as the one that names the skinned model is
    // dropped here too.
    EXPECT_EQ(skin->m_BoneRecords.GetCount(), 2);
    EXPECT_TRUE(skin->m_Influences);
    cTNode* root = group.GetChildren()[0];
    EXPECT_NE(dynamic_cast<cTBone*>(root), nullptr);
    auto* keys = dynamic_cast<cTKeyframeExtension*>(
        root->GetChildren()[0]->GetExtension(cTKeyframeExtension::GetClassDescriptor()).Get());
    ASSERT_NE(keys, nullptr);
    // One track for each animation section, in the same order, which lets a track find its section
    // by its number.
    ASSERT_EQ(keys->GetTrackCount(), 2);
    EXPECT_EQ(keys->GetTrack(0)->m_PositionKeys.Keys.GetCount(), 3);
    // A node without keys of its own gets no extension, even when its child has one.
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
    // The copy keeps the order of the children, so the arm is found by the same steps as in the
    // original.
    cTNode* copiedArm = copiedGroup->GetChildren()[0]->GetChildren()[0];
    tRefPtr<cTExtension> copiedKeys = copiedArm->GetExtension(cTKeyframeExtension::GetClassDescriptor());
    ASSERT_TRUE(copiedKeys);
    EXPECT_STREQ(copiedKeys->GetInfoText().GetText(), kInfo);

    tRefPtr<cTObject> tower = loader.Load(Save(BmodWriter::MakeLevelsOfDetail()).c_str(), 0);
    auto* lod = dynamic_cast<cTLODExtension*>(FindModel(*dynamic_cast<cTGroup*>(tower.Get()), "TOWER")
                                                   ->GetExtension(cTLODExtension::GetClassDescriptor())
                                                   .Get());
    ASSERT_NE(lod, nullptr);
    // The extension counts level 0, the one shown at first, among its three levels.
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
        // Each edit starts from a fresh textured box, which loads when left alone, so the refusal
        // is down to the edit. The last case replaces the whole file, as the box has no bones.
        Edit edit;
        std::string message;
    };
    // Most values lie one step outside what is accepted: vertex 8 of 8, triangle 12 of 12, slot 11
    // where 10 still works, versions on either side of the range. For the rotation it is enough to
    // clear the fourth number, the other three being 0 already. The bone case shortens the list to
    // one bone while vertices still name bone 1.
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
        // Searching from position 0 only makes rfind a test for the beginning. The rotation's
        // message is followed by the folder and then the whole path, so "D/M.BMOD" ends it with
        // "D/D/M.BMOD".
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
    // A copy of the good file with four bytes overwritten, lowest byte first as in the format, so
    // each case has a single wrong word.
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
    // With another tag the file is no model at all, which has a message of its own that names the
    // path; the broken ones share one message without it.
    std::vector<uint8_t> notModel = good;
    notModel[0] = 'X';
    const std::string path = SaveBytes(notModel, "NOT.BMOD");
    EXPECT_TRUE(QvTest::ThrowsException<cException>([&] { Load(path); }, "Simple Exception",
                                                    "This is not a BMOD file: " + path));
}

TEST_F(BmodLoaderTest, SameModelTwiceThroughTheFileLoaderIsReadOnce)
{
    // The test asks through g_FileLoader from here on, which keeps a cache, where m_Loader.Load
    // reads the file each time.
    g_Engine->SetLoader(cTFileLoader::kTypeName);
    const std::string path = Save(BmodWriter::MakeTexturedBox());
    tRefPtr<cTObject> first = g_FileLoader->LoadFile(path.c_str(), 0);
    ASSERT_TRUE(first);
    // Gone from the disk: the second must come from the cache.
    EXPECT_EQ(RemoveFile(path.c_str()), 0);
    tRefPtr<cTObject> second = g_FileLoader->LoadFile(path.c_str(), 0);
    ASSERT_TRUE(second);
    EXPECT_NE(first.Get(), second.Get());
    // Both answers are copies, the first one too: the cache keeps the tree that was read, so what
    // a caller does to its own does not reach the next load.
    EXPECT_EQ(first->GetCloneGeneration(), 1);
    EXPECT_EQ(second->GetCloneGeneration(), 1);
    EXPECT_EQ(g_FileLoader->GetCacheCount(), 1);
}

// The sample models of the program's data are what the writer makes today, and they load.
TEST_F(BmodLoaderTest, SampleModelsOfTheDataMatchTheWriter)
{
    // The repository's root, from this folder's test data path.
    const std::string testData = QV_TEST_DATA_DIR;
    // Cuts the path at this folder and goes on from the root: "/src/Libs/Scene/tests/data" gives
    // "/src/data/Models/". The last occurrence is taken, so a root whose own path holds the same
    // words still works.
    const std::string folder = testData.substr(0, testData.rfind("Libs/Scene/tests/data")) + "data/Models/";
    // Each stored file beside the writer's call that must give the same bytes. A new sample needs
    // a row here to be checked.
    const std::pair<const char*, tFile> kSamples[] = {
        {"Box.bmod", BmodWriter::MakeTexturedBox()},
        {"Figure.bmod", BmodWriter::MakeSkinnedFigure()},
        {"Tower.bmod", BmodWriter::MakeTower()},
        {"Halo.bmod", BmodWriter::MakeGlow()},
        {"Marker.bmod", BmodWriter::MakeHiddenMarker()},
        {"Tank.bmod", BmodWriter::MakeTank()},
        {"Flag.bmod", BmodWriter::MakeFlag()},
        {"Debris.bmod", BmodWriter::MakeDebris()},
        {"Icon.bmod", BmodWriter::MakeIcon()},
        {"Plane.bmod", BmodWriter::MakePlane()},
        {"TowTruck.bmod", BmodWriter::MakeTowTruck()},
        {"FieldGun.bmod", BmodWriter::MakeFieldGun()},
        {"Pine.bmod", BmodWriter::MakePine()},
        {"Truck.bmod", BmodWriter::MakeTruck()},
        {"Gun.bmod", BmodWriter::MakeGun()},
        {"Sandbags.bmod", BmodWriter::MakeSandbags()},
        {"House.bmod", BmodWriter::MakeHouse()},
        {"Tree.bmod", BmodWriter::MakeTree()},
    };
    cBMODLoader real;
    for (const auto& [name, file] : kSamples)
    {
        SCOPED_TRACE(name);
        cFile stored((folder + name).c_str(), cFile::kAccessRead);
        // A negative size would become a huge length once unsigned. Clamped to 0 it leaves an
        // empty vector, which the comparison with the writer's bytes then reports.
        std::vector<uint8_t> bytes(size_t(std::max(stored.GetSize(), 0)));
        ASSERT_EQ(stored.Read(bytes.data(), int32_t(bytes.size())), int32_t(bytes.size()));
        // The comparison is byte for byte, so a change to the writer that alters its output fails
        // here until the stored files are made again with the script.
        EXPECT_EQ(bytes, BmodWriter::Write(file)) << "run scripts/make-sample-models.sh";
        EXPECT_TRUE(real.Load((folder + name).c_str(), 0));
    }
}

// The support icons over healed soldiers and repaired vehicles, where the heal and repair templates look for
// them, are what the writer makes, and they load with their own textures beside them.
TEST_F(BmodLoaderTest, SupportIconModelsOfTheDataMatchTheWriter)
{
    const std::string testData = QV_TEST_DATA_DIR;
    // These models stand in another folder than the samples, so they are listed and checked apart
    // from them.
    const std::string folder = testData.substr(0, testData.rfind("Libs/Scene/tests/data")) + "data/gfx/objects/system/";
    const std::pair<const char*, tFile> kIcons[] = {
        {"red_cross.bmod", BmodWriter::MakeRedCross()},
        {"wrench.bmod", BmodWriter::MakeWrench()},
    };
    cBMODLoader real;
    for (const auto& [name, file] : kIcons)
    {
        SCOPED_TRACE(name);
        cFile stored((folder + name).c_str(), cFile::kAccessRead);
        std::vector<uint8_t> bytes(size_t(std::max(stored.GetSize(), 0)));
        ASSERT_EQ(stored.Read(bytes.data(), int32_t(bytes.size())), int32_t(bytes.size()));
        EXPECT_EQ(bytes, BmodWriter::Write(file)) << "run scripts/make-sample-models.sh";
        EXPECT_TRUE(real.Load((folder + name).c_str(), 0));
        // The textures are opened in the model's own folder, under the names the writer's file
        // lists. The size must pass 18 bytes, so an empty or nearly empty file fails as well.
        for (const std::string& texture : file.textures)
            EXPECT_TRUE(cFile((folder + texture).c_str(), cFile::kAccessRead).GetSize() > 18) << texture;
    }
}

// Deterministic mutations of writer-made files: each load either succeeds or throws the loader's
// exception, and a refused load leaves no object behind.
TEST_F(BmodLoaderTest, MutatedFilesNeverCrashOrLeak)
{
    // Plain, skinned, levelled and glow files, the last in the oldest version, so that the changes
    // reach different chunks. With 200 rounds each this makes 800 loads.
    const std::vector<std::vector<uint8_t>> sources = {
        BmodWriter::Write(BmodWriter::MakeTexturedBox()), BmodWriter::Write(BmodWriter::MakeSkinnedFigure()),
        BmodWriter::Write(BmodWriter::MakeLevelsOfDetail()), BmodWriter::Write(BmodWriter::MakeGlow(0x0001000A))};
    // A fixed seed gives the same files in each run, so a failure can be repeated. The arithmetic
    // is unsigned and wraps by definition.
    uint32_t seed = 12345;
    auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    int refused = 0;
    cBMODLoader real; // with the extensions made for real
    for (const std::vector<uint8_t>& source : sources)
        for (int round = 0; round < 200; ++round)
        {
            std::vector<uint8_t> bytes = source;
            const int edits = 1 + int(next() % 3);
            // A cut may leave 8 bytes or fewer; stopping then keeps the remainder below from
            // dividing by zero.
            for (int e = 0; e < edits && bytes.size() > 8; ++e)
            {
                // The first 8 bytes, tag and file size, are left alone, so a changed file is still
                // taken for a model and the changes reach the deeper checks.
                const size_t at = 8 + next() % (bytes.size() - 8);
                switch (next() % 3)
                {
                // The high byte of the generator is used, since the low bits of such a sequence
                // repeat after a few steps.
                case 0: bytes[at] = uint8_t(next() >> 24); break;
                case 1: bytes[at] ^= uint8_t(1u << (next() % 8)); break;
                // A cut does not correct the size words in front of it, so they promise more than
                // the file holds.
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
                // The loader throws a pointer, so the catcher owns the exception and deletes it.
                // Anything else thrown is not caught here and fails the test.
                ++refused;
                delete error;
            }
            // This holds for accepted files too: the answer of Load is not kept, so its objects
            // are gone by the time the count is taken.
            EXPECT_EQ(Manager().GetObjectCount(), objects);
        }
    // Guards the test itself: if no file were refused, the changes would not have reached a check.
    EXPECT_GT(refused, 0);
}
// A model file built field by field from the format's description, without the project's writer,
// so that the two cannot share a misreading.
class cHandFile
{
public:
    // Each writer appends at the end and returns the file, so a chain of calls reads in the order
    // of the fields. The wider ones are built from this one, lowest byte first, whatever the
    // machine's own order.
    cHandFile& U8(uint8_t value)
    {
        m_Bytes.push_back(value);
        return *this;
    }
    cHandFile& U16(uint16_t value) { return U8(uint8_t(value)).U8(uint8_t(value >> 8)); }
    cHandFile& U32(uint32_t value) { return U16(uint16_t(value)).U16(uint16_t(value >> 16)); }
    // The bits are written unchanged, so a negative zero and a value that is not a number reach
    // the file as they are; the tests of the bounding box need both.
    cHandFile& F32(float value) { return U32(std::bit_cast<uint32_t>(value)); }
    // The length comes first and no zero ends the text: "Arm" takes 4 + 3 = 7 bytes.
    cHandFile& Text(const std::string& text)
    {
        U32(uint32_t(text.size()));
        m_Bytes.insert(m_Bytes.end(), text.begin(), text.end());
        return *this;
    }
    // Tag, the size of the whole chunk with its frame, then what the body writes.
    cHandFile& Chunk(const char* tag, const std::function<void(cHandFile&)>& body)
    {
        // The size is known only after the body has run, so 0 is written first and replaced
        // afterwards. The place is kept as an index because the vector may move while it grows,
        // and chunks within the body do the same with their own start. An empty body gives a size
        // of 8.
        const size_t start = m_Bytes.size();
        m_Bytes.insert(m_Bytes.end(), tag, tag + 4);
        U32(0);
        body(*this);
        const uint32_t size = uint32_t(m_Bytes.size() - start);
        for (size_t i = 0; i < 4; ++i)
            m_Bytes[start + 4 + i] = uint8_t(size >> (8 * i));
        return *this;
    }
    // A node record at the origin, unrotated, of scale 1; the version decides the optional words.
    cHandFile& NodeRecord(uint32_t version, const std::string& name)
    {
        // In the oldest version a one-letter name makes 4 + 5 + 56 = 65 bytes. The optional words
        // add 8 bytes from 0x0001000C on and 4 from 0x0001000B on.
        U32(0).Text(name);
        if (version >= 0x0001000C)
            U32(0).U32(0);
        for (float f : {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f})
            F32(f);
        if (version >= 0x0001000B)
            U32(1);
        return *this;
    }
    cHandFile& Node(const char* tag, uint32_t version, const std::string& name,
                    const std::function<void(cHandFile&)>& children)
    {
        // Meshes and child nodes follow the record inside the same chunk, so its size covers the
        // whole branch below the node.
        return Chunk(tag, [&](cHandFile& b) {
            b.NodeRecord(version, name);
            children(b);
        });
    }
    cHandFile& Mesh(const char* tag, const std::function<void(cHandFile&)>& chunks)
    {
        return Chunk(tag, [&](cHandFile& b) {
            b.U32(0).U32(0).U32(0);
            chunks(b);
        });
    }
    // Vertices of positions only (format 0x002, 12 bytes each); vertex i has x = firstX + i. The newest
    // version ends the block with a float list.
    cHandFile& Positions(const char* tag, uint32_t version, uint32_t count, float firstX)
    {
        return Chunk(tag, [&](cHandFile& b) {
            b.U32(count).U32(0x002).U32(0);
            for (uint32_t i = 0; i < count; ++i)
                b.F32(firstX + float(i)).F32(0.0f).F32(0.0f);
            // The list is a count and that many floats. They belong to the block's size, so a
            // reader that left them unread would not end where the chunk does.
            if (version >= 0x0001000D)
                b.U32(2).F32(7.0f).F32(8.0f);
        });
    }
    cHandFile& Indices(const std::vector<uint16_t>& indices)
    {
        return Chunk("ISTR", [&](cHandFile& b) {
            // The count is of indices and not of triangles, and it need not be a multiple of
            // three.
            b.U32(uint32_t(indices.size()));
            for (uint16_t index : indices)
                b.U16(index);
        });
    }
    // "FACE" of one level with one section of material 0 over the vertices and indices given.
    cHandFile& OneSection(uint32_t endVertex, uint32_t endIndex)
    {
        return Chunk("FACE", [&](cHandFile& b) {
            b.U32(1).Chunk("LODP", [&](cHandFile& l) {
                // The ends are one past the last: OneSection(3, 6) covers vertices 0 to 2 and the
                // first six indices, two triangles.
                l.F32(0.0f).U32(1).Chunk("FSEC", [&](cHandFile& f) {
                    f.U8(0).U8(0).U32(0).U32(endVertex).U32(0).U32(0).U32(0).U32(endIndex);
                });
            });
        });
    }
    // A material without maps.
    cHandFile& Material(const std::string& name)
    {
        return Chunk("MATE", [&](cHandFile& b) {
            b.U32(0).Text(name).U32(0).U32(0).U32(0).U32(0).U32(2).U32(0).U32(0).U32(1);
            for (int i = 0; i < 17; ++i)
                b.F32(0.0f);
        });
    }

    // Open to the tests, since DummyChain appends tags and ready-made records that the chained
    // calls would not write that way.
    std::vector<uint8_t> m_Bytes;
};

// "OMOD", the size of the whole file, the version, then the top-level chunks.
std::vector<uint8_t> HandModelFile(uint32_t version, const std::function<void(cHandFile&)>& chunks)
{
    cHandFile file;
    // The file itself is framed as one chunk, so its size word is filled in once everything inside
    // has been written.
    file.Chunk("OMOD", [&](cHandFile& b) {
        b.U32(version);
        chunks(b);
    });
    return file.m_Bytes;
}

// The two ends of the accepted versions, written as numbers and not taken from Bmod, so a change
// of its constants does not silently change these files.
constexpr uint32_t kOldest = 0x0001000A;
constexpr uint32_t kNewest = 0x0001000D;

TEST_F(BmodLoaderTest, HandWrittenModelOfTwoMeshesShowsTheSecond)
{
    const std::string path = SaveBytes(HandModelFile(kOldest, [](cHandFile& f) {
        f.Node("OBJA", kOldest, "Pair", [](cHandFile& n) {
            n.Mesh("MESH", [](cHandFile& m) { m.Positions("VERT", kOldest, 3, 0.0f).Indices({0, 1, 2}); });
            n.Mesh("MESH", [](cHandFile& m) { m.Positions("VERT", kOldest, 4, 10.0f).Indices({0, 1, 2, 2, 3, 0}); });
        });
    }));
    tRefPtr<cTGroup> group = Load(path);
    ASSERT_TRUE(group);
    cTModel* model = FindModel(*group, "PAIR");
    ASSERT_NE(model, nullptr);
    // Vertices and triangles both come from the second mesh: four positions with x from 10 to 13,
    // and six indices for two triangles. Nothing of the first mesh is added to them.
    EXPECT_EQ(model->m_Streams.GetPositions(0)->GetCount(), 4);
    EXPECT_EQ(model->m_Streams.GetPositions(0)->GetElements()[3].x, 13.0f);
    EXPECT_EQ(model->m_Triangles->GetCount(), 2);
}

// Every mesh's indices must fit its own vertices, and what a model shows from several meshes must fit
// together, frames of its vertex tracks included.
TEST_F(BmodLoaderTest, HandWrittenMeshesWhoseIndicesPassTheirVerticesAreRefused)
{
    using Meshes = std::function<void(cHandFile&)>;
    const std::pair<const char*, Meshes> kCases[] = {
        {"own indices past own vertices, a larger mesh after",
         [](cHandFile& n) {
             n.Mesh("MESH", [](cHandFile& m) {
                 // Index 999 would fit the 1000 vertices of the mesh that follows, so the check
                 // must be made against this mesh's own three, before the next one takes its
                 // place.
                 m.Positions("VERT", kOldest, 3, 0.0f).Positions("VERA", kOldest, 3, 0.0f).Indices({0, 1, 999});
             });
             n.Mesh("MESH", [](cHandFile& m) { m.Positions("VERT", kOldest, 1000, 0.0f); });
         }},
        {"indices of one mesh, fewer vertices of the next",
         [](cHandFile& n) {
             // Each mesh is sound by itself, but the second brings no indices, so the first one's
             // would stay and their 3 would point past the three new vertices.
             n.Mesh("MESH", [](cHandFile& m) { m.Positions("VERT", kOldest, 4, 0.0f).Indices({0, 1, 3}); });
             n.Mesh("MESH", [](cHandFile& m) { m.Positions("VERT", kOldest, 3, 0.0f); });
         }},
        {"frames of one mesh shorter than the vertices of the next",
         [](cHandFile& n) {
             // The frame holds three vertices while the second mesh's indices need four. Showing
             // that frame would read past its end, although the resting mesh fits.
             n.Mesh("MESH", [](cHandFile& m) {
                 m.Positions("VERT", kOldest, 3, 0.0f).Positions("VERA", kOldest, 3, 0.0f);
             });
             n.Mesh("MESH", [](cHandFile& m) { m.Positions("VERT", kOldest, 4, 0.0f).Indices({0, 1, 3}); });
         }},
        {"a frame before its own mesh's VERA",
         [](cHandFile& n) {
             n.Mesh("MESH", [](cHandFile& m) {
                 m.Positions("VERT", kOldest, 3, 0.0f).Positions("VERA", kOldest, 3, 0.0f);
             });
             // A further block counts as a frame only after a VERA block of the same mesh; the one
             // in the first mesh must not open the way for this one.
             n.Mesh("MESH", [](cHandFile& m) {
                 m.Positions("VERT", kOldest, 3, 0.0f).Positions("VERT", kOldest, 3, 0.0f);
             });
         }},
        {"sections of one mesh, fewer triangles of the next",
         [](cHandFile& n) {
             // The section ends at index 6, and the mesh after it leaves the model with three
             // indices.
             n.Mesh("MESH", [](cHandFile& m) {
                 m.Positions("VERT", kOldest, 3, 0.0f).Indices({0, 1, 2, 2, 1, 0}).OneSection(3, 6);
             });
             n.Mesh("MESH", [](cHandFile& m) { m.Positions("VERT", kOldest, 3, 0.0f).Indices({0, 1, 2}); });
         }},
        {"indices without vertices of their own",
         [](cHandFile& n) {
             // The indices would fit the vertices of the mesh before, yet a mesh must bring the
             // vertices its indices are checked against.
             n.Mesh("MESH", [](cHandFile& m) { m.Positions("VERT", kOldest, 3, 0.0f); });
             n.Mesh("MESH", [](cHandFile& m) { m.Indices({0, 1, 2}); });
         }},
    };
    for (const auto& [what, caseMeshes] : kCases)
    {
        const auto& meshes = caseMeshes; // clang 14 cannot capture a structured binding
        const std::string path = SaveBytes(HandModelFile(kOldest, [&](cHandFile& f) {
            // OneSection refers to material 0. Without this one, that case would be refused for
            // its material and not for its triangles.
            f.Material("M");
            f.Node("OBJA", kOldest, "Pair", meshes);
        }));
        ExpectBroken(path, what);
    }
}

// A long index stream keeps every index of its whole triangles, and its largest counts wherever it stands:
// first, on either side of a block of 32 running maxima, in the last few. An index past the last whole
// triangle is neither stored nor checked.
TEST_F(BmodLoaderTest, HandWrittenLongIndexStreamsKeepEveryIndexAndFindTheLargestAnywhere)
{
    // 3 * 6667 indices, so all of them belong to whole triangles. They fill 625 blocks of 32 and
    // leave one over, so the last place is found only by the code that handles the rest. Places
    // 8191 and 8192 are the end of one block and the start of the next.
    constexpr size_t kStored = 20001;
    for (const size_t place : {size_t(0), size_t(8191), size_t(8192), size_t(16384), kStored - 1})
    {
        std::vector<uint16_t> indices(kStored + 1);
        // The filling stops at 998, so the single 999 set below decides: 1000 vertices are just
        // enough, and 999 must be refused.
        for (size_t i = 0; i < kStored; ++i)
            indices[i] = uint16_t(i % 999);
        indices[place] = 999;
        // One index more than whole triangles, with a value above both vertex counts used. The
        // load with 1000 vertices succeeds only if this index is left unchecked.
        indices[kStored] = 5000;
        auto file = [&](uint32_t vertices) {
            return SaveBytes(HandModelFile(kOldest, [&](cHandFile& f) {
                f.Node("OBJA", kOldest, "Long", [&](cHandFile& n) {
                    n.Mesh("MESH",
                           [&](cHandFile& m) { m.Positions("VERT", kOldest, vertices, 0.0f).Indices(indices); });
                });
            }));
        };
        const std::string where = "largest at " + std::to_string(place);
        tRefPtr<cTGroup> group = Load(file(1000));
        ASSERT_TRUE(group) << where;
        cTModel* model = FindModel(*group, "LONG");
        ASSERT_NE(model, nullptr) << where;
        ASSERT_EQ(model->m_Triangles->GetCount(), int32_t(kStored / 3)) << where;
        const tTriangleIndices* stored = model->m_Triangles->GetElements();
        size_t differing = 0;
        // Differences are counted and reported once, so a fault shows as one message and not as
        // thousands.
        for (size_t i = 0; i < kStored; ++i)
            differing += stored[i / 3].vertex[i % 3] != indices[i] ? 1 : 0;
        EXPECT_EQ(differing, 0u) << where;
        // The same indices with one vertex less. If the search missed the 999 at this place, the
        // file would be accepted.
        ExpectBroken(file(999), where + " of 999 vertices");
    }
}

// Block 0 is the mesh, every later block a frame of the mesh's own track; the model shows block 1.
TEST_F(BmodLoaderTest, HandWrittenVertexAnimationOfVeraBlocks)
{
    const std::string path = SaveBytes(HandModelFile(kNewest, [](cHandFile& f) {
        f.Node("OBJA", kNewest, "Wave", [](cHandFile& n) {
            n.Mesh("AMES", [](cHandFile& m) {
                // The x values start at 0, 10 and 20, a step for each block, so the first x tells
                // which block a recorded frame came from.
                m.Positions("VERT", kNewest, 2, 0.0f).Positions("VERA", kNewest, 2, 10.0f);
                m.Positions("VERA", kNewest, 2, 20.0f).Indices({0, 1, 1});
            });
        });
        // The first block may be the "VERA"; it is not a frame itself.
        f.Node("OBJA", kNewest, "Flag", [](cHandFile& n) {
            n.Mesh("MESH", [](cHandFile& m) {
                // What follows the first block is a frame whatever its tag, here "VERD". The VERA
                // before it is the mesh's own block, so x 30 is missing from the recorded frames
                // and 40 is there.
                m.Positions("VERA", kNewest, 2, 30.0f).Positions("VERD", kNewest, 2, 40.0f);
            });
            // A second animated mesh brings a track of its own.
            n.Mesh("MESH", [](cHandFile& m) {
                m.Positions("VERT", kNewest, 2, 50.0f).Positions("VERA", kNewest, 2, 60.0f);
            });
        });
    }));
    tRefPtr<cTGroup> group = Load(path);
    ASSERT_TRUE(group);
    // Two frames for the first model, then one for each animated mesh of the second: two meshes
    // make two tracks and not one of two frames.
    EXPECT_EQ(m_Loader.frameCounts, (std::vector<int32_t>{2, 1, 1}));
    EXPECT_EQ(m_Loader.frameFirstX, (std::vector<std::vector<float>>{{10.0f, 20.0f}, {40.0f}, {60.0f}}));
    // Vertex 1 of the first frame, 10 + 1, and not the 1 of the resting block.
    EXPECT_EQ(FindModel(*group, "WAVE")->m_Streams.GetPositions(0)->GetElements()[1].x, 11.0f);
    // With two animated meshes the last one is shown, again by its first frame: 60 and not the 50
    // of its own block.
    EXPECT_EQ(FindModel(*group, "FLAG")->m_Streams.GetPositions(0)->GetElements()[0].x, 60.0f);
}

// A chain of dummies, each the only child of the one before.
std::vector<uint8_t> DummyChain(int32_t depth)
{
    cHandFile record;
    record.NodeRecord(kOldest, "D");
    // The record of 65 bytes and the 8 of its tag and size, 73 for each level.
    const uint32_t nodeSize = uint32_t(record.m_Bytes.size()) + 8;
    return HandModelFile(kOldest, [&](cHandFile& f) {
        for (int32_t level = 0; level < depth; ++level)
        {
            f.m_Bytes.insert(f.m_Bytes.end(), {'D', 'U', 'M', 'Y'});
            // Each chunk encloses all deeper ones, so the sizes fall by one node a level: 219, 146
            // and 73 for a depth of three. They are worked out up front in a loop, because nested
            // calls of Chunk would put the test itself 20,000 calls deep.
            f.U32(nodeSize * uint32_t(depth - level));
            f.m_Bytes.insert(f.m_Bytes.end(), record.m_Bytes.begin(), record.m_Bytes.end());
        }
    });
}

TEST_F(BmodLoaderTest, NodesNestedDeeperThanTheLimitAreRefused)
{
    tRefPtr<cTGroup> group = Load(SaveBytes(DummyChain(Bmod::kMaxNodeDepth)));
    ASSERT_TRUE(group);
    // A chain exactly as deep as the limit is accepted, and the group lists each dummy once.
    EXPECT_EQ(group->GetMembers().GetCount(), Bmod::kMaxNodeDepth);
    int32_t depth = 0;
    // Walks from the group down the only child of each node. The group itself is not counted, so
    // the steps equal the number of dummies.
    for (cTNode* node = group.Get(); !node->GetChildren().IsEmpty(); node = node->GetChildren()[0])
        ++depth;
    EXPECT_EQ(depth, Bmod::kMaxNodeDepth);
    group = nullptr;

    // 20,000 levels (1.5 MB) once overflowed the stack.
    for (int32_t levels : {Bmod::kMaxNodeDepth + 1, 20000})
        ExpectBroken(SaveBytes(DummyChain(levels)), std::to_string(levels) + " levels");
}

// Vertices without elements take no bytes, so no chunk size can bound their count.
TEST_F(BmodLoaderTest, VerticesWithoutElementsAreRefusedUnlessThereAreNone)
{
    auto file = [](uint32_t count) {
        return HandModelFile(kOldest, [count](cHandFile& f) {
            f.Node("OBJA", kOldest, "Empty", [count](cHandFile& n) {
                n.Mesh("MESH", [count](cHandFile& m) {
                    // The second word is the format. With 0 a vertex has no bytes, so the chunk
                    // has the same size for each count, and only a count of 0 can be believed. The
                    // two large counts are the greatest signed 32-bit number and the one that
                    // reads as -1.
                    m.Chunk("VERT", [count](cHandFile& v) { v.U32(count).U32(0).U32(0); });
                });
            });
        });
    };
    EXPECT_TRUE(Load(SaveBytes(file(0))));
    for (uint32_t count : {1u, 0x7FFFFFFFu, 0xFFFFFFFFu})
        ExpectBroken(SaveBytes(file(count)), std::to_string(count) + " vertices");
}

// Texture sets past the eighth have no size code in the format word: two floats each.
TEST_F(BmodLoaderTest, HandWrittenVerticesOfNineTextureSets)
{
    const std::string path = SaveBytes(HandModelFile(kOldest, [](cHandFile& f) {
        f.Node("OBJA", kOldest, "Sets", [](cHandFile& n) {
            n.Mesh("MESH", [](cHandFile& m) {
                m.Chunk("VERT", [](cHandFile& v) {
                    // 0x0902 is a position and nine sets, 12 + 9 * 8 = 84 bytes a vertex. The
                    // ninth has no size code, and a wrong guess of its size would shift the second
                    // vertex.
                    v.U32(2).U32(0x0902).U32(0);
                    for (int vertex = 0; vertex < 2; ++vertex)
                    {
                        v.F32(float(vertex)).F32(0.0f).F32(0.0f);
                        for (int set = 0; set < 9; ++set)
                            v.F32(float(100 * vertex + 10 * set)).F32(float(100 * vertex + 10 * set + 1));
                    }
                });
            });
        });
    }));
    tRefPtr<cTGroup> group = Load(path);
    ASSERT_TRUE(group);
    cTModel* model = FindModel(*group, "SETS");
    // Nine sets are read but only the first two become streams; the others count for the stride
    // alone.
    ASSERT_EQ(model->m_Streams.texCoords.GetCount(), 2);
    EXPECT_EQ(model->m_Streams.GetPositions(0)->GetElements()[1].x, 1.0f);
    // Vertex 1, set 1: 100 + 10 for the first float and one more for the second. The values name
    // their place, so a shifted read shows at once.
    EXPECT_EQ(model->m_Streams.GetTexCoords(1)->GetElements()[1].x, 110.0f);
    EXPECT_EQ(model->m_Streams.GetTexCoords(1)->GetElements()[1].y, 111.0f);
}

// The loader reads each file into the buffer of the file before when it is large enough: the bytes
// past the end of a shorter file are the longer one's, and must never be read as its own. A large file
// is read in pieces, its payloads past the buffer: cut inside its vertices or its indices, it is refused
// all the same.
TEST_F(BmodLoaderTest, AFileCutShortAfterTheWholeOneIsStillRefused)
{
    for (const uint32_t vertices : {1000u, 40000u})
    {
        const std::vector<uint8_t> whole = BmodWriter::Write(BmodWriter::MakeGrid(vertices));
        // The whole file goes first, through the same loader, so its bytes are what a careless
        // read past the end of the cut file would find. They would be the very bytes that are
        // missing.
        ASSERT_TRUE(Load(SaveBytes(whole, "WHOLE.BMOD")));
        // Cuts off one byte, a tenth and a half, and last leaves just the 12 bytes of tag, size
        // and version. The size word still states the full length in each case.
        for (const size_t cut : {whole.size() - 1, whole.size() * 9 / 10, whole.size() / 2, size_t(12)})
        {
            const std::vector<uint8_t> part(whole.begin(), whole.begin() + std::ptrdiff_t(cut));
            const std::string what = std::to_string(cut) + " bytes of " + std::to_string(whole.size());
            ExpectBroken(SaveBytes(part, "CUT.BMOD"), what);
        }
        // After the refusals the same loader must take a whole file again, so nothing of a broken
        // read may stay behind in it.
        EXPECT_TRUE(Load(SaveBytes(whole, "AGAIN.BMOD")));
    }
}

// A file larger than the loader reads at once goes in pieces: its vertices, read a piece at a time, keep
// every field bit for bit and the box of AddPoint (a bound in the first piece, another on the last
// vertex, a coordinate that is not a number between), and its indices every value. The common vertex
// and one with a second texture set of three floats, whose streams are written otherwise.
TEST_F(BmodLoaderTest, HandWrittenLargeModelReadInPiecesKeepsEveryFieldIndexAndTheBox)
{
    // The number also stays below 65,536, so that 16-bit indices can reach each vertex.
    constexpr uint32_t kVertices = 40000; // 36 or 48 bytes each: well over a mebibyte
    // Ordinary values are whole numbers from -5000 to 5006, exact as floats, so the two placed at
    // a million either way are sure to be bounds. Vertex 1 lies in the first piece and the last
    // vertex in the last one; the value that is not a number stands halfway.
    auto position = [](uint32_t v, int k) {
        if (v == 1 && k == 0)
            return -1.0e6f;
        if (v == kVertices - 1 && k == 1)
            return 1.0e6f;
        if (v == kVertices / 2 && k == 2)
            return std::numeric_limits<float>::quiet_NaN();
        return float((v * 7919u + uint32_t(k) * 104729u) % 10007u) - 5000.0f;
    };
    // The vertex's number in the low bytes tells the colours apart. One vertex a third of the way
    // in has an alpha of 0x7F, so the translucent mark must come from a look at all the pieces.
    auto color = [](uint32_t v) { return v == kVertices / 3 ? 0x7F000000u : 0xFF000000u | v; };
    // 119,994 indices, or 39,998 triangles. The step of 31 scatters them over the vertices, and
    // the remainder keeps them in range.
    std::vector<uint16_t> indices(3 * (kVertices - 2));
    for (size_t i = 0; i < indices.size(); ++i)
        indices[i] = uint16_t((i * 31) % kVertices);
    // 0x0152 is position, normal, colour and one texture set: 12 + 12 + 4 + 8 = 36 bytes. 0x40252
    // adds a second set of three floats, which makes 48.
    for (const uint32_t format : {0x0152u, 0x40252u})
    {
        const bool secondSet = format == 0x40252u;
        const std::string what = "format " + std::to_string(format);
        const std::string path = SaveBytes(HandModelFile(kNewest, [&](cHandFile& f) {
            f.Node("OBJA", kNewest, "Large", [&](cHandFile& n) {
                n.Mesh("MESH", [&](cHandFile& m) {
                    m.Chunk("VERT", [&](cHandFile& b) {
                        b.U32(kVertices).U32(format).U32(0);
                        for (uint32_t v = 0; v < kVertices; ++v)
                        {
                            b.F32(position(v, 0)).F32(position(v, 1)).F32(position(v, 2));
                            b.F32(float(v)).F32(-float(v)).F32(0.5f).U32(color(v)).F32(float(v) / 4.0f).F32(2.0f);
                            if (secondSet)
                                b.F32(-float(v)).F32(float(v) / 2.0f).F32(7.0f);
                        }
                        // The newest version's float list after the vertices, here empty. Left
                        // out, the block would end before the loader is done with it.
                        b.U32(0);
                    });
                    m.Indices(indices);
                });
            });
        }));
        tRefPtr<cTGroup> group;
        cTPositionBuffer* positions = LoadPositions(path, "LARGE", kVertices, group, what);
        ASSERT_NE(positions, nullptr);
        cTModel* model = FindModel(*group, "LARGE");
        const tVec3* normals = model->m_Streams.GetNormals(0)->GetElements();
        const tColor* colors = model->m_Streams.GetColors(0)->GetElements();
        const tVec2* texCoords = model->m_Streams.GetTexCoords(0)->GetElements();
        ASSERT_EQ(model->m_Streams.texCoords.GetCount(), secondSet ? 2 : 1) << what;
        const tVec2* second = secondSet ? model->m_Streams.GetTexCoords(1)->GetElements() : nullptr;
        tBoundingBox expected;
        size_t differing = 0;
        for (uint32_t v = 0; v < kVertices; ++v)
        {
            const tVec3 stored(position(v, 0), position(v, 1), position(v, 2));
            // The reference box is grown point by point in the file's order, so the loader may
            // work out its own in another way but must reach the same result.
            expected.AddPoint(stored);
            const tVec3& loaded = positions->GetElements()[v];
            // Positions are compared by their bits, because a value that is not a number is
            // unequal even to itself, and a zero of the wrong sign would pass as equal. The three
            // coordinates are read as consecutive floats.
            for (int k = 0; k < 3; ++k)
                differing += std::bit_cast<uint32_t>((&loaded.x)[k]) != std::bit_cast<uint32_t>((&stored.x)[k]) ? 1 : 0;
            differing += normals[v] != tVec3(float(v), -float(v), 0.5f) ? 1 : 0;
            differing += colors[v] != color(v) ? 1 : 0;
            differing += texCoords[v].x != float(v) / 4.0f || texCoords[v].y != 2.0f ? 1 : 0;
            // The third float, 7, has no place in a stream of two coordinates and is not looked
            // for; it only has to be stepped over.
            if (second != nullptr)
                differing += second[v].x != -float(v) || second[v].y != float(v) / 2.0f ? 1 : 0;
        }
        EXPECT_EQ(differing, 0u) << what;
        EXPECT_EQ(model->m_Streams.GetColors(0)->m_Translucent, 1u) << what;
        const tBoundingBox* box = positions->GetBounds();
        ASSERT_NE(box, nullptr) << what;
        for (int k = 0; k < 3; ++k)
        {
            EXPECT_EQ(std::bit_cast<uint32_t>((&box->min.x)[k]), std::bit_cast<uint32_t>((&expected.min.x)[k]))
                << what << ", " << k;
            EXPECT_EQ(std::bit_cast<uint32_t>((&box->max.x)[k]), std::bit_cast<uint32_t>((&expected.max.x)[k]))
                << what << ", " << k;
        }
        // Fixed values beside the comparison with AddPoint, so that an error shared by both boxes
        // would still be seen.
        EXPECT_EQ(box->min.x, -1.0e6f) << what;
        EXPECT_EQ(box->max.y, 1.0e6f) << what;
        ASSERT_EQ(model->m_Triangles->GetCount(), int32_t(indices.size() / 3)) << what;
        const tTriangleIndices* triangles = model->m_Triangles->GetElements();
        size_t differingIndices = 0;
        for (size_t i = 0; i < indices.size(); ++i)
            differingIndices += triangles[i / 3].vertex[i % 3] != indices[i] ? 1 : 0;
        EXPECT_EQ(differingIndices, 0u) << what;
    }
}

// Every field of every vertex lands in its stream bit for bit, and the positions' box is the one
// tBoundingBox::AddPoint grows point by point: a coordinate that is not a number changes no bound, a
// zero of the other sign does not replace an equal bound, the last vertex counts. Layouts whose
// positions or normals end the vertex, texture sets of one, two and three floats, and blocks of one
// vertex, of a few and of several fours and a few more.
TEST_F(BmodLoaderTest, HandWrittenVerticesKeepEveryFieldAndTheBoxOfAddPoint)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The rows are placed for the short cases as well. With only the first two, x is -0 and then
    // 0, so both of its bounds keep the negative sign, and the missing y of the second leaves both
    // y bounds at 2.
    const float kPositions[][3] = {
        {-0.0f, 2.0f, 1.0f},   {0.0f, nan, -1.0f}, {3.5f, -4.0f, 0.0f}, {-0.0f, 1.0f, -0.0f}, {1.0f, -8.0f, 9.0f},
        {-3.5f, -0.0f, nan},   {nan, 9.0f, -1.0f}, {-3.5f, 0.0f, 9.0f}, {0.0f, -8.0f, -0.0f}, {2.0f, 9.0f, -2.0f},
    };
    struct tCase
    {
        uint32_t format; // position first; normal, diffuse and texture sets as the format says
        uint32_t count;
    };
    // The counts stand around groups of four: 1 and 2 fill none, 4 fills one, 5 is one and one
    // more, 9 and 10 are two with one or two left over. 0x0142 has no normal, 0x0012 ends with it,
    // 0x30152 has a set of one float and 0x40252 a second set of three.
    const tCase kCases[] = {{0x0002, 5}, {0x0012, 5}, {0x0152, 5}, {0x0142, 4}, {0x0152, 1}, {0x0012, 2},
                            {0x0002, 10}, {0x0152, 10}, {0x0152, 9}, {0x30152, 9}, {0x40252, 10}};
    for (const tCase& c : kCases)
    {
        // The decoded layout says which fields to write and which to check, so the cases need only
        // the format. The decoder has a test of its own, with fixed offsets.
        Bmod::tVertexLayout layout;
        Bmod::DecodeVertexFormat(c.format, layout);
        const std::string what = "format " + std::to_string(c.format) + ", " + std::to_string(c.count) + " vertices";
        // Each component has its own value, so swapped or shifted fields do not pass: vertex 3
        // gets 29.5, 30.5 and 31.5.
        auto normal = [](uint32_t v, int k) { return float(10 * v + uint32_t(k)) - 0.5f; };
        // Eighths and whole numbers are exact in a float, which allows the plain comparisons
        // below. The callers add 4 for each set, so no two sets of a vertex share a value.
        auto texCoord = [](uint32_t v, int k) { return float(v) / 8.0f + float(k); };
        auto color = [](uint32_t v) { return 0xFF000000u | v; };
        const std::string path = SaveBytes(HandModelFile(kOldest, [&](cHandFile& f) {
            f.Node("OBJA", kOldest, "Fields", [&](cHandFile& n) {
                n.Mesh("MESH", [&](cHandFile& m) {
                    m.Chunk("VERT", [&](cHandFile& v) {
                        v.U32(c.count).U32(c.format).U32(0);
                        for (uint32_t i = 0; i < c.count; ++i)
                        {
                            v.F32(kPositions[i][0]).F32(kPositions[i][1]).F32(kPositions[i][2]);
                            if (layout.normal >= 0)
                                v.F32(normal(i, 0)).F32(normal(i, 1)).F32(normal(i, 2));
                            if (layout.diffuse >= 0)
                                v.U32(color(i));
                            // Writes all floats of all sets, a third one included, while the check
                            // further down looks at no more than two coordinates of the first two
                            // sets, which are what the streams hold.
                            for (int32_t set = 0; set < layout.texSetCount; ++set)
                                for (int32_t k = 0; k < Bmod::TexSetFloats(c.format, set); ++k)
                                    v.F32(texCoord(i, 4 * set + k));
                        }
                    });
                });
            });
        }));
        tRefPtr<cTGroup> group;
        cTPositionBuffer* positions = LoadPositions(path, "FIELDS", c.count, group, what);
        ASSERT_NE(positions, nullptr);
        cTModel* model = FindModel(*group, "FIELDS");
        tBoundingBox expected;
        for (uint32_t i = 0; i < c.count; ++i)
        {
            const tVec3 stored(kPositions[i][0], kPositions[i][1], kPositions[i][2]);
            expected.AddPoint(stored);
            const tVec3& loaded = positions->GetElements()[i];
            // Compared by bits, as the rows hold negative zeros and values that are not numbers.
            // The normals, colours and texture coordinates hold neither, so there a plain
            // comparison is enough.
            EXPECT_EQ(std::bit_cast<uint32_t>(loaded.x), std::bit_cast<uint32_t>(stored.x)) << what << ", " << i;
            EXPECT_EQ(std::bit_cast<uint32_t>(loaded.y), std::bit_cast<uint32_t>(stored.y)) << what << ", " << i;
            EXPECT_EQ(std::bit_cast<uint32_t>(loaded.z), std::bit_cast<uint32_t>(stored.z)) << what << ", " << i;
            if (layout.normal >= 0)
            {
                const tVec3& n = model->m_Streams.GetNormals(0)->GetElements()[i];
                EXPECT_EQ(n, tVec3(normal(i, 0), normal(i, 1), normal(i, 2))) << what << ", " << i;
            }
            if (layout.diffuse >= 0)
            {
                EXPECT_EQ(model->m_Streams.GetColors(0)->GetElements()[i], color(i)) << what << ", " << i;
            }
            for (int32_t set = 0; set < std::min(layout.texSetCount, 2); ++set)
            {
                // A one-float set has no second coordinate: it reads as 0.
                const tVec2& t = model->m_Streams.GetTexCoords(set)->GetElements()[i];
                EXPECT_EQ(t.x, texCoord(i, 4 * set)) << what << ", " << i << ", set " << set;
                EXPECT_EQ(t.y, layout.texSetFloats[set] > 1 ? texCoord(i, 4 * set + 1) : 0.0f)
                    << what << ", " << i << ", set " << set;
            }
        }
        const tBoundingBox* box = positions->GetBounds();
        ASSERT_NE(box, nullptr) << what;
        for (int k = 0; k < 3; ++k)
        {
            // The sign of a zero bound counts here, and a comparison of values would not see it.
            EXPECT_EQ(std::bit_cast<uint32_t>((&box->min.x)[k]), std::bit_cast<uint32_t>((&expected.min.x)[k]))
                << what << ", min " << k;
            EXPECT_EQ(std::bit_cast<uint32_t>((&box->max.x)[k]), std::bit_cast<uint32_t>((&expected.max.x)[k]))
                << what << ", max " << k;
        }
    }
}

// With c blend words a vertex has c influences: c - 1 stored weights, the last 1 minus their sum, and
// c bone numbers from the low bytes of the index word up. Every one of the c keeps its bone, a weight
// of 0 included; only the records past c are unused.
TEST_F(BmodLoaderTest, HandWrittenInfluencesKeepEveryBoneTheirFormatCarries)
{
    struct tCase
    {
        const char* what;
        uint32_t format;
        std::vector<float> weights; // the stored ones
        float weight[4];
        uint16_t bone[4];
    };
    // The weights are quarters, so that 1 minus their sum is exact: one stored 0.75 leaves 0.25,
    // and 0.25 with 0.75 leaves 0. In the last case the third and fourth weights are 0, yet both
    // keep bone 0 and are not marked unused.
    const tCase kCases[] = {
        {"two", 0x1008, {0.75f}, {0.75f, 0.25f, 0.0f, 0.0f}, {1, 0, kUnusedBone, kUnusedBone}},
        {"three", 0x100A, {0.25f, 0.75f}, {0.25f, 0.75f, 0.0f, 0.0f}, {1, 0, 0, kUnusedBone}},
        {"four, the last two of weight 0", 0x100C, {0.75f, 0.25f, 0.0f}, {0.75f, 0.25f, 0.0f, 0.0f}, {1, 0, 0, 0}},
    };
    for (const tCase& c : kCases)
    {
        SCOPED_TRACE(c.what);
        // Cleared so that a load which attaches no skin cannot pass with the buffer of the case
        // before.
        m_Loader.influences = nullptr;
        const std::string path = SaveBytes(HandModelFile(kOldest, [&c](cHandFile& f) {
            // The bones come first and the bone list refers to both. The vertex uses bones 1 and
            // 0, and a number past the list would have the file refused.
            f.Node("BONE", kOldest, "Root", [](cHandFile&) {});
            f.Node("BONE", kOldest, "Arm", [](cHandFile&) {});
            f.Node("OBSK", kOldest, "Skin", [&c](cHandFile& n) {
                n.Mesh("MESH", [&c](cHandFile& m) {
                    m.Chunk("VERT", [&c](cHandFile& v) {
                        v.U32(1).U32(c.format).U32(0).F32(1.0f).F32(2.0f).F32(3.0f);
                        for (float weight : c.weights)
                            v.F32(weight);
                        v.U8(1).U8(0).U8(0).U8(0); // bones 1, 0, 0, 0 from the low byte up
                    });
                });
            });
            f.Chunk("BLST", [](cHandFile& b) {
                b.U32(2);
                for (uint32_t position : {0u, 1u})
                {
                    b.U32(position);
                    for (int i = 0; i < 16; ++i)
                        b.F32(i % 5 == 0 ? 1.0f : 0.0f);
                }
            });
        }));
        // The group is dropped at once; the influences stay alive through the reference the
        // recording loader took.
        ASSERT_TRUE(Load(path));
        ASSERT_TRUE(m_Loader.influences);
        ASSERT_EQ(m_Loader.influences->GetCount(), 1);
        const tInfluence& influence = m_Loader.influences->GetElements()[0];
        for (int k = 0; k < 4; ++k)
        {
            EXPECT_EQ(influence.weight[k], c.weight[k]) << k;
            EXPECT_EQ(influence.bone[k], c.bone[k]) << k;
        }
    }
}

// A mesh under a dummy or a bone is read and checked like any other, and leaves nothing behind.
TEST_F(BmodLoaderTest, HandWrittenMeshUnderADummyIsReadAndDropped)
{
    auto file = [](uint32_t vertexCount) {
        return HandModelFile(kOldest, [vertexCount](cHandFile& f) {
            f.Node("DUMY", kOldest, "Holder", [vertexCount](cHandFile& n) {
                n.Mesh("MESH", [vertexCount](cHandFile& m) {
                    m.Chunk("VERT", [vertexCount](cHandFile& v) {
                        // The count varies but the bytes are always those of one vertex, so 1
                        // fills the chunk exactly and 2 asks for 12 bytes that are not there.
                        v.U32(vertexCount).U32(0x002).U32(0).F32(0.0f).F32(0.0f).F32(0.0f);
                    });
                    m.Indices({0, 0, 0});
                });
                n.Node("BONE", kOldest, "Arm", [](cHandFile& b) {
                    b.Mesh("AMES", [](cHandFile& m) { m.Positions("VERT", kOldest, 1, 0.0f); });
                });
            });
        });
    };
    const int32_t objects = Manager().GetObjectCount();
    tRefPtr<cTGroup> group = Load(SaveBytes(file(1)));
    ASSERT_TRUE(group);
    EXPECT_EQ(group->GetModels().GetCount(), 0);
    // The dummy and the bone below it are members, and no model was made for the mesh of either.
    EXPECT_EQ(group->GetMembers().GetCount(), 2);
    group = nullptr;
    // Once the group is released the count is back where it started, so the dropped meshes left no
    // buffers behind.
    EXPECT_EQ(Manager().GetObjectCount(), objects);
    // Two vertices counted, bytes of one: the mesh does not fill its chunk.
    ExpectBroken(SaveBytes(file(2)), "a broken mesh under a dummy");
}

// The requests each object of a loaded file makes, in order.
class BmodRequestTest : public BmodLoaderTest
{
protected:
    void SetUp() override
    {
        BmodLoaderTest::SetUp();
        // Only the load codes are taken: the buffers keep their own storage.
        m_Render.SetCapabilities(cTObject::GetClassDescriptor(), 0x1 | 0x2 | 0x800 | 0x1000 | 0x4000);
    }
    // Picks one object's load codes out of the renderer's records. Calls and states are two lists:
    // each LoadObject call has one state, other calls have none, and the states outlive a clearing
    // of the calls. With 10 states and 3 such calls kept, the first of these belongs to state 7.
    std::vector<uint32_t> RequestsOf(const cTObject* object) const
    {
        std::vector<uint32_t> requests;
        const auto& calls = m_Render.GetCalls();
        // Clearing the calls keeps the states: the last states are those of the calls kept.
        size_t load = m_Render.GetLoadedStates().size() -
                      size_t(std::count_if(calls.begin(), calls.end(), [](const auto& c) { return c.name == "LoadObject"; }));
        for (const cRecordingRender::Call& call : calls)
        {
            if (call.name != "LoadObject")
                continue;
            // Objects are matched by address, so the caller should still hold the object and clear
            // the calls of earlier loads; another object that once lived at the same address would
            // be counted too.
            if (call.target == object)
                requests.push_back(m_Render.GetLoadedStates()[load]);
            // Moves on for the requests of other objects as well, or the states would fall out of
            // step with the calls.
            ++load;
        }
        return requests;
    }
};

TEST_F(BmodRequestTest, EachObjectMakesItsLoadRequests)
{
    using Codes = std::vector<uint32_t>;
    for (uint32_t flags : {0u, cBMODLoader::kNoUpload})
    {
        SCOPED_TRACE(flags);
        // The group of the turn before is gone by now and its texture with it, so the second turn
        // makes and asks for the texture anew.
        m_Render.ClearCalls();
        cBMODLoader loader;
        tRefPtr<cTObject> loaded = loader.Load(Save(BmodWriter::MakeTexturedBox(), "BOX.BMOD").c_str(), flags);
        cTModel* model = FindModel(*dynamic_cast<cTGroup*>(loaded.Get()), "BOX");
        ASSERT_NE(model, nullptr);
        cTMaterial* material = model->m_Materials[0];
        // Without upload no geometry buffer is asked for; the texture, the material and the model are.
        const Codes none;
        const bool upload = flags == 0;
        EXPECT_EQ(RequestsOf(model->m_Streams.GetPositions(0)), upload ? Codes{1} : none);
        EXPECT_EQ(RequestsOf(model->m_Streams.GetNormals(0)), upload ? Codes{2} : none);
        EXPECT_EQ(RequestsOf(model->m_Streams.GetTexCoords(0)), upload ? Codes{2} : none);
        EXPECT_EQ(RequestsOf(model->m_Triangles.Get()), upload ? Codes{1} : none);
        // These two come out the same for both flags: leaving out the upload concerns the geometry
        // buffers only.
        EXPECT_EQ(RequestsOf(material->m_Textures[0].Get()), Codes{2});
        EXPECT_EQ(RequestsOf(material), Codes{1});
        // The index stream's buffer (0x800, then 1), the materials list sized to the sections (1), and
        // one 0x1000 a section.
        EXPECT_EQ(RequestsOf(model), (Codes{0x800, 1, 1, 0x1000}));
    }

    m_Render.ClearCalls();
    cBMODLoader loader;
    tRefPtr<cTObject> figure = loader.Load(Save(BmodWriter::MakeSkinnedFigure()).c_str(), 0);
    cTModel* body = FindModel(*dynamic_cast<cTGroup*>(figure.Get()), "BODY");
    auto* skin = dynamic_cast<cTSkinExtension*>(body->GetExtension(cTSkinExtension::GetClassDescriptor()).Get());
    ASSERT_NE(skin, nullptr);
    EXPECT_EQ(RequestsOf(body->m_Streams.GetPositions(0)), Codes{1});
    EXPECT_EQ(RequestsOf(body->m_Streams.GetColors(0)), Codes{2});
    // The influences are held by the skin extension and not by the model's streams, so they are
    // looked up there. This is why the figure is loaded with a plain loader.
    EXPECT_EQ(RequestsOf(skin->m_Influences.Get()), Codes{2});
    tRefPtr<cTObject> unloaded = loader.Load(Save(BmodWriter::MakeSkinnedFigure(), "NOUPLOAD.BMOD").c_str(),
                                             cBMODLoader::kNoUpload);
    cTModel* still = FindModel(*dynamic_cast<cTGroup*>(unloaded.Get()), "BODY");
    auto* stillSkin = dynamic_cast<cTSkinExtension*>(still->GetExtension(cTSkinExtension::GetClassDescriptor()).Get());
    // The flag reaches the influences too, although they belong to an extension.
    EXPECT_TRUE(RequestsOf(stillSkin->m_Influences.Get()).empty());
    EXPECT_TRUE(RequestsOf(still->m_Streams.GetPositions(0)).empty());

    // The normals of a model that moves by its vertex track change with it; every frame is asked for
    // with 1. The model shows the first frame, whose buffers are asked for as the model's first.
    tFile wave = BmodWriter::MakeTexturedBox();
    BmodWriter::tVertexBlock frame = wave.nodes[0].mesh.blocks[0];
    // The copies keep the box's own vertices; the tag alone makes them frames, which is enough as
    // only the requests matter here.
    frame.tag = "VERA";
    wave.nodes[0].mesh.blocks.push_back(frame);
    wave.nodes[0].mesh.blocks.push_back(frame);
    // Loaded through the recording loader, because the frames are wanted from its list.
    tRefPtr<cTGroup> animated = Load(Save(wave, "WAVE.BMOD"));
    cTModel* box = FindModel(*animated, "BOX");
    ASSERT_EQ(m_Loader.frames.size(), 2u);
    // The first frame's normals are the model's own, so one buffer is asked for twice: as the
    // model's, with 1 where a still model uses 2, and again as a frame's.
    EXPECT_EQ(RequestsOf(box->m_Streams.GetNormals(0)), (Codes{1, 1}));
    // The texture coordinates keep the code of a still model and are asked for once, while those
    // of the second frame, which the model does not show, go with 1.
    EXPECT_EQ(RequestsOf(box->m_Streams.GetTexCoords(0)), Codes{2});
    EXPECT_EQ(RequestsOf(m_Loader.frames[1].GetPositions(0)), Codes{1});
    EXPECT_EQ(RequestsOf(m_Loader.frames[1].GetNormals(0)), Codes{1});
    EXPECT_EQ(RequestsOf(m_Loader.frames[1].GetTexCoords(0)), Codes{1});
}

TEST_F(BmodRequestTest, TwoLoadsOfOneFileShareTheirTextures)
{
    const cString path = Save(BmodWriter::MakeTexturedBox()).c_str();
    cBMODLoader loader;
    // Both groups are held at the same time, since the second load can only share a texture that
    // is still alive. This loader has no cache of files, so the file is read twice and the models
    // and materials are made twice.
    tRefPtr<cTObject> first = loader.Load(path, 0);
    tRefPtr<cTObject> second = loader.Load(path, 0);
    ASSERT_TRUE(first && second);
    EXPECT_NE(first.Get(), second.Get());
    cTModel* one = FindModel(*dynamic_cast<cTGroup*>(first.Get()), "BOX");
    cTModel* other = FindModel(*dynamic_cast<cTGroup*>(second.Get()), "BOX");
    EXPECT_NE(one, other);
    EXPECT_NE(one->m_Materials[0], other->m_Materials[0]);
    cTTexture* texture = one->m_Materials[0]->m_Textures[0].Get();
    // Two separate materials lead to one texture object, found again by its name.
    EXPECT_EQ(texture, other->m_Materials[0]->m_Textures[0].Get());
    // Made and asked for once.
    EXPECT_EQ(RequestsOf(texture), std::vector<uint32_t>{2});
}
} // namespace
