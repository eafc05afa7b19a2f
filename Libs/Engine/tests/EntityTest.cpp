/*
 * Checks entities against the templates they are made from: names, cloning, components, scale,
 * running state, models, timers, and saving and loading. MakeBase puts a template into the holder,
 * CreateEntity makes an entity of the matching class with its components and model, and the
 * world's registry finds it by name or by model. The save tests write an entity into an archive
 * and compare rotation, scale and model rows before and after, some of them bit by bit. Entities
 * are given back with Release, which also frees their names and timers.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>

#include "Libs/Engine/World/World.h"
#include "Libs/Engine/World/WorldRegistry.h"
#include "Libs/Engine/tests/EntityTestSupport.h"
#include "Libs/Objects/InfArchive.h"
#include "Libs/Objects/InfFile.h"
#include "Libs/Objects/Property.h"
#include "Libs/Objects/Scheduler.h"
#include "Libs/Scene/TGroup.h"

using namespace EntityTest;

namespace
{
// A unit that waits on a "GameLogic" timer of its own, as a game's units do.
class cTimedUnit : public cTestUnit
{
public:
    QV_DECLARE_DESCRIPTOR(cTimedUnit)
    void Wait() { GetTimeManager()->AddTimer(kGameLogicDomain, 10.0f, 0, this, &cTimedUnit::OnTimer); }
    void OnTimer(float) { ++s_Calls; }
    // Static, so that it can be read after the unit is gone; a timer that still called a dead unit
    // would show here.
    static inline int32_t s_Calls = 0;
};
QV_DEFINE_ENTITY_DESCRIPTOR(cTimedUnit, cTestUnit)

class EntityTest : public WorldFixture
{
protected:
    // Null when the holder has no template of that name. With start false the entity is made but
    // not started, for tests that look at components or scale alone.
    cEntity* MakeEntity(const char* baseName, bool start = true)
    {
        cEntityBase* entityBase = m_Holder->GetBase(baseName);
        return entityBase != nullptr ? entityBase->CreateEntity(start) : nullptr;
    }

    // The order matters: the motor is added first, and a test relies on finding it at index 0.
    // Power 7 and sub id 3 are the values later looked for in the entity's own copy.
    cEntityBase* MakeSoldierBase(const char* modelName = "soldier.tgrp")
    {
        cEntityBase* entityBase = MakeBase("Soldier", "cTestSoldierBase", modelName);
        auto* motor = new cTestMotorBase;
        motor->SetPower(7);
        motor->SetSubID(3);
        entityBase->AddComponentBase(motor);
        entityBase->AddComponentBase(new cTestGearBase);
        return entityBase;
    }
};

TEST_F(EntityTest, StringIdIsLowerCaseUniqueAndRefusedWhenTaken)
{
    MakeBase("Unit", "cTestUnitBase");
    cEntity* first = MakeEntity("Unit");
    cEntity* second = MakeEntity("Unit");
    ASSERT_NE(first, nullptr);
    first->SetStringID("Tank01");
    EXPECT_EQ(first->GetStringID(), cString("tank01"));
    EXPECT_EQ(m_World->GetRegistry()->FindByStringID("TANK01"), first);

    second->SetStringID("Other");
    // "TaNk01" equals the first entity's name once case is ignored, so the call is refused and the
    // second keeps "other".
    second->SetStringID("TaNk01");
    EXPECT_EQ(second->GetStringID(), cString("other"));

    // Releasing the holder of a name frees it.
    first->Release();
    second->SetStringID("tank01");
    EXPECT_EQ(second->GetStringID(), cString("tank01"));
    second->Release();
}

TEST_F(EntityTest, CloneTakesTheTemplateNameAndTheNextFreeNumber)
{
    MakeBase("Tank", "cTestUnitBase");
    cEntity* source = MakeEntity("Tank");
    ASSERT_NE(source, nullptr);
    cObject* firstClone = source->Clone(0);
    ASSERT_NE(firstClone, nullptr);
    EXPECT_EQ(static_cast<cEntity*>(firstClone)->GetStringID(), cString("tank1"));

    // The clone's number follows the highest one in use: with tank1 and tank7 taken it is 8, not
    // the free 2. "tanker" begins like the template name but has no number after it and must not
    // upset the count.
    source->SetStringID("tank7");
    cEntity* other = MakeEntity("Tank");
    other->SetStringID("tanker");
    auto* clone = static_cast<cEntity*>(source->Clone(0));
    EXPECT_EQ(clone->GetStringID(), cString("tank8"));
    EXPECT_EQ(clone->GetEntityBaseName(), cString("Tank"));
    for (cEntity* entity : {source, other, clone, static_cast<cEntity*>(firstClone)})
        entity->Release();
}

TEST_F(EntityTest, TemplateMustBeOfTheEntitysClassOrDerivedByName)
{
    MakeSoldierBase();
    MakeBase("Unit", "cTestUnitBase");

    // cTestSoldierBase makes a cTestSoldier with its components, the template values copied.
    cEntity* soldier = MakeEntity("Soldier");
    ASSERT_NE(soldier, nullptr);
    EXPECT_EQ(soldier->GetDescriptor(), cTestSoldier::GetClassDescriptor());
    ASSERT_EQ(soldier->GetComponentCount(), 2);
    auto* motor = soldier->GetComponent<cTestMotor>();
    ASSERT_NE(motor, nullptr);
    EXPECT_EQ(motor->GetPower(), 7);
    EXPECT_EQ(motor->GetSubID(), 3);
    EXPECT_EQ(motor->GetOwner(), soldier);
    // Asking for the base class cComponent finds the motor as well: a component of a derived class
    // matches, and the sub id then decides.
    EXPECT_EQ(soldier->GetComponentBySubID(cComponent::GetClassDescriptor(), 3), motor);
    EXPECT_EQ(soldier->GetComponentBySubID(cComponent::GetClassDescriptor(), 4), nullptr);
    EXPECT_NE(soldier->GetComponent<cTestGear>(), nullptr);
    EXPECT_EQ(soldier->GetModelName(), cString("soldier.tgrp"));
    EXPECT_TRUE(soldier->GetModel());

    // A cTestUnit takes cTestUnitBase, but not the template of a class below its own.
    auto* unit = new cTestUnit;
    // This unit is made directly and given its template by name, the way in which a template of
    // the wrong class can reach an entity.
    unit->SetEntityBaseName("Unit");
    EXPECT_FALSE(unit->HasInvalidTemplate());
    unit->SetEntityBaseName(cString());
    EXPECT_EQ(unit->GetEntityBase(), nullptr);
    unit->SetEntityBaseName("Soldier");
    EXPECT_TRUE(unit->HasInvalidTemplate());
    EXPECT_EQ(unit->GetComponentCount(), 0);
    // A template of the wrong class is still remembered, though no components are made from it. A
    // name with no template at all, tried next, leaves a null pointer; both count as invalid.
    EXPECT_NE(unit->GetEntityBase(), nullptr);
    // A name without a template file.
    unit->SetEntityBaseName("Nowhere");
    EXPECT_TRUE(unit->HasInvalidTemplate());
    EXPECT_EQ(unit->GetEntityBase(), nullptr);
    unit->Release();
    soldier->Release();
}

TEST_F(EntityTest, SameTemplateNameCreatesNothingTwiceAndEmptyNameDeletesTheComponents)
{
    MakeSoldierBase();
    cEntity* soldier = MakeEntity("Soldier", false);
    ASSERT_EQ(soldier->GetComponentCount(), 2);
    // Setting the name already in use must not build the components again, or there would be four.
    soldier->SetEntityBaseName("Soldier");
    EXPECT_EQ(soldier->GetComponentCount(), 2);
    soldier->SetEntityBaseName(cString());
    EXPECT_EQ(soldier->GetComponentCount(), 0);
    EXPECT_EQ(soldier->GetComponent<cTestMotor>(), nullptr);
    EXPECT_EQ(soldier->GetEntityBase(), nullptr);
    soldier->Release();
}

// Every change of the component list counts, and only a change: what was found among the components can be
// kept while the count stands.
TEST_F(EntityTest, EveryChangeOfTheComponentListIsCounted)
{
    MakeSoldierBase();
    cEntity* soldier = MakeEntity("Soldier", false);
    ASSERT_EQ(soldier->GetComponentCount(), 2);
    struct Step
    {
        const char* what;
        std::function<void()> change;
        bool counted;
    };
    // The steps build on one another. Two components exist at first, so inserting at -1 puts the
    // new one at index 2, where the next step removes it. Index 7 is out of range and must change
    // nothing, and the empty name then deletes the remaining two.
    const Step kSteps[] = {
        {"inserted", [&] { soldier->InsertComponent(new cTestMotor, -1); }, true},
        {"removed", [&] { soldier->RemoveComponentAt(2); }, true},
        {"a removal out of range", [&] { soldier->RemoveComponentAt(7); }, false},
        {"the template's made again", [&] { soldier->SetEntityBaseName(cString()); }, true},
        {"nothing", [] {}, false},
    };
    for (const Step& step : kSteps)
    {
        const uint32_t before = soldier->GetComponentsChange();
        step.change();
        // Asks whether the counter moved, not by how much, since one step may change the list more
        // than once.
        EXPECT_EQ(soldier->GetComponentsChange() != before, step.counted) << step.what;
    }
    soldier->Release();
}

TEST_F(EntityTest, ScaleFollowsTheTemplatesScaleMode)
{
    struct Case
    {
        const char* className;
        bool withModel;
        tVec3 stored;
        tVec3 modelScale;
    };
    // Every row sets (2, 5, 7). The uniform template turns that into (2, 2, 2); the fixed one
    // stores it as given but leaves the model at size 1. Without a model the uniform rule does not
    // take effect, and that row's modelScale is not looked at.
    const Case cases[] = {
        {"cTestUnitBase", true, {2, 5, 7}, {2, 5, 7}},
        {"cTestUniformBase", true, {2, 2, 2}, {2, 2, 2}},
        {"cTestFixedBase", true, {2, 5, 7}, {1, 1, 1}},
        {"cTestUniformBase", false, {2, 5, 7}, {0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.className);
        cEntityBase* entityBase = MakeBase("Scaled", c.className, c.withModel ? "scaled.tgrp" : "");
        cEntity* entity = entityBase->CreateEntity(false);
        ASSERT_NE(entity, nullptr);
        entity->SetScale(tVec3(2, 5, 7));
        EXPECT_EQ(entity->GetScale().x, c.stored.x);
        EXPECT_EQ(entity->GetScale().y, c.stored.y);
        EXPECT_EQ(entity->GetScale().z, c.stored.z);
        if (c.withModel)
        {
            // No rotation was set, so the scale stands alone on the diagonal, at elements 0, 5 and
            // 10.
            const tMatrix4& local = entity->GetModel()->GetLocalMatrix();
            EXPECT_FLOAT_EQ(local[0], c.modelScale.x);
            EXPECT_FLOAT_EQ(local[5], c.modelScale.y);
            EXPECT_FLOAT_EQ(local[10], c.modelScale.z);
        }
        else
        {
            // No model: no position either.
            entity->SetPos(tVec3(1, 2, 3));
            EXPECT_EQ(entity->GetPos().x, 0.0f);
        }
        // The next row makes a template with the same name, so both go here, the entity ahead of
        // the template it came from.
        entity->Release();
        entityBase->Release();
    }
}

TEST_F(EntityTest, RunningStateStartsOnceStopsEveryTimeAndTakesTheTimersAlong)
{
    MakeSoldierBase();
    // The world is active before the entity is made, so the entity runs from the moment it is
    // created.
    m_World->Activate();
    cEntity* soldier = MakeEntity("Soldier");
    auto* motor = soldier->GetComponent<cTestMotor>();
    ASSERT_NE(motor, nullptr);
    EXPECT_TRUE(soldier->IsRunning());
    EXPECT_EQ(motor->StartCount, 1);
    EXPECT_EQ(motor->InitCount, 1);
    // Taken while the motor's timer is running, so that its removal must show as exactly one timer
    // fewer.
    const int32_t timersWhileRunning = GetTimeManager()->GetTimerCount();

    soldier->SetActive(false);
    EXPECT_EQ(motor->StopCount, 1);
    soldier->SetActive(true);
    EXPECT_EQ(motor->StartCount, 1); // started once only
    // The second way to pause, after SetActive: it too stops the components again and does not
    // start them a second time.
    soldier->Deactivate();
    soldier->Activate();
    EXPECT_EQ(motor->StopCount, 2);
    EXPECT_EQ(motor->StartCount, 1);

    // Removing the component through the list must not leave its timer behind.
    ASSERT_EQ(soldier->GetComponentAt(0), motor);
    soldier->RemoveComponentAt(0);
    EXPECT_EQ(GetTimeManager()->GetTimerCount(), timersWhileRunning - 1);
    EXPECT_EQ(soldier->GetComponent<cTestMotor>(), nullptr);
    // Lets the scheduler run once after the component is gone, when a timer left behind would be
    // able to call it.
    GetTimeManager()->Update();
    soldier->Release();
}

TEST_F(EntityTest, OverrideModelReloadsOnlyWhenTheModelNameChanges)
{
    MakeBase("Crate", "cTestUnitBase", "crate.tgrp");
    MakeBase("Empty", "cTestUnitBase");
    cEntity* crate = MakeEntity("Crate");
    // Read after the crate has its model, so that loads made from here on can be counted.
    const int32_t loads = cTestGroupLoader::s_LoadCount;
    cTGroup* model = crate->GetModel().Get();
    crate->SetPos(tVec3(4, 5, 6));

    // The override names the model already in use, so the very same object must stay and nothing
    // is loaded.
    crate->SetOverrideModelName("crate.tgrp");
    EXPECT_EQ(crate->GetModel().Get(), model);
    crate->SetOverrideModelName("barrel.tgrp");
    EXPECT_NE(crate->GetModel().Get(), model);
    EXPECT_EQ(crate->GetPos().y, 5.0f); // the place survives the change of model
    // The registry's lookup by model has to follow the change to the new model.
    EXPECT_EQ(m_World->GetRegistry()->FindByModel(crate->GetModel().Get()), crate);
    crate->SetOverrideModelName(cString());
    EXPECT_EQ(crate->GetModelName(), cString("crate.tgrp"));
    EXPECT_EQ(cTestGroupLoader::s_LoadCount, loads + 1); // crate.tgrp again comes from the cache

    // Clearing the override of an entity whose template has no model drops the model.
    cEntity* empty = MakeEntity("Empty");
    empty->SetOverrideModelName("barrel.tgrp");
    EXPECT_TRUE(empty->GetModel());
    empty->SetOverrideModelName(cString());
    EXPECT_FALSE(empty->GetModel());
    // A model that cannot be loaded leaves the entity without one.
    empty->SetOverrideModelName("BROKEN.tgrp");
    EXPECT_FALSE(empty->GetModel());
    crate->Release();
    empty->Release();
}

TEST_F(EntityTest, WritingTakesRotAndScaleFromTheModelAndReadingListsEntitiesWithoutTemplate)
{
    cEntityBase* crateBase = MakeBase("Crate", "cTestUnitBase", "crate.tgrp");
    cEntity* crate = MakeEntity("Crate");
    ASSERT_TRUE(crate->GetModel());
    // Other code turns the model a quarter about z and scales it by 3.
    tMatrix4& local = crate->GetModel()->GetLocalMatrixForWriting();
    // Writes the rows directly: x goes to 3 along +y and y to 3 along -x, while z is scaled by 3.
    // The entity's own rotation and scale know nothing of this until the save takes them from the
    // rows.
    local = tMatrix4::Identity;
    local[1] = 3.0f;
    local[4] = -3.0f;
    local[0] = local[5] = 0.0f;
    local[10] = 3.0f;

    cInfArchive writer;
    cInfFile file;
    cInfArchiveContext writing{&writer, &file.GetRoot(), cInfArchiveContext::kWriting};
    writer.WriteNamed(writing, crate, cString());
    EXPECT_FLOAT_EQ(crate->GetScale().x, 3.0f);
    EXPECT_FLOAT_EQ(crate->GetScale().z, 3.0f);
    // A quarter turn has a half angle of 45 degrees, whose sine and cosine are both 0.7071068. The
    // sign is dropped because a quaternion and its negative are the same rotation.
    EXPECT_NEAR(std::fabs(crate->GetRot().z), 0.7071068f, 1e-5f);
    EXPECT_NEAR(std::fabs(crate->GetRot().w), 0.7071068f, 1e-5f);

    // The template is gone (and has no file): the entity read back is listed as invalid.
    crate->Release();
    crateBase->Release();
    cInfArchive reader;
    cInfArchiveContext reading{&reader, file.GetRoot().GetSection(0), cInfArchiveContext::kReading};
    cObject* read = reader.ReadRoot(reading);
    auto* entity = dynamic_cast<cEntity*>(read);
    ASSERT_NE(entity, nullptr);
    EXPECT_TRUE(entity->HasInvalidTemplate());
    ASSERT_EQ(m_World->GetInvalidEntities().GetCount(), 1);
    // The world's list holds the entity so that it is not lost, while the registry does not know
    // it.
    EXPECT_EQ(m_World->GetInvalidEntities()[0].Get(), entity);
    EXPECT_FALSE(m_World->GetRegistry()->Contains(entity));
}

TEST_F(EntityTest, ReleasingAnEntityTakesItsOwnTimersAlong)
{
    m_World->Activate();
    // Covers both ways an entity can end; each round takes its own timer count to compare with.
    for (const bool direct : {false, true})
    {
        const int32_t before = GetTimeManager()->GetTimerCount();
        auto* unit = new cTimedUnit();
        // Made with new and not through a template, so the id has to be given by hand.
        unit->AssignId();
        unit->Wait();
        ASSERT_EQ(GetTimeManager()->GetTimerCount(), before + 1);
        // Killed in the game (released), or dropped by an archive (deleted).
        if (direct)
            delete unit;
        else
            unit->Release();
        EXPECT_EQ(GetTimeManager()->GetTimerCount(), before) << direct;
        cTimedUnit::s_Calls = 0;
        for (int32_t frame = 0; frame < 3; ++frame)
            GetTimeManager()->Update();
        EXPECT_EQ(cTimedUnit::s_Calls, 0);
    }
}
// An entity turned through its own rotation is written with that rotation: taking its rows apart again
// rounds differently, and a second save, or an undo after the first, would then not give the same file.
TEST_F(EntityTest, WritingKeepsTheRotationAndScaleThatMadeTheModelsRows)
{
    MakeBase("Crate", "cTestUnitBase", "crate.tgrp");
    cEntity* crate = MakeEntity("Crate");
    ASSERT_TRUE(crate->GetModel());
    crate->SetRot(tQuat::FromAxisAngle(0.0f, 0.0f, 1.0f, 0.3f));
    crate->SetScale(tVec3(1.5f, 1.5f, 1.5f));
    // Copies, because the getters return references into the entity and would show any change the
    // save makes.
    const tQuat rot = crate->GetRot();
    const tVec3 scale = crate->GetScale();

    cInfArchive writer;
    cInfFile file;
    cInfArchiveContext writing{&writer, &file.GetRoot(), cInfArchiveContext::kWriting};
    writer.WriteNamed(writing, crate, cString());
    // Compares bytes and not values: a difference in the last bit, or between 0 and -0, would
    // already change the saved file.
    EXPECT_EQ(std::memcmp(&crate->GetRot(), &rot, sizeof rot), 0);
    EXPECT_EQ(std::memcmp(&crate->GetScale(), &scale, sizeof scale), 0);
}

// Rows a running game wrote that no rotation and scale make again to the last bit: a save keeps the entity's
// own rotation and scale (it must not change the battle) and an entity read back has the very rows.
TEST_F(EntityTest, ARunningGamesEntityIsSavedWithoutChangeAndReadBackWithItsVeryModelRows)
{
    MakeBase("Crate", "cTestUnitBase", "crate.tgrp");
    cEntity* crate = MakeEntity("Crate");
    ASSERT_TRUE(crate->GetModel());
    // Marks the entity as part of a running game, the state in which a save must leave its
    // rotation and scale alone.
    crate->OnGameStarted();
    crate->SetRot(tQuat::FromAxisAngle(0.0f, 0.0f, 1.0f, 0.3f));
    tMatrix4& local = crate->GetModel()->GetLocalMatrixForWriting();
    // Moves each of the first twelve elements, rows 0 to 2 without the position, to the next float
    // towards 2. That is the smallest change there is, and rebuilding the rows from rotation and
    // scale would lose it.
    for (int32_t i = 0; i < 12; ++i)
        local[i] = std::nextafter(local[i], 2.0f);
    const tMatrix4 rows = crate->GetModel()->GetLocalMatrix();
    const tQuat rot = crate->GetRot();
    const tVec3 scale = crate->GetScale();

    cInfArchive writer;
    cInfFile file;
    cInfArchiveContext writing{&writer, &file.GetRoot(), cInfArchiveContext::kWriting};
    writer.WriteNamed(writing, crate, cString());
    EXPECT_EQ(std::memcmp(&crate->GetRot(), &rot, sizeof rot), 0);
    EXPECT_EQ(std::memcmp(&crate->GetScale(), &scale, sizeof scale), 0);

    cInfArchive reader;
    cInfArchiveContext reading{&reader, file.GetRoot().GetSection(0), cInfArchiveContext::kReading};
    auto* read = dynamic_cast<cEntity*>(reader.ReadRoot(reading));
    ASSERT_NE(read, nullptr);
    ASSERT_TRUE(read->GetModel());
    // Compares the bits and prints the index, so that a failure names the element that differs.
    for (int32_t i = 0; i < 12; ++i)
        EXPECT_EQ(std::bit_cast<uint32_t>(read->GetModel()->GetLocalMatrix()[i]), std::bit_cast<uint32_t>(rows[i]))
            << i;
    read->Release();
}

// A damaged "Axes" entry is no matrix: the rows stay as "Rot" and "Scale" made them.
TEST_F(EntityTest, ADamagedAxesEntryLeavesTheRowsOfRotationAndScale)
{
    MakeBase("Crate", "cTestUnitBase", "crate.tgrp");
    cEntity* crate = MakeEntity("Crate");
    ASSERT_TRUE(crate->GetModel());
    crate->SetRot(tQuat::FromAxisAngle(0.0f, 0.0f, 1.0f, 0.3f));
    // The rows of the 0.3 turn; they differ from unit rows, so a damaged text that was taken in
    // even partly would show.
    const tMatrix4 rows = crate->GetModel()->GetLocalMatrix();
    const cProperty* axes = crate->GetDescriptor()->FindProperty("Axes");
    ASSERT_NE(axes, nullptr);
    const std::string twelve = "3f800000 0 0 0 0 3f800000 0 0 0 0 3f800000 0";
    // In turn: too few numbers, one too many, a number that is not hexadecimal, a NaN, the largest
    // finite float, and a number cut short and followed by two spaces. The calls to substr(8) drop
    // the first number so that a bad one can take its place.
    for (const std::string& text : {std::string("3f800000 0 0"), twelve + " 0", std::string("zz") + twelve.substr(8),
                                    "7fc00000" + twelve.substr(8), "7f7fffff" + twelve.substr(8), twelve.substr(0, 40) + "  0"})
    {
        axes->SetString(crate, cString(text.c_str()));
        for (int32_t i = 0; i < 12; ++i)
            EXPECT_EQ(crate->GetModel()->GetLocalMatrix()[i], rows[i]) << text;
    }
    // The undamaged text goes through the same call last and does set the rows, which shows that
    // the earlier ones were refused for their content.
    axes->SetString(crate, cString(twelve.c_str()));
    EXPECT_EQ(crate->GetModel()->GetLocalMatrix()[0], 1.0f);
    EXPECT_EQ(crate->GetModel()->GetLocalMatrix()[1], 0.0f);
}

} // namespace
