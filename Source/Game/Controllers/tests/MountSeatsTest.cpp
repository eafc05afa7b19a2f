/*
 * Checks how a mount point turns the named dummy nodes of a carrier's model into seats, matches
 * them to entry nodes and fills up the template's room. A test describes a model and a template,
 * makes the entity, calls OnEntityNotify, and then reads the seats by index. That order matters:
 * the room, the entry setting and seats inserted by hand must be in place before the notification.
 * Later steps change seat flags or remove seats and look at what the searches and counts make of
 * it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Source/Game/Controllers/MountPoint.h"
#include "Source/Game/Controllers/tests/ModelFixture.h"

using namespace ControllerTest;

namespace
{
// The name is a bare pointer, so it must outlive the copies the model builder keeps; the string
// literals used here do.
struct tDummy
{
    const char* name;
    tVec3 at;
};

class MountSeatsTest : public ModelFixture
{
protected:
    // A carrier whose model holds the dummies, in this order, and whose template offers room seats.
    cMountPoint* MakeCarrier(std::vector<tDummy> dummies, int32_t room, bool useEntrypoints = true)
    {
        // The counter gives each carrier its own model name, because one test may make several
        // with different dummies. The list is captured by copy, so the builder does not depend on
        // when it is run.
        const std::string path = DefineModel("carrier" + std::to_string(m_Count++), [dummies] {
            tRefPtr<cTGroup> group = MakeGroup("CARRIER");
            AddModel(*group, "BODY");
            // Nodes go in as listed, which lets a test tell the first entry of the model from the
            // first by name.
            for (const tDummy& dummy : dummies)
                AddNode(*group, dummy.name, dummy.at);
            return group;
        });
        auto* base = new cMountPointBase;
        base->SetRoom(room);
        base->SetUseEntrypoints(useEntrypoints);
        m_Carrier = MakeEntity(path, {base});
        auto* mountPoint = Find<cMountPoint>(*m_Carrier);
        // Called with model and template complete, so callers can read the finished seats at once.
        mountPoint->OnEntityNotify();
        return mountPoint;
    }

    // Pairs of type and name let one comparison check number, order and kind of the seats
    // together.
    static std::vector<std::pair<int32_t, std::string>> Seats(const cMountPoint& mountPoint)
    {
        std::vector<std::pair<int32_t, std::string>> seats;
        for (int32_t i = 0; i < mountPoint.GetMountPositionCount(); ++i)
        {
            const cMountPosition* seat = mountPoint.GetMountPosition(i);
            seats.emplace_back(seat->GetSeatType(), seat->GetDummyName().GetText());
        }
        return seats;
    }

    // Set by MakeCarrier only, to the latest carrier; tests that call MakeEntity themselves leave
    // it null.
    cEntity* m_Carrier = nullptr;
    int m_Count = 0;
};
} // namespace

// The build order is not the numeric order of the types: the last case expects 1, 2, 8, 9, 4, 5,
// 6, 7, 10. Within a type, names compare by bytes, so PASSENGER10 comes before PASSENGER2 because
// '1' is less than '2'.
TEST_F(MountSeatsTest, SeatsComeByTypeInTheBuildOrderThenByteWiseByName)
{
    using tSeats = std::vector<std::pair<int32_t, std::string>>;
    const struct
    {
        std::vector<tDummy> dummies;
        tSeats seats;
    } cases[] = {
        {{{"POS_CAR_PASSENGER01", {}}, {"POS_CAR_DRIVER01", {}}, {"POS_CAR_PASSENGER02", {}}},
         {{3, "POS_CAR_DRIVER01"}, {4, "POS_CAR_PASSENGER01"}, {4, "POS_CAR_PASSENGER02"}}},
        {{{"POS_CAR_PASSENGER2", {}}, {"POS_CAR_PASSENGER10", {}}},
         {{4, "POS_CAR_PASSENGER10"}, {4, "POS_CAR_PASSENGER2"}}},
        // Shooters before passengers, gun crews after them, buildings last; a dummy makes one seat only.
        {{{"POS_BUILDING1", {}}, {"POS_CANNON_SHOOTER_LEFT", {}}, {"POS_CAR_PASSENGER", {}},
          {"POS_VEHICLE_SIT_SHOOT", {}}, {"POS_MOTOR_DRIVER", {}}, {"POS_CANNON_ADDON", {}},
          {"POS_CANNON_SHOOTER_RIGHT", {}}, {"POS_VEHICLE_SHOOT", {}}, {"POS_MOTOR_PASSENGER", {}}},
         {{1, "POS_MOTOR_DRIVER"}, {2, "POS_MOTOR_PASSENGER"}, {8, "POS_VEHICLE_SHOOT"}, {9, "POS_VEHICLE_SIT_SHOOT"},
          {4, "POS_CAR_PASSENGER"}, {5, "POS_CANNON_SHOOTER_RIGHT"}, {6, "POS_CANNON_SHOOTER_LEFT"},
          {7, "POS_CANNON_ADDON"}, {10, "POS_BUILDING1"}}},
    };
    for (const auto& c : cases)
    {
        // A room of 2 is never more than the dummies of a case, so no extra seats join the list
        // and the room ends at 3, 2 and 9.
        const cMountPoint* mountPoint = MakeCarrier(c.dummies, 2);
        EXPECT_EQ(Seats(*mountPoint), c.seats);
        EXPECT_EQ(mountPoint->GetRoom(), int32_t(c.seats.size()));
    }
}

TEST_F(MountSeatsTest, EachSeatTakesItsNearestEntryAndTheEarlierNameOnATie)
{
    // From the passenger at x = 4 both A_ENTRY and B_ENTRY are about 1.41 away and the driver's
    // entry is 4 away. B_ENTRY stands first in the model, so the choice of A_ENTRY shows that the
    // name settles the tie.
    cMountPoint* mountPoint = MakeCarrier({{"POS_CAR_DRIVER_ENTRY", {0, 0, 0}},
                                           {"POS_CAR_PASSENGER", {4, 0, 0}},
                                           {"B_ENTRY", {5, 1, 0}},
                                           {"A_ENTRY", {5, -1, 0}}},
                                          2);
    ASSERT_EQ(mountPoint->GetMountPositionCount(), 2);
    // The driver's dummy is also an entry, its own nearest.
    EXPECT_EQ(mountPoint->GetMountPosition(0)->GetEntryDummyName(), cString("POS_CAR_DRIVER_ENTRY"));
    EXPECT_EQ(mountPoint->GetMountPosition(1)->GetEntryDummyName(), cString("A_ENTRY"));
    tVec3 point;
    EXPECT_EQ(mountPoint->FindFreePosition(&point), 0);
    EXPECT_EQ(point, tVec3(0, 0, 0));
    // The search returns the lowest free index and the place of that seat's entry. With seat 0
    // inactive it moves on to seat 1 and the point of A_ENTRY.
    mountPoint->GetMountPosition(0)->SetActive(false);
    EXPECT_EQ(mountPoint->FindFreePosition(&point), 1);
    EXPECT_EQ(point, tVec3(5, -1, 0));
}

TEST_F(MountSeatsTest, RoomFillsUpWithExtraSeatsButNeverCutsDummySeats)
{
    cMountPoint* mountPoint = MakeCarrier({{"POS_CAR_DRIVER", {}}, {"POS_CAR_PASSENGER", {}}, {"Z_ENTRY", {1, 0, 0}},
                                           {"A_ENTRY", {9, 0, 0}}},
                                          5);
    // Two dummies make seats 0 and 1, and a room of 5 adds three extras at 2 to 4. The extras have
    // no seat node, so only two positions count as having one.
    ASSERT_EQ(mountPoint->GetMountPositionCount(), 5);
    EXPECT_EQ(mountPoint->GetRoom(), 5);
    EXPECT_EQ(mountPoint->GetFreeAttackerPoints(), 5);
    EXPECT_EQ(mountPoint->CountPositionsWithNode(), 2);
    for (int32_t i = 2; i < 5; ++i)
    {
        const cMountPosition* seat = mountPoint->GetMountPosition(i);
        EXPECT_EQ(seat->GetSeatType(), kSeatExtra);
        // The first entry of the model, not the first by name.
        ASSERT_TRUE(seat->GetEntryNode());
        EXPECT_EQ(seat->GetEntryNode()->GetName(), cString("Z_ENTRY"));
        EXPECT_EQ(seat->GetHeading(), kNoSeatHeading);
    }

    // Four dummies against a room of 2: all four seats stay and the room grows to 4.
    mountPoint = MakeCarrier({{"POS_BUILDING1", {}}, {"POS_BUILDING2", {}}, {"POS_BUILDING3", {}}, {"POS_BUILDING4", {}}},
                             2);
    EXPECT_EQ(mountPoint->GetMountPositionCount(), 4);
    EXPECT_EQ(mountPoint->GetRoom(), 4);
}

TEST_F(MountSeatsTest, AFreeSeatMayHoldABodyAndIsReachedAtTheCarrierWithoutAnEntry)
{
    // With entry points switched off, the point to walk to is the carrier's own position, not the
    // seat's.
    cMountPoint* mountPoint = MakeCarrier({{"POS_CAR_DRIVER", {2, 0, 0}}, {"POS_CAR_PASSENGER", {}}}, 2, false);
    SetTranslation(*m_Carrier->GetModel(), tVec3(10, 20, 0));
    cMountPosition* driver = mountPoint->GetMountPosition(0);
    // A mounted seat is taken, which leaves one free of two. Marking it dead frees it again
    // although it is still mounted.
    driver->SetMounted(true);
    EXPECT_EQ(mountPoint->CountFreePositions(), 1);
    driver->SetDead(true);
    EXPECT_EQ(mountPoint->CountFreePositions(), 2);
    tVec3 point;
    EXPECT_EQ(mountPoint->FindFreePosition(&point), 0);
    EXPECT_EQ(point, tVec3(10, 20, 0));
    // The seat's own position does follow its dummy: (2, 0, 0) in the model plus the carrier's
    // (10, 20, 0).
    driver->GetPosition(point);
    EXPECT_EQ(point, tVec3(12, 20, 0));
    // The seat node's forward axis along world Y.
    EXPECT_NEAR(driver->GetHeading(), 1.5707963f, 1e-6f);
    // Only the flag was set, with no rider given, so there is nobody to return.
    EXPECT_EQ(mountPoint->GetMountedAt(0), nullptr);
    for (int32_t i = 0; i < 2; ++i)
        mountPoint->GetMountPosition(i)->SetActive(false);
    // A value no seat could give shows that a failed search leaves the caller's point untouched.
    point = tVec3(7, 7, 7);
    EXPECT_EQ(mountPoint->FindFreePosition(&point), -1);
    EXPECT_EQ(point, tVec3(7, 7, 7));
}

TEST_F(MountSeatsTest, RemovingASeatMovesTheLastIntoItsPlace)
{
    cMountPoint* mountPoint = MakeCarrier({{"POS_BUILDING1", {}}, {"POS_BUILDING2", {}}, {"POS_BUILDING3", {}}}, 3);
    // Seats do not keep their order: 1, 2, 3 becomes 3, 2. An index held across a removal may
    // therefore mean another seat.
    mountPoint->RemovePositionAt(0);
    EXPECT_EQ(Seats(*mountPoint),
              (std::vector<std::pair<int32_t, std::string>>{{10, "POS_BUILDING3"}, {10, "POS_BUILDING2"}}));
    // An index past the end removes nothing.
    mountPoint->RemovePositionAt(5);
    EXPECT_EQ(mountPoint->GetMountPositionCount(), 2);
}

TEST_F(MountSeatsTest, LoadedSeatsFindTheirDummiesAgainAndThoseWhoseDummyWentAreDropped)
{
    const std::string path = DefineModel("loaded", [] {
        tRefPtr<cTGroup> group = MakeGroup("LOADED");
        AddNode(*group, "POS_CAR_DRIVER", tVec3(1, 0, 0));
        AddNode(*group, "DOOR_ENTRY", tVec3(2, 0, 0));
        return group;
    });
    auto* base = new cMountPointBase;
    base->SetRoom(2);
    cEntity* carrier = MakeEntity(path, {base});
    auto* mountPoint = Find<cMountPoint>(*carrier);
    // As a level file leaves them: names only.
    const char* const names[][2] = {{"POS_CAR_DRIVER", "DOOR_ENTRY"}, {"POS_GONE", ""}, {"", ""}};
    for (const auto& [dummy, entry] : names)
    {
        auto* seat = new cMountPosition;
        seat->SetDummyName(dummy);
        seat->SetEntryDummyName(entry);
        mountPoint->InsertMountPosition(seat, -1);
    }
    mountPoint->OnEntityNotify();
    // Three seats went in. The model has no node POS_GONE, so that seat is dropped and two are
    // left, which already fill the room of 2.
    ASSERT_EQ(mountPoint->GetMountPositionCount(), 2);
    EXPECT_EQ(mountPoint->GetRoom(), 2);
    ASSERT_TRUE(mountPoint->GetMountPosition(0)->GetSeatNode());
    ASSERT_TRUE(mountPoint->GetMountPosition(0)->GetEntryNode());
    EXPECT_EQ(mountPoint->GetMountPosition(0)->GetEntryNode()->GetName(), cString("DOOR_ENTRY"));
    EXPECT_EQ(mountPoint->GetMountPosition(1)->GetDummyName(), cString(""));
}

TEST_F(MountSeatsTest, ACarrierWithoutAModelStillGetsItsRoom)
{
    auto* base = new cMountPointBase;
    base->SetRoom(3);
    cEntity* carrier = MakeEntity("", {base});
    auto* mountPoint = Find<cMountPoint>(*carrier);
    mountPoint->OnEntityNotify();
    EXPECT_EQ(mountPoint->GetMountPositionCount(), 3);
    // Starting away from the origin proves that the search wrote the point.
    tVec3 point(1, 1, 1);
    EXPECT_EQ(mountPoint->FindFreePosition(&point), 0);
    EXPECT_EQ(point, tVec3());
}
