#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <limits>
#include <vector>

#include "Libs/Objects/InfFile.h"
#include "Libs/Objects/Property.h"
#include "Libs/Objects/Scheduler.h"
#include "Libs/Scene/Engine.h"
#include "Libs/Scene/TModel.h"
#include "Libs/Scene/TRender.h"
#include "Libs/Scene/TTexture.h"
#include "Platform/System/TemporaryDirectory.h"
#include "Source/Game/Entities/GameObjectSeams.h"
#include "Source/Game/Game/QVGame.h"
#include "Source/UI/ActorOverlays.h"
#include "Source/UI/Range.h"

namespace
{
// Keeps the models it is given.
class cRingRender final : public cTRender
{
public:
    void SubmitModel(const tRefPtr<cTModel>& model) override { models.push_back(model.Get()); }
    std::vector<cTModel*> models;
};

class RangeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Previous = g_Render;
        g_Render = &m_Render;
        Gui()->Update(1.0f);
    }
    void TearDown() override { g_Render = m_Previous; }
    static cVirtualTimeManager* Gui() { return GetTimeManager()->FindOrCreateDomain(cString(kGuiDomain)); }
    static tVec3 Vertex(cRange& range, int32_t i) { return range.GetModel()->m_Streams.GetPositions(0)->GetElements()[i]; }
    static tVec2 Uv(cRange& range, int32_t i) { return range.GetModel()->m_Streams.GetTexCoords(0)->GetElements()[i]; }

    cRingRender m_Render;
    cTRender* m_Previous = nullptr;
};

TEST(RangeSegments, FollowTheCircumferenceBetweenThreeAndTheSection)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const struct
    {
        float radius;
        float minSegmentWidth;
        int32_t section;
        int32_t segments;
    } cases[] = {
        {0.1f, 1.0f, 128, 3},     {10.0f, 1.0f, 128, 62},  {100.0f, 1.0f, 128, 128}, {100.0f, 1.0f, 64, 64},
        {5.0f, 0.5f, 128, 15},    {-4.0f, 1.0f, 128, 3},   {nan, 1.0f, 128, 3},      {inf, 1.0f, 128, 128},
        {10.0f, nan, 128, 3},     {1e30f, 1e30f, 128, 128}, {1e6f, 1.0f, 99999, 32766},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.radius);
        EXPECT_EQ(cRange::SegmentCount(c.radius, c.minSegmentWidth, c.section), c.segments);
    }
}

TEST_F(RangeTest, SectionBelowThreeIsIgnoredAndAboveTheIndicesReachIsHeld)
{
    cRange range;
    for (const auto& [set, kept] : {std::pair{2, 128}, {64, 64}, {3, 3}, {40000, 32766}, {-5, 32766}})
    {
        range.SetSection(set);
        EXPECT_EQ(range.GetSection(), kept) << set;
    }
    range.SetSection(64);
    range.Build(tVec3(), 100.0f, 0xFFFFFFFFu);
    EXPECT_EQ(range.GetBuiltSegments(), 64);
    EXPECT_EQ(range.GetModel()->GetVertexCount(), 2 * 64 + 2);
}

TEST_F(RangeTest, OnFlatGroundTheBandSpansItsWidthAndTheRingCloses)
{
    cRange range;
    range.SetWidth(2.0f);
    range.SetRollSpeed(0.0f);
    range.Build(tVec3(10.0f, 20.0f, 0.0f), 10.0f, 0xFF204080u);
    ASSERT_EQ(range.GetBuiltSegments(), 62);
    const tVec3 inner = Vertex(range, 0);
    const tVec3 outer = Vertex(range, 1);
    EXPECT_NEAR(inner.x, 19.0f, 1e-4f);
    EXPECT_NEAR(outer.x, 21.0f, 1e-4f);
    EXPECT_NEAR(inner.y, 20.0f, 1e-4f);
    EXPECT_EQ(inner.z, cRange::kLift);
    EXPECT_EQ(Vertex(range, 124).x, inner.x);
    EXPECT_EQ(Vertex(range, 125).x, outer.x);
    // 62 of 128 segments and one tile round: no repeat, every u 0; no texture loaded: v from 0 to 1.
    for (int32_t i = 0; i < 126; ++i)
        EXPECT_EQ(Uv(range, i).x, 0.0f) << i;
    EXPECT_EQ(Uv(range, 0).y, 0.0f);
    EXPECT_EQ(Uv(range, 1).y, 1.0f);
}

