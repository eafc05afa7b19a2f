// Fixed scenes drawn through the whole renderer on the OpenGL back end, compared with committed PNG
// references: the sample box lit by the sun, a model of vertex colours, a translucent sprite over a
// model, boxes sinking into linear fog, a skinned model at two animation times and a DXT1
// texture read from a ".dds" file by the texture loader.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Libs/Render/D3D9/DeviceItems.h"
#include "Libs/Render/D3D9/tests/GlRenderImageTest.h"
#include "Libs/Scene/Engine.h"
#include "Libs/Scene/FileLoader.h"
#include "Libs/Scene/TAnimation.h"
#include "Libs/Scene/TGroup.h"
#include "Libs/Scene/TMaterial.h"
#include "Libs/Scene/TSkin.h"

using namespace Platform;
using D3D9Test::GlRenderImageTest;
using D3D9Test::tMeshData;

namespace
{
// Texture coordinates 0 to 1 across a square of that half side upright in the x-z plane (z is up),
// facing -y.
tMeshData Square(float half)
{
    tMeshData data;
    const tVec3 facing(0, -1, 0);
    for (int32_t i = 0; i < 4; ++i)
    {
        const float u = float(i & 1);
        const float v = float(i >> 1);
        data.corners.push_back(tVec3((u * 2.0f - 1.0f) * half, 0.0f, (1.0f - v * 2.0f) * half));
        data.normals.push_back(facing);
        data.uvs.push_back(tVec2(u, v));
    }
    data.triangles = {0, 1, 2, 2, 1, 3};
    return data;
}

void Put(std::vector<uint8_t>& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(uint8_t(value >> (8 * i)));
}

// One block of DXT1 in its four-colour mode: colour 0 above colour 1 as 5:6:5 words, then two bits
// per texel, rows top first, the first texel in the lowest bits.
void PutDxt1Block(std::vector<uint8_t>& out, uint16_t first, uint16_t second, uint32_t indices)
{
    Put(out, first, 2);
    Put(out, second, 2);
    Put(out, indices, 4);
}

// A 16 x 16 ".dds" file of DXT1 blocks, written field by field: a checker of red and blue blocks,
// each block striped along its diagonal from its first colour (index 0) through the two blends to
// its second (index 1).
std::vector<uint8_t> CheckerDxt1Dds()
{
    constexpr uint32_t side = 16;
    std::vector<uint8_t> out = {'D', 'D', 'S', ' '};
    Put(out, 124, 4);                                  // header size
    Put(out, 0x1 | 0x2 | 0x4 | 0x1000 | 0x20000 | 0x80000, 4); // caps, height, width, format, levels, size
    Put(out, side, 4);                                 // height
    Put(out, side, 4);                                 // width
    Put(out, (side / 4) * (side / 4) * 8, 4);          // bytes of the top level
    Put(out, 0, 4);                                    // depth
    Put(out, 1, 4);                                    // levels
    for (int i = 0; i < 11; ++i)
        Put(out, 0, 4);
    Put(out, 32, 4);  // pixel format size
    Put(out, 0x4, 4); // a four-character code
    out.insert(out.end(), {'D', 'X', 'T', '1'});
    for (int i = 0; i < 5; ++i)
        Put(out, 0, 4); // bit count and masks
    Put(out, 0x1000, 4); // a texture
    for (int i = 0; i < 4; ++i)
        Put(out, 0, 4);
    // Index per texel: 0, 2, 3, 1 along the diagonal (first colour, its blends, second colour).
    constexpr uint32_t kRamp[4] = {0, 2, 3, 1};
    uint32_t indices = 0;
    for (uint32_t y = 0; y < 4; ++y)
        for (uint32_t x = 0; x < 4; ++x)
            indices |= kRamp[(x + y) / 2 % 4] << (2 * (y * 4 + x));
    for (uint32_t by = 0; by < side / 4; ++by)
        for (uint32_t bx = 0; bx < side / 4; ++bx)
        {
            const bool red = ((bx + by) & 1) == 0;
            // Red to yellow or blue to white; colour 0 is the larger word.
            if (red)
                PutDxt1Block(out, 0xFFE0, 0xF800, indices);
            else
                PutDxt1Block(out, 0xFFFF, 0x001F, indices);
        }
    return out;
}


tMatrix4 Translation(float x, float y, float z)
{
    tMatrix4 place = tMatrix4::Identity;
    place.m[12] = x;
    place.m[13] = y;
    place.m[14] = z;
    return place;
}

class GlRenderSceneTest : public GlRenderImageTest
{
protected:
    void SetUp() override
    {
        GlRenderImageTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        AdaptProfileToGl(Profile());
        OpenRenderer();
    }

