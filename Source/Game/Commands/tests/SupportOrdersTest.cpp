// The orders that controllers carry out through the unit executor: digging in and out with the dug-in
// attack and stop, healing and repairing, and the behaviour, movement-style and weapon-mode orders.
#include <gtest/gtest.h>

#include "Libs/Engine/Entities/EntityBase.h"
#include "Source/Game/Commands/StateHandlerTable.h"
#include "Source/Game/Controllers/DiginController.h"
#include "Source/Game/Controllers/HealRepairControllers.h"
#include "Source/Game/Controllers/TowingControllers.h"
#include "UnitStandIns.h"

using namespace UnitStandIns;

namespace
{
// Drives one unit executor through digging, healing, repairing, behaviour and towing orders, and
// checks the state it ends in, the target its controller holds and what the recording unit and
// owner were told. The fixture equips the entity with a template whose components become the
// controllers. A test then either posts a heap-allocated order, which runs at once, or hands a
// stack order straight to the current state's handler and reads the answer. A new state announced
// by an answer stays pending until the executor changes state, so those tests look at the coming
// state instead of the current one.
class SupportOrders : public cUnitExecutorTest
{
protected:
    void SetUp() override
    {
        cUnitExecutorTest::SetUp();
        for (auto set : {&cCommandExecutorBase::SetAbleToDigin, &cCommandExecutorBase::SetAbleToHeal,
                         &cCommandExecutorBase::SetAbleToRepair, &cCommandExecutorBase::SetAbleToUmbrella})
            (m_Base.*set)(true);
        Equip(true, false, false);
    }
    void TearDown() override
    {
        // The entity has to let go of its template before the templates are deleted. The list may
        // hold several, because each call of Equip makes a new one and leaves the earlier ones for
        // this loop.
        m_Entity.SetEntityBase(nullptr);
        for (cEntityBase* base : m_EntityBases)
            base->Delete();
        cUnitExecutorTest::TearDown();
    }
    // Gives the unit a template with the controllers chosen, and their components.
    void Equip(bool digin, bool healer, bool repairer)
    {
        // Each call builds a whole new template instead of adding to the current one, so a
        // controller that is not asked for again is gone afterwards.
        auto* base = new cEntityBase;
        m_EntityBases.push_back(base);
        if (digin)
        {
            auto* digBase = new cDiginControllerBase;
            // The two times differ so that a test can tell which one reached the state: 1.5 for
            // digging in, 2.5 for digging out.
            digBase->SetDiginTime(1.5f);
            digBase->SetDigoutTime(2.5f);
            base->AddComponentBase(digBase);
        }
        if (healer)
            base->AddComponentBase(new cHealControllerBase);
        if (repairer)
            base->AddComponentBase(new cRepairControllerBase);
        m_Entity.SetEntityBase(base);
        // Looked up again because the controllers come with the template just set; a controller
        // pointer that a test took before calling Equip must not be used after it.
        m_Digin = m_Entity.GetComponent<cDiginController>();
        m_Healer = m_Entity.GetComponent<cHealController>();
        m_Repairer = m_Entity.GetComponent<cRepairController>();
    }
    // Makes an order on the heap for Order(), which hands it to the executor; no test deletes an
    // order it has posted. Orders meant for Answer() live on the stack instead.
    template <typename TCommand>
    TCommand* Command(int32_t flags = 0)
    {
        auto* command = new TCommand;
        command->SetCmdFlags(flags);
        return command;
    }
    // Counts the stop orders waiting in the executor's queue. An order given through Answer()
    // bypasses the queue, so a stop found here was posted by the handler itself.
    int32_t Stops()
    {
        int32_t stops = 0;
        for (int32_t i = 0; i < Queue(); ++i)
            stops += m_Executor.Get()->GetQueuedAt(i)->GetMessage() == kCmdStop ? 1 : 0;
        return stops;
    }
    int32_t Queue() const { return m_Executor.Get()->GetQueueCount(); }
    // Replaces the template: digging is kept, but a repair controller added earlier is dropped.
    // AddRepairer does the same to the heal controller.
    void AddHealer() { Equip(true, true, false); }
    void AddRepairer() { Equip(true, false, true); }

