// Engine objects on the renderer: the device item each class gets, static buffers, packed influences,
// a model's stream layout and the vertex-animation and skin attachments with their shader constants.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Libs/Render/D3D9/DeviceItems.h"
#include "Libs/Render/D3D9/tests/RenderTestSupport.h"
#include "Libs/Scene/Engine.h"
#include "Libs/Scene/TAnimation.h"
#include "Libs/Scene/TLight.h"
#include "Libs/Scene/TModel.h"
#include "Libs/Scene/TSkin.h"
#include "Libs/Scene/TTexture.h"
#include "Libs/Scene/TVertexAnimation.h"

using namespace Platform;
using D3D9Test::RenderTest;
using D3D9Test::WriteFile;

namespace
{
// Builds the smallest shader file the tests need: the version token and the end token, with no
// instructions between them. Each token is written as four bytes, lowest byte first, so a file is
// 8 bytes long.
std::string ShaderFile(uint32_t version)
{
    std::string bytes;
    for (uint32_t token : {version, kGfxShaderEndToken})
        for (int32_t i = 0; i < 4; ++i)
            bytes += char((token >> (8 * i)) & 0xFF);
    return bytes;
}

// The scene makes no buffer of this class itself; its descriptor is what counts.
class cTestTempColorBuffer : public cTTempColorBuffer
{
protected:
    cTElementBuffer* NewOfSameClass() const override { return new cTestTempColorBuffer(); }
};

// Makes an object and registers it at once. Registration is what gives it its device item, so this
// is of use only after the fixture has set the engine's renderer.
template <typename T>
tRefPtr<T> Registered()
{
    tRefPtr<T> object = new T();
    object->Register();
    return object;
}

// Registers a buffer first and then copies the elements in between Lock and Unlock. No load is
// requested here: each test makes its own request, and can look at the item or the resource counts
// before it does.
template <typename T>
tRefPtr<T> Filled(const std::vector<typename T::Element>& elements)
{
    tRefPtr<T> buffer = Registered<T>();
    buffer->AllocateElements(int32_t(elements.size()));
    typename T::Element* data = buffer->Lock();
    for (size_t i = 0; i < elements.size(); ++i)
        data[i] = elements[i];
    buffer->Unlock();
    return buffer;
}

// One vertex's bones and weights. Only the first two weights can be given; a third bone is named
// with weight 0, and the fourth slot stays unused.
tInfluence Influence(float w0, uint16_t b0, float w1 = 0.0f, uint16_t b1 = kUnusedBone, uint16_t b2 = kUnusedBone)
{
    return tInfluence{{w0, w1, 0.0f, 0.0f}, {b0, b1, b2, kUnusedBone}};
}

// Fixture for objects that live on a real renderer with an open window. The shader and material
// files are written before the renderer is set and the window opened, so that they are in place
// whenever the renderer looks for them.
class ObjectRequestTest : public RenderTest
{
protected:
    void SetUp() override
    {
        RenderTest::SetUp();
        WriteFile("inf/interpolate.vs.bin", ShaderFile(GfxVertexShaderVersion(1, 1)));
        WriteFile("inf/skin.vs.bin", ShaderFile(GfxVertexShaderVersion(1, 1)));
        // The order of the materials matters: FIRST.MAT is the one unknown and unnamed materials
        // fall back to, and it has no technique. BLEND.MAT and TEST.MAT each have one technique
        // with one pass, which differ only in blending against alpha testing, so the group bits of
        // a model can be told apart.
        WriteFile("inf/td3dmats.inf", "[MATERIALS]\r\n{\r\n"
                                      "\t[FIRST.MAT]\r\n\t{\r\n\t}\r\n"
                                      "\t[BLEND.MAT]\r\n\t{\r\n\t\t[TECH]\r\n\t\t{\r\n\t\t\t[PASS]\r\n\t\t\t{\r\n"
                                      "\t\t\t\tAlphaBlendEnable = 1\r\n\t\t\t\t[STAGE]\r\n\t\t\t\t{\r\n\t\t\t\t}\r\n"
                                      "\t\t\t}\r\n\t\t}\r\n\t}\r\n"
                                      "\t[TEST.MAT]\r\n\t{\r\n\t\t[TECH]\r\n\t\t{\r\n\t\t\t[PASS]\r\n\t\t\t{\r\n"
                                      "\t\t\t\tAlphaTestEnable = 1\r\n\t\t\t\t[STAGE]\r\n\t\t\t\t{\r\n\t\t\t\t}\r\n"
                                      "\t\t\t}\r\n\t\t}\r\n\t}\r\n"
                                      "}\r\n");
        // The engine's renderer, so that registration and requests reach it.
        ASSERT_EQ(g_Engine->SetRenderer(cTD3D9Render::kTypeName), 1);
        ASSERT_EQ(m_Render->OpenWindow(D3D9Test::kRenderWindow, D3D9Test::kMainWindow), 1);
    }

