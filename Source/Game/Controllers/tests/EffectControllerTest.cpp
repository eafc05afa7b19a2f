// The effect controller on entities with models built in memory: node binding, the permanent effect, dust
// and exhaust, smoke and flames, death, decal and wreck, and muzzle fire. Looping effects show as the
// effect server's live effects, one-shot effects as the shared pool's instances.
#include <gtest/gtest.h>

#include <set>

#include "Libs/Engine/Entities/BaseHolder.h"
#include "Libs/Engine/Effects/EffectServer.h"
#include "Libs/Engine/World/World.h"
#include "Libs/Objects/MessageParameter.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Objects/Settings.h"
#include "Source/Game/Controllers/EntityEffectController.h"
#include "Source/Game/Controllers/UnitController.h"
#include "Source/Game/Controllers/tests/ModelFixture.h"
#include "Source/Game/Entities/Building.h"
#include "Source/Game/Entities/DamageableEntity.h"
#include "Source/Game/Entities/Decal.h"
#include "Source/Game/Entities/Soldier.h"
#include "Source/Game/Entities/Vehicle.h"
#include "Source/Game/Game/QVGame.h"
#include "Source/Game/Game/RecordSet.h"
#include "Source/Game/Terrain/EnvironmentWorld.h"
#include "Source/Game/Weapons/DamageReceiver.h"
#include "Source/Game/Weapons/Flammability.h"
#include "Source/Game/Weapons/Weapon.h"
#include "Source/Game/Weapons/WeaponManager.h"

using namespace ControllerTest;

namespace
{
// A typical test makes an entity from a model path and a list of component bases, starts its
// effect controller, changes a component or sends a message in the entity's name, and reads back
// the effects that result. Make stores the new entity in m_Owner, and Announce mostly sends from
// there, so messages belong to the entity made last. The effect server, the record set and the
// environment world are shared between tests. For that reason SetUp registers the named effects
// before a controller looks them up, and record counts are cleared between cases.
class cLitLevel : public cEffectPoolWorld
{
public:
    // Ignores its arguments, so one flag decides visibility for the whole level.
    bool IsInView(float, float, float, bool, float) override { return inView; }
    sEffectLighting GetLighting() override { return lighting; }
    bool inView = true;
    sEffectLighting lighting;
};

// Sets just the name. That the effect loops comes from the cEffectBase which SetUp registers under
// the same name, so a name missing from that looping list will not behave as these tests expect.
cECSimpleBase* Looping(const char* name)
{
    auto* base = new cECSimpleBase;
    base->SetName(name);
    return base;
}

// Sends one message as if a component of the sender had raised it: the class id of family selects
// the kind of message and number the message within it. Receivers have to act during Dispatch,
// because the parameter is a local that ends with this call and the tests check the results
// directly afterwards.
void Announce(cEntity* sender, const cClassDescriptor* family, int32_t number, cReferencedObject* value = nullptr)
{
    tMessageParameter<cReferencedObject*> parameter(value);
    GetMessageManager()->Dispatch(sender, int32_t(family->GetClassId()), number, cString(), &parameter);
}

// Holds what the tests share: the level that supplies view and light, two weapon templates, the
// model paths and the entity made last.
class EffectControllerTest : public ModelFixture
{
protected:
    void SetUp() override
    {
        ModelFixture::SetUp();
        cEffectServer* server = cEffectServer::GetInstance();
        // The server is a singleton that outlives a single test, so a name may already be
        // registered from an earlier one. Adding it only when it is absent keeps one base per
        // name.
        for (const char* name : {"Dust", "Exhaust", "Smoke", "Flame", "Glow"})
            if (server->FindEffectBase(name) == nullptr)
            {
                auto* effect = new cEffectBase(name);
                effect->SetLoop(tVec2(0.0f, 1.0f)); // a loop start below 1 loops
                server->AddEffectBase(effect);
            }
        // These get no loop range. They are the one-shot effects, which the tests count by name in
        // the record set.
        for (const char* name : {"Blast", "Crash", "Flash", "Spark"})
            if (server->FindEffectBase(name) == nullptr)
                server->AddEffectBase(new cEffectBase(name));
        // Made by name from its template, so its class must be known.
        cWeaponManager::GetClassDescriptor();
        // Counts such as GetInstanceCount("Blast") are compared with exact numbers, so nothing may
        // be left over from an earlier test.
        GetRecordSet()->Clear();
        SetEffectPoolWorld(&m_Level);
        // Later tests rely on the exact set of names: three with DUST, two with EXHAUST, three
        // with SMOKE and one with FLAME. Adding or renaming a node here changes the counts and the
        // picked set they expect.
        m_Tank = DefineModel("tank", [] {
            tRefPtr<cTGroup> group = MakeGroup("TANK");
            AddModel(*group, "HULL");
            for (const char* name : {"DUST_FL", "DUST_FR", "DUST_B", "ENGINE_EXHAUST", "REAR_EXHAUST", "HULL_SMOKE",
                                     "DECK_SMOKE", "TURRET_SMOKE", "HULL_FLAME", "MUZZLE_GUN", "MUZZLE_MG"})
                AddNode(*group, name);
            // The one node given a position. The wreck test expects its x of 4 and y of 5 to come
            // back, but a height of 0 in place of the 1.
            AddNode(*group, "BODY_DEST", tVec3(4.0f, 5.0f, 1.0f));
            return group;
        });
        // Has no dust, exhaust, smoke, flame or muzzle node, so it serves the cases where the
        // controller must fall back to the model root or do without.
        m_Crate = DefineModel("crate", [] {
            tRefPtr<cTGroup> group = MakeGroup("CRATE");
            AddModel(*group, "BOX", tVec3(2.0f, 3.0f, 0.0f));
            return group;
        });
    }
    void TearDown() override
    {
        // The pool holds a pointer to m_Level, a member of this fixture, so it must be detached
        // before the fixture is destroyed.
        SetEffectPoolWorld(nullptr);
        ModelFixture::TearDown();
        GetRecordSet()->Clear();
    }

