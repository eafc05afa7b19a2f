// What soldiers and vehicles add to units: the hero icon, seats, the soldier's heading and shooting
// handshake with its human controller, his death; the vehicle's crew and occupant modifiers, upgrade levels
// with their hit points and skins, and its tracks.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

#include "Libs/Engine/Shell/Game.h"
#include "Libs/Objects/MessageParameter.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Scene/Engine.h"
#include "Libs/Scene/ObjectManager.h"
#include "Libs/Scene/SceneDriverRegistration.h"
#include "Source/Game/Commands/CommandExecutor.h"
#include "Source/Game/Commands/Messages.h"
#include "Source/Game/Controllers/HumanController.h"
#include "Source/Game/Controllers/MountPoint.h"
#include "Source/Game/Entities/Building.h"
#include "Source/Game/Entities/Soldier.h"
#include "Source/Game/Entities/Vehicle.h"
#include "Source/Game/Entities/tests/UnitWorld.h"
#include "Source/Game/Weapons/DamageReceiver.h"
#include "Source/Game/Weapons/Weapon.h"
#include "Source/Game/Weapons/WeaponManager.h"

using UnitTest::cUnitWorldTest;

namespace
{
// In radians, so a quarter turn is written kHalfTurn * 0.5f.
constexpr float kHalfTurn = std::numbers::pi_v<float>;

// A human controller that answers the handshake's questions as told and keeps what it was asked.
class cRecordingHuman : public cHumanController
{
public:
    bool IsRestingAiming() override { return Ready; }
    bool IsInShootAngle(const tVec3&, cWeapon*) override { return Facing; }
    void StopMovement() override { Calls.push_back("stop moving"); }
    // Both arguments are dropped, so a turn to whatever heading is logged as "stop turning".
    void TurnTo(float, bool) override { Calls.push_back("stop turning"); }
    // The x coordinate is cut to a whole number, enough to recognise the target: (7, 3, 0) is
    // logged as "aim 7".
    void AimAt(const tVec3& target) override { Calls.push_back("aim " + std::to_string(int(target.x))); }

    // Both answers start as no, so a test that wants a shot to go ahead has to set them.
    bool Ready = false;
    bool Facing = false;
    std::vector<std::string> Calls;
};

// Counts the fire messages of one sender for as long as it lives. The listener is bound to this
// object's address, so the destructor has to remove it before the address goes stale.
class cFireCount : public cReferencedObject
{
public:
    explicit cFireCount(cEntity* sender)
    {
        // The type is cUnit's class id, not cSoldier's: the filter matches the id the message is
        // sent under, and with another one the count would stay 0.
        GetMessageManager()->AddListener(cMessageListener::Make<&cFireCount::OnFire>(
            this, cMessageListener::kFilterSenderAndType, sender, int32_t(cUnit::GetClassDescriptor()->GetClassId()),
            kUnitMsgFire));
    }
    ~cFireCount() override { GetMessageManager()->RemoveListeners(this, MessageCallback<&cFireCount::OnFire>()); }
    void OnFire(cRoutedMessage*) { ++Count; }
    int32_t Count = 0;
};

// A soldier with a recording human controller, made from its template.
struct tSoldierFixture
{
    // The human controller is made here but never deleted by the fixture, which keeps a plain
    // pointer to it so that tests can set its answers and read its log.
    tSoldierFixture()
    {
        soldier.SetEntityBase(&base);
        human = new cRecordingHuman;
        human->SetBase(&humanBase);
        soldier.InsertComponent(human, -1);
    }
    // Seats him by hand, with no seat record and no mount message. The mount reference and the
    // controller's mounted flag are separate, and a test that needs a follow-up such as
    // UpdateHeroIcon calls it itself.
    void SeatIn(cEntity& mount)
    {
        soldier.SetMount(tObjectRef<>(&mount));
        human->SetMounted(true);
    }
    // The two templates are declared before the soldier, so they are destroyed after him; he and
    // his controller were given their addresses.
    cSoldierBase base;
    cHumanControllerBase humanBase;
    cSoldier soldier;
    cRecordingHuman* human = nullptr;
};

// An executor that keeps the numbers of the orders it is given.
class cOrderLog : public cCommandExecutor
{
public:
    // The log takes the place of a queue, so it has to free the command itself, and must read the
    // number before it does.
    void PostCommand(tQMessageBase* command, int32_t) override
    {
        Posted.push_back(command->GetMessage());
        delete command;
    }
    std::vector<int32_t> Posted;
};

// Adds an engine with a model loader to the unit world, because a hero's icon is a model read from
// a file.
class SoldierModels : public cUnitWorldTest
{
protected:
    void SetUp() override
    {
        cUnitWorldTest::SetUp();
        // Comes before FindRegistered below, which picks the engine's classes from what has been
        // registered.
        RegisterSceneDrivers();
        StartEngine("");
        // A fatal failure here skips the test body, but TearDown still runs.
        ASSERT_NE(g_Engine, nullptr);
        g_Engine->GetObjectManager()->SetEngineClasses(tEngineClasses::FindRegistered());
        g_Engine->SetLoader("PCLOADER");
    }
    void TearDown() override
    {
        // Undone in the reverse order of SetUp: the engine goes while the unit world is still up.
        StopEngine();
        cUnitWorldTest::TearDown();
    }
    // Model("Halo.bmod") gives the value of QV_SAMPLE_DATA followed by "/Models/Halo.bmod".
    static cString Model(const char* name) { return cString((std::string(QV_SAMPLE_DATA) + "/Models/" + name).c_str()); }
};
} // namespace

