// Medics and repairers among soldiers and vehicles without a world (the alliance table's defaults: a team
// is allied to itself, 0 is neutral, 1 and 2 are enemies): the evaluation's rules, the search among the
// friends of the unit AI, the steps that give back hit points and restore parts, and the messages.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Libs/Objects/MessageParameter.h"
#include "Libs/Objects/MessageRouter.h"
#include "Source/Game/Controllers/HealRepairControllers.h"
#include "Source/Game/Controllers/UnitController.h"
#include "Source/Game/Controllers/tests/ModelFixture.h"
#include "Source/Game/Entities/Soldier.h"
#include "Source/Game/Entities/Vehicle.h"
#include "Source/Game/Weapons/DamageReceiver.h"

using namespace ControllerTest;

namespace
{
// The unit AI as the searches see it: active or not, and the friends it knows.
class cFriendsAI : public cComponent, public cUnitAI
{
public:
    bool IsActive() const override { return active; }
    int32_t GetFriendlyUnitCount() const override { return int32_t(friends.size()); }
    // The index is not checked: a caller has to stay below GetFriendlyUnitCount.
    cEntity* GetFriendlyUnitAt(int32_t index) const override { return friends[size_t(index)]; }
    bool active = true;
    std::vector<cEntity*> friends;
};

// Keeps the number of each message and the entity it is about, in step: a message without an
// entity adds a null, so the same index in both lists means the same message.
class cHeardSupport : public cReferencedObject
{
public:
    void OnMessage(cRoutedMessage* message)
    {
        numbers.push_back(message->GetMessageNumber());
        cEntity* const* entity = GetParameterValue<cEntity*>(message->GetParameter());
        about.push_back(entity != nullptr ? *entity : nullptr);
    }
    void Clear()
    {
        numbers.clear();
        about.clear();
    }
    std::vector<int32_t> numbers;
    std::vector<cEntity*> about;
};

// Writes down each call as the icon's name with "on" or "off", in call order, so that a test can
// compare the whole sequence.
class cBlinkSpy : public cActorOverlayMaker
{
public:
    void BlinkStateIcon(cUnitStateIcons*, const cString& name, bool blinking) override
    {
        calls.push_back(std::string(name.GetText()) + (blinking ? " on" : " off"));
    }
    std::vector<std::string> calls;
};

class SupportFixture : public ModelFixture
{
protected:
    void SetUp() override
    {
        ModelFixture::SetUp();
        // The controllers mark their target with a 3D icon looked up by path, so the icon has to
        // be a model that can be loaded.
        m_Icon = DefineModel("mark", [] {
            tRefPtr<cTGroup> group = MakeGroup("MARK.FIXT");
            AddModel(*group, "MARK");
            return group;
        });
        m_Shape = DefineModel("shape", [] {
            tRefPtr<cTGroup> group = MakeGroup("SHAPE");
            AddModel(*group, "HULL");
            return group;
        });
    }
    void TearDown() override
    {
        // The message manager holds the address of m_Heard, which is a member of the fixture, so
        // the listeners go before the fixture does.
        GetMessageManager()->RemoveListeners(&m_Heard, MessageCallback<&cHeardSupport::OnMessage>());
        ModelFixture::TearDown();
    }
    void Listen(cEntity* owner, const cClassDescriptor* family)
    {
        // One listener for each number from 0 to 6, and just for messages this owner sends. In the
        // tests 0 stands for a target taken, 3 for one released, 2 for the step that fills the
        // hull or body, 1 for a step that finds nothing left to do, and 4 to 6 for changes found
        // by the search.
        for (int32_t number = 0; number <= 6; ++number)
            GetMessageManager()->AddListener(cMessageListener::Make<&cHeardSupport::OnMessage>(
                &m_Heard, cMessageListener::kFilterSenderAndType, owner, int32_t(family->GetClassId()), number));
    }
    static cDRSimpleBase* Body(float hitPoints)
    {
        auto* receiver = new cDRSimpleBase;
        receiver->GetBody()->SetHP(hitPoints);
        return receiver;
    }
    // A soldier of 100 hit points with hit points left, at a place.
    cSoldier* Soldier(int32_t team, float hitPoints, const tVec3& at)
    {
        cSoldier* soldier = MakeEntityOf<cSoldier, cSoldierBase>(m_Shape, {Body(100.0f)});
        soldier->SetTeam(team);
        soldier->SetPosition(at);
        cDRSimple* receiver = soldier->GetDamageReceiver();
        // Restores the body to the template's 100 first and sets the hit points after it; the
        // other way round the restore would undo them.
        receiver->RestoreBody();
        receiver->GetBody()->SetHP(hitPoints);
        return soldier;
    }
    // What the damage receiver announces when its entity dies.
    static void AnnounceDeath(cEntity* entity)
    {
        // Just the message is sent: the entity stays alive, so what follows in a test comes from
        // the controller hearing it and not from an evaluation that sees a dead unit.
        tMessageParameter<float> nothing(666.666f);
        GetMessageManager()->Dispatch(entity, int32_t(cDRSimple::GetClassDescriptor()->GetClassId()), 0, cString(),
                                      &nothing);
    }
    // Sets the hit points outright, without any damage rules. The tests use it upwards as well, to
    // make a unit whole again.
    static void Wound(cDamageableEntity& entity, float hitPoints) { entity.GetDamageReceiver()->GetBody()->SetHP(hitPoints); }
    // Turns a soldier to a heading as the controllers read it (a soldier's model faces the other way).
    static void Face(cQVEntity& entity, float heading)
    {
        // Reads the heading at rotation 0 as an offset and tries the angle that fits a heading
        // falling as the rotation grows. If the heading grows with it instead, the check below
        // fails and the opposite angle is set.
        entity.SetRot(tQuat::FromAxisAngle(0.0f, 0.0f, 1.0f, 0.0f));
        const float offset = entity.GetHeading();
        entity.SetRot(tQuat::FromAxisAngle(0.0f, 0.0f, 1.0f, offset - heading));
        if (std::fabs(WrapAngle(entity.GetHeading() - heading)) > 1e-4f)
            entity.SetRot(tQuat::FromAxisAngle(0.0f, 0.0f, 1.0f, heading - offset));
        // A failed ASSERT leaves just this helper; the calling test goes on, marked as failed.
        ASSERT_NEAR(WrapAngle(entity.GetHeading() - heading), 0.0f, 1e-4f);
    }
    cFriendsAI* GiveAI(cEntity& entity)
    {
        // Both fixtures add the AI after their controller has started, so the controller cannot
        // have picked it up in Start.
        auto* ai = new cFriendsAI;
        entity.InsertComponent(ai, -1);
        return ai;
    }

