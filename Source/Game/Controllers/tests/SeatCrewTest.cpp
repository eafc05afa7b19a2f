// What a seat does to a soldier beyond his posture: the gun crew walking with its carrier, the turn
// limits, the texture variant of a seated soldier, and the posture taken again once a level has started.
#include <gtest/gtest.h>

#include <cmath>

#include "Libs/Objects/MessageParameter.h"
#include "Libs/Objects/Random.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Scene/TMaterial.h"
#include "Libs/Scene/TTexture.h"
#include "Source/Game/Controllers/HumanAnimator.h"
#include "Source/Game/Controllers/HumanController.h"
#include "Source/Game/Controllers/MountPoint.h"
#include "Source/Game/Controllers/tests/ModelFixture.h"
#include "Source/Game/Entities/Building.h"
#include "Source/Game/Entities/Soldier.h"
#include "Source/Game/Entities/Vehicle.h"
#include "Source/Game/World/QVWorld.h"

using namespace ControllerTest;

namespace
{
// The texture is registered and named so that the controller can find it by name when it changes a
// soldier's variant. The caller has to hold on to the returned reference for as long as the
// texture is to be found.
tRefPtr<cTTexture> MakeTexture(const char* name, int32_t width)
{
    tRefPtr<cTTexture> texture = new cTTexture();
    texture->Register();
    texture->SetName(name);
    texture->SetSize(width, width);
    return texture;
}

// A soldier whose mount is a carrier without a model. The tests mostly seat him straight through
// his controller, then send the carrier's messages and look at his animation queue, texture and
// position.
class SeatCrewTest : public ModelFixture
{
protected:
    void SetUp() override
    {
        ModelFixture::SetUp();
        const std::string soldierModel = DefineModel("crewman", [] {
            tRefPtr<cTGroup> group = MakeGroup("Crewman");
            tRefPtr<cTModel> body = AddModel(*group, "Body");
            tRefPtr<cTMaterial> material = new cTMaterial();
            material->Register();
            // He begins with variant 2, so both the seated variant 1 and the plain texture are a
            // visible change.
            material->m_Textures[0] = MakeTexture("SKIN_2.", 64);
            body->m_Materials.SetAt(0, material.Get());
            return group;
        });
        m_Carrier = MakeEntityOf<cVehicle, cVehicleBase>("", {new cMountPointBase});
        m_Soldier = MakeEntityOf<cSoldier, cSoldierBase>(soldierModel, {new cHumanControllerBase});
        m_Controller = Find<cHumanController>(*m_Soldier);
        // TakeSeat is called on the controller here and not through the mount point, so the
        // reference to the mount is set by hand. Tests that use another carrier set it again.
        m_Soldier->SetMount(tObjectRef<>(m_Carrier));
    }

    // An empty string means that nothing is queued, which is how the tests check that a message
    // was ignored.
    std::string LastQueued()
    {
        cAnimatorStatus* status = m_Controller->GetAnimator()->GetAnimatorStatus();
        const int32_t count = status->GetCommandCount();
        return count > 0 ? status->GetCommandAt(count - 1)->GetCommand().GetText() : std::string();
    }
    // Clears the last command along with the queue, so that what a test reads next was caused by
    // its next step alone.
    void Forget()
    {
        m_Controller->GetAnimator()->GetAnimatorStatus()->ClearCommandQueue();
        m_Controller->GetAnimator()->GetAnimatorStatus()->SetLastCommand(cString());
    }
    // Messages go out as the carrier's unit controller would send them; who hears them depends on
    // the seat the soldier has taken.
    void CarrierSays(int32_t number)
    {
        GetMessageManager()->Dispatch(m_Carrier, int32_t(cUnitController::GetClassDescriptor()->GetClassId()), number,
                                      cString(), nullptr);
    }
    void LevelStarts()
    {
        GetMessageManager()->Dispatch(m_Carrier, int32_t(cQVWorld::GetClassDescriptor()->GetClassId()),
                                      kQVWorldMsgLevelStarted, cString(), nullptr);
    }
    // Follows the model built in SetUp: first child, first material, first texture.
    cTTexture* Skin()
    {
        auto* body = dynamic_cast<cTModel*>(m_Soldier->GetModel()->GetChildren()[0]);
        return body->m_Materials[0]->m_Textures[0].Get();
    }

    cVehicle* m_Carrier = nullptr;
    cSoldier* m_Soldier = nullptr;
    cHumanController* m_Controller = nullptr;
};
} // namespace

