/*
 * Exercises a holder of entity templates that keeps one ".base" file per template: finding by
 * name, reading, renaming, saving and deleting. Most tests put files into the folder with
 * WriteBaseFile, let m_Holder read them singly with GetBase or together with LoadAll, change or
 * release templates in memory, call SaveAll and look at what the folder then holds. The order of
 * calls is part of what is tested: SaveAll deletes the file of a released template after a
 * LoadAll, but not when that template was read by GetBase alone. Files rewritten behind the
 * holder's back show whether it read or wrote them again. The last test loads sample data with a
 * holder of its own.
 */
#include <gtest/gtest.h>

#include <string>

#include "Libs/Engine/tests/EntityTestSupport.h"
#include "Libs/Objects/Settings.h"
#include "Libs/Scene/TGroup.h"
#include "Platform/System/FileStream.h"
#include "TestSupport/TestData.h"

using namespace EntityTest;

namespace
{
// The motor nested in the list, with power 40, lets a test see whether the component templates
// came through a read, a reload or a save.
constexpr const char* kTankFile = "[: cTestUnitBase]\r\n"
                                  "{\r\n"
                                  "\tStringID = \"Tank\"\r\n"
                                  "\tName = \"Heavy tank\"\r\n"
                                  "\t[ComponentBases *]\r\n"
                                  "\t{\r\n"
                                  "\t\t[: cTestMotorBase]\r\n"
                                  "\t\t{\r\n"
                                  "\t\t\tSubID = 2\r\n"
                                  "\t\t\tPower = 40\r\n"
                                  "\t\t}\r\n"
                                  "\t}\r\n"
                                  "}\r\n";

// Gives a unit a StringID but no Name and no ComponentBases list. The "no list" reload case
// depends on that list being absent.
std::string NamedUnit(const char* name)
{
    return std::string("[: cTestUnitBase]\r\n{\r\n\tStringID = \"") + name + "\"\r\n}\r\n";
}

// Adds nothing to WorldFixture; the separate type gives these tests a suite name of their own.
class BaseHolderTest : public WorldFixture
{
};

TEST_F(BaseHolderTest, TemplateIsReadOnceByNameInAnyCaseWithEitherSeparator)
{
    WriteBaseFile("Tank.base", kTankFile);
    // Data written on Windows: a backslashed folder and a name in other letter case still resolve.
    cString path = m_Holder->GetEntityBasePath();
    path.ReplaceChar('/', '\\');
    m_Holder->SetEntityBasePath(path);

    cEntityBase* tank = m_Holder->GetBase("tank");
    ASSERT_NE(tank, nullptr);
    EXPECT_EQ(tank->GetStringID(), cString("Tank"));
    EXPECT_EQ(tank->GetName(), cString("Heavy tank"));
    ASSERT_EQ(tank->GetComponentBaseCount(), 1);
    // The cast shows that the class name written in the file chose the type of the nested object.
    // The back pointer checked below must lead to the template that holds it.
    auto* motor = dynamic_cast<cTestMotorBase*>(tank->GetComponentBaseAt(0));
    ASSERT_NE(motor, nullptr);
    EXPECT_EQ(motor->GetPower(), 40);
    EXPECT_EQ(motor->GetEntityBase(), tank);

    // The file now holds another name, so a second read would give a different template or a
    // higher count. The same pointer shows that the lookup was answered from memory.
    WriteBaseFile("Tank.base", NamedUnit("Changed"));
    EXPECT_EQ(m_Holder->GetBase("TANK"), tank);
    EXPECT_TRUE(m_Holder->HasBase("TaNk"));
    EXPECT_EQ(m_Holder->GetCount(), 1);
}

TEST_F(BaseHolderTest, MissingOrUnreadableTemplateLeavesNothingBehind)
{
    WriteBaseFile("Empty.base", "");
    WriteBaseFile("Alien.base", "[: cNoSuchClassBase]\r\n{\r\n}\r\n");
    // The first four bytes are the ones a binary save starts with, as a later test checks, so this
    // file looks binary but ends one byte after them.
    WriteBaseFile("Damaged.base", std::string("\xAD\xA5\xFF\xFF\x01", 5));
    for (const char* name : {"Nowhere", "Empty", "Alien", "Damaged"})
    {
        SCOPED_TRACE(name);
        EXPECT_FALSE(m_Holder->HasBase(name));
        EXPECT_EQ(m_Holder->GetBase(name), nullptr);
    }
    // Four failed reads must not leave a half-built template registered under any of the names.
    EXPECT_EQ(m_Holder->GetCount(), 0);
}

TEST_F(BaseHolderTest, SaveAllWritesOnlyWhatChangedAndKeepsFilesItCouldNotRead)
{
    WriteBaseFile("Tank.base", kTankFile);
    WriteBaseFile("Jeep.base", NamedUnit("Jeep"));
    // This class name resolves to nothing, so LoadAll makes three templates out of four files. The
    // file itself must still survive the saves below.
    WriteBaseFile("Broken.base", "[: cNoSuchClassBase]\r\n{\r\n\tStringID = \"Broken\"\r\n}\r\n");
    WriteBaseFile("Gone.base", NamedUnit("Gone"));
    m_Holder->LoadAll();
    EXPECT_EQ(m_Holder->GetCount(), 3);

    // Right after loading nothing is written: the marks stay.
    const std::string mark = "; untouched\r\n";
    WriteBaseFile("Tank.base", mark + kTankFile);
    WriteBaseFile("Jeep.base", mark + NamedUnit("Jeep"));
    m_Holder->SaveAll();
    // rfind with position 0 can match only at the very start, so 0 means the file still begins
    // with the mark. A write by SaveAll would have replaced it.
    EXPECT_EQ(ReadBaseFile("Tank.base").rfind(mark, 0), 0u);
    EXPECT_EQ(ReadBaseFile("Jeep.base").rfind(mark, 0), 0u);

    // One change: exactly that file is written, and again at every later save.
    m_Holder->GetBase("Jeep")->SetName("Fast jeep");
    // Releasing takes the template out of the holder. LoadAll had seen its file, so the next
    // SaveAll treats the file as belonging to a removed template and deletes it.
    m_Holder->GetBase("Gone")->Release();
    m_Holder->SaveAll();
    EXPECT_EQ(ReadBaseFile("Tank.base").rfind(mark, 0), 0u);
    EXPECT_NE(ReadBaseFile("Jeep.base").find("Fast jeep"), std::string::npos);
    // Nothing changes the template between the two saves. Replacing the file with the bare mark
    // makes the second write visible, because "Fast jeep" can only come back from memory.
    WriteBaseFile("Jeep.base", mark);
    m_Holder->SaveAll();
    EXPECT_NE(ReadBaseFile("Jeep.base").find("Fast jeep"), std::string::npos);

    // The removed template's file goes; the one that failed to read is no removed template.
    EXPECT_FALSE(BaseFileExists("Gone.base"));
    EXPECT_TRUE(BaseFileExists("Broken.base"));

    // A file added to the folder after LoadAll was never read: it is nobody's removed template.
    WriteBaseFile("Late.base", NamedUnit("Late"));
    m_Holder->SaveAll();
    EXPECT_TRUE(BaseFileExists("Late.base"));
    EXPECT_TRUE(BaseFileExists("Tank.base"));
}

TEST_F(BaseHolderTest, SaveAllDeletesNothingWhenATemplateCouldNotBeWritten)
{
    WriteBaseFile("Gone.base", NamedUnit("Gone"));
    m_Holder->LoadAll();
    // From here on Gone.base is due for deletion at the next save that succeeds as a whole.
    m_Holder->GetBase("Gone")->Release();
    // Its file would lie in a folder that does not exist.
    cEntityBase* lost = m_Holder->CreateBase("NoSuchFolder/Lost", "cTestUnitBase");
    ASSERT_NE(lost, nullptr);
    // A created template is not written until it changes, so without this call SaveAll would not
    // try the impossible path and nothing would fail.
    lost->SetName("Changed");
    m_Holder->SaveAll();
    EXPECT_TRUE(BaseFileExists("Gone.base"));
    // With the unwritable template gone the save can succeed, and the deletion held back before is
    // now carried out: it was postponed, not forgotten.
    lost->Release();
    m_Holder->SaveAll();
    EXPECT_FALSE(BaseFileExists("Gone.base"));
}

// A changed template on a full disk: its file keeps its bytes, the save answers false and deletes nothing,
// and the next save with room writes it.
TEST_F(BaseHolderTest, ATemplateTheDiskCannotTakeKeepsItsOldFileAndIsWrittenLater)
{
    WriteBaseFile("Jeep.base", NamedUnit("Jeep"));
    WriteBaseFile("Gone.base", NamedUnit("Gone"));
    m_Holder->LoadAll();
    m_Holder->GetBase("Jeep")->SetName("Fast jeep");
    m_Holder->GetBase("Gone")->Release();
    // Zero leaves no room for writing and -1 lifts the limit again. The check in between is an
    // EXPECT, not an ASSERT, so a failure there does not leave the test early with the disk still
    // full for the tests that follow.
    Platform::SetDiskSpaceForTests(0);
    EXPECT_FALSE(m_Holder->SaveAll());
    Platform::SetDiskSpaceForTests(-1);
    EXPECT_EQ(ReadBaseFile("Jeep.base"), NamedUnit("Jeep"));
    EXPECT_TRUE(BaseFileExists("Gone.base")) << "nothing is deleted while a template is not written";
    // A failed write must not leave a partial file next to the old one either.
    EXPECT_FALSE(BaseFileExists("Jeep.base.part"));
    EXPECT_TRUE(m_Holder->SaveAll());
    EXPECT_NE(ReadBaseFile("Jeep.base").find("Fast jeep"), std::string::npos);
    EXPECT_FALSE(BaseFileExists("Gone.base"));
}

TEST_F(BaseHolderTest, AFileWhoseNameIsTakenGivesNoSecondTemplate)
{
    // Foo.base holds Bar: the first read gives Bar; asking for Foo again finds the name taken.
    WriteBaseFile("Foo.base", NamedUnit("Bar"));
    cEntityBase* bar = m_Holder->GetBase("Foo");
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->GetStringID(), cString("Bar"));
    // Asked several times so that a refused read which left something behind would show in a later
    // answer or in the count.
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_EQ(m_Holder->GetBase("Foo"), nullptr);
    EXPECT_EQ(m_Holder->GetCount(), 1);
    // The template stays reachable by the name inside its file, not by the name of the file it
    // came from.
    EXPECT_EQ(m_Holder->GetBase("bar"), bar);