    std::string m_Icon;
    std::string m_Shape;
    cHeardSupport m_Heard;
};

class HealTest : public SupportFixture
{
protected:
    void SetUp() override
    {
        SupportFixture::SetUp();
        auto* base = new cHealControllerBase;
        base->SetIcon(cString(m_Icon.c_str()));
        // The unit controller is there for the rules about walking and riding, which the
        // evaluation test switches on and off through it.
        m_Medic = MakeEntityOf<cSoldier, cSoldierBase>(m_Shape, {Body(100.0f), base, new cUnitControllerBase});
        m_Medic->SetTeam(1);
        m_Medic->GetDamageReceiver()->RestoreBody();
        // Heading 0 looks along x, so a soldier at (1, 0, 0) stands in front and one at (0, 1, 0)
        // to the side.
        Face(*m_Medic, 0.0f);
        m_Heal = m_Medic->GetHealController();
        m_Heal->Start();
        m_AI = GiveAI(*m_Medic);
        Listen(m_Medic, cHealController::GetClassDescriptor());
    }
    void TearDown() override
    {
        // Stopped while the medic and his listeners still exist; the base class takes those down
        // next.
        m_Heal->Stop();
        SupportFixture::TearDown();
    }
    // The second argument is what an order passes: forced leaves out the search radius.
    uint32_t Status(cEntity* candidate, bool forced = false) { return m_Heal->Evaluate(candidate, forced); }

    cSoldier* m_Medic = nullptr;
    cHealController* m_Heal = nullptr;
    cFriendsAI* m_AI = nullptr;
};
} // namespace

