// Mounting by the unit AI: the mount-target scores and choice, the mount order by the soldier's mount
// behaviour, the soldiers' places in a building, and the carriers' unmounter.
#include <cmath>
#include <vector>

#include "Source/Game/AI/SoldierUnitAI.h"
#include "Source/Game/AI/Unmounter.h"
#include "Source/Game/AI/tests/AITestSupport.h"
#include "Source/Game/Commands/Messages.h"
#include "Source/Game/Entities/Vehicle.h"
#include "Source/Game/Weapons/Flammability.h"
#include "Libs/Scene/TNode.h"

// One order as the unit received it.
struct tQueued
{
    int32_t message;
    // How the order joins those already given: by the command class's default, appended, or as an
    // interrupt.
    int32_t queuing;
    // Taken from mount, clear-area and unmount orders; it stays 0 for the other kinds.
    int32_t flags;
    // The entity to mount, or for a clear-area order the carrier to come back to. For the two
    // waiting messages it is the passenger who sent them, and for an unmount order it is null.
    cEntity* target;
    // Lets a test compare a whole log with a list, so an extra, missing or misplaced order fails
    // as well as a wrong one.
    bool operator==(const tQueued&) const = default;
};

// An executor that keeps, in order, what the unit is ordered, and carries out nothing.
class cOrderLogBase : public cCommandExecutorBase
{
public:
    QV_DECLARE_DESCRIPTOR(cOrderLogBase)
};

class cOrderLog : public cCommandExecutor
{
public:
    QV_DECLARE_DESCRIPTOR(cOrderLog)

    void PostCommand(tQMessageBase* command, int32_t) override
    {
        cEntity* target = nullptr;
        int32_t flags = 0;
        if (auto* mount = dynamic_cast<cCmdMount*>(command)) {
            target = mount->GetTarget().Get();
            flags = mount->GetCmdFlags();
        } else if (auto* clear = dynamic_cast<cCmdClearArea*>(command)) {
            target = clear->GetMountTarget().Get();
            flags = clear->GetCmdFlags();
        } else if (auto* wait = dynamic_cast<cCmdWaitForMe*>(command)) {
            target = wait->GetSender().Get();
        } else if (auto* dont = dynamic_cast<cCmdDontWaitForMe*>(command)) {
            target = dont->GetSender().Get();
        } else if (auto* unmount = dynamic_cast<cCmdUnmount*>(command)) {
            flags = unmount->GetCmdFlags();
        }
        // Everything needed is copied out before the command is deleted below. The order is also
        // logged before the soldier is unseated, so the log keeps the order even if unseating
        // leads to further calls.
        Orders.push_back({command->GetMessage(), command->GetStoredQueuing(), flags, target});
        // The executor owns a posted command, and nothing else here would free it.
        delete command;
        // As a unit executor may: out of the seat at once.
        if (UnmountAtOnce && Orders.back().message == kCmdUnmount)
            if (auto* soldier = dynamic_cast<cSoldier*>(GetOwner()))
                if (auto* mount = dynamic_cast<cActorEntity*>(soldier->GetMount().Get()); mount != nullptr && mount->GetMountPoint())
                    mount->GetMountPoint()->UnmountUnit(soldier, true, false);
    }

    std::vector<tQueued> Orders;
    // When set, an unmount order changes the carrier's list of mounted soldiers while the caller
    // may still be walking it.
    bool UnmountAtOnce = false;
};

QV_DEFINE_DESCRIPTOR(cOrderLogBase, cCommandExecutorBase, Creatable)
QV_DEFINE_DESCRIPTOR(cOrderLog, cCommandExecutor, Creatable)

