// The records a game mode keeps of units: survivors made again in the sample level, the special units and
// their table, the known units.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Libs/Engine/Entities/BaseHolder.h"
#include "Libs/Engine/Entities/EntityBase.h"
#include "Libs/Engine/World/WorldRegistry.h"
#include "Libs/Objects/BoxedValue.h"
#include "Source/Game/Controllers/MountPoint.h"
#include "Source/Game/Entities/Soldier.h"
#include "Source/Game/Entities/Unit.h"
#include "Source/Game/Entities/UnitOrders.h"
#include "Source/Game/Entities/Vehicle.h"
#include "Source/Game/Missions/KnownUnits.h"
#include "Source/Game/Missions/SpecialUnits.h"
#include "Source/Game/Missions/SurvivorUnit.h"
#include "Source/Game/Missions/tests/MissionsTestSupport.h"
#include "Source/Game/Movement/MovementManager.h"
#include "Source/Game/World/tests/SampleLevelSupport.h"

using namespace MissionsTest;

namespace
{
using cSurvivorUnit = cGameMode::cSurvivorUnit;

// Runs on the loaded sample level with the movement, order and model services in place, because
// making a survivor again puts real entities into a world and seats them.
class SurvivorUnitTest : public WorldTest::cSampleLevelTest
{
protected:
    void SetUp() override
    {
        // Installed before the level is loaded, so the units made on it find the service.
        InstallMovementService();
        // The crews are ordered into their seats.
        InstallUnitOrders();
        cSampleLevelTest::SetUp();
        StartModelEngine();
        ASSERT_TRUE(Game()->LoadLevel(WorldTest::kSampleLevel, false));
        World()->Activate();
        World()->SetPlayerTeam(3);
    }
    void TearDown() override
    {
        // The services go before the base's TearDown, with the model engine first, in the reverse
        // order of SetUp.
        StopModelEngine();
        UninstallUnitOrders();
        SetMovementServiceMaker(nullptr);
        cSampleLevelTest::TearDown();
    }
    // Counts everything registered in the world, the level's own entities included, so tests
    // compare it with a count taken before.
    static int32_t EntityCount() { return World()->GetRegistry()->GetEntities().GetCount(); }
    static cSurvivorUnit* Record(const char* base, int32_t level)
    {
        // The caller takes over the new record: a test either puts it into a unique_ptr or inserts
        // it into another record as crew.
        auto* record = new cSurvivorUnit;
        record->SetBase(base);
        record->SetLevel(level);
        return record;
    }
};

// These tests use only records and tables, so the plain missions fixture does without a level.
class UnitRecordsTest : public cMissionsTest
{
};
} // namespace

TEST_F(SurvivorUnitTest, AVehicleWithTwoCrewIsMadeAgainAsThreeUnitsWithTheCrewSeated)
{
    cSurvivorUnit truck;
    truck.SetBase("Truck");
    truck.SetLevel(2);
    // An index of -1 appends, here and in the other Insert calls of these tests.
    truck.InsertMountedUnit(Record("Crewman", 0), -1);
    truck.InsertMountedUnit(Record("Crewman", 0), -1);
    const int32_t before = EntityCount();
    cEntity* made = truck.CreateEntity();
    ASSERT_NE(made, nullptr);
    // One truck and two crewmen: the crew become entities of their own, though CreateEntity
    // returns only the vehicle.
    EXPECT_EQ(EntityCount(), before + 3);
    auto* vehicle = dynamic_cast<cVehicle*>(made);
    ASSERT_NE(vehicle, nullptr);
    EXPECT_EQ(vehicle->GetLevel(), 2);
    // The record holds no team; 3 is the player team set in SetUp, and the crew below get it too.
    EXPECT_EQ(vehicle->GetTeam(), 3);
    EXPECT_EQ(vehicle->GetGroup(), cString("StartingPlayerUnits"));
    EXPECT_FALSE(vehicle->GetStringID().empty());
    // Both were ordered into their seats at once.
    cMountPoint* seats = FindEntityComponent<cMountPoint>(made);
    ASSERT_NE(seats, nullptr);
    // Must hold before the loop, which asks for the records 0 and 1.
    ASSERT_EQ(seats->GetMountedCount(), 2);
    const char* const crew[] = {"Crewman", "Crewman"};
    for (int32_t i = 0; i < 2; ++i)
    {
        auto* soldier = dynamic_cast<cSoldier*>(seats->GetMountedRecord(i)->GetSoldierRef().Get());
        ASSERT_NE(soldier, nullptr) << i;
        EXPECT_EQ(soldier->GetEntityBaseName(), cString(crew[i]));
        EXPECT_EQ(soldier->GetTeam(), 3);
        EXPECT_EQ(soldier->GetGroup(), cString("StartingPlayerUnits"));
    }

    // Read back from the living truck: its template, level and crew, the crew at level 0.
    std::unique_ptr<cSurvivorUnit> again(cSurvivorUnit::FromEntity(made));
    // The round trip: FromEntity makes a new record, owned by the caller, that must match the one
    // the truck came from.
    EXPECT_EQ(again->GetBase(), cString("Truck"));
    EXPECT_EQ(again->GetLevel(), 2);
    ASSERT_EQ(again->GetMountedUnitCount(), 2);
    for (int32_t i = 0; i < 2; ++i)
    {
        EXPECT_EQ(again->GetMountedUnit(i)->GetBase(), cString(crew[i]));
        EXPECT_EQ(again->GetMountedUnit(i)->GetLevel(), 0);
        EXPECT_EQ(again->GetMountedUnit(i)->GetMountedUnitCount(), 0);
    }
}