    // Nor is a file without any name held under its file name when that is taken.
    WriteBaseFile("Jeep.base", "[: cTestUnitBase]\r\n{\r\n}\r\n");
    // The file has no StringID, so the template takes the name it was asked for. Jeep was free
    // here, which makes two templates together with Bar.
    cEntityBase* jeep = m_Holder->GetBase("Jeep");
    ASSERT_NE(jeep, nullptr);
    EXPECT_EQ(jeep->GetStringID(), cString("Jeep"));
    EXPECT_EQ(m_Holder->GetCount(), 2);
}

TEST_F(BaseHolderTest, ReloadKeepsTheComponentTemplatesWhenTheFileCannotGiveThem)
{
    struct Case
    {
        const char* name;
        std::string file;
        int32_t power; // of the one motor afterwards
    };
    // Stops inside the open component list. The cases that use it add their component and then
    // close both the list and the unit.
    const std::string listOf = "[: cTestUnitBase]\r\n{\r\n\tStringID = \"Tank\"\r\n\t[ComponentBases *]\r\n\t{\r\n";
    // In the first two cases the file yields no component, so the motor already in memory stays
    // with power 40. The third gives a motor of its own, and 40 becomes 9.
    const Case cases[] = {
        {"unknown class", listOf + "\t\t[: cNoSuchComponentBase]\r\n\t\t{\r\n\t\t}\r\n\t}\r\n}\r\n", 40},
        {"no list", NamedUnit("Tank"), 40},
        {"readable", listOf + "\t\t[: cTestMotorBase]\r\n\t\t{\r\n\t\t\tPower = 9\r\n\t\t}\r\n\t}\r\n}\r\n", 9},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        WriteBaseFile("Tank.base", kTankFile);
        cEntityBase* tank = m_Holder->GetBase("Tank");
        ASSERT_NE(tank, nullptr);
        WriteBaseFile("Tank.base", c.file);
        // Reload reports success in the unknown class case too; keeping the old components does
        // not count as a failure.
        EXPECT_TRUE(tank->Reload());
        ASSERT_EQ(tank->GetComponentBaseCount(), 1);
        auto* motor = dynamic_cast<cTestMotorBase*>(tank->GetComponentBaseAt(0));
        ASSERT_NE(motor, nullptr);
        EXPECT_EQ(motor->GetPower(), c.power);
        EXPECT_EQ(motor->GetEntityBase(), tank);
        // What SaveAll would write keeps them too.
        tank->Save();
        EXPECT_NE(ReadBaseFile("Tank.base").find("cTestMotorBase"), std::string::npos);
        // Takes the template out of the holder so that the next round reads kTankFile anew.
        // Otherwise GetBase would return this one, still carrying the outcome of the previous
        // case.
        tank->Release();
    }
}

