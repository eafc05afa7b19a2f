// The weapon AIs: one per weapon, the primary one first; their weights; the shared settings; the
// weapon message on the best target; the choices emptied when their enemy is dropped.
#include <gtest/gtest.h>

#include "Source/Game/AI/tests/AITestSupport.h"
#include "Source/Game/Commands/States.h"
#include "Source/Game/Controllers/MineDetector.h"

namespace
{
// Adds to the unit-AI fixture a log of weapon messages. The tests place soldiers, reach their
// weapon AIs through AI(unit), and change flags, targets or enemy marks by hand, so each
// expectation follows from a state the test has set itself and not from a search that happened to
// run.
class cWeaponAITest : public AITest::cUnitAITest
{
protected:
    // Weapon-AI messages of the unit.
    struct cWeaponMessages : cReferencedObject
    {
        // Counts each message that arrives, but takes over the weapon AI only when the parameter
        // really carries one. A message with another parameter type would raise count and leave
        // last as it was, which is why the test checks both.
        void OnMessage(cRoutedMessage* message)
        {
            ++count;
            if (auto* p = dynamic_cast<tMessageParameter<cUAIWeapon*>*>(message->GetParameter()))
                last = p->GetValue();
        }
        int32_t count = 0;
        cUAIWeapon* last = nullptr;
    };
    // Hears only the best-target messages sent by the given unit, so other units' weapon AIs
    // cannot disturb the count. The listener is bound to the log's address, so a test with a local
    // log removes the listener before the log goes out of scope.
    void Listen(cWeaponMessages& log, cEntity* unit)
    {
        GetMessageManager()->AddListener(cMessageListener::Make<&cWeaponMessages::OnMessage>(
            &log, cMessageListener::kFilterSenderAndType, unit, int32_t(cUAIWeapon::GetClassDescriptor()->GetClassId()),
            kUAIWeaponMsgBestTargetChanged));
    }
};

TEST_F(cWeaponAITest, AUnitWithThreeWeaponsHasThreeWeaponAIsOnlyTheFirstOfThemPrimary)
{
    cSoldier* unit = Place(AISoldierBase(10.0f, {1, 2, 3}), {20.0f, 20.0f, 0.0f}, 2);
    cUnitAIComponent* ai = AI(unit);
    ASSERT_EQ(ai->GetWeaponAICount(), 3);
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(ai->GetWeaponAI(i)->GetWeapon(), WeaponOf(unit, i));
        EXPECT_EQ(ai->GetWeaponAI(i)->IsPrimary(), i == 0);
        EXPECT_EQ(ai->FindWeaponAI(WeaponOf(unit, i)), ai->GetWeaponAI(i));
    }
    // The weapon manager's announcement makes a fresh set.
    cUAIWeapon* before = ai->GetWeaponAI(0);
    // The reference reads null once its object is gone. Comparing raw pointers would not prove
    // that the old AI was destroyed, because a new one may be allocated at the same address.
    tObjectRef<cUAIWeapon> old(before);
    GetMessageManager()->Dispatch(unit, int32_t(cWeaponManager::GetClassDescriptor()->GetClassId()), 0);
    EXPECT_EQ(old.Get(), nullptr);
    EXPECT_EQ(ai->GetWeaponAICount(), 3);
    // Two calls must give the same pointer: the default settings are one shared object, not a copy
    // for each caller.
    EXPECT_EQ(GetDefaultWeaponSettings(), GetDefaultWeaponSettings());
    EXPECT_EQ(GetDefaultWeaponSettings()->GetTSWTargetState(), 16.0f);
    EXPECT_EQ(GetDefaultWeaponSettings()->GetNDirHintsSecondary(), 2);
}