// UpdateHeroIcon(true) asks for the icon on the mount and false for it on the soldier. Counting on
// both sides shows that the icon moves and is not doubled.
TEST_F(SoldierModels, AHerosIconGoesOntoHisVehicleAndComesBackWhenHeLeavesIt)
{
    tSoldierFixture f;
    f.base.SetCategory(kCategoryHero);
    f.base.SetHero3DIcon(Model("Halo.bmod"));
    // The category and the icon's name are set before this call, and Start alone then gives him
    // the icon.
    f.soldier.Start();
    EXPECT_EQ(f.soldier.GetThreeDIconCount(), 1);
    cVehicle vehicle;
    f.SeatIn(vehicle);
    f.soldier.UpdateHeroIcon(true);
    EXPECT_EQ(f.soldier.GetThreeDIconCount(), 0);
    EXPECT_EQ(vehicle.GetThreeDIconCount(), 1);
    f.soldier.UpdateHeroIcon(false);
    EXPECT_EQ(f.soldier.GetThreeDIconCount(), 1);
    EXPECT_EQ(vehicle.GetThreeDIconCount(), 0);
    // His mount reference still names the vehicle. Just the controller's flag is cleared, so it is
    // the flag that keeps the icon on him although the call asks for the vehicle.
    f.human->SetMounted(false);
    f.soldier.UpdateHeroIcon(true);
    EXPECT_EQ(f.soldier.GetThreeDIconCount(), 1) << "not seated: on the soldier";
}

TEST(SoldierSeats, ASeatedSoldierNeitherMovesNorFightsInAVehicleButFightsFromABuilding)
{
    tSoldierFixture f;
    EXPECT_TRUE(f.soldier.CanMove());
    EXPECT_TRUE(f.soldier.CanAttack());
    cVehicle vehicle;
    f.SeatIn(vehicle);
    EXPECT_TRUE(f.soldier.IsMountedInVehicle());
    EXPECT_FALSE(f.soldier.CanMove());
    EXPECT_FALSE(f.soldier.CanAttack());
    EXPECT_TRUE(f.soldier.CanTurn());
    cBuilding building;
    // Seated anew without an unmount between: SeatIn overwrites the reference to the vehicle, and
    // the answers follow the new mount at once.
    f.SeatIn(building);
    EXPECT_FALSE(f.soldier.IsMountedInVehicle());
    EXPECT_FALSE(f.soldier.CanMove());
    EXPECT_TRUE(f.soldier.CanAttack());

    f.soldier.SetTeam(3);
    EXPECT_EQ(building.GetTeam(), 3) << "the mount changes side with him";
    cSoldier bare;
    EXPECT_FALSE(bare.CanMove()) << "no human controller";
}