TEST_F(BaseHolderTest, HoldersDestroyedOutOfOrderLeaveTheChainWhole)
{
    // The holder that was current before this test; both halves must end by bringing it back.
    cBaseHolder* game = cBaseHolder::GetCurrent();
    auto* first = new cBaseHolder;
    auto* second = new cBaseHolder;
    EXPECT_EQ(cBaseHolder::GetCurrent(), second);
    // Removes the older of the two while the newer one is current. Deleting second must then lead
    // back to game and not to the holder freed here.
    delete first;
    EXPECT_EQ(cBaseHolder::GetCurrent(), second);
    delete second;
    EXPECT_EQ(cBaseHolder::GetCurrent(), game);

    // A holder that is not the current one enters its own templates.
    auto* other = new cBaseHolder;
    auto* newest = new cBaseHolder;
    // newest was created last and is therefore current, while other does the reading. Jeep must
    // end up in other, newest must stay empty, and the read must not change which holder is
    // current.
    other->SetEntityBasePath(m_Holder->GetEntityBasePath());
    WriteBaseFile("Jeep.base", NamedUnit("Jeep"));
    cEntityBase* jeep = other->GetBase("Jeep");
    ASSERT_NE(jeep, nullptr);
    EXPECT_EQ(other->FindBase("jeep"), jeep);
    EXPECT_EQ(newest->GetCount(), 0);
    EXPECT_EQ(cBaseHolder::GetCurrent(), newest);
    delete other;
    delete newest;
    EXPECT_EQ(cBaseHolder::GetCurrent(), game);
}