    void TearDown() override
    {
        m_Viewport.SetScene(nullptr);
        m_Scene.Clear();
        m_Roots.clear();
        m_Skin = nullptr;
        m_StripModel = nullptr;
        m_Strip = nullptr;
        GlRenderImageTest::TearDown();
    }

    // The sample model file as the game loads it, placed at the origin of a scene of its own.
    tRefPtr<cTGroup> LoadSample(const char* file)
    {
        std::filesystem::copy(QV_SAMPLE_DATA "/Models", "Models",
                              std::filesystem::copy_options::recursive |
                                  std::filesystem::copy_options::overwrite_existing);
        g_Engine->SetLoader(cTFileLoader::kTypeName);
        EXPECT_NE(g_FileLoader, nullptr);
        if (g_FileLoader == nullptr)
            return nullptr;
        tRefPtr<cTObject> loaded = g_FileLoader->LoadFile(file, 0);
        auto* group = dynamic_cast<cTGroup*>(loaded.Get());
        EXPECT_NE(group, nullptr) << file;
        if (group == nullptr)
            return nullptr;
        D3D9Test::RequestLayouts(*group);
        AddRoot(group);
        return group;
    }

    void AddRoot(cTNode* node)
    {
        m_Roots.push_back(tRefPtr<cTNode>(node));
        m_Scene.AddRoot(m_Roots.back());
    }

    // The scene's camera placed the way the level's camera controller places it: z up, so that the
    // sample models show the faces they are wound for.
    void LookUpZ(const tVec3& eye, const tVec3& target)
    {
        const tVec3 forward = (target - eye).Normalized();
        const tVec3 right = forward.Cross(tVec3::UnitZ).Normalized();
        const tVec3 up = right.Cross(forward).Normalized();
        m_Camera = new cTCamera();
        m_Camera->Register();
        m_Camera->SetLocalMatrix(tMatrix4(right.x, right.y, right.z, 0.0f, up.x, up.y, up.z, 0.0f, forward.x,
                                          forward.y, forward.z, 0.0f, eye.x, eye.y, eye.z, 1.0f));
        m_Viewport.SetCamera(m_Camera);
        m_Viewport.m_BackgroundColor = 0xFF203040u;
    }

    // A frame of the scene drawn by the viewport, as the game draws its views.
    void SceneFrame()
    {
        m_Viewport.SetScene(&m_Scene);
        m_Render->BeginFrame();
        m_Viewport.Render();
        m_Render->EndFrame();
    }

    void ExpectNothingSkipped()
    {
        EXPECT_EQ(m_Render->GetSkippedItemCount(), 0);
        EXPECT_EQ(m_Backend->Statistics().skippedDraws, 0u) << m_Backend->LastError();
    }