    // A model of three vertices with one stream of each kind and one triangle: what the vertex shaders
    // take.
    tRefPtr<cTModel> ShaderModel()
    {
        // The layout is requested here so that the four streams are already bound when a test adds
        // an extension. Tests that attach something compare against this state: element mask 0x511
        // and four streams.
        tRefPtr<cTModel> model = Registered<cTModel>();
        model->CreateBuffers(3, 0, 1, 1,
                             kBufferPositions | kBufferNormals | kBufferColors | kBufferTexCoords0 | kBufferTriangles);
        model->RequestLoad(kLoadRequestLayout);
        return model;
    }
    // The model must be registered, since the cast result is used unchecked. Tests keep the
    // reference across later requests and see the changes in it, because a request updates the
    // item in place.
    static cModelItem& ItemOf(const tRefPtr<cTModel>& model)
    {
        return *dynamic_cast<cModelItem*>(model->GetRenderItem());
    }
    // Valid only while the window is open; a test that closes the window takes its own reference
    // to the device first.
    GfxDevice& Device() { return *m_Render->GetDevice(); }
};
} // namespace

// Walks a table of classes and checks the request bits and the kind of device item each one is
// given at registration. The last four classes get neither.
TEST_F(ObjectRequestTest, EveryClassGetsTheItemAndRequestsOfTheFirstClassItIsAKindOf)
{
    struct Case
    {
        tRefPtr<cTObject> object;
        int32_t kind; // 0: no item
        uint32_t requests;
    };
    const Case kCases[] = {
        {Registered<cTTexture>(), kDeviceItemTexture, 0x1003F},
        {Registered<cTPositionBuffer>(), kDeviceItemVector3, 0x13},
        {Registered<cTNormalBuffer>(), kDeviceItemVector3, 0x13},
        {Registered<cTVector2Buffer>(), kDeviceItemVector2, 0x13},
        {Registered<cTVector4Buffer>(), kDeviceItemVector4, 0x13},
        {Registered<cTColorBuffer>(), kDeviceItemColor, 0x13},
        {Registered<cTTriBuffer>(), kDeviceItemIndex, 0x13},
        {Registered<cTModel>(), kDeviceItemModel, 0x7803},
        {Registered<cTMaterial>(), kDeviceItemMaterial, 3},
        {Registered<cTVertexanimExtension>(), kDeviceItemVertexAnimation, 0x8001},
        {Registered<cTSkinExtension>(), kDeviceItemSkin, 0x8001},
        {Registered<cTInfluenceBuffer>(), kDeviceItemInfluence, 3},
        {Registered<cTestTempColorBuffer>(), 0, 0},
        {Registered<cTTrisetBuffer>(), 0, 0},
        {Registered<cTLight>(), 0, 0},
    };
    for (const Case& test : kCases)
    {
        SCOPED_TRACE(test.object->GetDescriptor()->GetName().GetText());
        EXPECT_EQ(test.object->GetCapabilities(), test.requests);
        // The cast also gives null for an item of some other type, so the branch for "no item"
        // tests the uncast pointer instead of this one.
        auto* item = dynamic_cast<cDeviceItem*>(test.object->GetRenderItem());
        if (test.kind == 0)
            EXPECT_EQ(test.object->GetRenderItem(), nullptr);
        else
        {
            ASSERT_NE(item, nullptr);
            EXPECT_EQ(item->GetKind(), test.kind);
        }
    }
}

