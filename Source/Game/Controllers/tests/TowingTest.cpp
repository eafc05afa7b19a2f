// A truck with a "_HOOK" 3 behind its centre and a gun whose "_BAR" is 2 ahead of its own: coupling from
// either side, the gun's following with the 85-degree limit, the crew's visibility and the sounds.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Source/Game/Controllers/MountPoint.h"
#include "Source/Game/Controllers/TowingControllers.h"
#include "Source/Game/Controllers/UnitController.h"
#include "Source/Game/Controllers/tests/ModelFixture.h"
#include "Source/Game/Entities/Soldier.h"
#include "Source/Game/Entities/Vehicle.h"

using namespace ControllerTest;

namespace
{
constexpr float kDegrees = 3.14159265f / 180.0f;

// Records the event numbers in the order they are played, so a test can compare the whole
// sequence. The two expectations sit in PlayEvent itself: a sound with another keep or volume
// fails whichever test is running.
class cTowSounds : public cComponent, public cSoundComponent
{
public:
    eSoundComponent GetSoundKind() const override { return kSoundEffectSet; }
    void PlayEvent(int32_t event, int32_t keep, float volume) override
    {
        events.push_back(event);
        EXPECT_EQ(keep, 0);
        EXPECT_EQ(volume, 1.0f);
    }
    std::vector<int32_t> events;
};

// Builds both vehicles and starts only their two towing controllers. The truck stands unturned at
// the origin, which puts its hook at (0, -3, 0); the tests write that point out. Nothing is
// coupled yet after SetUp.
class TowingTest : public ModelFixture
{
protected:
    void SetUp() override
    {
        ModelFixture::SetUp();
        const std::string truck = DefineModel("towtruck", [] {
            tRefPtr<cTGroup> group = MakeGroup("TOWTRUCK");
            AddModel(*group, "BODY");
            AddNode(*group, "TOW_HOOK", tVec3(0, -3, 0));
            return group;
        });
        const std::string gun = DefineModel("towgun", [] {
            tRefPtr<cTGroup> group = MakeGroup("TOWGUN");
            AddModel(*group, "BODY");
            AddNode(*group, "GUN_BAR", tVec3(0, 2, 0));
            AddNode(*group, "POS_GUN1");
            AddNode(*group, "POS_GUN2");
            AddNode(*group, "POS_GUN3");
            return group;
        });
        m_Truck = MakeEntityOf<cVehicle, cVehicleBase>(truck, {new cHaulerControllerBase});
        m_Sounds = new cTowSounds;
        m_Truck->InsertComponent(m_Sounds, -1);
        m_Hauler = Find<cHaulerController>(*m_Truck);
        m_Hauler->Start();
        auto* seats = new cMountPointBase;
        seats->SetRoom(3);
        m_Gun = MakeEntityOf<cVehicle, cVehicleBase>(gun, {new cHauledControllerBase, new cUnitControllerBase, seats});
        // The gun starts 5 behind the hook, not 2, so a distance of 2 after an update shows that
        // the towing moved it.
        m_Gun->SetPosition(tVec3(0.0f, -8.0f, 0.0f));
        m_Hauled = Find<cHauledController>(*m_Gun);
        m_Hauled->Start();
    }
    void TearDown() override
    {
        m_Hauled->Stop();
        ModelFixture::TearDown();
    }
    void Couple()
    {
        // A coupling has two halves, one kept by each controller, so both calls are needed. A
        // failed ASSERT here leaves only Couple; the calling test runs on with the failure
        // recorded.
        ASSERT_TRUE(m_Hauler->HookUnit(m_Gun));
        ASSERT_TRUE(m_Hauled->Attach(m_Truck));
    }
    // Where the gun stands seen from the hook: its distance and its angle off straight behind (positive to +x).
    void FromHook(float& distance, float& angle)
    {
        const tVec3 d = m_Gun->GetPos() - tVec3(0.0f, -3.0f, 0.0f);
        distance = std::sqrt(d.x * d.x + d.y * d.y);
        // With -d.y as the second argument the angle counts from straight behind: d = (0, -2)
        // gives 0 and d = (2, 0) gives 90 degrees.
        angle = std::atan2(d.x, -d.y);
    }

    cVehicle* m_Truck = nullptr;
    cVehicle* m_Gun = nullptr;
    cTowSounds* m_Sounds = nullptr;
    cHaulerController* m_Hauler = nullptr;
    cHauledController* m_Hauled = nullptr;
};
} // namespace