TEST_F(cWeaponAITest, WeightsTakeTheAttackStateThePrimaryFactorAndTheFiringBehaviour)
{
    cSoldierBase* base = AISoldierBase(10.0f, {1, 1});
    // Gives the unit a command executor, without which it could not be put into the attack state
    // further down.
    base->AddComponentBase(new cCommandExecutorBase);
    cSoldier* unit = Place(base, {20.0f, 20.0f, 0.0f}, 2);
    cUnitAIComponent* ai = AI(unit);
    cCommandExecutor* executor = unit->GetCommandExecutor();
    ASSERT_NE(executor, nullptr);
    cUAIWeapon* primary = ai->GetWeaponAI(0);
    cUAIWeapon* second = ai->GetWeaponAI(1);

    primary->AddFlagBits(kUAIWeaponBest);
    EXPECT_FLOAT_EQ(primary->GetPositionWeight(), 1.5f);
    EXPECT_FLOAT_EQ(primary->GetDirectionWeight(), 1.5f);
    executor->SetState_(new cSTATE_Attack);
    // The attack state multiplies the 1.5 from above: 256 x 1.5 = 384 for the position, but only 4
    // x 1.5 = 6 for the heading.
    EXPECT_FLOAT_EQ(primary->GetPositionWeight(), 384.0f);
    EXPECT_FLOAT_EQ(primary->GetDirectionWeight(), 6.0f);

    // Supporting counts for the heading only.
    second->AddFlagBits(kUAIWeaponSupporting);
    unit->SetFiringBehavior(0);
    EXPECT_FLOAT_EQ(second->GetPositionWeight(), 0.0f);
    EXPECT_FLOAT_EQ(second->GetDirectionWeight(), 1.0f);
    second->ClearFlags();
    // With the supporting flag cleared and firing behaviour 0, nothing is left that gives the
    // second weapon a say in the heading.
    EXPECT_FLOAT_EQ(second->GetDirectionWeight(), 0.0f);
    // Firing freely needs a best target as well as a firing behaviour that is not "Hold Fire".
    unit->SetFiringBehavior(2);
    // Behaviour 2 alone is not enough, as the second weapon has no best target yet.
    EXPECT_FLOAT_EQ(second->GetPositionWeight(), 0.0f);
    cSoldier* enemy = Place(AISoldierBase(10.0f), {30.0f, 20.0f, 0.0f}, 3);
    second->GetBestTargetObject().SetEntity(enemy);
    EXPECT_FLOAT_EQ(second->GetPositionWeight(), 1.0f);
    EXPECT_FLOAT_EQ(second->GetDirectionWeight(), 1.0f);
    // The best target stays set here, so the drop back to 0 comes from the firing behaviour alone.
    unit->SetFiringBehavior(0);
    EXPECT_FLOAT_EQ(second->GetPositionWeight(), 0.0f);
}

TEST_F(cWeaponAITest, SettingTheBestTargetsTypeSendsOneWeaponMessageEvenWhenNothingChanges)
{
    cSoldier* unit = Place(AISoldierBase(10.0f), {20.0f, 20.0f, 0.0f}, 2);
    cWeaponMessages log;
    Listen(log, unit);
    cUAIWeapon* weaponAI = AI(unit)->GetWeaponAI(0);
    weaponAI->GetBestTargetObject().SetType(0);
    EXPECT_EQ(log.count, 1);
    EXPECT_EQ(log.last, weaponAI);
    // The same type is set a second time on purpose. The count must still go from 1 to 2, so the
    // setter announces each call without comparing old and new values.
    weaponAI->GetBestTargetObject().SetType(0);
    EXPECT_EQ(log.count, 2);
    GetMessageManager()->RemoveListeners(&log, MessageCallback<&cWeaponMessages::OnMessage>());
}

TEST_F(cWeaponAITest, DroppingTheFireTargetsEnemyEmptiesTheChoiceAndTakesBackItsProjectedDamage)
{
    // Both enemies stand about 100 away, out of the unit's reach, so only their attacker marks
    // keep them in its list. Clearing a mark is then enough to have that enemy dropped.
    cSoldier* enemy = Place(AISoldierBase(10.0f), {120.0f, 20.0f, 0.0f}, 3);
    cSoldier* other = Place(AISoldierBase(10.0f), {120.0f, 30.0f, 0.0f}, 3);
    cSoldier* unit = Place(AISoldierBase(10.0f, {1}, 4.0f), {20.0f, 20.0f, 0.0f}, 2);
    cUnitAIComponent* ai = AI(unit);
    ai->OnAttackedBy(enemy, false);
    ai->OnAttackedBy(other, false);
    ASSERT_EQ(ai->GetEnemyCount(), 2);
    cUAIWeapon* weaponAI = ai->GetWeaponAI(0);
    cTargetChoice choice;
    choice.Target.SetEntity(enemy);
    choice.Score = 0.5f;
    // Index 0 is the enemy because it was reported first. The choice must hold this very record,
    // since dropping the record is what empties the choice.
    choice.Enemy = ai->GetEnemyAt(0);
    weaponAI->SetFireTarget(choice);
    // Writing the best choice through its reference adds no projected damage: the expected value
    // is the weapon's 4 once, not 8.
    weaponAI->GetBestTargetChoice() = choice;
    EXPECT_FLOAT_EQ(AI(enemy)->GetProjectedDamage(), 4.0f);

    // Dropping an enemy that is no choice changes nothing.
    ai->GetEnemyAt(1)->SetAttacker(false);
    // No time passes in this update, so the drop comes from the cleared mark and not from a
    // timeout.
    ai->UpdateEnemies(0.0f);
    ASSERT_EQ(ai->GetEnemyCount(), 1);
    EXPECT_EQ(weaponAI->GetFireTarget().Target.GetEntity(), enemy);

    ai->GetEnemyAt(0)->SetAttacker(false);
    ai->UpdateEnemies(0.0f);
    EXPECT_EQ(ai->GetEnemyCount(), 0);
    // Both choices held the dropped record, so both are emptied. The score returns to 0 as well,
    // and the enemy's projected damage goes from 4 back to 0.
    EXPECT_TRUE(weaponAI->GetFireTarget().IsEmpty());
    EXPECT_TRUE(weaponAI->GetBestTarget().IsEmpty());
    EXPECT_EQ(weaponAI->GetBestTarget().Score, 0.0f);
    EXPECT_FLOAT_EQ(AI(enemy)->GetProjectedDamage(), 0.0f);
    // One message for each of the two drops.
    EXPECT_EQ(m_Said.Count(kUAIMsgEnemyDropped), 2);
}