TEST_F(HealTest, TheRulesOfTheEvaluationInTheirOrder)
{
    cSoldier* friendly = Soldier(1, 50.0f, tVec3(1.0f, 0.0f, 0.0f));
    // The status is a set of bits. 1 is ready, 2 in reach and 4 worth walking to, so 7 is all
    // three; these bits match the target, the one with turn and the one with move in the search
    // tests. 16 says not ready yet: 20 is too far, 22 in reach but not in front. 8 is refused, and
    // 40 adds 32 for a healthy soldier.
    const struct
    {
        const char* what;
        int32_t team;
        float hitPoints;
        tVec3 at;
        uint32_t status;
    } cases[] = {
        {"ready in front", 1, 50.0f, {1.0f, 0.0f, 0.0f}, 7},
        {"healthy", 1, 100.0f, {1.0f, 0.0f, 0.0f}, 40},
        {"hostile", 2, 50.0f, {1.0f, 0.0f, 0.0f}, 8},
        {"neutral", 0, 50.0f, {1.0f, 0.0f, 0.0f}, 7},
        {"exactly at MaxDistance", 1, 50.0f, {2.0f, 0.0f, 0.0f}, 7},
        {"beyond MaxDistance", 1, 50.0f, {2.01f, 0.0f, 0.0f}, 20},
        {"exactly at AutoHealDistance", 1, 50.0f, {20.0f, 0.0f, 0.0f}, 20},
        {"beyond AutoHealDistance", 1, 50.0f, {20.01f, 0.0f, 0.0f}, 8},
        {"to the side", 1, 50.0f, {0.0f, 1.0f, 0.0f}, 22},
    };
    for (const auto& c : cases)
    {
        // Team, place and hit points are all set anew for each row, so no row depends on the one
        // before it.
        friendly->SetTeam(c.team);
        friendly->SetPosition(c.at);
        Wound(*friendly, c.hitPoints);
        EXPECT_EQ(Status(friendly), c.status) << c.what;
    }
    // A null candidate and a vehicle get the plain refusal, without the bit for healthy.
    EXPECT_EQ(Status(nullptr), 8u);
    EXPECT_EQ(Status(MakeEntityOf<cVehicle, cVehicleBase>("", {Body(100.0f)})), 8u);
    friendly->Alive = false;
    EXPECT_EQ(Status(friendly), 8u);
    friendly->Alive = true;
    friendly->SetTeam(1);
    friendly->SetPosition(tVec3(20.01f, 0.0f, 0.0f));
    // The same place gave 8 in the table. With the order it is 4 and 16: too far to heal, but
    // worth walking to.
    EXPECT_EQ(Status(friendly, true), 20u) << "an order lifts the search radius";

    // Claimed by another medic until released; a mounted or walking medic does not heal.
    friendly->SetPosition(tVec3(1.0f, 0.0f, 0.0f));
    cSoldier* other = Soldier(1, 100.0f, tVec3());
    friendly->SetHealer(tObjectRef<>(other));
    EXPECT_EQ(Status(friendly), 8u);
    // A claim by the medic himself is no obstacle, or he would lose his own soldier at the next
    // evaluation.
    friendly->SetHealer(tObjectRef<>(m_Medic));
    EXPECT_EQ(Status(friendly), 7u);
    friendly->SetHealer(tObjectRef<>());
    cUnitController* legs = m_Medic->GetUnitController();
    legs->SetPathToPoint(tVec3(50.0f, 0.0f, 0.0f));
    // Walking takes away readiness alone, so the soldier stays in reach and worth walking to.
    // Riding, below, refuses him altogether.
    EXPECT_EQ(Status(friendly), 22u);
    legs->StopMovement();
    legs->SetMounted(true);
    EXPECT_EQ(Status(friendly), 8u);
    legs->SetMounted(false);

    // Heading 3.0 against a bearing of -3.0: 6.0 apart as compared, though only 0.28 round the circle.
    Face(*m_Medic, 3.0f);
    friendly->SetPosition(tVec3(std::cos(-3.0f), std::sin(-3.0f), 0.0f));
    EXPECT_EQ(Status(friendly), 22u);
}