    // Builds a controller base with the four looping effects. The setup callback runs last, so it
    // can add to these defaults or replace them.
    static cEffectControllerBase* Effects(const std::function<void(cEffectControllerBase&)>& setup = {})
    {
        auto* base = new cEffectControllerBase;
        base->SetDustEffectBase(Looping("Dust"));
        base->SetExhaustEffectBase(Looping("Exhaust"));
        base->SetSmokeEffectBase(Looping("Smoke"));
        base->SetFlameEffectBase(Looping("Flame"));
        if (setup)
            setup(*base);
        return base;
    }
    // Creates the entity, makes it the current m_Owner and starts its controller. The bases must
    // include an effect controller base, since the controller found is used without a check. A
    // second call redirects m_Owner, so anything to be sent from the earlier entity has to be sent
    // first.
    template <typename TEntity = cDamageableEntity, typename TBase = cDamageableEntityBase>
    cEffectController* Make(const std::string& model, std::initializer_list<cComponentBase*> bases)
    {
        m_Owner = MakeEntityOf<TEntity, TBase>(model, bases);
        cEffectController* effects = Find<cEffectController>(*m_Owner);
        effects->Start();
        return effects;
    }
    // Being active is not enough: a looping effect that was told to stop can stay active until it
    // has run out. The order matters too, as the effect is looked at only once the component is
    // known to be active.
    static bool Running(cECSimple* effect) { return effect->IsActive() && !effect->GetEffect()->IsStopRequested(); }

    cLitLevel m_Level;
    // Weapons keep the address of their template, and later changes to the template show in them.
    // As fixture members these two outlive the test body, which weapons held by an entity's
    // manager may do as well.
    cWeaponBase m_Gun;
    cWeaponBase m_Mg;
    std::string m_Wreck;
    std::string m_Tank;
    std::string m_Crate;
    cEntity* m_Owner = nullptr;
};
} // namespace

TEST_F(EffectControllerTest, AnOwnerWithoutModelGetsNoEffectsButListens)
{
    // The empty path gives an entity without a model. The permanent effect is named all the same,
    // so its absence below is due to the missing model and not to a missing name.
    m_Owner = MakeEntityOf<cDamageableEntity, cDamageableEntityBase>(
        "", {Effects([](cEffectControllerBase& base) { base.SetPermanentEffectBase(Looping("Glow")); })});
    cEffectController* effects = Find<cEffectController>(*m_Owner);
    effects->Start();
    EXPECT_EQ(effects->GetDustEffectCount() + effects->GetExhaustEffectCount() + effects->GetFlameEffectCount(), 0);
    EXPECT_EQ(effects->GetPermanentEffect(), nullptr);
    EXPECT_FALSE(effects->GetSmokeNode());
    EXPECT_FALSE(effects->GetTimerRegistered());
    // Neither message carries a value, so the handler of the shot also meets a null weapon. Both
    // must pass without adding a name to the record set.
    Announce(m_Owner, cDRSimple::GetClassDescriptor(), kDRSimpleDeath);
    Announce(m_Owner, cWeapon::GetClassDescriptor(), kWeaponShoot);
    EXPECT_EQ(GetRecordSet()->GetNameCount(), 0);
}