TEST_F(SeatCrewTest, AGunCrewWalksWithItsCarrierUntilItLeaves)
{
    m_Controller->TakeSeat(5, m_Carrier, nullptr);
    // Seated twice on purpose. If the second call added another listener, the start message would
    // be answered twice and the queue would hold four commands instead of two.
    m_Controller->TakeSeat(5, m_Carrier, nullptr);
    Forget();
    CarrierSays(kUnitMsgStart);
    cAnimatorStatus* status = m_Controller->GetAnimator()->GetAnimatorStatus();
    ASSERT_EQ(status->GetCommandCount(), 2);
    EXPECT_EQ(status->GetCommandAt(0)->GetCommand(), cString(" WALKSTART "));
    EXPECT_EQ(LastQueued(), " WALK ");
    CarrierSays(kUnitMsgStop);
    EXPECT_EQ(LastQueued(), " STOP ");
    EXPECT_TRUE(m_Controller->GetStopping());

    // A driver does not walk.
    m_Controller->TakeSeat(3, m_Carrier, nullptr);
    // The change from a gun seat to the driver's seat has queued a command of its own. Clearing it
    // makes the empty queue below prove that the driver no longer hears the carrier start.
    Forget();
    CarrierSays(kUnitMsgStart);
    EXPECT_EQ(LastQueued(), "");

    m_Controller->TakeSeat(6, m_Carrier, nullptr);
    // Leaving must end the listening that seat 6 began, so neither start nor stop reaches him
    // afterwards.
    m_Controller->LeaveSeat(m_Carrier, nullptr, false, false);
    Forget();
    CarrierSays(kUnitMsgStart);
    CarrierSays(kUnitMsgStop);
    EXPECT_EQ(LastQueued(), "");
}

TEST_F(SeatCrewTest, ASeatWithoutItsNodeAdmitsNoHeadingAndLeavingFreesTheTurn)
{
    m_Controller->TakeSeat(3, m_Carrier, nullptr);
    // The carrier has no model and so no node for the seat. The limits are turned round, the
    // lowest angle at plus half a turn and the highest at minus half a turn, and no heading lies
    // between them.
    EXPECT_FLOAT_EQ(m_Soldier->GetMinTurnAngle(), 3.14159265f);
    EXPECT_FLOAT_EQ(m_Soldier->GetMaxTurnAngle(), -3.14159265f);
    EXPECT_FALSE(m_Soldier->GetSelectable());
    EXPECT_EQ(m_Controller->GetRealMovementStyle(), kMovementRun);
    m_Controller->LeaveSeat(m_Carrier, nullptr, false, false);
    // On foot the limits are 200 degrees to either side. That is more than half a turn, so every
    // heading fits.
    EXPECT_FLOAT_EQ(m_Soldier->GetMinTurnAngle(), -3.4906585f);
    EXPECT_FLOAT_EQ(m_Soldier->GetMaxTurnAngle(), 3.4906585f);
    EXPECT_TRUE(m_Soldier->GetSelectable());
}

TEST_F(SeatCrewTest, SeatedSoldiersWearTheFirstVariantAndTheBaseTextureOnFoot)
{
    const tRefPtr<cTTexture> first = MakeTexture("SKIN_1.", 64);
    const tRefPtr<cTTexture> plain = MakeTexture("SKIN.", 64);
    // Both textures are held by the references above; the controller finds them by changing the
    // number in the name, "SKIN_2." to "SKIN_1." when seated and to "SKIN." on leaving.
    m_Controller->TakeSeat(3, m_Carrier, nullptr);
    EXPECT_EQ(m_Controller->GetTextureStatus(), 1);
    EXPECT_EQ(Skin(), first.Get());
    m_Controller->LeaveSeat(m_Carrier, nullptr, false, false);
    EXPECT_EQ(m_Controller->GetTextureStatus(), 0);
    EXPECT_EQ(Skin(), plain.Get());
    // A variant not loaded yet leaves the texture as it is.
    m_Controller->SetTextureStatus(4);
    EXPECT_EQ(Skin(), plain.Get());
    // In a building the soldier keeps his.
    m_Controller->TakeSeat(10, m_Carrier, nullptr);
    // The status 4 was kept although no such texture exists, and seat 10, the one in a building,
    // does not reset it to 1.
    EXPECT_EQ(m_Controller->GetTextureStatus(), 4);
}

