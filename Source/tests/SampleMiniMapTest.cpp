// The minimap over the sample battle: level points and map units both ways under every orientation, the
// fog of war as alpha, the units' dots and the headquarters' flag with their border and flash rules, the
// camera moved by a press on the map, the view frame, and the ticks scripts place: their Ids, ageing,
// blinking and their way through a save and its load.
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

#include "Libs/Engine/Cameras/CameraController.h"
#include "Libs/Engine/Cameras/CameraState.h"
#include "Libs/Engine/World/WorldRegistry.h"
#include "Libs/Objects/Scheduler.h"
#include "Libs/Runtime/InputState.h"
#include "Libs/Scene/TCamera.h"
#include "Libs/Scene/Viewport.h"
#include "Platform/System/DebugOutput.h"
#include "Source/Game/Entities/HQ.h"
#include "Source/Game/Entities/Soldier.h"
#include "Source/Game/Game/GameInterface.h"
#include "Source/Game/Game/GameSeams.h"
#include "Source/Game/Game/SaveGames.h"
#include "Source/Game/Terrain/TerrainMap.h"
#include "Source/Game/Weapons/DamageReceiver.h"
#include "Source/Game/Weapons/WeaponManager.h"
#include "Source/Game/World/WorldSeams.h"
#include "Source/UI/IngameUI.h"
#include "Source/UI/InterfaceWorldHooks.h"
#include "Source/UI/MiniMap.h"
#include "Source/UI/Tick.h"
#include "Source/tests/SamplePlaySupport.h"
#include "TestSupport/ExceptionTest.h"

