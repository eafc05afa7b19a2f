// The command executor: the ability gate, orders for entities without a team, the refresh rate and
// the unit AI's multiplier, waiting, resets and script events, and its two announcements.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Libs/Engine/Entities/Entity.h"
#include "Libs/Objects/MessageParameter.h"
#include "Libs/Objects/MessageRouter.h"
#include "Source/Game/Commands/CommandExecutor.h"
#include "Source/Game/Weapons/PlainMessage.h"

namespace
{
constexpr int32_t kFakeUnitAIClassId = 4242;

// Stands in for the unit AI. It performs no reaction and only keeps the requested flag values in
// call order, so a test can look at the first or the latest request.
class cFakeUnitAI : public cUnitAISeam
{
public:
    float GetRefreshFrequencyMultiplier() const override { return multiplier; }
    void SetTimeSinceLastCommand(float seconds) override { sinceLastCommand = seconds; }
    void ExecuteActions(cFlags& flags) override { requests.push_back(flags.GetFlags()); }

    float multiplier = 1.0f;
    // Starts at -1 so that a written 0 can be told apart from no write at all; the wait test
    // relies on this.
    float sinceLastCommand = -1.0f;
    std::vector<int32_t> requests;
};

// Answers the executor's questions about its owner from plain fields. The entity passed in is
// ignored, so one set of values holds for whichever entity is asked about, and a change to a field
// counts from the next question on.
class cFakeOwner : public cCommandOwnerSeam
{
public:
    int32_t GetTeam(cEntity*) override { return team; }
    bool IsBuilding(cEntity*) override { return building; }
    bool HasHaulerController(cEntity*) override { return hauler; }
    // With withAI off the executor gets null, which is how the refresh-rate test shows that the
    // base frequency is then used without a multiplier.
    cUnitAISeam* GetUnitAI(cEntity*) override { return withAI ? &ai : nullptr; }
    int32_t GetUnitAIClassId() override { return kFakeUnitAIClassId; }

    int32_t team = 1;
    bool building = false;
    bool hauler = false;
    bool withAI = true;
    cFakeUnitAI ai;
};

// Hears the executor's announcements.
class cAnnouncements : public cReferencedObject
{
public:
    // Files each message by what it carries. The number is always kept, an int32_t parameter goes
    // to params and a float to plains. A message with neither leaves only its number, so the three
    // lists need not have matching lengths.
    void OnMessage(cRoutedMessage* message)
    {
        numbers.push_back(message->GetMessageNumber());
        if (auto* value = GetParameterValue<int32_t>(message->GetParameter()))
            params.push_back(*value);
        else if (auto* plain = GetParameterValue<float>(message->GetParameter()))
            plains.push_back(*plain);
    }
    std::vector<int32_t> numbers;
    std::vector<int32_t> params;
    std::vector<float> plains;
};

class ExecutorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetCommandOwnerSeam(&m_Owner);
        // Moving and attacking are allowed from the start so that ordinary orders pass the gate;
        // the gate test overrides what it needs.
        m_Base.SetAbleToMove(true);
        m_Base.SetAbleToAttack(true);
        m_Executor = new cUnitCommandExecutor;
        m_Executor->SetOwner(&m_Entity);
        m_Executor->SetBase(&m_Base);
        // The listeners filter on the class id of cCommandExecutor, although the executor under
        // test is a cUnitCommandExecutor: the announcements go out under the base class's id.
        const int32_t type = int32_t(cCommandExecutor::GetClassDescriptor()->GetClassId());
        // One listener is registered per number, so an announcement with another number would not
        // show up in m_Heard.
        for (int32_t number : {kExecutorQueueEmpty, kExecutorThrowEvent})
            GetMessageManager()->AddListener(cMessageListener::Make<&cAnnouncements::OnMessage>(
                &m_Heard, cMessageListener::kFilterSenderAndType, &m_Entity, type, number));
    }
    void TearDown() override
    {
        delete m_Executor;
        SetCommandOwnerSeam(nullptr);
    }
    // Posts a new order with its class's default queuing and hands back the raw pointer, so that a
    // test can still set its parameters. That works because kAddQueueOnly leaves the order in the
    // queue until the next refresh. The executor owns the order from here on and destroys a
    // refused one, so use the pointer only for an order that was taken and has not run yet.
    template <typename T>
    T* Post(int32_t run = kAddQueueOnly)
    {
        auto* command = new T;
        tObjectRef<> probe;
        m_Executor->PostCommand(command, run);
        return command;
    }
    // In these tests 0 is the idle state, 26 the wait and 34 the throw-event, the same numbers as
    // the rows of the handler table.
    int32_t StateNumber() const { return m_Executor->GetState()->GetStateNumber(); }

    cFakeOwner m_Owner;
    cEntity m_Entity;
    cUnitCommandExecutorBase m_Base;
    cUnitCommandExecutor* m_Executor = nullptr;
    cAnnouncements m_Heard;
};

