// Templates and level entities that hold every class of the orders, movement and weapons are read and
// written back byte for byte, in text and in binary form; a class the registry does not know is still
// refused; setters that a subclass overrides are what the property system calls; the classes keep
// their ids relative to the first of them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "Libs/Engine/Entities/Entity.h"
#include "Libs/Engine/Entities/EntityBase.h"
#include "Libs/Engine/Entities/BaseHolder.h"
#include "Libs/Engine/Shell/Game.h"
#include "Libs/Engine/World/World.h"
#include "Libs/Engine/World/WorldRegistry.h"
#include "Libs/Objects/Settings.h"
#include "Libs/Scene/Engine.h"
#include "Libs/Scene/ObjectManager.h"
#include "Libs/Scene/SceneDriverRegistration.h"
#include "Libs/Objects/ClassRegistry.h"
#include "Libs/Objects/InfArchive.h"
#include "Libs/Objects/InfFile.h"
#include "Libs/Objects/Property.h"
#include "Platform/System/TemporaryDirectory.h"
#include "Source/Game/Commands/CommandExecutor.h"
#include "Source/Game/Commands/CommandsClassRegistration.h"
#include "Source/Game/Movement/Actor.h"
#include "Source/Game/Movement/MovementClassRegistration.h"
#include "Source/Game/Weapons/Damage.h"
#include "Source/Game/Weapons/DamageReceiver.h"
#include "Source/Game/Weapons/Flammability.h"
#include "Source/Game/Weapons/Shot.h"
#include "Source/Game/Weapons/Weapon.h"
#include "Source/Game/Weapons/WeaponManager.h"
#include "Source/Game/Weapons/WeaponsClassRegistration.h"

