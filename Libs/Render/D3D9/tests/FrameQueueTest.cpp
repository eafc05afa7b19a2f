// Drawing a frame: views with their lights and sprites, the box test, the dynamic buffers and vertex
// declarations, model records and draw items with their keys, the state caches and the order in
// which the end of a frame draws.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "Libs/Render/D3D9/DeviceItems.h"
#include "Libs/Render/D3D9/DeviceValues.h"
#include "Libs/Render/D3D9/tests/RenderTestSupport.h"
#include "Libs/Scene/Engine.h"
#include "Libs/Scene/TCamera.h"
#include "Libs/Scene/TLight.h"
#include "Libs/Scene/TModel.h"
#include "Libs/Scene/TSprite.h"
#include "Libs/Scene/Viewport.h"

using namespace Platform;
using D3D9Test::RenderTest;
using D3D9Test::WriteFile;

namespace
{
// Builds one pass with one stage. The values come before the [STAGE] section and must bring their
// own indentation and line ends; an empty string gives a pass with defaults.
std::string Pass(const std::string& values)
{
    return "\t\t\t[PASS]\r\n\t\t\t{\r\n" + values + "\t\t\t\t[STAGE]\r\n\t\t\t\t{\r\n\t\t\t\t\tTextureSlot = 1\r\n"
           "\t\t\t\t}\r\n\t\t\t}\r\n";
}

// Wraps the passes in a single technique, so joining several Pass() results gives one technique of
// several passes, as STYLES.MAT needs.
std::string Material(const std::string& name, const std::string& passes)
{
    return "\t[" + name + "]\r\n\t{\r\n\t\t[TECH]\r\n\t\t{\r\n" + passes + "\t\t}\r\n\t}\r\n";
}

// Records what each draw had bound, so that tests can tell the models apart by their streams.
class DrawLog final : public GfxBackend
{
public:
    // Reports success so that the device can open without a real window surface behind it; the
    // other empty overrides let frames run to the end with nothing shown.
    GfxResult OpenSwapChain(const GfxPresentParameters&) override { return kGfxOk; }
    void CloseSwapChain() override {}
    void ReadBack(GfxSurface&) override {}
    void ContentsChanged(GfxResource&) override {}
    void ResourceDestroyed(GfxResource&) override {}
    void Draw(const GfxDeviceState& state, const GfxDrawCall& call) override
    {
        // Stream 0 carries the positions of the test's models, which is enough to tell them apart.
        // Both lists grow together, so entry i of each belongs to the same draw.
        streams.push_back(state.streams[0].buffer);
        calls.push_back(call);
    }
    void Present(GfxSurface&) override {}

    // The pointers serve for comparison only and own nothing.
    std::vector<const GfxVertexBuffer*> streams;
    std::vector<GfxDrawCall> calls;
};

class FrameQueueTest : public RenderTest
{
protected:
    void SetUp() override
    {
        // The order is fixed: the base class prepares the renderer, the backend is set before the
        // window opens so that it sees the device from its start, and the material file is written
        // before OpenWindow(), because materials are loaded while opening.
        RenderTest::SetUp();
        m_Gfx.SetBackend(&m_Draws);
        WriteFile("inf/td3dmats.inf",
                  "[MATERIALS]\r\n{\r\n" + Material("PLAIN.MAT", Pass("")) +
                      Material("STYLES.MAT", Pass("\t\t\t\tStyle = 1\r\n") + Pass("\t\t\t\tStyle = 2\r\n") +
                                                 Pass("\t\t\t\tStyle = 1\r\n")) +
                      Material("ADD.MAT", Pass("\t\t\t\tAlphaBlendEnable = 1\r\n\t\t\t\tSrcBlend = 2\r\n"
                                               "\t\t\t\tDestBlend = 2\r\n")) +
                      Material("ATEST.MAT", Pass("\t\t\t\tAlphaTestEnable = 1\r\n")) + "}\r\n");
        ASSERT_EQ(g_Engine->SetRenderer(cTD3D9Render::kTypeName), 1);
        ASSERT_EQ(m_Render->OpenWindow(D3D9Test::kRenderWindow, D3D9Test::kMainWindow), 1);
    }
    void TearDown() override
    {
        // The kept scene objects are let go while the renderer still exists. The backend is taken
        // away last, after the base class has shut down, yet before m_Draws is destroyed as a
        // member, so that no pointer to a dead log remains.
        m_Kept.clear();
        RenderTest::TearDown();
        m_Gfx.SetBackend(nullptr);
    }

    tRefPtr<cTMaterial> NamedMaterial(const char* name)
    {
        // The name is set before loading is requested, because it is what ties the material to its
        // section in the material file. The object is added to m_Kept so that it lives until
        // TearDown() even if the caller drops the result.
        tRefPtr<cTMaterial> material = new cTMaterial();
        material->Register();
        material->SetName(name);
        material->RequestLoad(kLoadRequest);
        m_Kept.push_back(material.Get());
        return material;
    }

    // A triangle at view depth z (the viewport has no camera: world is view space) with one group.
    tRefPtr<cTModel> Triangle(const char* material, float z, uint32_t colour = 0xFFFFFFFFu, uint32_t kind = 0)
    {
        // Builds the model in steps that depend on each other: buffers first, then their contents
        // and the material, then matrix, flags and colour, and the layout request last, when all
        // of it is in place.
        tRefPtr<cTModel> model = new cTModel();
        model->Register();
        model->m_PrimitiveKind = kind;
        model->CreateBuffers(3, 0, 1, 1,
                             kBufferPositions | kBufferNormals | kBufferTriangles | kBufferTriangleSets |
                                 kBufferMaterials);
        tVec3* p = model->m_Streams.positions[0]->Lock();
        p[0] = tVec3(0, 0, 0);
        p[1] = tVec3(1, 0, 0);
        p[2] = tVec3(0, 1, 0);
        model->m_Streams.positions[0]->Unlock();
        tTriangleIndices* t = model->m_Triangles->Lock();
        t[0] = tTriangleIndices{{0, 1, 2}};
        model->m_Triangles->Unlock();
        model->m_TriangleSets->AllocateElements(1);
        tTriangleSet* set = model->m_TriangleSets->Lock();
        set[0] = tTriangleSet{0, 3, 0, 1, 0};
        model->m_TriangleSets->Unlock();
        model->m_Materials.SetAt(0, NamedMaterial(material).Get());
        tMatrix4 local = tMatrix4::Identity;
        // Element 14 is the z translation of a row-vector matrix. The three vertices lie at z = 0,
        // so the whole triangle stands at depth z, and z alone decides its sort key.
        local.m[14] = z;
        model->SetLocalMatrix(local);
        model->SetRenderFlags(kModelAlwaysVisible);
        model->SetColor(colour);
        model->RequestLoad(kLoadRequestLayout);
        // Keeps the model alive until TearDown(), so its streams stay valid for comparison after
        // the frame, even for a model passed as a temporary.
        m_Kept.push_back(model.Get());
        return model;
    }

    const GfxVertexBuffer* PositionsOnDevice(const tRefPtr<cTModel>& model)
    {
        // To be called after a frame has put the model on the device: before that there is no
        // render item to read the buffer from.
        return dynamic_cast<cStreamItem*>(model->m_Streams.positions[0]->GetRenderItem())->vertexBuffer;
    }