TEST_F(HealTest, AWoundedMedicHealsHimselfFirstAndTheSearchAnnouncesWhatChanged)
{
    cSoldier* friendly = Soldier(1, 50.0f, tVec3(1.0f, 0.0f, 0.0f));
    m_AI->friends = {friendly};
    // His friend is wounded more, 50 against 60, and also ready, so the choice of himself comes
    // from his being first and not from need.
    Wound(*m_Medic, 60.0f);
    m_Heal->Search(0.5f);
    EXPECT_EQ(m_Heal->GetTarget(), m_Medic);
    EXPECT_EQ(m_Heal->GetTargetWithTurn(), m_Medic);
    EXPECT_EQ(m_Heal->GetTargetWithMove(), m_Medic);
    // The taking comes first, then one message for each of the three targets, which were all empty
    // before.
    EXPECT_EQ(m_Heard.numbers, (std::vector<int32_t>{0, 4, 5, 6}));
    EXPECT_EQ(m_Heard.about[0], m_Medic);
    EXPECT_EQ(m_Medic->GetHealer(), m_Medic);
    // The result is an index, so 0 and above means the icon is there and a negative value that it
    // is not.
    EXPECT_GE(m_Medic->FindThreeDIcon(cString(m_Icon.c_str())), 0);

    // Healed, the medic turns to his friend: released (3), the friend taken (0).
    Wound(*m_Medic, 100.0f);
    m_Heard.Clear();
    m_Heal->Search(0.5f);
    EXPECT_EQ(m_Heal->GetTarget(), friendly);
    // The release of the old target comes before the taking of the new one, so the claim and the
    // icon on the medic are gone when his friend is marked.
    EXPECT_EQ(m_Heard.numbers, (std::vector<int32_t>{3, 0, 4, 5, 6}));
    EXPECT_EQ(m_Heard.about[0], m_Medic);
    EXPECT_EQ(m_Medic->GetHealer(), nullptr);
    EXPECT_LT(m_Medic->FindThreeDIcon(cString(m_Icon.c_str())), 0);
    EXPECT_EQ(friendly->GetHealer(), m_Medic);

    // Nothing left to find: all three go, with 3, 4, 5 and 6.
    m_AI->friends.clear();
    m_Heard.Clear();
    m_Heal->Search(0.5f);
    EXPECT_EQ(m_Heal->GetTarget(), nullptr);
    EXPECT_EQ(m_Heal->GetTargetWithTurn(), nullptr);
    EXPECT_EQ(m_Heal->GetTargetWithMove(), nullptr);
    EXPECT_EQ(m_Heard.numbers, (std::vector<int32_t>{3, 4, 5, 6}));
    EXPECT_EQ(friendly->GetHealer(), nullptr);

    // Without an active unit AI the search keeps what it had.
    m_AI->friends = {friendly};
    m_AI->active = false;
    m_Heal->Search(0.5f);
    EXPECT_EQ(m_Heal->GetTargetWithMove(), nullptr);
}

TEST_F(HealTest, AnOrderNarrowsTheSearchToItsSoldierAndLiftsTheRadius)
{
    // At 30 he lies outside the search radius of 20 and is refused, while the other at 1.5 is
    // within the reach of 2 but to the side. So the near one becomes the target for moving and
    // turning, and nobody is ready.
    cSoldier* far = Soldier(1, 50.0f, tVec3(30.0f, 0.0f, 0.0f));
    cSoldier* near = Soldier(1, 50.0f, tVec3(0.0f, 1.5f, 0.0f));
    m_AI->friends = {far, near};
    m_Heal->Search(0.5f);
    EXPECT_EQ(m_Heal->GetTargetWithMove(), near);
    // Facing away from the near one: in reach but not ready.
    EXPECT_EQ(m_Heal->GetTargetWithTurn(), near);
    EXPECT_EQ(m_Heal->GetTarget(), nullptr);

    m_Heal->SetDesignatedTarget(far);
    // With the order the far soldier is the one candidate and the radius no longer counts. He is
    // too far to turn to, so he fills the move target alone, and the near one loses his place as
    // turn target.
    m_Heal->Search(0.5f);
    EXPECT_EQ(m_Heal->GetTargetWithMove(), far);
    EXPECT_EQ(m_Heal->GetTargetWithTurn(), nullptr);
    EXPECT_EQ(m_Heal->GetTarget(), nullptr);
}