// Counts the orders alive, so a refused one is seen to be destroyed.
struct cCountedMove : cCmdMove
{
    cCountedMove() { ++alive; }
    ~cCountedMove() override { --alive; }
    static int32_t alive;
};
int32_t cCountedMove::alive = 0;
} // namespace

// Posts each order to a new executor under one set of abilities. What the template allows is
// checked when the order is posted, so no refresh is needed to see the answer.
TEST_F(ExecutorTest, TheTemplateDecidesWhichOrdersAreTakenAtAll)
{
    struct Case
    {
        const char* order;
        bool ableToMove, ableToMount, building, hauler;
        bool queued;
    };
    // The rows work in groups. cCmdMelee is refused with no ability, then taken once for a
    // building and once for a unit able to mount. Hauling, digging in and the weapon mode are
    // refused even with moving and mounting allowed, while cCmdEndHaul passes because a hauler
    // controller is present. Stopping and waiting need no ability.
    const Case cases[] = {
        {"cCmdMove", false, false, false, false, false},   {"cCmdFollow", false, false, false, false, false},
        {"cCmdStop", false, false, false, false, true},    {"cCmdMove", true, false, false, false, true},
        {"cCmdMelee", false, false, false, false, false},  {"cCmdMelee", false, false, true, false, true},
        {"cCmdMelee", false, true, false, false, true},    {"cCmdHaul", true, true, false, false, false},
        {"cCmdEndHaul", true, true, false, true, true},    {"cCmdDigin", true, true, false, false, false},
        {"cCmdSetWeaponMode", true, true, false, false, false}, {"cCmdWait", false, false, false, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.order);
        m_Base.SetAbleToMove(c.ableToMove);
        m_Base.SetAbleToMount(c.ableToMount);
        m_Owner.building = c.building;
        m_Owner.hauler = c.hauler;
        // A new executor per row keeps orders taken in earlier rows from adding to the count.
        cUnitCommandExecutor executor;
        executor.SetOwner(&m_Entity);
        executor.SetBase(&m_Base);
        executor.PostCommand(dynamic_cast<tQMessageBase*>(cClassRegistry::FindClass(c.order)->CreateInstance()),
                             kAddQueueOnly);
        // A taken order counts as 2, because the queue also holds a placeholder in front of it. A
        // refused one gives 0: not even the placeholder is added.
        EXPECT_EQ(executor.GetQueueCount(), c.queued ? 2 : 0);
    }
    // Set here so that the check does not lean on whatever the last row left behind. The counter
    // rises to 1 when the move is made and is back at 0 only if the refusing executor destroyed
    // it.
    m_Base.SetAbleToMove(false);
    m_Executor->PostCommand(new cCountedMove, kAddQueueOnly);
    EXPECT_EQ(cCountedMove::alive, 0);
}

// With team 0 an order that cannot be carried out is kept instead of dropped, yet it must not
// block a stop that interrupts it.
TEST_F(ExecutorTest, AnEntityWithoutATeamKeepsOrdersItsClassDoesNotAccept)
{
    m_Owner.team = 0;
    Post<cCmdAttack>();
    m_Executor->UpdateState(0.1f);
    // The second refresh shows that the attack is not merely late in being dropped.
    m_Executor->UpdateState(0.1f);
    EXPECT_EQ(m_Executor->GetQueueCount(), 2) << "the attack stays queued";
    auto* stop = new cCmdStop;
    stop->SetQueuing(kQueuingInterrupt);
    // No refresh comes between this post and the check, so the interrupting stop is handled inside
    // PostCommand even with kAddQueueOnly. The count of 2 is again the placeholder and the attack.
    m_Executor->PostCommand(stop, kAddQueueOnly);
    EXPECT_EQ(m_Executor->GetQueueCount(), 2) << "the stop was carried out and left the queue";
}