// Follows one vertex buffer and one index buffer through load, dropping the memory copy and
// release. The order counts: once the copy is dropped the object takes no further request, so the
// release is shown on the index buffer, which still has its copy.
TEST_F(ObjectRequestTest, StaticBuffersCopyTheElementsAndRequestTwoDropsTheMemoryCopy)
{
    tRefPtr<cTPositionBuffer> positions = Filled<cTPositionBuffer>({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}});
    auto& item = *dynamic_cast<cStreamItem*>(positions->GetRenderItem());
    // Counted before the request, so that the one extra managed resource can only be the buffer
    // the request makes.
    const int32_t managed = Device().LiveResourceCount(GfxPool::Managed);
    // The return value is 0 although the buffer is made, so success has to be read from the item
    // and not from this result.
    EXPECT_EQ(positions->RequestLoad(kLoadRequest), 0);
    ASSERT_NE(item.vertexBuffer, nullptr);
    EXPECT_EQ(item.bufferMode, kBufferModeStatic);
    // Three positions of three floats: 3 x 12 = 36 bytes.
    EXPECT_EQ(item.vertexBuffer->Size(), 36u);
    EXPECT_EQ(Device().LiveResourceCount(GfxPool::Managed), managed + 1);
    EXPECT_EQ(std::memcmp(item.vertexBuffer->Bytes(), positions->GetElements(), 36), 0);
    EXPECT_TRUE(positions->HasOwnData());

    positions->RequestLoad(kLoadRequestDropCopy);
    EXPECT_FALSE(positions->HasOwnData());
    EXPECT_EQ(positions->GetElements(), nullptr);
    // Float 8 is the z of the third vertex (2 x 3 + 2), so the last value is still in the device
    // buffer after the memory copy has gone.
    EXPECT_FLOAT_EQ(reinterpret_cast<const float*>(item.vertexBuffer->Bytes())[8], 9.0f);
    // Every later request is refused.
    EXPECT_EQ(positions->RequestLoad(kLoadRequestRelease), 0);
    // The state still names the earlier request: a refused release neither changes it nor frees
    // the buffer.
    EXPECT_EQ(positions->GetState(), kLoadRequestDropCopy);
    EXPECT_NE(item.vertexBuffer, nullptr);

    tRefPtr<cTTriBuffer> triangles = Filled<cTTriBuffer>({{{0, 1, 2}}, {{2, 1, 0}}});
    triangles->RequestLoad(kLoadRequest);
    auto& indices = *dynamic_cast<cIndexItem*>(triangles->GetRenderItem());
    ASSERT_NE(indices.indexBuffer, nullptr);
    // Two triangles of three 16-bit indices: 2 x 3 x 2 = 12 bytes.
    EXPECT_EQ(indices.indexBuffer->Size(), 12u);
    EXPECT_EQ(indices.indexBuffer->IndexSize(), 2u);
    // Byte 6 is the low byte of the fourth index, the first corner of the second triangle {2, 1,
    // 0}.
    EXPECT_EQ(indices.indexBuffer->Bytes()[6], 2);
    triangles->RequestLoad(kLoadRequestRelease);
    EXPECT_EQ(indices.indexBuffer, nullptr);
    EXPECT_EQ(indices.bufferMode, kBufferModeNone);
}

TEST_F(ObjectRequestTest, ADynamicStreamBecomesStaticOnRequestOne)
{
    tRefPtr<cTColorBuffer> colors = Filled<cTColorBuffer>({0xFF102030u, 0x80405060u});
    auto& item = *dynamic_cast<cStreamItem*>(colors->GetRenderItem());
    // Puts a dynamic buffer into the item by hand, larger than the data on purpose: 64 bytes
    // against the 8 that two colours take. The size checked later then tells the new buffer from
    // the old one.
    ASSERT_EQ(Device().CreateVertexBuffer(64, kGfxUsageDynamic | kGfxUsageWriteOnly, 0, GfxPool::Default,
                                          &item.vertexBuffer),
              kGfxOk);
    // The mode has to be set along with the buffer, since the item would otherwise hold a buffer
    // its mode denies.
    item.bufferMode = kBufferModeDynamic;
    // Taken while the dynamic buffer is alive, so a count lower by one afterwards proves that it
    // was released and not merely replaced in the item.
    const int32_t dynamic = Device().LiveResourceCount(GfxPool::Default);
    colors->RequestLoad(kLoadRequest);
    EXPECT_EQ(item.bufferMode, kBufferModeStatic);
    EXPECT_EQ(Device().LiveResourceCount(GfxPool::Default), dynamic - 1);
    ASSERT_NE(item.vertexBuffer, nullptr);
    EXPECT_EQ(item.vertexBuffer->Size(), 8u);
    colors->RequestLoad(kLoadRequestRelease);
    EXPECT_EQ(item.vertexBuffer, nullptr);
}

// Checks the four-float form the skin shader reads: index and weight of the first bone, then of
// the second. Influences that name a third bone get no packed buffer, and a skin using them is
// refused at attachment.
TEST_F(ObjectRequestTest, InfluencesArePackedForTheShadersUnlessAThirdBoneIsNeeded)
{
    tRefPtr<cTInfluenceBuffer> influences =
        Filled<cTInfluenceBuffer>({Influence(0.75f, 1, 0.25f, 2), Influence(1.0f, 0)});
    influences->RequestLoad(kLoadRequest);
    auto& item = *dynamic_cast<cInfluenceItem*>(influences->GetRenderItem());
    ASSERT_TRUE(item.packed);
    EXPECT_TRUE(item.packed->IsRegistered());
    ASSERT_EQ(item.packed->GetCount(), 2);
    const tVec4* packed = item.packed->GetElements();
    // Bone indices are stored times four because each bone takes four constants: bone 1 becomes 4
    // and bone 2 becomes 8, which the shader can use directly as an offset. In the next vertex the
    // unused second bone becomes index 0 with weight 0, so it adds nothing.
    EXPECT_EQ(packed[0], tVec4(4.0f, 0.75f, 8.0f, 0.25f));
    EXPECT_EQ(packed[1], tVec4(0.0f, 1.0f, 0.0f, 0.0f));
    // Kept so that a skin can be checked against its number of bones without reading the vertices
    // again; unused slots do not count.
    EXPECT_EQ(item.highestBone, 2);
    // The packed buffer is an engine object with a stream item of its own, loaded by the same
    // request: two vertices of 16 bytes make the 32 checked below.
    auto& stream = *dynamic_cast<cStreamItem*>(item.packed->GetRenderItem());
    EXPECT_EQ(stream.GetKind(), kDeviceItemVector4);
    ASSERT_NE(stream.vertexBuffer, nullptr);
    EXPECT_EQ(stream.vertexBuffer->Size(), 32u);

    tRefPtr<cTInfluenceBuffer> three =
        Filled<cTInfluenceBuffer>({Influence(1.0f, 0), Influence(0.5f, 0, 0.25f, 1, 2)});
    three->RequestLoad(kLoadRequest);
    EXPECT_FALSE(dynamic_cast<cInfluenceItem*>(three->GetRenderItem())->packed);
}