// A soldier's heading is the plain entity's moved by half a turn, up or down so that it stays
// within one turn: 0 becomes pi, while pi/2 becomes pi/2 - pi = -pi/2.
TEST(SoldierHeading, TheSoldierFacesTheOtherWay)
{
    cSoldier soldier;
    // Its y axis exactly along (1, 0, 0): the entity's heading is exactly 0.
    tMatrix4 alongX = tMatrix4::Identity;
    // Written out by hand because a rotation built from an angle would carry rounding. The heading
    // has to be exactly 0: a hair above it, the half turn could be taken off instead of added and
    // give about -pi.
    alongX.m[0] = 0.0f;
    alongX.m[1] = -1.0f;
    alongX.m[4] = 1.0f;
    alongX.m[5] = 0.0f;
    cQVEntity reference;
    reference.SetTransform(alongX);
    ASSERT_EQ(reference.GetHeading(), 0.0f);
    soldier.SetTransform(alongX);
    EXPECT_EQ(soldier.GetHeading(), kHalfTurn);
    // A turn by angle 0 leaves the y axis along the world's y, which is a plain heading of pi/2.
    soldier.SetRot(tQuat::FromAxisAngle(0.0f, 0.0f, 1.0f, 0.0f));
    EXPECT_NEAR(soldier.GetHeading(), kHalfTurn * 0.5f - kHalfTurn, 1e-6f);
    // An entity left as it was made has that same heading of pi/2 without the shift, so the half
    // turn is the soldier's own.
    cQVEntity plain;
    EXPECT_NEAR(plain.GetHeading(), kHalfTurn * 0.5f, 1e-6f);
}

// Follows one shot through the handshake: a first request that only counts, a second that sets
// kShootRequested, one update to kShootReadyToAim, another to kShootAiming, and the fire message
// from the animation event, which returns the state to kShootNone. The shortcut and two ways of
// losing the shot come after it.
TEST(SoldierShots, TheSoldierCountsStopsAimsTwoUpdatesLaterAndFiresOnHisFiringAnimation)
{
    tSoldierFixture f;
    cFireCount fired(&f.soldier);
    cWeapon weapon;
    weapon.SetTargetPos(tVec3{7.0f, 3.0f, 0.0f});
    // Ready but not facing the target: he can't fire at once, so the request has to take the long
    // way through aiming.
    f.human->Ready = true;
    f.human->Facing = false;
    // Three different node numbers, so that the animation events below can tell an aim node from
    // another one.
    f.human->SetAimNode(4);
    f.human->SetCrawlAimNode(5);
    f.human->SetDeadNode(7);

    f.soldier.RequestShot(tObjectRef<>(&weapon));
    EXPECT_EQ(f.soldier.GetShootRequestState(), kShootNone) << "the first call only counts";
    EXPECT_EQ(f.soldier.GetShotRequestCounter(), 1);
    f.soldier.RequestShot(tObjectRef<>(&weapon));
    EXPECT_EQ(f.soldier.GetShootRequestState(), kShootRequested);
    // The list covers both requests together, in the order of the calls.
    EXPECT_EQ(f.human->Calls, (std::vector<std::string>{"stop turning", "stop turning", "stop moving"}));
    // Each update moves the handshake on by one state. The call to AimAt has been made by the end
    // of the second, with the weapon's target, whose x is 7.
    f.soldier.UpdateShotRequest();
    EXPECT_EQ(f.soldier.GetShootRequestState(), kShootReadyToAim);
    f.soldier.UpdateShotRequest();
    EXPECT_EQ(f.soldier.GetShootRequestState(), kShootAiming);
    EXPECT_EQ(f.human->Calls.back(), "aim 7");
    EXPECT_EQ(fired.Count, 0);

    // Node 7 is the dead node, so it can't fire. Nodes 4 and 5 are both aim nodes, but the pair
    // differs; the shot needs the same aim node twice, as in 4, 4 below.
    f.soldier.OnAnimationEvent(7, 7);
    f.soldier.OnAnimationEvent(4, 5);
    EXPECT_EQ(fired.Count, 0) << "not an aim node, or still between two";
    f.soldier.OnAnimationEvent(4, 4);
    EXPECT_EQ(fired.Count, 1);
    EXPECT_EQ(f.soldier.GetShootRequestState(), kShootNone);

    // With both answers yes the request itself sends the fire message. No update or animation
    // event is needed, and the request counter is back at 0.
    f.human->Facing = true;
    f.soldier.RequestShot(tObjectRef<>(&weapon));
    EXPECT_EQ(fired.Count, 2) << "ready and facing: at once";
    EXPECT_EQ(f.soldier.GetShotRequestCounter(), 0);

    // The state is set directly, which spares the test the walk through the handshake; a request
    // made while he aims but is no longer ready drops the shot.
    f.soldier.SetShootRequestState(kShootAiming);
    f.human->Ready = false;
    f.soldier.RequestShot(tObjectRef<>(&weapon));
    EXPECT_EQ(f.soldier.GetShootRequestState(), kShootNone) << "the aim was lost";
    f.soldier.SetShootRequestState(kShootRequested);
    // A path that becomes ready also ends a pending request, so a new order to move wins over the
    // shot.
    f.soldier.OnPathReady();
    EXPECT_EQ(f.soldier.GetShootRequestState(), kShootNone);
}