    // Owns every template made during a test, including those already replaced, until TearDown.
    std::vector<cEntityBase*> m_EntityBases;
    cDiginController* m_Digin = nullptr;
    cHealController* m_Healer = nullptr;
    cRepairController* m_Repairer = nullptr;
    cEntity m_Patient, m_Other;
};
} // namespace

TEST_F(SupportOrders, DiginDigsInAStandingUnitForTheTemplatesTimeOrAtOnce)
{
    Order(Command<cCmdDigin>());
    EXPECT_EQ(StateNumber(), 14);
    // The state carries the template's 1.5, so the time was read from the controller and not from
    // a default.
    EXPECT_FLOAT_EQ(dynamic_cast<cSTATE_DigingIn*>(Executor()->GetState())->GetRemainingTime(), 1.5f);

    // Back to standing by, so that the second order starts from the same state as the first. With
    // flag 1 the unit skips state 14 and is dug in immediately.
    Executor()->SetState_(new cSTATE_StandBy);
    Order(Command<cCmdDigin>(1));
    EXPECT_EQ(StateNumber(), 15);
}

TEST_F(SupportOrders, DiginToAMovingUnitPostsOneStopAndNoneWhileItStops)
{
    m_Unit.movementState = 3;
    cCmdDigin digin;
    // The order counts as taken although the unit is not digging yet: the handler first posts a
    // stop to bring the unit to rest.
    EXPECT_EQ(Answer(digin), kResultTaken);
    EXPECT_EQ(Stops(), 1);

    // While the unit is already stopping, the same order must not pile up further stops. The queue
    // still holds the first one, so its length is compared with the value before the call and not
    // with zero.
    Executor()->SetState_(new cSTATE_Stopping);
    const int32_t queued = Queue();
    EXPECT_EQ(Answer(digin), kResultTaken);
    EXPECT_EQ(Queue(), queued);
    EXPECT_EQ(StateNumber(), 30);
}

TEST_F(SupportOrders, DiginIsRefusedWithoutTheControllerOrWhileDigging)
{
    // A controller that is already digging makes the handler finish the order without a change of
    // state, although the executor itself still stands by.
    m_Digin->SetDiginState(kDiginDigging);
    cCmdDigin digin;
    EXPECT_EQ(Answer(digin), kResultDone);
    EXPECT_EQ(StateNumber(), 0);

    Equip(false, false, false);
    EXPECT_EQ(Answer(digin), kResultDone);
    EXPECT_EQ(StateNumber(), 0);
}

TEST_F(SupportOrders, DigoutIsHandledOnlyWhileDugInOrAttackingFromThere)
{
    struct Case
    {
        int32_t state;
        int32_t answer;
    };
    // Digging out starts from 15 and 17, the two states in which the unit sits in its position. In
    // 14 it is still going in and in 16 it is already coming out, so the order is finished without
    // effect.
    const Case cases[] = {{0, kResultDone}, {14, kResultDone}, {15, kResultNewState}, {16, kResultDone},
                          {17, kResultNewState}};
    for (const Case& c : cases)
    {
        // The casts give every branch the common base type, which the conditional operator needs
        // because the state classes differ.
        tStateBase* state = c.state == 0    ? static_cast<tStateBase*>(new cSTATE_StandBy)
                            : c.state == 14 ? static_cast<tStateBase*>(new cSTATE_DigingIn)
                            : c.state == 15 ? static_cast<tStateBase*>(new cSTATE_Digin)
                            : c.state == 16 ? static_cast<tStateBase*>(new cSTATE_DigingOut)
                                            : static_cast<tStateBase*>(new cSTATE_DiginAttack);
        Executor()->SetState_(state);
        cCmdDigout digout;
        EXPECT_EQ(Answer(digout), c.answer) << "state " << c.state;
        if (c.answer == kResultNewState)
        {
            // The new state is still pending after Answer(), so it is read as the coming state;
            // its 2.5 is the template's digging-out time.
            auto* out = dynamic_cast<cSTATE_DigingOut*>(Executor()->GetComingState());
            ASSERT_NE(out, nullptr);
            EXPECT_FLOAT_EQ(out->GetRemainingTime(), 2.5f);
        }
    }
}