namespace
{
// Reads a whole file for comparison. A file that cannot be opened gives an empty string rather
// than an error.
std::string ReadBytes(const std::string& path)
{
    // Binary mode keeps line ends as they are on disk; translated line ends would hide a
    // difference in a byte for byte comparison.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Creates an object by its class name through the registry, the way stored files name classes. The
// name must be registered, because the descriptor is used unchecked. The result is null if the
// object is not a T, and otherwise belongs to the caller.
template <typename T>
T* Make(const char* name)
{
    return dynamic_cast<T*>(cClassRegistry::FindClass(name)->CreateInstance());
}

// A template holding every component template of the three libraries.
cEntityBase* MakeTemplate()
{
    auto* base = new cEntityBase;
    // The same name is used for the file "AllOrders.base" and for the GetBase calls below, so
    // change all of them together.
    base->SetStringID("AllOrders");
    for (const char* name : {"cCommandExecutorBase", "cUnitCommandExecutorBase", "cAirPlaneCommandExecutorBase",
                             "cBuildingCommandExecutorBase", "cDRSimpleBase", "cDRVehicleBase", "cFlammabilityBase"})
        base->AddComponentBase(Make<cComponentBase>(name));
    auto* weapons = new cWeaponManagerBase;
    // Pairs each kind of shot with a different kind of damage, so three weapons cover all six
    // classes. The damage classes must derive from cPointDamage, or Make would return null for
    // them.
    const std::pair<const char*, const char*> shots[] = {
        {"cShotBase", "cPointDamage"}, {"cDirectShotBase", "cCompoundDamage"}, {"cFlameBase", "cIgnitionDamage"}};
    for (const auto& [shotName, damageName] : shots)
    {
        auto* weapon = new cWeaponBase;
        auto* shot = Make<cShotBase>(shotName);
        // The finished damage goes into the shot, the shot into the weapon and the weapon into the
        // manager. Nothing here is deleted separately, as the template holds it all from then on.
        shot->SetDamage(Make<cPointDamage>(damageName));
        weapon->SetShotBase(shot);
        weapons->AddWeaponBase(weapon, -1);
    }
    base->AddComponentBase(weapons);
    return base;
}

// Every state class, each listed once. PlaceEntities puts each name into one current or pending
// slot, and the level test compares the number of states loaded with the length of this list, so a
// new state class only needs adding here.
const char* const kStateClasses[] = {
    "tStateBase", "cSTATE_StandBy", "cSTATE_Attack", "cSTATE_Move", "cSTATE_MoveAttack", "cSTATE_Bomb",
    "cSTATE_Follow", "cSTATE_Mounting", "cSTATE_Mounted", "cSTATE_Melee", "cSTATE_MountedAttack",
    "cSTATE_ApproachHauled", "cSTATE_Hauled", "cSTATE_DigingIn", "cSTATE_Digin", "cSTATE_DigingOut",
    "cSTATE_DiginAttack", "cSTATE_ApproachHealed", "cSTATE_Heal", "cSTATE_Healed", "cSTATE_ApproachRepaired",
    "cSTATE_Repair", "cSTATE_Repaired", "cSTATE_DefuseMine", "cSTATE_Dead", "cSTATE_Wait", "cSTATE_Turning",
    "cSTATE_ApproachEntity", "cSTATE_ApproachPos", "cSTATE_Stopping", "cSTATE_WaitingForUnits",
    "cSTATE_ClearingArea", "cSTATE_Hauling", "cSTATE_ThrowEvent", "cSTATE_AlterMovementStyle",
    "cSTATE_BuildingMelee", "cSTATE_MeleeDefender", "cSTATE_WaitingForMelee", "cSTATE_TurningWeapons"};

// Every order class and the two message bases. All but tMessageBase can be queued, so of the 34
// names 33 end up in a queue.
const char* const kCommandClasses[] = {
    "cCmdThrowEvent", "cCmdStop", "cCmdMove", "cCmdFollow", "cCmdAttack", "cCmdMount", "cCmdUnmount", "cCmdMelee",
    "cCmdTurn", "cCmdTurnWeapons", "cCmdDefuseMine", "cCmdRepair", "cCmdHeal", "cCmdHaul", "cCmdEndHaul", "cCmdLink",
    "cCmdUnlink", "cCmdDigin", "cCmdDigout", "cCmdSetWeaponMode", "cCmdSetSecondaryWeapon", "cCmdSetMovementStyle",
    "cCmdSetFiringBehavior", "cCmdSetMovementBehavior", "cCmdWait", "cCmdApproachEntity", "cCmdApproachPos",
    "cCmdWaitForMe", "cCmdDontWaitForMe", "cCmdICantWaitForYou", "cCmdClearArea", "cCmdReset", "tMessageBase",
    "tQMessageBase"};

// Gives every number, flag and point of the object a value of its own, so a setter that does not store
// shows in the written file. The message number and the queuing mode stay valid.
void FillValues(cObject* object)
{
    // Works through the property system instead of calling setters directly, so setters overridden
    // in a subclass are exercised as well.
    cClassDescriptor* descriptor = object->GetDescriptor();
    const tArray<cString>& names = descriptor->GetAllPropertyNames();
    for (int32_t i = 0; i < names.GetCount(); ++i)
    {
        const std::string name = names[i].GetText();
        // These keep the value their constructor gave them. PlaceEntities sets the queuing mode
        // itself afterwards.
        if (name == "Message" || name == "Queuing" || name == "SubID")
            continue;
        const cProperty* property = descriptor->FindProperty(names[i]);
        // Derived from the property's index: the fourth one, index 3, gets 10 as a number, 3.5 as
        // a float or (3.5, -3.5, 1) as a point. Halves are exact in binary floating point, so
        // rounding cannot blur the comparison.
        const float value = 0.5f + float(i);
        switch (property->GetKind())
        {
        case kPropertyInt: property->SetInt(object, 7 + i); break;
        case kPropertyFloat: property->SetFloat(object, value); break;
        case kPropertyBool: property->SetBool(object, true); break;
        case kPropertyVec3: property->SetVec3(object, tVec3(value, -value, 1.0f)); break;
        // Other kinds, such as strings or references, keep their defaults.
        default: break;
        }
    }
}

// Collects the class names from a file in text form, where an object's header looks like "[:
// cShot]". It is of no use on the binary form.
std::set<std::string> ClassesIn(const std::string& text)
{
    std::set<std::string> names;
    for (size_t at = text.find(": "); at != std::string::npos; at = text.find(": ", at + 2))
    {
        const size_t end = text.find(']', at);
        // For "[: cShot]" the colon is at 1 and the bracket at 8, so five characters from position
        // 3 are taken. The limit allows names of up to 37 characters and skips a colon whose next
        // bracket belongs to something far behind it.
        if (end != std::string::npos && end - at < 40)
            names.insert(text.substr(at + 2, end - at - 2));
    }
    return names;
}

// An engine with its file loader and a game whose templates live in a folder.
class StoredClasses : public ::testing::Test
{
protected:
    // Starts the engine, then saves the template to the temporary folder before the level is made.
    // If an ASSERT fails here, the test body is skipped but TearDown still runs.
    void SetUp() override
    {
        RegisterSceneDrivers();
        StartEngine("");
        ASSERT_NE(g_Engine, nullptr);
        g_Engine->GetObjectManager()->SetEngineClasses(tEngineClasses::FindRegistered());
        g_Engine->SetLoader("PCLOADER");
        // The folder has to exist before the template is saved into it below.
        std::filesystem::create_directories(m_Folder.GetPath() + "/EntityBases");
        cGame::GetInstance()->GetBaseHolder()->SetEntityBasePath(cString((m_Folder.GetPath() + "/EntityBases/").c_str()));
        cEntityBase* base = MakeTemplate();
        base->SaveToFile(Path("EntityBases/AllOrders.base").c_str());
        // The built template is deleted once it is on disk, so what the tests get from the base
        // holder was read from the file and is not this object.
        base->Delete();
        cGame::GetInstance()->NewLevel();
        m_World = cWorld::GetCurrent();
        ASSERT_NE(m_World, nullptr);
    }
    void TearDown() override
    {
        // FindInstance may return null when SetUp stopped early, hence the check. The world goes
        // before the engine is stopped.
        if (cGame* game = cGame::FindInstance())
            game->DestroyWorld();
        StopEngine();
        // The setting is not part of the fixture, and a failed ASSERT in the level test can leave
        // the binary form switched on. Resetting it here keeps the next test in text form.
        GetSettings()->SetNumber(kGameEngineSection, kBinaryInfFilesKey, 0.0f, kSettingDeveloper, kSettingLocal);
    }
    std::string Path(const char* name) const { return m_Folder.GetPath() + "/" + name; }

    // Entities of the template whose executors hold every state (current or pending) and every order,
    // and whose weapons hold every kind of shot.
    void PlaceEntities()
    {
        cEntityBase* base = cGame::GetInstance()->GetBaseHolder()->GetBase("AllOrders");
        ASSERT_NE(base, nullptr);
        // Runs on across executors and entities, so each state class is used once. The loop ends
        // only because every new entity brings executors that take further names.
        size_t nextState = 0;
        bool first = true;
        while (nextState < std::size(kStateClasses))
        {
            cEntity* entity = base->CreateEntity(true);
            ASSERT_NE(entity, nullptr);
            // All entities come from one template, so each needs a string ID of its own within the
            // level.
            entity->SetStringID(cWorld::MakeUniqueStringID(entity));
            for (int32_t i = 0; i < entity->GetComponentCount(); ++i)
            {
                cComponent* component = entity->GetComponentAt(i);
                if (auto* executor = dynamic_cast<cCommandExecutor*>(component))
                {
                    if (nextState < std::size(kStateClasses))
                    {
                        // The state is handed to the executor first and then filled in place
                        // through the stored pointer. An executor takes one current and one
                        // pending state; with four executors an entity holds eight, so 39 classes
                        // need five entities and the last pending slot stays empty.
                        executor->SetState_(Make<tStateBase>(kStateClasses[nextState++]));
                        FillValues(executor->GetState());
                    }
                    // Checked again because the name used just above may have been the last one.
                    if (nextState < std::size(kStateClasses))
                    {
                        executor->SetNextState(Make<tStateBase>(kStateClasses[nextState++]));
                        FillValues(executor->GetNextState());
                    }
                    // Only the first executor of the first entity gets the orders, so each order
                    // class occurs once in the level and the total can be checked exactly.
                    if (first)
                        for (const char* name : kCommandClasses)
                        {
                            auto* command = Make<tMessageBase>(name);
                            // tMessageBase itself is not a queue message. It fails this cast and
                            // is deleted, since no executor takes it over.
                            if (auto* queued = dynamic_cast<tQMessageBase*>(command))
                            {
                                FillValues(queued);
                                // FillValues leaves the mode alone, so a valid one is set here
                                // before the order goes into the queue.
                                queued->SetQueuing(kQueuingAppend);
                                executor->InsertQueued(queued, -1);
                            }
                            else
                                delete command;
                        }
                    first = false;
                }
                // The manager holds its template's weapons already; one more carries a shot of each kind.
                if (auto* weapons = dynamic_cast<cWeaponManager*>(component))
                {
                    // A single weapon with three shots, unlike the template, where each weapon has
                    // one. This also covers a weapon holding a list of different shot classes.
                    auto* weapon = new cWeapon;
                    const std::pair<const char*, const char*> shots[] = {
                        {"cShot", "cPointDamage"}, {"cDirectShot", "cCompoundDamage"}, {"cFlame", "cIgnitionDamage"}};
                    for (const auto& [shotName, damageName] : shots)
                    {
                        auto* shot = Make<cShot>(shotName);
                        shot->SetDamage(Make<cPointDamage>(damageName));
                        weapon->InsertShot(shot, -1);
                    }
                    weapons->InsertWeapon(weapon, -1);
                }
            }
        }
    }

    // Holds the templates and every level written by a test, so nothing is left in the source
    // tree.
    Platform::TemporaryDirectory m_Folder;
    cWorld* m_World = nullptr;
};
} // namespace

TEST_F(StoredClasses, ATemplateWithEveryComponentTemplateIsReadAndWrittenBackByteForByte)
{
    const std::string file = Path("EntityBases/AllOrders.base");
    const std::string written = ReadBytes(file);
    cEntityBase* base = cGame::GetInstance()->GetBaseHolder()->GetBase("AllOrders");
    ASSERT_NE(base, nullptr);
    // Saved under another name so that the first file stays untouched for the comparison. Any
    // value lost or changed in reading shows up as a difference.
    base->SaveToFile(Path("Again.base").c_str());
    EXPECT_EQ(ReadBytes(Path("Again.base")), written);
    // Equal bytes alone would not show that a class was present at all, so the names are checked
    // too. cSideDesc and cDamageValue are not created by name in MakeTemplate; they are stored as
    // parts of other objects.
    const std::set<std::string> classes = ClassesIn(written);
    for (const char* name : {"cCommandExecutorBase", "cUnitCommandExecutorBase", "cAirPlaneCommandExecutorBase",
                             "cBuildingCommandExecutorBase", "cDRSimpleBase", "cDRVehicleBase", "cSideDesc",
                             "cDamageValue", "cCompoundDamage", "cPointDamage", "cIgnitionDamage", "cFlammabilityBase",
                             "cWeaponManagerBase", "cWeaponBase", "cShotBase", "cDirectShotBase", "cFlameBase"})
        EXPECT_TRUE(classes.count(name)) << name;
}

// Saves the level, loads it and saves it again, first as text and then as binary. The binary round
// starts from the world the text round loaded, so both forms have to carry everything over.
TEST_F(StoredClasses, ALevelWithEveryRunTimeClassIsReadAndWrittenBackByteForByteInBothForms)
{
    PlaceEntities();
    for (const float binary : {0.0f, 1.0f})
    {
        // Set before the first save, so both files of a round are written in the same form.
        GetSettings()->SetNumber(kGameEngineSection, kBinaryInfFilesKey, binary, kSettingDeveloper, kSettingLocal);
        const std::string first = Path(binary == 1.0f ? "bin.lvl" : "text.lvl");
        const std::string second = Path(binary == 1.0f ? "bin2.lvl" : "text2.lvl");
        // The current world is asked for anew at each step, because loading a level may put
        // another world object in place of the old one.
        cWorld::GetCurrent()->SaveLevel(first.c_str());
        ASSERT_TRUE(cGame::GetInstance()->LoadLevel(first.c_str(), false));
        cWorld::GetCurrent()->SaveLevel(second.c_str());
        EXPECT_EQ(ReadBytes(second), ReadBytes(first)) << "binary " << binary;
        // The executors came back with their states and orders.
        int32_t queued = 0;
        int32_t states = 0;
        for (const tObjectRef<cEntity>& entity : cWorld::GetCurrent()->GetRegistry()->GetEntities())
            for (int32_t i = 0; entity && i < entity->GetComponentCount(); ++i)
                if (auto* executor = dynamic_cast<cCommandExecutor*>(entity->GetComponentAt(i)))
                {
                    queued += executor->GetQueueCount();
                    // Adds one for each slot in use, so a current and a pending state count as
                    // two.
                    states += (executor->GetState() != nullptr) + (executor->GetNextState() != nullptr);
                }
        // One less than the list, for tMessageBase, which is never queued: 33 of 34.
        EXPECT_EQ(queued, int32_t(std::size(kCommandClasses)) - 1);
        EXPECT_EQ(states, int32_t(std::size(kStateClasses)));
    }
    // Back to text, since ClassesIn can only find names in that form. The level saved next is the
    // one loaded from the binary file, so the names checked have been through both forms.
    GetSettings()->SetNumber(kGameEngineSection, kBinaryInfFilesKey, 0.0f, kSettingDeveloper, kSettingLocal);
    cWorld::GetCurrent()->SaveLevel(Path("check.lvl").c_str());
    const std::set<std::string> classes = ClassesIn(ReadBytes(Path("check.lvl")));
    for (const char* name : kStateClasses)
        EXPECT_TRUE(classes.count(name)) << name;
    // tMessageBase is the one name allowed to be absent, because PlaceEntities deletes it instead
    // of queuing it.
    for (const char* name : kCommandClasses)
        EXPECT_TRUE(classes.count(name) || std::string(name) == "tMessageBase") << name;
    for (const char* name : {"cCommandExecutor", "cUnitCommandExecutor", "cAirPlaneCommandExecutor",
                             "cBuildingCommandExecutor", "cDRSimple", "cDRVehicle", "cFlammability", "cWeaponManager",
                             "cWeapon", "cShot", "cDirectShot", "cFlame"})
        EXPECT_TRUE(classes.count(name)) << name;
}

TEST_F(StoredClasses, AClassOutsideTheRegistryIsStillRefused)
{
    const std::string level = Path("Unknown.lvl");
    {
        std::ofstream out(level, std::ios::binary);
        // The smallest level text with an object header: one class name that is not registered and
        // one property. The line ends are written out as carriage return and line feed.
        out << "\r\n[: cCmdNoSuchOrder]\r\n{\r\n\tMessage = 2\r\n}\r\n";
    }
    EXPECT_EQ(cClassRegistry::FindClass("cCmdNoSuchOrder"), nullptr);
    // The result is not checked on purpose. What counts is that loading returns and that the
    // unknown name has not become a registered class through it.
    cGame::GetInstance()->LoadLevel(level.c_str(), false);
    EXPECT_EQ(cClassRegistry::FindClass("cCmdNoSuchOrder"), nullptr);
}

TEST_F(StoredClasses, StoredOrdersAndStatesAreUntrusted)
{
    // Its template from the test data, the level with a foreign class as state, an unknown state class,
    // an unknown mode, message numbers outside the table and a plain order naming the throw-event column.
    cGame::GetInstance()->GetBaseHolder()->SetEntityBasePath(QV_TEST_DATA_DIR "/EntityBases/");
    ASSERT_TRUE(cGame::GetInstance()->LoadLevel(QV_TEST_DATA_DIR "/levels/hostile.lvl", false));
    cCommandExecutor* executor = nullptr;
    for (const tObjectRef<cEntity>& entity : cWorld::GetCurrent()->GetRegistry()->GetEntities())
        for (int32_t i = 0; entity && i < entity->GetComponentCount() && executor == nullptr; ++i)
            executor = dynamic_cast<cCommandExecutor*>(entity->GetComponentAt(i));
    ASSERT_NE(executor, nullptr);
    // An executor whose stored state cannot be used is still expected to have one, numbered 0,
    // instead of a null pointer.
    ASSERT_NE(executor->GetState(), nullptr);
    EXPECT_EQ(executor->GetState()->GetStateNumber(), 0) << "the foreign object is not a state";
    EXPECT_EQ(executor->GetNextState(), nullptr);
    // The wait with mode 9 was dropped; the stop numbered 99 meets an empty column; the plain order is
    // refused by the throw-event handler, which takes only throw events.
    ASSERT_EQ(executor->GetQueueCount(), 3);
    EXPECT_EQ(executor->GetQueuedAt(0)->GetMessage(), 99);
    // Number 0 is the throw-event column. The entry is a plain order, so the handler has to check
    // the class of the message and not only its number.
    EXPECT_EQ(executor->GetQueuedAt(2)->GetMessage(), 0);
    // Each of the three orders is expected to be refused and to leave the queue, and three
    // refreshes must be enough for that. None of them may change the state, which is still 0 at
    // the end.
    for (int32_t refresh = 0; refresh < 3; ++refresh)
        executor->UpdateState(0.1f);
    EXPECT_EQ(executor->GetQueueCount(), 0);
    EXPECT_EQ(executor->GetState()->GetStateNumber(), 0);
}
