// What a vehicle leaves of what it drives over: the reaction runs once and not on the dead unless
// forced, destructible things go after their delay, soldiers die, and trees fall away step by step.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Libs/Objects/MessageRouter.h"
#include "Libs/Objects/Scheduler.h"
#include "Source/Game/Controllers/DestructionManager.h"
#include "Source/Game/Controllers/RunoverControllers.h"
#include "Source/Game/Controllers/tests/ModelFixture.h"
#include "Source/Game/Entities/Building.h"
#include "Source/Game/Entities/DamageableEntity.h"
#include "Source/Game/Weapons/DamageReceiver.h"
#include "Source/Game/Weapons/Flammability.h"

using namespace ControllerTest;

namespace
{
// Keeps the name of each message routed to it in order of arrival, so a test can check both what
// was announced and how often.
class cDeathEar : public cReferencedObject
{
public:
    void Heard(cRoutedMessage* message) { names.push_back(message->GetName().GetText()); }
    std::vector<std::string> names;
};

class RunoverTest : public ModelFixture
{
protected:
    void SetUp() override
    {
        ModelFixture::SetUp();
        m_Tree = DefineModel("tree", [] {
            tRefPtr<cTGroup> group = MakeGroup("TREE");
            AddModel(*group, "TRUNK");
            return group;
        });
        // The destruction manager finds its parts in these three children: "normal" is the intact
        // part, "destroyed" the ruin and "floor_1" the floor part with index 0.
        m_Shed = DefineModel("shed", [] {
            tRefPtr<cTGroup> group = MakeGroup("SHED");
            AddModel(*group, "normal");
            AddModel(*group, "destroyed");
            AddModel(*group, "floor_1");
            return group;
        });
        // Listens by message type, with no particular sender, so the deaths of all entities a test
        // makes are heard. The type is the damage receiver's class, yet an entity carrying nothing
        // but a runover controller is heard too, as the first destructible below shows.
        GetMessageManager()->AddListener(cMessageListener::Make<&cDeathEar::Heard>(
            &m_Deaths, cMessageListener::kFilterType, nullptr, int32_t(cDRSimple::GetClassDescriptor()->GetClassId()), 0));
    }
    void TearDown() override
    {
        // The listener was registered with a pointer to a member of this fixture. It has to go
        // before the fixture does, or the message manager would keep a pointer to a destroyed
        // object.
        GetMessageManager()->RemoveListeners(&m_Deaths, MessageCallback<&cDeathEar::Heard>());
        ModelFixture::TearDown();
    }
    // Builds an entity from the given component bases, finds the wanted controller on it and
    // starts that one alone; other components have to be started by the test. The extra bases must
    // be none or exactly two, because the calls below pass on one or three. Each call also points
    // m_Entity at the new entity, so ModelHidden and messages sent from m_Entity concern the
    // latest one made.
    template <typename TController, typename TBase>
    TController* Make(const std::string& model, TBase* base, std::initializer_list<cComponentBase*> more = {})
    {
        std::vector<cComponentBase*> bases{base};
        bases.insert(bases.end(), more.begin(), more.end());
        cDamageableEntity* entity = nullptr;
        if (bases.size() == 1)
            entity = MakeEntityOf<cDamageableEntity, cQVEntityBase>(model, {bases[0]});
        else
            entity = MakeEntityOf<cDamageableEntity, cQVEntityBase>(model, {bases[0], bases[1], bases[2]});
        m_Entity = entity;
        auto* controller = Find<TController>(*entity);
        controller->Start();
        return controller;
    }
    bool ModelHidden() const { return (m_Entity->GetModel()->GetNodeFlags() & kNodeHidden) != 0; }

    std::string m_Tree, m_Shed;
    cDamageableEntity* m_Entity = nullptr;
    cDeathEar m_Deaths;
};
} // namespace

