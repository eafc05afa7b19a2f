/*
 * Runs the controller components through a started engine, a base holder and a world whose files
 * live in a temporary folder. Templates are written as text and fetched by name from the holder,
 * then either saved again or turned into entities whose level is saved, loaded and saved once
 * more. Both round trips compare whole files byte for byte, so an added, lost or reordered value
 * shows up. Other cases check an unknown class in a template, the speed limits a unit works out,
 * and references that point forward in a level file. The fixture builds and tears down the engine
 * around each test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Libs/Engine/Entities/BaseHolder.h"
#include "Libs/Engine/Entities/Entity.h"
#include "Libs/Engine/Shell/Game.h"
#include "Libs/Engine/World/World.h"
#include "Libs/Engine/World/WorldRegistry.h"
#include "Libs/Objects/BoxedValue.h"
#include "Libs/Objects/ClassRegistry.h"
#include "Libs/Objects/InfArchive.h"
#include "Libs/Objects/InfFile.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Scene/Engine.h"
#include "Libs/Scene/ObjectManager.h"
#include "Libs/Scene/SceneDriverRegistration.h"
#include "Platform/System/TemporaryDirectory.h"
#include "Source/Game/Controllers/HealRepairControllers.h"
#include "Source/Game/Controllers/HumanController.h"
#include "Source/Game/Controllers/MountPoint.h"
#include "Source/Game/Controllers/UnitController.h"

namespace
{
// Every template of the library, once; the entity made from it holds every component class.
const char* const kTemplateClasses[] = {
    "cControllerBase",          "cEffectControllerBase",         "cEntityDynamicsBase",
    "cRunoverControllerBase",   "cRunoverDestructControllerBase", "cRunoverSoldierControllerBase",
    "cRunoverTreeControllerBase", "cDiginControllerBase",        "cDestructionManagerBase",
    "cHaulerControllerBase",    "cHauledControllerBase",         "cHealControllerBase",
    "cRepairControllerBase",    "cMineDetectorBase",             "cFloatingTextBase",
    "cUnitControllerBase",      "cHumanControllerBase",          "cPlaneControllerBase",
    "cTurretControllerBase",    "cEntityAnimatorBase",           "cUnitDamageControllerBase",
    "cMountPointBase",          "cWheelControllerBase",
};

// The component classes that the templates make, and the records they hold.
const char* const kSavedClasses[] = {
    "cEffectController", "cEntityDynamics",   "cRunoverController", "cRunoverDestructController",
    "cRunoverSoldierController", "cRunoverTreeController", "cDiginController", "cDestructionManager",
    "cHaulerController", "cHauledController", "cHealController", "cRepairController",
    "cMineDetector",     "cFloatingText",     "cUnitController",    "cHumanController",
    "cHumanAnimator",    "cAnimatorStatus",   "cCommandEntry",      "cPlaneController",
    "cTurretController", "cEntityAnimator",   "cUnitDamageController", "cMountPoint",
    "cMountPosition",    "cMountPoint::cMounted", "cMountPoint::cMountedAttacker", "cWheelController",
};

// Puts a carriage return before each line feed, so "a\n" becomes "a\r\n". Input must use bare line
// feeds, because an existing "\r\n" would come out as "\r\r\n".
std::string Crlf(const std::string& text)
{
    std::string out;
    for (char c : text)
    {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

// Binary mode keeps line endings as they are on disk, which the byte comparisons depend on. A file
// that cannot be opened yields an empty string, not an error.
std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Holds the folder, holder and world that the tests share. A failed assertion in SetUp skips the
// test body but still runs TearDown, so TearDown has to cope with a half-finished start.
class ControllerFilesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterSceneDrivers();
        StartEngine("");
        ASSERT_NE(g_Engine, nullptr);
        // The registered engine classes and the loader name are set before the game makes a level.
        g_Engine->GetObjectManager()->SetEngineClasses(tEngineClasses::FindRegistered());
        g_Engine->SetLoader("PCLOADER");
        // Opening a file for writing does not create its folder, so this must exist before a test
        // writes a template.
        std::filesystem::create_directories(m_Folder.GetPath() + "/EntityBases");
        m_Holder = cGame::GetInstance()->GetBaseHolder();
        // The tests write Name.base into this folder and then ask the holder for Name. The path is
        // given with its closing slash.
        m_Holder->SetEntityBasePath(cString((m_Folder.GetPath() + "/EntityBases/").c_str()));
        cGame::GetInstance()->NewLevel();
        // Fetched after NewLevel, so that it is the world of the level just made.
        m_World = cWorld::GetCurrent();
        ASSERT_NE(m_World, nullptr);
    }
    void TearDown() override
    {
        // The lookup may give null, hence the test. The world goes first, while the engine is
        // still running.
        if (cGame* game = cGame::FindInstance())
            game->DestroyWorld();
        StopEngine();
    }
    std::string Path(const std::string& name) const { return m_Folder.GetPath() + "/" + name; }

    // A template file naming every template class with its defaults.
    void WriteTemplateFile()
    {
        // The StringID matches the file name without its extension, and that is the name the tests
        // pass to GetBase.
        std::string text = "[: cQVEntityBase]\n{\n\tStringID = \"AllControllers\"\n\t[ComponentBases *]\n\t{\n";
        // The empty bodies set no values, so the components keep their defaults. Sections follow
        // the order of the array, which the first test relies on when it compares by index.
        for (const char* name : kTemplateClasses)
            text += std::string("\t\t[: ") + name + "]\n\t\t{\n\t\t}\n";
        text += "\t}\n}\n";
        // The stream is a temporary that closes at the end of this statement, so the text is on
        // disk before the holder reads it.
        std::ofstream(Path("EntityBases/AllControllers.base"), std::ios::binary) << Crlf(text);
    }

    // A member of the fixture, so it is destroyed after TearDown and the folder outlasts the
    // engine.
    Platform::TemporaryDirectory m_Folder;
    // The holder and the world are borrowed from the game, and the fixture does not delete them.
    cBaseHolder* m_Holder = nullptr;
    cWorld* m_World = nullptr;
};
} // namespace

// The handwritten file holds no values, so it cannot be compared with a saved one. The first save
// supplies the full text, and the second must reproduce it.
TEST_F(ControllerFilesTest, ATemplateHoldingEveryControllerTemplateIsWrittenBackUnchanged)
{
    WriteTemplateFile();
    cEntityBase* base = m_Holder->GetBase("AllControllers");
    ASSERT_NE(base, nullptr);
    ASSERT_EQ(base->GetComponentBaseCount(), int32_t(std::size(kTemplateClasses)));
    // Compares names position by position, so a component read in the wrong place fails even when
    // the count is right.
    for (int32_t i = 0; i < base->GetComponentBaseCount(); ++i)
        EXPECT_EQ(std::string(base->GetComponentBaseAt(i)->GetDescriptor()->GetName().GetText()), kTemplateClasses[i]);

    // Written once in full, that file is read again as the template and written back byte for byte.
    const std::string first = Path("first.base");
    const std::string second = Path("second.base");
    base->SaveToFile(cString(first.c_str()));
    const std::string text = ReadBytes(first);
    base->Release();
    // Written without Crlf, because these bytes come from a binary read and must go back exactly
    // as they were.
    std::ofstream(Path("EntityBases/AllControllers.base"), std::ios::binary) << text;
    cEntityBase* read = m_Holder->GetBase("AllControllers");
    ASSERT_NE(read, nullptr);
    read->SaveToFile(cString(second.c_str()));
    EXPECT_EQ(ReadBytes(second), text);
    // Equal files alone would not reveal a class that both saves left out, nor two files that were
    // both empty. Searching for the names rules that out.
    for (const char* name : kTemplateClasses)
        EXPECT_NE(text.find(std::string(": ") + name + "]"), std::string::npos) << name;
}

// One entity carries all the components, and the records added below bring in classes that an
// untouched entity might not write, such as the seats and the command entry.
TEST_F(ControllerFilesTest, ALevelHoldingEveryControllerIsWrittenBackUnchanged)
{
    WriteTemplateFile();
    cEntityBase* base = m_Holder->GetBase("AllControllers");
    ASSERT_NE(base, nullptr);
    cEntity* entity = base->CreateEntity(true);
    ASSERT_NE(entity, nullptr);

    // Values away from the defaults, and the records the components hold.
    auto* unit = entity->GetComponent<cUnitController>();
    ASSERT_NE(unit, nullptr);
    unit->SetBrake(true);
    // The new point is handed over to the path, and the test does not delete it.
    unit->InsertPathPoint(new cVec3o(tVec3{1.0f, 2.0f, 3.0f}), -1);
    auto* human = entity->GetComponent<cHumanController>();
    ASSERT_NE(human, nullptr);
    human->GetAnimator()->QueueCommand(" WALK ", 1.0f, false, false, false, true, false);
    auto* mountPoint = entity->GetComponent<cMountPoint>();
    ASSERT_NE(mountPoint, nullptr);
    auto* seat = new cMountPosition;
    seat->SetDummyName("POS_CAR_DRIVER_1");
    mountPoint->InsertMountPosition(seat, -1);
    auto* seated = new cMountPoint::cMounted;
    // The entity serves as its own soldier, so the reference points back into the section that
    // contains it.
    seated->SetSoldier(entity);
    mountPoint->InsertMounted(seated, -1);
    // No soldier is set here, so a record with its reference left alone is saved as well.
    mountPoint->InsertMountedAttacker(new cMountPoint::cMountedAttacker, -1);
    auto* healer = entity->GetComponent<cHealController>();
    ASSERT_NE(healer, nullptr);
    healer->SetDesignatedTarget(entity);

    const std::string first = Path("first.lvl");
    const std::string second = Path("second.lvl");
    m_World->SaveLevel(cString(first.c_str()));
    const std::string text = ReadBytes(first);
    // Checked before the reload, so that a class missing from the first save is reported by name
    // and not hidden by two equal files.
    for (const char* name : kSavedClasses)
        EXPECT_NE(text.find(std::string(": ") + name + "]"), std::string::npos) << name;

    // Loads into the world that still holds the entity. If the old content stayed, the second save
    // would list it twice and differ. The component pointers taken above are not used from here
    // on.
    m_World->LoadLevel(cString(first.c_str()));
    m_World->SaveLevel(cString(second.c_str()));
    EXPECT_EQ(ReadBytes(second), text);
}

// An unknown class costs only its own section: the reader must step over its braces and carry on
// with the component after it.
TEST_F(ControllerFilesTest, AClassOutsideTheRegistryIsStillRefused)
{
    std::string text = "[: cQVEntityBase]\n{\n\tStringID = \"Stranger\"\n\t[ComponentBases *]\n\t{\n"
                       "\t\t[: cNoSuchControllerBase]\n\t\t{\n\t\t}\n\t\t[: cHealControllerBase]\n\t\t{\n"
                       "\t\t\tTime = 4\n\t\t}\n\t}\n}\n";
    std::ofstream(Path("EntityBases/Stranger.base"), std::ios::binary) << Crlf(text);
    cEntityBase* base = m_Holder->GetBase("Stranger");
    ASSERT_NE(base, nullptr);
    // Two sections are written and one is kept, so the heal template moves up to index 0.
    ASSERT_EQ(base->GetComponentBaseCount(), 1);
    auto* heal = dynamic_cast<cHealControllerBase*>(base->GetComponentBaseAt(0));
    ASSERT_NE(heal, nullptr);
    EXPECT_EQ(heal->GetTime(), 4.0f);
}

TEST_F(ControllerFilesTest, TheSpeedLimitsOfAPlacedUnitFollowItsStyleMultiplierAndOverrides)
{
    WriteTemplateFile();
    cEntityBase* base = m_Holder->GetBase("AllControllers");
    ASSERT_NE(base, nullptr);
    cEntity* entity = base->CreateEntity(true);
    ASSERT_NE(entity, nullptr);
    auto* unit = entity->GetComponent<cUnitController>();
    ASSERT_NE(unit, nullptr);
    // GetComponent could also return a derived class, so the descriptor is compared to make sure
    // this is the plain unit controller.
    ASSERT_EQ(unit->GetDescriptor(), cUnitController::GetClassDescriptor());

    // One row of inputs and the two limits expected from them. As the first row shows, a group
    // speed or override of 0 means that none is set.
    struct tCase
    {
        float multiplier;
        float group;
        float override;
        float actual;
        float possible;
    };
    // The possible speed ignores the group: in the second row the unit could do 5 * 1.5 = 7.5 but
    // is held to 3. In the third the override of 4 beats the group's 3 and is not multiplied to 6.
    const tCase cases[] = {
        {1.5f, 0.0f, 0.0f, 7.5f, 7.5f}, // Run: 5 km/h times the multiplier
        {1.5f, 3.0f, 0.0f, 3.0f, 7.5f}, // the group drives slower
        {1.5f, 3.0f, 4.0f, 4.0f, 4.0f}, // an override is both, unscaled
    };
    unit->SetMovementStyle(kMovementRun);
    for (const tCase& c : cases)
    {
        unit->SetSpeedMultiplier(c.multiplier);
        unit->SetGroupSpeedOverride(c.group);
        unit->SetSpeedOverride(c.override);
        // Read after the setters, so that the difference counts only what UpdateMaxSpeed sends.
        // The second row leaves the possible speed at 7.5, yet one message is still expected.
        const uint64_t dispatched = GetMessageManager()->GetDispatchCount();
        unit->UpdateMaxSpeed();
        EXPECT_EQ(unit->GetActMaxSpeed(), c.actual);
        EXPECT_EQ(unit->GetPossibleMaxSpeed(), c.possible);
        // Message 7 carries the new possible speed.
        EXPECT_EQ(GetMessageManager()->GetDispatchCount(), dispatched + 1);
    }

    unit->SetMovementStyle(kMovementWalk);
    // The rotation limit is read straight after the style changes, with no call to UpdateMaxSpeed
    // in between.
    EXPECT_FLOAT_EQ(unit->GetMaxRotationSpeed(), 0.034906585f);
    unit->SetMovementStyle(kMovementNone);
    EXPECT_EQ(unit->GetMaxRotationSpeed(), 0.0f);
}

// A seat record names a soldier whose section comes later in the file: read back, the record finds him (a
// loaded transport once named nobody in its seats).
TEST_F(ControllerFilesTest, ASeatRecordFindsTheSoldierWrittenAfterItsVehicle)
{
    WriteTemplateFile();
    cEntityBase* base = m_Holder->GetBase("AllControllers");
    ASSERT_NE(base, nullptr);
    // The vehicle is created first, so its section comes before the soldier's. Both come from the
    // same template and have a mount point, but only the vehicle's gets records.
    cEntity* vehicle = base->CreateEntity(true);
    cEntity* soldier = base->CreateEntity(true);
    ASSERT_NE(vehicle, nullptr);
    ASSERT_NE(soldier, nullptr);
    // Copied now, because the soldier pointer must not be used once the level has been loaded
    // again.
    const cString soldierName = soldier->GetStringID();
    auto* mountPoint = vehicle->GetComponent<cMountPoint>();
    ASSERT_NE(mountPoint, nullptr);
    auto* seated = new cMountPoint::cMounted;
    seated->SetIndex(2);
    seated->SetSoldier(soldier);
    mountPoint->InsertMounted(seated, -1);
    auto* attacker = new cMountPoint::cMountedAttacker;
    attacker->SetSoldier(soldier);
    mountPoint->InsertMountedAttacker(attacker, -1);

    const std::string path = Path("seats.lvl");
    m_World->SaveLevel(cString(path.c_str()));
    m_World->LoadLevel(cString(path.c_str()));
    const tObjectRefArray<cEntity> entities = m_World->GetRegistry()->GetEntities();
    // Two and not four: loading replaces the entities that were in the world.
    ASSERT_EQ(entities.GetCount(), 2);
    cMountPoint* read = entities[0]->GetComponent<cMountPoint>();
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->GetMountedCount(), 1);
    // The cast gives null both for an empty reference and for an object that is not an entity.
    auto* named = dynamic_cast<cEntity*>(read->GetMountedRecord(0)->GetSoldierRef().Get());
    ASSERT_NE(named, nullptr);
    // The record must lead to the loaded entity itself, not to another object with the same name.
    EXPECT_EQ(named, entities[1].Get());
    EXPECT_EQ(named->GetStringID(), soldierName);
    EXPECT_EQ(read->GetMountedRecord(0)->GetIndex(), 2);
    ASSERT_EQ(read->GetMountedAttackerCount(), 1);
    EXPECT_EQ(read->GetMountedAttacker(0)->GetSoldierRef().Get(), named);
}