TEST_F(EffectControllerTest, NodesAreBoundByTagAndReactivationRebuildsWithoutDuplicates)
{
    cEffectController* effects = Make(m_Tank, {Effects()});
    ASSERT_EQ(effects->GetDustEffectCount(), 3);
    EXPECT_EQ(effects->GetExhaustEffectCount(), 2);
    EXPECT_EQ(effects->GetFlameNode()->GetName(), cString("HULL_FLAME"));
    EXPECT_TRUE(effects->GetTimerRegistered());
    // A timer of -1 means that no destruction is being timed.
    EXPECT_EQ(effects->GetDestructionTimer(), -1.0f);
    for (int32_t i = 0; i < 3; ++i)
    {
        // Dust effects run from the start at intensity 0, so that movement only has to raise the
        // intensity. Exhaust differs: it stays inactive until a puff is due.
        cECSimple* dust = effects->GetDustEffectAt(i);
        EXPECT_TRUE(dust->IsActive());
        EXPECT_EQ(dust->GetIntensity(), 0.0f);
        EXPECT_EQ(dust->GetColor(), effects->GetDustEffectAt(0)->GetColor());
    }
    EXPECT_FALSE(effects->GetExhaustEffectAt(0)->IsActive());

    // Taken before the restart and compared after it. Were the old effects left on the server
    // while new ones are added, the count would grow with each reactivation.
    const int32_t live = cEffectServer::GetInstance()->GetLiveEffects().GetCount();
    effects->Stop();
    EXPECT_FALSE(effects->GetTimerRegistered());
    effects->Start();
    EXPECT_EQ(effects->GetDustEffectCount(), 3);
    EXPECT_EQ(effects->GetExhaustEffectCount(), 2);
    EXPECT_TRUE(effects->GetTimerRegistered());
    EXPECT_EQ(cEffectServer::GetInstance()->GetLiveEffects().GetCount(), live);

    // Every smoke node is picked at some start.
    std::set<std::string> picked;
    // The node is chosen anew at each start. If the three are equally likely, 60 starts miss one
    // of them with a chance of about 3 x (2/3)^60, less than one in a billion. These starts have
    // no Stop in between, so Start must also cope with a controller that is already running.
    for (int i = 0; i < 60; ++i)
    {
        effects->Start();
        picked.insert(effects->GetSmokeNode()->GetName().GetText());
    }
    EXPECT_EQ(picked, (std::set<std::string>{"HULL_SMOKE", "DECK_SMOKE", "TURRET_SMOKE"}));

    // Without "_FLAME" and "_SMOKE" nodes both sit on the model root.
    cEffectController* plain = Make(m_Crate, {Effects()});
    // Make has replaced m_Owner, so the root compared here is that of the crate.
    EXPECT_EQ(plain->GetFlameNode().Get(), m_Owner->GetModel().Get());
    EXPECT_EQ(plain->GetSmokeNode().Get(), m_Owner->GetModel().Get());
    EXPECT_EQ(plain->GetDustEffectCount(), 0);
}

TEST_F(EffectControllerTest, DustTakesTheLevelsLightCappedPerChannel)
{
    // The first colour is scaled by its 1.5: 0x80 is 128 and gives 192, 0x40 gives 96, 0x20 gives
    // 48. The second colour adds 128 x 1.0 x 0.7 = 89.6 to each channel. Fractions are cut, not
    // rounded: 185.6 becomes 185 (B9) and 137.6 becomes 137 (89), while 281.6 is capped at 255
    // (FF).
    m_Level.lighting = {0xFF804020u, 1.5f, 0xFF808080u, 1.0f};
    // Red 192 + 89.6 capped at 255, green 96 + 89.6, blue 48 + 89.6.
    EXPECT_EQ(cEffectController::DustColor(), 0xFFFFB989u);
    cEffectController* effects = Make(m_Tank, {Effects()});
    // The effects carry this colour straight after the start, before any Update.
    EXPECT_EQ(effects->GetDustEffectAt(2)->GetColor(), 0xFFFFB989u);
}

TEST_F(EffectControllerTest, ThePermanentEffectNeedsANameAndFollowsVisibilityAndTheSwitch)
{
    // A node is named here but no effect, which must leave the permanent effect unset.
    cEffectController* none = Make(m_Tank, {Effects([](cEffectControllerBase& base) {
                                       base.SetPermanentEffectDummy("TURRET_SMOKE");
                                   })});
    EXPECT_EQ(none->GetPermanentEffect(), nullptr);

    cEffectController* effects = Make(m_Tank, {Effects([](cEffectControllerBase& base) {
                                          base.SetPermanentEffectBase(Looping("Glow"));
                                          base.SetPermanentEffectDummy("TURRET_SMOKE");
                                      })});
    cECSimple* glow = effects->GetPermanentEffect();
    ASSERT_NE(glow, nullptr);
    EXPECT_EQ(glow->GetNode()->GetName(), cString("TURRET_SMOKE"));
    EXPECT_TRUE(Running(glow));
    auto* owner = dynamic_cast<cQVEntity*>(m_Owner);
    owner->SetVisible(false);
    // Hiding the owner asks the loop to stop. Running already reports false at that point,
    // although the effect may still be finishing.
    EXPECT_FALSE(Running(glow));
    // The stopped effect runs out, then showing the owner starts it again.
    cEffectServer::GetInstance()->RemoveEffect(glow->GetEffect());
    owner->SetVisible(true);
    EXPECT_TRUE(Running(glow));
    // The owner is visible here, so it is the switch alone that stops the effect.
    effects->SetPermanentEffectEnabled(false);
    EXPECT_FALSE(Running(glow));
}