TEST_F(RunoverTest, TheReactionRunsOnceAndSkipsTheDeadUnlessForced)
{
    auto* base = new cRunoverControllerBase;
    base->SetEffectName("splinters");
    auto* plain = Make<cRunoverController>(m_Tree, base);
    // The dead entity ignores the first, unforced reaction and is not even marked as destroyed.
    // Force gets past the check for death, but not past the mark: the third call is forced as well
    // and the effect count stays at 1.
    m_Entity->SetAlive(false);
    plain->ReactToRunOver(nullptr, 1.0f, false);
    EXPECT_FALSE(plain->GetAlreadyDestroyed());
    plain->ReactToRunOver(nullptr, 1.0f, true);
    EXPECT_TRUE(plain->GetAlreadyDestroyed());
    EXPECT_EQ(plain->GetEffectsPlayed(), 1);
    plain->ReactToRunOver(nullptr, 1.0f, true);
    EXPECT_EQ(plain->GetEffectsPlayed(), 1);
}

TEST_F(RunoverTest, ADestructibleGoesAtOnceOrOnTheFirstTickPastItsDelay)
{
    auto* now = new cRunoverDestructControllerBase;
    // With no delay the whole destruction happens inside ReactToRunOver: the model is hidden and
    // the death announced before a single tick.
    now->SetDestructionDelay(0.0f);
    auto* atOnce = Make<cRunoverDestructController>(m_Tree, now);
    atOnce->ReactToRunOver(nullptr, 1.0f, false);
    EXPECT_TRUE(ModelHidden());
    EXPECT_EQ(m_Deaths.names, std::vector<std::string>{"DamageableEntity Death"});

    // This base keeps its default delay, half a second by the checks below. From here on
    // ModelHidden looks at this second entity, not at the one already hidden.
    auto* later = Make<cRunoverDestructController>(m_Tree, new cRunoverDestructControllerBase);
    const int32_t timers = GetTimeManager()->GetTimerCount();
    later->ReactToRunOver(nullptr, 1.0f, false);
    EXPECT_FALSE(ModelHidden());
    // Waiting costs one timer, which has to be given back once the model is gone; the last check
    // of this test compares with the count taken before the reaction.
    EXPECT_EQ(GetTimeManager()->GetTimerCount(), timers + 1);
    int32_t ticks = 0;
    // The limit of 100 ticks, two seconds of game time, turns a destruction that never comes into
    // a failed check instead of an endless loop.
    while (!ModelHidden() && ticks < 100)
    {
        later->TickRunOver(0.02f);
        ++ticks;
    }
    EXPECT_GE(later->GetDestructElapsed(), 0.5f);
    // The delay may be overrun by one tick of 0.02 at most, with 0.001 for rounding. The number of
    // ticks is not checked, since 25 additions of 0.02 need not reach 0.5 exactly in floating
    // point.
    EXPECT_LT(later->GetDestructElapsed(), 0.5f + 0.021f);
    EXPECT_EQ(GetTimeManager()->GetTimerCount(), timers);
}

TEST_F(RunoverTest, WithTheBuildingsPartsTheRuinIsShownElseTheModelHides)
{
    auto* base = new cRunoverDestructControllerBase;
    base->SetDestructionDelay(0.0f);
    auto* controller = Make<cRunoverDestructController>(m_Shed, base, {new cDestructionManagerBase, new cDRSimpleBase});
    auto* parts = Find<cDestructionManager>(*m_Entity);
    // Make has started the runover controller alone, so the destruction manager is started here,
    // before the reaction needs its parts.
    parts->Start();
    controller->ReactToRunOver(nullptr, 1.0f, false);
    EXPECT_FALSE(ModelHidden());
    EXPECT_TRUE(parts->GetRuinPart().Standing);
    EXPECT_FALSE(parts->GetIntactPart().Standing);
    EXPECT_FALSE(parts->GetFloorPart(0).Standing);

    auto* noChange = new cRunoverDestructControllerBase;
    noChange->SetDestructionDelay(0.0f);
    // The second shed has the same parts and receiver, but its base forbids the change of model.
    // The reaction then hides the model as a whole, as it does for a tree without parts.
    noChange->SetChangeModel(false);
    auto* hider = Make<cRunoverDestructController>(m_Shed, noChange, {new cDestructionManagerBase, new cDRSimpleBase});
    hider->ReactToRunOver(nullptr, 1.0f, false);
    EXPECT_TRUE(ModelHidden());
}