// The timer frequency is the base's refresh frequency times the AI's multiplier, read at Start and
// again on the AI's message 4. Traced: 10 * 1.5 = 15, and after the announcement 10 * 2 = 20.
TEST_F(ExecutorTest, TheRefreshRateFollowsTheUnitAIWhenItAnnouncesItsMultiplier)
{
    m_Base.SetRefreshFrequency(10.0f);
    m_Owner.ai.multiplier = 1.5f;
    m_Executor->Start();
    EXPECT_FLOAT_EQ(m_Executor->GetTimerFrequency(), 15.0f);
    m_Owner.ai.multiplier = 2.0f;
    EXPECT_FLOAT_EQ(m_Executor->GetTimerFrequency(), 15.0f) << "not without the announcement";
    // Message 3 comes from the same sender and class and must change nothing, so the executor has
    // to look at the number as well.
    DispatchPlainMessage(&m_Entity, kFakeUnitAIClassId, 3);
    EXPECT_FLOAT_EQ(m_Executor->GetTimerFrequency(), 15.0f);
    DispatchPlainMessage(&m_Entity, kFakeUnitAIClassId, 4);
    EXPECT_FLOAT_EQ(m_Executor->GetTimerFrequency(), 20.0f);
    m_Executor->Stop();
    EXPECT_EQ(m_Executor->GetTimerFrequency(), 0.0f);
    // Start asks for the AI afresh, so without one the rate is the plain 10.
    m_Owner.withAI = false;
    m_Executor->Start();
    EXPECT_FLOAT_EQ(m_Executor->GetTimerFrequency(), 10.0f);
}

TEST_F(ExecutorTest, AWaitOfTwoAndAHalfSecondsLastsTwentyFiveRefreshesThenTheNextOrderStarts)
{
    auto* wait = new cCmdWait;
    wait->SetTime(2.5f);
    m_Executor->PostCommand(wait, kAddQueueOnly);
    auto* next = new cCmdThrowEvent;
    // Appending keeps the wait in front; the throw-event may start only when the wait is over.
    next->SetQueuing(kQueuingAppend);
    next->SetParam(3);
    m_Executor->PostCommand(next, kAddQueueOnly);
    int32_t refreshes = 0;
    // This refresh takes the wait out of the queue and is not counted, so the loop starts with the
    // wait already running.
    m_Executor->UpdateState(0.1f);
    ASSERT_EQ(StateNumber(), 26);
    // The limit of 100 ends the loop if the wait never finishes, so the test fails instead of
    // hanging.
    while (StateNumber() == 26 && refreshes < 100)
    {
        m_Executor->UpdateState(0.1f);
        ++refreshes;
    }
    // 2.5 seconds in steps of 0.1 make 25 refreshes. Neither the step nor its running sum is exact
    // in floating point, so one refresh either way is accepted.
    EXPECT_GE(refreshes, 24);
    EXPECT_LE(refreshes, 26);
    // The interval that overran the wait started the throw-event at once.
    EXPECT_EQ(StateNumber(), 34);
    EXPECT_EQ(m_Owner.ai.sinceLastCommand, 0.0f);
    // While waiting the unit AI was asked for every reaction but the dug-in ones.
    ASSERT_FALSE(m_Owner.ai.requests.empty());
    EXPECT_EQ(m_Owner.ai.requests.front(), kWaitReactions);
}

// Puts two stops in the queue and the unit in the dead state, then resets. The reset must work
// even there, since its handler is the one the unit table keeps in the dead row.
TEST_F(ExecutorTest, AResetClearsTheQueueEntersTheIdleStateAndAnnouncesTheEmptyQueueOnce)
{
    Post<cCmdStop>();
    auto* appended = new cCmdStop;
    appended->SetQueuing(kQueuingAppend);
    m_Executor->PostCommand(appended, kAddQueueOnly);
    m_Executor->SetState_(new cSTATE_Dead);
    // Posted with its default queuing, the reset pushes out both stops, which is why only two
    // entries remain.
    Post<cCmdReset>();
    EXPECT_EQ(m_Executor->GetQueueCount(), 2) << "placeholder and reset";
    m_Executor->UpdateState(0.1f);
    EXPECT_EQ(StateNumber(), 0);
    EXPECT_EQ(m_Executor->GetQueueCount(), 0);
    EXPECT_EQ(m_Heard.numbers, (std::vector<int32_t>{kExecutorQueueEmpty}));
    EXPECT_EQ(m_Heard.plains, (std::vector<float>{kPlainMessageValue}));
    // A second refresh with nothing queued must stay silent: the empty queue is announced when it
    // becomes empty, not at each refresh.
    m_Executor->UpdateState(0.1f);
    EXPECT_EQ(m_Heard.numbers.size(), 1u);
}

