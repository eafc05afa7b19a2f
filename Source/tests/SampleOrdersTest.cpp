// Interface commands in the sample battle, posted as the pointers and buttons post them: a move the
// router builds is carried out and the rifleman walks there; the unload and dismount passes of the mount
// button's press, the haul press, the repair relation and the dig-in rule pick their orders from the
// level's own carriers, guns and teams; the debug actions act on the selection; over the sample's layout a
// tank in air-defence mode shows its button down.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Libs/Engine/Entities/ObjectGroups.h"
#include "Libs/Objects/MessageParameter.h"
#include "Libs/Objects/MessageRouter.h"
#include "Source/Game/Commands/CommandExecutor.h"
#include "Source/Game/Controllers/DiginController.h"
#include "Libs/Interface/Vitrel.h"
#include "Libs/Interface/VitrelButton.h"
#include "Source/Game/Entities/Soldier.h"
#include "Source/Game/Entities/Unit.h"
#include "Source/Game/Game/GameInterface.h"
#include "Source/Game/Entities/Vehicle.h"
#include "Source/Game/Multiplayer/Orders.h"
#include "Source/UI/CommandButtons.h"
#include "Source/UI/IngameUI.h"
#include "Source/UI/Pointer.h"
#include "Source/UI/SelectionManager.h"
#include "Source/UI/SelectionOrders.h"
#include "Source/UI/TargetProviderParameter.h"
#include "Source/UI/UIMessageRouter.h"
#include "Source/tests/SamplePlaySupport.h"

namespace
{
using SamplePlay::kFramesPerSecond;

struct sSentOrder
{
    int32_t command = 0;
    int32_t param = 0;
    std::vector<int32_t> executors;
    int32_t target = -1;
};

std::vector<sSentOrder> g_Orders;

void KeepOrder(cGameMessage* message)
{
    auto* order = dynamic_cast<cMultiCommand*>(message);
    sSentOrder sent;
    sent.command = order->GetCommand();
    sent.param = order->GetSimpleParam();
    for (int32_t i = 0; i < order->GetExecutorCount(); ++i)
        sent.executors.push_back(order->GetExecutor(i)->GetValue());
    if (auto* targeted = dynamic_cast<cTargetMultiCommand*>(order))
        sent.target = targeted->GetTargetEntityID();
    g_Orders.push_back(sent);
    message->Release();
}

// Where the player points.
class cOrderTarget : public cReferencedObject, public ITargetProvider
{
public:
    tVec3 GetTargetPos() override { return position; }
    cEntity* GetTargetEntity() override { return entity; }
    bool IsControlHeld() override { return false; }
    bool IsShiftHeld() override { return false; }
    tVec3 position;
    cEntity* entity = nullptr;
};

class SampleOrders : public SamplePlay::cSamplePlayTest
{
protected:
    void SetUp() override
    {
        SamplePlay::cSamplePlayTest::SetUp();
        cObjectGroups::GetInstance()->Clear(cString("Selection"));
        g_Orders.clear();
        m_Router = new cUIMessageRouter;
    }
    void TearDown() override
    {
        SetOrderPoster(nullptr);
        m_Router->Delete();
        cObjectGroups::GetInstance()->Clear(cString("Selection"));
        SamplePlay::cSamplePlayTest::TearDown();
    }
    static void Select(std::initializer_list<const char*> ids)
    {
        cObjectGroups::GetInstance()->Clear(cString("Selection"));
        for (const char* id : ids)
        {
            cQVEntity* entity = Find<cQVEntity>(id);
            ASSERT_NE(entity, nullptr) << id;
            cObjectGroups::GetInstance()->Add(cString("Selection"), entity);
        }
    }
    static int32_t Id(const char* id) { return int32_t(Find<cQVEntity>(id)->GetId()); }
    void PostTargeted(int32_t command)
    {
        cTargetProviderParameter parameter(&m_Target);
        GetMessageManager()->Dispatch(nullptr, int32_t(cUIMessageRouter::GetClassDescriptor()->GetClassId()), command,
                                      cString(kUICommandMessage), &parameter);
    }
    // As the mount and haul buttons' presses post: no target.
    static void PostUntargeted(int32_t command)
    {
        tMessageParameter<int32_t> none(0);
        GetMessageManager()->Dispatch(nullptr, int32_t(cUIMessageRouter::GetClassDescriptor()->GetClassId()), command,
                                      cString(kUICommandMessage), &none);
    }