TEST_F(RunoverTest, AStoredDestroyedEntityIsDestroyedAgainWhenBound)
{
    // Built without Make, which would start the controller too early: the stored mark must be set
    // before Start, because Start is what reads it and hides the model. No reaction and no tick
    // follow, so the default delay plays no part.
    auto* base = new cRunoverDestructControllerBase;
    auto* entity = MakeEntityOf<cDamageableEntity, cQVEntityBase>(m_Tree, {base});
    m_Entity = entity;
    auto* controller = Find<cRunoverDestructController>(*entity);
    controller->SetAlreadyDestroyed(true);
    controller->Start();
    EXPECT_TRUE(ModelHidden());
}

TEST_F(RunoverTest, ASoldierRunOverDiesWithNoHitPointsLeft)
{
    auto* receiverBase = new cDRSimpleBase;
    // With 80 points to begin with, the 0 at the end shows that being run over takes all that is
    // left and not a fixed amount. Neither force nor a tick is needed.
    receiverBase->GetBody()->SetHP(80.0f);
    auto* controller = Make<cRunoverSoldierController>(m_Tree, new cRunoverSoldierControllerBase, {receiverBase, new cRunoverControllerBase});
    Find<cDRSimple>(*m_Entity)->RestoreBody();
    const tVec3 from{3, 0, 0};
    controller->ReactToRunOver(&from, 1.0f, false);
    EXPECT_FLOAT_EQ(Find<cDRSimple>(*m_Entity)->GetBody()->GetHP(), 0.0f);
    EXPECT_TRUE(controller->GetAlreadyDestroyed());
}

namespace
{
class TreeFallTest : public RunoverTest
{
protected:
    // Keeps the base of the newest tree in m_Base. Tests change its settings after the controller
    // has started, which works because they are read when the tree is run over or falls.
    cRunoverTreeController* MakeTree()
    {
        m_Base = new cRunoverTreeControllerBase;
        return Make<cRunoverTreeController>(m_Tree, m_Base);
    }
    // The steps the trunk takes until the fall ends, and the calls it took.
    std::vector<float> Fall(cRunoverTreeController& tree, int32_t& calls)
    {
        std::vector<float> steps;
        calls = 0;
        // A fall that never ends leaves the loop after 200 calls and shows up as a wrong number of
        // steps.
        while (calls < 200)
        {
            const tVec3 before = tree.GetTrunkAxis();
            ++calls;
            tree.TickRunOver(0.02f);
            const float step = (tree.GetTrunkAxis() - before).Length();
            // The step that lands still moves the trunk; the call after it leaves the axis exactly
            // as it was, and that marks the end. A finished fall therefore takes one call more
            // than it has steps, and a tree that does not move gives no steps and one call.
            if (step == 0.0f)
                break;
            steps.push_back(step);
        }
        return steps;
    }
    cRunoverTreeControllerBase* m_Base = nullptr;
    int32_t m_Timers = 0;
};
} // namespace

