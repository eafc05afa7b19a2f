// The hit-effect table's file and cells, the hit manager's choice of material, effect, decal and a blast's
// dirt spot, and flammability: the heat cap, ignition and going out, and the death of a burning entity.
#include <gtest/gtest.h>

#include <string>

#include "Libs/Engine/Entities/BaseHolder.h"
#include "Libs/Engine/Effects/EffectServer.h"
#include "Libs/Runtime/File.h"
#include "Platform/System/TemporaryDirectory.h"
#include "Source/Game/Controllers/UnitDamageController.h"
#include "Source/Game/Entities/Decal.h"
#include "Source/Game/Game/RecordSet.h"
#include "Source/Game/Weapons/Damage.h"
#include "Source/Game/Weapons/Flammability.h"
#include "Source/Game/Weapons/HitManager.h"
#include "Source/Game/Weapons/tests/WeaponsTestSupport.h"

namespace
{
using WeaponsTest::cDamageTest;

// Sends the bytes through a real file so that the table is read by its own Serialize. The folder
// exists until the function returns, and the table is returned by value.
cHitEffectTable ReadTable(const std::string& bytes)
{
    Platform::TemporaryDirectory folder;
    const std::string path = folder.GetPath() + "/hiteffecttable.dat";
    {
        // The inner block ends the life of the writing file before the same path is opened for
        // reading, so no bytes are still waiting to be written.
        cFile out(path.c_str(), cFile::kAccessWrite);
        out.Write(bytes.data(), int32_t(bytes.size()));
    }
    cHitEffectTable table;
    cFile in(path.c_str(), cFile::kAccessRead);
    table.Serialize(in);
    return table;
}

TEST(HitEffectTable, ReadsTheNamesInOrderAndCutsTheTooLongAndTheUnterminated)
{
    using namespace std::string_literals;
    // The s suffix keeps the zero bytes inside the literal; as a plain C string it would end after
    // "Spark". Two zeros in a row make an empty name that still takes up cell 1, and cells past
    // the end of the file stay empty without counting as cut.
    const cHitEffectTable shortFile = ReadTable("Spark\0\0Dust\0"s);
    EXPECT_EQ(shortFile.GetCell(0), cString("Spark"));
    EXPECT_EQ(shortFile.GetCell(1), cString(""));
    EXPECT_EQ(shortFile.GetCell(2), cString("Dust"));
    EXPECT_EQ(shortFile.GetCell(99), cString(""));
    EXPECT_EQ(shortFile.GetCutNameCount(), 0);

    // The characters beyond the limit are dropped up to the closing zero. If they were left in the
    // stream, they would fill the following cells and "Next" would slip out of cell 1.
    const cHitEffectTable longName = ReadTable(std::string(300, 'x') + "\0Next\0"s);
    EXPECT_EQ(longName.GetCell(0).GetLength(), cHitEffectTable::kMaxNameLength);
    EXPECT_EQ(longName.GetCell(1), cString("Next"));
    EXPECT_EQ(longName.GetCutNameCount(), 1);

    // A last name without its closing zero is kept as far as it goes, but it is counted as cut.
    const cHitEffectTable open = ReadTable("First\0Tail"s);
    EXPECT_EQ(open.GetCell(1), cString("Tail"));
    EXPECT_EQ(open.GetCutNameCount(), 1);

    // More than 100 names: the rest is not read.
    std::string many;
    for (int32_t i = 0; i < 120; ++i)
        many += "n" + std::to_string(i) + '\0';
    const cHitEffectTable full = ReadTable(many);
    EXPECT_EQ(full.GetCell(99), cString("n99"));
    // Ten cells belong to one material, so the cell is material x 10 + kind: 8 x 10 + 4 = 84. A
    // kind of -1 or a material of 10 lies outside the table and gives an empty name.
    EXPECT_EQ(full.GetEffect(4, 8), cString("n84"));
    EXPECT_EQ(full.GetEffect(-1, 0), cString(""));
    EXPECT_EQ(full.GetEffect(0, 10), cString(""));
}

TEST(HitEffectTable, NamesItsKindsAndMaterialsForTheEditor)
{
    cHitEffectTable table;
    EXPECT_EQ(table.GetWeaponKindName(0), cString("SmallBlast"));
    EXPECT_EQ(table.GetWeaponKindName(4), cString("Anti-aircraft"));
    // The named kinds end at 4 and the named materials at 8, although the table has room for ten
    // of each. Asking for the next one gives an empty name and not an error.
    EXPECT_EQ(table.GetWeaponKindName(5), cString(""));
    EXPECT_EQ(table.GetMaterialName(8), cString("Wood"));
    EXPECT_EQ(table.GetMaterialName(9), cString(""));
    EXPECT_EQ(cHitEffectTable::GetMaterialEnumText().Left(10), cString("#0;0 - Hum"));
    // Kind 2 and material 5 make cell 5 x 10 + 2 = 52. Setting an effect also marks the table as
    // modified.
    table.SetEffect(2, 5, cString("Dust"));
    EXPECT_EQ(table.GetCell(52), cString("Dust"));
    EXPECT_TRUE(*table.GetModified());
}

// A view that sees nothing.
class cBlindView : public cEffectPoolWorld
{
public:
    bool IsInView(float, float, float, bool, float) override { return false; }
    sEffectLighting GetLighting() override { return {}; }
};

// Adds a hit manager, four named effects and a crater decal to the damage fixture. Tests fire a
// real weapon and then read from the manager's last hit what it decided.
class cHitManagerTest : public cDamageTest
{
protected:
    void SetUp() override
    {
        cDamageTest::SetUp();
        // The tests do not pass hits to the manager themselves, so it has to exist before the
        // first shot and the base fixture has to be set up before it.
        m_Manager = new cHitManager;
        cEffectServer* server = cEffectServer::GetInstance();
        // The effect server is shared and can still hold these effects from an earlier test, so
        // each is added just when it is missing. The decal template further down is handled in the
        // same way.
        for (const char* name : {"air", "sand", "human", "metal"})
            if (server->FindEffectBase(cString(name)) == nullptr)
                server->AddEffectBase(new cEffectBase(cString(name)));
        cHitEffectTable& table = GetHitEffectTable();
        table.SetEffect(kHitBullet, kMaterialAir, cString("air"));
        table.SetEffect(kHitBullet, kMaterialSand, cString("sand"));
        table.SetEffect(kHitBullet, kMaterialHuman, cString("human"));
        table.SetEffect(kHitBullet, kMaterialMetal, cString("metal"));
        m_Game->SetDynamicDecals(true);
        cEntityBase* decal = m_Game->GetBaseHolder()->FindBase(cString("Crater"));
        if (decal == nullptr)
            m_Game->GetBaseHolder()->CreateBase(cString("Crater"), cString("cDecalBase"));
    }
    void TearDown() override
    {
        // The manager goes before the base fixture takes its own things down. The view is reset as
        // well, because a test may have installed one that lived on its stack.
        delete m_Manager;
        SetEffectPoolWorld(nullptr);
        cDamageTest::TearDown();
    }
    // A rifle of the bullet kind whose shots leave a crater.
    cSoldier* Rifleman()
    {
        cSoldierBase* base = ArmedBase(10.0f, 1.0f, 50.0f);
        // The weapon manager is looked for in the last place of the template's component list, so
        // this depends on ArmedBase adding it last. Effect kind and decal are set on the template
        // before the soldier is placed from it.
        auto* manager = dynamic_cast<cWeaponManagerBase*>(base->GetComponentBaseAt(base->GetComponentBaseCount() - 1));
        manager->GetWeaponBaseAt(0)->SetEffectType(kHitBullet);
        manager->GetWeaponBaseAt(0)->GetShotBase()->SetHitDecal(cString("Crater"));
        cSoldier* unit = Place(base, {10.0f, 10.0f, 0.0f}, 1);
        WeaponOf(unit)->SetLineOfFire(1.0f);
        return unit;
    }
    // Aims at a bare point, sends the unit the fire message with the weapon as its parameter, and
    // lets the game run for a second so that the shot can land before the caller looks at the last
    // hit.
    void FireAt(cSoldier* unit, const tVec3& point)
    {
        cWeapon* weapon = WeaponOf(unit);
        weapon->SetTargetPosition(point);
        tMessageParameter<cWeapon*> parameter(weapon);
        GetMessageManager()->Dispatch(unit, int32_t(cUnit::GetClassDescriptor()->GetClassId()), kUnitMsgFire, cString(),
                                      &parameter);
        Run(1.0f);
    }
    cHitManager* m_Manager = nullptr;
};

TEST_F(cHitManagerTest, AHitWithoutATargetIsInTheAirAboveTwoUnitsAndOnTheGroundUpToThem)
{
    cSoldier* unit = Rifleman();
    struct tCase
    {
        float height;
        int32_t material;
    };
    for (const tCase& c : {tCase{3.0f, kMaterialAir}, tCase{1.5f, kMaterialSand}, tCase{2.0f, kMaterialSand}})
    {
        // The count is compared before and after, because a shot that never landed would otherwise
        // be judged by the hit left over from the round before.
        const int32_t before = m_Manager->GetHitCount();
        FireAt(unit, {20.0f, 10.0f, c.height});
        ASSERT_EQ(m_Manager->GetHitCount(), before + 1) << c.height;
        EXPECT_EQ(m_Manager->GetLastHit().Kind, kHitBullet);
        EXPECT_EQ(m_Manager->GetLastHit().Material, c.material) << c.height;
        EXPECT_TRUE(m_Manager->GetLastHit().EffectShown) << c.height;
        // A decal is placed in all three cases, the one in the air included. The height changes
        // the material and so the effect, but not the decal.
        EXPECT_TRUE(m_Manager->GetLastHit().DecalPlaced) << c.height;
    }
}

TEST_F(cHitManagerTest, BloodlessHumansShowNothingMetalNoDecalAndUnseenHitsNoDecal)
{
    cSoldier* unit = Rifleman();
    // Soldiers are of the material Human by default; the "Blood" setting is off.
    cSoldier* victim = Place(SoldierBase(100.0f), {20.0f, 10.0f, 0.0f}, 2);
    // The message is sent here directly because FireAt would aim at a point, and the material is
    // to come from the unit that is hit.
    WeaponOf(unit)->SetTargetEntity(victim, 3);
    tMessageParameter<cWeapon*> parameter(WeaponOf(unit));
    GetMessageManager()->Dispatch(unit, int32_t(cUnit::GetClassDescriptor()->GetClassId()), kUnitMsgFire, cString(),
                                  &parameter);
    Run(1.0f);
    EXPECT_EQ(m_Manager->GetLastHit().Material, kMaterialHuman);
    // The table does have an effect for Human, so it is the setting that holds it back and not an
    // empty cell.
    EXPECT_FALSE(m_Manager->GetLastHit().EffectShown);
    EXPECT_FALSE(m_Manager->GetLastHit().DecalPlaced);

    cSoldierBase* armoured = SoldierBase(100.0f);
    // The material is set on the template, so the plate is metal from the moment it is placed.
    armoured->SetTargetMaterialType(kMaterialMetal);
    cSoldier* plate = Place(armoured, {20.0f, 12.0f, 0.0f}, 2);
    WeaponOf(unit)->SetTargetEntity(plate, 3);
    GetMessageManager()->Dispatch(unit, int32_t(cUnit::GetClassDescriptor()->GetClassId()), kUnitMsgFire, cString(),
                                  &parameter);
    Run(1.0f);
    EXPECT_EQ(m_Manager->GetLastHit().Material, kMaterialMetal);
    EXPECT_TRUE(m_Manager->GetLastHit().EffectShown);
    EXPECT_FALSE(m_Manager->GetLastHit().DecalPlaced);

    cBlindView blind;
    SetEffectPoolWorld(&blind);
    // The first victim was placed on this very spot, yet a shot at a point does not take the
    // material from it: as Human it would show no effect. The same kind of shot leaves a decal in
    // the test before, so its absence here is due to the blind view.
    FireAt(unit, {20.0f, 10.0f, 0.0f});
    EXPECT_TRUE(m_Manager->GetLastHit().EffectShown);
    EXPECT_FALSE(m_Manager->GetLastHit().DecalPlaced);
}

// The vehicle looks' dirt spots as the hit manager lays them.
class cDirtSpotLog : public cUnitDamageController
{
public:
    // Overrides the controller's own handling and keeps the four values, so that the test can
    // compare them with the hit.
    void AddDirtSpot(const tVec3& position, float radius, float variation, float strength) override
    {
        spots.push_back({position, radius, variation, strength});
    }
    std::vector<cDirtSpot> spots;
};

TEST_F(cHitManagerTest, ABlastLaysADirtSpotWhereItStrikesAnythingButASoldier)
{
    cSoldier* unit = Rifleman();
    struct tCase
    {
        int32_t kind;
        int32_t material;
        bool dirt;
    };
    // The first two rows show that both blast kinds leave dirt. The third changes the material to
    // Human and the fourth the kind to a bullet, and either change alone is enough to leave none.
    const tCase cases[] = {{kHitSmallBlast, kMaterialMetal, true}, {kHitBigBlast, kMaterialBuilding, true},
                           {kHitBigBlast, kMaterialHuman, false}, {kHitBullet, kMaterialMetal, false}};
    float y = 6.0f;
    for (const tCase& c : cases)
    {
        // The kind belongs to the weapon's template, which the soldier keeps through all rounds,
        // so each round has to set it before firing.
        WeaponOf(unit)->GetTemplate()->SetEffectType(c.kind);
        cSoldierBase* base = SoldierBase(1000.0f);
        base->SetTargetMaterialType(c.material);
        // Each target gets a place of its own, at y = 8, 10, 12 and 14, so the earlier targets are
        // not standing where the next shot lands.
        y += 2.0f;
        cSoldier* target = Place(base, {20.0f, y, 0.0f}, 2);
        auto* log = new cDirtSpotLog;
        // The log becomes a component of the target before the shot, since the dirt spot is handed
        // to the controller of the unit that is struck.
        target->InsertComponent(log, -1);
        WeaponOf(unit)->SetTargetEntity(target, 3);
        tMessageParameter<cWeapon*> parameter(WeaponOf(unit));
        GetMessageManager()->Dispatch(unit, int32_t(cUnit::GetClassDescriptor()->GetClassId()), kUnitMsgFire,
                                      cString(), &parameter);
        Run(1.0f);
        ASSERT_EQ(m_Manager->GetLastHit().Material, c.material) << c.kind;
        ASSERT_EQ(log->spots.size(), size_t(c.dirt ? 1 : 0)) << c.kind << " on " << c.material;
        if (!c.dirt)
            continue;
        const cDirtSpot& spot = log->spots.front();
        // The spot has to lie at the point of the hit itself and not at the target's position. Its
        // radius, variation and strength are the same for a small and a big blast.
        EXPECT_LT((spot.Position - m_Manager->GetLastHit().Point).Length(), 1e-4f);
        EXPECT_FLOAT_EQ(spot.Radius, 1.3f);
        EXPECT_FLOAT_EQ(spot.Variation, 0.3f);
        EXPECT_FLOAT_EQ(spot.Strength, 1.0f);
    }
}

// Every announcement of flammability, in order.
struct cFlameLog : cReferencedObject
{
    cFlameLog()
    {
        // One listener is added for each of the numbers 0 to 3, all leading to the same method, so
        // the list keeps the order in which the messages were sent.
        for (int32_t number = 0; number <= 3; ++number)
            GetMessageManager()->AddListener(cMessageListener::Make<&cFlameLog::OnMessage>(
                this, cMessageListener::kFilterType, nullptr,
                int32_t(cFlammability::GetClassDescriptor()->GetClassId()), number));
    }
    // The logs live on the tests' stacks, and the message manager would go on calling a destroyed
    // object if its listeners were left behind.
    ~cFlameLog() override { GetMessageManager()->RemoveListeners(this, MessageCallback<&cFlameLog::OnMessage>()); }
    void OnMessage(cRoutedMessage* message) { numbers.push_back(message->GetMessageNumber()); }
    std::vector<int32_t> numbers;
};

using cFlammabilityTest = cDamageTest;

TEST_F(cFlammabilityTest, HeatIsCappedUnlessForcedAndTheTimerRunsOnlyWhileWarm)
{
    cSoldierBase* base = SoldierBase(100.0f);
    base->AddComponentBase(new cFlammabilityBase);
    cSoldier* unit = Place(base, {10.0f, 10.0f, 0.0f}, 1);
    cFlammability* fire = unit->GetComponent<cFlammability>();
    EXPECT_FALSE(fire->GetTimerRegistered());
    // Without force 100 is cut to the cap of 10; with force the full 100 is added on top, which
    // makes 110. The first heat also starts the timer that a cold entity does without.
    fire->AddHeat(100.0f, false);
    EXPECT_FLOAT_EQ(fire->GetAccumulatedHeatEnergy(), 10.0f);
    EXPECT_TRUE(fire->GetTimerRegistered());
    fire->AddHeat(100.0f, true);
    EXPECT_FLOAT_EQ(fire->GetAccumulatedHeatEnergy(), 110.0f);
    fire->SetAccumulatedHeatEnergy(0.0f);
    // An amount this small is dropped altogether: the energy reads exactly 0 afterwards and not a
    // tiny remainder that would keep the entity warm.
    fire->AddHeat(0.00001f, false);
    EXPECT_FLOAT_EQ(fire->GetAccumulatedHeatEnergy(), 0.0f);
}

TEST_F(cFlammabilityTest, AnEntityIgnitesAtTheLimitGoesOutBelowSevenTenthsAndBurnsOut)
{
    cSoldierBase* base = SoldierBase(100.0f);
    auto* flammable = new cFlammabilityBase;
    // Without cooling the heat stays where the test puts it, and a damage limit of 100 keeps the
    // fire from hurting the unit while ignition and going out are tested.
    flammable->SetCoolingPower(0.0f);
    flammable->SetDamageTempLimit(100.0f);
    base->AddComponentBase(flammable);
    cSoldier* unit = Place(base, {10.0f, 10.0f, 0.0f}, 1);
    cFlammability* fire = unit->GetComponent<cFlammability>();
    cFlameLog log;
    // The heat is forced because the cap would stop it far below the limit of 50. At 49 nothing
    // happens, and one more reaches the limit, which is enough to ignite.
    fire->AddHeat(49.0f, true);
    Run(0.1f);
    EXPECT_EQ(fire->GetState(), kFlammabilityNotBurning);
    fire->AddHeat(1.0f, true);
    Run(0.1f);
    EXPECT_EQ(fire->GetState(), kFlammabilityBurning);
    EXPECT_EQ(log.numbers, (std::vector<int32_t>{0, 2}));
    // Heated further, a burning entity does not announce its fire again.
    fire->AddHeat(5.0f, false);
    Run(0.2f);
    EXPECT_EQ(log.numbers.size(), size_t(2));
    // Cooling while it burns: it goes out under 35.
    flammable->SetCoolingPowerIfBurning(20.0f);
    Run(1.0f);
    EXPECT_EQ(fire->GetState(), kFlammabilityNotBurning);
    EXPECT_LT(fire->GetTemperature(), 35.0f);
    // Cooling works at 20 while the entity burns and at 0 once it is out, so the temperature stops
    // just under 0.7 x 50 = 35. A value below 33 would mean that it went on falling.
    EXPECT_GE(fire->GetTemperature(), 34.0f - 1.0f);
    EXPECT_EQ(log.numbers, (std::vector<int32_t>{0, 2, 0, 1}));
    // The fire's own damage kills: 0 then 3, and the updates stop.
    flammable->SetDamageTempLimit(0.0f);
    flammable->SetFireDamageMult(100.0f);
    fire->AddHeat(50.0f, true);
    Run(2.0f);
    EXPECT_FALSE(unit->GetAlive());
    EXPECT_EQ(fire->GetState(), kFlammabilityBurnt);
    // The size is unsigned, so with fewer than two entries size() - 2 would wrap round to a huge
    // index. The check ends the test before that.
    ASSERT_GE(log.numbers.size(), size_t(2));
    EXPECT_EQ(log.numbers[log.numbers.size() - 2], 0);
    EXPECT_EQ(log.numbers.back(), 3);
    EXPECT_FALSE(fire->GetTimerRegistered());
}
TEST_F(cFlammabilityTest, AVehiclesWreckCatchesFireFromItsDeathAndBurnsUntilTheFireHasDestroyedIt)
{
    m_World->BuildSectorGrids(64.0f, 64.0f);
    // The vehicle's template is put together by hand: 50 hit points for the body, 10 for the
    // wreck, and a death that gives off 80 heat, above the 50 needed to ignite. The fire's factor
    // is small so that the wreck lasts long enough to be seen burning.
    auto* receiverBase = new cDRVehicleBase;
    receiverBase->GetBody()->SetHP(50.0f);
    receiverBase->GetActBody()->SetHP(50.0f);
    receiverBase->GetWreck()->SetHP(10.0f);
    receiverBase->GetOnDeathDamage()->SetBlastMaxRange(6.0f);
    receiverBase->SetOnDeathMinRangeHeat(80.0f);
    auto* flammable = new cFlammabilityBase;
    flammable->SetFireDamageMult(0.2f);
    auto* base = new cVehicleBase;
    base->SetSectorMethod(kSectorByPosition);
    base->AddComponentBase(receiverBase);
    base->AddComponentBase(flammable);
    m_Bases.push_back(base);
    auto* tank = Place<cVehicle>(base, {20.0f, 20.0f, 0.0f}, 2);
    auto* receiver = dynamic_cast<cDRVehicle*>(Receiver(tank));
    cFlammability* fire = tank->GetComponent<cFlammability>();
    cFlameLog log;
    cDamageValue shell(60.0f, 1);
    // The shell's 60 exceeds the body's 50, so one hit turns the tank into a wreck. No heat is
    // added by hand: the fire must come from the death itself.
    receiver->ReceiveDamage(shell, true, nullptr, nullptr, tank->GetPosition(), false);
    ASSERT_FALSE(tank->GetAlive());
    // The heat of its own death, at distance 0, sets the wreck alight; its fire eats the wreck's hit points.
    Run(0.5f);
    EXPECT_EQ(fire->GetState(), kFlammabilityBurning);
    EXPECT_EQ(log.numbers, (std::vector<int32_t>{0, 2}));
    EXPECT_TRUE(fire->GetTimerRegistered());
    EXPECT_LT(receiver->GetActWreck()->GetHP(), 10.0f);
    // The wreck has to be damaged but not yet gone at this moment, which shows that the fire
    // outlives the tank's death and works on the wreck's own hit points.
    EXPECT_GT(receiver->GetActWreck()->GetHP(), 0.0f);
    // The fire has destroyed the wreck: burnt, and the updates stop.
    Run(2.0f);
    EXPECT_LE(receiver->GetActWreck()->GetHP(), 0.0f);
    EXPECT_EQ(fire->GetState(), kFlammabilityBurnt);
    // A 0 comes before each change of state: 2 follows it on catching fire and 3 on being burnt.
    // There is no 1, since the wreck did not go out in between.
    EXPECT_EQ(log.numbers, (std::vector<int32_t>{0, 2, 0, 3}));
    EXPECT_FALSE(fire->GetTimerRegistered());
    // A burnt wreck takes no more heat.
    fire->AddHeat(50.0f, true);
    // Even forced heat must not start the timer again, or a destroyed wreck could catch fire a
    // second time.
    EXPECT_FALSE(fire->GetTimerRegistered());
}

// A "Death" listener that ends the dying entity at once.
struct cEndOnDeath : cReferencedObject
{
    void OnMessage(cRoutedMessage* message)
    {
        // The sender arrives as a general object, so the cast picks out entities and leaves any
        // other sender alone.
        if (auto* entity = dynamic_cast<cEntity*>(message->GetSender()))
            entity->Delete();
    }
};

TEST_F(cFlammabilityTest, AnEntityEndedByItsOwnFiresDeathStopsItsFireAtOnce)
{
    cSoldierBase* base = SoldierBase(1.0f);
    auto* flammable = new cFlammabilityBase;
    // With 1 hit point, no temperature limit and a factor of 100, the fire kills the soldier
    // almost at once. The death is announced, and the entity ended, while the fire's own update is
    // still running.
    flammable->SetDamageTempLimit(0.0f);
    flammable->SetFireDamageMult(100.0f);
    base->AddComponentBase(flammable);
    cSoldier* unit = Place(base, {10.0f, 10.0f, 0.0f}, 1);
    // This reference becomes empty when the entity is gone, so it can be asked afterwards, which
    // the plain pointer cannot.
    tObjectRef<cEntity> held(unit);
    cEndOnDeath ender;
    GetMessageManager()->AddListener(cMessageListener::Make<&cEndOnDeath::OnMessage>(
        &ender, cMessageListener::kFilterType, nullptr, int32_t(cDRSimple::GetClassDescriptor()->GetClassId()),
        kDRSimpleDeath));
    unit->GetComponent<cFlammability>()->AddHeat(80.0f, true);
    Run(0.5f);
    // The listener object has no destructor that signs it off, so this must happen before it
    // leaves the scope.
    GetMessageManager()->RemoveListeners(&ender, MessageCallback<&cEndOnDeath::OnMessage>());
    EXPECT_EQ(held.Get(), nullptr);
}
} // namespace