// Fills more roles than a declaration can hold and checks which streams are kept. Positions take
// mask bits 0 to 3, normals 4 to 7, colours 8 and 9, texture coordinates 10 to 13 and the further
// streams 14 and 15.
TEST_F(ObjectRequestTest, StreamLayoutTakesAtMostSixteenStreamsInRoleOrder)
{
    tRefPtr<cTModel> model = Registered<cTModel>();
    std::vector<tRefPtr<cTObject>> kept;
    for (int32_t i = 0; i < 4; ++i)
    {
        model->m_Streams.positions.SetAt(i, Registered<cTPositionBuffer>().Get());
        model->m_Streams.normals.SetAt(i, Registered<cTNormalBuffer>().Get());
        model->m_Streams.texCoords.SetAt(i, Registered<cTVector2Buffer>().Get());
    }
    for (int32_t i = 0; i < 2; ++i)
        model->m_Streams.colors.SetAt(i, Registered<cTColorBuffer>().Get());
    // Ten are offered but 4 + 4 + 2 + 4 = 14 places are already taken, so only the first two get
    // in.
    for (int32_t i = 0; i < 10; ++i)
        model->m_Streams.further.SetAt(i, Registered<cTVector4Buffer>().Get());
    cModelItem& item = ItemOf(model);
    // A vertex-shader set on the item takes every stream the roles give.
    item.shaderSet = &m_Render->GetInterpolationShaders();
    model->RequestLoad(kLoadRequestLayout);
    EXPECT_EQ(item.elementMask, 0xFFFFu | (0x3u << 14));
    EXPECT_EQ(item.fullMask, item.elementMask);
    ASSERT_EQ(item.streamCount, 16);
    // With all sixteen present a stream's slot equals its mask bit. With fewer the slots close up:
    // a skinned model has its influences at bit 14 but in slot 4.
    EXPECT_EQ(item.streams[0], model->m_Streams.positions[0]->GetRenderItem());
    EXPECT_EQ(item.streams[4], model->m_Streams.normals[0]->GetRenderItem());
    EXPECT_EQ(item.streams[8], model->m_Streams.colors[0]->GetRenderItem());
    EXPECT_EQ(item.streams[15], model->m_Streams.further[1]->GetRenderItem());
    EXPECT_EQ(item.vectors[2], nullptr);

    // Fixed-function drawing binds one position stream of three.
    tRefPtr<cTModel> plain = Registered<cTModel>();
    for (int32_t i = 0; i < 3; ++i)
        plain->m_Streams.positions.SetAt(i, Registered<cTPositionBuffer>().Get());
    plain->RequestLoad(kLoadRequestLayout);
    EXPECT_EQ(ItemOf(plain).elementMask, 1u);
    EXPECT_EQ(ItemOf(plain).streamCount, 1);
    EXPECT_EQ(ItemOf(plain).positions[1], nullptr);

    tRefPtr<cTModel> shaded = ShaderModel();
    // Bits 0, 4, 8 and 10: the first position, normal, colour and texture coordinate stream.
    EXPECT_EQ(ItemOf(shaded).elementMask, 0x511u);
    EXPECT_EQ(ItemOf(shaded).streamCount, 4);
    EXPECT_EQ(ItemOf(shaded).indexItem, shaded->m_Triangles->GetRenderItem());
}