TEST_F(cWeaponAITest, AnAIDeletedWithItsUnitLeavesNoListenerOrRecordBehind)
{
    cSoldier* enemy = Place(AISoldierBase(10.0f), {30.0f, 20.0f, 0.0f}, 3);
    // The enemy is marked seen before the unit is placed, so that the unit's first search already
    // finds it.
    Detect(enemy, true);
    // Its components go with it, the mine detector among them, while its AI still runs.
    cSoldierBase* base = AISoldierBase(10.0f, {1, 1});
    base->AddComponentBase(new cMineDetectorBase);
    cSoldier* unit = Place(base, {20.0f, 20.0f, 0.0f}, 2);
    ASSERT_TRUE(AI(unit)->IsRunning());
    ASSERT_NE(unit->GetMineDetector(), nullptr);
    ASSERT_GE(AI(unit)->GetEnemyCount(), 1);
    // References to one enemy record and one weapon AI, taken before the deletion, show afterwards
    // whether the unit's AI took its own objects down with it.
    tObjectRef<cEnemyUnit> record(AI(unit)->GetEnemyAt(0));
    tObjectRef<cUAIWeapon> weaponAI(AI(unit)->GetWeaponAI(1));
    unit->Delete();
    EXPECT_EQ(record.Get(), nullptr);
    EXPECT_EQ(weaponAI.Get(), nullptr);
    // The enemy's AI lets go of the dead unit's record at its next update.
    AI(enemy)->UpdateEnemies(0.0f);
    // The list may be empty or not. What matters is that no record left in it has lost its unit.
    for (int32_t i = 0; i < AI(enemy)->GetEnemyCount(); ++i)
        EXPECT_NE(AI(enemy)->GetEnemyAt(i)->GetUnit(), nullptr);
}
} // namespace

namespace
{
// Listeners of the dropped-enemy message: the first takes the announcing unit down, the second reads the
// record it is handed.
struct cDropListeners : cReferencedObject
{
    void TakeDown(cRoutedMessage* message)
    {
        // The listeners filter by type only, so drops announced by other units arrive here too.
        // Only the chosen victim is deleted.
        if (auto* unit = dynamic_cast<cEntity*>(message->GetSender()); unit != nullptr && unit == victim)
        {
            // Cleared before the deletion, so that a further message sent while the unit goes down
            // finds no victim and cannot delete it twice.
            victim = nullptr;
            unit->Delete();
        }
    }
    void Read(cRoutedMessage* message)
    {
        // Reads the unit through the record itself, so the record has to outlive the deletion of
        // the AI that owned it until the message has been delivered.
        if (auto* p = dynamic_cast<tMessageParameter<cEnemyUnit*>*>(message->GetParameter()))
            seen.push_back(p->GetValue()->GetUnit());
    }
    cEntity* victim = nullptr;
    std::vector<cEntity*> seen;
};

TEST_F(cWeaponAITest, AListenerThatTakesTheUnitDownWhileAnEnemyIsDroppedLeavesTheRecordWholeForTheNext)
{
    cSoldier* enemy = Place(AISoldierBase(10.0f), {120.0f, 20.0f, 0.0f}, 3);
    Detect(enemy, true);
    cSoldier* unit = Place(AISoldierBase(10.0f, {1, 1}), {20.0f, 20.0f, 0.0f}, 2);
    AI(unit)->OnAttackedBy(enemy, false);
    ASSERT_EQ(AI(unit)->GetEnemyCount(), 1);
    AI(unit)->GetEnemyAt(0)->SetAttacker(false);
    cDropListeners listeners;
    listeners.victim = unit;
    const int32_t classId = cUnitAIComponent::GetMessageClassId();
    GetMessageManager()->AddListener(cMessageListener::Make<&cDropListeners::TakeDown>(
        &listeners, cMessageListener::kFilterType, nullptr, classId, kUAIMsgEnemyDropped));
    GetMessageManager()->AddListener(cMessageListener::Make<&cDropListeners::Read>(
        &listeners, cMessageListener::kFilterType, nullptr, classId, kUAIMsgEnemyDropped));
    // The unit is deleted inside this call, so neither it nor its AI may be used from here on.
    AI(unit)->UpdateEnemies(0.0f);
    EXPECT_EQ(listeners.victim, nullptr);
    // Exactly one entry, and it is the enemy: the second listener was reached after the unit went
    // down, and the record still named its unit.
    EXPECT_EQ(listeners.seen, (std::vector<cEntity*>{enemy}));
    GetMessageManager()->RemoveListeners(&listeners, MessageCallback<&cDropListeners::TakeDown>());
    GetMessageManager()->RemoveListeners(&listeners, MessageCallback<&cDropListeners::Read>());
}
} // namespace