// The count of requests made while no handshake runs is kept in a save: a soldier read back after his first
// request stops to aim at his next one, as the soldier saved did (a loaded one once counted from 0 and walked
// on a frame longer). A negative count in a file reads 0.
TEST(SoldierShots, ASoldierReadBackAfterHisFirstRequestStopsToAimAtTheNextAsTheSavedOneDoes)
{
    cWeapon weapon;
    weapon.SetTargetPos(tVec3{7.0f, 3.0f, 0.0f});
    // Gives both soldiers the same answers, so that a difference between them can come from the
    // count alone. Not facing keeps the second request from firing at once.
    const auto prepared = [](tSoldierFixture& f) {
        f.human->Ready = true;
        f.human->Facing = false;
        f.human->SetAimNode(4);
    };
    tSoldierFixture saved;
    prepared(saved);
    saved.soldier.RequestShot(tObjectRef<>(&weapon));
    // Looked up by name, as the rest of the test works through the property and not the member.
    // Renaming the property makes this null, and the assert stops the test before it is used.
    const cProperty* count = saved.soldier.GetDescriptor()->FindProperty("ShotRequestCounter");
    ASSERT_NE(count, nullptr);
    EXPECT_NE(count->GetAttribute(kAttributeHidden), nullptr);

    tSoldierFixture read;
    prepared(read);
    // Takes the place of saving and loading: the count of 1 is all that passes over, and the
    // second soldier has made no request of his own. Without it his next request would be his
    // first and only count.
    count->SetInt(&read.soldier, count->GetInt(&saved.soldier));
    saved.soldier.RequestShot(tObjectRef<>(&weapon));
    read.soldier.RequestShot(tObjectRef<>(&weapon));
    EXPECT_EQ(saved.soldier.GetShootRequestState(), kShootRequested);
    EXPECT_EQ(read.soldier.GetShootRequestState(), kShootRequested);
    // He stops, as the one saved did.
    ASSERT_FALSE(read.human->Calls.empty());
    EXPECT_EQ(read.human->Calls.back(), "stop moving");
    EXPECT_EQ(read.human->Calls.back(), saved.human->Calls.back());

    // The property's setter does the limiting, so a bad value never reaches the counter: -3 is
    // stored as 0.
    count->SetInt(&read.soldier, -3);
    EXPECT_EQ(read.soldier.GetShotRequestCounter(), 0);
}

TEST_F(cUnitWorldTest, ADeadSoldierIsTransparentForThePointerAndOffTheMovementManager)
{
    tSoldierFixture f;
    f.soldier.Start();
    ASSERT_NE(f.soldier.GetMovementActor(), nullptr);
    // Shows that Start registered him, so that the 0 after his death means a removal and not an
    // actor that was never there.
    ASSERT_EQ(Manager()->GetActorCount(), 1);
    f.soldier.OnDeath(nullptr);
    EXPECT_EQ(f.soldier.GetMovementActor(), nullptr);
    EXPECT_EQ(Manager()->GetActorCount(), 0);
    EXPECT_TRUE(f.soldier.GetTransparentForPointer());
}