// Each material of the model stands for one group of triangles. The test checks the material,
// render material and technique of each group, and the two masks that hold one bit per group.
TEST_F(ObjectRequestTest, MaterialGroupsTakeTheirRenderMaterialsAndTheDefaultForAnEmptySlot)
{
    tRefPtr<cTModel> model = ShaderModel();
    const char* const names[] = {"BLEND.MAT", nullptr, "TEST.MAT", "FIRST.MAT"};
    // The second slot is left null on purpose, to show that the default material takes its place
    // and is drawn with FIRST.MAT.
    for (int32_t g = 0; g < 4; ++g)
    {
        tRefPtr<cTMaterial> material;
        if (names[g] != nullptr)
        {
            material = Registered<cTMaterial>();
            material->SetName(names[g]);
            material->RequestLoad(kLoadRequest);
        }
        model->m_Materials.Add(material.Get());
    }
    model->RequestLoad(kLoadRequestLayoutMaterials);
    const cModelItem& item = ItemOf(model);
    ASSERT_EQ(item.groupMaterials.GetCount(), 4);
    EXPECT_EQ(item.groupMaterials[1], m_Render->GetDefaultMaterial().Get());
    EXPECT_STREQ(item.groupRenderMaterials[1]->GetName().GetText(), "FIRST.MAT");
    EXPECT_STREQ(item.groupRenderMaterials[2]->GetName().GetText(), "TEST.MAT");
    EXPECT_EQ(item.groupTechniques[0], &item.groupRenderMaterials[0]->techniques[0]);
    EXPECT_EQ(item.groupTechniques[3], nullptr); // FIRST.MAT has no technique
    // Bit 0 for group 0, BLEND.MAT. The mask below has the value 4, which is bit 2 for group 2,
    // TEST.MAT.
    EXPECT_EQ(item.blendingGroups, 1u);
    EXPECT_EQ(item.alphaTestedGroups, 4u);
}

TEST_F(ObjectRequestTest, AnUnknownMaterialNameIsReportedOnceAndDrawnWithTheFirst)
{
    std::vector<tRefPtr<cTMaterial>> materials;
    // The repeated name shows that the log names it once. The lower-case one shows that the case
    // of the letters counts, since BLEND.MAT does exist.
    for (const char* name : {"NOPE.MAT", "NOPE.MAT", "blend.mat"})
    {
        materials.push_back(Registered<cTMaterial>());
        materials.back()->SetName(name);
        materials.back()->RequestLoad(kLoadRequest);
        EXPECT_STREQ(dynamic_cast<cMaterialItem*>(materials.back()->GetRenderItem())->material->GetName().GetText(),
                     "FIRST.MAT");
    }
    const std::string log = RenderLog();
    const std::string line = "- ERROR: Unknown material \"NOPE.MAT\", drawn as \"FIRST.MAT\"\n";
    ASSERT_NE(log.find(line), std::string::npos) << log;
    // Searches again from one character past the first hit, so that only a second copy of the line
    // could be found.
    EXPECT_EQ(log.find(line, log.find(line) + 1), std::string::npos);
    EXPECT_NE(log.find("\"blend.mat\""), std::string::npos);
    // The unnamed default material asks for the first one on purpose.
    EXPECT_EQ(log.find("Unknown material \"\""), std::string::npos);
}