namespace
{
// Compares the two components separately, each with an inclusive tolerance, so this is a box
// around b and not a distance. A NaN in either point makes its comparison false, so a broken
// mapping fails the check instead of slipping through.
bool Near(const tVec2& a, const tVec2& b, float within = 1e-3f)
{
    return std::fabs(a.x - b.x) <= within && std::fabs(a.y - b.y) <= within;
}

// ---- the mapping, without a level ----

TEST(MiniMapFrame, ALevelTwoHundredByOneHundredSpansTheMapAlongItsLongerSide)
{
    // The longer side alone sets the scale: 128 map units over 200 level units is 0.64 a unit. The
    // shorter side is centred, which is why level (0, 0) lands at y = 64 - 50 * 0.64 = 32 and
    // level (50, 75) at (64 - 50 * 0.64, 64 + 25 * 0.64) = (32, 80).
    tMiniMapFrame frame;
    frame.SetLevelSize(200.0f, 100.0f);
    EXPECT_EQ(frame.Extent, 200.0f);
    const struct
    {
        tVec2 level;
        tVec2 map;
    } cases[] = {
        {{100.0f, 50.0f}, {64.0f, 64.0f}}, // the centres meet
        {{0.0f, 0.0f}, {0.0f, 32.0f}},
        {{200.0f, 100.0f}, {128.0f, 96.0f}},
        {{50.0f, 75.0f}, {32.0f, 80.0f}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.level.x << ", " << c.level.y);
        EXPECT_TRUE(Near(frame.ToMap(c.level), c.map));
        EXPECT_TRUE(Near(frame.ToLevel(c.map), c.level));
    }
}

TEST(MiniMapFrame, TheAxesAreExchangedBeforeTheNegationsAndEveryOrientationMapsBackToTheSamePoint)
{
    tMiniMapFrame frame;
    frame.SetLevelSize(200.0f, 100.0f);
    const tVec2 point(20.0f, 90.0f); // map (12.8, 89.6) before the flags
    // A negation mirrors a coordinate about the centre: 12.8 becomes 128 - 12.8 = 115.2. The order
    // shows where Flip meets one negation: with Flip and NegX the exchange gives (89.6, 12.8) and
    // the mirrored x is 38.4. Negating first would give (89.6, 115.2), which is the answer for
    // Flip with NegY.
    const struct
    {
        bool flip, negX, negY;
        tVec2 map;
    } cases[] = {
        {false, false, false, {12.8f, 89.6f}}, {true, false, false, {89.6f, 12.8f}},
        {false, true, false, {115.2f, 89.6f}}, {false, false, true, {12.8f, 38.4f}},
        {true, true, false, {38.4f, 12.8f}},   {true, false, true, {89.6f, 115.2f}},
        {false, true, true, {115.2f, 38.4f}},  {true, true, true, {38.4f, 115.2f}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.flip << c.negX << c.negY);
        frame.Axes = tMiniMapAxes{c.flip, c.negX, c.negY};
        EXPECT_TRUE(Near(frame.ToMap(point), c.map));
        // ToLevel must undo the steps in the reverse order, the negations first and then the
        // exchange. A press on the map relies on this to find the level point under the cursor.
        EXPECT_TRUE(Near(frame.ToLevel(frame.ToMap(point)), point));
    }
}

TEST(MiniMapFrame, ALevelWithoutAPositiveSizeLeavesTheFrameUnknown)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Both sides have to be positive and finite. A test of the longer side alone would accept 0 x
    // 100 and -5 x 5, and NaN needs care because every ordered comparison with it is false.
    const struct
    {
        float width, height;
        bool known;
    } cases[] = {{129.0f, 129.0f, true}, {0.0f, 0.0f, false}, {0.0f, 100.0f, false},
                 {-5.0f, 5.0f, false},   {nan, 10.0f, false}, {10.0f, inf, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        tMiniMapFrame frame;
        frame.SetLevelSize(c.width, c.height);
        EXPECT_EQ(frame.IsKnown(), c.known);
        // Unknown: nothing divides by the extent.
        const tVec2 map = frame.ToMap(tVec2(3.0f, 4.0f));
        EXPECT_TRUE(std::isfinite(map.x) && std::isfinite(map.y));
    }
}

TEST(MiniMapLines, ALineIsCutToTheClipScreenAndTheListHoldsAtMostItsLimit)
{
    // The rows cover a line wholly inside, one cut at both ends, one cut at its start, and two
    // that miss the square. The last miss spans the square's whole height but stays left of x = 0,
    // so overlapping in one axis is not enough to be kept.
    const struct
    {
        tVec2 from, to;
        bool kept;
        tVec2 keptFrom, keptTo;
    } cases[] = {
        {{0.2f, 0.2f}, {0.8f, 0.4f}, true, {0.2f, 0.2f}, {0.8f, 0.4f}},
        {{-1.0f, 0.5f}, {2.0f, 0.5f}, true, {0.0f, 0.5f}, {1.0f, 0.5f}},
        {{0.5f, -0.5f}, {0.5f, 0.5f}, true, {0.5f, 0.0f}, {0.5f, 0.5f}},
        {{1.5f, 0.0f}, {1.5f, 1.0f}, false, {}, {}},
        {{-1.0f, -1.0f}, {-0.5f, 2.0f}, false, {}, {}},
    };
    for (const auto& c : cases)
    {
        // ClipToUnitSquare shortens the line in place, so it works on copies and the table's row
        // stays as written. For a line that misses, what the two points hold afterwards is left
        // unchecked.
        tVec2 from = c.from;
        tVec2 to = c.to;
        SCOPED_TRACE(testing::Message() << c.from.x << ", " << c.from.y);
        ASSERT_EQ(cLineList2D::ClipToUnitSquare(from, to), c.kept);
        if (c.kept)
        {
            EXPECT_TRUE(Near(from, c.keptFrom) && Near(to, c.keptTo));
        }
    }
    // Ten lines more than the limit are offered. The surplus is ignored, the count stops at
    // kMaxLines, and the caller gets no failure to handle.
    cLineList2D lines;
    for (int32_t i = 0; i < cLineList2D::kMaxLines + 10; ++i)
        lines.AddLine(tVec2::Zero, tVec2::One, 0xFFFFFFFFu);
    EXPECT_EQ(lines.GetCount(), cLineList2D::kMaxLines);
}

// ---- over the sample ----

class SampleMiniMap : public SamplePlay::cSamplePlayTest
{
protected:
    // The hooks go in before the base class's SetUp because that one loads the level. The tick
    // counter is static and outlives a test, so it is set back here; otherwise the tests that
    // expect Ids from 1 would depend on which tests ran before them.
    void SetUp() override
    {
        InstallInterfaceWorldHooks();
        SamplePlay::cSamplePlayTest::SetUp();
        cTick::ResetCounter();
        m_UI = new cIngameUI;
        Game()->SetUserInterface(m_UI);
        m_UI->Init();
        ASSERT_NE(m_UI->GetMiniMap(), nullptr);
        // The level was loaded before the interface: what its message 0 does.
        Map().ReadLevelSize(*World());
        SetInputFeed(&m_Input);
        SetInputQuery(&m_Input);
        // The sink is a plain function with a context pointer, so the fixture passes itself as the
        // context and Keep casts it back. The former sink and its context are kept as a pair,
        // because TearDown has to put both back together.
        m_PreviousSink = Platform::SetDebugOutputSink(&SampleMiniMap::Keep, this, &m_PreviousContext);
    }
    // The sink and the input pointers refer to members of this fixture, so they are withdrawn
    // before it is destroyed. The interface is detached while the game still stands, and the
    // world's hooks are cleared after the base class has taken the level down.
    void TearDown() override
    {
        Platform::SetDebugOutputSink(m_PreviousSink, m_PreviousContext);
        SetInputFeed(nullptr);
        SetInputQuery(nullptr);
        Game()->SetUserInterface(nullptr);
        SamplePlay::cSamplePlayTest::TearDown();
        SetWorldInterfaceHooks(nullptr);
        SetLevelServiceMaker("RangeManager", nullptr);
        SetGameMarkersLoader(nullptr);
    }
    cMiniMap& Map() { return *m_UI->GetMiniMap(); }
    // Gives the whole image one known value before a draw. A pixel that still holds it afterwards
    // was not written, which is how the tests tell "not drawn" from "drawn in some colour".
    void Fill(uint32_t argb)
    {
        uint32_t* pixels = Map().GetPixels();
        std::fill(pixels, pixels + kMiniMapSide * kMiniMapSide, argb);
    }
    // The top-left pixel (row, column) of a unit's 2 x 2 mark.
    std::pair<int32_t, int32_t> MarkOf(const tVec3& p, float maxU = 126.0f, float maxV = 126.0f)
    {
        // Map y grows upwards while image rows grow downwards, hence the subtraction. On the
        // 129-unit level, (30, 100) maps to about (29.8, 99.2), so the column is 29 and the row
        // kMiniMapSide - 99. The upper clamps leave room for the mark: the flag passes 125 and 124
        // because it reaches two columns right and three rows up.
        const tVec2 uv = Map().GetFrame().ToMap(tVec2(p.x, p.y));
        const int32_t c = int32_t(std::trunc(std::clamp(uv.x, 0.0f, maxU)));
        const int32_t r = kMiniMapSide - int32_t(std::trunc(std::clamp(uv.y, 0.0f, maxV)));
        return {r, c};
    }
    // Returns the first match in the registry's order, or null when the player's team has no
    // Rifleman. The pointer is borrowed from the registry.
    cSoldier* PlayerRifleman()
    {
        for (const tObjectRef<cEntity>& entity : World()->GetRegistry()->GetEntities())
            if (auto* soldier = dynamic_cast<cSoldier*>(entity.Get()); soldier != nullptr &&
                                                                       soldier->GetEntityBaseName() == "Rifleman" &&
                                                                       soldier->GetTeam() == World()->GetPlayerTeam())
                return soldier;
        return nullptr;
    }
    // The index is a place in the world's list and not an Id. Removing a tick can put another one
    // in its place, so a pointer or index taken before a removal must not be used for the same
    // tick afterwards.
    cTick* TickAt(int32_t i) { return dynamic_cast<cTick*>(World()->GetTickAt(i)); }
    static float Time(const char* domain) { return GetTimeManager()->GetTime(domain); }
    // Counts the lines kept since SetUp that contain the text. A line counts once, however often
    // the text occurs in it.
    int32_t ReportsNaming(const std::string& part) const
    {
        int32_t count = 0;
        for (const std::string& line : m_Reports)
            count += line.find(part) != std::string::npos ? 1 : 0;
        return count;
    }

