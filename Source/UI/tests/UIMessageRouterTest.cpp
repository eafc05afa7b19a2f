// Interface commands posted as the pointers and buttons post them, and the orders the router builds from
// them: queuing and parameter bits, the command table, the target rules, the replies and the own-team
// filter of the builders.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Libs/Engine/Entities/ObjectGroups.h"
#include "Libs/Objects/MessageParameter.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Runtime/InputState.h"
#include "Source/Game/Entities/ActorEntity.h"
#include "Source/Game/Game/GameSeams.h"
#include "Source/Game/Game/QVGame.h"
#include "Source/Game/Multiplayer/Orders.h"
#include "Source/UI/Pointer.h"
#include "Source/UI/SelectionOrders.h"
#include "Source/UI/TargetProviderParameter.h"
#include "Source/UI/UIMessageRouter.h"
#include "Source/UI/tests/InterfaceLayoutFixture.h"

namespace
{
// An order as it left the builders.
struct sSentOrder
{
    bool targeted = false;
    int32_t command = 0;
    int32_t param = 0;
    int32_t queuing = 0;
    std::vector<int32_t> executors;
    int32_t target = -1;
    tVec3 position;
};

// KeepOrder appends here in posting order. SetUp empties the list, and a test that posts in
// several rounds clears it itself, so a size check counts just the orders since the last clear.
std::vector<sSentOrder> g_Sent;

// Installed with SetOrderPoster in place of the normal route, so an order ends here. It copies the
// fields into a plain record and then gives up the message, which lets the tests look at orders
// after the messages are released.
void KeepOrder(cGameMessage* message)
{
    auto* order = dynamic_cast<cMultiCommand*>(message);
    ASSERT_NE(order, nullptr);
    sSentOrder sent;
    sent.command = order->GetCommand();
    sent.param = order->GetSimpleParam();
    sent.queuing = order->GetQueuing();
    for (int32_t i = 0; i < order->GetExecutorCount(); ++i)
        sent.executors.push_back(order->GetExecutor(i)->GetValue());
    // A plain order fails this cast and keeps the record's defaults: targeted false, target -1. A
    // targeted order can also carry -1 when it aims at the ground, so the flag and not the id
    // tells the two apart.
    if (auto* targeted = dynamic_cast<cTargetMultiCommand*>(order))
    {
        sent.targeted = true;
        sent.target = targeted->GetTargetEntityID();
        sent.position = targeted->GetTargetPos();
    }
    g_Sent.push_back(sent);
    // The poster owns the message it is handed, so the release comes last, after every field has
    // been copied out.
    message->Release();
}

// A pointer that reports what a test sets.
class cStubPointer : public cPointer
{
public:
    // The overrides return the members at the moment they are called. A test can therefore change
    // the fields between two posts without making a new pointer.
    cStubPointer() : cPointer(cString("StubPointer")) {}
    tVec3 GetTargetPos() override { return position; }
    cEntity* GetTargetEntity() override { return entity; }
    bool IsControlHeld() override { return control; }
    bool IsShiftHeld() override { return shift; }
    bool IsLongPress() const override { return longPress; }