TEST_F(SupportOrders, AStopWhileDugInKeepsTheUnitDugIn)
{
    Enter<cSTATE_DiginAttack>();
    cCmdStop stop;
    // The answer says done and not new state, yet the attack does end: the following ChangeState
    // takes the unit from 17 back to 15 and not to standing by.
    EXPECT_EQ(Answer(stop), kResultDone);
    Executor()->ChangeState();
    EXPECT_EQ(StateNumber(), 15);
}

TEST_F(SupportOrders, AttackingALivingVehicleFromTheDugInPositionAddsBitOne)
{
    Enter<cSTATE_Digin>();
    // Being listed here is what makes the target a vehicle; an entity without an entry gets false
    // from GetVehicleDamage.
    m_Unit.vehicles[&m_Other] = tVehicleDamageFacts{true, false, 0.0f, false, 0.0f, true, true};
    cAttackTarget tank(&m_Other, kTargetLocationWhole);
    cCmdAttack attack;
    attack.SetTarget(&tank);
    attack.SetCmdFlags(4);
    EXPECT_EQ(Answer(attack), kResultNewState);
    auto* dugInAttack = dynamic_cast<cSTATE_DiginAttack*>(Executor()->GetComingState());
    ASSERT_NE(dugInAttack, nullptr);
    // The order's own flags survive and bit one is added: 4 | 2 = 6.
    EXPECT_EQ(dugInAttack->GetFlags(), 4 | 2);
    EXPECT_EQ(m_Owner.ai.attackTarget, &tank);

    // A dead vehicle, and a position, add nothing.
    m_Unit.vehicles[&m_Other].HealthLeft = false;
    // The flags are worked out afresh from the order for each answer, so the 2 added before does
    // not linger and the result is the plain 4.
    EXPECT_EQ(Answer(attack), kResultNewState);
    EXPECT_EQ(dynamic_cast<cSTATE_DiginAttack*>(Executor()->GetComingState())->GetFlags(), 4);
    cAttackTarget place(tVec3{3, 4, 0});
    attack.SetTarget(&place);
    EXPECT_EQ(Answer(attack), kResultNewState);
    EXPECT_EQ(dynamic_cast<cSTATE_DiginAttack*>(Executor()->GetComingState())->GetFlags(), 4);

    // Without a unit AI it stays dug in.
    m_Owner.withAI = false;
    EXPECT_EQ(Answer(attack), kResultDone);
    // The answer before this one left a dug-in attack pending. A coming number of 15 shows that it
    // is not pending any more.
    EXPECT_EQ(ComingNumber(), 15);
}

TEST_F(SupportOrders, HealReplacesItsTargetWithoutClearingItInBetween)
{
    AddHealer();
    m_Unit.soldiers = {&m_Patient, &m_Other};
    auto* first = new cCmdHeal;
    first->SetHealed(&m_Patient);
    Order(first);
    EXPECT_EQ(StateNumber(), 19);
    EXPECT_EQ(m_Healer->GetDesignatedTargetRef().Get(), &m_Patient);

    // A second heal order leaves one heal state and enters another. If leaving the old state
    // cleared the controller's target after the new one was set, the last check would find null
    // instead of the second patient.
    auto* second = new cCmdHeal;
    second->SetHealed(&m_Other);
    Order(second);
    EXPECT_EQ(StateNumber(), 19);
    EXPECT_EQ(dynamic_cast<cSTATE_Heal*>(Executor()->GetState())->GetHealed().Get(), &m_Other);
    EXPECT_EQ(m_Healer->GetDesignatedTargetRef().Get(), &m_Other);
}

