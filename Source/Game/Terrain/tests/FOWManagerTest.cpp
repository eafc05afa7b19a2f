// The fog of war: passes and their interval, friendly discs, spotting, radius decay, object visibility and
// tint, start and stop, and the bytes of the maps after a scripted game.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "Libs/Engine/Entities/SectorGrid.h"
#include "Libs/Objects/tests/InfTestSupport.h"
#include "Libs/Objects/ReferencedObject.h"
#include "Source/Game/Terrain/FOWManager.h"
#include "Source/Game/Terrain/Sight.h"
#include "Source/Game/Terrain/tests/FOWTestSupport.h"

using namespace TerrainTest;

namespace
{
// A fog service over a small scripted world. Level builds the maps, the sector grid and the
// service, Thing and Move place entities in that grid, and Seen and Explored read one cell of the
// current and of the explored map.
class FOWManagerTest : public EngineFolderTest
{
protected:
    void SetUp() override
    {
        EngineFolderTest::SetUp();
        Level(257.0f);
    }
    // The fog holds a plain pointer to the world, so it goes first, while the world and its things
    // still exist.
    void TearDown() override
    {
        m_Fog.reset();
        m_World.things.clear();
        EngineFolderTest::TearDown();
    }
    // Rebuilds everything for a square level of the given points per side. A size of 257 with
    // block size 1 gives 256 cells of fog in each direction.
    void Level(float size, const char* blockSize = "1, 1")
    {
        m_Table = MakeFogTable(size, blockSize);
        m_World.table = m_Table.get();
        m_World.size = tVec2(size, size);
        m_World.grid.Init(8, tVec3(0, 0, -1000), tVec3(size, size, 1000), 8, 1);
        m_Fog = std::make_unique<cFOWManager>();
        m_Fog->SetWorld(&m_World);
        // BindMaps takes no table, so the world must already carry the new one and be set on the
        // fog.
        m_Fog->BindMaps();
    }
    // Each thing lives in its own allocation, so the returned reference stays good when later
    // things make the vector grow.
    cFogThing& Thing(bool actor, float x, float y, int32_t team = 1)
    {
        m_World.things.push_back(std::make_unique<cFogThing>(actor));
        cFogThing& thing = *m_World.things.back();
        thing.team = team;
        Move(thing, x, y);
        return thing;
    }
    void Move(cFogThing& thing, float x, float y)
    {
        thing.position = tVec3(x, y, 0.0f);
        // Unlinked first, so that a thing is never a member of two cells. Where the grid has no
        // cell for the position, the thing stays out of the grid.
        m_World.grid.RemoveMember(thing.member);
        if (cSectorCell* cell = m_World.grid.GetCellAt(thing.position))
            m_World.grid.LinkMember(thing.member, *cell);
    }
    uint8_t Seen(int32_t x, int32_t y) { return Cell(m_Table->FindMap("FOWMap"), x, y); }
    uint8_t Explored(int32_t x, int32_t y) { return Cell(m_Table->FindMap("StaticFOWMap"), x, y); }