    tVec3 position;
    cEntity* entity = nullptr;
    bool control = false;
    bool shift = false;
    bool longPress = false;
};

// Messages are addressed by this class id and not by a pointer to m_Router. An id one higher
// serves as an address the router must ignore.
int32_t RouterClass() { return int32_t(cUIMessageRouter::GetClassDescriptor()->GetClassId()); }

class UIMessageRouterTest : public InterfaceLayoutFixture
{
protected:
    // Puts the input, the sound and the order poster under the test's control, then selects one
    // unit of team 0 and one of team 1. The mixed selection means that an order naming just m_Own
    // proves the team filter worked. m_Tank is on team 1 and stays unselected, as it is the
    // target.
    void SetUp() override
    {
        InterfaceLayoutFixture::SetUp();
        MakeLayout(std::string());
        SetInputQuery(&m_Input);
        SetGameSound(&m_Sound);
        SetOrderPoster(&KeepOrder);
        g_Sent.clear();
        cObjectGroups::GetInstance()->Clear(cString("Selection"));
        m_Own.SetTeam(0);
        m_Other.SetTeam(1);
        m_Tank.SetTeam(1);
        // Executors and targets are compared by id, so each actor needs one of its own. An actor
        // that already has an id keeps it.
        for (cActorEntity* e : {&m_Own, &m_Other, &m_Tank})
            if (e->GetId() == 0)
                e->AssignNewId();
        Select(&m_Own);
        Select(&m_Other);
        m_Router = std::make_unique<cUIMessageRouter>();
        m_Pointer = std::make_unique<cStubPointer>();
        m_Pointer->position = tVec3(10.0f, 20.0f, 1.5f);
    }
    // The router and the pointer go first, while the seams they may use are still installed. The
    // selection holds pointers to the fixture's actors and must be emptied before those are
    // destroyed.
    void TearDown() override
    {
        m_Router.reset();
        m_Pointer.reset();
        cObjectGroups::GetInstance()->Clear(cString("Selection"));
        // The game object is shared by all tests, and a failed ASSERT leaves a test before its own
        // reset. Switching the mode off here keeps it from leaking into the next test.
        cQVGame::GetInstance()->SetEmperorMode(false);
        SetOrderPoster(nullptr);
        SetGameSound(nullptr);
        SetInputQuery(nullptr);
        InterfaceLayoutFixture::TearDown();
    }
    static void Select(cActorEntity* e) { cObjectGroups::GetInstance()->Add(cString("Selection"), e); }
    // As a targeted button posts its pointer's pick.
    void PostTargeted(int32_t id)
    {
        // The parameter wraps the pointer and not a position, so the target and the modifier keys
        // come from m_Pointer's fields as the test left them.
        cTargetProviderParameter parameter(m_Pointer.get());
        GetMessageManager()->Dispatch(nullptr, RouterClass(), id, cString(kUICommandMessage), &parameter);
    }
    // As a plain button posts: the float 666.666.
    static void PostPlain(int32_t id)
    {
        tMessageParameter<float> parameter(kPointerMessageValue);
        GetMessageManager()->Dispatch(nullptr, RouterClass(), id, cString(kUICommandMessage), &parameter);
    }
    int32_t Own() const { return int32_t(m_Own.GetId()); }
    int32_t Tank() const { return int32_t(m_Tank.GetId()); }