    // A strip 2 high and 0.8 wide on two bones, built as the model loader builds a skinned model: the
    // lowest row follows the root bone, the highest the arm bone at height 1, the middle row both by
    // half. The arm's one track turns it a quarter about y from tick 0 to tick 1200.
    tRefPtr<cTGroup> SkinnedStrip()
    {
        m_Strip = new cTGroup();
        m_Strip->Register();
        m_Strip->SetName("STRIP");
        tRefPtr<cTBone> root = new cTBone();
        root->Register();
        root->SetName("ROOT");
        tRefPtr<cTBone> arm = new cTBone();
        arm->Register();
        arm->SetName("ARM");
        arm->SetLocalMatrix(Translation(0.0f, 0.0f, 1.0f));
        m_Strip->AddChild(tRefPtr<cTNode>(root.Get()));
        root->AddChild(tRefPtr<cTNode>(arm.Get()));

        tMeshData data;
        const uint32_t rowColours[3] = {0xFF3060FFu, 0xFF40E040u, 0xFFFFD020u};
        for (int32_t row = 0; row < 3; ++row)
            for (int32_t side = 0; side < 2; ++side)
            {
                data.corners.push_back(tVec3(side == 0 ? -0.4f : 0.4f, 0.0f, float(row)));
                data.normals.push_back(tVec3(0.0f, -1.0f, 0.0f));
                data.colours.push_back(rowColours[row]);
                data.uvs.push_back(tVec2(float(side), float(row) * 0.5f));
            }
        data.triangles = {0, 1, 2, 2, 1, 3, 2, 3, 4, 4, 3, 5};
        m_StripModel = Mesh(data, Material("GROUND.MAT"), 0, 0xFFFFFFFFu);
        m_StripModel->SetName("BODY");
        m_Strip->AddChild(tRefPtr<cTNode>(m_StripModel.Get()));

        tRefPtr<cTInfluenceBuffer> influences = new cTInfluenceBuffer();
        influences->Register();
        influences->AllocateElements(6);
        tInfluence* influence = influences->Lock();
        for (int32_t v = 0; v < 6; ++v)
        {
            const float upper = float(v / 2) * 0.5f;
            influence[v] = tInfluence{{1.0f - upper, upper, 0.0f, 0.0f}, {0, 1, kUnusedBone, kUnusedBone}};
        }
        influences->Unlock();
        influences->RequestLoad(kLoadRequest);
        m_Kept.push_back(influences.Get());

        m_Skin = new cTSkinExtension();
        m_Skin->Register();
        m_Skin->SetInfluences(influences);
        // Each record's bind matrix takes the model from its bind pose into the bone's space.
        m_Skin->m_BoneRecords.Add(tBoneRecord{tMatrix4::Identity, 0});
        m_Skin->m_BoneRecords.Add(tBoneRecord{Translation(0.0f, 0.0f, -1.0f), 1});
        m_StripModel->AddExtension(tRefPtr<cTExtension>(m_Skin.Get()));
        m_Skin->SetBones(*m_Strip.Get());

        tRefPtr<cTAnimTrack> track = new cTAnimTrack();
        track->Register();
        tRotationKey straight;
        straight.Time = 0.0f;
        straight.Value = tQuat::Identity;
        tRotationKey turned;
        turned.Time = 1200.0f;
        turned.Value = tQuat(0.0f, 0.70710678f, 0.0f, 0.70710678f);
        track->m_RotationKeys.Keys.Add(straight);
        track->m_RotationKeys.Keys.Add(turned);
        track->m_RotationKeys.TangentsDirty = 1;
        track->m_RestPosition = tVec3(0.0f, 0.0f, 1.0f);
        tRefPtr<cTKeyframeExtension> keys = new cTKeyframeExtension();
        keys->Register();
        keys->AddTrack(track);
        arm->AddExtension(tRefPtr<cTExtension>(keys.Get()));
        return m_Strip;
    }

    cTScene m_Scene;
    std::vector<tRefPtr<cTNode>> m_Roots;
    tRefPtr<cTGroup> m_Strip;
    tRefPtr<cTModel> m_StripModel;
    tRefPtr<cTSkinExtension> m_Skin;
};

uint32_t Channel(uint32_t pixel, int shift) { return (pixel >> shift) & 0xFFu; }

// The sum over the channels of the distance between two pixels.
int32_t Distance(uint32_t a, uint32_t b)
{
    int32_t sum = 0;
    for (const int shift : {0, 8, 16})
        sum += std::abs(int32_t(Channel(a, shift)) - int32_t(Channel(b, shift)));
    return sum;
}

// Half of each channel of both pixels: what a source alpha of one half gives.
uint32_t HalfAndHalf(uint32_t a, uint32_t b)
{
    uint32_t out = 0;
    for (const int shift : {0, 8, 16})
        out |= ((Channel(a, shift) + Channel(b, shift)) / 2) << shift;
    return out;
}

// The summed channels of every pixel that is not the background.
uint64_t Brightness(const std::vector<uint32_t>& picture, uint32_t background)
{
    uint64_t sum = 0;
    for (const uint32_t pixel : picture)
        if ((pixel & 0xFFFFFFu) != (background & 0xFFFFFFu))
            sum += Channel(pixel, 0) + Channel(pixel, 8) + Channel(pixel, 16);
    return sum;
}
} // namespace

TEST_F(GlRenderSceneTest, TheSampleBoxIsTexturedAndShadedByTheSun)
{
    LoadSample("Models/Box.bmod");
    // Lit from the front and a little from the right: the three faces in view are shaded apart.
    tRefPtr<cTLight> sun = Sun(tVec3(1.5f, -6.0f, 3.0f));
    tRefPtr<cTLight> ambient = Ambient(0xFF303030u);
    AddRoot(sun.Get());
    AddRoot(ambient.Get());
    LookUpZ(tVec3(1.6f, -2.7f, 2.1f), tVec3(0.0f, 0.0f, 0.0f));
    SceneFrame();
    SceneFrame();
    ExpectNothingSkipped();
    Compare("lit-textured-box");
    const uint64_t lit = Brightness(Picture(), m_Viewport.m_BackgroundColor);
    // Without the sun only the ambient light is left.
    m_Scene.RemoveRoot(tRefPtr<cTNode>(sun.Get()));
    SceneFrame();
    const uint64_t unlit = Brightness(Picture(), m_Viewport.m_BackgroundColor);
    EXPECT_GT(lit, unlit * 2) << lit << " " << unlit;
}

