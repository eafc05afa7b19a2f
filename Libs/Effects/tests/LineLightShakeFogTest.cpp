/*
 * Checks what the line, light, camera shake and fog sphere parts of an effect hand on: band
 * geometry, a scene light, a shake offer or a fog request. Most tests build a template with one
 * part, set its curves as keys, start a live effect from it and call the live part's Update by
 * hand. Others load an effect file or let the server run the frame itself. Shake and fog are
 * gathered in the server, so the camera must be placed before a part is updated and the result
 * read after it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "Libs/Effects/SECameraShake.h"
#include "Libs/Effects/SEEvent.h"
#include "Libs/Effects/SEFogSphere.h"
#include "Libs/Effects/SELight.h"
#include "Libs/Effects/SELine.h"
#include "Libs/Effects/SEModel.h"
#include "Libs/Effects/SEMulti.h"
#include "Libs/Effects/tests/EffectsTestSupport.h"
#include "Libs/Objects/InfArchive.h"
#include "Libs/Objects/InfFile.h"
#include "Libs/Scene/TCamera.h"
#include "Libs/Scene/Viewport.h"

using namespace EffectsTest;

namespace
{

// Writes the template under its own name into a document in memory and returns the text, so two
// templates can be compared as one string.
cString SerialisedText(cEffectBase* base)
{
    cInfFile file;
    cInfArchive archive;
    cInfArchiveContext context{&archive, &file.GetRoot(), cInfArchiveContext::kWriting};
    archive.WriteNamed(context, base, base->GetName());
    return file.WriteText();
}
} // namespace

// Keeps one template and one live effect for a test. Part makes the template, Live starts an
// effect from it, and TearDown ends that effect. A test that loops over cases ends the effect
// itself before the next Live, which overwrites m_Effect.
class SceneParts : public cEffectsFixture
{
protected:
    template <typename T>
    T* Part()
    {
        cEffectSystemBase* base = nullptr;
        T* part = AddTemplateWith<T>(base);
        // Both values are 10, beyond the times these tests use, so the effect does not run out
        // during a test.
        base->SetDuration({10.0f, 10.0f});
        m_Base = base;
        return part;
    }
    // Part must have run before, as the effect is made from m_Base. The caller has to name the
    // live class that belongs to the template's part: the cast is not checked.
    template <typename L>
    L& Live()
    {
        m_Effect = StartEffect(m_Base);
        return *static_cast<L*>(m_Effect->GetSubEffectAt(0));
    }
    void TearDown() override
    {
        // The effect leaves the server's list before it is destroyed, so the list never points to
        // a dead object. Both steps need the server and therefore come before the base TearDown,
        // which takes the instance away.
        if (m_Effect != nullptr)
        {
            m_System->RemoveEffect(m_Effect);
            m_Effect->Destroy();
        }
        cEffectsFixture::TearDown();
    }
    // Gives the server a new camera at this place, without rotation. Calling it again between
    // frames moves the view.
    void PlaceCamera(float x, float y, float z)
    {
        tRefPtr<cTCamera> camera = new cTCamera();
        camera->SetLocalMatrix(At(x, y, z));
        m_System->SetCamera(camera);
    }

    cEffectSystemBase* m_Base = nullptr;
    cEffectSystemEffect* m_Effect = nullptr;
};

// The band is described by its two ends: positions at the origin and at the length on z, widths in
// the x of the normals, and a colour for each end. These stay in local space; the place goes into
// the model's matrix alone.
TEST_F(SceneParts, ALineIsABandAlongZWithItsWidthsColoursAndCell)
{
    struct Case
    {
        const char* what;
        float heigth;
        float size1;
        float size2;
        uint32_t colour1;
        uint32_t tint;
        uint32_t end0;
    };
    // The expected colours are channel times tint over 256, rounded down. White on white gives 255
    // * 255 / 256 = 254, or 0xFE. In the tinted case alpha is 0x80 * 0xFF and red 0xFF * 0x80,
    // both 32640, which over 256 is 127, or 0x7F.
    const Case cases[] = {
        {"white on white", 50.0f, 1.0f, 1.0f, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFEFEFEFEu},
        {"no length", 0.0f, 1.0f, 1.0f, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFEFEFEFEu},
        {"widths differ, tinted", 20.0f, 2.0f, 6.0f, 0x80FF0000u, 0xFF808080u, 0x7F7F0000u},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        cSEBLine* line = Part<cSEBLine>();
        SetKeys(line->GetHeigth(), {{0.0f, c.heigth}});
        SetKeys(line->GetSize1(), {{0.0f, c.size1}});
        SetKeys(line->GetSize2(), {{0.0f, c.size2}});
        SetKeys(line->GetColor1(), {{0.0f, c.colour1}});
        line->GetTexture()->SetName(cString("atlas.dds"));
        line->GetTexture()->GetTexture()->SetSize(256, 256);
        // Four cells are in use in a grid of 4 by 4, each 0.25 wide. The index value 0.25 picks
        // 0.25 * 4 = 1, the cell from (0.25, 0) to (0.5, 0.25).
        line->GetTexture()->SetUVNum(4);
        line->GetTexture()->SetUVColumn(4);
        line->GetTexture()->SetUVRow(4);
        SetKeys(line->GetTextureIndex(), {{0.0f, 0.25f}}); // cell 1: one cell across
        cSELine& live = Live<cSELine>();
        const tMatrix4 place = At(1.0f, 2.0f, 3.0f);
        live.Update(0.0f, 0.0f, 0.5f, 0.0f, place, c.tint, 1.0f);
        const cTModel& model = *live.GetModel();
        EXPECT_EQ(model.m_PrimitiveKind, 3u);
        const tVec3* ends = model.m_Streams.GetPositions(0)->GetElements();
        EXPECT_EQ(ends[0], tVec3(0.0f, 0.0f, 0.0f));
        EXPECT_EQ(ends[1], tVec3(0.0f, 0.0f, c.heigth));
        const tVec3* widths = model.m_Streams.GetNormals(0)->GetElements();
        EXPECT_EQ(widths[0], tVec3(c.size1, 0.0f, 0.0f));
        EXPECT_EQ(widths[1], tVec3(c.size2, 0.0f, 0.0f));
        const tColor* colours = model.m_Streams.GetColors(0)->GetElements();
        EXPECT_EQ(colours[0], c.end0);
        // No key is set for the far end's colour, which counts as white, so only the tint shows.
        EXPECT_EQ(colours[1], SubEffects::ModulateColor(0xFFFFFFFFu, c.tint));
        // The cell runs along the band: one side in set 0, the other in set 1.
        const tVec2* side0 = model.m_Streams.GetTexCoords(0)->GetElements();
        const tVec2* side1 = model.m_Streams.GetTexCoords(1)->GetElements();
        EXPECT_EQ(side0[0], tVec2(0.25f, 0.0f));
        EXPECT_EQ(side0[1], tVec2(0.25f, 0.25f));
        EXPECT_EQ(side1[0], tVec2(0.5f, 0.0f));
        EXPECT_EQ(side1[1], tVec2(0.5f, 0.25f));
        EXPECT_EQ(model.GetLocalMatrix(), place);
        m_System->RemoveEffect(m_Effect);
        m_Effect->Destroy();
        // Null tells TearDown that nothing is left to end after the last case.
        m_Effect = nullptr;
    }
}

// Counts of 0 act as a grid of one cell, so even an index value of 7.0 must not lead outside it.
TEST_F(SceneParts, ALineCellOfNoCountsStaysInsideTheTexture)
{
    cSEBLine* line = Part<cSEBLine>();
    line->GetTexture()->SetName(cString("atlas.dds"));
    line->GetTexture()->GetTexture()->SetSize(64, 64);
    line->GetTexture()->SetUVNum(0);
    line->GetTexture()->SetUVColumn(0);
    line->GetTexture()->SetUVRow(0);
    SetKeys(line->GetTextureIndex(), {{0.0f, 7.0f}});
    cSELine& live = Live<cSELine>();
    live.Update(0.0f, 0.0f, 0.0f, 0.0f, tMatrix4::Identity, 0xFFFFFFFFu, 1.0f);
    const tVec2* side1 = live.GetModel()->m_Streams.GetTexCoords(1)->GetElements();
    EXPECT_EQ(side1[1], tVec2(1.0f, 1.0f)); // the whole texture is the one cell
}

TEST_F(SceneParts, ALightFollowsItsOwnCurvesAndNotTheEffectsTint)
{
    struct Case
    {
        const char* what;
        float key;
        float intensity;
    };
    const Case cases[] = {{"above 1", 2.0f, 1.0f}, {"below 0", -1.0f, 0.0f}, {"between", 0.25f, 0.25f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        cSEBLight* light = Part<cSEBLight>();
        SetKeys(light->GetIntensity(), {{0.0f, c.key}});
        SetKeys(light->GetRanges(), {{0.0f, tVec2(3.0f, 9.0f)}});
        SetKeys(light->GetLightColor(), {{0.0f, 0xFF204060u}});
        SetKeys(light->GetLightPosition(), {{0.0f, tVec3(1.0f, 0.0f, 0.0f)}});
        light->SetGroupID(4);
        cSELight& live = Live<cSELight>();
        light->SetGroupID(9); // read once, when the light was made
        tMatrix4 place = At(10.0f, 20.0f, 30.0f);
        // The scale shows that the light's own position goes through the whole matrix: x is 1 * 2
        // + 10 = 12, where adding the translation alone would give 11.
        place.m[0] = 2.0f; // x doubled
        live.Update(0.0f, 0.0f, 0.5f, 0.0f, place, 0x10101010u, 0.1f);
        const cTLight& out = *live.GetLight();
        EXPECT_EQ(out.m_GroupID, 4);
        EXPECT_FLOAT_EQ(out.m_Intensity, c.intensity);
        EXPECT_EQ(out.m_Color, 0xFF204060u);
        EXPECT_EQ(out.m_RangeInner, 3.0f);
        EXPECT_EQ(out.m_RangeOuter, 9.0f);
        EXPECT_EQ(out.m_LightType, 0);
        EXPECT_EQ(out.m_LightMode, 2);
        const tMatrix4& local = out.GetLocalMatrix();
        EXPECT_EQ(tVec3(local.m[12], local.m[13], local.m[14]), tVec3(12.0f, 20.0f, 30.0f));
        m_System->RemoveEffect(m_Effect);
        m_Effect->Destroy();
        m_Effect = nullptr;
    }
}

// A lookup by name on the light's descriptor must give the same property each time, and a
// different one from what the base class finds under that name. Otherwise a value meant for the
// light's own curve could end up in another.
TEST_F(SceneParts, ALightsOwnPositionAndColorAreFoundByName)
{
    cClassDescriptor* descriptor = cSEBLight::GetClassDescriptor();
    cSEBLight light;
    SetKeys(light.GetLightColor(), {{0.0f, 0xFF00FF00u}});
    cProperty* colour = descriptor->FindProperty(cString("Color"));
    ASSERT_NE(colour, nullptr);
    EXPECT_EQ(colour, descriptor->FindProperty(cString("Color")));
    EXPECT_NE(colour, cSubEffectBase::GetClassDescriptor()->FindProperty(cString("Color")));
    EXPECT_NE(descriptor->FindProperty(cString("Position")),
              cSubEffectBase::GetClassDescriptor()->FindProperty(cString("Position")));
}

// The strength falls in a straight line from 1 at the inner radius to 0 at the outer: at 20
// between 10 and 30 it is (30 - 20) / (30 - 10) = 0.5. Swapped radii give the same result.
TEST_F(SceneParts, AShakeFallsOffBetweenItsRadii)
{
    struct Case
    {
        const char* what;
        float inner;
        float outer;
        float distance;
        bool camera;
        float factor;
    };
    const Case cases[] = {
        {"at inner", 10.0f, 30.0f, 10.0f, true, 1.0f},
        {"inside inner", 10.0f, 30.0f, 2.0f, true, 1.0f},
        {"half-way", 10.0f, 30.0f, 20.0f, true, 0.5f},
        {"at outer", 10.0f, 30.0f, 30.0f, true, 0.0f},
        {"radii swapped", 30.0f, 10.0f, 20.0f, true, 0.5f},
        {"no camera", 10.0f, 30.0f, 0.0f, false, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each case starts without a camera, or the last one would still see the camera of the
        // case before.
        m_System->SetCamera(tRefPtr<cTCamera>());
        if (c.camera)
            PlaceCamera(c.distance, 0.0f, 0.0f);
        cSEBCameraShake* shake = Part<cSEBCameraShake>();
        shake->SetFrequency({0.0f, 0.5f, 1.0f});
        SetKeys(shake->GetRadiusInner(), {{0.0f, c.inner}});
        SetKeys(shake->GetRadius(), {{0.0f, c.outer}});
        SetKeys(shake->GetIntensity(), {{0.0f, tVec3(8.0f, 8.0f, 8.0f)}});
        cSECameraShake& live = Live<cSECameraShake>();
        // Empties the server's shake, so the next take holds this part's offer alone.
        m_System->TakeCameraShake();
        live.Update(0.0f, 0.5f, 0.5f, 0.0f, tMatrix4::Identity, 0xFFFFFFFFu, 1.0f);
        EXPECT_EQ(live.GetShakeTime(), 0.5f); // advanced before the camera test
        const tVec3 taken = m_System->TakeCameraShake();
        // cos(2 pi F 0.5): 1, 0 and -1 for the three frequencies.
        EXPECT_NEAR(taken.x, 8.0f * c.factor, 1e-4f);
        // Compared with a tolerance because the cosine of a quarter turn is not exactly 0 in
        // floating point.
        EXPECT_NEAR(taken.y, 0.0f, 1e-4f);
        EXPECT_NEAR(taken.z, -8.0f * c.factor, 1e-4f);
        // Reset puts the wave back to its beginning, not only the output.
        live.Reset();
        EXPECT_EQ(live.GetShakeTime(), 0.0f);
        m_System->RemoveEffect(m_Effect);
        m_Effect->Destroy();
        m_Effect = nullptr;
    }
}

// One axis is offered -7 and then 5. The larger in size stays with its sign; a sum would give -2
// and keeping the latest would give 5.
TEST_F(SceneParts, TwoShakesOnOneAxisKeepTheLargerNotTheSum)
{
    // The camera is at the centre of the shake, where both offers count in full.
    PlaceCamera(0.0f, 0.0f, 0.0f);
    cSEBCameraShake* shake = Part<cSEBCameraShake>();
    SetKeys(shake->GetIntensity(), {{0.0f, tVec3(5.0f, 0.0f, 0.0f)}});
    cSECameraShake& weak = Live<cSECameraShake>();
    cEffectSystemEffect* other = StartEffect(m_Base);
    auto& strong = *static_cast<cSECameraShake*>(other->GetSubEffectAt(0));
    // Both live shakes read the template's curve when they are updated, so changing the shared key
    // between the two calls gives each its own strength.
    SetKeys(shake->GetIntensity(), {{0.0f, tVec3(-7.0f, 0.0f, 0.0f)}});
    strong.Update(0.0f, 0.0f, 0.0f, 0.0f, tMatrix4::Identity, 0xFFFFFFFFu, 1.0f);
    SetKeys(shake->GetIntensity(), {{0.0f, tVec3(5.0f, 0.0f, 0.0f)}});
    weak.Update(0.0f, 0.0f, 0.0f, 0.0f, tMatrix4::Identity, 0xFFFFFFFFu, 1.0f);
    EXPECT_EQ(m_System->TakeCameraShake().x, -7.0f);
    // Only m_Effect is known to TearDown, so this second effect is ended here.
    m_System->RemoveEffect(other);
    other->Destroy();
}

// The weight falls from 1 at the inner radius to 0 at the outer, and the fog distance is the key
// over the weight: half-way, 500 / 0.5 gives 1000. Equal radii leave no span to divide by, so a
// camera on the radius counts as inside and one beyond it as outside.
TEST_F(SceneParts, AFogSphereWeighsHowDeepTheCameraIs)
{
    struct Case
    {
        const char* what;
        float inner;
        float outer;
        float distanceKey;
        float camera; // distance from the sphere's centre, negative: no camera
        float weight; // -1: no request
        float fogDistance;
    };
    const Case cases[] = {
        {"on inner", 10.0f, 30.0f, 500.0f, 10.0f, 1.0f, 500.0f},
        {"half-way", 10.0f, 30.0f, 500.0f, 20.0f, 0.5f, 1000.0f},
        {"on outer", 10.0f, 30.0f, 500.0f, 30.0f, 0.0f, 0.0f},
        {"swapped", 30.0f, 10.0f, 500.0f, 20.0f, 0.5f, 1000.0f},
        {"equal radii, inside", 20.0f, 20.0f, 500.0f, 20.0f, 1.0f, 500.0f},
        {"equal radii, beyond", 20.0f, 20.0f, 500.0f, 21.0f, 0.0f, 0.0f},
        {"negatives count 0", -5.0f, 30.0f, -100.0f, 0.0f, 1.0f, 0.0f},
        {"no camera", 10.0f, 30.0f, 500.0f, -1.0f, -1.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        m_System->SetCamera(tRefPtr<cTCamera>());
        // Camera and sphere both stand 100 up in y, so the distance comes out right only if the
        // part's place is taken into account.
        if (c.camera >= 0.0f)
            PlaceCamera(0.0f, 100.0f + c.camera, 0.0f);
        cSEBFogSphere* fog = Part<cSEBFogSphere>();
        SetKeys(fog->GetRadiusInner(), {{0.0f, c.inner}});
        SetKeys(fog->GetRadiusOuter(), {{0.0f, c.outer}});
        SetKeys(fog->GetDistance(), {{0.0f, c.distanceKey}});
        SetKeys(fog->GetColor(), {{0.0f, 0xFF808080u}});
        cSEFogSphere& live = Live<cSEFogSphere>();
        // It has to run before the update by hand, since a server frame clears the fog and would
        // wipe out a request made earlier.
        m_System->Update(0.0f); // the frame's fog starts afresh
        live.Update(0.0f, 0.0f, 0.5f, 0.0f, At(0.0f, 100.0f, 0.0f), 0xFFFFFFFFu, 1.0f);
        // The fog distance is 0 both for weight 0 and for no request; the last weight tells the
        // two apart.
        EXPECT_FLOAT_EQ(live.GetLastWeight(), c.weight);
        EXPECT_FLOAT_EQ(m_System->GetFogDistance(), c.fogDistance);
        m_System->RemoveEffect(m_Effect);
        m_Effect->Destroy();
        m_Effect = nullptr;
    }
}

// The camera is 50 away, but the matrix doubles sizes, so the radii are compared with 25. They are
// the part's defaults, as no key is set here.
TEST_F(SceneParts, AFogSphereIsMeasuredInItsSubEffectsOwnSpace)
{
    PlaceCamera(0.0f, 0.0f, 50.0f);
    Part<cSEBFogSphere>();
    cSEFogSphere& live = Live<cSEFogSphere>();
    tMatrix4 doubled = tMatrix4::Identity;
    doubled.m[0] = doubled.m[5] = doubled.m[10] = 2.0f; // 50 units are 25 of the part's
    live.Update(0.0f, 0.0f, 0.0f, 0.0f, doubled, 0xFFFFFFFFu, 1.0f);
    EXPECT_FLOAT_EQ(live.GetLastWeight(), 0.75f);
}

// Saves a template with eight kinds of part, drops it from the server, loads the file and compares
// the text before and after. The checks that follow read some values through the classes, because
// equal text alone would not show a value missing from both.
TEST_F(SceneParts, TheNewKindsComeBackFromTheEffectFile)
{
    auto* base = new cEffectSystemBase();
    base->SetName(cString("Parts"));
    auto* line = new cSEBLine();
    SetKeys(line->GetHeigth(), {{0.0f, 7.0f}, {100.0f, 9.0f}});
    line->SetZSortShift(2.0f);
    auto* light = new cSEBLight();
    light->SetGroupID(3);
    SetKeys(light->GetLightColor(), {{0.0f, 0xFF102030u}});
    SetKeys(light->GetLightPosition(), {{0.0f, tVec3(1.0f, 2.0f, 3.0f)}});
    auto* shake = new cSEBCameraShake();
    shake->SetFrequency({2.0f, 4.0f, 6.0f});
    auto* fog = new cSEBFogSphere();
    SetKeys(fog->GetDistance(), {{0.0f, 250.0f}});
    auto* event = new cSEBEvent();
    event->SetDelay(0.25f);
    event->SetType(cString("Debris"));
    event->SetString2(cString("two"));
    auto* model = new cSEBModel();
    model->SetFile(cString("gfx\\debris.bmod"));
    // No engine extension class is made from a file yet, so the list is left empty here.
    auto* group = new cSEBMultiSubEffect();
    group->InsertSubEffectBase(new cSEBLine(), -1);
    auto* multi = new cSEBMultiEffect();
    auto* entry = new cMultiEffectEnum();
    entry->SetName(cString("Other"));
    entry->SetDuration({0.25f, 0.5f});
    multi->InsertEffect(entry, -1);
    // The order counts: the checks below expect the light at index 1 and the model at index 5.
    for (cSubEffectBase* part :
         std::initializer_list<cSubEffectBase*>{line, light, shake, fog, event, model, group, multi})
        base->AddSubEffectBase(part, -1);
    m_System->AddEffectBase(base);
    // Taken before ClearEffectBases, as the template is not to be used after it.
    const cString written = SerialisedText(base);
    const std::filesystem::path path = std::filesystem::temp_directory_path() / "qv-effects-scene-parts.fx";
    m_System->SetEditorMode(true);
    m_System->SaveEffectFile(cString(path.string().c_str()));
    // Both the templates and the remembered file are dropped, so what is found afterwards can only
    // come from the load.
    m_System->ClearEffectBases();
    m_System->ForgetEffectFile();
    m_System->LoadEffectFile(cString(path.string().c_str()));
    std::filesystem::remove(path);
    ASSERT_EQ(m_System->GetEffectBaseCount(), 1);
    auto* read = dynamic_cast<cEffectSystemBase*>(m_System->GetEffectBaseAt(0));
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->GetSubEffectBaseCount(), 8);
    EXPECT_EQ(std::string(SerialisedText(read).GetText()), std::string(written.GetText()));
    auto* readLight = dynamic_cast<cSEBLight*>(read->GetSubEffectBaseAt(1));
    ASSERT_NE(readLight, nullptr);
    EXPECT_EQ(readLight->GetLightColor().Keys[0].Value, 0xFF102030u);
    EXPECT_EQ(readLight->GetLightPosition().Keys[0].Value, tVec3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(readLight->GetGroupID(), 3);
    auto* readModel = dynamic_cast<cSEBModel*>(read->GetSubEffectBaseAt(5));
    ASSERT_NE(readModel, nullptr);
    EXPECT_EQ(readModel->GetFile(), "gfx\\debris.bmod");
}

// Runs a template read from a data file through four frames, at 0.0, 0.3, 0.6 and 0.9. Whatever
// the file's curves hold, the light's intensity must stay between 0 and 1 and the fog distance at
// 0 in each frame.
TEST_F(SceneParts, AFileOfOddValuesRunsSafely)
{
    PlaceCamera(0.0f, 0.0f, 0.0f);
    m_System->LoadEffectFile(cString((std::string(QV_TEST_DATA_DIR) + "/SceneParts.fx").c_str()));
    ASSERT_EQ(m_System->GetEffectBaseCount(), 1);
    auto* base = dynamic_cast<cEffectSystemBase*>(m_System->GetEffectBaseAt(0));
    ASSERT_NE(base, nullptr);
    ASSERT_EQ(base->GetSubEffectBaseCount(), 6);
    // The template comes from the file and not from Part, so m_Base is set by hand.
    m_Base = base;
    m_Effect = StartEffect(m_Base);
    // The light has to stay the second part in the data file, because this cast is not checked.
    auto& glow = *static_cast<cSELight*>(m_Effect->GetSubEffectAt(1));
    for (int i = 0; i < 4; ++i)
    {
        m_System->Update(0.3f * float(i));
        m_System->Render();
        EXPECT_GE(glow.GetLight()->m_Intensity, 0.0f);
        EXPECT_LE(glow.GetLight()->m_Intensity, 1.0f);
        // The fog sphere scaled to nothing has no inside; its negative outer radius counts as 0.
        EXPECT_EQ(m_System->GetFogDistance(), 0.0f);
    }
    EXPECT_EQ(m_System->GetEffectEventCount(), 0); // due at -1, fired in the first frame
}

// The server's own Update runs the parts here, and the results are read from the server. With fog
// radii 10 and 20, a camera at 5 has full weight and a fog distance of 40, while one at 50 has no
// fog but is still shaken. At 150 neither reaches it.
TEST_F(SceneParts, TheServersFrameCarriesShakeAndFogToTheCamera)
{
    // An explosion with a shake and a smoke cloud, placed at (0, 0, 0).
    auto* base = new cEffectSystemBase();
    base->SetName(cString("TankExplosion"));
    base->SetDuration({4.0f, 4.0f});
    m_System->AddEffectBase(base);
    base->AddSubEffectBase(new cSEBCameraShake(), -1); // falls off to nothing at 100
    auto* fog = new cSEBFogSphere();
    SetKeys(fog->GetRadiusInner(), {{0.0f, 10.0f}});
    SetKeys(fog->GetRadiusOuter(), {{0.0f, 20.0f}});
    SetKeys(fog->GetDistance(), {{0.0f, 40.0f}});
    base->AddSubEffectBase(fog, -1);
    m_Base = base;
    m_Effect = StartEffect(base);
    struct Case
    {
        const char* what;
        float distance;
        bool shaken;
        float fog;
    };
    const Case cases[] = {
        {"inside the smoke", 5.0f, true, 40.0f},
        {"near", 50.0f, true, 0.0f},
        {"far away", 150.0f, false, 0.0f},
    };
    float time = 0.0f;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        PlaceCamera(c.distance, 0.0f, 0.0f);
        // The clock has to move on with each case; 0.1 to 0.3 lies well within the duration of 4.
        time += 0.1f;
        m_System->Update(time);
        // Taking the shake in each frame also empties it, so the far case cannot read what the
        // case before left.
        const tVec3 shake = m_System->TakeCameraShake();
        // One axis moving is enough, since a wave can pass through zero on another at that moment.
        EXPECT_EQ(shake.x != 0.0f || shake.y != 0.0f || shake.z != 0.0f, c.shaken);
        EXPECT_FLOAT_EQ(m_System->GetFogDistance(), c.fog);
    }
}

// Plays a wreck effect from the sample's data, whose smoke lays its fog over the view. Inside it
// the view's fog starts at 0 and ends at the server's fog distance, 60, and the background takes
// the fog's colour; outside, the view gets its own values back.
TEST_F(SceneParts, TheSamplesBurningWreckFogsTheViewInsideItsSmoke)
{
    m_System->LoadEffectFile(
        cString((std::string(QV_TEST_DATA_DIR) + "/../../../../data/gfx/Effects/QV_effects.fx").c_str()));
    auto* wreck = dynamic_cast<cEffectSystemBase*>(m_System->FindEffectBase(cString("WreckBurn")));
    ASSERT_NE(wreck, nullptr);
    m_Base = wreck;
    m_Effect = StartEffect(wreck);
    // The game view with a level fog of its own, which the smoke's fog replaces while the camera is in it.
    cTViewport view;
    view.m_FurtherValues[0] = 100.0f;
    view.m_FurtherValues[1] = 300.0f;
    view.m_BackgroundColor = 0xFF112233u;
    // One copy object serves all cases, because the level's values it has overwritten must come
    // back in a later frame.
    cViewFogCopy copy;
    struct Case
    {
        const char* where;
        float x;
        float fogDistance;
        float viewStart;
        float viewEnd;
        uint32_t viewColour;
    };
    // The order is part of the test. The second case applies the fog twice in a row: if that
    // stored the smoke's values as the level's own, the third would find an end of 60 instead of
    // 300. The last case goes in again after the return.
    const Case cases[] = {
        {"in the smoke", 2.0f, 60.0f, 0.0f, 60.0f, 0xFF46403Au},
        {"still in it", 3.0f, 60.0f, 0.0f, 60.0f, 0xFF46403Au},
        {"out of it", 30.0f, 0.0f, 100.0f, 300.0f, 0xFF112233u},
        {"back in it", 2.0f, 60.0f, 0.0f, 60.0f, 0xFF46403Au},
    };
    float time = 0.5f;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.where);
        PlaceCamera(c.x, 0.0f, 0.0f);
        m_System->Update(time += 0.1f);
        EXPECT_FLOAT_EQ(m_System->GetFogDistance(), c.fogDistance);
        copy.Apply(*m_System, view);
        EXPECT_FLOAT_EQ(view.m_FurtherValues[0], c.viewStart);
        EXPECT_FLOAT_EQ(view.m_FurtherValues[1], c.viewEnd);
        EXPECT_EQ(view.m_BackgroundColor, c.viewColour);
    }
}

// The sample's tank explosion flashes with light and shakes a nearby camera as one group of parts during
// its first half-second, and throws the debris model; every hit effect draws a tracer.
TEST_F(SceneParts, TheSamplesTankExplosionFlashesShakesAndThrowsDebrisAndHitsDrawTracers)
{
    m_System->LoadEffectFile(
        cString((std::string(QV_TEST_DATA_DIR) + "/../../../../data/gfx/Effects/QV_effects.fx").c_str()));
    auto* explosion = dynamic_cast<cEffectSystemBase*>(m_System->FindEffectBase(cString("TankExplosion")));
    ASSERT_NE(explosion, nullptr);
    const cSEBMultiSubEffect* group = nullptr;
    const cSEBModel* debris = nullptr;
    // Looks for the first group and the first model wherever they stand in the template. Once one
    // is found, a later part of the same kind does not replace it.
    for (int32_t i = 0; i < explosion->GetSubEffectBaseCount(); ++i)
    {
        cSubEffectBase* part = explosion->GetSubEffectBaseAt(i);
        group = group != nullptr ? group : dynamic_cast<cSEBMultiSubEffect*>(part);
        debris = debris != nullptr ? debris : dynamic_cast<cSEBModel*>(part);
    }
    ASSERT_NE(group, nullptr);
    // Inside the group the places are fixed: the light first, then the shake.
    ASSERT_EQ(group->GetSubEffectBaseCount(), 2);
    EXPECT_NE(dynamic_cast<cSEBLight*>(group->GetSubEffectBaseAt(0)), nullptr);
    EXPECT_NE(dynamic_cast<cSEBCameraShake*>(group->GetSubEffectBaseAt(1)), nullptr);
    ASSERT_NE(debris, nullptr);
    EXPECT_EQ(std::string(debris->GetFile().GetText()), "Models\\Debris.bmod");
    // The effect file can name a model that is not there, so the model file is looked for as well.
    EXPECT_TRUE(std::filesystem::exists(std::string(QV_TEST_DATA_DIR) + "/../../../../data/Models/Debris.bmod"));

    m_Base = explosion;
    m_Effect = StartEffect(explosion);
    struct Case
    {
        const char* where;
        float distance;
        bool shaken;
    };
    const Case cases[] = {{"beside it", 5.0f, true}, {"near", 30.0f, true}, {"far away", 150.0f, false}};
    // The step is added before each call, so the frames fall at 0.05, 0.10 and 0.15, early enough
    // for the shake to be still running.
    float time = 0.0f;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.where);
        PlaceCamera(c.distance, 0.0f, 0.0f);
        m_System->Update(time += 0.05f);
        const tVec3 shake = m_System->TakeCameraShake();
        EXPECT_EQ(shake.x != 0.0f || shake.y != 0.0f || shake.z != 0.0f, c.shaken);
    }

    int32_t hits = 0;
    for (const char* name : {"Hit_00", "Hit_01", "Hit_02", "Hit_03", "Hit_10", "Hit_13", "Hit_20", "Hit_23"})
    {
        auto* hit = dynamic_cast<cEffectSystemBase*>(m_System->FindEffectBase(cString(name)));
        // A name not found is passed over here, so the others are still checked; the count of 8 at
        // the end makes the test fail for it.
        if (hit == nullptr)
            continue;
        ++hits;
        // One line part anywhere in the effect is enough to count as its tracer.
        bool tracer = false;
        for (int32_t j = 0; j < hit->GetSubEffectBaseCount(); ++j)
            tracer = tracer || dynamic_cast<cSEBLine*>(hit->GetSubEffectBaseAt(j)) != nullptr;
        EXPECT_TRUE(tracer) << hit->GetName().GetText();
    }
    EXPECT_EQ(hits, 8);
}