    cInputState m_Input;
    cGameSoundSeam m_Sound;
    cActorEntity m_Own;
    cActorEntity m_Other;
    cActorEntity m_Tank;
    std::unique_ptr<cUIMessageRouter> m_Router;
    std::unique_ptr<cStubPointer> m_Pointer;
};

TEST_F(UIMessageRouterTest, TheTableTurnsEachInterfaceCommandIntoItsUnitCommand)
{
    // The index is the interface command id and the value is the unit command, with -1 for none.
    // Several ids may share a unit command: 3, 6 and 7 all give 4, and 2 and 24 both give 2, so
    // those orders differ in their parameter alone.
    const int32_t expected[cUIMessageRouter::kCommandCount] = {
        -1, 1, 2, 4, -1, 5, 4, 4, -1, -1, -1, -1, 13, 12, -1, 11, -1, 3, 6, -1, -1, -1, -1, 9, 2, -1, -1, -1, -1, -1,
    };
    for (int32_t id = 0; id < cUIMessageRouter::kCommandCount; ++id)
        EXPECT_EQ(m_Router->GetUnitCommand(id), expected[id]) << "id " << id;
    // The valid ids run from 0 to 29, so these two are the nearest ones outside on either side.
    EXPECT_EQ(m_Router->GetUnitCommand(-1), -1);
    EXPECT_EQ(m_Router->GetUnitCommand(30), -1);
}

// Each row posts one command with one pointer state and names the one order it gives.
TEST_F(UIMessageRouterTest, ShiftCtrlGroundAndLongPressFormTheOrdersParameterAndQueuing)
{
    struct sCase
    {
        const char* what;
        int32_t id;
        bool shiftKey;      // the keyboard's Shift: the queuing
        bool pointerShift;  // the pointer's: bit 1
        bool control;
        bool onTank;
        bool longPress;
        int32_t command;
        int32_t param;
        int32_t queuing;
        bool atEntity;  // target = the tank, position 0; else no target, the pointer's position
        // The spoken reply follows the command that was posted, not the order that came out: an
        // attack on the ground becomes a move but still answers 2.
        int32_t reply;
    };
    // The parameter is a sum of bits: 1 for the pointer's Shift, 8 for the tracks, 16 for the gun,
    // a formation or a long press, 128 for a forced attack. The forced tracks give 128 + 8 = 136,
    // and the gun with Shift 16 + 1 = 17. The ground attack is the exception: it has the pointer's
    // Shift set and yet expects 8, not 9. Queuing is 2 with the keyboard's Shift down and 6
    // without.
    const sCase cases[] = {
        {"move", 2, false, false, false, false, false, 2, 0, 6, false, 1},
        {"move with Shift", 2, true, true, false, false, false, 2, 1, 2, false, 1},
        {"move on a long press", 2, false, false, false, false, true, 2, 16, 6, false, 1},
        {"move in formation", 24, false, false, false, false, false, 2, 16, 6, false, 1},
        {"move in formation with Shift", 24, true, true, false, false, false, 2, 17, 2, false, 1},
        {"attack the tank", 3, false, false, false, true, false, 4, 0, 6, true, 2},
        {"forced attack with Shift", 3, true, true, true, true, false, 4, 129, 2, true, 2},
        {"attack on the ground moves, bit 8", 3, false, true, true, false, false, 2, 8, 6, false, 2},
        {"attack a position with Shift", 5, false, true, false, false, false, 5, 1, 6, false, 2},
        {"the tracks, forced", 6, false, false, true, true, false, 4, 136, 6, true, 2},
        {"the gun with Shift", 7, false, true, false, true, false, 4, 17, 6, true, 2},
        {"heal", 12, false, false, false, true, false, 13, 0, 6, true, 4},
        {"defuse with Shift", 15, false, true, false, true, false, 11, 1, 6, true, 4},
        {"follow", 17, false, false, false, true, false, 3, 0, 6, true, 4},
        {"turn", 23, false, true, false, false, false, 9, 1, 6, false, 1},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        g_Sent.clear();
        m_Sound.spokenSelections.SetCount(0);
        // m_Input lives through all the rows, so a row without Shift has to lift the key that an
        // earlier row pressed.
        c.shiftKey ? m_Input.KeyDown(16) : m_Input.KeyUp(16);
        m_Pointer->shift = c.pointerShift;
        m_Pointer->control = c.control;
        m_Pointer->entity = c.onTank ? &m_Tank : nullptr;
        m_Pointer->longPress = c.longPress;
        PostTargeted(c.id);
        // This has to stop the test when it fails, because the next line reads the first element.
        ASSERT_EQ(g_Sent.size(), 1u);
        const sSentOrder& sent = g_Sent[0];
        EXPECT_TRUE(sent.targeted);
        EXPECT_EQ(sent.command, c.command);
        EXPECT_EQ(sent.param, c.param);
        EXPECT_EQ(sent.queuing, c.queuing);
        EXPECT_EQ(sent.executors, std::vector<int32_t>{Own()}) << "only the player's units";
        EXPECT_EQ(sent.target, c.atEntity ? Tank() : -1);
        // An order at an entity leaves the position at zero although the pointer stands at (10,
        // 20, 1.5). The entity id alone carries the target.
        const tVec3 at = c.atEntity ? tVec3(0.0f, 0.0f, 0.0f) : m_Pointer->position;
        EXPECT_EQ(sent.position.x, at.x);
        EXPECT_EQ(sent.position.y, at.y);
        ASSERT_EQ(m_Sound.spokenSelections.GetCount(), 1);
        EXPECT_EQ(m_Sound.spokenSelections[0], c.reply);
    }
    m_Input.KeyUp(16);
}

TEST_F(UIMessageRouterTest, CommandsWithoutTheirTargetOrWithoutAnActionOrderNothing)
{
    struct sCase
    {
        const char* what;
        int32_t id;
        bool targeted;
        bool onTank;
    };
    // The rows without a target record go through PostPlain, which sends a bare float. The attack
    // row has the tank under the pointer and still orders nothing, since that float gives the
    // router no way to reach the pointer.
    const sCase cases[] = {
        {"the tracks need an entity", 6, true, false},  {"the gun needs an entity", 7, true, false},
        {"heal needs an entity", 12, true, false},      {"repair needs an entity", 13, true, false},
        {"follow needs an entity", 17, true, false},    {"mount needs an actor", 18, true, false},
        {"haul needs an actor", 14, true, false},       {"move without a target record", 2, false, false},
        {"attack without a target record", 3, false, true},
        {"the default pointer's right click", 28, true, true},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        g_Sent.clear();
        m_Pointer->entity = c.onTank ? &m_Tank : nullptr;
        c.targeted ? PostTargeted(c.id) : PostPlain(c.id);
        EXPECT_TRUE(g_Sent.empty());
    }
    // Ids without a row, and the message of another class under the same name.
    m_Sound.spokenSelections.SetCount(0);
    // The last row above left the tank under the pointer, so a missing target cannot be the reason
    // that these ids order nothing.
    for (int32_t id : {0, 4, 8, 10, 11, 16, 28, 30, -1, 1000})
    {
        PostTargeted(id);
        PostPlain(id);
    }
    // Stop needs no target and would give an order if it reached the router, so the class id is
    // the one thing that can hold it back.
    tMessageParameter<float> parameter(kPointerMessageValue);
    GetMessageManager()->Dispatch(nullptr, RouterClass() + 1, kUICmdStop, cString(kUICommandMessage), &parameter);
    EXPECT_TRUE(g_Sent.empty());
    EXPECT_EQ(m_Sound.spokenSelections.GetCount(), 0) << "no reply either";
}

TEST_F(UIMessageRouterTest, PlainCommandsBehavioursAndSupportCallsTakeTheirOwnParameters)
{
    // The list is not cleared between these posts, so their order fixes the indices below: stop is
    // 0, the two behaviours 1 and 2, the support calls 3 to 6.
    PostPlain(kUICmdStop);
    {
        // The behaviours read an int32_t, not the float of a plain button, and pass it on
        // unchanged as the order's parameter.
        tMessageParameter<int32_t> value(3);
        GetMessageManager()->Dispatch(nullptr, RouterClass(), kUICmdFiringBehaviour, cString(kUICommandMessage), &value);
        tMessageParameter<int32_t> other(1);
        GetMessageManager()->Dispatch(nullptr, RouterClass(), kUICmdMovementBehaviour, cString(kUICommandMessage), &other);
    }
    m_Pointer->entity = &m_Tank;
    PostTargeted(kUICmdAirStrike);
    m_Pointer->entity = nullptr;
    PostTargeted(kUICmdAirStrike);
    m_Pointer->entity = &m_Tank;
    PostTargeted(kUICmdRecon);
    PostTargeted(kUICmdArtillery);
    ASSERT_EQ(g_Sent.size(), 7u);
    EXPECT_FALSE(g_Sent[0].targeted);
    EXPECT_EQ(g_Sent[0].command, 1);
    EXPECT_EQ(g_Sent[0].param, 0);
    EXPECT_EQ(g_Sent[0].queuing, 6);
    EXPECT_EQ(g_Sent[1].command, 23);
    EXPECT_EQ(g_Sent[1].param, 3);
    EXPECT_EQ(g_Sent[2].command, 24);
    EXPECT_EQ(g_Sent[2].param, 1);
    // Support: sent without executors, for the player's team (0 without a world) + 16384.
    const struct
    {
        int32_t command;
        int32_t target;
        // An air strike at an entity carries -1 as its x, unlike the unit orders at an entity,
        // which carry 0. The other three rows expect the pointer's x of 10, even though the tank
        // was under the pointer for recon and artillery.
        float x;
    } support[] = {{35, Tank(), -1.0f}, {35, -1, 10.0f}, {36, -1, 10.0f}, {37, -1, 10.0f}};
    for (int32_t i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(i);
        const sSentOrder& sent = g_Sent[size_t(3 + i)];
        EXPECT_TRUE(sent.targeted);
        EXPECT_EQ(sent.command, support[i].command);
        EXPECT_EQ(sent.param, 16384);
        EXPECT_TRUE(sent.executors.empty());
        EXPECT_EQ(sent.target, support[i].target) << "only the air strike takes the entity";
        EXPECT_EQ(sent.position.x, support[i].x);
    }
}

TEST_F(UIMessageRouterTest, OnlyThePlayersUnitsAreOrderedUnlessTheEmperorModeIsOn)
{
    cObjectGroups::GetInstance()->Clear(cString("Selection"));
    Select(&m_Other);
    PostPlain(kUICmdStop);
    PostTargeted(kUICmdMove);
    EXPECT_TRUE(g_Sent.empty()) << "a selection of another side's units gives no message at all";
    cQVGame::GetInstance()->SetEmperorMode(true);
    // m_Other is still selected, so the selection now holds both teams and the stop must name two
    // executors.
    Select(&m_Own);
    PostPlain(kUICmdStop);
    ASSERT_EQ(g_Sent.size(), 1u);
    EXPECT_EQ(g_Sent[0].executors.size(), 2u) << "every selected actor in emperor mode";
    cQVGame::GetInstance()->SetEmperorMode(false);
    // A single unit's order checks the team only when asked to.
    g_Sent.clear();
    IssueEntityOrder(&m_Other, 1, 0, 6, true);
    EXPECT_TRUE(g_Sent.empty());
    IssueEntityOrder(&m_Other, 1, 0, 6, false);
    ASSERT_EQ(g_Sent.size(), 1u);
    EXPECT_EQ(g_Sent[0].executors, std::vector<int32_t>{int32_t(m_Other.GetId())});
}

TEST_F(UIMessageRouterTest, TheDebugActionsAreRefusedInAMultiplayerGameAndSaySoOnce)
{
    cQVGame* game = cQVGame::GetInstance();
    game->SetGameMode(new cGameModeSeam(true));
    const tVec3 before = m_Own.GetPos();
    EXPECT_FALSE(DebugTeleport(tVec3(30.0f, 30.0f, 0.0f)));
    EXPECT_FALSE(DebugKillAll());
    EXPECT_FALSE(DebugDamageAll());
    EXPECT_FALSE(DebugMissionEndDialog());
    EXPECT_EQ(m_Own.GetPos().x, before.x) << "nothing moved outside the lock step";
    // Four refused calls leave a single report, so the message is not repeated for each action.
    EXPECT_EQ(ReportsNaming("refused in a multiplayer game"), 1);
    game->SetGameMode(nullptr);
    // With no game mode set the same call goes through, which shows that the mode caused the
    // refusal above.
    EXPECT_TRUE(DebugTeleport(tVec3(30.0f, 30.0f, 0.0f)));
    EXPECT_NE(m_Own.GetPos().x, before.x);
}

TEST_F(UIMessageRouterTest, AProviderThatDiedOnTheWayIsNoTarget)
{
    cTargetProviderParameter parameter(m_Pointer.get());
    // The parameter outlives the pointer it was made from. It has to notice this by the time the
    // router asks for a target, and the move is then dropped as if it had none.
    m_Pointer.reset();
    GetMessageManager()->Dispatch(nullptr, RouterClass(), kUICmdMove, cString(kUICommandMessage), &parameter);
    EXPECT_TRUE(g_Sent.empty());
}
} // namespace