    void Frame(const std::vector<tRefPtr<cTModel>>& models)
    {
        // Queues the models in the order of the list, which the sorting tests rely on for equal
        // keys. An empty list still gives a frame with one view, enough to test clearing and fog.
        m_Render->BeginFrame();
        m_Render->BeginView(&m_Viewport);
        for (const tRefPtr<cTModel>& model : models)
            m_Render->SubmitModel(model);
        m_Render->EndView();
        m_Render->EndFrame();
    }

    // The draw items of one view holding only the model, before the frame ends.
    const tArray<tDrawItem>& QueueInOneView(const tRefPtr<cTModel>& model)
    {
        // The frame stays open, and the caller has to end it. The result is a reference to the
        // renderer's own array, complete once EndView() has run, so read it before another frame
        // begins.
        m_Render->BeginFrame();
        m_Render->BeginView(&m_Viewport);
        m_Render->SubmitModel(model);
        m_Render->EndView();
        return m_Render->GetDrawItems();
    }

    int32_t Errors() const
    {
        // Counts the refused calls in the log, which reaches back to the last ClearCalls();
        // clearing the log earlier in a test narrows what this covers.
        int32_t errors = 0;
        for (const GfxCall& call : m_Gfx.Calls())
            errors += GfxSucceeded(call.result) ? 0 : 1;
        return errors;
    }

    DrawLog m_Draws;
    cTViewport m_Viewport;
    std::vector<tRefPtr<cTObject>> m_Kept;
};

// A secondary value of 0 marks the light that becomes the view's main light:
// LightsBecomeDeviceLightsAndAmbientsAddUp makes its point light so and finds it at
// mainLightIndex, with a black diffuse in the unlit copy. The default of 1 leaves that role alone.
tRefPtr<cTLight> Light(int32_t kind, uint32_t colour = 0xFFFFFFFFu, int32_t secondary = 1)
{
    tRefPtr<cTLight> light = new cTLight();
    light->m_LightType = kind;
    light->m_Color = colour;
    light->m_LightMode = secondary;
    return light;
}
} // namespace