TEST_F(ExecutorTest, AThrowEventAnnouncesItsParameterAtTheRefreshThatTakesItAndGoesOn)
{
    auto* event = Post<cCmdThrowEvent>();
    event->SetParam(7);
    auto* wait = new cCmdWait;
    wait->SetQueuing(kQueuingAppend);
    wait->SetTime(1.0f);
    m_Executor->PostCommand(wait, kAddQueueOnly);
    EXPECT_EQ(StateNumber(), 0) << "posted with run 0, nothing happens before the refresh";
    // The refresh hands the order over, and the new state's update announces and moves on.
    m_Executor->UpdateState(0.1f);
    EXPECT_EQ(m_Heard.params, (std::vector<int32_t>{7}));
    EXPECT_EQ(StateNumber(), 26);

    // Default queuing replaces the running wait, so this event is taken at the next refresh
    // although the second has not passed.
    auto* alone = Post<cCmdThrowEvent>();
    alone->SetParam(8);
    m_Executor->UpdateState(0.1f);
    EXPECT_EQ(m_Heard.params, (std::vector<int32_t>{7, 8}));
    // Nothing else queued: the idle state, and the queue announced empty.
    EXPECT_EQ(StateNumber(), 0);
    // The empty queue is missing after the first event because the wait was still queued behind
    // it; only the second event leaves nothing to go on with.
    EXPECT_EQ(m_Heard.numbers, (std::vector<int32_t>{kExecutorThrowEvent, kExecutorThrowEvent, kExecutorQueueEmpty}));
}

TEST_F(ExecutorTest, TheIdleStateFollowsWhatTheUnitIsDoing)
{
    struct Case
    {
        const char* state;
        int32_t idle;
    };
    const Case cases[] = {{"cSTATE_MountedAttack", 9}, {"cSTATE_DiginAttack", 15}, {"cSTATE_Attack", 0}};
    for (const Case& c : cases)
    {
        m_Executor->SetState_(dynamic_cast<tStateBase*>(cClassRegistry::FindClass(c.state)->CreateInstance()));
        // MakeIdleState builds a new state from the current one without entering it, so the caller
        // has to delete it. A mounted attack falls back to mounted (9), an attack from a dug-in
        // position to dug in (15), a plain attack to stand-by (0).
        tStateBase* idle = m_Executor->MakeIdleState();
        EXPECT_EQ(idle->GetStateNumber(), c.idle) << c.state;
        delete idle;
    }
    // The wait remembers a dug-in start; its own flag bit 0 asks the AI for every reaction.
    m_Executor->SetState_(new cSTATE_Digin);
    auto* wait = Post<cCmdWait>();
    wait->SetTime(1.0f);
    wait->SetCmdFlags(1);
    m_Executor->UpdateState(0.1f);
    ASSERT_EQ(StateNumber(), 26);
    EXPECT_TRUE(m_Executor->GetState()->IsDugIn());
    m_Executor->UpdateState(0.1f);
    EXPECT_EQ(m_Owner.ai.requests.back(), kWaitReactionsDugIn);
}

TEST_F(ExecutorTest, AnExecutorDestroyedByItsOwnAnnouncementTouchesNothingFreed)
{
    // A listener of "CmdThrowEvent" that removes the entity's executor while it announces.
    struct cKiller : cReferencedObject
    {
        void OnMessage(cRoutedMessage*)
        {
            delete *executor;
            *executor = nullptr;
        }
        // Points at the fixture's pointer, not at the executor, so the listener can set m_Executor
        // to null and TearDown does not delete the executor twice.
        cUnitCommandExecutor** executor = nullptr;
    } killer;
    killer.executor = &m_Executor;
    GetMessageManager()->AddListener(cMessageListener::Make<&cKiller::OnMessage>(
        &killer, cMessageListener::kFilterSenderAndType, &m_Entity,
        int32_t(cCommandExecutor::GetClassDescriptor()->GetClassId()), kExecutorThrowEvent));
    Post<cCmdThrowEvent>();
    // The queued wait gives the executor something to go on with after announcing, which is the
    // step it must give up once it has been destroyed.
    auto* later = new cCmdWait;
    later->SetQueuing(kQueuingAppend);
    m_Executor->PostCommand(later, kAddQueueOnly);
    // The refresh takes the event and announces it; the listener destroys the executor meanwhile.
    cUnitCommandExecutor* executor = m_Executor;
    // The executor is gone when this call returns, so the local pointer must not be used again;
    // only m_Executor may be read.
    executor->UpdateState(0.1f);
    EXPECT_EQ(m_Executor, nullptr);
}