TEST_F(TreeFallTest, ATreeFallsAwayFromTheVehicleFasterEachStepAndLandsOnTheThirteenth)
{
    cRunoverTreeController* tree = MakeTree();
    m_Timers = GetTimeManager()->GetTimerCount();
    const tVec3 from{-5, 0, 0};
    tree->ReactToRunOver(&from, 1.0f, false);
    EXPECT_EQ(GetTimeManager()->GetTimerCount(), m_Timers + 1);
    // The vehicle is 5 to one side, and the target lies 2.5 up for those 5 across. (5, 0, 2.5) has
    // a length of 5.59, which gives (0.894, 0, 0.447) as the unit direction.
    EXPECT_NEAR(tree->GetFallDirection().x, 0.894f, 0.001f);
    EXPECT_NEAR(tree->GetFallDirection().y, 0.0f, 1e-6f);
    EXPECT_NEAR(tree->GetFallDirection().z, 0.447f, 0.001f);
    EXPECT_FLOAT_EQ(tree->GetFallSpeed(), 0.03f);

    int32_t calls = 0;
    const std::vector<float> steps = Fall(*tree, calls);
    // The trunk's tip moves in a straight line from (0, 0, 1) to the fall direction, a distance of
    // 1.051. Steps of 0.03, 0.04, 0.05 and so on add up to 1.02 after twelve and would reach 1.17
    // after thirteen, so the thirteenth is cut to the 0.031 left. That is why the loop below
    // leaves out the last step.
    ASSERT_EQ(steps.size(), 13u);
    for (size_t i = 0; i + 1 < steps.size(); ++i)
        EXPECT_NEAR(steps[i], 0.03f + 0.01f * float(i), 1e-5f) << i;
    EXPECT_EQ(calls, 14);
    // An exact comparison is right here, because landing puts the axis on the target itself and
    // leaves no rounding from the thirteen additions.
    EXPECT_EQ(tree->GetTrunkAxis(), tree->GetFallDirection());
    EXPECT_EQ(GetTimeManager()->GetTimerCount(), m_Timers);

    // Lying, the crown's sideways row is squashed to 0.3 in height and stays square to the trunk.
    const tMatrix4& local = m_Entity->GetModel()->GetLocalMatrix();
    const tVec3 x{local.m[0], local.m[1], local.m[2]};
    const tVec3 z{local.m[8], local.m[9], local.m[10]};
    // The expected length is about 0.521; without squashing it would be 1, the length of a unit
    // row.
    EXPECT_NEAR(x.Length(), std::sqrt(0.447f * 0.447f + 0.3f * 0.894f * 0.3f * 0.894f), 0.002f);
    EXPECT_NEAR(x.Dot(z), 0.0f, 1e-5f);
    EXPECT_EQ(m_Deaths.names.size(), 1u);
}

TEST_F(TreeFallTest, ABurntTreeFallsAtAFifthOfTheSpeedInFifteenSteps)
{
    cRunoverTreeController* tree = MakeTree();
    const tVec3 from{-5, 0, 0};
    // The factor scales the starting speed, 0.03 * 0.2 = 0.006, but not the 0.01 gained with each
    // step. Fourteen steps then add up to 0.994 and fifteen to 1.14, so the distance of 1.051 is
    // covered on the fifteenth. Had the gain been scaled too, the fall would take about thirty.
    tree->ReactToRunOver(&from, 0.2f, true);
    EXPECT_FLOAT_EQ(tree->GetFallSpeed(), 0.006f);
    int32_t calls = 0;
    const std::vector<float> steps = Fall(*tree, calls);
    EXPECT_NEAR(steps.front(), 0.006f, 1e-6f);
    EXPECT_EQ(steps.size(), 15u);
}

TEST_F(TreeFallTest, ATreeRunOverFromItselfStandsAndAMasslessOneStillFalls)
{
    // Straight up to the ground height plus MinHeight: the first step finds nothing to do and ends.
    cRunoverTreeController* tree = MakeTree();
    m_Timers = GetTimeManager()->GetTimerCount();
    const tVec3 here{0, 0, 0};
    // The sideways part is zero, so the direction is straight up, which is where the trunk already
    // points. The fall is started with its timer, and the first tick finds no distance left and
    // gives the timer back.
    tree->ReactToRunOver(&here, 1.0f, false);
    EXPECT_EQ(tree->GetFallDirection(), (tVec3{0, 0, 1}));
    int32_t calls = 0;
    EXPECT_TRUE(Fall(*tree, calls).empty());
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(GetTimeManager()->GetTimerCount(), m_Timers);

    // No height above the ground either: no direction at all, so no fall is started.
    cRunoverTreeController* flat = MakeTree();
    // Set after Make but before the reaction, which is when the height is read. The vector to the
    // target is now zero and has no direction to normalise.
    m_Base->SetMinHeight(0.0f);
    flat->ReactToRunOver(&here, 1.0f, false);
    EXPECT_EQ(GetTimeManager()->GetTimerCount(), m_Timers);
    EXPECT_TRUE(Fall(*flat, calls).empty());

    cRunoverTreeController* light = MakeTree();
    // A mass of zero must not push the acceleration to infinity; the fall takes the same thirteen
    // steps as with the default mass.
    m_Base->SetMass(0.0f);
    const tVec3 from{-5, 0, 0};
    light->ReactToRunOver(&from, 1.0f, false);
    EXPECT_TRUE(std::isfinite(light->GetFallAcceleration()));
    EXPECT_EQ(Fall(*light, calls).size(), 13u);
}