// The code is 0 for a box outside, 1 for one wholly inside, and 1 with the top bit for one that
// crosses a side. Both matrices are the identity, so box coordinates are clip coordinates: x and y
// run from -1 to 1 and z from 0 to 1. The last case reaches from z = -0.5 to 0.5 and so crosses
// the near plane at 0.
TEST(BoxOutcodes, InsideOutsideAndCrossingBoxesGetTheirCodes)
{
    const tMatrix4 identity = tMatrix4::Identity;
    struct Case
    {
        tVec3 min, max;
        uint32_t expected;
    } const cases[] = {
        {{-0.5f, -0.5f, 0.2f}, {0.5f, 0.5f, 0.8f}, 1u},          // wholly inside
        {{2.0f, -0.5f, 0.2f}, {3.0f, 0.5f, 0.8f}, 0u},           // right of the view
        {{-0.5f, -0.5f, -2.0f}, {0.5f, 0.5f, -1.0f}, 0u},        // behind the camera
        {{-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, 0x80000001u}, // across the near plane
    };
    for (const Case& c : cases)
    {
        // Two opposite corners are enough, since the box grows to hold each point added.
        tBoundingBox box;
        box.AddPoint(c.min);
        box.AddPoint(c.max);
        EXPECT_EQ(TestBoxOutcodes(box, identity, identity), c.expected) << c.min.x << " " << c.min.z;
    }
}

// Turned by 45 degrees into the view, a square box becomes a diamond. Beyond the view's top right corner
// every corner of it is outside one side or the other but none outside both: the whole view lies beyond
// the diamond's edge nearest to it. Nearer the corner it crosses into the view, and stays.
TEST(BoxOutcodes, ABoxBesideACornerOfTheViewIsOutsideIt)
{
    // Cosine and sine of 45 degrees are the same number, so one constant fills the whole rotation.
    // A point (x, y) goes to (c(x - y), c(x + y)), which takes the box's corner (half, -half) to
    // (0.7, 0).
    const float c = std::sqrt(0.5f);
    const tMatrix4 turned{c, c, 0.0f, 0.0f, -c, c, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f};
    const float half = 0.7f * c; // the diamond reaches 0.7 either way from its centre
    struct Case
    {
        float centre; // on the view's diagonal, x = y
        uint32_t expected;
    } const cases[] = {
        {1.6f, 0u},          // its near edge x + y = 2.5 passes beyond the corner (1, 1)
        {1.2f, 0x80000001u}, // x + y = 1.7: across the corner
        {0.2f, 1u},          // wholly inside
    };
    for (const Case& k : cases)
    {
        // The box is centred at (u, 0), which the rotation takes to (uc, uc), that is (centre,
        // centre). For centre 1.6 the diamond's corners are (0.9, 1.6), (2.3, 1.6), (1.6, 0.9) and
        // (1.6, 2.3): not all have x above 1 and not all have y above 1, so testing the view's
        // sides alone would keep the box.
        const float u = k.centre / c; // the diagonal's point in the box's own axes
        tBoundingBox box;
        box.AddPoint(tVec3(u - half, -half, 0.2f));
        box.AddPoint(tVec3(u + half, half, 0.8f));
        EXPECT_EQ(TestBoxOutcodes(box, turned, tMatrix4::Identity), k.expected) << k.centre;
    }
}

TEST_F(FrameQueueTest, ABoxOnlyInTheShadowFrustumIsDrawnAsACasterOnly)
{
    // The box spans x from 2 to 3, to the right of a view that ends at x = 1. Whatever bits come
    // back are therefore due to the sun's frustum.
    tBoundingBox box;
    box.AddPoint(tVec3(2.0f, -0.5f, 0.2f));
    box.AddPoint(tVec3(3.0f, 0.5f, 0.8f));
    // Shadows take effect through a frame, so an empty one is run before the mode is checked.
    // Without an active shadow method there would be no frustum to test against.
    m_Render->m_RenderFlags |= kRenderShadowsInEffect;
    m_Render->BeginFrame();
    m_Render->EndFrame();
    ASSERT_EQ(m_Render->GetShadowMode(), kShadowMapDepthTexture);

    // An orthographic sun 2 units wide, depth 0 to 1, at x = centre.
    const auto sunAt = [&](float centre) {
        tRefPtr<cTLight> sun = Light(kLightSun);
        sun->m_RangeInner = 0.0f;
        sun->m_RangeOuter = 1.0f;
        sun->m_LightValue = -2.0f;
        // The translation moves the frustum sideways. The width of 2 then gives centre - 1 to
        // centre + 1, the ranges noted at the calls below.
        tMatrix4 place = tMatrix4::Identity;
        place.m[12] = centre;
        sun->SetLocalMatrix(place);
        m_Render->SubmitLight(sun);
    };
    m_Render->BeginFrame();
    m_Render->BeginView(&m_Viewport);
    EXPECT_EQ(m_Render->IsBoxVisible(&box, tMatrix4::Identity), 0u); // no sun yet in this frame
    sunAt(2.5f); // x from 1.5 to 3.5
    // Bit 0 stands for the camera's view and bit 1 for the shadow frustum, so 2 means a caster
    // that is itself out of sight. The top bit again marks a box that crosses a side.
    EXPECT_EQ(m_Render->IsBoxVisible(&box, tMatrix4::Identity), 2u);
    sunAt(3.5f); // x from 2.5 to 4.5: the box crosses its edge
    // The later sun replaces the earlier one within the same view: its frustum begins at 2.5, in
    // the middle of the box.
    EXPECT_EQ(m_Render->IsBoxVisible(&box, tMatrix4::Identity), 0x80000002u);
    m_Render->EndView();
    m_Render->EndFrame();

    // A frame without a sun does not test against the last frame's frustum.
    m_Render->BeginFrame();
    m_Render->BeginView(&m_Viewport);
    EXPECT_EQ(m_Render->IsBoxVisible(&box, tMatrix4::Identity), 0u);
    m_Render->EndView();
    m_Render->EndFrame();
}

// Ambient lights are summed into the view and take no place among its lights; the point light is
// the one entry left. The sum is kept unclamped, 200 + 100 = 300 giving 300/255, about 1.18, and
// is cut to a full channel only when it is sent to the device.
TEST_F(FrameQueueTest, LightsBecomeDeviceLightsAndAmbientsAddUp)
{
    m_Render->BeginFrame();
    m_Render->BeginView(&m_Viewport);
    tRefPtr<cTLight> off = Light(kLightAmbient, 0xFFFFFFFFu);
    // A light of group 0 takes no part. If this white one were counted, red would come to 555/255
    // and green and blue would no longer be 0.
    off->m_GroupID = 0;
    m_Render->SubmitLight(off);
    m_Render->SubmitLight(Light(kLightAmbient, 0xFFC80000u)); // red 200
    m_Render->SubmitLight(Light(kLightAmbient, 0xFF640000u)); // red 100
    tRefPtr<cTLight> point = Light(kLightPoint, 0xFFFFFFFFu, 0);
    point->m_RangeOuter = 0.0f;
    m_Render->SubmitLight(point);
    m_Render->EndView();
    const tViewRecord& view = m_Render->GetView(0);
    EXPECT_FLOAT_EQ(view.ambient[0], 300.0f / 255.0f);
    ASSERT_EQ(view.lights.GetCount(), 1);
    EXPECT_EQ(view.lights[0].lit.type, kLightTypePoint);
    // An outer range of 0 means no limit. It is replaced by the square root of the largest float,
    // the greatest range Direct3D 9 accepts, because a range of 0 would light nothing.
    EXPECT_FLOAT_EQ(view.lights[0].lit.range, 1.8446743e19f);
    EXPECT_EQ(view.mainLightIndex, 0);
    // The unlit copy of the main light is black, while the light keeps its slot.
    EXPECT_EQ(view.lights[0].unlit.diffuse.r, 0.0f);
    m_Render->EndFrame();
    // Above 1.0 a channel is full; alpha stays 0.
    EXPECT_EQ(m_Render->GetDevice()->State().renderStates[kGfxRsAmbient], 0x00FF0000u);
    // The cache has to agree with the device, as later state changes are compared with the cache
    // to decide whether to send them.
    EXPECT_EQ(m_Render->GetStateCache().renderStates[kGfxRsAmbient], 0x00FF0000u);
}

// Covers two conversions. Half of 255 is 127.5 and is truncated to 0x7F. The spot light gets fixed
// attenuation factors 0, 1, 0, so by Direct3D's formula its strength is 1 over the distance, a
// quarter at distance 4, whatever its inner range of 7 says.
TEST_F(FrameQueueTest, AmbientChannelsAreTruncatedAndASpotLightFallsOffLinearlyInsideItsCones)
{
    m_Render->BeginFrame();
    m_Render->BeginView(&m_Viewport);
    // Half of red and green: 127.5 of 255 is 127, not 128.
    tRefPtr<cTLight> ambient = Light(kLightAmbient, 0xFFFFFF00u);
    ambient->m_Intensity = 0.5f;
    m_Render->SubmitLight(ambient);
    tRefPtr<cTLight> spot = Light(kLightSpot, 0xFFFFFFFFu, 0);
    spot->m_RangeInner = 7.0f; // a point light's attenuation; a spot light does not take it
    spot->m_RangeOuter = 20.0f;
    spot->m_LightValue = 0.25f;
    spot->m_LightAngle = 0.75f;
    m_Render->SubmitLight(spot);
    m_Render->EndView();
    const tViewRecord& view = m_Render->GetView(0);
    ASSERT_EQ(view.lights.GetCount(), 1);
    const GfxLight& lit = view.lights[0].lit;
    EXPECT_EQ(lit.type, kLightTypeSpot);
    EXPECT_EQ(lit.attenuation0, 0.0f);
    EXPECT_EQ(lit.attenuation1, 1.0f);
    EXPECT_EQ(lit.attenuation2, 0.0f);
    EXPECT_EQ(lit.falloff, 1.0f);
    EXPECT_EQ(lit.range, 20.0f);
    // The two angles go through unchanged: 0.25 for the inner cone and 0.75 for the outer. With a
    // falloff of 1 the light fades evenly between them.
    EXPECT_EQ(lit.theta, 0.25f);
    EXPECT_EQ(lit.phi, 0.75f);
    m_Render->EndFrame();
    EXPECT_EQ(m_Render->GetDevice()->State().renderStates[kGfxRsAmbient], 0x007F7F00u);
}

// Six lights are submitted but four reach the device. In the second view light 0 is set again
// without being enabled, because it still is from the first view; lights 1 to 3 would shine on if
// they were not switched off.
TEST_F(FrameQueueTest, SixLightsSetFourAndTheNextViewDisablesWhatItDoesNotUse)
{
    m_Render->BeginFrame();
    m_Render->BeginView(&m_Viewport);
    for (int32_t i = 0; i < 6; ++i)
        m_Render->SubmitLight(Light(kLightDirectional));
    m_Render->EndView();
    m_Render->BeginView(&m_Viewport);
    m_Render->SubmitLight(Light(kLightDirectional));
    m_Render->EndView();
    // Submitting only records. The lights reach the device in EndFrame(), so the log is cleared
    // just before it.
    m_Gfx.ClearCalls();
    m_Render->EndFrame();
    std::vector<std::string> lightCalls;
    for (const GfxCall& call : m_Gfx.Calls())
        if (call.name == "SetLight" || call.name == "LightEnable")
            lightCalls.push_back(call.name + " " + call.arguments.substr(0, 4));
    const std::vector<std::string> expected = {
        "SetLight 0, t", "LightEnable 0, 1", "SetLight 1, t", "LightEnable 1, 1", "SetLight 2, t",
        "LightEnable 2, 1", "SetLight 3, t", "LightEnable 3, 1",
        // The second view: its own record for light 0, and 1 to 3 off.
        "SetLight 0, t", "LightEnable 1, 0", "LightEnable 2, 0", "LightEnable 3, 0"};
    EXPECT_EQ(lightCalls, expected);
}

// Runs the same frame with and without index entries and compares every device call but the
// present. The entries have to appear in the view record alone.
TEST_F(FrameQueueTest, LightIndexEntriesAreRecordedInTheirViewAndChangeNoDeviceCall)
{
    tRefPtr<cTCamera> camera = new cTCamera();
    camera->Register();
    tMatrix4 eye = tMatrix4::Identity;
    // The camera stands at (4, 5, 6) and the lights at (1, 2, 3), so an entry's position shows
    // which of the two it was taken from.
    eye.m[12] = 4.0f;
    eye.m[13] = 5.0f;
    eye.m[14] = 6.0f;
    camera->SetLocalMatrix(eye);
    cTViewport viewport;
    viewport.SetCamera(camera);
    tRefPtr<cTModel> model = Triangle("PLAIN.MAT", 5.0f);
    tRefPtr<cTLight> lit = Light(kLightDirectional, 0xFF808080u, 0);

    tRefPtr<cTLight> point = Light(kLightPoint);
    tMatrix4 place = tMatrix4::Identity;
    place.m[12] = 1.0f;
    place.m[13] = 2.0f;
    place.m[14] = 3.0f;
    point->SetLocalMatrix(place);
    point->m_RangeInner = 0.5f;
    point->m_RangeOuter = 7.0f;
    point->m_GroupID = 6;
    tRefPtr<cTLight> sun = Light(kLightSun);
    sun->SetLocalMatrix(place); // a direction only: the entry stands where the camera is
    // A light of kind -1 gives no entry. Its group 8 is a bit that neither other light has, so it
    // would show in the view's flags if it were taken in.
    tRefPtr<cTLight> none = Light(-1);
    none->m_GroupID = 8;

    // The log is cleared between EndView() and EndFrame(), so the list holds what drawing the
    // queued view sends. Name and arguments are both kept, which makes the comparison catch
    // changed values as well as added calls.
    const auto frame = [&](bool entries) {
        m_Render->BeginFrame();
        m_Render->BeginView(&viewport);
        m_Render->SubmitLight(lit);
        if (entries)
            for (const tRefPtr<cTLight>& light : {point, sun, none})
                m_Render->SubmitLightIndex(light);
        m_Render->SubmitModel(model);
        m_Render->EndView();
        m_Gfx.ClearCalls();
        m_Render->EndFrame();
        std::vector<std::string> calls;
        for (const GfxCall& call : m_Gfx.Calls())
            if (call.name != "Present") // it counts the frames
                calls.push_back(call.name + " " + call.arguments);
        return calls;
    };
    frame(false); // the model's buffers reach the device
    // Two frames in a row are alike once the buffers are uploaded, so a difference between these
    // lists could come only from the entries.
    const std::vector<std::string> without = frame(false);
    const std::vector<std::string> with = frame(true);

    // The view's record outlives EndFrame(), so the last frame's entries can still be read here.
    const tViewRecord& view = m_Render->GetView(0);
    ASSERT_EQ(view.points.GetCount(), 2);
    EXPECT_EQ(view.points[0].index, kLightPoint);
    EXPECT_FLOAT_EQ(view.points[0].position.x, 1.0f);
    EXPECT_FLOAT_EQ(view.points[0].position.z, 3.0f);
    EXPECT_FLOAT_EQ(view.points[0].values[0], 0.5f);
    EXPECT_FLOAT_EQ(view.points[0].values[1], 7.0f);
    // The entry carries the light's group, 6, and the view collects the groups of its entries as
    // bits. The 7 checked below is that 6 with bit 0 added by the sun.
    EXPECT_EQ(view.points[0].flags, 6u);
    EXPECT_EQ(view.points[1].index, kLightSun);
    EXPECT_FLOAT_EQ(view.points[1].position.x, 4.0f);
    EXPECT_FLOAT_EQ(view.points[1].position.y, 5.0f);
    EXPECT_FLOAT_EQ(view.points[1].position.z, 6.0f);
    EXPECT_EQ(view.pointFlags, 7u); // the ignored entry's 8 is not in
    EXPECT_EQ(view.lights.GetCount(), 1); // entries are not lights of the view
    // The device gets the view's own light and nothing more for the items.
    EXPECT_EQ(with, without);
    // rfind with position 0 matches only at the start of the string, so this counts the calls
    // whose name begins with "SetLight".
    EXPECT_EQ(std::count_if(with.begin(), with.end(), [](const std::string& call) { return call.rfind("SetLight", 0) == 0; }), 1);

    // A new view starts with no entries and no flags; left-over ones would be mixed with those of
    // the next frame.
    m_Render->BeginFrame();
    m_Render->BeginView(&viewport);
    EXPECT_EQ(m_Render->GetView(0).points.GetCount(), 0);
    EXPECT_EQ(m_Render->GetView(0).pointFlags, 0u);
    m_Render->EndView();
    m_Render->EndFrame();
}

// The capacity is 65536 vertices. A lock goes behind the last one while next plus the count stays
// below that, and otherwise starts at the front with a discard and a new generation. Appending
// without overwriting lets the device go on reading earlier vertices, and the generation tells
// holders of old offsets that their data is gone.
TEST(DynamicVertexBuffers, LocksAppendBehindEachOtherAndDiscardWhenFull)
{
    GfxHost host;
    // The device is made for window 1, so that window gets its size first.
    host.SetWindowClientSize(1, 8, 8);
    GfxSystem* system = CreateGfxSystem();
    GfxPresentParameters params;
    GfxDevice* device = nullptr;
    ASSERT_EQ(system->CreateDevice(0, 1, kGfxCreateHardwareVertexProcessing, &params, &device), kGfxOk);
    tDynamicVertexBuffer buffer;
    buffer.stride = 24;
    // The size is in bytes, stride times capacity, while start, count and next are in vertices.
    ASSERT_EQ(device->CreateVertexBuffer(24 * tDynamicVertexBuffer::kCapacity, kGfxUsageDynamic | kGfxUsageWriteOnly,
                                         0, GfxPool::Default, &buffer.buffer),
              kGfxOk);
    struct Step
    {
        int32_t vertices;
        int32_t start;
        int32_t generation;
        uint32_t flags;
    } const steps[] = {
        {4, 0, 2, kGfxLockDiscard},          // the first lock of a new buffer discards
        {4, 4, 2, kGfxLockNoOverwrite},      // then the locks append
        {65524, 8, 2, kGfxLockNoOverwrite},  // up to capacity - 4
        {4, 0, 3, kGfxLockDiscard},          // next + 4 is not below the capacity
        {65000, 4, 3, kGfxLockNoOverwrite},  // 65004 used
        {1000, 0, 4, kGfxLockDiscard},       // does not fit: front, new generation
    };
    for (const Step& step : steps)
    {
        // The third step ends at 8 + 65524 = 65532. The next lock of 4 would reach exactly 65536,
        // which is not below the capacity, so it discards. Later 65004 + 1000 passes the end and
        // discards again.
        ASSERT_NE(LockDynamicVertices(buffer, step.vertices), nullptr) << step.vertices;
        EXPECT_EQ(buffer.start, step.start);
        EXPECT_EQ(buffer.count, step.vertices);
        EXPECT_EQ(buffer.generation, step.generation);
        EXPECT_EQ(buffer.buffer->LastLockFlags(), step.flags);
        // Each lock is closed before the next; the flags were read from the buffer first.
        buffer.buffer->Unlock();
    }
    // More than the buffer holds is refused, and nothing moves.
    EXPECT_EQ(LockDynamicVertices(buffer, tDynamicVertexBuffer::kCapacity + 4), nullptr);
    EXPECT_EQ(buffer.next, 1000);
    EXPECT_EQ(buffer.generation, 4);
    buffer.buffer->Release();
    device->Release();
    system->Release();
}

// Interleaved elements share stream 0 and their offsets add up: position 12 bytes, colour 4,
// texture coordinate 8, so the offsets are 0, 12 and 16 and the stride is 24. Separate elements
// get a stream of their own, each beginning at offset 0.
TEST(VertexDeclarations, MasksGiveElementsOffsetsAndStrides)
{
    tVertexDeclarationEntry interleaved;
    interleaved.interleavedMask = 0x1u | 0x100u | 0x400u; // position, colour, texture coordinate 0
    BuildVertexDeclaration(interleaved);
    ASSERT_EQ(interleaved.elementCount, 3);
    EXPECT_EQ(interleaved.elements[0].offset, 0);
    EXPECT_EQ(interleaved.elements[1].offset, 12);
    EXPECT_EQ(interleaved.elements[2].offset, 16);
    EXPECT_EQ(interleaved.elements[1].usage, kUsageColour);
    EXPECT_EQ(interleaved.strides[0], 24);
    EXPECT_EQ(interleaved.streamCount, 1);
    // The end marker stands behind the last counted element; Direct3D reads a declaration up to
    // it, so the array needs room for one more than elementCount.
    EXPECT_EQ(interleaved.elements[3].stream, kGfxDeclarationEndStream);

    tVertexDeclarationEntry separate;
    separate.separateMask = 0x1u | 0x10u;
    BuildVertexDeclaration(separate);
    ASSERT_EQ(separate.streamCount, 2);
    EXPECT_EQ(separate.elements[1].stream, 1);
    EXPECT_EQ(separate.elements[1].offset, 0);
    EXPECT_EQ(separate.strides[0], 12);
    EXPECT_EQ(separate.strides[1], 12);

    // Positions 0 and 1, texture coordinates 0 and 2: the group ends at its first clear bit.
    tVertexDeclarationEntry gap;
    // The bit between 0x400 and 0x1000 is clear, so the second texture coordinate is left out.
    // What remains is two positions of 12 bytes and one coordinate of 8, a stride of 32.
    gap.interleavedMask = 0x3u | 0x400u | 0x1000u;
    BuildVertexDeclaration(gap);
    ASSERT_EQ(gap.elementCount, 3);
    EXPECT_EQ(gap.elements[1].usageIndex, 1);
    EXPECT_EQ(gap.elements[2].usage, kUsageTexCoord);
    EXPECT_EQ(gap.strides[0], 32);
}

// Declarations are shared by mask pair, and finding one does not select it. Setting the sprite
// format makes the second declaration and selects it; asking for it again costs neither a new
// object nor a device call. The return value is the stride, 24.
TEST_F(FrameQueueTest, TheSameMaskPairMakesOneDeclaration)
{
    m_Gfx.ClearCalls();
    const int32_t first = m_Render->FindVertexDeclaration(0x511u, 0);
    EXPECT_EQ(m_Render->FindVertexDeclaration(0x511u, 0), first);
    EXPECT_EQ(m_Gfx.CountCalls("CreateVertexDeclaration"), 1);
    EXPECT_EQ(m_Render->SetVertexFormat(kFvfSprite), 24);
    EXPECT_EQ(m_Gfx.CountCalls("CreateVertexDeclaration"), 2);
    EXPECT_EQ(m_Render->SetVertexFormat(kFvfSprite), 24);
    EXPECT_EQ(m_Gfx.CountCalls("CreateVertexDeclaration"), 2);
    EXPECT_EQ(m_Gfx.CountCalls("SetVertexDeclaration"), 1);
}

TEST_F(FrameQueueTest, HalfAlphaGivesTranslucentItemsAndADepthItemJustAboveThem)
{
    tRefPtr<cTModel> model = Triangle("PLAIN.MAT", 5.0f, 0x80FFFFFFu);
    const tArray<tDrawItem>& items = QueueInOneView(model);
    ASSERT_EQ(items.GetCount(), 2);
    // The key is the bit pattern of the depth plus 100000. For positive floats the patterns rise
    // with the values, so they can be compared as integers. Near 100005 neighbouring floats are
    // 1/128 apart, so a step of 1 in the key stands for about 0.008 in depth.
    const uint32_t base = std::bit_cast<uint32_t>(5.0f + 100000.0f);
    // The value itself, so that a changed constant shows.
    EXPECT_EQ(items[0].flags, 0x465u);
    // One above the base puts this item directly before the translucent one where larger keys are
    // drawn first, with hardly any depth between them for another model to fall into.
    EXPECT_EQ(items[0].sortKey, base + 1);
    EXPECT_EQ(items[1].sortKey, base);
    EXPECT_EQ(items[1].flags & (kItemTranslucent | kItemVertexAlpha | kItemBlendingPass), kItemTranslucent);
    EXPECT_EQ(items[1].colour >> 24, 128u);
    m_Render->EndFrame();
    EXPECT_EQ(Errors(), 0);
}

// The material has passes of style 1, 2 and 1. The style 2 pass gives no item, and the others get
// the base key less their pass index, 0 and 2. The skipped pass still uses up its number, which is
// why the second key is base - 2 and not base - 1.
TEST_F(FrameQueueTest, PassesOfStyleOneAreQueuedWithKeysBelowTheBase)
{
    tRefPtr<cTModel> model = Triangle("STYLES.MAT", 20.0f);
    const tArray<tDrawItem>& items = QueueInOneView(model);
    ASSERT_EQ(items.GetCount(), 2);
    const uint32_t base = std::bit_cast<uint32_t>(20.0f + 100000.0f);
    EXPECT_EQ(items[0].sortKey, base);
    EXPECT_EQ(items[1].sortKey, base - 2);
    EXPECT_EQ(items[0].flags & kItemBlendBits, 0u);
    m_Render->EndFrame();
    EXPECT_EQ(m_Draws.calls.size(), 2u);
    EXPECT_EQ(Errors(), 0);
}

// Keys are unsigned, so a negative sum would have its sign bit set and rank above all others.
// Depth -200000 gives -100000 and is cut to 0, while -50000 gives 50000 and stays an ordinary key.
// A NaN becomes 0 as well.
TEST(SortKeys, DepthsFarBehindTheCameraDoNotTurnIntoTheLargestKeys)
{
    EXPECT_EQ(DepthSortKey(0.0f), std::bit_cast<uint32_t>(100000.0f));
    // Without the bias such a depth would set the sign bit and sort as the farthest item of all.
    EXPECT_LT(DepthSortKey(-200000.0f), DepthSortKey(-50000.0f));
    EXPECT_EQ(DepthSortKey(-200000.0f), 0u);
    EXPECT_EQ(DepthSortKey(std::nanf("")), 0u);
    // Taking the pass index off a key stops at 0; wrapping round would give 0xFFFFFFFE, nearly the
    // largest key.
    EXPECT_EQ(PassSortKey(0u, 2), 0u);
    EXPECT_EQ(PassSortKey(10u, 2), 8u);
}

// Equal keys have to stay in the order they came in, since drawing in order of submission rests on
// it. The keys differ in both low and high bytes: 0x30000001 has a smaller low byte than 5, so
// sorting by the low byte alone would fail.
TEST(SortKeys, RadixSortKeepsEqualKeysInTheirOrder)
{
    std::vector<tSortEntry> work;
    const uint32_t keys[] = {0x30000001u, 5u, 0x30000001u, 0xFFFFFFFFu, 5u, 0u};
    for (int32_t i = 0; i < 6; ++i)
        work.push_back(tSortEntry{keys[i], 0, i});
    // The sort moves entries between two arrays, so the scratch array must be as long as the
    // input. The result is read from work.
    std::vector<tSortEntry> scratch(work.size());
    uint32_t counts[256];
    RadixSort(work.data(), scratch.data(), int32_t(work.size()), counts);
    std::vector<int32_t> order;
    for (const tSortEntry& entry : work)
        order.push_back(entry.item);
    EXPECT_EQ(order, (std::vector<int32_t>{5, 1, 4, 0, 2, 3}));
}

// Blending depends on what is already drawn, so farther items go first: 20, 10, 10, 5. The two at
// depth 10 have equal keys and must keep their order. Merely walking an ascending sort backwards
// would draw twin before middle, which the stream checks would show.
TEST_F(FrameQueueTest, BlendedItemsAreDrawnFarToNearAndEqualKeysInSubmissionOrder)
{
    tRefPtr<cTModel> near = Triangle("ADD.MAT", 5.0f);
    tRefPtr<cTModel> far = Triangle("ADD.MAT", 20.0f);
    tRefPtr<cTModel> middle = Triangle("ADD.MAT", 10.0f);
    tRefPtr<cTModel> twin = Triangle("ADD.MAT", 10.0f);
    Frame({near, far, middle, twin});
    ASSERT_EQ(m_Draws.streams.size(), 4u);
    EXPECT_EQ(m_Draws.streams[0], PositionsOnDevice(far));
    EXPECT_EQ(m_Draws.streams[1], PositionsOnDevice(middle));
    EXPECT_EQ(m_Draws.streams[2], PositionsOnDevice(twin));
    EXPECT_EQ(m_Draws.streams[3], PositionsOnDevice(near));
    EXPECT_EQ(Errors(), 0);
}

// Near to far whatever the order of submission or of their streams; a clone shares its original's stream
// and, at the same depth, comes after it as it was queued.
TEST_F(FrameQueueTest, OpaqueItemsAreDrawnNearToFarAndEqualKeysInSubmissionOrder)
{
    tRefPtr<cTModel> far = Triangle("PLAIN.MAT", 20.0f);
    tRefPtr<cTModel> near = Triangle("PLAIN.MAT", 5.0f);
    tRefPtr<cTModel> middle = Triangle("PLAIN.MAT", 10.0f);
    tRefPtr<cTModel> clone = static_cast<cTModel*>(middle->Clone().Get());
    ASSERT_TRUE(clone);
    // Registering is done only where cloning has not already done it. The clone also needs its own
    // layout request before it can be queued with the others.
    if (!clone->IsRegistered())
        clone->Register();
    clone->RequestLoad(kLoadRequestLayout);
    m_Kept.push_back(clone.Get());
    Frame({far, near, middle, clone});
    ASSERT_EQ(m_Draws.streams.size(), 4u);
    EXPECT_EQ(m_Draws.streams[0], PositionsOnDevice(near));
    EXPECT_EQ(m_Draws.streams[1], PositionsOnDevice(middle));
    EXPECT_EQ(m_Draws.streams[2], PositionsOnDevice(middle)); // the clone
    EXPECT_EQ(m_Draws.streams[3], PositionsOnDevice(far));
    EXPECT_EQ(Errors(), 0);
}

TEST_F(FrameQueueTest, TheSameItemAppliedTwiceCostsNoDeviceCall)
{
    tRefPtr<cTModel> model = Triangle("ATEST.MAT", 5.0f, 0x64FFFFFFu);
    const tArray<tDrawItem>& items = QueueInOneView(model);
    ASSERT_EQ(items.GetCount(), 2);
    // The second item is the translucent one; the first is the depth item, as with any model drawn
    // at partial alpha.
    const tDrawItem& item = items[1];
    m_Render->ApplyDrawItem(&item);
    // Translucent with alpha 100 on an alpha-tested pass: blending, no depth writes, reference 50.
    EXPECT_EQ(m_Render->GetStateCache().renderStates[kGfxRsAlphaRef], 50u);
    EXPECT_EQ(m_Render->GetStateCache().renderStates[kGfxRsAlphaBlendEnable], 1u);
    EXPECT_EQ(m_Render->GetStateCache().renderStates[kGfxRsZWriteEnable], 0u);
    // Applying null makes the renderer forget the current item. The second call then has to
    // compare the item's states with the caches, rather than stop because the item is already
    // current.
    m_Render->ApplyDrawItem(nullptr);
    m_Gfx.ClearCalls();
    m_Render->ApplyDrawItem(&item);
    // The text after the check is evaluated only when it fails, so front() is not called on an
    // empty log.
    EXPECT_TRUE(m_Gfx.Calls().empty()) << m_Gfx.Calls().front().name;
    m_Render->EndFrame();
}

// Bypassing changes what is sent, not what is remembered. The states go out again while it is on,
// and once it is off the caches still match the device, so the item costs no calls.
TEST_F(FrameQueueTest, BypassedCachesSendAnItemsStatesAgainAndStillLearnThem)
{
    tRefPtr<cTModel> model = Triangle("ATEST.MAT", 5.0f, 0x64FFFFFFu);
    const tArray<tDrawItem>& items = QueueInOneView(model);
    ASSERT_EQ(items.GetCount(), 2);
    const tDrawItem& item = items[1];
    m_Render->ApplyDrawItem(&item);
    m_Render->BypassStateCaches(true);
    m_Gfx.ClearCalls();
    m_Render->ApplyDrawItem(&item);
    int32_t alphaRefs = 0;
    for (const GfxCall& call : m_Gfx.Calls())
        alphaRefs += call.name == "SetRenderState" && call.arguments.rfind(std::to_string(kGfxRsAlphaRef) + ", ", 0) == 0;
    EXPECT_EQ(alphaRefs, 1);
    m_Render->BypassStateCaches(false);
    m_Render->ApplyDrawItem(nullptr);
    m_Gfx.ClearCalls();
    m_Render->ApplyDrawItem(&item);
    EXPECT_TRUE(m_Gfx.Calls().empty()) << m_Gfx.Calls().front().name;
    EXPECT_EQ(m_Render->GetDevice()->State().renderStates[kGfxRsAlphaRef], 50u);
    m_Render->EndFrame();
}

// An additive pass adds its colour to what is there. Fogged with the view's colour it would add
// the fog a second time over the already fogged background, so for such passes the fog colour is
// black, which adds nothing as the pass fades out.
TEST_F(FrameQueueTest, AnAdditivePassUnderFogFogsToBlack)
{
    m_Viewport.m_BackgroundColor = 0xFF336699u;
    m_Viewport.m_FurtherValues[0] = 100.0f;
    m_Viewport.m_FurtherValues[1] = 300.0f;
    tRefPtr<cTModel> added = Triangle("ADD.MAT", 5.0f);
    tRefPtr<cTModel> plain = Triangle("PLAIN.MAT", 5.0f);
    m_Render->BeginFrame();
    m_Render->BeginView(&m_Viewport);
    m_Render->SubmitModel(plain);
    m_Render->SubmitModel(added);
    m_Render->EndView();
    m_Gfx.ClearCalls();
    m_Render->EndFrame();
    std::vector<std::string> fogColours;
    for (const GfxCall& call : m_Gfx.Calls())
        if (call.name == "SetRenderState" && call.arguments.rfind("34,", 0) == 0)
            fogColours.push_back(call.arguments);
    // The re-sent fog states at the view's start, the opaque item's view colour, the additive black.
    ASSERT_GE(fogColours.size(), 2u);
    // Checked from the end of the list, because how many times the view's colour is sent before is
    // left open. The opaque item is drawn before the additive one, so black comes last.
    EXPECT_EQ(fogColours[fogColours.size() - 2], "34, 0xff336699");
    EXPECT_EQ(fogColours.back(), "34, 0x0");
    EXPECT_EQ(Errors(), 0);
}

// The first two constants turn a distance d into a fog factor of 1.5 - 0.005 d: -1/(300 - 100) and
// 300/(300 - 100). That gives 1 at the fog's start, 100, and 0 at its end, 300.
TEST_F(FrameQueueTest, FogRangeGivesTheShaderConstantsAndLinearVertexFog)
{
    m_Viewport.m_FurtherValues[0] = 100.0f;
    m_Viewport.m_FurtherValues[1] = 300.0f;
    Frame({});
    const GfxDeviceState& state = m_Render->GetDevice()->State();
    const float expected[] = {-0.005f, 1.5f, 0.0f, 1.0f, 0, 0, 0, 0, -1, 1, 0, 0, -1, -1, 0, 1, 1, 1, 1, 0, 1, -1, 1, 1};
    // Six registers of four floats, beginning at register 89.
    for (int32_t i = 0; i < 24; ++i)
        EXPECT_FLOAT_EQ(state.vertexConstants[89 * 4 + i], expected[i]) << i;
    EXPECT_EQ(state.renderStates[kGfxRsFogVertexMode], kFogLinear);
    // Render states are 32-bit integers, so Direct3D takes a float such as the fog start by its
    // bit pattern, not converted to a whole number.
    EXPECT_EQ(state.renderStates[kGfxRsFogStart], std::bit_cast<uint32_t>(100.0f));
    EXPECT_EQ(state.renderStates[kGfxRsFogEnable], 1u);
    // Fog end 0: no fog.
    m_Viewport.m_FurtherValues[1] = 0.0f;
    Frame({});
    EXPECT_EQ(m_Render->GetDevice()->State().renderStates[kGfxRsFogEnable], 0u);
}

// The world's frame runs inside the game view and hands the frame's effect fog to the viewport only then:
// the view is drawn with the fog its viewport holds when the view ends.
TEST_F(FrameQueueTest, TheFogAViewportTakesInsideItsViewIsTheOneItIsDrawnWith)
{
    // The view is opened before the viewport gets its fog, so a renderer that copied the values in
    // BeginView() would draw without it. The background colour has to follow too, or distant
    // objects would fade to a colour other than that of the cleared screen.
    m_Render->BeginFrame();
    m_Render->BeginView(&m_Viewport);
    m_Viewport.m_FurtherValues[0] = 0.0f;
    m_Viewport.m_FurtherValues[1] = 60.0f;
    m_Viewport.m_BackgroundColor = 0xFF46403Au;
    m_Render->SubmitModel(Triangle("PLAIN.MAT", 5.0f));
    m_Render->EndView();
    m_Gfx.ClearCalls();
    m_Render->EndFrame();
    const GfxDeviceState& state = m_Render->GetDevice()->State();
    EXPECT_EQ(state.renderStates[kGfxRsFogEnable], 1u);
    EXPECT_EQ(state.renderStates[kGfxRsFogEnd], std::bit_cast<uint32_t>(60.0f));
    bool clearedToFog = false;
    for (const GfxCall& call : m_Gfx.Calls())
        clearedToFog = clearedToFog || (call.name == "Clear" && call.arguments.find("0xff46403a") != std::string::npos);
    EXPECT_TRUE(clearedToFog);
    EXPECT_EQ(Errors(), 0);
}

// Bit 0 of the value holds back the colour clear, flag 0x1, and bit 1 the clear of depth and
// stencil, 0x2 and 0x4 together. With 2 the colour alone is cleared, with 1 the other two, and
// with 3 the call is left out altogether.
TEST_F(FrameQueueTest, ClearSuppressionDecidesWhatIsCleared)
{
    struct Case
    {
        uint32_t suppression;
        int32_t clears;
        // The comma at the end is part of the match, so that a longer number beginning with the
        // same digit does not pass.
        const char* flags;
    } const cases[] = {{3, 0, ""}, {2, 1, "flags 0x1,"}, {1, 1, "flags 0x6,"}, {0, 1, "flags 0x7,"}};
    for (const Case& c : cases)
    {
        m_Viewport.m_SecondRenderValue = c.suppression;
        m_Gfx.ClearCalls();
        Frame({});
        EXPECT_EQ(m_Gfx.CountCalls("Clear"), c.clears) << c.suppression;
        if (c.clears > 0)
        {
            EXPECT_NE(m_Gfx.LastCall("Clear")->arguments.find(c.flags), std::string::npos) << c.suppression;
        }
    }
}

// The scene must be begun and ended even when nothing is queued, and the present still follows;
// skipping it would leave the window without a new frame.
TEST_F(FrameQueueTest, AFrameWithoutViewsStillBeginsEndsAndPresents)
{
    m_Render->BeginFrame();
    m_Gfx.ClearCalls();
    m_Render->EndFrame();
    EXPECT_EQ(m_Gfx.CallNames(), (std::vector<std::string>{"BeginScene", "EndScene", "Present"}));
}

// The back buffer is 800 x 600, so 64 pixels are 0.08 of the width and 32 about 0.053 of the
// height. Clip space is 2 units across with y upwards, which takes the lower right corner to -1 +
// 0.16 = -0.84 and 1 - 0.1067 = 0.8933.
TEST_F(FrameQueueTest, ASpriteAtTheCornerSpansTheClipSpaceOfItsPixels)
{
    tRefPtr<cTSprite> sprite = new cTSprite();
    sprite->m_Size = tVec2(64.0f, 32.0f);
    m_Render->BeginFrame();
    m_Render->BeginView(&m_Viewport);
    m_Render->SubmitSprite(sprite);
    m_Render->EndView();
    m_Render->EndFrame();
    EXPECT_EQ(Errors(), 0);
    ASSERT_EQ(m_Draws.calls.size(), 1u);
    const tDynamicVertexBuffer* buffer = m_Render->GetDynamicVertexBufferRecord(24);
    ASSERT_NE(buffer, nullptr);
    // A sprite vertex is six 4-byte values: three for the position, the colour at index 3, which
    // is no float and is not compared, and the texture coordinate at 4 and 5.
    float v[4][6];
    // The start of the last lock is counted in vertices, hence the factor 24. The sprite was the
    // last thing written, so its quad is found there.
    std::memcpy(v, buffer->buffer->Bytes() + buffer->start * 24, sizeof(v));
    EXPECT_FLOAT_EQ(v[0][0], -1.0f); // top left
    EXPECT_FLOAT_EQ(v[0][1], 1.0f);
    EXPECT_FLOAT_EQ(v[0][4], 0.0f);
    EXPECT_FLOAT_EQ(v[0][5], 0.0f);
    EXPECT_FLOAT_EQ(v[3][0], -0.84f); // bottom right
    EXPECT_NEAR(v[3][1], 0.8933333f, 1e-5);
    EXPECT_FLOAT_EQ(v[3][4], 1.0f);
    EXPECT_FLOAT_EQ(v[3][5], 1.0f);
}

// 512 of 1024 and 384 of 768 are both one half, which is 0 in clip space, and the far corner lands
// on 1 and -1. Measured against the 800-pixel back buffer instead, the left edge would be at 0.28.
TEST_F(FrameQueueTest, ASpriteIsPlacedInTheInterfacesScreenWhateverTheBackBuffersSize)
{
    // The lower right quarter of a 1024 x 768 interface is the lower right quarter of the back buffer.
    m_Render->m_InterfaceWidth = 1024.0f;
    m_Render->m_InterfaceHeight = 768.0f;
    m_Render->m_SpritesInInterface = true;
    tRefPtr<cTSprite> sprite = new cTSprite();
    sprite->m_Position = tVec2(512.0f, 384.0f);
    sprite->m_Size = tVec2(512.0f, 384.0f);
    m_Render->BeginFrame();
    m_Render->BeginView(&m_Viewport);
    m_Render->SubmitSprite(sprite);
    m_Render->EndView();
    m_Render->EndFrame();
    ASSERT_EQ(m_Draws.calls.size(), 1u);
    const tDynamicVertexBuffer* buffer = m_Render->GetDynamicVertexBufferRecord(24);
    ASSERT_NE(buffer, nullptr);
    float v[4][6];
    std::memcpy(v, buffer->buffer->Bytes() + buffer->start * 24, sizeof(v));
    EXPECT_NEAR(v[0][0], 0.0f, 1e-6); // top left
    EXPECT_NEAR(v[0][1], 0.0f, 1e-6);
    EXPECT_FLOAT_EQ(v[3][0], 1.0f); // bottom right
    EXPECT_FLOAT_EQ(v[3][1], -1.0f);
}

TEST_F(FrameQueueTest, CameraFacingQuadsAreRemadeAfterTheBufferWasDiscarded)
{
    tRefPtr<cTModel> sprites = Triangle("PLAIN.MAT", 5.0f, 0xFFFFFFFFu, kPrimitiveSprites);
    // For this kind of primitive the normals stream carries sizes instead of directions, so it has
    // to be filled before the model is queued.
    tVec3* sizes = sprites->m_Streams.normals[0]->Lock(); // width, height, rotation
    for (int32_t i = 0; i < 3; ++i)
        sizes[i] = tVec3(1.0f, 0.5f, 0.0f);
    sprites->m_Streams.normals[0]->Unlock();
    m_Render->BeginFrame();
    m_Render->BeginView(&m_Viewport);
    m_Render->SubmitModel(sprites);
    m_Render->EndView();
    tDynamicVertexBuffer* buffer = m_Render->GetDynamicVertexBuffer(24);
    ASSERT_NE(buffer, nullptr);
    // The quads are written when the frame ends. With next at 65000 the three sprites' twelve
    // vertices still fit, so they are appended at a position the test knows instead of at the
    // front.
    buffer->next = 65000; // most of the buffer taken
    m_Render->EndFrame();
    ASSERT_EQ(m_Draws.calls.size(), 1u);
    const tModelRecord& record = m_Render->GetModelRecords()[0];
    // The record remembers the buffer's generation together with its offset in bytes. The offset
    // is good only while the generations agree; after a discard the stamp is out of date and the
    // quads have to be written again.
    EXPECT_EQ(record.expansionStamp, buffer->generation);
    EXPECT_EQ(record.expansionOffset, 65000 * 24);
    // A lock that does not fit discards: a new generation, from vertex 0.
    const int32_t generation = buffer->generation;
    // Next is now 65012, and 1000 more would pass the capacity, so this lock is sure to discard.
    ASSERT_NE(LockDynamicVertices(*buffer, 1000), nullptr);
    buffer->buffer->Unlock();
    EXPECT_EQ(buffer->generation, generation + 1);
    EXPECT_EQ(buffer->start, 0);
    EXPECT_EQ(Errors(), 0);
    // The quads of the three sprites face the camera: each 1 wide and 0.5 high, centred on its vertex.
    float v[4][6];
    // The old quads can still be read, since the lock covered vertices 0 to 999 and nothing was
    // written through it. The first quad belongs to the vertex at the origin, so its corners are
    // half the width and height away: 0.5 and 0.25.
    std::memcpy(v, buffer->buffer->Bytes() + 65000 * 24, sizeof(v));
    EXPECT_FLOAT_EQ(v[0][0], -0.5f);
    EXPECT_FLOAT_EQ(v[0][1], 0.25f);
    EXPECT_FLOAT_EQ(v[3][0], 0.5f);
    EXPECT_FLOAT_EQ(v[3][1], -0.25f);
}

// The failure is set for one creation and meets the model's upload during the frame. Drawing
// without the buffer would make the device refuse the call, so the item has to be dropped before a
// draw is tried; the last check tells that apart from a draw that merely failed.
TEST_F(FrameQueueTest, AModelWhoseDeviceBufferCannotBeMadeIsReportedAndSkipped)
{
    tRefPtr<cTModel> model = Triangle("PLAIN.MAT", 5.0f);
    m_Gfx.FailOperation(GfxOperation::CreateVertexBuffer, 1);
    Frame({model});
    EXPECT_TRUE(m_Draws.calls.empty());
    // A lower bound, because one model may give more than one item.
    EXPECT_GE(m_Render->GetSkippedItemCount(), 1);
    EXPECT_NE(RenderLog().find("ERROR: Creating a vertex buffer"), std::string::npos);
    int32_t refusedDraws = 0;
    for (const GfxCall& call : m_Gfx.Calls())
        refusedDraws += call.name.rfind("Draw", 0) == 0 && !GfxSucceeded(call.result) ? 1 : 0;
    EXPECT_EQ(refusedDraws, 0);
}

// The material names no colour operation. Whatever stands for "not given" in the material must not
// reach the device as a state value, so the stage falls back to modulate for colour and the first
// argument for alpha.
TEST_F(FrameQueueTest, AStageWithoutColourOperationGetsTheDevicesDefaultNotMinusOne)
{
    tRefPtr<cTModel> model = Triangle("PLAIN.MAT", 5.0f);
    Frame({model});
    const GfxDeviceState& state = m_Render->GetDevice()->State();
    EXPECT_EQ(state.stageStates[0][kTssColorOp], kTopModulate);
    EXPECT_EQ(state.stageStates[0][kTssAlphaOp], kTopSelectArg1);
    EXPECT_EQ(state.stageStates[1][kTssColorOp], kTopDisable); // the colour stage is off for white
    EXPECT_EQ(Errors(), 0);
}