TEST_F(BaseHolderTest, WithoutLoadAllNoFileIsDeleted)
{
    WriteBaseFile("Jeep.base", NamedUnit("Jeep"));
    WriteBaseFile("Other.base", NamedUnit("Other"));
    // GetBase read this one file and nothing listed the folder. A file without a template is then
    // no proof of a removal, so both files must stay.
    m_Holder->GetBase("Jeep")->Release();
    m_Holder->SaveAll();
    EXPECT_TRUE(BaseFileExists("Jeep.base"));
    EXPECT_TRUE(BaseFileExists("Other.base"));
}

TEST_F(BaseHolderTest, CreatedAndReadByCreateBaseTemplatesAreWrittenInTheChosenForm)
{
    WriteBaseFile("Jeep.base", NamedUnit("Jeep"));
    // A file of that name exists, so CreateBase reads it instead of starting an empty template.
    // Truck below has no file and is made new.
    cEntityBase* jeep = m_Holder->CreateBase("jeep", "cTestUnitBase");
    ASSERT_NE(jeep, nullptr);
    cEntityBase* truck = m_Holder->CreateBase("Truck", "cTestUnitBase");
    ASSERT_NE(truck, nullptr);
    // A name already held gives back its template in any letter case, and the class asked for is
    // ignored: truck remains a cTestUnitBase.
    EXPECT_EQ(m_Holder->CreateBase("TRUCK", "cTestSoldierBase"), truck);
    EXPECT_EQ(m_Holder->CreateBase("Thing", "cTestUnit"), nullptr); // no template class

    // A value of 1 makes SaveAll write the binary form and 0 the text form. The settings are not
    // part of the holder, so the test sets the value back to 0 below.
    GetSettings()->SetNumber("GameEngine", "BinaryInfFiles", 1.0f, 0, 0);
    m_Holder->SaveAll();
    // The read one has no checksum: it is written; the new one was never saved.
    EXPECT_EQ(ReadBaseFile("Jeep.base").substr(0, 4), std::string("\xAD\xA5\xFF\xFF", 4));
    EXPECT_FALSE(BaseFileExists("Truck.base"));
    truck->SetName("Truck");
    m_Holder->SaveAll();
    EXPECT_EQ(ReadBaseFile("Truck.base").substr(0, 4), std::string("\xAD\xA5\xFF\xFF", 4));

    GetSettings()->SetNumber("GameEngine", "BinaryInfFiles", 0.0f, 0, 0);
    // Truck differs from what CreateBase made, so this save writes it again without a further
    // change, now as text.
    m_Holder->SaveAll();
    EXPECT_NE(ReadBaseFile("Truck.base").find("[: cTestUnitBase]"), std::string::npos);
    // Either form reads back alike.
    EXPECT_TRUE(truck->Reload());
    EXPECT_EQ(truck->GetName(), cString("Truck"));
}