TEST_F(TreeFallTest, ATreeThatBurnsDownFallsOfItselfSlowlyAndOnce)
{
    cRunoverTreeController* tree = MakeTree();
    const int32_t flammability = int32_t(cFlammability::GetClassDescriptor()->GetClassId());
    // Message 3 of the flammability type, sent by the tree's own entity, fells it without any
    // vehicle. The speed is that of a burnt tree, 0.006. As no position is given to fall away
    // from, the checks ask for no more than a unit direction pointing above the horizon.
    GetMessageManager()->Dispatch(m_Entity, flammability, 3);
    EXPECT_TRUE(tree->GetAlreadyDestroyed());
    EXPECT_FLOAT_EQ(tree->GetFallSpeed(), 0.006f);
    const tVec3 fall = tree->GetFallDirection();
    EXPECT_NEAR(fall.Length(), 1.0f, 1e-5f);
    EXPECT_GT(fall.z, 0.0f);
    // The tree is already marked as destroyed, so a repeated message must not choose another
    // direction while it falls.
    GetMessageManager()->Dispatch(m_Entity, flammability, 3);
    EXPECT_EQ(tree->GetFallDirection(), fall);

    // Deactivated, it no longer listens.
    cRunoverTreeController* other = MakeTree();
    other->Stop();
    // m_Entity is the second tree by now, so the message comes from the very entity its controller
    // would have listened to.
    GetMessageManager()->Dispatch(m_Entity, flammability, 3);
    EXPECT_FALSE(other->GetAlreadyDestroyed());
}

TEST_F(TreeFallTest, TheCrownIsSquashedByTheDistanceLeftDownToTheFlattenFactorAndNeverBelowOne)
{
    for (const float flatten : {0.3f, 1.0f})
    {
        cRunoverTreeController* tree = MakeTree();
        m_Base->SetFlattenFactor(flatten);
        const tVec3 from{-5, 0, 0};
        tree->ReactToRunOver(&from, 1.0f, false);
        std::vector<float> factors;
        for (int32_t step = 0; step < 13; ++step)
        {
            // Taken before the tick, because the squashing follows from the distance left before
            // the step, not after it. Read after the tick, it would be one step ahead of the
            // matrix.
            const float left = (tree->GetFallDirection() - tree->GetTrunkAxis()).Length();
            tree->TickRunOver(0.02f);
            // The rest x axis turns into (b, 0, -a) for the trunk (a, 0, b); squashing scales its height.
            const tVec3 up = tree->GetTrunkAxis().Normalized();
            const tMatrix4& local = m_Entity->GetModel()->GetLocalMatrix();
            const tVec3 x{local.m[0], local.m[1], local.m[2]};
            // The factor is the distance left, held between the flatten factor and 1. With a
            // flatten factor of 1 both bounds meet and the crown keeps its full height throughout.
            float expected = left < 1.0f ? left : 1.0f;
            if (expected < flatten)
                expected = flatten;
            if (expected > 1.0f)
                expected = 1.0f;
            EXPECT_NEAR(x.Length(), std::sqrt(up.z * up.z + up.x * up.x * expected * expected), 1e-4f)
                << flatten << " step " << step;
            factors.push_back(expected);
        }
        if (flatten < 1.0f)
        {
            // The distance left is 1.051 before the first step and 1.021 before the second, both
            // capped at 1, then 0.981 before the third. Before the twelfth it is 0.171 and before
            // the last 0.031, both raised to 0.3. The eleventh is not checked, as its 0.301 lies
            // right at the bound.
            EXPECT_EQ(factors[0], 1.0f);
            EXPECT_EQ(factors[1], 1.0f);
            EXPECT_LT(factors[2], 1.0f);
            EXPECT_EQ(factors[11], 0.3f);
            EXPECT_EQ(factors[12], 0.3f);
        }
    }
}