// There is no mount point here: the test sends the mount and unmount messages itself, with the
// soldier as sender, and so checks his reaction alone.
TEST_F(cUnitWorldTest, ASeatedSoldierLeavesTheGridAndComesBackWhereHeStands)
{
    tSoldierFixture f;
    f.soldier.Start();
    const int32_t mountPoint = int32_t(cMountPoint::GetClassDescriptor()->GetClassId());
    GetMessageManager()->Dispatch(&f.soldier, mountPoint, kMountMsgMount, cString(), nullptr);
    EXPECT_EQ(Manager()->GetActorCount(), 0);
    // He is moved while he has no place on the grid, so the actor he gets on leaving the seat must
    // take the new position, y = 11, and not the one he had at Start.
    f.soldier.SetPosition(tVec3{9.0f, 11.0f, 0.0f});
    GetMessageManager()->Dispatch(&f.soldier, mountPoint, kMountMsgUnmount, cString(), nullptr);
    EXPECT_EQ(Manager()->GetActorCount(), 1);
    EXPECT_EQ(f.soldier.GetMovementActor()->GetPosition().y, 11.0f);
}

// ---- Vehicles

namespace
{
// Values not named here keep their defaults. The callers hand the new object straight to a
// template and don't delete it.
cMountModifier* Modifier(float speed, float fow, float accuracy1)
{
    auto* m = new cMountModifier;
    m->SetMaxSpeed(speed);
    m->SetFOWRangeRadius(fow);
    m->SetAccuracy1(accuracy1);
    return m;
}

// A vehicle with seats for the soldiers it is given.
struct tCrewedVehicle
{
    tCrewedVehicle()
    {
        // The list is indexed by the number of living occupants less one: this entry serves one
        // occupant, the next serves two and, being the last, any larger number.
        base.InsertMountModifier(Modifier(0.5f, 1.0f, 1.0f), -1);
        base.InsertMountModifier(Modifier(0.8f, 1.5f, 1.1f), -1);
        vehicle.SetEntityBase(&base);
        seats = new cMountPoint;
        vehicle.InsertComponent(seats, -1);
        // The three soldiers share this template, so each brings the same modifier.
        soldierBase.SetMountModifier(Modifier(1.2f, 0.8f, 1.3f));
        for (cSoldier& soldier : crew) {
            soldier.SetEntityBase(&soldierBase);
            // The records go in directly, without MountUnit, so the test calls
            // UpdateMountModifiers itself before it reads a modifier.
            auto* record = new cMountPoint::cMounted;
            record->SetSoldier(&soldier);
            seats->InsertMounted(record, -1);
        }
    }
    cVehicleBase base;
    cVehicle vehicle;
    cMountPoint* seats = nullptr;
    cSoldierBase soldierBase;
    cSoldier crew[3];
};

// A vehicle with 100 hit points and the given number of levels. Levels count from 0 and multiply
// the hit points by 1, 1.5, 2 and so on, so level 1 gives 150 and level 2 gives 200.
struct tLevelledVehicle
{
    explicit tLevelledVehicle(int32_t levels)
    {
        for (int32_t i = 0; i < levels; ++i) {
            auto* level = new cLevelModifier;
            level->SetBodyHP(1.0f + 0.5f * float(i));
            base.InsertLevelModifier(level, -1);
        }
        // The receiver's template has to be in the vehicle's before SetEntityBase, since the
        // vehicle gets its damage receiver from there and the fixture adds none itself.
        auto* receiverBase = new cDRVehicleBase;
        receiverBase->GetBody()->SetHP(100.0f);
        base.AddComponentBase(receiverBase);
        vehicle.SetEntityBase(&base);
        // Fills the body to the template's 100, so that the vehicle counts as undamaged when a
        // level is applied.
        if (cDRSimple* receiver = vehicle.GetDamageReceiver())
            receiver->RestoreBody();
    }
    cVehicleBase base;
    cVehicle vehicle;
};
} // namespace

TEST(VehicleModifiers, TheCombinedFiringRatesDivideTheReloadsOfTheVehiclesWeaponsByType)
{
    tCrewedVehicle v;
    // Entry 1 is the one that counts, because the fixture seats three living soldiers.
    v.base.GetMountModifierAt(1)->SetFiringRate1(2.0f);
    v.base.GetMountModifierAt(1)->SetFiringRate2(4.0f);
    v.vehicle.UpdateMountModifiers();
    auto* manager = new cWeaponManager;
    v.vehicle.InsertComponent(manager, -1);
    // The weapon is tied to the manager and the manager to the vehicle; this chain is how the
    // reload finds the vehicle's firing rates.
    manager->SetOwner(&v.vehicle);
    const struct
    {
        int32_t type;
        // A delay of 2 seconds is divided by the rate of the weapon's type: 2 / 2 = 1 for the
        // primary, 2 / 4 = 0.5 for the secondary. Type 2 has no rate here and keeps its 2.
        float reload;
    } cases[] = {{kWeaponPrimary, 1.0f}, {kWeaponSecondary, 0.5f}, {2, 2.0f}};
    for (const auto& c : cases)
    {
        cWeaponBase kind;
        kind.SetType(c.type);
        kind.SetReloadingDelay(2.0f);
        cWeapon weapon;
        weapon.SetTemplate(&kind);
        weapon.SetOwnerManager(manager);
        weapon.StartReload();
        EXPECT_FLOAT_EQ(weapon.GetReloadingCounter(), c.reload) << c.type;
    }
}