TEST_F(BaseHolderTest, TemplateNamesAreUniqueIgnoringCase)
{
    cEntityBase* tank = MakeBase("Tank", "cTestUnitBase");
    cEntityBase* jeep = MakeBase("Jeep", "cTestUnitBase");
    // A rename to a name held by another template is refused without an error, and the old name
    // stays.
    jeep->SetStringID("TANK");
    EXPECT_EQ(jeep->GetStringID(), cString("Jeep"));
    // Its own name in other letters is a name the holder has.
    tank->SetStringID("TANK");
    EXPECT_EQ(tank->GetStringID(), cString("Tank"));
    // Renaming moves the entry: the new name is found at once and the old one is free, which lets
    // jeep take it below.
    tank->SetStringID("Panzer");
    EXPECT_EQ(m_Holder->FindBase("panzer"), tank);
    EXPECT_EQ(m_Holder->FindBase("tank"), nullptr);
    jeep->SetStringID("tank");
    EXPECT_EQ(m_Holder->FindBase("TANK"), jeep);
    // Releasing takes the template out of the holder.
    jeep->Release();
    EXPECT_EQ(m_Holder->FindBase("tank"), nullptr);
}

TEST_F(BaseHolderTest, ComponentTemplatesGoWithWhatTheyDependOnAndRefusedOnesAreDropped)
{
    cEntityBase* tank = MakeBase("Tank", "cTestUnitBase");
    // Of the six calls four leave something in the list, in this order: gear, motor, gear, plain
    // component. The refused component and the null pointer are dropped.
    tank->AddComponentBase(new cTestGearBase);
    tank->AddComponentBase(new cTestMotorBase);
    tank->AddComponentBase(new cTestGearBase);
    tank->AddComponentBase(new cTestRefusedBase);
    tank->AddComponentBase(nullptr);
    tank->AddComponentBase(new cComponentBase);
    ASSERT_EQ(tank->GetComponentBaseCount(), 4);
    EXPECT_EQ(tank->FindComponentBase(cTestMotorBase::GetClassDescriptor()), tank->GetComponentBaseAt(1));
    // A search by class also accepts derived classes, so asking for cComponentBase finds the gear
    // at index 0 and not the plain component at the end.
    EXPECT_EQ(tank->FindComponentBase(cComponentBase::GetClassDescriptor()), tank->GetComponentBaseAt(0));

    // Both gears depend on the motor and go with it, the one added before it as well as the one
    // after it. Four less three leaves the plain component.
    tank->RemoveComponentBaseAt(1);
    ASSERT_EQ(tank->GetComponentBaseCount(), 1);
    EXPECT_EQ(tank->GetComponentBaseAt(0)->GetDescriptor(), cComponentBase::GetClassDescriptor());
    EXPECT_EQ(tank->FindComponentBase(cTestGearBase::GetClassDescriptor()), nullptr);
    EXPECT_EQ(tank->GetRuntimeClassName(), cString("cTestUnit"));
}