TEST_F(TowingTest, TheGunTakesItsBarLengthAtActivationAndEachSideCouplesOnce)
{
    EXPECT_FLOAT_EQ(m_Hauled->GetBarLength(), 2.0f);
    EXPECT_EQ(m_Hauled->GetBarPosition(), tVec3(0.0f, -6.0f, 0.0f));
    ASSERT_TRUE(m_Hauler->GetHookNode());

    Couple();
    EXPECT_EQ(m_Sounds->events, std::vector<int32_t>{7});
    // A second partner is refused and the first one stays, on the truck's side and on the gun's.
    EXPECT_FALSE(m_Hauler->HookUnit(m_Truck));
    EXPECT_EQ(m_Hauler->GetHauledUnit(), m_Gun);
    EXPECT_FALSE(m_Hauled->Attach(m_Gun));
    EXPECT_EQ(m_Hauled->GetHaulerUnit(), m_Truck);
    // While towed, the gun is placed by its towing controller; NoRefresh keeps the unit
    // controller's frame update from moving it to its own pose.
    EXPECT_TRUE(m_Gun->GetUnitController()->GetNoRefresh());
    EXPECT_TRUE(m_Hauled->IsFollowing());

    // Either side ends both halves once, with one "Unhaul".
    m_Hauled->Detach();
    EXPECT_EQ(m_Hauler->GetHauledUnit(), nullptr);
    EXPECT_EQ(m_Hauled->GetHaulerUnit(), nullptr);
    EXPECT_FALSE(m_Gun->GetUnitController()->GetNoRefresh());
    EXPECT_FALSE(m_Hauled->IsFollowing());
    Couple();
    m_Hauler->SetHaulTarget(m_Gun);
    m_Hauler->ReleaseHauled();
    EXPECT_EQ(m_Hauled->GetHaulerUnit(), nullptr);
    EXPECT_EQ(m_Sounds->events, (std::vector<int32_t>{7, 8, 7, 8}));
    // Nothing towed: the haul target is forgotten all the same, without a sound.
    m_Hauler->SetHaulTarget(m_Gun);
    m_Hauler->ReleaseHauled();
    EXPECT_EQ(m_Hauler->GetHaulTarget(), nullptr);
    EXPECT_EQ(m_Sounds->events.size(), 4u);
}

TEST_F(TowingTest, TheGunFollowsTheHookAtTheBarLengthAndNeverSwingsMoreThan85Degrees)
{
    Couple();
    // Each case only sets the gun down somewhere and runs one update. From (5, -2.9) the offset to
    // the hook is (5, 0.1), about 91 degrees off straight behind, so the angle is held at 85. The
    // 30 degree start is inside the limit: its angle stays and its distance shrinks from 5 to 2.
    const struct
    {
        const char* what;
        tVec3 from;
        float angle;
    } cases[] = {
        {"straight behind", {0.0f, -8.0f, 0.0f}, 0.0f},
        {"30 degrees to +x", {5.0f * std::sin(30.0f * kDegrees), -3.0f - 5.0f * std::cos(30.0f * kDegrees), 0.0f}, 30.0f},
        {"swung far to +x", {5.0f, -2.9f, 0.0f}, 85.0f},
        {"swung far to -x", {-5.0f, -2.9f, 0.0f}, -85.0f},
    };
    for (const auto& c : cases)
    {
        m_Gun->SetPosition(c.from);
        m_Hauled->UpdateHaul(0.02f);
        float distance = 0.0f, angle = 0.0f;
        FromHook(distance, angle);
        EXPECT_NEAR(distance, 2.0f, 1e-4f) << c.what;
        EXPECT_NEAR(angle / kDegrees, c.angle, 1e-3f) << c.what;
        // The gun looks away from the hook along the bar; its unit controller takes the heading.
        const tVec3 forward = m_Gun->GetDirection();
        const tVec3 along = m_Gun->GetPos() - tVec3(0.0f, -3.0f, 0.0f);
        EXPECT_NEAR(forward.x, along.x / distance, 1e-4f) << c.what;
        EXPECT_NEAR(forward.y, along.y / distance, 1e-4f) << c.what;
        // Headings count from +x, so straight behind the truck is -90 degrees here, though
        // FromHook calls it 0.
        EXPECT_NEAR(m_Gun->GetUnitController()->GetDirection(), std::atan2(along.y, along.x), 1e-4f) << c.what;
    }

    // On the hook in the ground plane: left where it is.
    const tVec3 on{0.0f, -3.0f, 4.0f};
    m_Gun->SetPosition(on);
    m_Hauled->UpdateHaul(0.02f);
    // The ground distance is 0, so there is no direction to lay the bar along. The exact
    // comparison includes z: the height of 4 must stay.
    EXPECT_EQ(m_Gun->GetPos(), on);
}