TEST_F(SupportOrders, HealIsRefusedForADeadPatientOrWithoutTheController)
{
    cCmdHeal heal;
    heal.SetHealed(&m_Patient);
    EXPECT_EQ(Answer(heal), kResultDone);
    AddHealer();
    m_Owner.dead = {&m_Patient};
    EXPECT_EQ(Answer(heal), kResultDone);
    // A refusal must leave no trace: neither a pending state nor a designated target in the
    // controller.
    EXPECT_EQ(Executor()->GetNextState(), nullptr);
    EXPECT_EQ(m_Healer->GetDesignatedTargetRef().Get(), nullptr);
}

TEST_F(SupportOrders, RepairKeepsTheWholeFlagsInTheStateAndBitZeroInTheController)
{
    AddRepairer();
    m_Unit.vehicles[&m_Patient] = tVehicleDamageFacts{};
    auto* repair = new cCmdRepair;
    repair->SetRepaired(&m_Patient);
    // Flags 3 have bits zero and one set. The state keeps 3, while the controller gets 3 & 1 = 1.
    repair->SetCmdFlags(3);
    Order(repair);
    ASSERT_EQ(StateNumber(), 22);
    EXPECT_EQ(dynamic_cast<cSTATE_Repair*>(Executor()->GetState())->GetFlags(), 3);
    EXPECT_EQ(m_Repairer->GetTargetFlags(), 1);
    EXPECT_EQ(m_Repairer->GetDesignatedTargetRef().Get(), &m_Patient);
}

TEST_F(SupportOrders, TheWorkStatesEvaluateWhileThePatientLastsAndEndWhenItGoes)
{
    AddHealer();
    // On the heap, so that the test can destroy the patient while it is being healed.
    auto* patient = new cEntity;
    m_Unit.soldiers = {patient};
    auto* heal = new cCmdHeal;
    heal->SetHealed(patient);
    Order(heal);
    // Drops what the order itself caused, so that the request checked below comes from the update.
    m_Owner.ai.requests.clear();
    Tick();
    EXPECT_EQ(StateNumber(), 19);
    EXPECT_EQ(m_Owner.ai.requests, std::vector<int32_t>{3});

    // A unit that cannot move keeps its state and answers the whole interval.
    m_Unit.canMove = false;
    tStateBase* state = Executor()->GetState();
    // Called through the table because Tick() discards the value returned, which is what this
    // check is about.
    EXPECT_FLOAT_EQ(Executor()->GetTable()->CallUpdate(*Executor(), *state, 0.1f), 3.0f);
    m_Unit.canMove = true;

    delete patient;
    m_Unit.soldiers.clear();
    Tick();
    EXPECT_EQ(StateNumber(), 0);
    EXPECT_EQ(m_Healer->GetDesignatedTargetRef().Get(), nullptr);
    // The counter is not reset in this test, so the 1 covers everything since the executor was
    // started.
    EXPECT_EQ(m_Owner.ai.anchorCount, 1);
}

TEST_F(SupportOrders, BehaviourOrdersSetTheUnitAndTheMovementOneRefreshesTheAI)
{
    auto* firing = new cCmdSetFiringBehavior;
    firing->SetFiringBehavior(2);
    Order(firing);
    auto* movement = new cCmdSetMovementBehavior;
    movement->SetMovementBehavior(1);
    Order(movement);
    // Both values reach the unit in the order given, and the single refresh comes from the
    // movement order, since the firing order causes none. Neither order needs a state of its own.
    EXPECT_EQ(m_Unit.calls, (std::vector<std::string>{"firing 2", "movement 1"}));
    EXPECT_EQ(m_Owner.ai.refreshes, 1);
    EXPECT_EQ(StateNumber(), 0);
}

TEST_F(SupportOrders, AMovementStyleOrderIsASoldiersAndEndsWhenTheControllerIsDone)
{
    cCmdSetMovementStyle style;
    style.SetMovementStyle(2);
    EXPECT_EQ(Answer(style), kResultDone);
    EXPECT_EQ(Executor()->GetNextState(), nullptr);
    EXPECT_TRUE(m_Unit.calls.empty());

    // The order applies to the unit itself, so it is the executor's own entity that has to be a
    // soldier.
    m_Unit.soldiers = {&m_Entity};
    auto* order = new cCmdSetMovementStyle;
    order->SetMovementStyle(2);
    Order(order);
    EXPECT_EQ(StateNumber(), 35);
    EXPECT_EQ(m_Unit.calls, std::vector<std::string>{"style 2"});
    Tick();
    EXPECT_EQ(StateNumber(), 35);
    // The state polls the unit at each update: while the style is not reported as changed it stays
    // in 35, and the first update after that ends it.
    m_Unit.styleChanged = true;
    Tick();
    EXPECT_EQ(StateNumber(), 0);
}