TEST_F(BaseHolderTest, ResourceSizeCountsOnceAndLeavesTheModelNameAsWritten)
{
    WriteBaseFile("model.tgrp", std::string(100, 'x'));
    const cString modelPath = m_Holder->GetEntityBasePath() + "model.tgrp";
    cEntityBase* tank = MakeBase("Tank", "cTestUnitBase", modelPath.GetText());
    cEntity* entity = tank->CreateEntity(false); // the model is loaded and named by the loader
    ASSERT_NE(entity, nullptr);

    // Holds what has already been counted. Passing the same set again gives 0, so a resource met
    // twice in one sum adds its size once.
    cObjectSet visited;
    const uint32_t size = tank->GetResourceSize(visited);
    EXPECT_EQ(tank->GetResourceSize(visited), 0u);
    // The model file's bytes are in it, exactly: 200 more bytes make it 200 larger.
    WriteBaseFile("model.tgrp", std::string(300, 'x'));
    // An empty set starts a new count. The file grew from 100 to 300 bytes, so the size must
    // follow the file as it is now and not a number remembered from the first call.
    cObjectSet again;
    EXPECT_EQ(tank->GetResourceSize(again), size + 200u);
    // A later save must store the name as the user wrote it.
    EXPECT_EQ(tank->GetModelName(), modelPath);
    entity->Release();
}

TEST(BaseHolderData, SampleTemplatesLoad)
{
    // There is no fixture here, so the classes named in the sample files have to be registered
    // before LoadAll can create them.
    RegisterEntityTestClasses();
    cBaseHolder holder;
    holder.SetEntityBasePath(cString(QvTest::DataPath("EntityBases/").c_str()));
    holder.LoadAll();
    // A lower bound, so further sample files can be added without breaking the test.
    EXPECT_GE(holder.GetCount(), 3);
    cEntityBase* crate = holder.GetBase("crate");
    ASSERT_NE(crate, nullptr);
    EXPECT_EQ(crate->GetStringID(), cString("Crate"));
    EXPECT_EQ(crate->GetComponentBaseCount(), 1);
    cEntityBase* tower = holder.GetBase("WATCHTOWER");
    ASSERT_NE(tower, nullptr);
    EXPECT_EQ(tower->GetScale().z, 2.0f);
    EXPECT_NE(holder.GetBase("Barrel"), nullptr);
}
} // namespace