TEST_F(EffectControllerTest, DustFollowsSpeedAndTurningAndExhaustPuffsOnlyWhenSpeedingUp)
{
    auto* unitBase = new cUnitControllerBase;
    cEffectController* effects = Make(m_Tank, {Effects(), unitBase});
    auto* unit = m_Owner->GetComponent<cUnitController>();
    ASSERT_NE(unit, nullptr);
    // Makes 20 the top speed once UpdateMaxSpeed has applied it. The dust values in the table are
    // shares of it: 10 / 20 = 0.5 and 5 / 20 = 0.25.
    unit->SetSpeedOverride(20.0f);
    unit->UpdateMaxSpeed();
    // The rotation limit of running is 2 degrees a second.
    const float maxTurn = unit->GetMaxRotationSpeed();
    // The steps build on each other, because exhaust depends on the change from the previous
    // speed. The same speed of 10 puffs in the first row, coming from 0, and not in the second.
    const struct
    {
        float speed, turn, dust;
        bool exhaust;
    } steps[] = {
        {10.0f, 0.0f, 0.5f, true},             // speeding up from a stand
        {10.0f, 0.0f, 0.5f, false},            // steady: nothing changes
        {5.0f, 0.0f, 0.25f, false},            // slowing down
        {0.0f, maxTurn, 0.33333334f, false},   // turning on the spot raises a third
        {20.0f, 0.0f, 1.0f, true},             // full speed
    };
    for (const auto& step : steps)
    {
        // Exhaust loops, so a puff from the step before would still be active and hide whether
        // this step started one.
        for (int32_t i = 0; i < effects->GetExhaustEffectCount(); ++i)
            cEffectServer::GetInstance()->RemoveEffect(effects->GetExhaustEffectAt(i)->GetEffect());
        // The speed is given as negative, yet the expected dust is positive: the controller must
        // go by the amount of movement, not its direction.
        unit->SetSpeed(-step.speed);
        unit->SetRotationSpeed(step.turn);
        effects->Update(0.1f);
        for (int32_t i = 0; i < effects->GetDustEffectCount(); ++i)
            EXPECT_FLOAT_EQ(effects->GetDustEffectAt(i)->GetIntensity(), step.dust) << step.speed;
        for (int32_t i = 0; i < effects->GetExhaustEffectCount(); ++i)
            EXPECT_EQ(effects->GetExhaustEffectAt(i)->IsActive(), step.exhaust) << step.speed;
    }
    // A steady state leaves an intensity set from outside alone: it is set only when something changes.
    effects->GetDustEffectAt(0)->SetIntensity(0.7f);
    // The last step left the unit at full speed. Nothing has changed since, so this update must
    // not write 1.0 over the 0.7.
    effects->Update(0.1f);
    EXPECT_FLOAT_EQ(effects->GetDustEffectAt(0)->GetIntensity(), 0.7f);

    // Deactivation quietens the dust; a unit without a top speed never raises any.
    effects->Stop();
    EXPECT_EQ(effects->GetDustEffectAt(0)->GetIntensity(), 0.0f);
    // The share of the top speed cannot be formed with a top speed of 0. The result must be an
    // intensity of 0, not the outcome of 5 / 0.
    unit->SetActMaxSpeed(0.0f);
    unit->SetSpeed(5.0f);
    effects->Update(0.1f);
    EXPECT_EQ(effects->GetMaxSpeed(), 0.0f);
    EXPECT_EQ(effects->GetDustEffectAt(1)->GetIntensity(), 0.0f);
}

TEST_F(EffectControllerTest, SmokeStartsAtTheThresholdAndStopsAfterItsDuration)
{
    auto* receiverBase = new cDRSimpleBase;
    // Full health is 100, which makes the hit points below easy to read as percentages.
    receiverBase->GetBody()->SetHP(100.0f);
    cEffectController* effects = Make(m_Tank, {Effects(), receiverBase});
    auto* receiver = m_Owner->GetComponent<cDRSimple>();
    ASSERT_NE(receiver, nullptr);
    // 41 of 100 is still too healthy for smoke and 40 starts it, so the threshold itself counts as
    // damaged enough.
    receiver->GetBody()->SetHP(41.0f);
    Announce(m_Owner, cDRSimple::GetClassDescriptor(), kDRSimpleHitDelivered);
    EXPECT_EQ(effects->GetSmokeEffect(), nullptr);
    receiver->GetBody()->SetHP(40.0f);
    Announce(m_Owner, cDRSimple::GetClassDescriptor(), kDRSimpleHitDelivered);
    ASSERT_NE(effects->GetSmokeEffect(), nullptr);
    EXPECT_TRUE(Running(effects->GetSmokeEffect()));
    EXPECT_EQ(effects->GetSmokeEffect()->GetNode().Get(), effects->GetSmokeNode().Get());

    // 30 updates of 0.5 s make exactly 15 s, and the smoke still runs. The next update brings 15.5
    // s and stops it, so the duration has to be exceeded, not just reached.
    for (int i = 0; i < 30; ++i)
        effects->Update(0.5f);
    EXPECT_TRUE(Running(effects->GetSmokeEffect())) << effects->GetSmokeTime();
    effects->Update(0.5f);
    EXPECT_FALSE(Running(effects->GetSmokeEffect()));

    // A killing hit starts no smoke.
    cEffectController* killed = Make(m_Tank, {Effects(), new cDRSimpleBase});
    // 0 lies below the smoke threshold as well. Only the controller's regard for a dead owner can
    // keep the smoke away.
    m_Owner->GetComponent<cDRSimple>()->GetBody()->SetHP(0.0f);
    Announce(m_Owner, cDRSimple::GetClassDescriptor(), kDRSimpleHitDelivered);
    EXPECT_EQ(killed->GetSmokeEffect(), nullptr);
}