TEST_F(SupportOrders, AWeaponModeOrderPlaysTheSoundOfModesZeroAndOneOnly)
{
    for (int32_t mode : {0, 1, 2})
    {
        auto* order = new cCmdSetWeaponMode;
        order->SetWeaponMode(mode);
        Order(order);
    }
    // Mode 0 goes with sound 14, mode 1 with sound 13 and mode 2 with none. The mode is set before
    // its sound is played.
    EXPECT_EQ(m_Unit.calls, (std::vector<std::string>{"weapon mode 0", "sound 14", "weapon mode 1", "sound 13",
                                                      "weapon mode 2"}));
}

namespace
{
// A vehicle with a hauler controller and a gun with a hauled controller, each with its executor.
class TowingOrders : public SupportOrders
{
protected:
    void SetUp() override
    {
        SupportOrders::SetUp();
        m_Owner.hauler = true;
        auto* vehicleBase = new cEntityBase;
        m_EntityBases.push_back(vehicleBase);
        vehicleBase->AddComponentBase(new cHaulerControllerBase);
        // Takes the place of the digging template from the base fixture. The digging, heal and
        // repair pointers are not looked up again here, so towing tests must not use them.
        m_Entity.SetEntityBase(vehicleBase);
        m_Hauler = m_Entity.GetComponent<cHaulerController>();
        auto* gunBase = new cEntityBase;
        m_EntityBases.push_back(gunBase);
        gunBase->AddComponentBase(new cHauledControllerBase);
        m_Gun.SetEntityBase(gunBase);
        m_Hauled = m_Gun.GetComponent<cHauledController>();
        m_Unit.spheres[&m_Entity] = {tVec3{0, 0, 0}, 2.0f};
        // The spheres have radii 2 and 1, so the two touch at a distance of 3; the gun starts at
        // 10, well out of reach.
        m_Unit.spheres[&m_Gun] = {tVec3{10, 0, 0}, 1.0f};
    }
    void TearDown() override
    {
        // The gun's template is in the list that the base TearDown deletes, so the gun must
        // release it first.
        m_Gun.SetEntityBase(nullptr);
        SupportOrders::TearDown();
    }
    void Haul()
    {
        auto* haul = new cCmdHaul;
        haul->SetHauled(&m_Gun);
        Order(haul);
    }

    cEntity m_Gun;
    cHaulerController* m_Hauler = nullptr;
    cHauledController* m_Hauled = nullptr;
};
} // namespace

TEST_F(TowingOrders, TheVehicleDrivesToTheGunAndCouplesOnlyWhenTouchingAndAtRest)
{
    // One that cannot drive now does not set off.
    m_Unit.canMove = false;
    Haul();
    EXPECT_EQ(StateNumber(), 0);
    m_Unit.canMove = true;
    m_Owner.received.clear();
    m_Unit.calls.clear();
    Haul();
    ASSERT_EQ(StateNumber(), 12);
    EXPECT_EQ(m_Hauler->GetHaulTarget(), &m_Gun);
    EXPECT_EQ(m_Owner.received, std::vector<std::string>{"cCmdWaitForMe"});
    // The first of the five digits is the exact flag, set here; the other four are off.
    EXPECT_EQ(m_Unit.calls, std::vector<std::string>{"move 10,0 g1 10000"});

    // Exactly touching is not in range.
    m_Unit.spheres[&m_Gun] = {tVec3{3, 0, 0}, 1.0f};
    Tick();
    EXPECT_FALSE(m_Hauler->GetHauledInRange());
    // Touching while rolling: in range, the path cleared, still approaching.
    m_Unit.spheres[&m_Gun] = {tVec3{2.5f, 0, 0}, 1.0f};
    m_Unit.calls.clear();
    Tick();
    EXPECT_TRUE(m_Hauler->GetHauledInRange());
    EXPECT_EQ(StateNumber(), 12);
    EXPECT_EQ(m_Unit.calls.front(), "clear path");

    m_Unit.atRest = true;
    m_Owner.received.clear();
    Tick();
    EXPECT_EQ(StateNumber(), 33);
    EXPECT_EQ(m_Hauler->GetHauledUnit(), &m_Gun);
    // The gun is first released from waiting and then told to link; the order of the two messages
    // is part of the check.
    EXPECT_EQ(m_Owner.received, (std::vector<std::string>{"cCmdDontWaitForMe", "cCmdLink"}));
}