TEST_F(TowingTest, TheCrewHidesWhileTowedAndShowsAgainOnlyToThePlayersAlliesOrWhereSeen)
{
    auto* seats = m_Gun->GetMountPoint();
    ASSERT_NE(seats, nullptr);
    // The fixture has not started the mount point, so it is notified by hand before soldiers are
    // seated.
    seats->OnEntityNotify();
    cSoldier* allied = MakeEntityOf<cSoldier, cSoldierBase>("", {});
    allied->SetTeam(1);
    cSoldier* unseen = MakeEntityOf<cSoldier, cSoldierBase>("", {});
    unseen->SetTeam(2);
    // This soldier and the next share team 2 and differ only in their detection state, so that
    // alone decides which of them shows after Detach.
    unseen->GetDetectionState()->SetVisible(0);
    cSoldier* seen = MakeEntityOf<cSoldier, cSoldierBase>("", {});
    seen->SetTeam(2);
    seen->GetDetectionState()->SetVisible(1);
    int32_t seat = 0;
    for (cSoldier* soldier : {allied, unseen, seen})
        seats->MountUnit(soldier, seat++, true);
    Couple();
    for (cSoldier* soldier : {allied, unseen, seen})
        EXPECT_FALSE(soldier->IsVisible());
    m_Hauled->Detach();
    EXPECT_TRUE(allied->IsVisible());
    EXPECT_FALSE(unseen->IsVisible());
    EXPECT_TRUE(seen->IsVisible());
}

TEST_F(TowingTest, AGunWhoseTruckIsDestroyedOrGoneLetsGo)
{
    Couple();
    m_Truck->Alive = false;
    // The loss is noticed in the update. The truck object still exists, so its half of the
    // coupling is cleared as well.
    m_Hauled->UpdateHaul(0.02f);
    EXPECT_FALSE(m_Hauled->IsFollowing());
    EXPECT_EQ(m_Hauled->GetHaulerUnit(), nullptr);
    EXPECT_EQ(m_Hauler->GetHauledUnit(), nullptr);
    EXPECT_FALSE(m_Gun->GetUnitController()->GetNoRefresh());

    // A truck that is deleted while it tows.
    m_Truck->Alive = true;
    // Built by hand, so that the test can delete it in mid-tow. Only the gun's half is coupled,
    // since HookUnit is not called here.
    auto* other = new cEntity;
    auto* otherBase = new cEntityBase;
    otherBase->AddComponentBase(new cHaulerControllerBase);
    other->SetEntityBase(otherBase);
    ASSERT_TRUE(m_Hauled->Attach(other));
    other->Delete();
    otherBase->Delete();
    // The reference reads null once the entity is deleted, before any update; after the update the
    // following has ended and NoRefresh is off.
    EXPECT_EQ(m_Hauled->GetHaulerUnit(), nullptr);
    m_Hauled->UpdateHaul(0.02f);
    EXPECT_FALSE(m_Hauled->IsFollowing());
    EXPECT_FALSE(m_Gun->GetUnitController()->GetNoRefresh());
    EXPECT_TRUE(m_Hauled->Attach(m_Truck));
}

TEST_F(TowingTest, ACouplingOfALoadedGameIsMadeAgainAtActivation)
{
    // The fixture has already started both controllers without a partner. Here the partners are
    // stored on both sides before the second Start, and the two Starts together give one coupling
    // sound.
    m_Hauler->SetHauledUnit(m_Gun);
    m_Hauled->SetHaulerUnit(m_Truck);
    m_Hauler->Start();
    m_Hauled->Start();
    EXPECT_EQ(m_Sounds->events, std::vector<int32_t>{7});
    EXPECT_TRUE(m_Hauled->IsFollowing());
    EXPECT_EQ(m_Hauled->GetHaulerUnit(), m_Truck);
}