namespace
{
// Builds soldiers, carriers and houses whose parts are just those that mounting needs, and whose
// executors log orders without carrying them out. A test sets up the seats and weights, calls the
// unit AI directly or lets time run, and then reads the orders from the log. Since nothing is
// carried out, a test that needs a soldier in or out of a seat moves him there itself.
class cMountTest : public AITest::cUnitAITest
{
protected:
    // A soldier that can be seated and that queues the orders it is given.
    cSoldierBase* MountingBase(float hp = 10.0f)
    {
        // Each call makes a new base, so soldiers of separate calls do not share an AI template
        // and can be given different weights.
        cSoldierBase* base = SoldierBase(hp);
        base->AddComponentBase(MakeManager(1.0f));
        WithAI<cSoldierAIBase>(base);
        base->AddComponentBase(new cUnitControllerBase);
        cOrderLog::GetClassDescriptor();
        auto* executor = new cOrderLogBase;
        executor->SetAbleToMount(true);
        executor->SetAbleToMountOrUnmount(true);
        base->AddComponentBase(executor);
        return base;
    }
    cVehicleBase* CarrierBase(int32_t room, float hp = 100.0f)
    {
        auto* base = new cVehicleBase;
        base->SetSectorMethod(kSectorByPosition);
        auto* receiver = new cDRVehicleBase;
        // Current and full hit points are set alike, so a carrier starts unhurt and a hit's share
        // of the whole is easy to work out.
        receiver->GetBody()->SetHP(hp);
        receiver->GetActBody()->SetHP(hp);
        base->AddComponentBase(receiver);
        auto* seats = new cMountPointBase;
        seats->SetRoom(room);
        base->AddComponentBase(seats);
        cOrderLog::GetClassDescriptor();
        base->AddComponentBase(new cOrderLogBase);
        WithAI(base);
        m_Bases.push_back(base);
        return base;
    }
    cBuildingBase* HouseBase()
    {
        auto* base = new cBuildingBase;
        base->SetSectorMethod(kSectorByPosition);
        auto* receiver = new cDRSimpleBase;
        receiver->GetBody()->SetHP(100.0f);
        receiver->GetActBody()->SetHP(100.0f);
        base->AddComponentBase(receiver);
        // Only the places the test gives it.
        auto* seats = new cMountPointBase;
        // Places are added one by one by the test, so their number and indexes are known.
        seats->SetRoom(0);
        base->AddComponentBase(seats);
        WithAI(base);
        m_Bases.push_back(base);
        return base;
    }
    static void Seat(cSoldier* soldier, cEntity* mount, int32_t index = -1)
    {
        // Sets both sides of the link by hand, the soldier's state and the mount point's record,
        // without calling MountUnit. Both are needed: the soldier must know his mount and place,
        // and the mount point must list him among its mounted. The index is not checked against
        // the room or the places, so a test may seat more soldiers than there are seats.
        soldier->GetUnitController()->SetMounted(true);
        soldier->SetMount(tObjectRef<>(mount));
        soldier->SetMountPosIndex(index);
        if (auto* actor = dynamic_cast<cActorEntity*>(mount))
            if (cMountPoint* point = actor->GetMountPoint()) {
                auto* record = new cMountPoint::cMounted;
                record->SetSoldier(soldier);
                record->SetIndex(index);
                point->InsertMounted(record, -1);
            }
    }
    static std::vector<tQueued> Queued(cEntity* entity)
    {
        // The entity must be an actor. One whose executor is not the log gives an empty list, so
        // an empty result proves that nothing was ordered only for units built with the log.
        auto* log = dynamic_cast<cOrderLog*>(dynamic_cast<cActorEntity*>(entity)->GetCommandExecutor());
        return log != nullptr ? log->Orders : std::vector<tQueued>{};
    }
    static cMountTarget* AddTarget(cUnitAIComponent* ai, cEntity* target)
    {
        auto* record = new cMountTarget;
        record->SetUnit(target);
        // The unit AI deletes the records it keeps.
        record->SetKeeper(ai);
        ai->AddMountTarget(record, -1);
        return record;
    }
    static void Weights(cSoldier* soldier, float distance, float crew, float random)
    {
        // The weights go into the template and not into the soldier, so they hold for every
        // soldier placed from the same base.
        cUnitAIBase* base = AI(soldier)->GetTemplate();
        base->SetMTSWDistance(distance);
        base->SetMTSWCrew(crew);
        base->SetMTSWRandom(random);
    }
};

TEST_F(cMountTest, TheScoreWeighsDistanceCrewAndPreference)
{
    cSoldier* soldier = Place(MountingBase(), {20.0f, 20.0f, 0.0f}, 2);
    Weights(soldier, 2.0f, 1.0f, 0.0f);
    cBuilding* house = Place<cBuilding>(HouseBase(), {20.0f, 20.0f, 0.0f}, 2);
    cVehicle* half = Place<cVehicle>(CarrierBase(2), {20.0f, 20.0f, 0.0f}, 2);
    cVehicle* full = Place<cVehicle>(CarrierBase(2), {20.0f, 20.0f, 0.0f}, 2);
    cVehicle* far = Place<cVehicle>(CarrierBase(0), {40.0f, 20.0f, 0.0f}, 2);
    // One of two seats is taken in the first vehicle and both in the second. The half-full one
    // gains nothing from the crew term and the full one gains the whole weight of 1.
    Seat(Place(MountingBase(), {20.0f, 20.0f, 0.0f}, 2), half, 0);
    Seat(Place(MountingBase(), {20.0f, 20.0f, 0.0f}, 2), full, 0);
    Seat(Place(MountingBase(), {20.0f, 20.0f, 0.0f}, 2), full, 1);
    struct Case
    {
        cEntity* target;
        float score;
    };
    // W = 2 + 1 + 1 + 1; the distance term at 20 is a half; a room of 0 has no crew term.
    const Case kCases[] = {{house, (2.0f - 0.1f) / 5.0f}, {half, 2.0f / 5.0f}, {full, 3.0f / 5.0f}, {far, 1.0f / 5.0f}};
    for (const Case& c : kCases) {
        cMountTarget record;
        record.SetUnit(c.target);
        AI(soldier)->ScoreMountTarget(&record);
        EXPECT_FLOAT_EQ(record.GetScore(), c.score) << c.target->GetName().GetText();
    }
    // "Attack" adds the target's power through 1 - 1 / (p + 1).
    cVehicleBase* armedBase = CarrierBase(2);
    armedBase->AddComponentBase(MakeManager(1.0f));
    cVehicle* armed = Place<cVehicle>(armedBase, {20.0f, 20.0f, 0.0f}, 2);
    const float power = AI(armed)->GetPower();
    // With a power of 0 the term 1 - 1 / (0 + 1) would be 0, and the check below could not tell
    // the preference from none.
    ASSERT_GT(power, 0.0f);
    soldier->SetMountTargetPreference(1);
    cMountTarget record;
    record.SetUnit(armed);
    AI(soldier)->ScoreMountTarget(&record);
    EXPECT_FLOAT_EQ(record.GetScore(), (2.0f + 1.0f - 1.0f / (power + 1.0f)) / 5.0f);
    // No weights and no preference: W is 2 and the score 0.
    soldier->SetMountTargetPreference(0);
    Weights(soldier, 0.0f, 0.0f, 0.0f);
    AI(soldier)->ScoreMountTarget(&record);
    // The two constant ones keep the divisor at 2 when all weights are 0, so the score is 0 / 2
    // and never a division by zero.
    EXPECT_EQ(record.GetScore(), 0.0f);
}

TEST_F(cMountTest, TheFirstBestAboveZeroIsChosenAndMountedByTheBehaviour)
{
    cSoldier* soldier = Place(MountingBase(), {20.0f, 20.0f, 0.0f}, 2);
    cUnitAIComponent* ai = AI(soldier);
    Weights(soldier, 2.0f, 1.0f, 0.0f);
    // The two vehicles stand 10 to either side of the soldier and are alike, so they score the
    // same and only the order of the records decides.
    cVehicle* first = Place<cVehicle>(CarrierBase(2), {30.0f, 20.0f, 0.0f}, 2);
    cVehicle* same = Place<cVehicle>(CarrierBase(2), {10.0f, 20.0f, 0.0f}, 2);
    AddTarget(ai, first);
    AddTarget(ai, same);
    ai->ChooseBestMountTarget(0.0f);
    EXPECT_EQ(ai->GetBestMountTargetRef().Get(), first);

    // Nothing scores above 0: no target and no order.
    Weights(soldier, -1.0f, 0.0f, 0.0f);
    // A negative distance weight puts both scores below 0. The earlier choice must be cleared and
    // not kept, or the soldier would go on to a target he no longer wants.
    ai->ChooseBestMountTarget(0.0f);
    EXPECT_EQ(ai->GetBestMountTargetRef().Get(), nullptr);
    // Behaviour 6 mounts whenever there is a target, so the refusal can only come from the missing
    // one.
    EXPECT_FALSE(ai->AutoMount(6));
    EXPECT_TRUE(Queued(soldier).empty());

    Weights(soldier, 2.0f, 1.0f, 0.0f);
    ai->ChooseBestMountTarget(0.0f);
    struct Case
    {
        int32_t behavior;
        bool mounts;
    };
    // Without enemies, with no power on either side and unhurt: only "At Will".
    const Case kCases[] = {{0, false}, {1, false}, {2, false}, {3, false}, {4, false}, {5, false}, {6, true}};
    for (const Case& c : kCases)
        EXPECT_EQ(ai->AutoMount(c.behavior), c.mounts) << c.behavior;
    // All seven behaviours ran against one log, so a single entry shows that the six refusals
    // posted nothing.
    EXPECT_EQ(Queued(soldier), (std::vector<tQueued>{{kCmdMount, kQueuingClassDefault, 0, first}}));
    // "When Outnumbered" as soon as the enemy has any power.
    ai->SetEnemyPower(0.5f);
    // Own power is 0 here, so 0.5 on the enemy's side is already more.
    EXPECT_TRUE(ai->AutoMount(4));
    // The soldier's own behaviour when 0 is asked.
    soldier->SetMountBehavior(1);
    // The target and the enemy's power are still there; passing 0 falls back to behaviour 1, which
    // refuses.
    EXPECT_FALSE(ai->AutoMount(0));
}

TEST_F(cMountTest, AnInjuredSoldierMountsOnlyBelowTheLimit)
{
    cSoldier* soldier = Place(MountingBase(10.0f), {20.0f, 20.0f, 0.0f}, 2);
    cUnitAIComponent* ai = AI(soldier);
    // The limit is a share of the full hit points, 10 here, so it lies at 5.
    ai->GetTemplate()->SetAutoMountDamageLimit(0.5f);
    cVehicle* truck = Place<cVehicle>(CarrierBase(2), {22.0f, 20.0f, 0.0f}, 2);
    // Set directly, so the test does not depend on the scoring.
    ai->SetBestMountTarget(truck);
    soldier->SetMountBehavior(5);
    soldier->GetDamageReceiver()->GetBody()->SetHP(5.0f);
    // 5.0 of 10 is exactly the limit of 0.5 and does not count as injured; 4.9 of 10 is 0.49 and
    // does.
    EXPECT_FALSE(ai->AutoMount(0));
    soldier->GetDamageReceiver()->GetBody()->SetHP(4.9f);
    EXPECT_TRUE(ai->AutoMount(0));
}

TEST_F(cMountTest, AHumanPlayersSoldierNeverChoosesNorMounts)
{
    // The test rests on the fixture's player team, so a change there fails here and not in a
    // puzzling way below.
    ASSERT_EQ(m_World->GetPlayerTeam(), 1);
    cSoldier* soldier = Place(MountingBase(), {20.0f, 20.0f, 0.0f}, 1);
    cUnitAIComponent* ai = AI(soldier);
    cVehicle* truck = Place<cVehicle>(CarrierBase(2), {22.0f, 20.0f, 0.0f}, 1);
    AddTarget(ai, truck);
    ai->ChooseBestMountTarget(0.0f);
    EXPECT_EQ(ai->GetBestMountTargetRef().Get(), nullptr);
    // Forces a target on the soldier to show that mounting has its own check for human players and
    // does not merely lack a target.
    ai->SetBestMountTarget(truck);
    EXPECT_FALSE(ai->AutoMount(6));
    EXPECT_TRUE(Queued(soldier).empty());
}

// ---- Places in a building

// Each place's score, for every weapon alike.
std::vector<float> g_PlaceScores;

float ScorePlace(cUAIWeapon&, cMountPoint&, int32_t index)
{
    // The cast turns a negative index into a very large one, so a single comparison covers both
    // ends of the list.
    return size_t(index) < g_PlaceScores.size() ? g_PlaceScores[size_t(index)] : 0.0f;
}

class cPlacesTest : public cMountTest
{
protected:
    void SetUp() override
    {
        cMountTest::SetUp();
        // The scoring function is global to the program, so the teardown must take it out again or
        // later tests would be scored by it.
        SetMountPositionScore(&ScorePlace);
        m_House = Place<cBuilding>(HouseBase(), {50.0f, 50.0f, 0.0f}, 2);
        m_Seats = m_House->GetMountPoint();
        for (int32_t i = 0; i < 3; ++i) {
            auto* seat = new cMountPosition;
            seat->SetActive(true);
            // Only the first node is bound. A place needs that one to be rated at all; the second
            // may be missing.
            seat->BindNodes(tRefPtr<cTNode>(new cTNode()), tRefPtr<cTNode>());
            m_Seats->InsertMountPosition(seat, -1);
        }
        // Place 1 stays empty between the two soldiers, so a test has both a free place and a held
        // one to choose from.
        m_A = Inside(0);
        m_B = Inside(2);
    }
    void TearDown() override
    {
        SetMountPositionScore(nullptr);
        g_PlaceScores.clear();
        cMountTest::TearDown();
    }
    cSoldier* Inside(int32_t place)
    {
        cSoldier* soldier = Place(MountingBase(), {50.0f, 50.0f, 0.0f}, 2);
        Seat(soldier, m_House, place);
        auto* ai = dynamic_cast<cSoldierAI*>(AI(soldier));
        // Sizes the list of scores to the building's places, so it has to come after the soldier
        // is seated there.
        ai->RebuildMountPosScores();
        ai->GetWeaponAI(0)->AddFlagBits(kUAIWeaponBest);
        return soldier;
    }
    static cSoldierAI* SoldierAI(cSoldier* soldier) { return dynamic_cast<cSoldierAI*>(AI(soldier)); }