TEST_F(HealTest, EachStepGivesBackATenthOfTheBodyOverTimeAndTheFullSoldierIsReleased)
{
    cSoldier* friendly = Soldier(1, 97.5f, tVec3(1.0f, 0.0f, 0.0f));
    m_Heal->SetTarget(friendly);
    ASSERT_EQ(m_Heal->GetTarget(), friendly);
    // Drops whatever the taking announced, so that the list below holds the messages of the steps.
    m_Heard.Clear();
    m_Heal->HealStep(0.37f);
    EXPECT_FLOAT_EQ(friendly->GetHitPoints(), 98.5f) << "1 hit point a step whatever the time given";
    m_Heal->HealStep(0.1f);
    m_Heal->HealStep(0.1f);
    // From 98.5 the two steps lead to 99.5 and then to 100, not 100.5: the last one is cut at the
    // full body. That step sends the single 2.
    EXPECT_FLOAT_EQ(friendly->GetHitPoints(), 100.0f);
    EXPECT_EQ(m_Heard.numbers, std::vector<int32_t>{2});
    m_Heard.Clear();
    m_Heal->HealStep(0.1f);
    // The release waits for the step after the filling one: it finds nothing to heal, says so with
    // 1 and lets the soldier go with 3.
    EXPECT_EQ(m_Heard.numbers, (std::vector<int32_t>{1, 3}));
    EXPECT_EQ(m_Heal->GetTarget(), nullptr);

    // A template without a time heals at once instead of dividing by it.
    m_Heal->GetBaseAs<cHealControllerBase>()->SetTime(0.0f);
    // Ninety points are missing, far more than the 1 a step from above, so one step to 100 shows
    // the immediate healing.
    Wound(*friendly, 10.0f);
    m_Heal->SetTarget(friendly);
    m_Heal->HealStep(0.1f);
    EXPECT_FLOAT_EQ(friendly->GetHitPoints(), 100.0f);
}

TEST_F(HealTest, TheMedicsDeathReleasesHisSoldier)
{
    cSoldier* friendly = Soldier(1, 50.0f, tVec3(1.0f, 0.0f, 0.0f));
    m_Heal->SetTarget(friendly);
    ASSERT_EQ(friendly->GetHealer(), m_Medic);
    m_Heard.Clear();
    AnnounceDeath(m_Medic);
    EXPECT_EQ(m_Heal->GetTarget(), nullptr);
    EXPECT_EQ(friendly->GetHealer(), nullptr);
    // He was released at 50 hit points, so neither 1 nor 2 is sent: just the release.
    EXPECT_EQ(m_Heard.numbers, std::vector<int32_t>{3});
}

namespace
{
class RepairTest : public SupportFixture
{
protected:
    void SetUp() override
    {
        SupportFixture::SetUp();
        // Global like the message manager: the overlay maker points into the fixture until
        // TearDown clears it, after the controller has stopped.
        SetActorOverlayMaker(&m_Blinks);
        auto* base = new cRepairControllerBase;
        base->SetIcon(cString(m_Icon.c_str()));
        // No unit controller here, unlike the medic, so the rules about walking and riding play no
        // part in these tests.
        m_Repairer = MakeEntityOf<cSoldier, cSoldierBase>(m_Shape, {Body(100.0f), base});
        m_Repairer->SetTeam(1);
        m_Repair = m_Repairer->GetRepairController();
        m_Repair->Start();
        m_AI = GiveAI(*m_Repairer);
        Listen(m_Repairer, cRepairController::GetClassDescriptor());
    }
    void TearDown() override
    {
        m_Repair->Stop();
        SetActorOverlayMaker(nullptr);
        SupportFixture::TearDown();
    }
    // A tank of 200 hit points with the hit points given, its turret and tracks working or lost.
    cVehicle* Tank(int32_t team, float hitPoints, bool turretLost, bool tracksLost, bool isStatic = false)
    {
        auto* receiver = new cDRVehicleBase;
        receiver->GetBody()->SetHP(200.0f);
        // Different times for the two parts, so that a test can tell which one a step is working
        // on.
        receiver->SetTurretRepairTime(0.2f);
        receiver->SetCaterpillarRepairTime(0.3f);
        cVehicle* tank = MakeEntityOf<cVehicle, cVehicleBase>(
            m_Shape, {receiver}, [isStatic](cVehicleBase& base) { base.SetStaticBehavior(isStatic); });
        tank->SetTeam(team);
        // Half the reach of 10, so a tank is ready unless a test moves it or another rule refuses
        // it.
        tank->SetPosition(tVec3(5.0f, 0.0f, 0.0f));
        cDRVehicle* parts = tank->GetVehicleDamageReceiver();
        parts->RestoreBody();
        parts->GetBody()->SetHP(hitPoints);
        // A percent of 0 is a lost part and 1 a working one. Set after RestoreBody, like the hit
        // points, so that the restore cannot bring the part back.
        if (turretLost)
            parts->SetTurretPercent(0.0f);
        if (tracksLost)
            parts->SetCaterpillarPercent(0.0f);
        return tank;
    }
    uint32_t Status(cEntity* candidate, bool forced = false) { return m_Repair->Evaluate(candidate, forced); }