    cUIMessageRouter* m_Router = nullptr;
    cOrderTarget m_Target;
};

TEST_F(SampleOrders, AMoveTheRouterBuildsIsCarriedOutAndTheRiflemanWalksThere)
{
    cSoldier* rifleman = Find<cSoldier>("boarder1");
    ASSERT_NE(rifleman, nullptr);
    Run(kFramesPerSecond);
    const tVec3 start = rifleman->GetPos();
    m_Target.position = tVec3(start.x + 8.0f, start.y - 6.0f, start.z);
    // An enemy tank in the selection takes no part.
    Select({"boarder1", "tank2"});
    PostTargeted(kUICmdMove);
    const tVec3 goal = m_Target.position;
    for (int32_t second = 0; second < 20; ++second)
    {
        Run(kFramesPerSecond);
        PlayOnPastTheMissionsEnd();
        const tVec3 at = rifleman->GetPos();
        if (std::hypot(at.x - goal.x, at.y - goal.y) < 3.0f)
            break;
    }
    const tVec3 at = rifleman->GetPos();
    EXPECT_LT(std::hypot(at.x - goal.x, at.y - goal.y), 3.0f) << at.x << " " << at.y;
}

TEST_F(SampleOrders, TheMountPressUnloadsOnlyCarriersWithPassengersElseDismountsEveryCarrier)
{
    SetOrderPoster(&KeepOrder);
    Run(2);
    // truck3 carries a passenger beyond its driver, gun1 only its crew: only the truck unloads (house1's
    // sentry would count too: a house has no drivers or crew).
    Select({"truck3", "gun1", "rifleman1"});
    PostUntargeted(kUICmdMount);
    ASSERT_EQ(g_Orders.size(), 1u);
    EXPECT_EQ(g_Orders[0].command, kOrderUnmount);
    EXPECT_EQ(g_Orders[0].executors, std::vector<int32_t>{Id("truck3")});
    // Without such a carrier every selected one with a mount point is told to get out.
    g_Orders.clear();
    Select({"gun1", "truck4", "rifleman1"});
    PostUntargeted(kUICmdMount);
    ASSERT_EQ(g_Orders.size(), 2u);
    std::vector<int32_t> told{g_Orders[0].executors[0], g_Orders[1].executors[0]};
    std::sort(told.begin(), told.end());
    std::vector<int32_t> expected{Id("gun1"), Id("truck4")};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(told, expected);
    // A pick on a carrier mounts the selection into it and the carrier leaves the selection.
    g_Orders.clear();
    Select({"rifleman1", "truck4"});
    m_Target.entity = Find<cQVEntity>("truck4");
    PostTargeted(kUICmdMount);
    ASSERT_EQ(g_Orders.size(), 1u);
    EXPECT_EQ(g_Orders[0].command, kOrderMount);
    EXPECT_EQ(g_Orders[0].target, Id("truck4"));
    EXPECT_FALSE(cObjectGroups::GetInstance()->FindGroup(cString("Selection"))->GetMembers().Contains(Find<cQVEntity>("truck4")));
}

TEST_F(SampleOrders, HaulRepairAndDigInPickTheirOrderFromTheLevelsUnits)
{
    SetOrderPoster(&KeepOrder);
    Run(2);
    struct sCase
    {
        const char* what;
        std::vector<const char*> selection;
        int32_t command;
        const char* pick;  // null: the press without a target
        int32_t order;
        int32_t param;
        const char* executor;  // the order's one executor, or null for the whole selection
    };
    const sCase cases[] = {
        {"the towed gun's press leaves its tractor", {"fieldgun1"}, kUICmdHaul, nullptr, kOrderEndHauledBy, 0, "fieldgun1"},
        {"a pick on the towed gun ends its tractor's haul", {"tank3"}, kUICmdHaul, "fieldgun1", kOrderEndHaul, 0, "towtruck1"},
        {"a pick on a tractor that tows nothing", {"tank3"}, kUICmdHaul, "towtruck1", kOrderHauledBy, 0, nullptr},
        {"a pick on a gun nobody tows", {"tank3"}, kUICmdHaul, "gun1", -1, 0, nullptr},
        {"repair for an ally", {"tank3"}, kUICmdRepair, "flamer1", kOrderRepair, 0, nullptr},
        {"repair of an enemy's tank", {"tank3"}, kUICmdRepair, "tank2", kOrderRepair, 1, nullptr},
        {"repair for the own team", {"tank3"}, kUICmdRepair, "tank1", kOrderRepair, 0, nullptr},
        {"no unit able to dig in digs out", {"gun1", "rifleman1"}, kUICmdDigInOut, nullptr, kOrderDigout, 0, nullptr},
        {"no unit able to crawl runs", {"rifleman1"}, kUICmdRunCrawl, nullptr, kOrderSetMovementStyle, 1, nullptr},
        {"air defence for a tank on the ground", {"tank3"}, kUICmdAirDefense, nullptr, kOrderSetWeaponMode, 1, nullptr},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        g_Orders.clear();
        cObjectGroups::GetInstance()->Clear(cString("Selection"));
        for (const char* id : c.selection)
            cObjectGroups::GetInstance()->Add(cString("Selection"), Find<cQVEntity>(id));
        if (c.pick != nullptr)
        {
            m_Target.entity = Find<cQVEntity>(c.pick);
            PostTargeted(c.command);
        }
        else
            PostUntargeted(c.command);
        if (c.order < 0)
        {
            EXPECT_TRUE(g_Orders.empty());
            continue;
        }
        ASSERT_EQ(g_Orders.size(), 1u);
        EXPECT_EQ(g_Orders[0].command, c.order);
        EXPECT_EQ(g_Orders[0].param, c.param);
        if (c.executor != nullptr)
            EXPECT_EQ(g_Orders[0].executors, std::vector<int32_t>{Id(c.executor)});
        else
            EXPECT_EQ(g_Orders[0].executors.size(), c.selection.size());
    }
}

// The able units decide: one not dug in digs the whole selection in, one not crawling makes it crawl.
TEST_F(SampleOrders, AnAbleUnitNotDugInOrNotCrawlingTurnsTheToggleOn)
{
    SetOrderPoster(&KeepOrder);
    Run(2);
    auto* gun = Find<cActorEntity>("gun1");
    auto* rifleman = Find<cActorEntity>("rifleman1");
    auto* gunTemplate = gun->GetCommandExecutor<cCommandExecutor>()->GetExecutorBase();
    auto* riflemanTemplate = rifleman->GetCommandExecutor<cCommandExecutor>()->GetExecutorBase();
    auto* digin = gun->GetComponent<cDiginController>();
    ASSERT_NE(digin, nullptr);
    gunTemplate->SetAbleToDigin(true);
    riflemanTemplate->SetAbleToCrawl(true);
    Select({"gun1", "rifleman1"});
    PostUntargeted(kUICmdDigInOut);
    digin->SetDiginState(0);
    PostUntargeted(kUICmdDigInOut);
    PostUntargeted(kUICmdRunCrawl);
    gunTemplate->SetAbleToDigin(false);
    riflemanTemplate->SetAbleToCrawl(false);
    ASSERT_EQ(g_Orders.size(), 3u);
    EXPECT_EQ(g_Orders[0].command, kOrderDigout) << "the able gun is dug in";
    EXPECT_EQ(g_Orders[1].command, kOrderDigin);
    EXPECT_EQ(g_Orders[1].executors.size(), 2u) << "the whole selection";
    EXPECT_EQ(g_Orders[2].command, kOrderSetMovementStyle);
    EXPECT_EQ(g_Orders[2].param, 2);
}

// The sample's own layout: its buttons exist, and a tank of the player's in air-defence mode shows the air
// defence button down while the selection manager refuses it the attack.
TEST_F(SampleOrders, ATankInAirDefenceModeShowsItsButtonDownAndCannotBeSentToAttack)
{
    Run(2);
    auto* ui = new cIngameUI;
    Game()->SetUserInterface(ui);
    ui->Init();
    ui->Activate();
    auto* tank = Find<cUnit>("tank3");
    ASSERT_NE(tank, nullptr);
    ui->GetSelectionManager()->Select(tank, true);
    const auto toggled = [](const char* name) {
        auto* widget = dynamic_cast<cVitrelToggleButton*>(GetInterfaceRoot()->FindWidget(cString("InGameUI"), cString(name)));
        return widget != nullptr && widget->IsToggled();
    };
    const auto enabled = [](const char* name) {
        cVitrelWidget* widget = GetInterfaceRoot()->FindWidget(cString("InGameUI"), cString(name));
        return widget != nullptr && widget->IsEnabled();
    };
    EXPECT_TRUE(enabled("CM_Attack"));
    EXPECT_TRUE(enabled("CM_Move"));
    EXPECT_FALSE(toggled("CM_SpecialAttack_AirDefense"));
    tank->SetWeaponMode(1);
    ui->GetCommandPanel()->RefreshItems();
    ui->GetAttackPanel()->RefreshItems();
    EXPECT_TRUE(toggled("CM_SpecialAttack_AirDefense"));
    EXPECT_FALSE(enabled("CM_Attack"));
    EXPECT_FALSE(enabled("CM_SpecialAttack_AttackGun"));
    tank->SetWeaponMode(0);
    ui->Deactivate();
    Game()->SetUserInterface(nullptr);
}

TEST_F(SampleOrders, TeleportKeepsThePlacesAroundThePointAndKillAllDestroysTheSelection)
{
    Run(2);
    Select({"tower1", "tower2", "crate1"});
    const tVec3 before[] = {Find<cQVEntity>("tower1")->GetPos(), Find<cQVEntity>("tower2")->GetPos(),
                            Find<cQVEntity>("crate1")->GetPos()};
    const tVec3 centre = (before[0] + before[1] + before[2]) * (1.0f / 3.0f);
    const tVec3 target(60.0f, 60.0f, 0.0f);
    ASSERT_TRUE(DebugTeleport(target));
    const char* ids[] = {"tower1", "tower2", "crate1"};
    for (int32_t i = 0; i < 3; ++i)
    {
        const tVec3 at = Find<cQVEntity>(ids[i])->GetPos();
        EXPECT_NEAR(at.x, target.x + before[i].x - centre.x, 1e-3f) << ids[i];
        EXPECT_NEAR(at.y, target.y + before[i].y - centre.y, 1e-3f) << ids[i];
    }
    Select({"tower1"});
    auto* tower = Find<cDamageableEntity>("tower1");
    ASSERT_TRUE(tower->GetAlive());
    EXPECT_TRUE(DebugKillAll());
    EXPECT_FALSE(tower->GetAlive());
}
} // namespace