    cIngameUI* m_UI = nullptr;
    cInputState m_Input;
    std::vector<std::string> m_Reports;

private:
    static void Keep(const char* text, void* context)
    {
        static_cast<SampleMiniMap*>(context)->m_Reports.emplace_back(text);
    }
    Platform::DebugOutputSink m_PreviousSink = nullptr;
    void* m_PreviousContext = nullptr;
};

TEST_F(SampleMiniMap, TheMapIsOnForTheSampleAndOffForALevelOrButtonWithoutSize)
{
    ASSERT_TRUE(Map().IsOn());
    EXPECT_EQ(Map().GetFrame().Extent, 129.0f);
    EXPECT_EQ(Map().GetMapWidth(), 128.0f);
    Fill(0x12345678u);
    // Each row spoils one condition: the level's size in the first two, the button's width or
    // height in the last two. One size that is not positive is enough to turn the map off.
    const struct
    {
        float levelW, levelH, buttonW, buttonH;
    } off[] = {{0.0f, 0.0f, 128.0f, 128.0f},
               {-1.0f, 129.0f, 128.0f, 128.0f},
               {129.0f, 129.0f, 0.0f, 128.0f},
               {129.0f, 129.0f, 128.0f, 0.0f}};
    for (const auto& c : off)
    {
        SCOPED_TRACE(testing::Message() << c.levelW << " " << c.levelH << " " << c.buttonW << " " << c.buttonH);
        Map().GetFrame().SetLevelSize(c.levelW, c.levelH);
        Map().SetMapSize(c.buttonW, c.buttonH);
        EXPECT_FALSE(Map().IsOn());
        // Both ways to an upload are tried, the immediate Refresh and five timer frames, which is
        // one full round of the phases. Neither may upload or touch the image while the map is
        // off.
        const int32_t uploads = Map().GetTextureUploads();
        Map().Refresh();
        for (int32_t i = 0; i < 5; ++i)
            Map().OnTimer(0.04f);
        EXPECT_EQ(Map().GetTextureUploads(), uploads);
        EXPECT_EQ(Map().GetPixel(64, 64), 0x12345678u);
        const tVec3 target = Map().GetTargetPos();
        EXPECT_TRUE(target.x == 0.0f && target.y == 0.0f && target.z == 0.0f);
    }
}

TEST_F(SampleMiniMap, FiveTimerFramesBuildTheFogTheMarksAndTheUploadEachInItsOwnFrame)
{
    // The counts are taken relative to this value, so uploads made during SetUp do not matter. The
    // list is a running total: it steps up at the third frame and again five frames later, at the
    // eighth.
    const int32_t uploads = Map().GetTextureUploads();
    std::vector<int32_t> uploadsAt;
    for (int32_t frame = 0; frame < 10; ++frame)
    {
        Map().OnTimer(0.04f);
        uploadsAt.push_back(Map().GetTextureUploads() - uploads);
    }
    // Phase 3 uploads: the third and the eighth frame.
    EXPECT_EQ(uploadsAt, (std::vector<int32_t>{0, 0, 1, 1, 1, 1, 1, 2, 2, 2}));
    // The game pausing redraws at once.
    Map().Refresh();
    // Ten frames end a round, so the timer alone would not upload before the thirteenth. The third
    // upload therefore comes from Refresh itself.
    EXPECT_EQ(Map().GetTextureUploads() - uploads, 3);
}

TEST_F(SampleMiniMap, PausingTheGameRedrawsTheMapAtOnce)
{
    m_UI->Activate();
    Run(5);
    // Units moved since the last marks: those drawn now stand where the pause holds them.
    Fill(0x12345678u);
    // Read after the run, since timer frames may upload on their own. No frame runs between here
    // and the checks, so a change in the count can come from TogglePause alone.
    const int32_t uploads = Map().GetTextureUploads();
    Game()->TogglePause();
    EXPECT_EQ(Map().GetTextureUploads(), uploads + 1);
    EXPECT_NE(Map().GetPixel(64, 64), 0x12345678u); // the fog was drawn over the image
    Game()->TogglePause();
    // Resuming redraws nothing at once.
    EXPECT_EQ(Map().GetTextureUploads(), uploads + 1);
    m_UI->Deactivate();
}

TEST_F(SampleMiniMap, TheFogIsBlackOfAlphaTwoHundredFiftyFiveLessTheLargerOfSeenAndExplored)
{
    Run(5);
    ASSERT_NE(World()->GetFOWManager(), nullptr);
    ASSERT_TRUE(World()->GetFOWManager()->IsActive());
    cTerrainMap* fog = World()->FindMap("FOWMap");
    cTerrainMap* explored = World()->FindMap("StaticFOWMap");
    ASSERT_NE(fog, nullptr);
    ASSERT_NE(explored, nullptr);
    // The larger of the two values is taken from 255 and put into the top byte, with the colour
    // left black. Cell (10, 10) gives 255 - 200 = 55, or 0x37000000; (64, 120) is fully seen and
    // gives 0; (3, 60) was neither seen nor explored and gives 0xFF000000.
    const struct
    {
        int32_t x, y;
        uint32_t seen, known;
    } cells[] = {{10, 10, 200, 40}, {100, 30, 0, 90}, {64, 120, 255, 0}, {3, 60, 0, 0}};
    // The cells are written after the run, with no frame between them and the overlay, so the
    // simulation cannot overwrite them before they are drawn.
    for (const auto& cell : cells)
    {
        fog->SetValue(cell.x, cell.y, cell.seen);
        explored->SetValue(cell.x, cell.y, cell.known);
    }
    Map().UpdateFogOverlay();
    for (const auto& cell : cells)
    {
        SCOPED_TRACE(testing::Message() << cell.x << ", " << cell.y);
        // The pixel whose corner lies on the cell's centre.
        const tVec2 uv = Map().GetFrame().ToMap(tVec2(float(cell.x) + 0.5f, float(cell.y) + 0.5f));
        const int32_t column = int32_t(std::round(uv.x));
        const int32_t row = kMiniMapSide - int32_t(std::round(uv.y));
        // With 129 cells over 128 map units a pixel is slightly wider than a cell, so rounding
        // could pick a pixel that reads a neighbour. Mapping the pixel back proves that it belongs
        // to this cell before its value is compared: 10.5 maps to 10.42, rounds to 10 and comes
        // back as 10.08, still cell 10.
        const tVec2 back = Map().GetFrame().ToLevel(tVec2(float(column), float(kMiniMapSide - row)));
        ASSERT_EQ(int32_t(back.x), cell.x);
        ASSERT_EQ(int32_t(back.y), cell.y);
        EXPECT_EQ(Map().GetPixel(row, column), (255u - std::max(cell.seen, cell.known)) << 24);
    }
}

TEST_F(SampleMiniMap, AFogMapWiderThanTheLevelIsCutToTheImage)
{
    Run(5);
    cTerrainMap* fog = World()->FindMap("FOWMap");
    ASSERT_NE(fog, nullptr);
    for (int32_t y = 0; y < fog->GetHeight(); ++y)
        for (int32_t x = 0; x < fog->GetWidth(); ++x)
            fog->SetValue(x, y, 255);
    // The level read as 40 units across: its 129-cell fog map reaches far past every side of the image.
    for (const tMiniMapAxes axes : {tMiniMapAxes{}, tMiniMapAxes{true, true, true}})
    {
        Map().SetAxes(axes);
        // At 40 units across a cell covers 3.2 map units, so 129 cells reach about 413. Without
        // flags the excess runs past the far sides, and with all three flags it runs below 0, so
        // the drawing has to cut at both ends or it would write outside the pixel array.
        Map().GetFrame().SetLevelSize(40.0f, 40.0f);
        Fill(0x12345678u);
        Map().UpdateFogOverlay();
        // The corner (0, 0) lands at the map's -64 + 64 ... so every pixel holds a seen cell.
        for (const auto& [row, column] : {std::pair{0, 0}, {127, 127}, {0, 127}, {127, 0}, {64, 64}})
            EXPECT_EQ(Map().GetPixel(row, column), 0u) << row << ", " << column;
    }
}

TEST_F(SampleMiniMap, AUnitIsATwoByTwoDotOfItsTeamsColourInsideTheBorderOnly)
{
    cSoldier* rifleman = PlayerRifleman();
    ASSERT_NE(rifleman, nullptr);
    ASSERT_EQ(World()->GetBorderWidth(), 2.0f);
    const uint32_t own = World()->GetAlliance()->GetTeamRelationColor(rifleman->GetTeam(), World()->GetPlayerTeam());
    // An old hit time keeps the white flash out of this test, so a drawn mark has the team's
    // colour.
    rifleman->GetDamageReceiver()->SetLastHitTime(-1000.0f);
    // The border is 2 and the level 129 wide. The lower edge is inclusive at 2.0, and at the upper
    // edge 127.9 is still drawn while 128.0 is not, which fits a test on whole cells from 2 to 129
    // - 2 = 127.
    const struct
    {
        float x;
        bool drawn;
    } cases[] = {{1.9f, false}, {2.0f, true}, {2.9f, true}, {127.0f, true}, {127.9f, true}, {128.0f, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.x);
        rifleman->SetPosition(tVec3(c.x, 20.0f, 0.0f));
        Fill(0x12345678u);
        Map().DrawUnitMarks();
        // The mark covers this pixel, the one to its left and the two above those. The bounds
        // check below skips any of the four that would fall outside the image.
        const auto [r, col] = MarkOf(rifleman->GetPos());
        for (const auto& [dr, dc] : {std::pair{0, 0}, {0, -1}, {-1, 0}, {-1, -1}})
            if (r + dr >= 0 && r + dr < kMiniMapSide && col + dc >= 0 && col + dc < kMiniMapSide)
            {
                EXPECT_EQ(Map().GetPixel(r + dr, col + dc), c.drawn ? own : 0x12345678u) << dr << " " << dc;
            }
    }
}

TEST_F(SampleMiniMap, AUnitHitThreeSecondsAgoFlashesWhiteInTheSecondHalfOfEachSecondOnly)
{
    cSoldier* rifleman = PlayerRifleman();
    ASSERT_NE(rifleman, nullptr);
    rifleman->SetPosition(tVec3(30.0f, 100.0f, 0.0f));
    const uint32_t own = World()->GetAlliance()->GetTeamRelationColor(rifleman->GetTeam(), World()->GetPlayerTeam());
    int32_t white = 0;
    int32_t coloured = 0;
    // Three seconds lies within the flash time and five seconds serves as the case beyond it.
    // Eight steps of 0.16 s make 1.28 s, more than one blink cycle of a second, so both halves are
    // met whatever the clock shows at the start.
    for (const float ago : {3.0f, 5.0f})
        for (int32_t step = 0; step < 8; ++step)
        {
            SCOPED_TRACE(testing::Message() << ago << " s ago, step " << step);
            Run(4); // 0.16 s a step: both halves of the cycle come round
            // The rifleman may have walked during the run, so he is put back before each draw. His
            // last fire request is also set far back below, leaving the hit time as the one thing
            // that varies.
            rifleman->SetPosition(tVec3(30.0f, 100.0f, 0.0f));
            rifleman->GetDamageReceiver()->SetLastHitTime(Time(kGameLogicDomain) - ago);
            if (cWeaponManager* weapons = rifleman->GetWeaponManager())
                weapons->SetLastFireRequestTime(-1000.0f);
            // The blink runs on the animation clock, while the age of the hit is measured on the
            // game logic clock. At 10.3 s the remainder of 20.6 by 2 is 0.6 and the mark keeps its
            // colour; at 10.7 s it is 1.4 and the mark is white.
            const bool secondHalf = std::fmod(2.0f * Time(kAnimLogicDomain), 2.0f) >= 1.0f;
            Map().DrawUnitMarks();
            const auto [r, c] = MarkOf(rifleman->GetPos());
            const bool flashes = ago < kMiniMapFlashSeconds && secondHalf;
            EXPECT_EQ(Map().GetPixel(r, c), flashes ? kMiniMapWhite : own);
            (flashes ? white : coloured) += 1;
        }
    EXPECT_GT(white, 0);
    // The five-second pass accounts for eight coloured steps by itself. Needing more than eight
    // means that the recent hit also showed its own colour at least once, in the first half of a
    // cycle.
    EXPECT_GT(coloured, 8);
}

TEST_F(SampleMiniMap, AHeadquartersShownOnTheMapIsAnEightPixelFlag)
{
    cHQ* hq = nullptr;
    for (const tObjectRef<cEntity>& entity : World()->GetRegistry()->GetEntities())
        if (auto* found = dynamic_cast<cHQ*>(entity.Get()))
            hq = found;
    ASSERT_NE(hq, nullptr);
    const int32_t relation = TeamRelation(hq->GetTeam(), World()->GetPlayerTeam());
    const uint32_t colour = relation == 0
                                ? kMiniMapWhite
                                : World()->GetAlliance()->GetTeamRelationColor(hq->GetTeam(), World()->GetPlayerTeam());
    // Pairs of row and column offsets from the foot of the pole. The pole is four pixels high in
    // one column, and the cloth adds two pixels to its right on each of the two top rows.
    const int32_t flag[8][2] = {{0, 0}, {-1, 0}, {-2, 0}, {-2, 1}, {-2, 2}, {-3, 0}, {-3, 1}, {-3, 2}};
    // The hidden pass comes first and shows that no other mark covers these pixels, so the colour
    // found in the second pass must come from the flag.
    for (const bool shown : {false, true})
    {
        SCOPED_TRACE(shown);
        hq->SetVisibleOnMiniMap(shown);
        Fill(0x12345678u);
        Map().DrawUnitMarks();
        const auto [r, c] = MarkOf(hq->GetPos(), 125.0f, 124.0f);
        for (const auto& offset : flag)
            EXPECT_EQ(Map().GetPixel(r + offset[0], c + offset[1]), shown ? colour : 0x12345678u);
        // The pixel left of the pole is no part of the flag.
        EXPECT_EQ(Map().GetPixel(r - 2, c - 1), 0x12345678u);
    }
}

TEST_F(SampleMiniMap, HoldingTheButtonMovesTheCameraToThePointUnderTheCursorButNotBesideTheLevel)
{
    cCameraController* camera = World()->GetCameraCtrl();
    ASSERT_NE(camera, nullptr);
    // A press changes x and y of the camera's target and has to leave its height as it was; the
    // value is kept here for that check.
    const float height = camera->GetStateTargetObject()->GetTarget().z;
    // The sample's button: 128 x 128 at (8, 632).
    const struct
    {
        float px, py;
        tMiniMapAxes axes;
        float levelW, levelH;
        bool moves;
    } cases[] = {
        {8.0f + 64.0f, 632.0f + 64.0f, {}, 129.0f, 129.0f, true},
        {8.0f + 16.0f, 632.0f + 100.0f, {}, 129.0f, 129.0f, true},
        {8.0f + 16.0f, 632.0f + 100.0f, {true, true, false}, 129.0f, 129.0f, true},
        // A level 200 x 100: the map's top quarter lies beyond it.
        {8.0f + 64.0f, 632.0f + 10.0f, {}, 200.0f, 100.0f, false},
        {8.0f + 64.0f, 632.0f + 60.0f, {}, 200.0f, 100.0f, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.px << ", " << c.py << " flags " << c.axes.Flip << c.axes.NegX);
        Map().SetAxes(c.axes);
        Map().GetFrame().SetLevelSize(c.levelW, c.levelH);
        // A point outside the level that no case leads to, so a camera that stayed can be told
        // from one that moved.
        camera->GetStateTargetObject()->SetTarget(tVec3(-7.0f, -7.0f, height));
        m_Input.ScreenPosition() = sInputVector{c.px, c.py};
        m_UI->GetCurrentPointer()->UpdatePosition();
        // Screen y grows downwards and map y upwards. In the fourth case y = 642 gives map y = 760
        // - 642 = 118, and level y = 50 + 54 * 200 / 128 = 134.4, beyond the level's 100, so the
        // camera stays. In the fifth, map y = 68 gives 56.25 and the camera moves.
        const tVec2 map = Map().ScreenToMinimap(tVec2(c.px, c.py));
        const tVec2 expected = Map().MinimapToWorld(map);
        EXPECT_TRUE(Near(map, tVec2(c.px - 8.0f, 632.0f + 128.0f - c.py)));
        // A mark drawn at that level point stands on the pixel pressed, whatever the orientation.
        EXPECT_TRUE(Near(Map().GetFrame().ToMap(expected), map));
        const tVec3 target = Map().GetTargetPos();
        EXPECT_TRUE(Near(tVec2(target.x, target.y), expected));
        // The event goes through the widget's listeners, so the map's registration with its button
        // is tested too. Event 11 starts the drag and moves the camera at once; event 12 below
        // ends it.
        GetInterfaceRoot()
            ->FindWidget(cString("MiniMapButtonScreen"), cString("MapButton"))
            ->GetEvents()
            .FireEventToListeners(11);
        EXPECT_TRUE(Map().IsDragging());
        const tVec3 now = camera->GetStateTargetObject()->GetTarget();
        if (c.moves)
            EXPECT_TRUE(Near(tVec2(now.x, now.y), expected)) << now.x << ", " << now.y;
        else
            EXPECT_TRUE(Near(tVec2(now.x, now.y), tVec2(-7.0f, -7.0f)));
        EXPECT_EQ(now.z, height);
        GetInterfaceRoot()
            ->FindWidget(cString("MiniMapButtonScreen"), cString("MapButton"))
            ->GetEvents()
            .FireEventToListeners(12);
        EXPECT_FALSE(Map().IsDragging());
    }
}

TEST_F(SampleMiniMap, TheViewFrameIsFourWhiteLinesThroughTheGroundCornersOfTheView)
{
    Run(2);
    tRefPtr<cTCamera> camera = SamplePlay::MakeCameraOverTheMiddle(60.0f);
    cTViewport viewport;
    viewport.SetCamera(camera);
    Map().SetViewport(&viewport);
    Map().DrawViewFrame();
    const cLineList2D& lines = Map().GetViewFrameLines();
    ASSERT_EQ(lines.GetCount(), 4);
    // The corners are numbered row by row, 0 and 1 far, 2 and 3 near. The outline therefore runs
    // 0, 1, 3, 2 and back to 0; taking them in numeric order would draw two diagonals.
    const int32_t order[4][2] = {{0, 1}, {1, 3}, {3, 2}, {2, 0}};
    for (int32_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(lines.GetLine(i).Colour, kMiniMapWhite);
        EXPECT_TRUE(Near(lines.GetLine(i).From, Map().GetViewCorner(order[i][0])));
        EXPECT_TRUE(Near(lines.GetLine(i).To, Map().GetViewCorner(order[i][1])));
    }
    // The camera looks down at the level: the far corners lie above the near ones on the map.
    EXPECT_LT(Map().GetViewCorner(0).y, Map().GetViewCorner(2).y);
    EXPECT_LT(Map().GetViewCorner(0).x, Map().GetViewCorner(1).x);
    // The near corners, under the camera's target, lie on the map; the far ones may reach past it.
    for (int32_t i = 2; i < 4; ++i)
        EXPECT_TRUE(Map().GetViewCorner(i).x > 0.0f && Map().GetViewCorner(i).x < 1.0f) << i;
    // A second frame replaces the lines.
    Map().DrawViewFrame();
    EXPECT_EQ(lines.GetCount(), 4);
    // The viewport is a local of this test, so the map has to let go of it before it goes out of
    // scope.
    Map().SetViewport(nullptr);
}

// ---- ticks ----

TEST_F(SampleMiniMap, TicksTakeIdsFromOneSitFourPixelsAboveTheirPointAndGoAfterTheirTime)
{
    const int32_t first = GetIngameInterface()->AddMapTick(64.5f, 64.5f, 3.0f, 3.0f);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(Map().AddTick(10.0f, 20.0f, 0.0f, 100.0f), 2);
    ASSERT_EQ(World()->GetTickCount(), 2);
    cTick* tick = TickAt(0);
    ASSERT_NE(tick, nullptr);
    EXPECT_EQ(tick->GetSpriteName(), cString("Gfx/GUI/map_tick."));
    EXPECT_EQ(tick->GetSpriteColor(), 0xFFFFFFFFu);
    EXPECT_EQ(tick->GetWPos().x, 0.0f);
    ASSERT_TRUE(tick->GetSprite());
    // The level's centre is the image's centre: (8 + 64, 632 + 64) less 4.
    EXPECT_TRUE(Near(tick->GetPos(), tVec2(68.0f, 692.0f), 0.01f)) << tick->GetPos().x << ", " << tick->GetPos().y;
    // 3 seconds: the first frame that takes the time below 0 removes it.
    int32_t frames = 0;
    // The second tick has 100 seconds, so the first is the one that goes. 75 steps of 0.04 s use
    // up the 3 seconds without passing below 0, and the 76th does. The limit of 200 ends the loop
    // if nothing is ever removed.
    while (World()->GetTickCount() == 2 && frames < 200)
    {
        Map().UpdateTicks(0.04f);
        ++frames;
    }
    EXPECT_EQ(frames, 76);
    ASSERT_EQ(World()->GetTickCount(), 1);
    EXPECT_EQ(TickAt(0)->GetId(), 2);
}

TEST_F(SampleMiniMap, RemovingATickMovesTheLastIntoItsPlaceAndUnknownIdsChangeNothing)
{
    for (int32_t i = 0; i < 3; ++i)
        Map().AddTick(float(10 * i), 5.0f, 0.0f, 50.0f);
    // The list holds Ids 1, 2, 3. Removing 1 moves 3 into the gap and gives 3, 2; removing 3 then
    // moves 2 to the front. The order of the list is thus no guide to the age of its ticks.
    Map().RemoveTick(1);
    ASSERT_EQ(World()->GetTickCount(), 2);
    EXPECT_EQ(TickAt(0)->GetId(), 3);
    EXPECT_EQ(TickAt(1)->GetId(), 2);
    Map().RemoveTick(77);
    GetIngameInterface()->RemoveMapTick(3);
    ASSERT_EQ(World()->GetTickCount(), 1);
    EXPECT_EQ(TickAt(0)->GetId(), 2);
}

TEST_F(SampleMiniMap, FixedTicksBlinkByTheirPlaceAndHurtHeroesFlicker)
{
    cTick fixed;
    // The time is an argument and not read from a clock, so the cases are exact. The place shifts
    // the phase: at time 0 the tick at place 0 is shown and the one at place 1 hidden.
    const struct
    {
        float t;
        int32_t place;
        bool shown;
    } blinks[] = {{0.0f, 0, true},  {0.3f, 0, true}, {0.4f, 0, false},
                  {0.0f, 1, false}, {0.5f, 1, true}, {0.7f, 2, false}};
    for (const auto& b : blinks)
        EXPECT_EQ(Map().IsTickShown(fixed, b.place, b.t, false), b.shown) << b.t << " place " << b.place;

    cSoldier* hero = PlayerRifleman();
    ASSERT_NE(hero, nullptr);
    cTick owned;
    owned.SetOwner(hero);
    owned.SetWPos(tVec3(30.0f, 30.0f, 0.0f));
    // An owned tick flickers only while its owner is hurt: at 0.25 s and place 0 it is hidden when
    // hurt and shown when not. The place shifts this phase as well, since place 1 is shown at that
    // same moment.
    const struct
    {
        float t;
        int32_t place;
        bool hurt;
        bool shown;
    } flickers[] = {{0.0f, 0, true, true},   {0.2f, 0, true, true},  {0.25f, 0, true, false}, {0.25f, 1, true, true},
                    {0.25f, 0, false, true}, {0.1f, 2, true, false}, {0.1f, 2, false, true}};
    for (const auto& f : flickers)
        EXPECT_EQ(Map().IsTickShown(owned, f.place, f.t, f.hurt), f.shown)
            << f.t << " place " << f.place << " hurt " << f.hurt;
    // A hero beside the level is not drawn.
    owned.SetWPos(tVec3(-1.0f, 30.0f, 0.0f));
    EXPECT_FALSE(Map().IsTickShown(owned, 0, 0.0f, false));
}

TEST_F(SampleMiniMap, AHeroTickFollowsItsOwnerAndAnEmptyIconIsTheDefaultSprite)
{
    cSoldier* hero = PlayerRifleman();
    ASSERT_NE(hero, nullptr);
    const int32_t id = Map().AddOwnerTick(hero, cString("Gfx/GUI/hero.tga"), 0xFF00FF00u);
    ASSERT_EQ(World()->GetTickCount(), 1);
    EXPECT_EQ(TickAt(0)->GetSpriteName(), cString("Gfx/GUI/hero."));
    // Ten million seconds are about 115 days, so in practice a hero's tick does not run out and
    // has to be taken away by its owner.
    EXPECT_EQ(TickAt(0)->GetRemainingTime(), 1e7f);
    // DrawTicks copies the owner's position into the tick before it works out the place on the
    // screen, so moving the hero is enough and the tick need not be told.
    hero->SetPosition(tVec3(64.5f, 64.5f, 0.0f));
    Map().DrawTicks();
    EXPECT_TRUE(Near(TickAt(0)->GetPos(), tVec2(68.0f, 692.0f), 0.01f));
    EXPECT_EQ(TickAt(0)->GetWPos().x, 64.5f);
    Map().RemoveTickByOwner(hero);
    EXPECT_EQ(World()->GetTickCount(), 0);
    EXPECT_GT(id, 0);
    Map().AddOwnerTick(hero, cString(""), 0xFFFFFFFFu);
    EXPECT_EQ(TickAt(0)->GetSpriteName(), cString("."));
    Map().CreateTickSprites();
    ASSERT_TRUE(TickAt(0)->GetSprite());
}

TEST_F(SampleMiniMap, AHeroOfThePlayersSideCarriesATickWhileItIsActive)
{
    cSoldier* own = PlayerRifleman();
    ASSERT_NE(own, nullptr);
    cSoldier* enemy = nullptr;
    for (const tObjectRef<cEntity>& entity : World()->GetRegistry()->GetEntities())
        if (auto* soldier = dynamic_cast<cSoldier*>(entity.Get()); soldier != nullptr &&
                                                                   soldier->GetEntityBaseName() == "Rifleman" &&
                                                                   soldier->GetTeam() != World()->GetPlayerTeam())
            enemy = soldier;
    ASSERT_NE(enemy, nullptr);
    auto* base = dynamic_cast<cSoldierBase*>(own->GetEntityBase());
    ASSERT_NE(base, nullptr);
    // The category and the icon belong to the template and not to the one soldier, so they are put
    // back at the end of the test.
    const int32_t category = base->GetCategory();
    // Riflemen made heroes for the test: their template's "Category" 90.
    base->SetCategory(kCategoryHero);
    base->SetHeroMiniMapIcon(cString("gfx/gui/hero_tick.tga"));
    for (cSoldier* soldier : {own, enemy})
    {
        // The tick is given on activation. These soldiers became active before their template was
        // a hero's, so they have to go through it again.
        soldier->Deactivate();
        soldier->Activate();
    }
    ASSERT_EQ(World()->GetTickCount(), 1); // the enemy's hero carries none
    EXPECT_EQ(TickAt(0)->GetOwnerEntity(), own);
    EXPECT_EQ(TickAt(0)->GetSpriteName(), cString("gfx/gui/hero_tick."));
    // Activated again, it keeps its one tick.
    own->Activate();
    EXPECT_EQ(World()->GetTickCount(), 1);
    own->Deactivate();
    EXPECT_EQ(World()->GetTickCount(), 0);
    own->Activate();
    base->SetCategory(category);
    base->SetHeroMiniMapIcon(cString());
}

TEST_F(SampleMiniMap, ALoadedIdRaisesTheCounterAndAnIdNearTwoToTheThirtyFirstIsDropped)
{
    // The rows depend on their order because the counter carries over. Making a tick takes an Id
    // itself: after 40 the counter is 41, the next tick takes 41 and leaves 42, and setting 5 does
    // not lower that.
    const struct
    {
        int32_t id;
        int32_t kept;
        int32_t next;
    } cases[] = {
        {40, 40, 41},
        {5, 5, 42}, // a lower Id leaves the counter as its own making took it
        {0x7FFFFFFE, 0x7FFFFFFE, 0x7FFFFFFF},
        {0x7FFFFFFF, 0, 0x7FFFFFFF}, // would take the counter past 2^31 - 1
        {-3, 0, 0x7FFFFFFF},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.id);
        cTick tick;
        tick.SetId(c.id);
        EXPECT_EQ(tick.GetId(), c.kept);
        EXPECT_EQ(cTick::GetNextId(), c.next);
    }
    // Two of the cases drop an Id, yet one line about it is expected.
    EXPECT_EQ(ReportsNaming("minimap tick's Id"), 1);
    // The counter has run out: no tick is made, none is returned.
    EXPECT_EQ(Map().AddTick(5.0f, 5.0f, 0.0f, 5.0f), 0);
    EXPECT_EQ(World()->GetTickCount(), 0);
}