TEST_F(EffectControllerTest, FlamesBurnAtTheirNodesOrOnceAtTheRootAndWaitWhileHidden)
{
    cEffectController* effects = Make(m_Crate, {Effects(), new cFlammabilityBase});
    auto* flammability = m_Owner->GetComponent<cFlammability>();
    ASSERT_NE(flammability, nullptr);
    flammability->SetState(kFlammabilityBurning);
    // Message number 0 is sent for catching fire and for burning out alike. The controller reads
    // the state from the component, so the state must be set before the message goes out.
    Announce(m_Owner, cFlammability::GetClassDescriptor(), 0);
    ASSERT_EQ(effects->GetFlameEffectCount(), 1);
    cECSimple* flame = effects->GetFlameEffectAt(0);
    EXPECT_EQ(flame->GetNode().Get(), m_Owner->GetModel().Get());
    EXPECT_TRUE(Running(flame));

    // Hidden, a burning notice changes nothing; put out, the flames stop but stay.
    dynamic_cast<cQVEntity*>(m_Owner)->SetVisible(false);
    Announce(m_Owner, cFlammability::GetClassDescriptor(), 0);
    ASSERT_EQ(effects->GetFlameEffectCount(), 1);
    // Comparing the pointer shows that the flame was kept. A count of 1 would also be met by a
    // flame that was removed and made again.
    EXPECT_EQ(effects->GetFlameEffectAt(0), flame);
    EXPECT_TRUE(Running(flame));
    // Putting the fire out takes effect even while the owner is hidden; otherwise the flames would
    // still be burning when it came back into view.
    flammability->SetState(kFlammabilityBurnt);
    Announce(m_Owner, cFlammability::GetClassDescriptor(), 0);
    EXPECT_EQ(effects->GetFlameEffectCount(), 1);
    EXPECT_FALSE(Running(flame));

    cEffectController* tank = Make(m_Tank, {Effects(), new cFlammabilityBase});
    m_Owner->GetComponent<cFlammability>()->SetState(kFlammabilityBurning);
    // Called directly, without a message: the flames follow from the component's state alone.
    tank->UpdateFlames();
    ASSERT_EQ(tank->GetFlameEffectCount(), 1);
    EXPECT_EQ(tank->GetFlameEffectAt(0)->GetNode()->GetName(), cString("HULL_FLAME"));
}

TEST_F(EffectControllerTest, AFireThatStartedUnseenShowsItsFlamesWhenTheOwnerComesIntoView)
{
    cEffectController* effects = Make(m_Crate, {Effects(), new cFlammabilityBase});
    auto* owner = dynamic_cast<cQVEntity*>(m_Owner);
    auto* flammability = m_Owner->GetComponent<cFlammability>();
    owner->SetVisible(false);
    flammability->SetState(kFlammabilityBurning);
    Announce(m_Owner, cFlammability::GetClassDescriptor(), 0);
    // While the owner is hidden the fire creates no effects at all, not even stopped ones.
    EXPECT_EQ(effects->GetFlameEffectCount(), 0);
    // No message is sent after this, so the change of visibility must itself make the controller
    // look at the fire again.
    owner->SetVisible(true);
    ASSERT_EQ(effects->GetFlameEffectCount(), 1);
    cECSimple* flame = effects->GetFlameEffectAt(0);
    EXPECT_TRUE(Running(flame));
    // Flames already burning are kept as they are; a fire that is out shows nothing.
    owner->SetVisible(false);
    owner->SetVisible(true);
    ASSERT_EQ(effects->GetFlameEffectCount(), 1);
    EXPECT_EQ(effects->GetFlameEffectAt(0), flame);
    // The flame effect still exists after the fire is out. Showing the owner again must check the
    // state and not simply restart what is there.
    flammability->SetState(kFlammabilityBurnt);
    Announce(m_Owner, cFlammability::GetClassDescriptor(), 0);
    owner->SetVisible(false);
    owner->SetVisible(true);
    EXPECT_FALSE(Running(effects->GetFlameEffectAt(0)));
}

TEST_F(EffectControllerTest, DeathPlaysTheDestructionEffectStopsMovementEffectsAndHidesAfterTheDelay)
{
    // A negative delay never hides the model, and 0 hides it while the death message is handled.
    // For 2.5 s, 25 updates of 0.1 s come to about the delay and the 26th is expected to hide it.
    const struct
    {
        float delay;
        bool hiddenAtOnce;
        int updatesToHide;
    } cases[] = {{-1.0f, false, -1}, {0.0f, true, 0}, {2.5f, false, 26}};
    for (const auto& c : cases)
    {
        cEffectController* effects = Make(m_Tank, {Effects([&](cEffectControllerBase& base) {
                                              base.SetDestructionEffect("Blast");
                                              base.SetDestructionHideDelay(c.delay);
                                          })});
        Announce(m_Owner, cDRSimple::GetClassDescriptor(), kDRSimpleDeath);
        ASSERT_EQ(GetRecordSet()->GetInstanceCount("Blast"), 1);
        // The destruction effect plays at the flame node, HULL_FLAME in this model.
        EXPECT_EQ(GetRecordSet()->GetInstance("Blast", 0)->GetNode().Get(), effects->GetFlameNode().Get());
        // The cases share one record set, so the count of 1 holds for the next case only if this
        // one is removed.
        GetRecordSet()->Clear();
        EXPECT_FALSE(Running(effects->GetDustEffectAt(0)));
        cTNode& root = *m_Owner->GetModel();
        EXPECT_EQ(root.IsHidden(), c.hiddenAtOnce) << c.delay;
        // 30 updates cover 3 s, longer than the longest delay, so the model is also seen to stay
        // hidden after the 26th.
        for (int i = 1; i <= 30; ++i)
        {
            effects->Update(0.1f);
            if (c.updatesToHide > 0)
            {
                EXPECT_EQ(root.IsHidden(), i >= c.updatesToHide) << i;
            }
        }
        if (c.delay < 0.0f)
        {
            EXPECT_FALSE(root.IsHidden());
        }
    }
}