    cBuilding* m_House = nullptr;
    cMountPoint* m_Seats = nullptr;
    cSoldier* m_A = nullptr;
    cSoldier* m_B = nullptr;
};

TEST_F(cPlacesTest, TheBestPlaceWinsByMoreThanTheHoldersOwnScoreAndTiesKeepTheLowerIndex)
{
    cSoldierAI* a = SoldierAI(m_A);
    ASSERT_EQ(a->GetMountPosScoreCount(), 3);
    // Everything 0: nothing changes.
    a->SetBestMountPosIndex(-1);
    // All places rate 0, and a place must rate above 0 to be chosen, so the index stays at -1.
    a->ChooseBestMountPosition();
    EXPECT_EQ(a->GetBestMountPosIndex(), -1);

    g_PlaceScores = {0.2f, 0.5f, 0.5f};
    SoldierAI(m_B)->GetMountPosScoreAt(2)->SetValue(0.4f);
    a->ChooseBestMountPosition();
    // The soldier's own place gives 0.2 and the free place 1 gives 0.5. Place 2 also has 0.5,
    // above its holder's 0.4, but it does not beat the lower index.
    EXPECT_EQ(a->GetBestMountPosIndex(), 1);
    EXPECT_FLOAT_EQ(a->GetMountPosScoreAt(1)->GetValue(), 0.5f);
    // A holder who rates his own place as high keeps it from the others.
    SoldierAI(m_B)->GetMountPosScoreAt(2)->SetValue(0.5f);
    // The scores are 0.5 against 0.5, and a held place is open to another soldier only if he rates
    // it strictly higher.
    EXPECT_EQ(a->RateMountPosition(m_Seats, 2), 0.0f);
    // Inactive, or without a node: 0.
    m_Seats->GetMountPosition(1)->SetActive(false);
    EXPECT_EQ(a->RateMountPosition(m_Seats, 1), 0.0f);
    // The node is taken away before the place is made active again, so this second 0 comes from
    // the missing node alone.
    m_Seats->GetMountPosition(1)->BindNodes(tRefPtr<cTNode>(), tRefPtr<cTNode>());
    m_Seats->GetMountPosition(1)->SetActive(true);
    EXPECT_EQ(a->RateMountPosition(m_Seats, 1), 0.0f);
    // Out of the list: 0, never a read past it.
    EXPECT_EQ(a->RateMountPosition(m_Seats, 3), 0.0f);
    EXPECT_EQ(a->RateMountPosition(m_Seats, -1), 0.0f);
    // A holder whose scores were never sized has no score to compete with.
    cSoldierAI* b = SoldierAI(m_B);
    while (b->GetMountPosScoreCount() > 0)
        b->RemoveMountPosScore(0);
    // The holder is still in place 2, but with an empty list he has nothing to set against the
    // 0.5.
    EXPECT_FLOAT_EQ(a->RateMountPosition(m_Seats, 2), 0.5f);
    // Nor are more places than scores stored past the list.
    while (a->GetMountPosScoreCount() > 1)
        a->RemoveMountPosScore(a->GetMountPosScoreCount() - 1);
    // The building has three places and the list now one score. Choosing must neither write past
    // that one nor lengthen the list.
    a->ChooseBestMountPosition();
    EXPECT_EQ(a->GetMountPosScoreCount(), 1);
}

TEST_F(cPlacesTest, SwitchingIntoAHeldPlaceSwapsTheTwoSoldiers)
{
    cSoldierAI* a = SoldierAI(m_A);
    cSoldierAI* b = SoldierAI(m_B);
    g_PlaceScores = {0.2f, 0.0f, 0.5f};
    // Gives the other soldier a wish of his own, so that the check below sees it cleared by the
    // swap.
    b->SetBestMountPosIndex(1);
    a->ChooseBestMountPosition();
    ASSERT_EQ(a->GetBestMountPosIndex(), 2);
    // The actions' bit 12 asks for the switch and reports it done.
    constexpr int32_t kSwitchAction = 1 << 12;
    EXPECT_EQ(a->ExecuteActions(cFlags(kSwitchAction), cFlags(0)).GetFlags() & kSwitchAction, kSwitchAction);
    EXPECT_EQ(m_A->GetMountPosIndex(), 2);
    EXPECT_EQ(m_B->GetMountPosIndex(), 0);
    EXPECT_EQ(b->GetBestMountPosIndex(), -1);
    // The swap leaves both soldiers listed; neither is dropped or entered twice.
    EXPECT_EQ(m_Seats->GetMountedCount(), 2);
    // Now in the best place: its own place scores as high, so no move is asked.
    EXPECT_FALSE(a->TrySwitchMountPosition());
    a->SetBestMountPosIndex(-1);
    // Place 2 still scores highest, but it is now his own, so the index stays at -1, which stands
    // for no move wanted.
    a->ChooseBestMountPosition();
    EXPECT_EQ(a->GetBestMountPosIndex(), -1);
}

TEST_F(cPlacesTest, MountingAVehicleStopsTheSoldiersAIAndLeavingStartsItAgain)
{
    cSoldier* soldier = Place(MountingBase(), {20.0f, 20.0f, 0.0f}, 2);
    cSoldierAI* ai = SoldierAI(soldier);
    // The soldiers' template runs at the soldiers' rates.
    EXPECT_EQ(ai->GetTemplate()->GetRefreshFrequency(), 2.5f);
    EXPECT_EQ(ai->GetTemplate()->GetRefreshCloseUnitsFrequency(), 0.7f);
    EXPECT_EQ(ai->GetTemplate()->GetUpdateRFFrequency(), 5.0f);
    ASSERT_TRUE(ai->IsRunning());
    cVehicle* truck = Place<cVehicle>(CarrierBase(2), {20.0f, 20.0f, 0.0f}, 2);
    auto* seat = new cMountPosition;
    seat->SetActive(true);
    truck->GetMountPoint()->InsertMountPosition(seat, -1);
    soldier->GetUnitController()->SetMounted(true);
    // The seat just added is the last one, so its index is taken from the count and does not
    // assume that the vehicle had none before.
    truck->GetMountPoint()->MountUnit(soldier, truck->GetMountPoint()->GetMountPositionCount() - 1, false);
    ASSERT_EQ(soldier->GetMount().Get(), truck);
    EXPECT_FALSE(ai->IsRunning());
    // The scores are resized to the new mount on entering, even though the AI has stopped.
    EXPECT_EQ(ai->GetMountPosScoreCount(), truck->GetMountPoint()->GetMountPositionCount());
    ai->RegisterTimers();
    GetTimeManager()->FindOrCreateDomain(kGameLogicDomain);
    // In a vehicle nothing is rescored.
    g_PlaceScores = {1.0f, 1.0f, 1.0f};
    // Each place would score 1.0 if it were rated, so an index still at -1 shows that the scoring
    // is skipped.
    ai->ChooseBestMountPosition();
    EXPECT_EQ(ai->GetBestMountPosIndex(), -1);
    // A value other than -1, so that the reset on leaving can be seen.
    ai->SetBestMountPosIndex(0);
    soldier->GetUnitController()->SetMounted(false);
    truck->GetMountPoint()->UnmountUnit(soldier, false, false);
    EXPECT_TRUE(ai->IsRunning());
    EXPECT_EQ(ai->GetBestMountPosIndex(), -1);
}

// ---- The unmounter

class cUnmounterTest : public cMountTest
{
protected:
    cVehicle* Carrier(int32_t team = 2)
    {
        cVehicleBase* base = CarrierBase(2);
        // Needed by the tests that set the carrier on fire.
        base->AddComponentBase(new cFlammabilityBase);
        cVehicle* carrier = Place<cVehicle>(base, {60.0f, 60.0f, 0.0f}, team);
        for (int32_t i = 0; i < 2; ++i) {
            auto* seat = new cMountPosition;
            seat->SetActive(true);
            carrier->GetMountPoint()->InsertMountPosition(seat, -1);
        }
        return carrier;
    }
    static cUAIUnmounter* UnmounterOf(cEntity* carrier) { return AI(carrier)->GetUnmounterObject(); }
    // A carrier of team 2 with a passenger of its team in each of its two seats.
    cVehicle* CarrierOfTwo(cSoldier*& first, cSoldier*& second)
    {
        cVehicle* carrier = Carrier();
        first = Place(MountingBase(), {60.0f, 60.0f, 0.0f}, 2);
        second = Place(MountingBase(), {60.0f, 60.0f, 0.0f}, 2);
        Seat(first, carrier, 0);
        Seat(second, carrier, 1);
        return carrier;
    }
    static void Hit(cVehicle* carrier, float hpAfter)
    {
        const int32_t damage = int32_t(cDRSimple::GetClassDescriptor()->GetClassId());
        tMessageParameter<float> nothing(0.0f);
        GetMessageManager()->Dispatch(carrier, damage, kDRSimpleHit, cString(), &nothing);
        // The hit points must change between the two messages. On the first the unmounter notes
        // what the carrier had; on the second it compares that with what is left. Set earlier or
        // later, the loss would come out as nothing.
        carrier->GetDamageReceiver()->GetBody()->SetHP(hpAfter);
        GetMessageManager()->Dispatch(carrier, damage, kDRSimpleHitDelivered, cString(), &nothing);
    }
};

TEST_F(cUnmounterTest, ACarrierWithSeatsHasOneAndAHitOfMoreThanTheLimitIsCritical)
{
    cVehicle* carrier = Carrier();
    cUAIUnmounter* unmounter = UnmounterOf(carrier);
    ASSERT_NE(unmounter, nullptr);
    EXPECT_EQ(unmounter->GetOwner(), AI(carrier));
    EXPECT_EQ(unmounter->GetMountPointObject(), carrier->GetMountPoint());
    // A soldier has no seats to empty, so his AI gets no unmounter.
    EXPECT_EQ(AI(Place(MountingBase(), {10.0f, 10.0f, 0.0f}, 2))->GetUnmounterObject(), nullptr);
    EXPECT_EQ(GetDefaultUnmounterSettings()->GetCriticalHit(), 0.7f);
    // Exactly 70 of 100 hit points: not critical.
    Hit(carrier, 30.0f);
    EXPECT_EQ(unmounter->GetOldHP(), 100.0f);
    EXPECT_EQ(unmounter->GetUnmountMode(), 0);
    // Filled up again so that the next loss is measured from 100: down to 29 is 0.71 of the whole,
    // just above the limit of 0.7.
    carrier->GetDamageReceiver()->GetBody()->SetHP(100.0f);
    Hit(carrier, 29.0f);
    EXPECT_EQ(unmounter->GetUnmountMode(), kUnmountCritical);
}

TEST_F(cUnmounterTest, NeverAndHumanCarriersKeepTheirPassengersAndABurningOneLosesThem)
{
    struct Case
    {
        int32_t team;
        int32_t unmountBehavior;
        int32_t mode;
    };
    // Behaviour 1 is the one that never unmounts, and team 1 is the human player's. Either is
    // enough to keep the mode at 0.
    const Case kCases[] = {{2, 0, kUnmountCritical}, {2, 2, kUnmountCritical}, {2, 1, 0}, {1, 0, 0}};
    for (const Case& c : kCases) {
        // Names the failing case by a number: 21 is team 2 with behaviour 1.
        SCOPED_TRACE(c.team * 10 + c.unmountBehavior);
        cVehicle* carrier = Carrier(c.team);
        carrier->SetUnmountBehavior(c.unmountBehavior);
        cUAIUnmounter* unmounter = UnmounterOf(carrier);
        carrier->GetFlammability()->SetState(1);
        unmounter->Evaluate(0.0f);
        Hit(carrier, 1.0f);
        // Fire, a loss of 99 of 100 hit points and a turret at 0 percent now all bear on the
        // carrier, so a mode still at 0 means that none of them got through.
        carrier->GetVehicleDamageReceiver()->SetTurretPercent(0.0f);
        unmounter->Evaluate(0.0f);
        EXPECT_EQ(unmounter->GetUnmountMode(), c.mode);
    }
}

TEST_F(cUnmounterTest, AThreatSendsThePassengersOutToClearTheAreaAndComeBack)
{
    cSoldier* first = nullptr;
    cSoldier* second = nullptr;
    cVehicle* carrier = CarrierOfTwo(first, second);
    cUAIUnmounter* unmounter = UnmounterOf(carrier);
    unmounter->Update();
    EXPECT_TRUE(Queued(carrier).empty()) << "mode 0 orders nothing";
    unmounter->SetUnmountMode(1);
    unmounter->Update();
    // The update uses the mode up, so the next one does not send the passengers out again.
    EXPECT_EQ(unmounter->GetUnmountMode(), 0);
    // The carrier is told to wait once for each passenger, in seat order, and as an interrupt so
    // that it does not drive on first.
    EXPECT_EQ(Queued(carrier), (std::vector<tQueued>{{kCmdWaitForMe, kQueuingInterrupt, 0, first},
                                                    {kCmdWaitForMe, kQueuingInterrupt, 0, second}}));
    // The clearing and the return are appended, so they follow the unmounting and do not replace
    // it.
    for (cSoldier* passenger : {first, second})
        EXPECT_EQ(Queued(passenger), (std::vector<tQueued>{{kCmdUnmount, kQueuingClassDefault, 0, nullptr},
                                                          {kCmdClearArea, kQueuingAppend, 0, carrier},
                                                          {kCmdMount, kQueuingAppend, 0, carrier}}));
    // Modes 2 and 3 clear with flags 1 and 3.
    for (const auto& [mode, flags] : {std::pair{2, 1}, std::pair{3, 3}}) {
        unmounter->SetUnmountMode(mode);
        unmounter->Update();
        // The log keeps growing over the cycles, so the latest orders are read from its end: the
        // last is the return to the carrier, the one before it the clearing.
        EXPECT_EQ(Queued(first).back().flags, 0);
        EXPECT_EQ(Queued(first)[Queued(first).size() - 2].flags, flags);
    }
}

TEST_F(cUnmounterTest, APassengersDeathIsToldOnceHoweverManyCyclesRan)
{
    cSoldier* first = nullptr;
    cSoldier* second = nullptr;
    cVehicle* carrier = CarrierOfTwo(first, second);
    cUAIUnmounter* unmounter = UnmounterOf(carrier);
    // The passengers never really leave, so each cycle meets the same two again. Listening anew
    // for their deaths each time must not add up, or the carrier would be told three times.
    for (int32_t cycle = 0; cycle < 3; ++cycle) {
        unmounter->SetUnmountMode(1);
        unmounter->Update();
    }
    const auto toldOf = [carrier](cEntity* passenger) {
        int32_t n = 0;
        for (const tQueued& queued : Queued(carrier))
            n += queued.message == kCmdDontWaitForMe && queued.target == passenger ? 1 : 0;
        return n;
    };
    const int32_t death = int32_t(cDRSimple::GetClassDescriptor()->GetClassId());
    tMessageParameter<cEntity*> nobody(nullptr);
    // The soldier is marked dead before the message goes out, so whoever hears it finds him
    // already dead.
    first->SetAlive(false);
    GetMessageManager()->Dispatch(first, death, kDRSimpleDeath, cString(), &nobody);
    EXPECT_EQ(toldOf(first), 1);
}

TEST_F(cUnmounterTest, ALostCarrierIsLeftForGoodAndAPassengersDeathIsToldOnlyToALivingCarrier)
{
    cVehicle* carrier = Carrier();
    cSoldier* first = Place(MountingBase(), {60.0f, 60.0f, 0.0f}, 2);
    cSoldier* dead = Place(MountingBase(), {60.0f, 60.0f, 0.0f}, 2);
    Seat(first, carrier, 0);
    Seat(dead, carrier, 1);
    // He is dead but still listed in his seat, so the walk meets him and must pass over him
    // without an order.
    dead->SetAlive(false);
    cUAIUnmounter* unmounter = UnmounterOf(carrier);
    unmounter->SetUnmountMode(kUnmountCritical);
    unmounter->Update();
    // A lost carrier is not asked to wait, as nobody is coming back to it.
    EXPECT_TRUE(Queued(carrier).empty());
    // In the critical mode the passenger is only ordered out, with no clearing and no return.
    EXPECT_EQ(Queued(first), (std::vector<tQueued>{{kCmdUnmount, kQueuingClassDefault, 0, nullptr}}));
    EXPECT_TRUE(Queued(dead).empty());
    // The carrier is entered among the targets this soldier may not choose, which keeps him from
    // boarding it again.
    ASSERT_EQ(AI(first)->GetDisabledMountTargetCount(), 1);
    EXPECT_EQ(AI(first)->GetDisabledMountTargetRefAt(0).Get(), carrier);
    // The walk listens for every passenger's death.
    const int32_t death = int32_t(cDRSimple::GetClassDescriptor()->GetClassId());
    tMessageParameter<cEntity*> nobody(nullptr);
    first->SetAlive(false);
    GetMessageManager()->Dispatch(first, death, kDRSimpleDeath, cString(), &nobody);
    EXPECT_EQ(Queued(carrier), (std::vector<tQueued>{{kCmdDontWaitForMe, kQueuingInterrupt, 0, first}}));
    // A carrier dying with its passengers is told nothing.
    carrier->SetAlive(false);
    // The message comes from the passenger who was dead before the walk, so it also shows that he
    // was listened to. The carrier's log stays at one entry because the carrier itself is no
    // longer alive.
    GetMessageManager()->Dispatch(dead, death, kDRSimpleDeath, cString(), &nobody);
    EXPECT_EQ(Queued(carrier).size(), 1u);
}

// The executors' requests for the units' actions (mounting, the carrier's unmounter) are made here; the log
// executor's mount and unmount orders are carried out by seating and unseating.
TEST_F(cUnmounterTest, ComputerSoldiersBoardOnSeeingTheEnemyAndLeaveABurningVehicleForGood)
{
    cVehicle* truck = Carrier();
    cSoldier* soldier = Place(MountingBase(), {56.0f, 60.0f, 0.0f}, 2);
    soldier->SetMountBehavior(2);
    cSoldier* enemy = Place(AISoldierBase(10.0f), {56.0f, 90.0f, 0.0f}, 3);
    cUnitAIComponent* ai = AI(soldier);
    // Time has to pass for the AI's own timers to find the truck and choose it; no choice is
    // called for directly.
    Run(2.0f);
    EXPECT_EQ(ai->GetEnemyCount(), 0);
    EXPECT_EQ(ai->GetBestMountTargetRef().Get(), truck);
    constexpr int32_t kMountAction = 16;
    constexpr int32_t kUnmounterAction = 256;
    // The best target is already known, so what holds him back is behaviour 2, which waits for an
    // enemy.
    EXPECT_EQ(ai->ExecuteActions(cFlags(kMountAction), cFlags(0)).GetFlags(), 0) << "no enemy seen yet";

    // The enemy stands 30 away and is marked as detected by hand, so the test does not hang on the
    // rules of sight.
    Detect(enemy, true);
    Run(2.0f);
    ASSERT_GT(ai->GetEnemyCount(), 0);
    ASSERT_EQ(ai->ExecuteActions(cFlags(kMountAction), cFlags(0)).GetFlags(), kMountAction);
    ASSERT_EQ(Queued(soldier).back(), (tQueued{kCmdMount, kQueuingClassDefault, 0, truck}));
    // The mount order was only logged, so the boarding is carried out here. Place -1 leaves the
    // choice of seat to the mount point.
    soldier->GetUnitController()->SetMounted(true);
    truck->GetMountPoint()->MountUnit(soldier, -1, false);
    ASSERT_EQ(soldier->GetMount().Get(), truck);
    EXPECT_FALSE(ai->IsRunning()) << "a soldier in a vehicle does not think";

    truck->GetFlammability()->SetState(1);
    // The truck's own AI has to notice the fire during this second; the test calls no evaluation
    // itself.
    Run(1.0f);
    cUAIUnmounter* unmounter = UnmounterOf(truck);
    ASSERT_EQ(unmounter->GetUnmountMode(), kUnmountCritical);
    AI(truck)->ExecuteActions(cFlags(kUnmounterAction), cFlags(0));
    // The action ran the unmounter's update, which used the mode up.
    EXPECT_EQ(unmounter->GetUnmountMode(), 0);
    ASSERT_EQ(Queued(soldier).back(), (tQueued{kCmdUnmount, kQueuingClassDefault, 0, nullptr}));
    soldier->GetUnitController()->SetMounted(false);
    truck->GetMountPoint()->UnmountUnit(soldier, false, false);
    EXPECT_TRUE(ai->IsRunning());
    // The burnt-out truck is never chosen again.
    Run(2.0f);
    // The AI runs again and the truck stands as near as before, but it is now among his disabled
    // targets and there is no other vehicle.
    EXPECT_EQ(ai->GetBestMountTargetRef().Get(), nullptr);
    EXPECT_EQ(ai->ExecuteActions(cFlags(kMountAction), cFlags(0)).GetFlags(), 0);
}

TEST_F(cUnmounterTest, EachPassengerIsOrderedOutOnceWhenTheOrderTakesHimOutAtOnce)
{
    cVehicle* carrier = Carrier();
    std::vector<cSoldier*> passengers;
    // One passenger more than the carrier has seats. Three make a walk that skips or repeats an
    // entry show up when the list shrinks under it.
    for (int32_t i = 0; i < 3; ++i) {
        cSoldier* passenger = Place(MountingBase(), {60.0f, 60.0f, 0.0f}, 2);
        Seat(passenger, carrier, i);
        dynamic_cast<cOrderLog*>(passenger->GetCommandExecutor())->UnmountAtOnce = true;
        passengers.push_back(passenger);
    }
    UnmounterOf(carrier)->SetUnmountMode(1);
    UnmounterOf(carrier)->Update();
    // All three were ordered out. A walk by index over the shrinking list would have passed over
    // the second and left him seated.
    EXPECT_EQ(carrier->GetMountPoint()->GetMountedCount(), 0);
    for (cSoldier* passenger : passengers) {
        int32_t unmounts = 0;
        for (const tQueued& order : Queued(passenger))
            unmounts += order.message == kCmdUnmount ? 1 : 0;
        EXPECT_EQ(unmounts, 1);
    }
    // One waiting message for each passenger, so none was handled twice on the carrier's side
    // either.
    EXPECT_EQ(Queued(carrier).size(), 3u);
}
} // namespace