TEST_F(SurvivorUnitTest, ASoldierTakesNoLevelAndARecordOfNoGameEntityMakesNothing)
{
    // The level 2 asked for is dropped on a soldier, so the record read back says 0, while the
    // truck above keeps its 2.
    std::unique_ptr<cSurvivorUnit> rifleman(Record("Rifleman", 2));
    cEntity* soldier = rifleman->CreateEntity();
    ASSERT_NE(soldier, nullptr);
    std::unique_ptr<cSurvivorUnit> read(cSurvivorUnit::FromEntity(soldier));
    EXPECT_EQ(read->GetBase(), cString("Rifleman"));
    EXPECT_EQ(read->GetLevel(), 0);
    EXPECT_EQ(read->GetMountedUnitCount(), 0);

    // A template that exists, but of a class that gives no game entity; "NoSuchTemplate" by
    // contrast is not in the holder at all.
    ASSERT_NE(cBaseHolder::GetCurrent()->CreateBase("PlainThing", "cEntityBase"), nullptr);
    const int32_t before = EntityCount();
    for (const char* base : {"", "NoSuchTemplate", "PlainThing"})
    {
        SCOPED_TRACE(base);
        std::unique_ptr<cSurvivorUnit> record(Record(base, 0));
        // The crewman is valid by himself. The unchanged count shows that he is not left in the
        // world when his vehicle cannot be made.
        record->InsertMountedUnit(Record("Crewman", 0), -1);
        EXPECT_EQ(record->CreateEntity(), nullptr);
        EXPECT_EQ(EntityCount(), before);
    }
}

// The four records exist from construction, without a table or level being loaded, while the list
// of known units starts empty.
TEST_F(UnitRecordsTest, ANewModeHasFourLivingSpecialUnitsAtLevelZero)
{
    cTestMode mode;
    cSpecialUnits* units = mode.GetSpecialUnits();
    ASSERT_NE(units, nullptr);
    ASSERT_EQ(units->GetUnitCount(), 4);
    for (int32_t i = 0; i < 4; ++i)
    {
        EXPECT_TRUE(units->GetUnit(i)->GetAlive());
        EXPECT_EQ(units->GetUnit(i)->GetLevel(), 0);
    }
    ASSERT_NE(mode.GetKnownUnits(), nullptr);
    EXPECT_EQ(mode.GetKnownUnits()->GetUnitCount(), 0);
}