TEST_F(EffectControllerTest, AWreckOnTheGroundReplacesTheModelAndAPlacedWreckPlaysNoEffect)
{
    // The wreck is put into the world's scene, so the world has to report one. The flag is global
    // and is reset at the end of the test.
    GetEnvironmentWorld().HasScene = true;
    m_Wreck = DefineModel("wreck", [] { return MakeGroup("WRECK"); });
    // First the vehicle is wrecked during play, by a message and with an effect. Then it counts as
    // a wreck from the outset, and the entity notice alone must swap the model without one.
    for (bool placed : {false, true})
    {
        auto* receiverBase = new cDRVehicleBase;
        m_Owner = MakeEntityOf<cVehicle, cVehicleBase>(m_Tank, {Effects([&](cEffectControllerBase& base) {
                                                                    base.SetWreckDestructionEffect("Crash");
                                                                    base.SetWreckDestructionModel(m_Wreck.c_str());
                                                                }),
                                                                receiverBase});
        cEffectController* effects = Find<cEffectController>(*m_Owner);
        effects->Start();
        // Wreck hit points of 0 mark a vehicle placed as a wreck. With 50 left the notice below
        // must do nothing, which the check for a missing wreck node confirms.
        m_Owner->GetComponent<cDRVehicle>()->GetActWreck()->SetHP(placed ? 0.0f : 50.0f);
        effects->OnEntityNotify();
        if (!placed)
        {
            EXPECT_FALSE(effects->GetWreckNode());
            Announce(m_Owner, cDRVehicle::GetClassDescriptor(), 0);
        }
        ASSERT_TRUE(effects->GetWreckNode());
        EXPECT_EQ(GetRecordSet()->GetInstanceCount("Crash"), placed ? 0 : 1);
        GetRecordSet()->Clear();
        // Both are checked because the entity's visibility and the hidden flag of its model are
        // separate states.
        EXPECT_FALSE(m_Owner->IsVisible());
        EXPECT_TRUE(m_Owner->GetModel()->IsHidden());
        // Elements 12 to 14 hold the translation. The wreck takes x and y from BODY_DEST and comes
        // to rest at height 0.
        const tMatrix4& local = effects->GetWreckNode()->GetLocalMatrix();
        EXPECT_EQ(local[12], 4.0f);
        EXPECT_EQ(local[13], 5.0f);
        EXPECT_EQ(local[14], 0.0f);
        EXPECT_EQ(GetEnvironmentWorld().SceneNodes.back(), effects->GetWreckNode().Get());
        // Takes the node out again, so the shared scene does not keep a wreck from a finished
        // case.
        GetEnvironmentWorld().RemoveFromScene(effects->GetWreckNode().Get());
    }
    GetEnvironmentWorld().HasScene = false;
}