// Attaches an animation to a model and follows a request into the streams and constants: first one
// entry at the end of its track, then two entries together.
TEST_F(ObjectRequestTest, OneVertexAnimationTrackBlendsItsFrameWithTheNextAndWrapsAtTheEnd)
{
    tRefPtr<cTModel> model = ShaderModel();
    tRefPtr<cTVertexTrack> track = new cTVertexTrack();
    track->Register();
    track->m_Frames.SetCount(3);
    // Each frame gets buffers of its own, so the pointer comparisons below tell exactly which
    // frame was bound.
    for (tVertexStreams& frame : track->m_Frames)
    {
        frame.positions.SetAt(0, Filled<cTPositionBuffer>({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}).Get());
        frame.normals.SetAt(0, Filled<cTNormalBuffer>({{0, 0, 1}, {0, 0, 1}, {0, 0, 1}}).Get());
    }
    tRefPtr<cTVertexanimExtension> animation = Registered<cTVertexanimExtension>();
    animation->AddTrack(track);
    model->AddExtension(animation.Get());
    model->RequestLoad(kLoadRequestLayoutVertexAnimation);
    EXPECT_EQ(ItemOf(model).vertexAnimation, animation.Get());
    EXPECT_EQ(ItemOf(model).vertexAnimationItem, animation->GetRenderItem());

    // Emptied first so that only the entry added here counts.
    animation->m_Requests.SetCount(0);
    // Track 0 at 2.25 with weight 0.75: frame 2 is blended a quarter of the way to the next one,
    // which in a track of three frames is frame 0 again.
    animation->m_Requests.Add(tAnimationRequest{0, 2.25f, 0.75f});
    ASSERT_EQ(animation->RequestLoad(kLoadRequestAttach), 1);
    const cModelItem& item = ItemOf(model);
    EXPECT_EQ(item.shaderSet, &m_Render->GetInterpolationShaders());
    EXPECT_EQ(item.variant, -1);
    // The two frames replace the model's own position stream instead of following it, so the count
    // is two and not three.
    ASSERT_EQ(model->m_Streams.positions.GetCount(), 2);
    EXPECT_EQ(model->m_Streams.positions[0], track->m_Frames[2].positions[0]);
    EXPECT_EQ(model->m_Streams.positions[1], track->m_Frames[0].positions[0]);
    EXPECT_EQ(model->m_Streams.normals[1], track->m_Frames[0].normals[0]);
    ASSERT_EQ(item.constants.GetCount(), 2);
    // The fraction 0.25 and its rest 0.75, given twice because a single entry fills both places.
    // The next constant holds the entry's weight 0.75 and the 0.25 left to one.
    EXPECT_EQ(item.constants[0], tVec4(0.25f, 0.75f, 0.25f, 0.75f));
    EXPECT_FLOAT_EQ(item.constants[1].x, 0.75f);
    EXPECT_FLOAT_EQ(item.constants[1].y, 0.25f);
    // The layout now binds both frames.
    EXPECT_EQ(item.elementMask & 0xFFu, 0x33u);
    EXPECT_EQ(item.streamCount, 6);

    // Two entries blend two pairs of frames.
    tRefPtr<cTVertexTrack> second = new cTVertexTrack();
    second->Register();
    second->m_Frames.SetCount(2);
    for (tVertexStreams& frame : second->m_Frames)
        frame.positions.SetAt(0, Filled<cTPositionBuffer>({{0, 0, 0}, {2, 0, 0}, {0, 2, 0}}).Get());
    animation->AddTrack(second);
    animation->m_Requests.Add(tAnimationRequest{1, 0.5f, 0.25f});
    // Attaching again rebuilds the stream list from the requests. Four position streams, not six,
    // show that the first pair was not added a second time.
    ASSERT_EQ(animation->RequestLoad(kLoadRequestAttach), 1);
    ASSERT_EQ(model->m_Streams.positions.GetCount(), 4);
    EXPECT_EQ(model->m_Streams.positions[2], second->m_Frames[0].positions[0]);
    EXPECT_EQ(model->m_Streams.positions[3], second->m_Frames[1].positions[0]);
    // The first pair keeps 0.25 and 0.75; the second entry, at 0.5 between its frames 0 and 1,
    // gives the two halves.
    EXPECT_EQ(item.constants[0], tVec4(0.25f, 0.75f, 0.5f, 0.5f));
    EXPECT_FLOAT_EQ(item.constants[1].y, 0.25f);
}

TEST_F(ObjectRequestTest, VertexAnimationNeedsExactlyOneTextureSetOneColourStreamAndFittingFrames)
{
    tRefPtr<cTVertexTrack> track = new cTVertexTrack();
    track->Register();
    track->m_Frames.SetCount(2);
    for (tVertexStreams& frame : track->m_Frames)
        frame.positions.SetAt(0, Filled<cTPositionBuffer>({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}).Get());

    tRefPtr<cTModel> twoSets = ShaderModel();
    // A second set of texture coordinates is the only thing that keeps this model from fitting;
    // its frames have the three vertices they need.
    twoSets->SetTexCoordSet(Filled<cTVector2Buffer>({{0, 0}, {1, 0}, {0, 1}}), 1);
    twoSets->RequestLoad(kLoadRequestLayout);
    tRefPtr<cTVertexanimExtension> animation = Registered<cTVertexanimExtension>();
    animation->AddTrack(track);
    twoSets->AddExtension(animation.Get());
    animation->m_Requests.SetCount(0);
    animation->m_Requests.Add(tAnimationRequest{0, 0.5f, 1.0f});
    EXPECT_EQ(animation->RequestLoad(kLoadRequestAttach), 0);
    EXPECT_EQ(ItemOf(twoSets).shaderSet, nullptr);
    EXPECT_EQ(ItemOf(twoSets).constants.GetCount(), 0);

    // A frame with fewer vertices than the model would be read past its end.
    tRefPtr<cTModel> model = ShaderModel();
    tRefPtr<cTVertexanimExtension> short_ = Registered<cTVertexanimExtension>();
    // The track is shared with the first animation, so it may be shortened only now, after that
    // case has been checked. Time 0.5 blends frames 0 and 1 and so needs the short one.
    track->m_Frames[1].positions.SetAt(0, Filled<cTPositionBuffer>({{0, 0, 0}}).Get());
    short_->AddTrack(track);
    model->AddExtension(short_.Get());
    short_->m_Requests.SetCount(0);
    short_->m_Requests.Add(tAnimationRequest{0, 0.5f, 1.0f});
    EXPECT_EQ(short_->RequestLoad(kLoadRequestAttach), 0);
    EXPECT_EQ(ItemOf(model).shaderSet, nullptr);
    // An entry outside the track's frames names nothing.
    short_->m_Requests.SetCount(0);
    // A track of two frames has frames 0 and 1, so 2.0 is the first time past them. Wrapping
    // concerns only the frame blended in, not the entry's own time.
    short_->m_Requests.Add(tAnimationRequest{0, 2.0f, 1.0f});
    EXPECT_EQ(short_->RequestLoad(kLoadRequestAttach), 0);
}