    cFogWorld m_World;
    std::unique_ptr<cTerrainMapTable> m_Table;
    std::unique_ptr<cFOWManager> m_Fog;
};

TEST_F(FOWManagerTest, PassesWaitForTheIntervalAndSkipOddCalls)
{
    m_Fog->Start();
    EXPECT_FALSE(m_Fog->Update(0.0f, false));
    EXPECT_FALSE(m_Fog->Update(0.0f, false));
    // The clock stands at 0.05, still short of the interval; the next 0.02 brings it to 0.07 and
    // the pass runs.
    EXPECT_FALSE(m_Fog->Update(0.05f, false));
    EXPECT_TRUE(m_Fog->Update(0.02f, false));
    // The next qualifying call is odd and ends without touching the last pass time.
    EXPECT_FALSE(m_Fog->Update(0.07f, false));
    // The last pass is still the one at 0.07 and the clock is at 0.14, so a step of zero is enough
    // for the even call to pass.
    EXPECT_TRUE(m_Fog->Update(0.0f, false));
    EXPECT_FALSE(m_Fog->Update(0.01f, false));
    // A forced pass asks for neither the interval nor an even call: only 0.01 has gone by since
    // the last one.
    EXPECT_TRUE(m_Fog->Update(0.0f, true));
}

// A running fog's pass clock read back into a fog just started makes it pass on the calls the first one does;
// text that does not read whole leaves the new start's clock.
TEST_F(FOWManagerTest, APassClockReadBackPassesOnTheCallsTheSavedFogWould)
{
    m_Fog->Start();
    // One pass: the next call that finds the interval elapsed is odd and skipped.
    for (const float dt : {0.05f, 0.02f})
        m_Fog->Update(dt, false);
    const cString text = m_Fog->GetPassClockText();
    // The first two fields, the clock and the time of the last pass, are equal because the last
    // step ended in a pass. The third records that the next qualifying call is the odd one.
    EXPECT_EQ(text, "3d8f5c29 3d8f5c29 1");
    cFOWManager loaded;
    loaded.SetWorld(&m_World);
    loaded.BindMaps();
    loaded.Start();
    ASSERT_TRUE(loaded.SetPassClockText(text));
    // Both fogs get the same steps, so each answer depends on the clock, the last pass and the
    // odd-call state having come across together.
    for (const float dt : {0.0f, 0.01f, 0.05f, 0.01f, 0.07f, 0.0f, 0.06f, 0.06f})
        EXPECT_EQ(loaded.Update(dt, false), m_Fog->Update(dt, false)) << dt;
    loaded.Stop();
    // Refused are missing and extra fields, a double or trailing space, a field that is no number
    // or has nine digits, and a last pass later than the clock, as in the fifth text.
    for (const char* malformed : {"", "3e0f5c29 3d8f5c29", "3e0f5c29 3d8f5c29 1 0", "3e0f5c29  3d8f5c29 1",
                                  "3d8f5c29 3e0f5c29 1", "7fc00000 0 1", "bf800000 0 1", "3e0f5c29 3d8f5c29 x",
                                  "13e0f5c29 0 1", "3e0f5c29 3d8f5c29 1 "})
    {
        // Neither a world nor a start is needed to read the text, and the clock of a new fog shows
        // that a refusal changed nothing.
        cFOWManager refused;
        EXPECT_FALSE(refused.SetPassClockText(cString(malformed))) << malformed;
        EXPECT_EQ(refused.GetPassClockText(), "0 0 0") << malformed;
    }
}

TEST_F(FOWManagerTest, AFriendlyActorRevealsItsDisc)
{
    cFogThing& actor = Thing(true, 100.0f, 100.0f);
    m_Fog->Start();
    // A cell gets 0.9 x (25 x 25 - d2), held within 0 and 255, where d2 is its squared distance
    // from the actor. Here that is 562.5, so 255.
    EXPECT_EQ(Seen(100, 100), 255);
    EXPECT_EQ(Seen(110, 100), 255);     // d2 = 100: 0.9 x 525
    EXPECT_EQ(Seen(120, 100), 202);     // d2 = 400: 0.9 x 225 is 202.5 in floats, to even
    // Exactly on the radius: 625 - 625 leaves nothing.
    EXPECT_EQ(Seen(125, 100), 0);
    // The explored map takes the same disc but stops at 192, so the 202 of the current map becomes
    // 192 here, while the 44 further out stays as it is.
    EXPECT_EQ(Explored(120, 100), 192);
    EXPECT_EQ(Explored(124, 100), 44);  // 0.9 x 49 = 44.1
    EXPECT_EQ(actor.FOWPrevRadius, 25.0f);
    EXPECT_EQ(m_World.overlay.displays, std::vector<bool>{true});
    EXPECT_EQ(m_World.overlay.lastCellsX, 256);
}

TEST_F(FOWManagerTest, ALayerOfAnotherBlockSizeIsRefusedWithAReportAndNothingIsWritten)
{
    for (const char* blockSize : {"2, 2", "1, 2"})
    {
        SCOPED_TRACE(blockSize);
        // Has to exist before Level, whose BindMaps makes the report.
        InfTest::cReports reports;
        // Both layers get the unsuitable block size, yet a single report covers them.
        Level(129.0f, blockSize);
        EXPECT_EQ(*m_Fog->GetFOWMapAddress(), nullptr);
        EXPECT_EQ(*m_Fog->GetStaticMapAddress(), nullptr);
        ASSERT_EQ(reports.Records.size(), 1u);
        EXPECT_NE(reports.Records[0].find("block size"), std::string::npos) << reports.Records[0];
        Thing(true, 40.0f, 40.0f);
        // Starting and forcing a pass must also hold up with no maps bound: the actor below would
        // otherwise have drawn its disc.
        m_Fog->Start();
        m_Fog->Update(1.0f, true);
        cTerrainMap* seen = m_Table->FindMap("FOWMap");
        for (int32_t y = 0; y < seen->GetHeight(); ++y)
            for (int32_t x = 0; x < seen->GetWidth(); ++x)
                ASSERT_EQ(Cell(seen, x, y), 0) << x << "," << y;
        m_Fog->Stop();
        // The next turn sets the grid up anew and places its own actor.
        m_World.things.clear();
    }
}

TEST_F(FOWManagerTest, AStationaryActorCostsNothingInLaterPasses)
{
    Thing(true, 100.0f, 100.0f);
    Thing(false, 105.0f, 100.0f);
    m_Fog->Start();
    // Taken after Start, which has already drawn the disc; from here on the count may only grow
    // when a pass finds something changed.
    const int32_t passes = m_Fog->GetChangedPasses();
    m_World.overlay.rects.clear();
    EXPECT_TRUE(m_Fog->Update(1.0f, true));
    EXPECT_EQ(m_Fog->GetChangedPasses(), passes);
    // The house beside the actor is not looked at again either, since no fog around it moved.
    EXPECT_EQ(m_Fog->GetEvaluated().GetCount(), 0);
    EXPECT_TRUE(m_World.overlay.rects.empty());
}

TEST_F(FOWManagerTest, AMovingActorTakesItsDiscAlongAndExploredStays)
{
    cFogThing& actor = Thing(true, 60.0f, 60.0f);
    cFogThing& house = Thing(false, 65.0f, 60.0f);
    m_Fog->Start();
    EXPECT_EQ(house.visible, 1);
    Move(actor, 180.0f, 180.0f);
    EXPECT_TRUE(m_Fog->Update(1.0f, true));
    // The old disc is cleared from the current map alone; the explored map keeps it at its ceiling
    // of 192.
    EXPECT_EQ(Seen(60, 60), 0);
    EXPECT_EQ(Explored(60, 60), 192);
    EXPECT_EQ(Seen(180, 180), 255);
    // The house near the old disc was re-evaluated: still shown, darker.
    ASSERT_EQ(m_Fog->GetEvaluated().GetCount(), 2);
    EXPECT_EQ(house.visible, 1);
    // The current map is 0 at the house, so the explored 192, 0xC0, gives the grey, and as the
    // full explored value it also gives full alpha.
    EXPECT_EQ(house.colour, 0xFFC0C0C0u);
}

TEST_F(FOWManagerTest, DiscsSharedWithAnotherActorComeBack)
{
    Thing(true, 100.0f, 100.0f);
    cFogThing& mover = Thing(true, 120.0f, 100.0f);
    m_Fog->Start();
    const uint8_t before = Seen(100, 100);
    // The mover's old disc overlaps that of the standing actor. Clearing it wipes shared cells, so
    // the standing actor's disc has to be drawn again in the same pass.
    Move(mover, 200.0f, 200.0f);
    m_Fog->Update(1.0f, true);
    EXPECT_EQ(Seen(100, 100), before);
    EXPECT_EQ(Seen(110, 100), 255);
    // Lay within the mover's old disc, 20 units from it, but is 40 from the actor that stayed.
    EXPECT_EQ(Seen(140, 100), 0);
}

TEST_F(FOWManagerTest, ADetectedEnemyOnUnexploredGroundSpots)
{
    cFogThing& enemy = Thing(true, 60.0f, 60.0f, 2);
    m_Fog->Start();
    EXPECT_EQ(Seen(60, 60), 0);
    // Detection is what starts the countdown; up to here the enemy revealed nothing.
    enemy.DetectionState.Visible = 1;
    m_Fog->Update(1.0f, true);
    // The countdown starts at 20 and the same pass already takes one off, so the disc is drawn for
    // 19.
    EXPECT_EQ(enemy.DetectionState.SpotState, 19);
    EXPECT_EQ(enemy.DetectionState.LastSpotState, 20);
    // Radius 4.5 x 19 x 0.05 = 4.275: 16 x (18.275625 - 16) = 36.41.
    EXPECT_EQ(Seen(60, 64), 36);
    // d2 = 25 lies beyond 18.275625, the square of the radius.
    EXPECT_EQ(Seen(60, 65), 0);
    EXPECT_EQ(Seen(60, 60), 255);
    EXPECT_EQ(Explored(60, 60), 192);
    // On explored ground the countdown only runs down: radius 4.05 next.
    m_Fog->Update(1.0f, true);
    EXPECT_EQ(enemy.DetectionState.SpotState, 18);
    // 16 x (4.05 x 4.05 - 16) = 6.44.
    EXPECT_EQ(Seen(60, 64), 6);
    // Eighteen passes bring the countdown to 0 and two more show that it stays there. The enemy is
    // still detected, but its own spot has explored the ground, so no new countdown begins.
    for (int32_t i = 0; i < 20; ++i)
        m_Fog->Update(1.0f, true);
    EXPECT_EQ(enemy.DetectionState.SpotState, 0);
    EXPECT_EQ(Seen(60, 60), 0);
}

TEST_F(FOWManagerTest, ADetectedEnemyOnExploredGroundDoesNotSpot)
{
    Thing(true, 60.0f, 60.0f);
    // Two units from the friendly actor, hence on ground that Start has already explored.
    cFogThing& enemy = Thing(true, 62.0f, 60.0f, 2);
    m_Fog->Start();
    enemy.DetectionState.Visible = 1;
    m_Fog->Update(1.0f, true);
    EXPECT_EQ(enemy.DetectionState.SpotState, 0);
}

TEST_F(FOWManagerTest, EmperorModeRevealsEnemiesLikeFriends)
{
    Thing(true, 60.0f, 60.0f, 2);
    m_World.emperor = true;
    m_Fog->Start();
    EXPECT_EQ(Seen(60, 60), 255);
}

TEST_F(FOWManagerTest, ActorsThatCannotLookOrAreInvisibleRevealNothing)
{
    cFogThing& blind = Thing(true, 60.0f, 60.0f);
    // The flag alone decides: the actor is alive, active and of the player's team.
    blind.DetectionState.CanLook = false;
    Thing(true, 180.0f, 60.0f).invisible = true;
    m_Fog->Start();
    EXPECT_EQ(Seen(60, 60), 0);
    EXPECT_EQ(Seen(180, 60), 0);
}

TEST_F(FOWManagerTest, AnActorAtTheOriginRevealsUnlessItHasNoPlace)
{
    // Coordinates of zero are a real place; it is the missing scene node of the other actor that
    // makes it reveal nothing.
    Thing(true, 0.0f, 0.0f);
    cFogThing& nowhere = Thing(true, 200.0f, 200.0f);
    nowhere.sceneNode = false;
    m_Fog->Start();
    EXPECT_EQ(Seen(0, 0), 255);
    EXPECT_EQ(Seen(10, 10), 255);
    EXPECT_EQ(Seen(200, 200), 0);
}

TEST_F(FOWManagerTest, UnmeasurablePlacesAndRadiiRevealNothingAndBreakNothing)
{
    const float nan = std::nanf("");
    // A position that is not a number must not end up as a cell index, neither for an actor nor
    // for the plain object below.
    Thing(true, nan, 100.0f);
    cFogThing& wide = Thing(true, 100.0f, 100.0f);
    wide.SetSightRadius(nan);
    Thing(false, nan, nan);
    m_Fog->Start();
    EXPECT_EQ(Seen(100, 100), 0);
    m_Fog->Update(1.0f, true);
    // A radius beyond every cell fills the map.
    wide.SetSightRadius(1e30f);
    // The square of 1e30 is beyond the range of a float, so the reach has to be cut to the map
    // without relying on a finite result.
    m_Fog->Update(1.0f, true);
    EXPECT_EQ(Seen(0, 0), 255);
    EXPECT_EQ(Seen(255, 255), 255);
    EXPECT_EQ(Explored(255, 255), 192);
}

TEST_F(FOWManagerTest, ADeadOrInactiveActorsRadiusFades)
{
    cFogThing& dead = Thing(true, 60.0f, 60.0f);
    cFogThing& living = Thing(true, 100.0f, 60.0f);
    cFogThing& inactive = Thing(true, 140.0f, 60.0f);
    dead.alive = false;
    inactive.active = false; // alive but switched off: it fades as a dead one does
    m_Fog->Start();
    // One step of the timer takes the radius from 25 to 23.75; only the living, active actor keeps
    // its own.
    m_Fog->OnDecayTimer(1.0f / 15.0f);
    EXPECT_FLOAT_EQ(dead.GetSightRadius(), 23.75f);
    EXPECT_FLOAT_EQ(inactive.GetSightRadius(), 23.75f);
    EXPECT_FLOAT_EQ(living.GetSightRadius(), 25.0f);
    // A small remainder drops to exactly 0 instead of lingering or turning negative, and the
    // following step leaves it at 0.
    dead.SetSightRadius(0.9f);
    m_Fog->OnDecayTimer(1.0f / 15.0f);
    EXPECT_EQ(dead.GetSightRadius(), 0.0f);
    m_Fog->OnDecayTimer(1.0f / 15.0f);
    EXPECT_EQ(dead.GetSightRadius(), 0.0f);
}

TEST_F(FOWManagerTest, ObjectsShowWhenExploredAndAreTintedByTheMaps)
{
    cFogThing& house = Thing(false, 60.0f, 60.0f);
    cFogThing& far = Thing(false, 200.0f, 200.0f);
    m_Fog->Start();
    EXPECT_EQ(far.visible, 0);
    // With both maps at 0 the tint is black with alpha 0.
    EXPECT_EQ(far.colour, 0x00000000u);
    cTerrainMap* explored = m_Table->FindMap("StaticFOWMap");
    // A patch of five by five cells around the house, so that neighbouring cells cannot pull the
    // sampled value away from 96.
    for (int32_t y = 58; y <= 62; ++y)
        for (int32_t x = 58; x <= 62; ++x)
            explored->SetValue(x, y, 96);
    m_Fog->UpdateEntityVisibility(house);
    EXPECT_EQ(house.visible, 1);
    // The grey is 0x60 = 96 itself, while the alpha scales the explored value so that 192 would be
    // opaque; 127.5 is cut to 0x7F.
    EXPECT_EQ(house.colour, 0x7F606060u); // 96 x 255 / 192 = 127.5
}

TEST_F(FOWManagerTest, TheBoxCornersCountBesideThePosition)
{
    cFogThing& house = Thing(false, 60.0f, 60.0f);
    house.hasBox = true;
    house.half = tVec3(10.0f, 10.0f, 1.0f);
    m_Fog->Start();
    cTerrainMap* current = m_Table->FindMap("FOWMap");
    // One corner point (66, 66) sees 200; the mean of the four is 50.
    for (int32_t y = 65; y <= 67; ++y)
        for (int32_t x = 65; x <= 67; ++x)
            current->SetValue(x, y, 200);
    m_Fog->UpdateEntityVisibility(house);
    EXPECT_EQ(house.visible, 0);
    // The mean of 50 is the grey 0x32. The explored map was left at 0, so the alpha is 0 and the
    // house stays hidden even though one corner is in sight.
    EXPECT_EQ(house.colour, 0x00323232u);
}

TEST_F(FOWManagerTest, LiveUnitsAndEntitiesWithoutNodeAreLeftAlone)
{
    cFogThing& unit = Thing(true, 200.0f, 200.0f, 2);
    unit.unit = true;
    cFogThing& shown = Thing(true, 210.0f, 200.0f, 2);
    shown.unit = true;
    // This flag puts a live unit under the fog's rule after all, so it is hidden on unexplored
    // ground.
    shown.ObjectVisibility = true;
    cFogThing& ghost = Thing(false, 200.0f, 210.0f);
    ghost.sceneNode = false;
    m_Fog->Start();
    // -1 means that the fog never set the visibility, as opposed to 0 for hidden.
    EXPECT_EQ(unit.visible, -1);
    EXPECT_EQ(shown.visible, 0);
    EXPECT_EQ(ghost.visible, -1);
}

TEST_F(FOWManagerTest, StopShowsAndUntintsEveryEntity)
{
    Thing(true, 60.0f, 60.0f);
    Thing(false, 200.0f, 200.0f);
    Thing(false, 100.0f, 200.0f).decal = true;
    m_Fog->Start();
    EXPECT_EQ(m_World.things[1]->visible, 0);
    m_Fog->Stop();
    // The hidden object and the decal must come back as well as the actor, since no later pass
    // would show them once the fog is off.
    for (auto& thing : m_World.things)
    {
        EXPECT_EQ(thing->visible, 1);
        EXPECT_EQ(thing->colour, 0xFFFFFFFFu);
    }
    EXPECT_EQ(m_World.overlay.displays, (std::vector<bool>{true, false}));
    EXPECT_FALSE(m_Fog->IsActive());
    // A new start hides what stands on unexplored ground again.
    m_Fog->Start();
    EXPECT_EQ(m_World.things[1]->visible, 0);
}

TEST_F(FOWManagerTest, StartShadesTheBorderAndAnnouncesEverySector)
{
    m_World.border = 32.0f;
    Thing(true, 20.0f, 128.0f);
    // Created before Start so that it hears the messages sent during it.
    SectorListener listener;
    m_Fog->Start();
    EXPECT_EQ(m_Fog->GetSectorMap()->GetBorderWidth(), 32);
    // The actor's disc alone would give 202 here and 255 at x = 16. The border caps them at 0 on
    // the edge and at 192 halfway into the band.
    EXPECT_EQ(Seen(0, 128), 0);
    EXPECT_EQ(Seen(16, 128), 192);
    EXPECT_EQ(Explored(16, 128), 192);
    ASSERT_FALSE(listener.messages.empty());
    // 256 cells in sectors of 8 make 32 per side, and the last message lists all of them.
    EXPECT_EQ(listener.messages.back().size(), size_t(32 * 32));
}

TEST_F(FOWManagerTest, WithoutBothLayersNothingRuns)
{
    // Only the current layer exists, so BindMaps cannot find the explored one.
    m_Table = MakeTable({MapSpec{"FOWMap", "ByteMap"}}, 129.0f, 129.0f);
    m_World.table = m_Table.get();
    m_Fog = std::make_unique<cFOWManager>();
    m_Fog->SetWorld(&m_World);
    m_Fog->BindMaps();
    cFogThing& house = Thing(false, 60.0f, 60.0f);
    Thing(true, 60.0f, 60.0f);
    m_Fog->Start();
    // Start left the house alone, neither hidden nor shown.
    EXPECT_EQ(house.visible, -1);
    EXPECT_TRUE(m_World.overlay.displays.empty());
    EXPECT_EQ(Cell(m_Table->FindMap("FOWMap"), 60, 60), 0);
    m_Fog->Stop();
    // Stop still shows the entities even though the fog never ran.
    EXPECT_EQ(house.visible, 1);
}

// FNV-1a over both maps.
uint64_t HashMaps(cTerrainMapTable& table)
{
    // The unsigned product is meant to wrap. Both maps run through one hash in a fixed order, so a
    // changed cell in either one alters the result.
    uint64_t hash = 1469598103934665603ull;
    for (const char* name : {"FOWMap", "StaticFOWMap"})
    {
        cTerrainMap* map = table.FindMap(name);
        const auto* cells = static_cast<const uint8_t*>(map->GetCells());
        for (size_t i = 0; i < size_t(map->GetWidth()) * size_t(map->GetHeight()); ++i)
            hash = (hash ^ cells[i]) * 1099511628211ull;
    }
    return hash;
}

TEST_F(FOWManagerTest, AScriptedGameGivesTheSameMapsOnEveryBuild)
{
    m_World.border = 16.0f;
    // Friends walking circles of different radii and speeds, enemies crossing, one actor dying.
    for (int32_t i = 0; i < 12; ++i)
        Thing(true, 0.0f, 0.0f, i % 3 == 2 ? 2 : 1);
    Thing(false, 100.0f, 100.0f);
    Thing(false, 150.0f, 90.0f).decal = true;
    // Triangle waves over whole and half units: the script itself needs no library maths.
    auto wave = [](int32_t t, int32_t span) {
        // Rises to span / 2 and falls back: with a span of 400, t = 500 gives (800 - 500) x 0.5 =
        // 150. The halves are exact in floats.
        const int32_t u = t % (2 * span);
        return float(u < span ? u : 2 * span - u) * 0.5f;
    };
    auto place = [&](int32_t step) {
        for (int32_t i = 0; i < 12; ++i)
        {
            cFogThing& actor = *m_World.things[size_t(i)];
            // Speeds of 1 to 4 and a different starting point for each actor keep their paths
            // apart; with the offset of 20 all of them stay inside the level.
            const int32_t t = step * (1 + i % 4) + 37 * i;
            Move(actor, 20.0f + wave(t, 420), 20.0f + wave(t * 2 + 11 * i, 400 - 10 * i));
            // Flips every ten steps, with neighbouring numbers in opposite states, so spotting
            // starts and runs down again and again.
            if (actor.team == 2)
                actor.DetectionState.Visible = (step / 10 + i) % 2;
        }
        if (step == 100)
            m_World.things[3]->alive = false;
    };
    // The actors were created at the origin and must stand on their paths before Start draws the
    // first discs.
    place(0);
    m_Fog->Start();
    for (int32_t step = 1; step <= 200; ++step)
    {
        place(step);
        // One step is shorter than the pass interval, so the script also goes through the waiting
        // and the skipped calls.
        m_Fog->Update(0.04f, false);
        if (step % 4 == 0)
            m_Fog->OnDecayTimer(1.0f / 15.0f);
    }
    // Sums up all cells after 200 steps. A change in rounding, pass timing, decay or spotting that
    // alters even one cell shows here.
    EXPECT_EQ(HashMaps(*m_Table), 5068351832312108015ull);
}
} // namespace