TEST_F(EffectControllerTest, MuzzleFireChoosesByTheWeaponsPlaceAndTurnsTowardsTheTarget)
{
    cEffectController* effects = Make<cVehicle, cVehicleBase>(m_Tank, {Effects([](cEffectControllerBase& base) {
                                                                  base.SetPrimaryMuzzleFireEffect("Flash");
                                                                  base.SetSecondaryMuzzleFireEffect("Spark");
                                                              }),
                                                              new cWeaponManagerBase});
    cWeaponBase& gun = m_Gun;
    cWeaponBase& mg = m_Mg;
    gun.SetMuzzleDummy("MUZZLE_GUN");
    mg.SetMuzzleDummy("MUZZLE_MG");
    // Set for the second weapon only; it makes the muzzle node turn to the target before the
    // effect plays.
    mg.SetRotateMuzzleEffect(true);
    cWeaponManager* manager = m_Owner->GetComponent<cWeaponManager>();
    ASSERT_NE(manager, nullptr);
    auto* firstWeapon = new cWeapon;
    firstWeapon->SetTemplate(&gun);
    auto* secondWeapon = new cWeapon;
    secondWeapon->SetTemplate(&mg);
    // The order of insertion decides the place: the first weapon uses the primary effect, Flash,
    // and the second the secondary one, Spark.
    manager->InsertWeapon(firstWeapon, -1);
    manager->InsertWeapon(secondWeapon, -1);
    firstWeapon->SetOwnerManager(manager);
    secondWeapon->SetOwnerManager(manager);
    cWeapon& first = *firstWeapon;
    cWeapon& second = *secondWeapon;

    // The target lies along y, a quarter turn from the x axis. The node's x axis, elements 0 and 1
    // of its matrix, must therefore become (0, 1).
    second.SetTargetPos(tVec3(0.0f, 10.0f, 0.0f));
    Announce(m_Owner, cWeapon::GetClassDescriptor(), kWeaponShoot, &second);
    ASSERT_EQ(GetRecordSet()->GetInstanceCount("Spark"), 1);
    EXPECT_EQ(effects->GetSecondaryMuzzleNode()->GetName(), cString("MUZZLE_MG"));
    const tMatrix4& turned = effects->GetSecondaryMuzzleNode()->GetLocalMatrix();
    EXPECT_NEAR(turned[0], 0.0f, 1e-6f);
    EXPECT_NEAR(turned[1], 1.0f, 1e-6f);
    // A target straight above leaves the muzzle as it is.
    second.SetTargetPos(tVec3(0.0f, 0.0f, 30.0f));
    // A copy is needed, since turned refers to the node's own matrix and would change along with
    // it. A target straight above has no horizontal direction, so there is no heading to turn to.
    const tMatrix4 before = turned;
    Announce(m_Owner, cWeapon::GetClassDescriptor(), kWeaponShoot, &second);
    EXPECT_EQ(effects->GetSecondaryMuzzleNode()->GetLocalMatrix(), before);

    // The second weapon now plays Flash in spite of its place, but still at its own muzzle node,
    // MUZZLE_MG.
    mg.SetForcePrimaryMuzzleEffect(true);
    Announce(m_Owner, cWeapon::GetClassDescriptor(), kWeaponShoot, &second);
    EXPECT_EQ(GetRecordSet()->GetInstanceCount("Flash"), 1);
    EXPECT_EQ(effects->GetPrimaryMuzzleNode()->GetName(), cString("MUZZLE_MG"));
    // The primary node moves back to MUZZLE_GUN: it is looked up for the weapon that fires and not
    // kept from the previous shot.
    Announce(m_Owner, cWeapon::GetClassDescriptor(), kWeaponShoot, &first);
    EXPECT_EQ(effects->GetPrimaryMuzzleNode()->GetName(), cString("MUZZLE_GUN"));

    // No muzzle node: a unit fires from its fire point along its model's x axis, a building not at all.
    gun.SetMuzzleDummy("");
    GetRecordSet()->Clear();
    Announce(m_Owner, cWeapon::GetClassDescriptor(), kWeaponShoot, &first);
    ASSERT_EQ(GetRecordSet()->GetInstanceCount("Flash"), 1);
    // Without a node the instance is attached to nothing and has to be placed by position.
    EXPECT_EQ(GetRecordSet()->GetInstance("Flash", 0)->GetNode().Get(), nullptr);

    GetRecordSet()->Clear();
    // Both places name Flash, so a shot would leave a record whichever place the controller chose
    // for the weapon.
    Make<cBuilding, cBuildingBase>(m_Crate, {Effects([](cEffectControllerBase& base) {
                                       base.SetPrimaryMuzzleFireEffect("Flash");
                                       base.SetSecondaryMuzzleFireEffect("Flash");
                                   })});
    // This weapon belongs to no manager, so the controller cannot look up its place there.
    cWeapon lone;
    lone.SetTemplate(&gun);
    Announce(m_Owner, cWeapon::GetClassDescriptor(), kWeaponShoot, &lone);
    EXPECT_EQ(GetRecordSet()->GetNameCount(), 0);
}

// A loaded game's effects once all started anew: a smoke under way went out (only a new hit starts it) and the
// flames began their loop again.
TEST_F(EffectControllerTest, ASavedSmokeAndFlamesGoOnAtTheirAgesInTheControllerThatReadsThem)
{
    cEffectServer* server = cEffectServer::GetInstance();
    server->SetClock(10.0f);
    // Makes an undamaged tank that is able to burn but is not alight yet; ignite below does that.
    // The saving and the loading side both use it, so their models and nodes agree.
    const auto burning = [this]() {
        auto* receiverBase = new cDRSimpleBase;
        receiverBase->GetBody()->SetHP(100.0f);
        cEffectController* effects = Make(m_Tank, {Effects(), receiverBase, new cFlammabilityBase});
        m_Owner->OnGameStarted();
        return effects;
    };
    cEffectController* saving = burning();
    m_Owner->GetComponent<cDRSimple>()->GetBody()->SetHP(30.0f);
    Announce(m_Owner, cDRSimple::GetClassDescriptor(), kDRSimpleHitDelivered);
    ASSERT_NE(saving->GetSmokeEffect(), nullptr);
    // Brings the smoke time to 4 x 0.5 = 2 s. This is counted by updates and is separate from the
    // effect's age, which follows the server clock.
    for (int i = 0; i < 4; ++i)
        saving->Update(0.5f);
    // The flames start one second after the smoke, so the two ages differ and cannot be mixed up
    // unnoticed.
    server->SetClock(11.0f);
    const auto ignite = [this]() {
        m_Owner->GetComponent<cFlammability>()->SetState(kFlammabilityBurning);
        Announce(m_Owner, cFlammability::GetClassDescriptor(), 0);
    };
    ignite();
    ASSERT_EQ(saving->GetFlameEffectCount(), 1);
    server->SetClock(13.0f);
    // At clock 13 the smoke that started at 10 is 3 s old and the flames that started at 11 are 2
    // s old.
    saving->GetSmokeEffect()->GetEffect()->SetCurrentTime(13.0f);
    saving->GetFlameEffectAt(0)->GetEffect()->SetCurrentTime(13.0f);
    // A single dust effect gets a value of its own, which shows later that intensities are
    // restored by place.
    saving->GetDustEffectAt(1)->SetIntensity(0.25f);
    const cString text = saving->GetSavedEffectsText();
    ASSERT_FALSE(text.IsEmpty());

    // The clock differs from the one at saving, so start times copied as they were would be wrong.
    // Ages must be turned back into starts: 20 - 3 = 17 and 20 - 2 = 18.
    server->SetClock(20.0f);
    cEffectController* loaded = burning();
    ASSERT_EQ(loaded->GetSmokeEffect(), nullptr);
    // Lit before the saved state is applied, so the flames already exist with a start of 20 and
    // resuming has to move them back to 18.
    ignite();
    ASSERT_EQ(loaded->GetFlameEffectCount(), 1);
    loaded->SetSavedEffectsText(text);
    loaded->ResumeSavedEffects();
    ASSERT_NE(loaded->GetSmokeEffect(), nullptr);
    EXPECT_TRUE(Running(loaded->GetSmokeEffect()));
    EXPECT_FLOAT_EQ(loaded->GetSmokeEffect()->GetEffect()->GetStartTime(), 20.0f - 3.0f);
    EXPECT_EQ(loaded->GetSmokeTime(), 2.0f);
    EXPECT_TRUE(Running(loaded->GetFlameEffectAt(0)));
    EXPECT_FLOAT_EQ(loaded->GetFlameEffectAt(0)->GetEffect()->GetStartTime(), 20.0f - 2.0f);
    EXPECT_TRUE(loaded->GetTimerRegistered());
    EXPECT_EQ(loaded->GetDustEffectAt(1)->GetIntensity(), 0.25f);
    EXPECT_EQ(loaded->GetDustEffectAt(0)->GetIntensity(), 0.0f);
    // Read once: a second call changes nothing.
    loaded->GetSmokeEffect()->Stop();
    // The smoke was stopped just before. If the text were still held, this call would start it
    // again.
    loaded->ResumeSavedEffects();
    EXPECT_FALSE(Running(loaded->GetSmokeEffect()));
}