TEST_F(ObjectRequestTest, SkinAttachesItsPackedInfluencesAndTransposedBoneMatrices)
{
    tRefPtr<cTModel> model = ShaderModel();
    tRefPtr<cTInfluenceBuffer> influences =
        Filled<cTInfluenceBuffer>({Influence(1.0f, 0), Influence(0.5f, 0, 0.5f, 1), Influence(1.0f, 1)});
    // Must come before the attachment, because this request makes the packed buffer that the skin
    // binds.
    influences->RequestLoad(kLoadRequest);
    tRefPtr<cTSkinExtension> skin = Registered<cTSkinExtension>();
    skin->SetInfluences(influences);
    model->AddExtension(skin.Get());
    skin->m_SkinMatrices.SetCount(2);
    for (int32_t i = 0; i < 16; ++i)
    {
        // Each element holds its own index, plus 100 for the second bone, so a constant shows at
        // once which elements it was filled from.
        skin->m_SkinMatrices[0].m[i] = float(i);
        skin->m_SkinMatrices[1].m[i] = float(100 + i);
    }
    ASSERT_EQ(skin->RequestLoad(kLoadRequestAttach), 1);
    const cModelItem& item = ItemOf(model);
    EXPECT_EQ(item.shaderSet, &m_Render->GetSkinShaders());
    ASSERT_EQ(item.constants.GetCount(), 8);
    // The matrix is transposed on its way into the constants: the first one takes elements 0, 4, 8
    // and 12. Constant 5 is the second one of bone 1, as its four start at 4, the same offset the
    // packed influences carry.
    EXPECT_EQ(item.constants[0], tVec4(0, 4, 8, 12));
    EXPECT_EQ(item.constants[3], tVec4(3, 7, 11, 15));
    EXPECT_EQ(item.constants[5], tVec4(101, 105, 109, 113));
    const cPackedInfluenceBuffer* packed = dynamic_cast<cInfluenceItem*>(influences->GetRenderItem())->packed.Get();
    ASSERT_EQ(model->m_Streams.further.GetCount(), 1);
    EXPECT_EQ(model->m_Streams.further[0], packed);
    // The packed influences come in as the first further stream, bit 14, and take slot 4 behind
    // the model's own four.
    EXPECT_EQ(item.elementMask, 0x511u | (1u << 14));
    EXPECT_EQ(item.streamCount, 5);
    EXPECT_EQ(item.streams[4], packed->GetRenderItem());
}

// Runs the same model with two and with three further streams, one on each side of the limit. The
// packed influences take the first place of that list, so the total stays at the number the loop
// adds.
TEST_F(ObjectRequestTest, ASkinnedModelWithMoreFourFloatStreamsThanADeclarationHoldsIsRefusedWithALogLine)
{
    const char* kLine = "four-float streams, a vertex declaration holds 2: not drawn";
    for (const int32_t further : {2, 3})
    {
        SCOPED_TRACE(further);
        tRefPtr<cTModel> model = ShaderModel();
        model->SetName(further == 2 ? "two" : "three");
        // The skin puts its influences in front; the rest are the model's own four-float streams.
        for (int32_t i = 0; i < further; ++i)
            model->m_Streams.further.Add(Filled<cTVector4Buffer>({{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}}).Get());
        tRefPtr<cTInfluenceBuffer> influences =
            Filled<cTInfluenceBuffer>({Influence(1.0f, 0), Influence(1.0f, 1), Influence(1.0f, 1)});
        influences->RequestLoad(kLoadRequest);
        tRefPtr<cTSkinExtension> skin = Registered<cTSkinExtension>();
        skin->SetInfluences(influences);
        model->AddExtension(skin.Get());
        skin->m_SkinMatrices.SetCount(2);
        // The attachment succeeds in both rounds. Too many streams show only in the layout, which
        // is left empty, and in the log.
        ASSERT_EQ(skin->RequestLoad(kLoadRequestAttach), 1);
        const cModelItem& item = ItemOf(model);
        // The round that fits comes first, so the log cannot yet hold the error of the other one
        // when its absence is checked.
        const std::string log = RenderLog();
        if (further == 2)
        {
            EXPECT_EQ(item.elementMask, 0x511u | (3u << 14));
            EXPECT_EQ(item.streamCount, 6);
            EXPECT_EQ(log.find(kLine), std::string::npos) << log;
        }
        else
        {
            // Without position stream 0 the model is never submitted.
            EXPECT_EQ(item.elementMask, 0u);
            EXPECT_EQ(item.streamCount, 0);
            EXPECT_NE(log.find("ERROR: Model \"three\" has 3 four-float streams"), std::string::npos) << log;
        }
    }
}