TEST_F(GlRenderSceneTest, AModelShowsItsVertexColours)
{
    tMeshData data = Square(2.0f);
    data.colours = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu};
    data.uvs.clear();
    const std::vector<tRefPtr<cTModel>> models = {Mesh(data, Material("GROUND.MAT"), 0, 0xFFFFFFFFu)};
    // The vertex colours are the diffuse colour the sun lights.
    const std::vector<tRefPtr<cTLight>> lights = {Ambient(0xFF202020u), Sun(tVec3(0.0f, -10.0f, 0.0f))};
    LookUpZ(tVec3(0.0f, -5.0f, 0.0f), tVec3(0.0f, 0.0f, 0.0f));
    Frame(lights, models);
    Frame(lights, models);
    ExpectNothingSkipped();
    const std::vector<uint32_t> picture = Picture();
    // Red at the top left corner, blue at the bottom left, as the vertices say.
    const uint32_t topLeft = PixelAt(picture, 30, 30);
    const uint32_t bottomLeft = PixelAt(picture, 30, 97);
    EXPECT_GT(Channel(topLeft, 16), 150u) << std::hex << topLeft;
    EXPECT_GT(Channel(bottomLeft, 0), 150u) << std::hex << bottomLeft;
    Compare("vertex-coloured-model");
}

TEST_F(GlRenderSceneTest, ATranslucentSpriteBlendsOverAModel)
{
    const std::vector<tRefPtr<cTModel>> models = {Box(1.2f, 2.4f, 0xFFE08040u)};
    const std::vector<tRefPtr<cTLight>> lights = {Ambient(0xFF404040u), Sun(tVec3(-6.0f, -8.0f, 14.0f))};
    LookUpZ(tVec3(3.0f, -5.0f, 3.5f), tVec3(0.0f, 1.2f, 0.0f));
    tRefPtr<cTSprite> sprite = new cTSprite();
    sprite->SetMaterial(Material("SPRITE.MAT", FlatTexture(4, 4, 0x802060FFu)));
    sprite->m_Position = tVec2(40.0f, 40.0f);
    sprite->m_Size = tVec2(16.0f, 8.0f); // 64 x 32 pixels of the 4-pixel texture
    sprite->m_SourceRect = tSpriteRect{0.0f, 0.0f, 1.0f, 1.0f};
    m_Kept.push_back(sprite.Get());
    Frame(lights, models, {sprite});
    Frame(lights, models, {sprite});
    ExpectNothingSkipped();
    const std::vector<uint32_t> picture = Picture();
    // Half the sprite's colour over half of what lies behind it: the background, or the box's face.
    const uint32_t spriteColour = 0x2060FFu;
    const uint32_t overBackground = PixelAt(picture, 96, 60);
    EXPECT_LE(Distance(overBackground, HalfAndHalf(spriteColour, m_Viewport.m_BackgroundColor)), 12)
        << std::hex << overBackground;
    const uint32_t face = PixelAt(picture, 54, 80);
    const uint32_t overFace = PixelAt(picture, 54, 64);
    EXPECT_LE(Distance(overFace, HalfAndHalf(spriteColour, face)), 12) << std::hex << overFace << " " << face;
    Compare("translucent-sprite-over-model");
}