TEST_F(SampleMiniMap, ATickWhoseTimeIsNotANumberGoesAtTheNextFrame)
{
    Map().AddTick(5.0f, 5.0f, 0.0f, std::numeric_limits<float>::quiet_NaN());
    Map().AddTick(6.0f, 5.0f, 0.0f, 5.0f);
    ASSERT_EQ(World()->GetTickCount(), 2);
    // NaN is not less than 0, so a plain test for time below 0 would keep such a tick for good.
    // The step of 0 shows that it goes without any time passing, while the tick with 5 seconds
    // stays.
    Map().UpdateTicks(0.0f);
    ASSERT_EQ(World()->GetTickCount(), 1);
    EXPECT_EQ(TickAt(0)->GetId(), 2);
}

TEST_F(SampleMiniMap, TicksAreNoPartOfTheWorldChecksum)
{
    Run(5);
    // No frame runs between the two checksums, so a difference could come from the added ticks
    // alone.
    const uint32_t before = World()->ComputeChecksum();
    // A hero's tick is the own player's alone: two peers' worlds hold different ticks.
    Map().AddTick(20.0f, 30.0f, 0.0f, 60.0f);
    Map().AddOwnerTick(PlayerRifleman(), cString("hero"), 0xFFFFFFFFu);
    EXPECT_EQ(World()->ComputeChecksum(), before);
}