// Two sources are combined by multiplying. The crew's part is one entry of the vehicle's list,
// chosen by the number alive; the occupants' part is the best of each value among the soldiers,
// and never below 1.
TEST(VehicleModifiers, TheCrewTakesTheEntryOfItsLivingOccupantsAndTheOccupantsTheirBestValues)
{
    tCrewedVehicle v;
    v.vehicle.UpdateMountModifiers();
    // Three alive, two entries: the second.
    EXPECT_FLOAT_EQ(v.vehicle.GetCrewModifier().GetMaxSpeed(), 0.8f);
    // Three are alive, but the number kept is limited to the length of the list.
    EXPECT_EQ(v.vehicle.GetLivingOccupantsSeen(), 2);
    // The best value is taken, not the product: three soldiers with 1.2 give 1.2 and not 1.728.
    EXPECT_FLOAT_EQ(v.vehicle.GetOccupantModifier().GetMaxSpeed(), 1.2f);
    EXPECT_FLOAT_EQ(v.vehicle.GetOccupantModifier().GetFOWRangeRadius(), 1.0f) << "0.8 is no better than none";
    EXPECT_FLOAT_EQ(v.vehicle.GetCombinedModifier().GetMaxSpeed(), 0.8f * 1.2f);
    EXPECT_FLOAT_EQ(v.vehicle.GetCombinedModifier().GetAccuracy1(), 1.1f * 1.3f);
    // The template's radius is left at its default of 25. The occupants add nothing, so the
    // entry's 1.5 alone makes it 37.5.
    EXPECT_FLOAT_EQ(v.vehicle.GetFOWRangeRadius(), 25.0f * 1.5f);

    for (cSoldier& soldier : v.crew)
        soldier.SetAlive(false);
    // With no one alive there is no entry to choose, so the crew's part stays as the last update
    // left it, while the number seen does go to 0.
    v.vehicle.UpdateMountModifiers();
    EXPECT_FLOAT_EQ(v.vehicle.GetCrewModifier().GetMaxSpeed(), 0.8f) << "no one alive: the crew keeps its values";
    EXPECT_FLOAT_EQ(v.vehicle.GetOccupantModifier().GetAccuracy1(), 1.3f) << "the dead still count as occupants";
    EXPECT_EQ(v.vehicle.GetLivingOccupantsSeen(), 0);

    // One alive chooses the first entry, with its speed of 0.5.
    v.crew[0].SetAlive(true);
    v.vehicle.UpdateMountModifiers();
    EXPECT_FLOAT_EQ(v.vehicle.GetCrewModifier().GetMaxSpeed(), 0.5f);
}

TEST(VehicleLevels, ALevelSetsTheHitPointsOfAnUndamagedVehicleOnlyAndALevelBeyondTheListNone)
{
    tLevelledVehicle v(3);
    // The list has the levels 0 to 2, so 5 finds no modifier and the plain 100 stays.
    v.vehicle.SetLevel(5);
    v.vehicle.ApplyLevel();
    EXPECT_EQ(v.vehicle.GetLevelModifier(), nullptr);
    EXPECT_FLOAT_EQ(v.vehicle.GetMaxHitPoints(), 100.0f);
    EXPECT_FLOAT_EQ(v.vehicle.GetHitPoints(), 100.0f);

    // Level 1 multiplies by 1.5. The vehicle is undamaged, so its current hit points rise to 150
    // with the maximum.
    v.vehicle.SetLevel(1);
    v.vehicle.ApplyLevel();
    EXPECT_FLOAT_EQ(v.vehicle.GetMaxHitPoints(), 150.0f);
    EXPECT_FLOAT_EQ(v.vehicle.GetHitPoints(), 150.0f);

    tLevelledVehicle damaged(3);
    // The damage has to come before ApplyLevel, which compares the hit points with the full value:
    // at 60 of 100 only the maximum changes, to 100 * 2 = 200.
    damaged.vehicle.GetDamageReceiver()->GetBody()->SetHP(60.0f);
    damaged.vehicle.SetLevel(2);
    damaged.vehicle.ApplyLevel();
    EXPECT_FLOAT_EQ(damaged.vehicle.GetHitPoints(), 60.0f) << "a damaged vehicle keeps its hit points";
    EXPECT_FLOAT_EQ(damaged.vehicle.GetMaxHitPoints(), 200.0f);
}