TEST_F(GlRenderSceneTest, BoxesFurtherAwaySinkDeeperIntoLinearFog)
{
    std::vector<tRefPtr<cTModel>> models;
    for (int32_t i = 0; i < 5; ++i)
    {
        tRefPtr<cTModel> box = Box(1.0f, 2.0f, 0xFFE08040u);
        box->SetLocalMatrix(Translation(float(i) * 2.2f - 4.4f, float(i) * 4.0f, 0.0f));
        models.push_back(box);
    }
    const std::vector<tRefPtr<cTLight>> lights = {Ambient(0xFF404040u), Sun(tVec3(-6.0f, -8.0f, 14.0f))};
    LookUpZ(tVec3(0.0f, -7.0f, 2.5f), tVec3(0.0f, 8.0f, 0.0f));
    m_Viewport.m_BackgroundColor = 0xFFB0B0B0u;
    m_Viewport.m_FurtherValues[0] = 5.0f;  // fog starts
    m_Viewport.m_FurtherValues[1] = 26.0f; // and is whole
    Frame(lights, models);
    Frame(lights, models);
    ExpectNothingSkipped();
    const std::vector<uint32_t> picture = Picture();
    // A point on each box, nearest first: each is nearer to the fog's colour than the one before.
    const uint32_t points[5][2] = {{12, 78}, {48, 72}, {66, 62}, {74, 60}, {82, 59}};
    int32_t previous = Distance(PixelAt(picture, points[0][0], points[0][1]), m_Viewport.m_BackgroundColor);
    for (int32_t i = 1; i < 5; ++i)
    {
        const int32_t distance = Distance(PixelAt(picture, points[i][0], points[i][1]), m_Viewport.m_BackgroundColor);
        EXPECT_LT(distance, previous) << "box " << i;
        previous = distance;
    }
    Compare("linear-fog");
}

TEST_F(GlRenderSceneTest, ASkinnedModelTakesItsBonesPoseAtEachAnimationTime)
{
    AddRoot(SkinnedStrip().Get());
    ASSERT_TRUE(m_Skin);
    // The skin shader lights the strip with the main light and the ambient colour.
    AddRoot(Ambient(0xFF202040u).Get());
    tRefPtr<cTLight> sun = Sun(tVec3(2.0f, -10.0f, 4.0f));
    sun->m_Color = 0xFFE0A040u;
    AddRoot(sun.Get());
    LookUpZ(tVec3(0.0f, -3.5f, 1.2f), tVec3(0.0f, 0.0f, 1.2f));
    // At 0 the strip stands straight; at 1200 the arm has turned a quarter and the top lies sideways.
    // Beside the standing strip lies the turned top; above the turned top stands the straight one.
    struct tPose
    {
        float time;
        const char* name;
        uint32_t covered[2];
        uint32_t empty[2];
    };
    const tPose poses[] = {{0.0f, "skinned-model-at-0", {62, 50}, {46, 68}},
                           {1200.0f, "skinned-model-at-1200", {46, 68}, {62, 50}}};
    for (const auto& [time, name, covered, empty] : poses)
    {
        SCOPED_TRACE(name);
        for (int32_t frame = 0; frame < 2; ++frame)
        {
            m_Strip->QueueAnimationRequestOnMembers(0, 0, time, 1.0f, 0);
            SceneFrame();
        }
        auto* item = dynamic_cast<cModelItem*>(m_StripModel->GetRenderItem());
        ASSERT_NE(item, nullptr);
        EXPECT_NE(item->shaderSet, nullptr) << "the skin is drawn by its shaders";
        ExpectNothingSkipped();
        const std::vector<uint32_t> picture = Picture();
        const uint32_t background = m_Viewport.m_BackgroundColor & 0xFFFFFFu;
        EXPECT_NE(PixelAt(picture, covered[0], covered[1]), background);
        EXPECT_EQ(PixelAt(picture, empty[0], empty[1]), background);
        Compare(name);
    }
}

TEST_F(GlRenderSceneTest, ADxt1TextureFromItsFileShowsItsBlocks)
{
    const std::vector<uint8_t> dds = CheckerDxt1Dds();
    D3D9Test::WriteFile("inf/CHECKER.DDS", std::string(dds.begin(), dds.end()));
    tRefPtr<cTTexture> texture = new cTTexture();
    texture->Register();
    texture->SetName("inf/CHECKER.");
    texture->RequestLoad(kLoadRequest);
    m_Kept.push_back(texture.Get());
    auto* item = dynamic_cast<cTextureItem*>(texture->GetRenderItem());
    ASSERT_NE(item, nullptr);
    ASSERT_NE(item->texture, nullptr);
    GfxSurfaceDesc top;
    ASSERT_EQ(item->texture->GetLevelDesc(0, &top), kGfxOk);
    EXPECT_EQ(top.format, GfxFormat::Dxt1);
    const std::vector<tRefPtr<cTModel>> models = {Mesh(Square(2.0f), Material("DEFAULT.MAT", texture), 0, 0xFFFFFFFFu)};
    const std::vector<tRefPtr<cTLight>> lights = {Ambient(0xFFFFFFFFu)};
    LookUpZ(tVec3(0.0f, -5.0f, 0.0f), tVec3(0.0f, 0.0f, 0.0f));
    Frame(lights, models);
    Frame(lights, models);
    ExpectNothingSkipped();
    Compare("dxt1-texture");
}