TEST_F(SampleMiniMap, ASaveAndItsLoadKeepTheTicksAndTheCounter)
{
    Run(5);
    Map().AddTick(20.0f, 30.0f, 0.0f, 60.0f);
    Map().AddTick(40.0f, 50.0f, 0.0f, 70.0f);
    // Setting the counter back makes two ticks share an Id, so the load has to restore the list by
    // position and keep 1, 2, 1 as it was saved.
    cTick::ResetCounter();
    Map().AddTick(60.0f, 70.0f, 0.0f, 80.0f); // Id 1 again: the counter was set back
    ASSERT_TRUE(Game()->SaveGame("ticks", kSavePlayer)) << QvTest::ToStdString(GetLastSaveGameError());
    // The world is destroyed and the counter set back so that whatever is found after the load
    // came from the save and not from what was left in memory.
    Game()->DestroyWorld();
    cTick::ResetCounter();
    ASSERT_TRUE(Game()->LoadGame("Save/Save01.desc")) << QvTest::ToStdString(GetLastSaveGameError());
    ASSERT_EQ(World()->GetTickCount(), 3);
    const int32_t ids[] = {1, 2, 1};
    const float times[] = {60.0f, 70.0f, 80.0f};
    for (int32_t i = 0; i < 3; ++i)
    {
        ASSERT_NE(TickAt(i), nullptr);
        EXPECT_EQ(TickAt(i)->GetId(), ids[i]);
        EXPECT_EQ(TickAt(i)->GetRemainingTime(), times[i]);
        EXPECT_FALSE(TickAt(i)->GetSprite()); // made again when the map is shown
    }
    // Each loaded tick was made, then took its Id: the counter stands past all of them.
    EXPECT_GT(cTick::GetNextId(), 2);
    Map().CreateTickSprites();
    EXPECT_TRUE(TickAt(2)->GetSprite());
    // Apart: the order in which a call's arguments are made is the compiler's choice.
    const int32_t added = Map().AddTick(1.0f, 1.0f, 0.0f, 1.0f);
    EXPECT_EQ(added, cTick::GetNextId() - 1);
    // A new tick after the load must not repeat a loaded Id, or removing one by its Id could take
    // the other.
    EXPECT_GT(TickAt(3)->GetId(), 2);
    Game()->DeleteSave("Save01.desc");
}
} // namespace