TEST_F(SeatCrewTest, ASoldierStoredSeatedTakesHisPostureOnceTheLevelHasStarted)
{
    const std::string truckModel = DefineModel("truck", [] {
        tRefPtr<cTGroup> group = MakeGroup("Truck");
        AddNode(*group, "POS_CAR_DRIVER01", tVec3(1.0f, 2.0f, 0.5f));
        return group;
    });
    m_Carrier = MakeEntityOf<cVehicle, cVehicleBase>(truckModel, {new cMountPointBase});
    m_Soldier->SetMount(tObjectRef<>(m_Carrier));
    // These calls imitate what a saved game restores: mounted, seat 3 and a node name without its
    // number, but no posture taken yet. OnEntityNotify then makes the controller wait for the
    // start of the level.
    m_Controller->SetMounted(true);
    m_Controller->SetMountPosition(3);
    m_Controller->SetMountNodeName("POS_CAR_DRIVER");
    m_Controller->OnEntityNotify();
    Forget();
    LevelStarts();
    EXPECT_EQ(LastQueued(), " CAR_DRIVER ");
    // The stored name was only the beginning of the node's name; the lookup has replaced it with
    // the full one, and the soldier stands at that node's place.
    EXPECT_EQ(m_Controller->GetMountNodeName(), cString("POS_CAR_DRIVER01"));
    const tVec3 place = m_Soldier->GetPos();
    EXPECT_FLOAT_EQ(place.x, 1.0f);
    EXPECT_FLOAT_EQ(place.y, 2.0f);
    // Once only.
    m_Controller->SetMountPostureApplied(false);
    Forget();
    // The applied mark was cleared by hand just before, so it cannot be what keeps him still. The
    // second start goes unanswered because he has stopped listening.
    LevelStarts();
    EXPECT_EQ(LastQueued(), "");
}

TEST_F(SeatCrewTest, ASoldierWhoDiedInABuildingDisappearsWhenTakenOut)
{
    // The seat number makes this a building, even though the carrier is a vehicle. It also lets a
    // dead man leave without force.
    m_Controller->TakeSeat(10, m_Carrier, nullptr);
    m_Soldier->Alive = false;
    m_Controller->LeaveSeat(m_Carrier, nullptr, false, false);
    EXPECT_FALSE(m_Controller->GetMounted());
    EXPECT_FALSE(m_Soldier->IsVisible());
    EXPECT_TRUE(m_Soldier->GetInvisible());
}

TEST_F(SeatCrewTest, ScatteredOutOfASeatHeLandsJustOutsideTheCarriersSphere)
{
    const std::string truckModel = DefineModel("wagon", [] {
        tRefPtr<cTGroup> group = MakeGroup("Wagon");
        AddModel(*group, "Chassis", tVec3(), tVec3(-1.0f, -2.0f, 0.0f), tVec3(1.0f, 2.0f, 2.0f));
        return group;
    });
    cVehicle* wagon = MakeEntityOf<cVehicle, cVehicleBase>(truckModel, {new cMountPointBase});
    m_Soldier->SetMount(tObjectRef<>(wagon));
    for (int32_t seed : {3, 77, 1234})
    {
        // Seeding twice with the same number lets the test draw the value first and the controller
        // draw the same one again. Any other draw from stream 1 before the scatter would shift the
        // result.
        SeedRandom(1, seed);
        const int32_t k = GetRandomInt(1, 0, 100);
        SeedRandom(1, seed);
        m_Controller->TakeSeat(3, wagon, nullptr);
        m_Controller->LeaveSeat(wagon, nullptr, false, true);
        // No movement grid: the first candidate, at the sphere's radius (half the box's diagonal, the
        // square root of 6) and 1 more from the centre (0, 0, 1).
        const float angle = float(k) * 3.14159265f * 0.02f;
        const float r = std::sqrt(6.0f) + 1.0f;
        // The interpolator's target is read because it holds where he is being sent, whatever his
        // position is at this moment.
        const tVec3 place = m_Controller->GetPoseInterpolator().TargetPos;
        EXPECT_NEAR(place.x, r * std::cos(angle), 1e-4f) << k;
        EXPECT_NEAR(place.y, r * std::sin(angle), 1e-4f) << k;
    }
}