TEST_F(TowingOrders, AnApproachWhoseGunIsGoneGoesIdle)
{
    auto* gun = new cEntity;
    auto* gunBase = new cEntityBase;
    m_EntityBases.push_back(gunBase);
    gunBase->AddComponentBase(new cHauledControllerBase);
    gun->SetEntityBase(gunBase);
    auto* haul = new cCmdHaul;
    haul->SetHauled(gun);
    Order(haul);
    ASSERT_EQ(StateNumber(), 12);
    // The template belongs to the fixture's list, so it is detached before the gun is destroyed.
    gun->SetEntityBase(nullptr);
    delete gun;
    Tick();
    EXPECT_EQ(StateNumber(), 0);
    EXPECT_EQ(m_Hauler->GetHaulTarget(), nullptr);
}

TEST_F(TowingOrders, ALinkedGunObeysOnlyUnlinkAndTellsItsVehicleWhenItLetsGo)
{
    // The gun's side, on this executor's entity: give it the hauled controller.
    auto* gunBase = new cEntityBase;
    m_EntityBases.push_back(gunBase);
    gunBase->AddComponentBase(new cHauledControllerBase);
    m_Entity.SetEntityBase(gunBase);
    cHauledController* hauled = m_Entity.GetComponent<cHauledController>();
    auto* link = new cCmdLink;
    // The roles are swapped in this test: the executor's entity is the gun, and m_Gun merely
    // serves as the identity of the vehicle.
    link->SetHauler(&m_Gun);
    Order(link);
    ASSERT_EQ(StateNumber(), 13);
    EXPECT_EQ(hauled->GetHaulerUnit(), &m_Gun);

    cCmdMove move;
    EXPECT_EQ(Answer(move), kResultDone);
    EXPECT_EQ(StateNumber(), 13);
    m_Owner.received.clear();
    Order(new cCmdUnlink);
    EXPECT_EQ(StateNumber(), 0);
    EXPECT_EQ(m_Owner.received, std::vector<std::string>{"cCmdEndHaul"});
    EXPECT_EQ(hauled->GetHaulerUnit(), nullptr);
}

TEST_F(SupportOrders, TheControllersDoneMessageEndsHealingAndRepairingOnly)
{
    AddHealer();
    m_Unit.soldiers = {&m_Patient};
    auto* heal = new cCmdHeal;
    heal->SetHealed(&m_Patient);
    Order(heal);
    ASSERT_EQ(StateNumber(), 19);
    // The repair controller's message has the same number 2, so the sender's class has to decide.
    // While the unit heals, it must be ignored.
    Hear(cRepairController::GetClassDescriptor(), 2);
    EXPECT_EQ(StateNumber(), 19);
    Hear(cHealController::GetClassDescriptor(), 2);
    EXPECT_EQ(StateNumber(), 0);

    AddRepairer();
    m_Unit.vehicles[&m_Other] = tVehicleDamageFacts{};
    auto* repair = new cCmdRepair;
    repair->SetRepaired(&m_Other);
    Order(repair);
    ASSERT_EQ(StateNumber(), 22);
    Hear(cRepairController::GetClassDescriptor(), 2);
    EXPECT_EQ(StateNumber(), 0);
}