    cBlinkSpy m_Blinks;
    cSoldier* m_Repairer = nullptr;
    cRepairController* m_Repair = nullptr;
    cFriendsAI* m_AI = nullptr;
};
} // namespace

TEST_F(RepairTest, TheRulesOfTheEvaluationInTheirOrder)
{
    // The low bits read as for the medic, but the high ones differ: 32 is a lost turret, 64 lost
    // tracks, and 128 nothing to repair, which comes with the refusal, 8 + 128 = 136. A lost part
    // is reason enough with a full hull. Flag 1 lets in neutral vehicles, not hostile ones.
    const struct
    {
        const char* what;
        int32_t team;
        float hitPoints;
        bool turret, tracks, isStatic;
        int32_t flags;
        uint32_t status;
    } cases[] = {
        {"damaged hull", 1, 150.0f, false, false, false, 0, 7},
        {"intact", 1, 200.0f, false, false, false, 0, 136},
        {"within 0.001 of full", 1, 199.9995f, false, false, false, 0, 136},
        {"turret lost", 1, 200.0f, true, false, false, 0, 7 | 32},
        {"both lost, hull damaged", 1, 150.0f, true, true, false, 0, 7 | 32 | 64},
        {"static", 1, 150.0f, false, false, true, 0, 8},
        {"hostile even when allowed", 2, 150.0f, false, false, false, 1, 8},
        {"neutral", 0, 150.0f, false, false, false, 0, 8},
        {"neutral when allowed", 0, 150.0f, false, false, false, 1, 7},
    };
    for (const auto& c : cases)
    {
        // The flags belong to the controller and last from row to row, so each row sets its own,
        // and they go back to 0 after the loop.
        m_Repair->SetTargetFlags(c.flags);
        EXPECT_EQ(Status(Tank(c.team, c.hitPoints, c.turret, c.tracks, c.isStatic)), c.status) << c.what;
    }
    m_Repair->SetTargetFlags(0);
    cVehicle* tank = Tank(1, 150.0f, false, false);
    // Just past the reach of 10: worth driving to but not ready. Just past the search radius of
    // 30, below, the tank is refused unless an order forces it.
    tank->SetPosition(tVec3(10.01f, 0.0f, 0.0f));
    EXPECT_EQ(Status(tank), 20u);
    tank->SetPosition(tVec3(30.01f, 0.0f, 0.0f));
    EXPECT_EQ(Status(tank), 8u);
    EXPECT_EQ(Status(tank, true), 20u);
    // No direction rule: behind the repairer is as good as in front.
    tank->SetPosition(tVec3(-5.0f, 0.0f, 0.0f));
    EXPECT_EQ(Status(tank), 7u);
    // Claimed by another soldier, it is refused although it is damaged and near.
    tank->SetRepairer(tObjectRef<>(Soldier(1, 100.0f, tVec3())));
    EXPECT_EQ(Status(tank), 8u);
    EXPECT_EQ(Status(Soldier(1, 50.0f, tVec3(1.0f, 0.0f, 0.0f))), 8u);
}