TEST_F(TreeFallTest, AStepAsLongAsTheDistanceLeftLandsOnTheTarget)
{
    cRunoverTreeController* tree = MakeTree();
    const tVec3 from{-5, 0, 0};
    // Starts the fall and its timer; the values it computed are then overwritten to set up the
    // exact border case. Halves have no rounding in binary, so step and distance are truly equal
    // at 0.5.
    tree->ReactToRunOver(&from, 1.0f, false);
    tree->SetTrunkAxis(tVec3{0, 0, 1});
    tree->SetFallDirection(tVec3{0, 0, 0.5f});
    tree->SetFallSpeed(0.5f);
    tree->TickRunOver(0.02f);
    EXPECT_EQ(tree->GetTrunkAxis(), (tVec3{0, 0, 0.5f}));
    const int32_t timers = GetTimeManager()->GetTimerCount();
    // Landing leaves the timer running. It is the next tick, finding nothing left to cover, that
    // removes it.
    tree->TickRunOver(0.02f);
    EXPECT_EQ(GetTimeManager()->GetTimerCount(), timers - 1);
}

TEST_F(TreeFallTest, ADeactivatedTreeFreezesMidFallAndOnlyItsOwnBurningDownFellsIt)
{
    cRunoverTreeController* tree = MakeTree();
    const int32_t timers = GetTimeManager()->GetTimerCount();
    const tVec3 from{-5, 0, 0};
    tree->ReactToRunOver(&from, 1.0f, false);
    // Five ticks move the trunk by 0.03 + 0.04 + 0.05 + 0.06 + 0.07 = 0.25 of the 1.051, well
    // short of landing.
    for (int i = 0; i < 5; ++i)
        tree->TickRunOver(0.02f);
    const tVec3 trunk = tree->GetTrunkAxis();
    // Stopping gives the fall's timer back but leaves the trunk leaning where it is.
    tree->Stop();
    EXPECT_EQ(GetTimeManager()->GetTimerCount(), timers);
    // Activated again, it does not take the fall up.
    tree->Start();
    EXPECT_EQ(GetTimeManager()->GetTimerCount(), timers);
    EXPECT_EQ(tree->GetTrunkAxis(), trunk);
    EXPECT_LT(trunk.z, 1.0f);

    cRunoverTreeController* standing = MakeTree();
    const int32_t flammability = int32_t(cFlammability::GetClassDescriptor()->GetClassId());
    cEntity stranger;
    // The right message from another entity must leave this tree standing, and so must the numbers
    // 0 to 2 from its own. Sender and number both have to match.
    GetMessageManager()->Dispatch(&stranger, flammability, 3);
    for (const int32_t number : {0, 1, 2})
        GetMessageManager()->Dispatch(m_Entity, flammability, number);
    EXPECT_FALSE(standing->GetAlreadyDestroyed());
}

TEST_F(TreeFallTest, ATreeWithoutAModelNeitherFallsNorBurnsDown)
{
    // Base and entity live on the stack and the controller is wired to them by hand. It is stopped
    // and deleted before they go out of scope, since it refers to both.
    cRunoverTreeControllerBase base;
    cDamageableEntity bare;
    auto* tree = new cRunoverTreeController;
    tree->SetBase(&base);
    tree->SetOwner(&bare);
    tree->Start();
    const int32_t timers = GetTimeManager()->GetTimerCount();
    const tVec3 from{-5, 0, 0};
    tree->ReactToRunOver(&from, 1.0f, false);
    EXPECT_EQ(GetTimeManager()->GetTimerCount(), timers);
    // A tick without a fall must cope with the missing model as well; the trunk axis stays at zero
    // because there is no model to take it from.
    tree->TickRunOver(0.02f);
    EXPECT_EQ(tree->GetTrunkAxis(), tVec3{});
    GetMessageManager()->Dispatch(&bare, int32_t(cFlammability::GetClassDescriptor()->GetClassId()), 3);
    EXPECT_EQ(tree->GetFallSpeed(), 0.0f);
    tree->Stop();
    delete tree;
}