// A band of no width has no length to pull together: its points stay put rather than becoming no number.
TEST_F(RangeTest, ABandOfNoWidthKeepsItsPoints)
{
    cRange range;
    range.SetWidth(0.0f);
    range.Build(tVec3(), 4.0f, 0xFFFFFFFFu);
    for (int32_t i = 0; i < 2 * range.GetBuiltSegments() + 2; ++i)
        EXPECT_TRUE(std::isfinite(Vertex(range, i).x) && std::isfinite(Vertex(range, i).z)) << i;
}

// A texture of no height (not loaded, or an empty file) is taken as none, not divided by.
TEST_F(RangeTest, ATextureOfNoHeightCountsAsNone)
{
    cRange range;
    range.SetTexture(cString("gfx/interface/ring_range.tga"));
    ASSERT_NE(range.GetTextureObject(), nullptr);
    const struct
    {
        int32_t height;
        float vA;
        float vB;
    } cases[] = {{16, 1.0f / 16.0f, 15.0f / 16.0f}, {0, 0.0f, 1.0f}, {1, 1.0f, 0.0f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.height);
        range.GetTextureObject()->SetSize(64, c.height);
        range.Build(tVec3(), 4.0f, 0xFFFFFFFFu);
        EXPECT_EQ(Uv(range, 0).y, c.vA);
        EXPECT_EQ(Uv(range, 1).y, c.vB);
    }
}

TEST_F(RangeTest, ARingIsDrawnThroughTheRendererWhileBuiltAndFadesOutAfter)
{
    cRange range;
    range.SetFadeSpeed(0.5f);
    range.Build(tVec3(), 5.0f, 0xFF8040FFu);
    Gui()->Update(0.25f);
    range.Draw();
    ASSERT_EQ(m_Render.models.size(), 1u);
    EXPECT_EQ(m_Render.models[0], range.GetModel());
    EXPECT_EQ(range.GetModel()->GetName(), cString("Range"));
    EXPECT_EQ(range.GetModel()->m_Materials[0]->GetName(), cString("ADDSMOOTH.MAT"));
    EXPECT_NEAR(range.GetFade(), 0.5f, 1e-5f);
    // Half faded: each channel times 127, shifted by 8; alpha full.
    EXPECT_EQ(range.GetModel()->GetColor(), 0xFF3F1F7Eu);
    // Not built again: it fades out over the fade time and then draws nothing.
    range.Draw();
    range.Draw();
    EXPECT_LE(range.GetFade(), 0.0f);
    const size_t drawn = m_Render.models.size();
    range.Draw();
    EXPECT_EQ(m_Render.models.size(), drawn);
}

// A fade time of 0 or less shows at once and goes at once, never dividing by it.
TEST_F(RangeTest, NoFadeTimeShowsAndHidesAtOnce)
{
    for (const float fade : {0.0f, -1.0f})
    {
        cRange range;
        range.SetFadeSpeed(fade);
        range.Build(tVec3(), 5.0f, 0xFFFFFFFFu);
        range.Draw();
        EXPECT_EQ(range.GetFade(), 1.0f) << fade;
        range.Draw();
        EXPECT_EQ(range.GetFade(), 0.0f) << fade;
    }
}

// Duration 3.0 and fade 0.5 from idle: fading in while it grows, the fade-out from 2.0 s (radius about
// 16.7), gone before it reaches 20, and from then on nothing.
TEST_F(RangeTest, ACommandIconGrowsFadesOutFromDurationLessTwoFadesAndThenDoesNothing)
{
    cCmdIcon icon;
    icon.Start();
    struct sStep
    {
        float at;
        float radius;
        float fade;
    };
    const sStep steps[] = {
        {0.25f, 10.8333f, 0.5f}, {0.5f, 11.6667f, 1.0f},  {1.9f, 16.3333f, 1.0f},
        {2.1f, 17.0f, 0.6f},     {2.5f, 18.3333f, -0.2f}, {2.7f, 18.3333f, -0.2f},
    };
    float now = 0.0f;
    for (const sStep& step : steps)
    {
        SCOPED_TRACE(step.at);
        Gui()->Update(step.at - now);
        now = step.at;
        icon.Update();
        EXPECT_NEAR(icon.GetLastRadius(), step.radius, 1e-3f);
        EXPECT_NEAR(icon.GetFade(), step.fade, 1e-3f);
    }
    EXPECT_EQ(m_Render.models.size(), 5u) << "drawn in every frame but the last";
}