TEST_F(RepairTest, TheTurretComesFirstThenTheTracksThenTheHull)
{
    cVehicle* tank = Tank(1, 190.0f, true, true);
    m_AI->friends = {tank};
    m_Repair->Search(0.5f);
    ASSERT_EQ(m_Repair->GetTarget(), tank);
    EXPECT_EQ(tank->GetRepairer(), m_Repairer);
    cDRVehicle* parts = tank->GetVehicleDamageReceiver();
    // Turret time 0.2: restored on the first step past it, not on the one that reaches it.
    m_Repair->RepairStep(0.1f);
    m_Repair->RepairStep(0.1f);
    // Two steps make exactly 0.2, and the part needs more than its time.
    EXPECT_EQ(parts->GetTurretPercent(), 0.0f);
    m_Repair->RepairStep(0.1f);
    EXPECT_EQ(parts->GetTurretPercent(), 1.0f);
    EXPECT_EQ(parts->GetCaterpillarPercent(), 0.0f);
    // Work on the turret leaves the hull alone: the steps do one job at a time.
    EXPECT_FLOAT_EQ(tank->GetHitPoints(), 190.0f);
    // The blinking is switched on in each step, the restoring one included, and off at the end of
    // that one.
    EXPECT_EQ(m_Blinks.calls, (std::vector<std::string>{"TurretDisabled on", "TurretDisabled on", "TurretDisabled on",
                                                        "TurretDisabled off"}));
    m_Blinks.calls.clear();
    // Four steps make 0.4, past the 0.3 of the tracks. The calls were cleared before, so the last
    // one belongs to this part.
    for (int i = 0; i < 4; ++i)
        m_Repair->RepairStep(0.1f);
    EXPECT_EQ(parts->GetCaterpillarPercent(), 1.0f);
    EXPECT_EQ(m_Blinks.calls.back(), "CaterpillarDisabled off");
    EXPECT_FLOAT_EQ(tank->GetHitPoints(), 190.0f);

    // The hull at a tenth of the body over Time a step (200 over 10 s: 2 a step), then message 2.
    m_Heard.Clear();
    // Five steps of 2 take the hull from 190 to 200, and the fifth sends the 2.
    for (int i = 0; i < 5; ++i)
        m_Repair->RepairStep(0.1f);
    EXPECT_FLOAT_EQ(tank->GetHitPoints(), 200.0f);
    EXPECT_EQ(m_Heard.numbers, std::vector<int32_t>{2});
    m_Heard.Clear();
    m_Repair->RepairStep(0.1f);
    EXPECT_EQ(m_Heard.numbers, (std::vector<int32_t>{1, 3}));
    EXPECT_EQ(tank->GetRepairer(), nullptr);
}

TEST_F(RepairTest, FlagsAreStoredUnlessKeptAndTheRepairersDeathReleasesTheVehicle)
{
    cVehicle* neutral = Tank(0, 150.0f, false, false);
    // A flags argument of -1 means keep what is stored. With 0 stored a neutral vehicle is
    // refused.
    m_Repair->SetTarget(neutral, -1);
    EXPECT_EQ(m_Repair->GetTarget(), nullptr);
    EXPECT_EQ(m_Repair->GetTargetFlags(), 0);
    // The flags of the call come after the evaluation, and are stored though the vehicle was refused.
    m_Repair->SetTarget(neutral, 1);
    EXPECT_EQ(m_Repair->GetTarget(), nullptr);
    EXPECT_EQ(m_Repair->GetTargetFlags(), 1);
    // Now the stored 1 is in force when the vehicle is evaluated, so the same call that failed at
    // first succeeds.
    m_Repair->SetTarget(neutral, -1);
    ASSERT_EQ(m_Repair->GetTarget(), neutral);
    EXPECT_EQ(m_Repair->GetTargetFlags(), 1);
    // The call returns before it stores the flags, as the vehicle is already the target; otherwise
    // the 0 would take the permission away from under it.
    m_Repair->SetTarget(neutral, 0);
    EXPECT_EQ(m_Repair->GetTargetFlags(), 1) << "naming the current target changes nothing";
    EXPECT_GE(neutral->FindThreeDIcon(cString(m_Icon.c_str())), 0);

    m_Heard.Clear();
    // The death has to undo all the taking set up: the target, the claim on the vehicle and the
    // icon over it. A claim left behind would keep other repairers away.
    AnnounceDeath(m_Repairer);
    EXPECT_EQ(m_Repair->GetTarget(), nullptr);
    EXPECT_EQ(neutral->GetRepairer(), nullptr);
    EXPECT_LT(neutral->FindThreeDIcon(cString(m_Icon.c_str())), 0);
    EXPECT_EQ(m_Heard.numbers, std::vector<int32_t>{3});
}