// Level 1 looks for the model's name with the suffix "_l2", so the suffix runs one ahead of the
// level.
TEST_F(cUnitWorldTest, TheLevelsSkinFallsBackToThePlainOneWhenItsFileIsMissing)
{
    std::filesystem::create_directories("models");
    // The temporary stream closes at the end of the statement, so the file is complete before
    // ApplyLevel looks for it. Its content is no picture; it is enough that the file exists.
    std::ofstream("models/truck.dds") << "dds";
    tLevelledVehicle v(3);
    v.base.SetModelName(cString("models/truck.bmod"));
    v.vehicle.SetLevel(1);
    v.vehicle.ApplyLevel();
    EXPECT_EQ(std::string(v.vehicle.GetLevelSkin().GetText()), "models/truck.dds");
    std::ofstream("models/truck_l2.dds") << "dds";
    // The level is the same, but the file is there now: each call looks again instead of keeping
    // the earlier answer.
    v.vehicle.ApplyLevel();
    EXPECT_EQ(std::string(v.vehicle.GetLevelSkin().GetText()), "models/truck_l2.dds");
    v.vehicle.SetLevel(4);
    v.vehicle.ApplyLevel();
    EXPECT_EQ(std::string(v.vehicle.GetLevelSkin().GetText()), "models/truck.dds") << "no suffix beyond level 2";
}

TEST(VehicleTracks, ALostCaterpillarStopsTheVehicleAndLetsItNeitherMoveNorTurn)
{
    tLevelledVehicle v(1);
    // The caterpillar and turret shares belong to cDRVehicle, so the general receiver has to be
    // cast to it.
    auto* receiver = dynamic_cast<cDRVehicle*>(v.vehicle.GetDamageReceiver());
    ASSERT_NE(receiver, nullptr);
    EXPECT_TRUE(v.vehicle.IsCaterpillarDisableable());
    EXPECT_TRUE(v.vehicle.CanMove());
    receiver->SetCaterpillarPercent(0.0f);
    EXPECT_FALSE(v.vehicle.CanMove());
    EXPECT_FALSE(v.vehicle.CanTurn());
    // The turret is a separate part: losing it takes away the attack, just as the caterpillar took
    // away moving and turning.
    receiver->SetTurretPercent(0.0f);
    EXPECT_FALSE(v.vehicle.CanAttack());
    EXPECT_FALSE(v.vehicle.IsTurretWorking());

    tLevelledVehicle ordered(1);
    auto* orders = new cOrderLog;
    ordered.vehicle.InsertComponent(orders, -1);
    ordered.vehicle.Start();
    // The message alone brings the stop order; the caterpillar's share of this second vehicle is
    // never changed.
    GetMessageManager()->Dispatch(&ordered.vehicle, int32_t(cDRVehicle::GetClassDescriptor()->GetClassId()), 3, cString(),
                                  nullptr);
    EXPECT_EQ(orders->Posted, (std::vector<int32_t>{kCmdStop}));
    ordered.vehicle.SetAlive(false);
    GetMessageManager()->Dispatch(&ordered.vehicle, int32_t(cDRVehicle::GetClassDescriptor()->GetClassId()), 3, cString(),
                                  nullptr);
    EXPECT_EQ(orders->Posted.size(), 1u) << "a dead vehicle takes no order";
}