TEST_F(EffectControllerTest, MalformedEffectStateIsRefusedWholeAndShowsNothingOfIt)
{
    // Three head words (smoke node + 1, smoke time, destruction timer), then six a row: place, flags, duration,
    // age, intensity, colour. "s0 1 ..." plays the smoke 3 s into a 10 s run.
    const std::string head = "1 40000000 bf800000";
    // Numbers are written as the hex bits of 32-bit floats: 41200000 is 10, 40400000 is 3 and
    // 3f800000 is 1.
    const std::string smoke = " s0 7 41200000 40400000 3f800000 ffffffff";
    // Rows marked false each break one rule, several by the smallest step: f400 is place 1024 with
    // 1023 the last, 401 is 1025 with 1024 the last, and flag f adds one bit to the three of 7.
    // 7fc00000 is a NaN, which a plain range comparison can let through.
    const struct
    {
        const char* name;
        std::string text;
        bool reads;
    } cases[] = {
        {"whole", head + smoke, true},
        {"head only", head, true},
        {"empty", "", false},
        {"a head word short", "1 40000000", false},
        {"a row word short", head + " s0 7 41200000 40400000 3f800000", false},
        {"an unknown list", head + " q0 7 41200000 40400000 3f800000 ffffffff", false},
        {"a second smoke", head + " s1 7 41200000 40400000 3f800000 ffffffff", false},
        {"a place beyond 1023", head + " f400 7 41200000 40400000 3f800000 ffffffff", false},
        {"an unknown flag", head + " s0 f 41200000 40400000 3f800000 ffffffff", false},
        {"a duration below 0", head + " s0 7 c1200000 40400000 3f800000 ffffffff", false},
        {"an age not a number", head + " s0 7 41200000 7fc00000 3f800000 ffffffff", false},
        {"an intensity above 1", head + " s0 7 41200000 40400000 40000000 ffffffff", false},
        {"a colour of nine digits", head + " s0 7 41200000 40400000 3f800000 fffffffff", false},
        {"a smoke node beyond 1024", "401 40000000 bf800000" + smoke, false},
        {"a destruction timer below -1", "1 40000000 c0000000" + smoke, false},
        {"two blanks", "1  40000000 bf800000" + smoke, false},
        {"a blank at the end", head + smoke + " ", false},
        {"a word that is no hex", head + " s0 7 41200000 4040000g 3f800000 ffffffff", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        tSavedEffects read;
        // A value the texts do not contain, as their smoke time is 2. If it is still 5 after a
        // refusal, nothing was written before the error was found.
        read.SmokeTime = 5.0f;
        EXPECT_EQ(ReadSavedEffects(c.text, read), c.reads);
        if (!c.reads)
            EXPECT_EQ(read.SmokeTime, 5.0f);
        else
            EXPECT_EQ(WriteSavedEffects(read), c.text);
        // The same text then goes through a controller. Full health makes sure that smoke seen
        // here comes from the text and not from damage.
        auto* receiverBase = new cDRSimpleBase;
        receiverBase->GetBody()->SetHP(100.0f);
        cEffectController* effects = Make(m_Tank, {Effects(), receiverBase});
        effects->SetSavedEffectsText(cString(c.text.c_str()));
        effects->ResumeSavedEffects();
        // Smoke needs a text that reads and also holds a row, so "head only" is accepted but shows
        // none. Its smoke time of 2 is still taken over, while a refused text leaves the 0 of a
        // new controller.
        EXPECT_EQ(effects->GetSmokeEffect() != nullptr, c.reads && c.text.size() > head.size());
        EXPECT_EQ(effects->GetSmokeTime(), c.reads ? 2.0f : 0.0f);
    }
}