TEST_F(SeatCrewTest, ASeatedSoldierRidesOnTheBodyUnderHisSeatAndFollowsItAsTheCarrierMoves)
{
    const std::string carModel = DefineModel("car", [] {
        tRefPtr<cTGroup> group = MakeGroup("Car");
        tRefPtr<cTNode> seat = AddNode(*group, "POS_CAR_DRIVER", tVec3(1.0f, 2.0f, 0.5f));
        // The soldier is tied to this child, not to the seat node itself. Its 0.25 adds to the
        // seat's 0.5, hence the height of 0.75 checked below.
        AddNode(*seat, "BODY_SEAT", tVec3(0.0f, 0.0f, 0.25f));
        return group;
    });
    auto* car = MakeEntityOf<cVehicle, cVehicleBase>(carModel, {new cMountPointBase});
    cMountPoint* seats = Find<cMountPoint>(*car);
    // The mount point has to be notified and started before anyone is seated, as this test goes
    // through MountUnit and needs the seats of the model.
    seats->OnEntityNotify();
    seats->Start();
    seats->MountUnit(m_Soldier, 0, false);
    ASSERT_NE(m_Soldier->GetSeatNode(), nullptr);
    EXPECT_EQ(m_Soldier->GetSeatNode()->GetName(), cString("BODY_SEAT"));
    // Compares the soldier with the world matrix of his seat node, whose elements 12 to 14 are its
    // position. Used before and after the move, it shows that he follows the node and not a place
    // remembered from mounting.
    const auto expectAtSeat = [&](const char* when) {
        const tMatrix4& node = m_Soldier->GetSeatNode()->GetWorldMatrix();
        const tVec3 at = m_Soldier->GetPos();
        EXPECT_NEAR(at.x, node.m[12], 1e-4f) << when;
        EXPECT_NEAR(at.y, node.m[13], 1e-4f) << when;
        EXPECT_NEAR(at.z, node.m[14], 1e-4f) << when;
        // He sits facing along the seat, turned by half a turn against the model's axes.
        const tMatrix4 own = tMatrix4::FromQuat(m_Soldier->GetRot());
        EXPECT_NEAR(own.m[0], -node.m[0], 1e-4f) << when;
        EXPECT_NEAR(own.m[1], -node.m[1], 1e-4f) << when;
    };
    expectAtSeat("seated");
    EXPECT_NEAR(m_Soldier->GetPos().x, 1.0f, 1e-4f);
    EXPECT_NEAR(m_Soldier->GetPos().z, 0.75f, 1e-4f);

    // The car drives on and turns a quarter: the carrier's pose takes his seat with it.
    car->SetTransform(tVec3(10.0f, 5.0f, 0.0f), tQuat::FromAxisAngle(0.0f, 0.0f, 1.0f, 1.5707963f));
    // Moving the carrier is followed by this call, which puts the seated soldiers onto their nodes
    // again.
    seats->SnapSeatedSoldiers(nullptr);
    expectAtSeat("moved");
    // The engine's quarter turn about Z takes the seat's (1, 2) to (2, -1).
    EXPECT_NEAR(m_Soldier->GetPos().x, 10.0f + 2.0f, 1e-3f);
    EXPECT_NEAR(m_Soldier->GetPos().y, 5.0f - 1.0f, 1e-3f);

    // Getting out drops the tie to the node and lets the soldier look around again.
    seats->UnmountUnit(m_Soldier, false, false);
    EXPECT_EQ(m_Soldier->GetSeatNode(), nullptr);
    EXPECT_TRUE(m_Soldier->GetDetectionState()->GetCanLook());
}

TEST_F(SeatCrewTest, InABuildingOnlyTheLocalPlayersSideOrAnUnmaskedSeenBuildingShowsHim)
{
    auto* house = MakeEntityOf<cBuilding, cBuildingBase>("", {new cMountPointBase});
    m_Soldier->SetMount(tObjectRef<>(house));
    // Team 1 is the local player's and is shown whatever the building's state. The other side is
    // shown in the last case alone, where the building is both unmasked and seen; being masked or
    // unseen is each enough to hide him.
    const struct
    {
        int32_t team;
        bool masked;
        int32_t seen;
        bool shown;
    } cases[] = {{1, true, 0, true}, {2, true, 1, false}, {2, false, 0, false}, {2, false, 1, true}};
    for (const auto& c : cases)
    {
        // He starts each case with the opposite of the expected visibility, so a pass cannot come
        // from a value left over. Team, mask and detection are set before TakeSeat, which decides
        // by them.
        m_Soldier->cUnit::SetVisible(!c.shown);
        m_Soldier->SetTeam(c.team);
        house->SetMasquaraded(c.masked);
        house->GetDetectionState()->SetVisible(c.seen);
        m_Controller->TakeSeat(10, house, nullptr);
        EXPECT_EQ(m_Soldier->IsVisible(), c.shown) << c.team << c.masked << c.seen;
        EXPECT_FALSE(m_Soldier->GetDetectionState()->GetCanLook());
        m_Controller->LeaveSeat(house, nullptr, false, false);
    }
    // Out of a masked building, the local player's man shows at once and is looked for afresh.
    m_Soldier->SetTeam(1);
    house->SetMasquaraded(true);
    m_Controller->TakeSeat(10, house, nullptr);
    // Hidden by hand while inside, so that his being visible afterwards can come from nothing but
    // leaving.
    m_Soldier->cUnit::SetVisible(false);
    m_Controller->LeaveSeat(house, nullptr, false, false);
    EXPECT_TRUE(m_Soldier->IsVisible());
    EXPECT_EQ(m_Soldier->GetDetectionState()->GetVisible(), -1);
}