// With one driver and two crew members, seat 0 is the driver's, seats 1 and 2 are the crew's and
// seat 3 is a passenger's. Index -1 means no seat and has neither role.
TEST(SoldierSeats, DriversSitInTheFirstSeatsAndTheCrewAfterThem)
{
    cVehicleBase carrierBase;
    auto* seatsBase = new cMountPointBase;
    seatsBase->SetNDrivers(1);
    seatsBase->SetNCrewMembers(2);
    carrierBase.AddComponentBase(seatsBase);
    cVehicle carrier;
    carrier.SetEntityBase(&carrierBase);
    cSoldier soldier;
    // The mount is needed for the roles, because the numbers of drivers and crew come from the
    // carrier's template.
    soldier.SetMount(tObjectRef<>(&carrier));
    struct tCase
    {
        int32_t seat;
        bool driver;
        bool crew;
    };
    for (const tCase& c : {tCase{-1, false, false}, tCase{0, true, false}, tCase{1, false, true}, tCase{2, false, true},
                           tCase{3, false, false}}) {
        soldier.SetMountPosIndex(c.seat);
        EXPECT_EQ(soldier.IsDriver(), c.driver) << c.seat;
        EXPECT_EQ(soldier.IsCrewMember(), c.crew) << c.seat;
    }
    EXPECT_EQ(soldier.GetEffectiveMountBehavior(), 1) << "its own, with no executor or squad";
}

namespace
{
// The interface's side of a vehicle's state icons: every icon added ("+") and every prefix removed ("-").
class cStateIconLog : public cActorOverlayMaker
{
public:
    void AddStateIcon(cUnitStateIcons*, const cString& name) override { calls.push_back("+" + std::string(name.GetText())); }
    void RemoveStateIcons(cUnitStateIcons*, const cString& prefix) override
    {
        calls.push_back("-" + std::string(prefix.GetText()));
    }
    // Additions and removals share one list, so a test can check their order too.
    std::vector<std::string> calls;
};

// Sends a message as the vehicle's damage receiver would, under that class's id. As the test below
// shows, 3 and 1 report the caterpillar and the turret lost, 4 and 2 report them working again.
void SendPartMessage(cVehicle& vehicle, int32_t number)
{
    GetMessageManager()->Dispatch(&vehicle, int32_t(cDRVehicle::GetClassDescriptor()->GetClassId()), number, cString(),
                                  nullptr);
}
} // namespace

TEST(VehicleTracks, ALostPartShowsItsStateIconUntilItWorksAgain)
{
    cStateIconLog icons;
    // The log is installed globally by its address. The vehicles live in inner blocks, so they are
    // gone before it is taken out again at the end.
    SetActorOverlayMaker(&icons);
    {
        tLevelledVehicle v(1);
        v.vehicle.Start();
        // Drops whatever Start logged, so that the lists below hold just the answers to the
        // messages.
        icons.calls.clear();
        SendPartMessage(v.vehicle, 3);
        SendPartMessage(v.vehicle, 1);
        // A loss first removes the part's icon and then adds it, so that a loss reported twice
        // can't leave two icons.
        EXPECT_EQ(icons.calls, (std::vector<std::string>{"-CaterpillarDisabled", "+CaterpillarDisabled", "-TurretDisabled",
                                                         "+TurretDisabled"}));
        icons.calls.clear();
        SendPartMessage(v.vehicle, 4);
        SendPartMessage(v.vehicle, 2);
        EXPECT_EQ(icons.calls, (std::vector<std::string>{"-CaterpillarDisabled", "-TurretDisabled"}));
        icons.calls.clear();
        v.vehicle.SetAlive(false);
        SendPartMessage(v.vehicle, 1);
        EXPECT_TRUE(icons.calls.empty()) << "a wreck shows no lost part";
    }
    {
        // Stored with its tracks lost: the icon is there from the start.
        tLevelledVehicle stored(1);
        // Set before Start and with no message sent, so the icon can only come from Start reading
        // the receiver's state.
        dynamic_cast<cDRVehicle*>(stored.vehicle.GetDamageReceiver())->SetCaterpillarPercent(0.0f);
        icons.calls.clear();
        stored.vehicle.Start();
        EXPECT_NE(std::find(icons.calls.begin(), icons.calls.end(), "+CaterpillarDisabled"), icons.calls.end());
        EXPECT_EQ(std::find(icons.calls.begin(), icons.calls.end(), "+TurretDisabled"), icons.calls.end());
    }
    // Must come before the log goes out of scope, or the global pointer would outlive it.
    SetActorOverlayMaker(nullptr);
}