TEST_F(RangeTest, ACommandIconWithoutDurationOrWithALongFadeIsNeverSeen)
{
    for (const auto& [duration, fade] : {std::pair{0.0f, 0.5f}, {-3.0f, 0.5f}, {3.0f, 2.0f}})
    {
        SCOPED_TRACE(duration);
        cCmdIcon icon;
        icon.SetDuration(duration);
        icon.SetFadeSpeed(fade);
        m_Render.models.clear();
        icon.Start();
        Gui()->Update(0.04f);
        icon.Update();
        EXPECT_FALSE(icon.IsActive());
        EXPECT_TRUE(m_Render.models.empty());
        EXPECT_LE(icon.GetFade(), 0.0f);
    }
}

TEST_F(RangeTest, TheManagerRefusesThe101stCopyAndDropsThoseFadedOut)
{
    cRangeManager manager;
    cRangeIcon marker;
    marker.SetRadius(2.0f);
    for (int i = 0; i < 100; ++i)
        ASSERT_NE(manager.AddRange(&marker), nullptr) << i;
    EXPECT_EQ(manager.AddRange(&marker), nullptr);
    auto* shown = dynamic_cast<cRangeIcon*>(manager.GetRange(7));
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->GetRadius(), 2.0f) << "a copy of the template's class and values";
    shown->Show(tVec3(1.0f, 1.0f, 0.0f));
    manager.Update();
    EXPECT_EQ(manager.GetCount(), 1) << "only the one shown lives on, fading";
    EXPECT_NE(manager.AddRange(&marker), nullptr);
    manager.SetMaxCount(-1);
    EXPECT_EQ(manager.GetMaxCount(), 0);
    manager.SetMaxCount(70000);
    EXPECT_EQ(manager.GetMaxCount(), 65535);
}