// Each case breaks one rule and keeps the others, so a refusal points to the rule named in its
// text. A refused skin must leave the model without shaders and constants.
TEST_F(ObjectRequestTest, SkinIsRefusedWhenItsBonesOrInfluencesDoNotFitTheConstantsAndVertices)
{
    struct Case
    {
        const char* what;
        std::vector<tInfluence> influences;
        // The number of skin matrices. 20 bones would need 80 constants where registers 13 to 88
        // hold 76; with 2 bones the valid indices are 0 and 1.
        int32_t bones;
    };
    const Case kCases[] = {
        {"more bones than registers 13 to 88 hold", {Influence(1, 0), Influence(1, 0), Influence(1, 0)}, 20},
        {"a bone the skin does not have", {Influence(1, 0), Influence(0.5f, 0, 0.5f, 2), Influence(1, 1)}, 2},
        {"fewer influences than vertices", {Influence(1, 0), Influence(1, 1)}, 2},
        {"a third bone", {Influence(1, 0), Influence(0.5f, 0, 0.25f, 1, 0), Influence(1, 1)}, 2},
    };
    for (const Case& test : kCases)
    {
        SCOPED_TRACE(test.what);
        tRefPtr<cTModel> model = ShaderModel();
        tRefPtr<cTInfluenceBuffer> influences = Filled<cTInfluenceBuffer>(test.influences);
        influences->RequestLoad(kLoadRequest);
        tRefPtr<cTSkinExtension> skin = Registered<cTSkinExtension>();
        skin->SetInfluences(influences);
        model->AddExtension(skin.Get());
        skin->m_SkinMatrices.SetCount(test.bones);
        EXPECT_EQ(skin->RequestLoad(kLoadRequestAttach), 0);
        EXPECT_EQ(ItemOf(model).shaderSet, nullptr);
        EXPECT_EQ(ItemOf(model).constants.GetCount(), 0);
    }
    // Nineteen bones fill registers 13 to 88 exactly.
    tRefPtr<cTModel> model = ShaderModel();
    // Bone 18 is the highest index that nineteen bones allow, so the limits on bones and on
    // indices are both met exactly.
    tRefPtr<cTInfluenceBuffer> influences =
        Filled<cTInfluenceBuffer>({Influence(1, 0), Influence(1, 18), Influence(1, 1)});
    influences->RequestLoad(kLoadRequest);
    tRefPtr<cTSkinExtension> skin = Registered<cTSkinExtension>();
    skin->SetInfluences(influences);
    model->AddExtension(skin.Get());
    skin->m_SkinMatrices.SetCount(kMaxSkinBones);
    EXPECT_EQ(skin->RequestLoad(kLoadRequestAttach), 1);
    // 13 + 19 x 4 = 89, the register after the last one used.
    EXPECT_EQ(kFirstExtraConstant + ItemOf(model).constants.GetCount(), 89);
}

// Drops the last reference to a loaded buffer in two awkward states, with the device lost and with
// the window closed, and checks by the count of managed resources that the device buffer goes too.
TEST_F(ObjectRequestTest, UnregisteringWhileTheDeviceIsLostOrClosedFreesTheItem)
{
    tRefPtr<cTPositionBuffer> lost = Filled<cTPositionBuffer>({{1, 2, 3}});
    tRefPtr<cTPositionBuffer> closed = Filled<cTPositionBuffer>({{1, 2, 3}});
    lost->RequestLoad(kLoadRequest);
    closed->RequestLoad(kLoadRequest);
    const int32_t managed = Device().LiveResourceCount(GfxPool::Managed);
    // The loss comes at the first present, so one empty frame is enough to put the renderer into
    // the lost state.
    m_Gfx.LoseDeviceAtPresent(1);
    m_Render->BeginFrame();
    m_Render->EndFrame();
    ASSERT_NE(m_Render->GetStateWord() & kD3DStateDeviceLost, 0u);
    lost = nullptr;
    EXPECT_EQ(Device().LiveResourceCount(GfxPool::Managed), managed - 1);

    GfxDevice* device = m_Render->GetDevice();
    // The extra reference keeps the device alive after the window is closed, so that its count can
    // still be read; the Release at the end gives it back.
    device->AddRef();
    m_Render->CloseWindow();
    closed = nullptr; // its buffer outlived the window; the leak check sees it go
    EXPECT_EQ(device->LiveResourceCount(GfxPool::Managed), managed - 2);
    device->Release();
}