TEST_F(UnitRecordsTest, TheSpecialUnitTableReadsEachSidesFourUnits)
{
    std::filesystem::create_directories("Inf");
    // Mixes the case of the section names on purpose of the check: "axis" and "unit4" must be
    // found as well as "Allied" and "Unit3". The sections count from 1, the units in the code from
    // 0.
    WorkFolderTest::WriteCrLfFile("Inf/specialunits.inf", "[axis]\n{\n[Unit1]\n{\nBase = Tiger\nLimit = 12.9\n"
                                             "MissingPicture = gfx/tiger_gone.tga\n}\n}\n"
                                             "[Allied]\n{\n[Unit3]\n{\nBase = Sherman\nLimit = 40\n}\n"
                                             "[unit4]\n{\nLimit = -2.5\n}\n}\n");
    const cSpecialUnitTable table("Inf/specialunits.inf");
    struct sCase
    {
        int32_t side;
        int32_t unit;
        int32_t index;
        const char* base;
        int32_t limit;
        const char* missing;
    };
    // The index is side * 4 + unit, so side 1, unit 2 gives 6. Limits lose their fraction towards
    // zero: 12.9 becomes 12 and -2.5 becomes -2. A side or unit out of range gives -1.
    const sCase cases[] = {
        {0, 0, 0, "Tiger", 12, "gfx/tiger_gone.tga"},
        {1, 2, 6, "Sherman", 40, ""},
        {1, 3, 7, "", -2, ""},
        {0, 1, 1, "", 0, ""}, // no section
        {2, 0, -1, "", 0, ""}, // the undefined side
        {0, 4, -1, "", 0, ""},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.side << " " << c.unit);
        EXPECT_EQ(cSpecialUnitTable::IndexOf(c.side, c.unit), c.index);
        EXPECT_EQ(table.GetBase(c.side, c.unit), cString(c.base));
        // Asked for with -1 too: an index out of range yields an entry with limit 0 rather than a
        // failure.
        const sSpecialUnitEntry& entry = table.GetEntry(c.index);
        EXPECT_EQ(entry.Limit, c.limit);
        EXPECT_EQ(entry.MissingPicture, cString(c.missing));
    }
    // No such file was written; the table is then still usable and answers with blank entries.
    const cSpecialUnitTable none("Inf/none.inf");
    EXPECT_EQ(none.GetBase(0, 0), cString());
    EXPECT_EQ(none.GetEntry(0).Limit, 0);
}

TEST_F(UnitRecordsTest, KnownUnitsMatchExactlyAndLearnWhatIsOfferedForTheFirstTime)
{
    cKnownUnits known;
    known.InsertUnit(new cStringo("Tiger"), -1);
    known.InsertUnit(new cStringo("Truck"), -1);
    EXPECT_TRUE(known.IsKnown("Tiger"));
    // Case counts, and so does the full length: "Tige" does not match as the beginning of "Tiger".
    EXPECT_FALSE(known.IsKnown("tiger"));
    EXPECT_FALSE(known.IsKnown("Tige"));

    tArray<cString> offered{1};
    for (const char* name : {"Tiger", "tiger", "Sherman", "Sherman"})
        offered.Add(name);
    const tArray<cString> learned = known.LearnOffered(offered);
    // Offered names are compared with what was known before the call, so both "Sherman" entries
    // count as new. With "tiger" that makes three, and the list grows from 2 to 5.
    ASSERT_EQ(learned.GetCount(), 3);
    EXPECT_EQ(learned[0], cString("tiger"));
    EXPECT_EQ(learned[1], cString("Sherman"));
    EXPECT_EQ(learned[2], cString("Sherman"));
    ASSERT_EQ(known.GetUnitCount(), 5);
    // Offering the same names again teaches nothing, since all of them are in the list by now.
    EXPECT_EQ(known.LearnOffered(offered).GetCount(), 0);

    // Removal closes the gap, so "Truck" moves from 1 to 0; the insertion at 0 then pushes it back
    // again and the count returns to 5.
    known.RemoveUnitAt(0);
    EXPECT_EQ(known.GetUnit(0)->GetValue(), cString("Truck"));
    EXPECT_EQ(known.GetUnit(1)->GetValue(), cString("tiger"));
    known.InsertUnit(new cStringo("First"), 0);
    EXPECT_EQ(known.GetUnit(0)->GetValue(), cString("First"));
    EXPECT_EQ(known.GetUnitCount(), 5);
}