// The game's eleven rings come from their sections, of the class the section names; missing ones keep the
// defaults and values out of range are held.
TEST(GameMarkers, TheElevenRingsAreMadeFromTheirSections)
{
    cInfFile file(cString("inf/Game.inf"),
                  cString("[MeleeIcon]\n{\n\tSpeed = 3\n}\n"
                          "[RangeSight : cRange]\n{\n\tSection = 99999\n\tWidth = 0.5\n}\n"
                          "[iconmove : cCmdIcon]\n{\n\tDuration = 1.5\n\tRadiusEnd = 3\n}\n"
                          "[MoveTarget : cRangeIcon]\n{\n\tRadius = 0.6\n\tColor = 255, 60, 220, 60\n}\n"));
    cQVGame* game = cQVGame::GetInstance();
    for (const char* name : kGameMarkerNames)
        if (cProperty* slot = game->GetDescriptor()->FindProperty(cString(name)))
            slot->SetObjectPtr(game, nullptr);
    LoadGameMarkers(*game, &file.GetRoot());
    for (const char* name : kGameMarkerNames)
        EXPECT_NE(FindGameMarker(name), nullptr) << name;
    EXPECT_EQ(FindGameMarker("RangeSight")->GetSection(), cRange::kMaxSection);
    EXPECT_EQ(FindGameMarker("RangeSight")->GetWidth(), 0.5f);
    EXPECT_EQ(FindGameMarker("RangePrimary")->GetSection(), 128);
    auto* move = dynamic_cast<cCmdIcon*>(FindGameMarker("IconMove"));
    ASSERT_NE(move, nullptr);
    EXPECT_EQ(move->GetDuration(), 1.5f);
    EXPECT_EQ(move->GetRadiusEnd(), 3.0f);
    auto* target = dynamic_cast<cRangeIcon*>(FindGameMarker("MoveTarget"));
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->GetColor(), 0xFF3CDC3Cu);
    // What the actors' overlays pass on: a unit's range for this frame, a marker at its place.
    ShowGameRange("RangePrimary", tVec3(5.0f, 5.0f, 0.0f), 30.0f, 0x80FF0000u);
    EXPECT_TRUE(FindGameMarker("RangePrimary")->IsActive());
    EXPECT_EQ(FindGameMarker("RangePrimary")->GetColour(), 0x80FF0000u);
    ShowGameRange("RangePrimary", tVec3(5.0f, 5.0f, 0.0f), 30.0f);
    EXPECT_EQ(FindGameMarker("RangePrimary")->GetColour(), 0x80FF0000u);
    EXPECT_EQ(NewGameMoveMarker(), nullptr) << "no level, no manager";
    PlaceGameMoveMarker(target, tVec3(1.0f, 2.0f, 0.0f));
    EXPECT_TRUE(target->IsActive());
    EXPECT_EQ(target->GetColour(), 0xFF3CDC3Cu);
    // The actors' overlay maker passes their circles on; without a world a team's circle keeps the ring's colour.
    InstallActorOverlays();
    ShowGameRange("RangeSapper", tVec3(1.0f, 1.0f, 0.0f), 4.0f, 0x8000FF00u);
    FindGameMarker("RangeSapper")->SetActive(false);
    GetActorOverlayMaker().ShowRangeCircle("RangeSapper", tVec3(1.0f, 1.0f, 0.0f), 4.0f, 2);
    EXPECT_TRUE(FindGameMarker("RangeSapper")->IsActive());
    EXPECT_EQ(FindGameMarker("RangeSapper")->GetColour(), 0x8000FF00u);
    // Made once: a second start keeps them.
    cRange* sight = FindGameMarker("RangeSight");
    LoadGameMarkers(*game, nullptr);
    EXPECT_EQ(FindGameMarker("RangeSight"), sight);
}
// The game's file as the level editor writes it at its end: the sample's own file comes back byte for byte, so
// an editor run that changed nothing leaves it as it was, and what was changed is what the next start reads.
TEST(GameMarkers, TheFileWrittenBackIsTheSamplesOwnAndCarriesWhatChanged)
{
    const auto readBytes = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    // The test data folder is Source/UI/tests/data of the tree; the sample is the tree's data/.
    std::string root = QV_TEST_DATA_DIR;
    for (int i = 0; i < 4; ++i)
        root.erase(root.rfind('/'));
    const std::string sample = readBytes(root + "/data/inf/Game.inf");
    ASSERT_FALSE(sample.empty());
    cInfFile file(cString("inf/Game.inf"), cString(sample.c_str()));
    cQVGame* game = cQVGame::GetInstance();
    for (const char* name : kGameMarkerNames)
        if (cProperty* slot = game->GetDescriptor()->FindProperty(cString(name)))
            slot->SetObjectPtr(game, nullptr);
    LoadGameMarkers(*game, &file.GetRoot());
    game->SetMeleeIcon(cString("gfx/gui/3d_icons/melee.bmod"));
    game->SetMeleeIconSpeed(3.0f);
    game->SetMeleeIconFront(false);
    Platform::TemporaryDirectory folder;
    const std::string written = folder.GetPath() + "/Game.inf";
    SaveGameMarkers(*game, cString(written.c_str()));
    EXPECT_EQ(readBytes(written), sample);

    FindGameMarker("RangeSight")->SetWidth(0.75f);
    game->SetMeleeIconSpeed(2.5f);
    game->SetMeleeIconFront(true);
    SaveGameMarkers(*game, cString(written.c_str()));
    cInfFile again(cString(written.c_str()));
    for (const char* name : kGameMarkerNames)
        if (cProperty* slot = game->GetDescriptor()->FindProperty(cString(name)))
            slot->SetObjectPtr(game, nullptr);
    LoadGameMarkers(*game, &again.GetRoot());
    EXPECT_EQ(FindGameMarker("RangeSight")->GetWidth(), 0.75f);
    EXPECT_EQ(FindGameMarker("IconMove")->GetSection(), 64) << "the others as they were";
    cInfSection* melee = again.GetRoot().FindSection(cString("MeleeIcon"));
    ASSERT_NE(melee, nullptr);
    EXPECT_EQ(again.GetRoot().GetSection(again.GetRoot().GetSectionCount() - 1), melee) << "after the rings";
    EXPECT_EQ(melee->FindEntry(cString("Speed"))->GetNumber(0), 2.5f);
    EXPECT_EQ(melee->FindEntry(cString("Front"))->GetValueAsInt(0), 1);
}
} // namespace
